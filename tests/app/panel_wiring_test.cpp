// How the front panel window is reached from outside: the page-activation
// component and other programs show its pages, the stop component ends the
// compiled program, the companion settings file goes with the project, and
// the window opens where the settings put it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocalSocket>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include "app/frontpanel/fp_window.h"
#include "app/frontpanel/page_activation.h"
#include "app/main_window.h"
#include "app/model/compiler.h"
#include "components/system.h"
#include "frontpanel/elements_operating.h"
#include "frontpanel/settings_ini.h"
#include "project/project_file.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/language_guard.h"
#include "tests/support/temp_folder.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// The component's trigger shows the page in the window: on the main page
// also when a macro page filled the window (that page goes back to its
// place); a page beyond the tabs changes nothing.
TEST(PanelWiring, PageActivationComponentShowsTheWindowsPage) {
  CircuitFixture f;
  TFrontplatte& panel = f.GetProject().Panel;
  panel.AddTab();
  panel.AddTab();
  panel.SetActiveTab(0);
  auto* macroPage = static_cast<TDesign*>(panel.AddElement("TDesign"));
  macroPage->SetBounds(30, 40, 120, 90);
  FrontPanelWindow window(panel);
  window.FocusPage(macroPage);
  ASSERT_EQ(panel.ShownPage, macroPage);

  auto* src = f.Source(1);
  auto* fpa = f.AddAs<TBTFPActivate>("TBTFPActivate");
  f.Wire(src, 0, fpa, 0);
  f.Start();
  auto fallingEdge = [&] {
    src->SetLogic(0, true);
    f.Step();
    src->SetLogic(0, false);
    f.Step();
  };
  fpa->Page = 3;
  fallingEdge();
  EXPECT_EQ(panel.ShownPage, &panel.MainPage);
  EXPECT_EQ(panel.MainPage.AktiveFrontplatte, 2);
  EXPECT_EQ(window.Tabs()->currentIndex(), 2);
  EXPECT_EQ(macroPage->Bounds(), (Rect{30, 40, 150, 130}));

  fpa->Page = 9;
  fallingEdge();
  EXPECT_EQ(panel.MainPage.AktiveFrontplatte, 2);
  EXPECT_EQ(window.Tabs()->currentIndex(), 2);
}

// A window of the main window, with its settings in a temporary folder.
class PanelOfMainWindow : public ::testing::Test {
 protected:
  std::unique_ptr<MainWindow> MakeWindow(bool runtime = false) {
    auto w = std::make_unique<MainWindow>(SettingsLocation(dir_.Path(), dir_.Path(), true), runtime);
    w->CloseQueryAnswer = [] { return static_cast<int>(QMessageBox::No); };
    w->MessageSink = [this](const QString& title, const QString& text) { messages_ << title + ": " + text; };
    return w;
  }
  TempFolder dir_;
  LanguageGuard german_{0};
  QStringList messages_;
};

// Another program sends "1147 INDEX" on the local socket; the panel of the
// main window answers and shows that page.
TEST_F(PanelOfMainWindow, PageActivationFromAnotherProgramReachesThePanel) {
  auto window = MakeWindow();
  window->Panel()->AddTab();
  auto ask = [](const QByteArray& line) {
    QLocalSocket s;
    s.connectToServer(PageActivationSocketName());
    if (!QTest::qWaitFor([&] { return s.state() == QLocalSocket::ConnectedState; }, 2000)) return QByteArray("none");
    s.write(line);
    s.flush();
    if (!QTest::qWaitFor([&] { return s.canReadLine(); }, 2000)) return QByteArray("silent");
    return s.readLine();
  };
  window->Panel()->ShowPage(0);
  EXPECT_EQ(ask("1147 1\n"), QByteArray("OK\n"));
  EXPECT_EQ(window->CurrentProject().Panel.MainPage.AktiveFrontplatte, 1);
  EXPECT_EQ(window->Panel()->Tabs()->currentIndex(), 1);
  EXPECT_EQ(ask("1147 2\n"), QByteArray("ERR\n"));
  EXPECT_EQ(window->Panel()->Tabs()->currentIndex(), 1);
}

