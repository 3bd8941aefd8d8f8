// Code that comes with a project in the desktop: opening runs none of it;
// a run start asks once about a project from an untrusted folder, and the
// answer decides whether its user libraries load and its programs start.
// The library used is the marker library (marker_library.cc): every load
// of it adds a line to the file beside it, so the tests see its code ran.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "app/frontpanel/fp_window.h"
#include "app/main_window.h"
#include "app/palette_view.h"
#include "components/bt_dll.h"
#include "components/system.h"
#include "core/bt_makro.h"
#include "core/ini_file.h"
#include "project/project_file.h"
#include "tests/support/language_guard.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

namespace fs = std::filesystem;

// Records program starts instead of making them; installed before the
// window, which passes starts on to it.
struct RecordingLauncher : ProgramLauncher {
  RecordingLauncher() { SetLauncher(this); }
  ~RecordingLauncher() override { SetLauncher(nullptr); }
  void Open(const std::string& file, const std::string& parameters) override {
    Started.push_back(file + "|" + parameters);
  }
  std::vector<std::string> Started;
};

class UserCodeTest : public ::testing::Test {
 protected:
  UserCodeTest() {
    fs::create_directories(dir_.File("program"));
    fs::create_directories(dir_.File("project"));
    fs::copy_file(USER_LIBRARY_MARKER, Library());
    // A user library inside a macro, a program start at the top.
    Project p;
    TMakro* macro = AddMacro(p.Root, "M");
    auto* dll = static_cast<TBTDLL*>(gen::Place(*macro->InnerCircuit(), "TBTDLL", 400, 400));
    dll->LibraryPath = Library();
    dll->SetInputCount(1);  // the pins the library reports, stored without loading it
    dll->SetOutputCount(1);
    static_cast<TBTEXE*>(gen::Place(p.Root, "TBTEXE", 400, 800))->CommandLineText = "/bin/true now";
    SaveProject(ProjectPath(), p);
  }

  SettingsLocation Where() const { return SettingsLocation(dir_.File("program"), dir_.File("program"), true); }
  std::string Library() const { return dir_.File("project/marker.so"); }
  std::string ProjectPath() const { return dir_.File("project/code.prj"); }
  // How often the library was loaded into this process.
  int Loads() const {
    const std::string marks = dir_.Read("project/marker.so.ran");
    return static_cast<int>(std::count(marks.begin(), marks.end(), '\n'));
  }

  // The window's project's library component and program start.
  TBTDLL& Dll(MainWindow& w) {
    for (const auto& o : w.CurrentProject().Root.Objects)
      if (o->IsMacro)
        for (const auto& inner : static_cast<TMakro*>(o.get())->InnerCircuit()->Objects)
          if (auto* d = dynamic_cast<TBTDLL*>(inner.get())) return *d;
    throw std::runtime_error("no library component");
  }
  TBTEXE& Exe(MainWindow& w) {
    for (const auto& o : w.CurrentProject().Root.Objects)
      if (auto* e = dynamic_cast<TBTEXE*>(o.get())) return *e;
    throw std::runtime_error("no program start");
  }

  // The program folder has no palette libraries: the palette's report of
  // that would be the next modal box.
  static void NoPaletteReport(MainWindow& w) { w.findChild<PaletteView*>()->SetShowMessageBoxes(false); }

  // Answers the question with `choice` and keeps what was asked.
  void Answer(MainWindow& w, TrustChoice choice) {
    w.Trust().Ask = [this, choice](const std::string& question) {
      questions_.push_back(question);
      return choice;
    };
  }

  // A run start and stop, and a program start in between.
  void RunOnce(MainWindow& w) {
    w.StartRun();
    ASSERT_TRUE(w.IsRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.StepsSinceStart() > 0; }, 5000));
    Exe(w).Trigger();
    w.StopRun();
  }

  TempFolder dir_;
  LanguageGuard german_{0};
  RecordingLauncher launcher_;
  std::vector<std::string> questions_;
};

TEST_F(UserCodeTest, OpeningRunsNothing) {
  // Whatever the process had set before (a runner loads them at once):
  // the desktop opens projects without their libraries.
  struct Restore {
    ~Restore() { LoadUserLibraries = false; }
  } restore;
  LoadUserLibraries = true;
  MainWindow window(Where());
  NoPaletteReport(window);
  Answer(window, TrustChoice::Run);
  ASSERT_TRUE(window.OpenProject(QString::fromStdString(ProjectPath())));
  EXPECT_EQ(Loads(), 0);
  EXPECT_FALSE(Dll(window).LibraryLoaded());
  EXPECT_EQ(Dll(window).InputCount, 1);  // the stored pins
  EXPECT_EQ(Dll(window).OutputCount, 1);
  EXPECT_TRUE(questions_.empty());
  // Saving again keeps the file as it was.
  ASSERT_TRUE(window.SaveProjectAs(QString::fromStdString(dir_.File("project/again.prj"))));
  EXPECT_EQ(dir_.Read("project/again.prj"), dir_.Read("project/code.prj"));
  EXPECT_EQ(Loads(), 0);
}

