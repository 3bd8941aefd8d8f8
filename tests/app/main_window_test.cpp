// The main window offscreen: command states, files and history, window tabs
// of nested macros, and the run sharing the event loop.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QPlainTextEdit>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTabBar>
#include <QTimer>
#include <csignal>
#include <filesystem>

#include "app/components_list_window.h"
#include "app/frontpanel/fp_window.h"
#include "app/print_dialog.h"
#include "app/help_viewer.h"
#include "app/sheet_view.h"
#include "app/stop_signals.h"
#include "core/bt_makro.h"
#include "core/language.h"
#include "hardware/bt_hardware.h"
#include "hardware/port_map.h"
#include "hardware/serial.h"
#include "project/project_file.h"
#include "tests/support/language_guard.h"
#include "tests/support/temp_folder.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : window_(SettingsLocation(dir_.Path(), dir_.Path(), true)) {
    window_.MessageSink = [this](const QString& title, const QString& text) { messages_ << title + ": " + text; };
    window_.CloseQueryAnswer = [] { return static_cast<int>(QMessageBox::No); };
  }
  bool Enabled(const char* name) { return window_.Command(QString::fromLatin1(name))->isEnabled(); }

  // A project file: three inverters in a ring, and a macro OUTER holding a
  // macro INNER holding an inverter.
  std::string WriteProject(const std::string& name) {
    Project p;
    gen::Place(p.Root, "TBTInverter", 400, 400);
    TMakro* outer = AddMacro(p.Root, "OUTER");
    TMakro* inner = AddMacro(*outer->InnerCircuit(), "INNER");
    gen::Place(*inner->InnerCircuit(), "TBTInverter", 400, 400);
    SaveProject(dir_.File(name), p);
    return dir_.File(name);
  }
  TMakro* FindMacro(TPlatine& circuit) {
    for (const auto& o : circuit.Objects)
      if (o->IsMacro) return static_cast<TMakro*>(o.get());
    return nullptr;
  }

  TempFolder dir_;
  LanguageGuard german_{0};  // texts checked in German
  MainWindow window_;
  QStringList messages_;
};

TEST_F(MainWindowTest, CommandStatesFollowSelectionClipboardAndTab) {
  ASSERT_TRUE(window_.OpenProject(QString::fromStdString(WriteProject("a.prj"))));
  window_.RefreshStates();
  for (const char* n : {"cut", "copy", "delete", "duplicate", "toFront", "toBack", "paste", "closeMacro", "stop"})
    EXPECT_FALSE(Enabled(n)) << n;
  for (const char* n : {"selectAll", "save", "saveAs", "start", "print", "componentsList"})
    EXPECT_TRUE(Enabled(n)) << n;
  for (const char* n : {"showPanel", "addPanel", "panelTitle", "panelProperties", "hardware"}) EXPECT_TRUE(Enabled(n)) << n;

  window_.Sheet().Editor().SelectAll(true);
  window_.Command("copy")->trigger();
  window_.RefreshStates();
  for (const char* n : {"cut", "copy", "delete", "duplicate", "paste"}) EXPECT_TRUE(Enabled(n)) << n;
  EXPECT_FALSE(Enabled("editMacro"));  // more than one selected

  TMakro* outer = FindMacro(window_.CurrentProject().Root);
  window_.CurrentProject().Root.SelectAll(false);
  outer->SetSelected(true);
  window_.RefreshStates();
  EXPECT_TRUE(Enabled("editMacro"));
  EXPECT_TRUE(Enabled("rotate"));
  window_.Command("editMacro")->trigger();
  EXPECT_EQ(window_.CurrentTab(), 1);
  EXPECT_FALSE(Enabled("save"));  // only on the root's tab
  EXPECT_FALSE(Enabled("addPanel"));  // the panel shows the macro's page
  EXPECT_TRUE(Enabled("closeMacro"));
  EXPECT_TRUE(Enabled("next"));
}

// Esc in edit mode reaches the sheet (the run's Esc is disabled then): a
// wire in progress ends.
TEST_F(MainWindowTest, EscapeOnTheSheetEndsAWireInProgress) {
  TIOBauteil* inv = gen::Place(window_.CurrentProject().Root, "TBTInverter", 400, 400);
  window_.show();
  window_.RefreshStates();
  SheetEditor& editor = window_.Sheet().Editor();
  const Point tip = editor.Mapping().ToPixel(inv->OutputPins[0].Tip);
  editor.MousePress(MouseEvent{tip, MouseButton::Left, false, false});
  ASSERT_TRUE(editor.RubberBand());
  window_.Sheet().setFocus();
  QTest::keyClick(&window_.Sheet(), Qt::Key_Escape);
  EXPECT_FALSE(editor.RubberBand());
}