// Saving writes "NAME_Default.set" beside the project, and so does the
// end of the program; opening reads it back only when the panel remembers
// its last setting.
TEST_F(PanelOfMainWindow, CompanionSettingsFileFollowsSaveExitAndRememberLastSetting) {
  for (const bool remember : {true, false}) {
    SCOPED_TRACE(remember ? "remembers" : "forgets");
    const std::string project = dir_.File(remember ? "Keeps.prj" : "Forgets.prj");
    const std::string companion = dir_.File(remember ? "KEEPS_Default.set" : "FORGETS_Default.set");
    {
      auto window = MakeWindow();
      TIOBauteil* s = gen::Place(window->CurrentProject().Root, "TBTSchalter", 400, 400);
      auto& sw = static_cast<TSchalter&>(*s->FrontElement);
      window->CurrentProject().Panel.RememberLastSetting = remember;
      sw.SetEingeschaltet(true);  // stored in the project: off at start
      ASSERT_TRUE(window->SaveProjectAs(QString::fromStdString(project)));
      EXPECT_EQ(SettingsIni::Load(companion).ReadString("MainModul.S1", "Status", "none"), "1");
      sw.SetEingeschaltet(false);
      window->show();
      window->close();
      EXPECT_EQ(SettingsIni::Load(companion).ReadString("MainModul.S1", "Status", "none"), "0");
      SettingsIni ini = SettingsIni::Load(companion);
      ini.WriteBool("MainModul.S1", "Status", true);
      ini.Save(companion);
    }
    auto window = MakeWindow();
    ASSERT_TRUE(window->OpenProject(QString::fromStdString(project)));
    TSchalter* sw = nullptr;
    for (const auto& o : window->CurrentProject().Root.Objects)
      if (auto* c = dynamic_cast<TIOBauteil*>(o.get()); c && c->FrontElement)
        sw = dynamic_cast<TSchalter*>(c->FrontElement);
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->Eingeschaltet, remember);
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

// The compiled program's "comp.mod" has its companion beside it.
TEST(PanelWiring, CompilerWritesTheCompanionOfCompMod) {
  LanguageGuard german(0);
  TempFolder dir;
  dir.Write("prog", "x");
  Project p;
  TIOBauteil* s = gen::Place(p.Root, "TBTSchalter", 400, 400);
  static_cast<TSchalter&>(*s->FrontElement).SetEingeschaltet(true);
  Compiler c({&p, dir.File("prog"), "", "", dir.Path()});
  ASSERT_TRUE(c.Compile(dir.Path() + "Out/", "plant"));
  EXPECT_EQ(c.Failures(), 0);
  EXPECT_EQ(SettingsIni::Load(dir.File("Out/COMP_Default.set")).ReadString("MainModul.S1", "Status", "none"), "1");
}

// In the compiled program the stop component closes the front panel, and
// that ends the program: the components are stopped and the files written.
// The panel's record keeps its height, which run mode's missing status bar
// does not shrink.
TEST_F(PanelOfMainWindow, StopComponentEndsTheCompiledProgram) {
  {
    CircuitFixture f;
    TIOBauteil* clock = f.Add("TBTInverter");
    f.Wire(clock, 0, clock, 0);
    f.Wire(clock, 0, f.Add("TBTStop"), 0);
    TFrontplatte& panel = f.GetProject().Panel;
    panel.AllowPropertiesDialog = false;  // "comp.mod" stays as it is
    panel.WindowLeft = 20, panel.WindowTop = 30, panel.WindowWidth = 320, panel.WindowHeight = 240;
    SaveCompiledProject(dir_.File("comp.mod"), f.GetProject());
  }
  const std::string compiled = dir_.Read("comp.mod");
  auto window = MakeWindow(true);
  std::optional<int> exited;
  window->ExitApplication = [&](int status) { exited = status; };
  StartOptions o;
  o.Splash = false;
  ASSERT_TRUE(window->Start(o));
  EXPECT_TRUE(QTest::qWaitFor([&] { return exited.has_value(); }, 5000));
  EXPECT_EQ(exited, 0);
  EXPECT_FALSE(window->IsRunning());
  EXPECT_FALSE(window->Panel()->isVisible());
  EXPECT_TRUE(dir_.Exists("HARDWARE.INI"));
  EXPECT_TRUE(dir_.Exists("COMP_Default.set"));
  EXPECT_EQ(dir_.Read("comp.mod"), compiled);
  EXPECT_EQ(window->CurrentProject().Panel.WindowHeight, 240);
}

// The panel opens where "FPX", "FPY", "FPW", "FPH" put it, or maximised
// with "FPMAX"; a place off the screens is fitted onto them.
TEST_F(PanelOfMainWindow, PanelOpensAtThePlaceOfTheSettings) {
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  const struct Case {
    bool Maximised;
    int X;
    QRect Expected;
  } cases[] = {
      {false, 40, QRect(40, 30, 300, 200)},
      {true, 40, QRect()},
      // Partly beyond the right edge: moved just far enough onto the screen.
      {false, screen.right() - 100, QRect(screen.right() + 1 - 300, 30, 300, 200)},
  };
  for (const Case& c : cases) {
    const std::string ini = "[OPTIONS]\nFPMAX=" + std::to_string(c.Maximised) + "\nFPX=" + std::to_string(c.X) +
                            "\nFPY=30\nFPW=300\nFPH=200\n";
    SCOPED_TRACE(ini);
    dir_.Write("TELVARIN.INI", ini);
    auto window = MakeWindow();
    StartOptions o;
    o.Splash = false;
    window->Start(o);
    QApplication::processEvents();
    FrontPanelWindow& panel = *window->Panel();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.isMaximized(), c.Maximised);
    if (!c.Maximised) EXPECT_EQ(panel.geometry(), c.Expected);
    // Refreshing (a new title, the properties) keeps the place.
    panel.Refresh();
    EXPECT_EQ(panel.isMaximized(), c.Maximised);
    if (!c.Maximised) EXPECT_EQ(panel.geometry(), c.Expected);
    window->hide();
    panel.hide();
  }
}

}  // namespace
}  // namespace telvarin
