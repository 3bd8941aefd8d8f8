// The front panel window on screen: selection frames, moving and resizing
// with the grid, the context menu, edit and run mode, the tabs, the
// properties dialog, painting and page activation from other programs.
#include "app/frontpanel/fp_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/fp_properties_view.h"
#include "app/frontpanel/page_activation.h"
#include "app/qt_canvas.h"

namespace telvarin {
namespace {

constexpr Colour kPanel = Rgb(200, 220, 240);

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent ev(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, mods);
  QApplication::sendEvent(w, &ev);
}

// A left-button drag from `from` to `to` in one move.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
  Send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
  Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
}

void Click(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
  Send(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
}

bool Near(QColor a, QColor b, int tol = 24) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}

class FrontPanelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.PanelColorValue = kPanel;
    window = std::make_unique<FrontPanelWindow>(panel);
    window->resize(600, 400);
    window->show();
    view = window->View();
    QApplication::processEvents();
  }
  QImage Shot() { return view->grab().toImage(); }
  // An element of a class at a place, size 100 x 40.
  TFP_Element* Place(const char* cls, int x, int y) {
    TFP_Element* e = panel.AddElement(cls);
    e->SetBounds(x, y, 100, 40);
    e->ElementName = cls;
    view->update();
    return e;
  }

  TFrontplatte panel;
  std::unique_ptr<FrontPanelWindow> window;
  PageView* view = nullptr;
};

TEST_F(FrontPanelWindowTest, PlacedElementIsPaintedWithItsFrameAndName) {
  Place("TPLED", 40, 40);
  const QImage img = Shot();
  EXPECT_TRUE(Near(img.pixelColor(300, 300), ToQColor(kPanel)));  // empty page: the panel colour
  // The placeholder's grey frame along its left and right edges (the pen
  // may straddle the pixel edge).
  auto darkest = [&](int x0, int y) {
    int l = 255;
    for (int x = x0 - 1; x <= x0 + 1; ++x) l = std::min(l, img.pixelColor(x, y).lightness());
    return l;
  };
  const int panelLightness = ToQColor(kPanel).lightness();
  EXPECT_LT(darkest(40, 60), panelLightness - 40);
  EXPECT_LT(darkest(140, 60), panelLightness - 40);
  EXPECT_GT(img.pixelColor(150, 60).lightness(), panelLightness - 10);
  // The name is drawn in black somewhere in the box's first line.
  int dark = 0;
  for (int x = 42; x < 120; ++x)
    for (int y = 42; y < 56; ++y) dark += img.pixelColor(x, y).lightness() < 80;
  EXPECT_GT(dark, 10);
}

TEST_F(FrontPanelWindowTest, ClickSelectsAndFramesShowHandles) {
  TFP_Element* a = Place("TPLED", 40, 40);
  TFP_Element* b = Place("TSchalter", 200, 40);
  Click(view, QPoint(60, 60));
  ASSERT_EQ(panel.MainPage.Selection.size(), 1u);
  EXPECT_EQ(panel.MainPage.Selection[0].Element, a);
  // Handle 8 sits at the frame's bottom right: black while one is selected.
  QImage img = Shot();
  EXPECT_TRUE(Near(img.pixelColor(143, 83), Qt::black));
  // With two selected no handle is usable: grey.
  Click(view, QPoint(220, 60), Qt::ShiftModifier);
  ASSERT_EQ(panel.MainPage.Selection.size(), 2u);
  img = Shot();
  EXPECT_TRUE(Near(img.pixelColor(143, 83), QColor(128, 128, 128)));
  EXPECT_TRUE(Near(img.pixelColor(303, 83), QColor(128, 128, 128)));
  // A click on empty space deselects; the rubber band selects what it meets.
  Click(view, QPoint(400, 300));
  EXPECT_TRUE(panel.MainPage.Selection.empty());
  Drag(view, QPoint(20, 20), QPoint(250, 50));
  EXPECT_EQ(panel.MainPage.Selection.size(), 2u);
  EXPECT_FALSE(panel.MainPage.RubberBand);
  EXPECT_TRUE(panel.MainPage.IsSelected(b));
}

TEST_F(FrontPanelWindowTest, MovingSnapsToTheGridUnlessCtrlOrSnapOff) {
  struct Case {
    bool Snap;
    int Grid;
    Qt::KeyboardModifiers Mods;
    int Left, Top;
  } cases[] = {
      // frame left 34 + 13 = 47 -> 44 on grid 4: the element moves by 10.
      {true, 4, Qt::NoModifier, 50, 46},
      // 34 + 13 = 47 -> 32 on grid 16: the frame snaps back to the grid line.
      {true, 16, Qt::NoModifier, 38, 38},
      {true, 4, Qt::ControlModifier, 53, 47},
      {false, 4, Qt::NoModifier, 53, 47},
  };
  for (const Case& c : cases) {
    panel.MainPage.Clear();
    TFP_Element* e = Place("TPLED", 40, 40);
    window->SetGrid(c.Snap, c.Grid);
    Drag(view, QPoint(60, 60), QPoint(73, 67), c.Mods);
    EXPECT_EQ(e->Left, c.Left) << c.Grid << " snap " << c.Snap;
    EXPECT_EQ(e->Top, c.Top) << c.Grid << " snap " << c.Snap;
  }
  EXPECT_TRUE(panel.FrontPanelChanged);
}