TEST_F(MainWindowTest, PrintNeedsSomethingOnTheSheet) {
  window_.RefreshStates();
  EXPECT_FALSE(Enabled("print"));
  gen::Place(window_.CurrentProject().Root, "TBTInverter", 400, 400);
  window_.RefreshStates();
  EXPECT_TRUE(Enabled("print"));
}

TEST_F(MainWindowTest, HelpForNamesTheSelectedComponentWithItsUmlauts) {
  Project p;
  gen::Place(p.Root, "TBTVerstaerker", 400, 400);
  SaveProject(dir_.File("amp.prj"), p);
  ASSERT_TRUE(window_.OpenProject(QString::fromStdString(dir_.File("amp.prj"))));
  window_.Sheet().Editor().SelectAll(true);
  window_.RefreshStates();
  EXPECT_EQ(window_.Command("helpFor")->text(), QStringLiteral("Hilfe zu ´Verstärker´"));
}

TEST_F(MainWindowTest, OpenSaveAndHistory) {
  const QString a = QString::fromStdString(WriteProject("a.prj"));
  const QString b = QString::fromStdString(WriteProject("b.prj"));
  ASSERT_TRUE(window_.OpenProject(a));
  ASSERT_TRUE(window_.OpenProject(b));
  ASSERT_TRUE(window_.OpenProject(a));  // already listed: stays where it is
  EXPECT_EQ(window_.CurrentSettings().History[0], b.toStdString());
  EXPECT_EQ(window_.CurrentSettings().History[1], a.toStdString());
  EXPECT_TRUE(window_.CurrentSettings().History[2].empty());
  EXPECT_EQ(window_.windowTitle(), QStringLiteral("Telvarin 3.0 - [") + a.toLower() + QStringLiteral("]"));

  // Saving under a new name records it; the file reads back as it was.
  const QString c = QString::fromStdString(dir_.File("c.prj"));
  ASSERT_TRUE(window_.SaveProjectAs(c));
  EXPECT_EQ(window_.CurrentSettings().History[0], c.toStdString());
  EXPECT_EQ(dir_.Read("c.prj"), dir_.Read("a.prj"));

  // A damaged file: the loader's message, the previous project stays.
  std::string bytes = dir_.Read("a.prj");
  dir_.Write("bad.prj", bytes.substr(0, bytes.size() / 2));
  const size_t before = window_.CurrentProject().Root.Objects.size();
  EXPECT_FALSE(window_.OpenProject(QString::fromStdString(dir_.File("bad.prj"))));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("bad.prj"))) << messages_[0].toStdString();
  EXPECT_EQ(window_.CurrentProject().Root.Objects.size(), before);
  EXPECT_EQ(window_.FileName(), c);

  // New asks first; Cancel keeps everything.
  window_.CloseQueryAnswer = [] { return static_cast<int>(QMessageBox::Cancel); };
  EXPECT_FALSE(window_.NewProjectCommand());
  EXPECT_EQ(window_.CurrentProject().Root.Objects.size(), before);
  window_.CloseQueryAnswer = [] { return static_cast<int>(QMessageBox::No); };
  EXPECT_TRUE(window_.NewProjectCommand());
  EXPECT_TRUE(window_.FileName().isEmpty());
}

TEST_F(MainWindowTest, MissingCommandLineProjectSaysSo) {
  StartOptions o;
  o.PathParts = {QString::fromStdString(dir_.Path() + "no"), QStringLiteral("such.prj")};
  o.Splash = false;
  window_.Start(o);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("no such.prj"))) << messages_[0].toStdString();
}

// A main window left beyond the right or bottom edge (a larger screen last
// time) comes back after Open; other windows stay. The panel takes the
// place the project gives it, fitted to this machine's screens.
TEST_F(MainWindowTest, OpenBringsWindowsBackOnScreen) {
  QWidget onScreen;
  onScreen.move(30, 40);
  window_.move(5000, 100);
  window_.Panel()->move(100, 5000);
  ASSERT_TRUE(window_.OpenProject(QString::fromStdString(WriteProject("a.prj"))));
  EXPECT_EQ(onScreen.pos(), QPoint(30, 40));
  EXPECT_EQ(window_.pos(), QPoint(50, 50));
  const TFrontplatte& record = window_.CurrentProject().Panel;
  EXPECT_EQ(window_.Panel()->pos(), QPoint(record.WindowLeft, record.WindowTop));
  EXPECT_EQ(window_.Panel()->size(), QSize(record.WindowWidth, record.WindowHeight));

  // A record from a far larger screen is fitted to this one.
  Project far;
  far.Panel.WindowLeft = 9000;
  far.Panel.WindowTop = 7000;
  SaveProject(dir_.File("far.prj"), far);
  window_.Panel()->move(100, 100);
  ASSERT_TRUE(window_.OpenProject(QString::fromStdString(dir_.File("far.prj"))));
  const QRect screen = window_.Panel()->screen()->availableGeometry();
  EXPECT_TRUE(screen.intersects(window_.Panel()->geometry())) << window_.Panel()->x() << "," << window_.Panel()->y();

  // New keeps the panel where the user has it.
  window_.Panel()->move(140, 120);
  window_.Command("new")->trigger();
  EXPECT_EQ(window_.Panel()->pos(), QPoint(140, 120));
}

