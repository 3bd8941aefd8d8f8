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
#include "core/bt_makro.h"
#include "core/language.h"
#include "frontpanel/elements_misc.h"
#include "project/project_file.h"
#include "tests/support/language_guard.h"
#include "tests/support/temp_folder.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

TEST(CompilerTest, RuntimeModeByProgramName) {
  const struct {
    const char* Name;
    bool Runtime;
  } cases[] = {{"telvarin30", false}, {"TELVARIN30.EXE", false}, {"Telvarin30.exe", false}, {"telvarin30.exe.exe", true},
               {"myplant", true},     {"telvarin31", true},      {"telvarin30x", true},    {"telvarin-cli", true}};
  // Only the program's own name, in any case and with at most one ".exe", selects the normal mode.
  // A second ".exe", another number or any suffix gives runtime mode.
  for (const auto& c : cases) EXPECT_EQ(IsRuntimeProgramName(c.Name), c.Runtime) << c.Name;
}

TEST(CompilerTest, PresetsKeepTheCaseOfFolders) {
  // The project's folder keeps its case, and the project name is added upper-cased: Test.prj gives
  // Compilation_TEST.
  EXPECT_EQ(DefaultCompileFolder("/home/Ann/Projekte/", "/opt/T/", "/home/Ann/Projekte/Test.prj"),
            "/home/Ann/Projekte/Compilation_TEST/");
  // Without a project folder the second folder is used and gains a trailing slash. An empty
  // project name leaves "Compilation_".
  EXPECT_EQ(DefaultCompileFolder("", "/opt/T", ""), "/opt/T/Compilation_/");
  EXPECT_EQ(CompileFolderFromChosen("/Data", "x/Anlage.prj"), "/Data/Compilation_ANLAGE/");
  // The executable name is the project's stem in lower case, or "compilation" when there is no
  // project.
  EXPECT_EQ(DefaultExecutableName("/home/Ann/Test.prj"), "test");
  EXPECT_EQ(DefaultExecutableName(""), "compilation");
}

TEST(CompilerTest, NamesThatCannotBeTheProgram) {
  // Refused: empty or blank names, path separators of either kind, dot names, and the program's
  // own name in any case.
  for (const char* bad : {"", "  ", "a/b", "a\\b", ".", "..", "telvarin30", "TELVARIN30.exe"})
    EXPECT_TRUE(ExecutableNameRefusal(bad).has_value()) << bad;
  // Spaces and inner dots are allowed.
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
  // A refused copy leaves no ".part" file behind.
  EXPECT_FALSE(dir.Exists("prog.part"));
  // A missing source leaves the target as it was.
  EXPECT_NE(CopyFileSafely(dir.File("none"), dir.File("copy")), "");
  EXPECT_EQ(dir.Read("copy"), "program bytes");
}

TEST(CompilerTest, FailedCopyIsReportedAndTheRestGoesOn) {
  LanguageGuard german(0);
  TempFolder dir;
  Project p;
  gen::Place(p.Root, "TBTInverter", 400, 400);
  dir.Write("prog", "x");
  // The .ini named here does not exist, so exactly one copy fails.
  Compiler c({&p, dir.File("prog"), dir.File("missing.ini"), "", dir.Path()});
  // Compile still returns true when one copy fails; the failure is only counted.
  ASSERT_TRUE(c.Compile(dir.Path() + "Out/", "plant"));
  EXPECT_EQ(c.Failures(), 1);
  ASSERT_GE(c.Lines().size(), 6u);
  EXPECT_EQ(c.Lines()[1], "plant ... OK");
  // LanguageGuard(0) makes the failure marker German, and the line only has to start with it.
  EXPECT_EQ(c.Lines()[2].rfind("missing.ini ... *** FEHLER ***", 0), 0u) << c.Lines()[2];
  EXPECT_EQ(c.Lines()[3], "comp.mod ... OK");
  EXPECT_EQ(c.Lines().back(), "Fertig.");
  EXPECT_TRUE(dir.Exists("Out/comp.mod"));
  // "comp.mod" loads by its name, past its 59 integers.
  Project back;
  LoadProject(dir.File("Out/comp.mod"), back);
  // Equal saved bytes show that comp.mod carries the whole project back.
  EXPECT_EQ(SaveProjectBytes(back), SaveProjectBytes(p));
}