TEST_F(FrontPanelWindowTest, ResizingWithAHandleSnapsAndKeepsThePosition) {
  TFP_Element* e = Place("TPLED", 40, 40);
  Click(view, QPoint(60, 60));
  // Handle 8: frame (34,34)-(146,86), handle at (140,80)-(146,86).
  Drag(view, QPoint(142, 82), QPoint(152, 92));
  EXPECT_EQ(e->Left, 40);
  EXPECT_EQ(e->Top, 40);
  EXPECT_EQ(e->Width, 108);
  EXPECT_EQ(e->Height, 48);
  // Handle 2 (left edge) only changes the width, from the left.
  Drag(view, QPoint(36, 40 + 24 - 3 + 1), QPoint(28, 70));
  EXPECT_EQ(e->Left, 32);
  EXPECT_EQ(e->Width, 116);
  EXPECT_EQ(e->Height, 48);
}

TEST_F(FrontPanelWindowTest, ArrowKeysNudgeAndAlignButtonsAlign) {
  TFP_Element* a = Place("TPLED", 40, 40);
  TFP_Element* b = Place("TPLED", 200, 100);
  Click(view, QPoint(60, 60));
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(a->Left, 44);
  EXPECT_EQ(a->Top, 44);
  Click(view, QPoint(220, 120), Qt::ShiftModifier);
  window->Align(AlignMode::Top);  // reference: the last selected
  EXPECT_EQ(a->Top, 100);
  EXPECT_EQ(b->Top, 100);
  EXPECT_TRUE(panel.MainPage.Selection.empty());
}

TEST_F(FrontPanelWindowTest, ContextMenuFollowsTheSelection) {
  Place("TPLED", 40, 40);
  auto texts = [](QMenu& m) {
    std::map<int, QAction*> byIndex;
    for (QAction* a : m.actions())
      if (!a->isSeparator() && !a->menu()) byIndex[a->data().toInt()] = a;
    return byIndex;
  };
  Click(view, QPoint(60, 60));
  {
    auto menu = view->ContextMenu();
    auto items = texts(*menu);
    EXPECT_TRUE(items[0]->isEnabled());   // properties
    EXPECT_TRUE(items[3]->isEnabled());   // to front
    EXPECT_FALSE(items[12]->isEnabled()); // an LED belongs to its component: no delete
  }
  view->RunMenuItem(6);  // add label
  ASSERT_EQ(panel.MainPage.Elements.size(), 2u);
  TFP_Element* label = panel.MainPage.Elements.back().get();
  EXPECT_STREQ(label->ClassName(), "TBeschriftung");
  EXPECT_EQ(label->Left, 16);
  panel.MainPage.DeselectAll();
  panel.MainPage.Select(label);
  {
    auto menu = view->ContextMenu();
    EXPECT_TRUE(texts(*menu)[12]->isEnabled());
  }
  view->RunMenuItem(13);  // duplicate
  ASSERT_EQ(panel.MainPage.Elements.size(), 3u);
  EXPECT_EQ(panel.MainPage.Elements.back()->Left, 20);
  // Move to a new front panel: a second tab appears and is shown.
  panel.MainPage.Select(label);
  view->RunMenuItem(16, 0);
  EXPECT_EQ(label->FrontplattenNR, 1);
  EXPECT_EQ(window->Tabs()->count(), 2);
  EXPECT_EQ(window->Tabs()->currentIndex(), 1);
  EXPECT_TRUE(window->Tabs()->isVisible());
}

TEST_F(FrontPanelWindowTest, RunModeShowsTheRunBarAndTakesNoEditing) {
  TFP_Element* e = Place("TSchalter", 40, 40);
  panel.AllowHardwareDialog = true;
  auto* runBar = window->findChild<QToolBar*>("runBar");
  auto* editBar = window->findChild<QToolBar*>("editBar");
  auto* status = window->findChild<QWidget*>("statusBar");
  ASSERT_TRUE(runBar && editBar && status);
  EXPECT_TRUE(editBar->isVisible());
  EXPECT_FALSE(runBar->isVisible());
  EXPECT_TRUE(status->isVisible());

  panel.RunStarted();
  window->SetRunMode(true);
  EXPECT_TRUE(runBar->isVisible());
  EXPECT_FALSE(editBar->isVisible());
  EXPECT_FALSE(status->isVisible());
  EXPECT_TRUE(e->Enabled);
  Click(view, QPoint(60, 60));
  EXPECT_TRUE(panel.MainPage.Selection.empty());
  QSignalSpy hardware(window.get(), &FrontPanelWindow::HardwareRequested);
  QSignalSpy stop(window.get(), &FrontPanelWindow::StopRequested);
  QTest::keyClick(view, Qt::Key_F6);
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_EQ(hardware.count(), 1);
  EXPECT_EQ(stop.count(), 1);
  // Closing during a run asks for the stop and keeps the window.
  window->close();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(stop.count(), 2);

  panel.RunStopped();
  window->SetRunMode(false);
  EXPECT_FALSE(runBar->isVisible());
  EXPECT_TRUE(status->isVisible());
  EXPECT_FALSE(e->Enabled);
  Click(view, QPoint(60, 60));
  EXPECT_EQ(panel.MainPage.Selection.size(), 1u);
  QSignalSpy start(window.get(), &FrontPanelWindow::StartRequested);
  QTest::keyClick(view, Qt::Key_F9);
  EXPECT_EQ(start.count(), 1);
}