TEST_F(MainWindowTest, TabsOfNestedMacros) {
  ASSERT_TRUE(window_.OpenProject(QString::fromStdString(WriteProject("a.prj"))));
  TMakro* outer = FindMacro(window_.CurrentProject().Root);
  window_.EditMacro(outer);
  TMakro* inner = FindMacro(*outer->InnerCircuit());
  window_.EditMacro(inner);
  ASSERT_EQ(window_.TabCount(), 3);
  EXPECT_EQ(window_.TabCaption(0), QStringLiteral("Hauptschaltung"));
  EXPECT_EQ(window_.TabCaption(2), QStringLiteral("INNER"));
  EXPECT_EQ(window_.Sheet().Sheet(), inner->InnerCircuit());

  // Editing an open macro again switches to its tab.
  window_.EditMacro(outer);
  EXPECT_EQ(window_.CurrentTab(), 1);

  // A new name shows on the tab at once.
  RenameMacro(*inner, "DEEP");
  EXPECT_EQ(window_.TabCaption(2), QStringLiteral("DEEP"));

  // Ctrl+Tab goes round, Ctrl+F4 closes the macro tab shown.
  window_.NextTab();
  EXPECT_EQ(window_.CurrentTab(), 2);
  window_.NextTab();
  EXPECT_EQ(window_.CurrentTab(), 0);
  window_.SelectTab(2);
  window_.CloseMacroTab();
  EXPECT_EQ(window_.TabCount(), 2);
  EXPECT_EQ(window_.CurrentTab(), 1);  // the last tab closed: the previous one
  window_.SelectTab(0);
  window_.CloseMacroTab();  // the root's tab stays
  EXPECT_EQ(window_.TabCount(), 2);

  // Deleting the outer macro closes its tab and those inside it.
  window_.EditMacro(inner);
  ASSERT_EQ(window_.TabCount(), 3);
  window_.SelectTab(0);
  window_.CurrentProject().Root.SelectAll(false);
  outer->SetSelected(true);
  window_.RefreshStates();
  window_.Command("delete")->trigger();
  EXPECT_EQ(window_.TabCount(), 1);
  EXPECT_EQ(window_.Sheet().Sheet(), &window_.CurrentProject().Root);
}

TEST_F(MainWindowTest, ComponentsListAndPrintShowTheDisplayedCircuit) {
  ASSERT_TRUE(window_.OpenProject(QString::fromStdString(WriteProject("a.prj"))));
  window_.EditMacro(FindMacro(window_.CurrentProject().Root));
  TPlatine* displayed = window_.Sheet().Sheet();
  ASSERT_NE(displayed, &window_.CurrentProject().Root);

  window_.Command("componentsList")->trigger();
  auto* list = window_.findChild<TSList*>();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(list->Text()->toPlainText().startsWith(QStringLiteral("Stückliste\n\n1x INNER")))
      << list->Text()->toPlainText().toStdString();
  window_.Command("componentsList")->trigger();
  EXPECT_EQ(window_.findChildren<TSList*>().size(), 1);

  displayed->SelectAll(true);
  // The loader's progress window is modal too: wait for the print dialog.
  TPlatine* shown = nullptr;
  int tries = 500;
  std::function<void()> closeWhenShown = [&] {
    auto* d = window_.findChild<TPrintDlg*>();
    if (d && d->isVisible()) {
      shown = d->Circuit();
      d->accept();
    } else if (--tries > 0) {
      QTimer::singleShot(1, closeWhenShown);
    } else if (d) {
      d->reject();
    }
  };
  QTimer::singleShot(0, closeWhenShown);
  window_.Command("print")->trigger();
  EXPECT_EQ(shown, displayed);
  for (const auto& o : displayed->Objects) EXPECT_FALSE(o->Selected);
}