// Pictures of a projector and of logos, also on a macro's page, and the
// panel's icon travel with the program; a help file that is gone does not.
TEST(CompilerTest, CopiesPicturesOfPanelElementsAndThePanelsFiles) {
  LanguageGuard german(0);
  TempFolder dir;
  // Each file holds its own name, so the check below can compare a copy's content with that name.
  for (const char* f : {"prog", "slide_one.bmp", "slide_two.gif", "main_logo.bmp", "macro_logo.bmp", "panel_icon.ico"})
    dir.Write(f, f);
  Project p;
  static_cast<TLogo*>(p.Panel.MainPage.AddElement("TLogo"))->Path.Set(dir.File("main_logo.bmp"));
  p.Panel.MainPage.AddElement("TLogo");  // no picture chosen: nothing to copy
  TMakro* macro = AddMacro(p.Root, "INNER");
  auto& macroPage = static_cast<TDesign&>(*macro->Page);
  static_cast<TLogo*>(macroPage.AddElement("TLogo"))->Path.Set(dir.File("macro_logo.bmp"));
  TIOBauteil* projector = gen::Place(*macro->InnerCircuit(), "TBTProjektor", 400, 400);
  // Asserted so the cast on the next line is valid.
  ASSERT_NE(projector->FrontElement, nullptr);
  static_cast<TProjektor&>(*projector->FrontElement).Pictures = {dir.File("slide_one.bmp"), dir.File("slide_two.gif")};
  p.Panel.IconFile = dir.File("panel_icon.ico");
  // The help file does not exist. Failures stays 0 and no copy appears, so a missing help file is
  // skipped rather than reported.
  p.Panel.HelpFile = dir.File("gone.chm");

  Compiler c({&p, dir.File("prog"), "", "", dir.Path()});
  ASSERT_TRUE(c.Compile(dir.Path() + "Out/", "plant"));
  EXPECT_EQ(c.Failures(), 0);
  for (const char* f : {"slide_one.bmp", "slide_two.gif", "main_logo.bmp", "macro_logo.bmp", "panel_icon.ico"}) {
    EXPECT_EQ(dir.Read(std::string("Out/") + f), f);
    EXPECT_NE(std::find(c.Lines().begin(), c.Lines().end(), std::string(f) + " ... OK"), c.Lines().end()) << f;
  }
  EXPECT_FALSE(dir.Exists("Out/gone.chm"));
  // The lines follow the compilation's steps: components, logos, panel.
  auto at = [&](const std::string& line) { return std::find(c.Lines().begin(), c.Lines().end(), line) - c.Lines().begin(); };
  EXPECT_LT(at("slide_two.gif ... OK"), at("main_logo.bmp ... OK"));
  EXPECT_LT(at("main_logo.bmp ... OK"), at("macro_logo.bmp ... OK"));
  EXPECT_LT(at("macro_logo.bmp ... OK"), at("panel_icon.ico ... OK"));
  EXPECT_LT(at("panel_icon.ico ... OK"), at("HARDWARE.INI ... OK"));
}

TEST(CompileDialogTest, ExistingFolderAnsweredNoWritesOnlyTheFailureLine) {
  LanguageGuard german(0);
  TempFolder dir;
  Project p;
  dir.Write("prog", "x");
  CompileDialog dialog({&p, dir.File("prog"), "", "", dir.Path()}, QString::fromStdString(dir.File("Test.prj")),
                       QString::fromStdString(dir.Path()), nullptr);
  // From Test.prj the dialog proposes Compilation_TEST/ under the given folder and the name
  // "test".
  EXPECT_EQ(dialog.FolderField()->text().toStdString(), dir.Path() + "Compilation_TEST/");
  EXPECT_EQ(dialog.NameField()->text(), QStringLiteral("test"));
  // The folder now points at one that already exists, so compiling asks first.
  dialog.FolderField()->setText(QString::fromStdString(dir.Path()));
  // The question box is answered No.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w)) box->button(QMessageBox::No)->click();
  });
  dialog.CompileNow();
  // Answering No leaves a single status line, and no program is written.
  ASSERT_EQ(dialog.StatusList()->count(), 1);
  EXPECT_TRUE(dialog.StatusList()->item(0)->text().endsWith(QStringLiteral(" ... *** NICHT ERSTELLT ***")));
  EXPECT_FALSE(dir.Exists("test"));
}

}  // namespace
}  // namespace telvarin