TEST_F(FrontPanelWindowTest, TabsAreAddedRenamedAndOnlyEmptyOnesDeleted) {
  std::vector<std::string> messages;
  panel.OnMessage = [&](const PanelMessage& m) {
    messages.push_back(m.Text);
    return true;
  };
  QTabBar* tabs = window->Tabs();
  EXPECT_FALSE(tabs->isVisible());  // one tab: no strip
  window->AddTab();
  window->AddTab();
  EXPECT_EQ(tabs->count(), 3);
  EXPECT_TRUE(tabs->isVisible());
  EXPECT_EQ(tabs->currentIndex(), 2);
  TFP_Element* onThird = Place("TPLED", 40, 40);
  EXPECT_EQ(onThird->FrontplattenNR, 2);
  window->RenameTab(2, "Anzeige");
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("Anzeige"));
  EXPECT_FALSE(window->DeleteTab());  // the element is on it
  EXPECT_EQ(messages.size(), 1u);
  tabs->setCurrentIndex(1);
  EXPECT_EQ(panel.ActiveTab, 1);
  EXPECT_TRUE(window->DeleteTab());
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_EQ(onThird->FrontplattenNR, 1);
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Anzeige"));
  // Switching tabs shows only the elements of that page.
  tabs->setCurrentIndex(0);
  EXPECT_FALSE(onThird->Visible);
  EXPECT_TRUE(Near(Shot().pixelColor(40, 60), ToQColor(kPanel)));
}

TEST_F(FrontPanelWindowTest, PropertiesDialogTakesValuesOverOnlyOnApply) {
  FrontPanelProperties props(panel);
  FrontPanelPropertiesView dialog(props, window.get());
  dialog.Check(0)->setChecked(true);  // remember last setting
  dialog.SetColour(QColor(10, 20, 30));
  EXPECT_FALSE(panel.RememberLastSetting);
  dialog.Apply();
  props.Apply(false);
  EXPECT_TRUE(panel.RememberLastSetting);
  EXPECT_EQ(panel.PanelColorValue, Rgb(10, 20, 30));
  EXPECT_EQ(PanelColor(), Rgb(10, 20, 30));
  // During a run the run-time availability of the dialog itself is locked.
  panel.RunStarted();
  FrontPanelProperties running(panel);
  FrontPanelPropertiesView runningDialog(running, window.get());
  for (int i = 0;; ++i) {
    QCheckBox* box = runningDialog.Check(i);
    if (box->text().contains("ialog")) {
      EXPECT_FALSE(box->isEnabled());
      break;
    }
  }
}

TEST_F(FrontPanelWindowTest, PageActivationChecksTheIndex) {
  window->AddTab();
  struct Case {
    const char* Line;
    std::optional<int> Index;
  } lines[] = {{"1147 1\n", 1}, {"1147   0", 0}, {"1147 -3\n", -3}, {"1147 x\n", std::nullopt},
               {"1148 1\n", std::nullopt}, {"1147\n", std::nullopt}, {"11471\n", std::nullopt},
               {"1147 99999999999\n", std::nullopt}};
  for (const Case& c : lines) EXPECT_EQ(ParsePageActivation(c.Line), c.Index) << c.Line;
  EXPECT_FALSE(window->ShowPage(2));
  EXPECT_FALSE(window->ShowPage(-1));
  EXPECT_TRUE(window->ShowPage(0));
  EXPECT_EQ(window->Tabs()->currentIndex(), 0);

  // Through the socket, as another program sends it.
  const QString name = QStringLiteral("telvarin-test-%1").arg(QCoreApplication::applicationPid());
  PageActivationServer server([&](int i) { return window->ShowPage(i); });
  ASSERT_TRUE(server.Listen(name));
  auto ask = [&](const QByteArray& line) {
    QLocalSocket s;
    s.connectToServer(name);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.state() == QLocalSocket::ConnectedState; }, 2000));
    s.write(line);
    s.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.canReadLine(); }, 2000));
    return s.readLine();
  };
  EXPECT_EQ(ask("1147 1\n"), QByteArray("OK\n"));
  EXPECT_EQ(window->Tabs()->currentIndex(), 1);
  EXPECT_EQ(ask("1147 7\n"), QByteArray("ERR\n"));
  EXPECT_EQ(window->Tabs()->currentIndex(), 1);
}

}  // namespace
}  // namespace telvarin