TEST_F(MainWindowTest, RunLetsEventsThroughAndStopsWithinOneSlice) {
  ASSERT_TRUE(window_.OpenProject(QString::fromStdString(WriteProject("a.prj"))));
  window_.StartRun();
  ASSERT_TRUE(window_.IsRunning());
  for (const char* n : {"start", "new", "print", "componentsList"}) EXPECT_FALSE(Enabled(n)) << n;
  EXPECT_TRUE(Enabled("stop"));

  // A queued event is handled while the circuit runs.
  bool handled = false;
  QTimer::singleShot(0, &window_, [&] { handled = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return handled; }, 5000));
  EXPECT_TRUE(window_.IsRunning());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_.StepsSinceStart() > 1000; }, 5000));

  // Stop from a queued event: no step after it.
  uint64_t atStop = 0;
  QTimer::singleShot(0, &window_, [&] {
    window_.StopRun();
    atStop = window_.StepsSinceStart();
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_.IsRunning(); }, 5000));
  QTest::qWait(20);
  EXPECT_EQ(window_.StepsSinceStart(), atStop);
  EXPECT_TRUE(Enabled("start"));
  EXPECT_EQ(window_.StatusText(), QStringLiteral("Telvarin"));

  // F9 and ESC are the run bar's keys.
  EXPECT_EQ(window_.Command("start")->shortcut(), QKeySequence(Qt::Key_F9));
  EXPECT_EQ(window_.Command("stop")->shortcut(), QKeySequence(Qt::Key_Escape));
  window_.Command("start")->trigger();
  EXPECT_TRUE(window_.IsRunning());
  window_.Command("stop")->trigger();
  EXPECT_FALSE(window_.IsRunning());
}

// SIGTERM: the run stops, the window closes as a normal exit does (the
// settings written) and nobody is asked.
TEST_F(MainWindowTest, ASignalStopsTheRunAndClosesWithoutTheQuery) {
  ASSERT_TRUE(window_.OpenProject(QString::fromStdString(WriteProject("a.prj"))));
  window_.show();
  int asked = 0;
  window_.CloseQueryAnswer = [&asked] {
    ++asked;
    return static_cast<int>(QMessageBox::Cancel);
  };
  int status = 0;
  window_.ExitApplication = [&status](int s) { status = s; };
  window_.StartRun();
  ASSERT_TRUE(window_.IsRunning());
  const std::string ini = dir_.File("TELVARIN.INI");
  std::filesystem::remove(ini);
  {
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::Received, &window_, &MainWindow::EndBySignal);
    std::raise(SIGTERM);
    for (int i = 0; i < 200 && window_.isVisible(); ++i) QTest::qWait(10);
  }
  EXPECT_FALSE(window_.IsRunning());
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_TRUE(std::filesystem::exists(ini));
}

// A port that will not open is named beside the rate, without a box; the
// run goes on.
TEST_F(MainWindowTest, PortProblemsShowInTheRunBar) {
  Project p;
  auto* device = static_cast<hw::TBTHardware*>(gen::Place(p.Root, "TBTCOM_SendByte", 400, 400));
  static_cast<hw::TSerialInterface*>(device->Interface())->SetComNumber(6);
  SaveProject(dir_.File("com.prj"), p);
  hw::SetComDevicePath(6, dir_.File("no-such-device"));
  ASSERT_TRUE(window_.OpenProject(QString::fromStdString(dir_.File("com.prj"))));
  auto* line = window_.findChild<QLabel*>(QStringLiteral("portProblem"));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isHidden());
  window_.StartRun();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !line->isHidden(); }, 5000));
  EXPECT_TRUE(line->text().startsWith(QStringLiteral("COM6: "))) << line->text().toStdString();
  EXPECT_TRUE(line->toolTip().contains(QString::fromStdString(dir_.File("no-such-device"))));
  EXPECT_TRUE(window_.IsRunning());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
  window_.StopRun();
  window_.StartRun();  // a new run starts with a clean line
  window_.StopRun();
  hw::ResetComDevicePaths();
}

TEST_F(MainWindowTest, CloseWhileRunningStopsFirst) {
  ASSERT_TRUE(window_.OpenProject(QString::fromStdString(WriteProject("a.prj"))));
  window_.show();
  window_.StartRun();
  EXPECT_FALSE(window_.close());  // refused; stopped; closes again a second later
  EXPECT_FALSE(window_.IsRunning());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_.isVisible(); }, 3000));
}

TEST(HelpViewerTest, TopicsByNumberAndContentsWithoutAPage) {
  EXPECT_EQ(HelpViewer::TopicSource(45000), QStringLiteral("qrc:/help/45000.html"));
  EXPECT_EQ(HelpViewer::TopicSource(13010), QStringLiteral("qrc:/help/13010.html"));
  EXPECT_EQ(HelpViewer::TopicSource(99999), QStringLiteral("qrc:/help/index.html"));
  EXPECT_EQ(HelpViewer::TopicSource(0), QStringLiteral("qrc:/help/index.html"));
}

}  // namespace
}  // namespace telvarin
