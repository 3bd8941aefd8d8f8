// The compiler's presets, its refusals and its copies, and the compile
// dialog's answers.
#include "app/model/compiler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>

#include "app/compile_dialog.h"
#include "core/language.h"
#include "project/project_file.h"
#include "tests/support/temp_folder.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

// The status lines are checked in German whatever an earlier test left set.
struct GermanTexts {
  GermanTexts() : saved(LanguageIndex) { LanguageIndex = 0; }
  ~GermanTexts() { LanguageIndex = saved; }
  int saved;
};

TEST(CompilerTest, RuntimeModeByProgramName) {
  const struct {
    const char* Name;
    bool Runtime;
  } cases[] = {{"telvarin30", false}, {"TELVARIN30.EXE", false}, {"Telvarin30.exe", false}, {"telvarin30.exe.exe", true},
               {"myplant", true},     {"telvarin31", true},      {"telvarin30x", true},    {"telvarin-cli", true}};
  for (const auto& c : cases) EXPECT_EQ(IsRuntimeProgramName(c.Name), c.Runtime) << c.Name;
}

TEST(CompilerTest, PresetsKeepTheCaseOfFolders) {
  EXPECT_EQ(DefaultCompileFolder("/home/Ann/Projekte/", "/opt/T/", "/home/Ann/Projekte/Test.prj"),
            "/home/Ann/Projekte/Compilation_TEST/");
  EXPECT_EQ(DefaultCompileFolder("", "/opt/T", ""), "/opt/T/Compilation_/");
  EXPECT_EQ(CompileFolderFromChosen("/Data", "x/Anlage.prj"), "/Data/Compilation_ANLAGE/");
  EXPECT_EQ(DefaultExecutableName("/home/Ann/Test.prj"), "test");
  EXPECT_EQ(DefaultExecutableName(""), "compilation");
}

TEST(CompilerTest, NamesThatCannotBeTheProgram) {
  for (const char* bad : {"", "  ", "a/b", "a\\b", ".", "..", "telvarin30", "TELVARIN30.exe"})
    EXPECT_TRUE(ExecutableNameRefusal(bad).has_value()) << bad;
  for (const char* good : {"test", "Anlage 2", "plant.v2"}) EXPECT_FALSE(ExecutableNameRefusal(good).has_value()) << good;
}

TEST(CompilerTest, CopiesKeepModeAndNeverOverwriteTheSource) {
  TempFolder dir;
  dir.Write("prog", "program bytes");
  ::chmod(dir.File("prog").c_str(), 0755);
  EXPECT_EQ(CopyFileSafely(dir.File("prog"), dir.File("copy")), "");
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("copy").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(dir.Read("copy"), "program bytes");
  // Onto itself, also through another spelling of the path: refused, kept.
  EXPECT_NE(CopyFileSafely(dir.File("prog"), dir.Path() + "./prog"), "");
  EXPECT_EQ(dir.Read("prog"), "program bytes");
  EXPECT_FALSE(dir.Exists("prog.part"));
  // A missing source leaves the target as it was.
  EXPECT_NE(CopyFileSafely(dir.File("none"), dir.File("copy")), "");
  EXPECT_EQ(dir.Read("copy"), "program bytes");
}

TEST(CompilerTest, FailedCopyIsReportedAndTheRestGoesOn) {
  GermanTexts german;
  TempFolder dir;
  Project p;
  gen::Place(p.Root, "TBTInverter", 400, 400);
  dir.Write("prog", "x");
  Compiler c({&p, dir.File("prog"), dir.File("missing.ini"), "", dir.Path()});
  ASSERT_TRUE(c.Compile(dir.Path() + "Out/", "plant"));
  EXPECT_EQ(c.Failures(), 1);
  ASSERT_GE(c.Lines().size(), 6u);
  EXPECT_EQ(c.Lines()[1], "plant ... OK");
  EXPECT_EQ(c.Lines()[2].rfind("missing.ini ... *** FEHLER ***", 0), 0u) << c.Lines()[2];
  EXPECT_EQ(c.Lines()[3], "comp.mod ... OK");
  EXPECT_EQ(c.Lines().back(), "Fertig.");
  EXPECT_TRUE(dir.Exists("Out/comp.mod"));
  // "comp.mod" loads by its name, past its 59 integers.
  Project back;
  LoadProject(dir.File("Out/comp.mod"), back);
  EXPECT_EQ(SaveProjectBytes(back), SaveProjectBytes(p));
}

TEST(CompileDialogTest, ExistingFolderAnsweredNoWritesOnlyTheFailureLine) {
  GermanTexts german;
  TempFolder dir;
  Project p;
  dir.Write("prog", "x");
  CompileDialog dialog({&p, dir.File("prog"), "", "", dir.Path()}, QString::fromStdString(dir.File("Test.prj")),
                       QString::fromStdString(dir.Path()), nullptr);
  EXPECT_EQ(dialog.FolderField()->text().toStdString(), dir.Path() + "Compilation_TEST/");
  EXPECT_EQ(dialog.NameField()->text(), QStringLiteral("test"));
  dialog.FolderField()->setText(QString::fromStdString(dir.Path()));
  // The question box is answered No.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w)) box->button(QMessageBox::No)->click();
  });
  dialog.CompileNow();
  ASSERT_EQ(dialog.StatusList()->count(), 1);
  EXPECT_TRUE(dialog.StatusList()->item(0)->text().endsWith(QStringLiteral(" ... *** NICHT ERSTELLT ***")));
  EXPECT_FALSE(dir.Exists("test"));
}

}  // namespace
}  // namespace telvarin