struct ChoiceCase {
  const char* Name;
  TrustChoice Choice;
  bool Runs;
  bool FolderTrusted;
};

class UserCodeChoice : public UserCodeTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(UserCodeChoice, AskedOnceBeforeTheFirstRun) {
  const ChoiceCase& c = GetParam();
  MainWindow window(Where());
  NoPaletteReport(window);
  Answer(window, c.Choice);
  ASSERT_TRUE(window.OpenProject(QString::fromStdString(ProjectPath())));
  RunOnce(window);
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], "Dieses Projekt lädt Bibliotheken / startet Programme:\n\n" + Library() + "\n/bin/true now");
  EXPECT_EQ(Loads(), c.Runs ? 1 : 0);
  EXPECT_EQ(Dll(window).LibraryLoaded(), c.Runs);
  // The library adds one to its input (open: 5); unloaded, the output is neutral.
  EXPECT_EQ(Dll(window).OutputValue(0), c.Runs ? 6 : 0);
  EXPECT_EQ(launcher_.Started, c.Runs ? std::vector<std::string>{"/bin/true now|"} : std::vector<std::string>{});

  // The next run is not asked again, and loads nothing again.
  RunOnce(window);
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_EQ(Loads(), c.Runs ? 1 : 0);
  EXPECT_EQ(launcher_.Started.size(), c.Runs ? 2u : 0u);

  const std::string folder = dir_.File("project") + "/";
  EXPECT_EQ(window.CurrentSettings().TrustedFolders,
            c.FolderTrusted ? std::vector<std::string>{folder} : std::vector<std::string>{});
  EXPECT_EQ(IniFile(dir_.File("program/TELVARIN.INI")).ReadString("TRUSTED", "F1", ""), c.FolderTrusted ? folder : "");

  // Opened again, the project is asked about again, unless its folder is
  // trusted now; so in a new session.
  ASSERT_TRUE(window.OpenProject(QString::fromStdString(ProjectPath())));
  window.StartRun();
  window.StopRun();
  EXPECT_EQ(questions_.size(), c.FolderTrusted ? 1u : 2u);
  MainWindow next(Where());
  NoPaletteReport(next);
  Answer(next, TrustChoice::DoNotRun);
  ASSERT_TRUE(next.OpenProject(QString::fromStdString(ProjectPath())));
  next.StartRun();
  next.StopRun();
  EXPECT_EQ(questions_.size(), c.FolderTrusted ? 1u : 3u);
  EXPECT_EQ(Dll(next).LibraryLoaded(), c.FolderTrusted);
}

INSTANTIATE_TEST_SUITE_P(UserCode, UserCodeChoice,
                         ::testing::Values(ChoiceCase{"Run", TrustChoice::Run, true, false},
                                           ChoiceCase{"DoNotRun", TrustChoice::DoNotRun, false, false},
                                           ChoiceCase{"TrustFolder", TrustChoice::TrustFolder, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The library's dialog needs the library: it asks the same question, once.
TEST_F(UserCodeTest, PropertiesDialogAsksTooAndTheRunDoesNotAgain) {
  MainWindow window(Where());
  NoPaletteReport(window);
  Answer(window, TrustChoice::DoNotRun);
  ASSERT_TRUE(window.OpenProject(QString::fromStdString(ProjectPath())));
  OnNextModal([](QDialog& dialog) { dialog.reject(); });
  Dll(window).EditProperties();
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_EQ(Loads(), 0);
  RunOnce(window);
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_EQ(Loads(), 0);
}

// The question as the user sees it: the list, and three answers of which
// Enter and Escape take the one that runs nothing.
TEST_F(UserCodeTest, TheQuestionBox) {
  MainWindow window(Where());
  NoPaletteReport(window);
  ASSERT_TRUE(window.OpenProject(QString::fromStdString(ProjectPath())));
  QString text;
  QStringList buttons;
  OnNextModal([&](QDialog& dialog) {
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    text = box.text();
    for (QAbstractButton* b : box.buttons()) buttons << b->text();
    EXPECT_EQ(box.defaultButton(), box.findChild<QPushButton*>(QStringLiteral("doNotRun")));
    EXPECT_EQ(box.escapeButton(), box.findChild<QPushButton*>(QStringLiteral("doNotRun")));
    box.findChild<QPushButton*>(QStringLiteral("trustFolder"))->click();
  });
  RunOnce(window);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Dieses Projekt lädt Bibliotheken / startet Programme:"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString(Library())));
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"&Ausführen", "&Nicht ausführen", "Ordner &vertrauen"}));
  EXPECT_EQ(Loads(), 1);
  EXPECT_EQ(window.CurrentSettings().TrustedFolders, std::vector<std::string>{dir_.File("project") + "/"});
}

// A compiled program runs its project as the user chose to: nothing asked.
TEST_F(UserCodeTest, RuntimeDoesNotAsk) {
  Project p;
  LoadProject(ProjectPath(), p);
  SaveCompiledProject(dir_.File("program/comp.mod"), p);
  MainWindow runtime(Where(), true);
  NoPaletteReport(runtime);
  Answer(runtime, TrustChoice::DoNotRun);
  StartOptions o;
  o.Splash = false;
  ASSERT_TRUE(runtime.Start(o));
  EXPECT_TRUE(runtime.IsRunning());
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(Loads(), 1);
  runtime.StopRun();
}

// ---- window places from files ---------------------------------------------------------

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The settings file's places: the main window's as fitted; the front
// panel's is the project's record's fallback, so only kept on the screen.
TEST_F(UserCodeTest, WindowPlacesFromTheSettingsAreFittedToTheScreen) {
  struct Case {
    const char* Name;
    const char* Ini;
    QRect Main;  // null: anywhere on the screen
  };
  const QRect available = Available();
  const Case cases[] = {
      {"Fits", "[HAUPTFENSTER]\nMAX=0\nX=10\nY=20\nW=500\nH=400\n[OPTIONS]\nFPX=30\nFPY=40\nFPW=200\nFPH=150\n",
       QRect(10, 20, 500, 400)},
      {"Huge", "[HAUPTFENSTER]\nMAX=0\nX=350\nY=300\nW=2147483647\nH=2147483647\n[OPTIONS]\nFPW=2147483647\n",
       available},
      {"FarAway", "[HAUPTFENSTER]\nMAX=0\nX=-2147483648\nY=2147483647\nW=703\nH=477\n[OPTIONS]\nFPX=99999\nFPY=5\n",
       QRect()},
      {"NoSize", "[HAUPTFENSTER]\nMAX=0\nW=0\nH=-5\n[OPTIONS]\nFPW=-1\nFPH=0\n", QRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dir_.Write("program/TELVARIN.INI", c.Ini);
    MainWindow window(Where());
    NoPaletteReport(window);
    const QRect main = window.geometry(), panel = window.Panel()->geometry();
    EXPECT_TRUE(available.contains(main)) << main.x() << "," << main.y() << " " << main.width() << "x" << main.height();
    EXPECT_TRUE(available.contains(panel)) << panel.x() << "," << panel.y() << " " << panel.width() << "x"
                                           << panel.height();
    if (!c.Main.isNull()) {
      EXPECT_EQ(main, c.Main);
    }
    // What the file says stays as read.
    EXPECT_EQ(window.CurrentSettings().MainWindow, LoadSettings(Where(), false).MainWindow);
  }
}

// A project's front panel record: applied as fitted to the screen (the
// frame's place and the inside's size, as the window manager takes them),
// kept in the project as read until the user moves the window.
TEST_F(UserCodeTest, FrontPanelPlaceFromTheProjectIsFittedAndKept) {
  struct Case {
    const char* Name;
    int16_t Left, Top, Width, Height;
    QRect Expected;  // null: where the window was
  };
  const QRect available = Available();
  const int16_t right = static_cast<int16_t>(available.right() + 1);
  const Case cases[] = {
      {"Fits", 10, 20, 600, 400, QRect(10, 20, 600, 400)},
      {"PartlyOff", static_cast<int16_t>(right - 100), 20, 600, 400, QRect(right - 600, 20, 600, 400)},
      {"FarAway", 32000, -32000, 600, 400, QRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Project p;
    p.Panel.WindowLeft = c.Left;
    p.Panel.WindowTop = c.Top;
    p.Panel.WindowWidth = c.Width;
    p.Panel.WindowHeight = c.Height;
    SaveProject(dir_.File("project/panel.prj"), p);
    MainWindow window(Where());
    NoPaletteReport(window);
    ASSERT_TRUE(window.OpenProject(QString::fromStdString(dir_.File("project/panel.prj"))));
    FrontPanelWindow& panel = *window.Panel();
    panel.show();
    const QRect before(panel.pos(), panel.size());
    panel.Refresh();
    EXPECT_EQ(QRect(panel.pos(), panel.size()), c.Expected.isNull() ? before : c.Expected);
    const TFrontplatte& m = window.CurrentProject().Panel;
    EXPECT_EQ(m.WindowLeft, c.Left);
    EXPECT_EQ(m.WindowTop, c.Top);
    ASSERT_TRUE(window.SaveProjectAs(QString::fromStdString(dir_.File("project/again.prj"))));
    EXPECT_EQ(dir_.Read("project/again.prj"), dir_.Read("project/panel.prj"));

    // Moved by the user: the new place is the one kept.
    panel.move(40, 50);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m.WindowLeft == panel.geometry().x() && m.WindowTop == panel.geometry().y(); }, 2000));
  }
}

}  // namespace
}  // namespace telvarin
