// The oscilloscope's and the logic analyser's views on an offscreen screen:
// the trace in its style's colour on the erase colour, a click on a control
// opening its list as a menu, and the analyser's measuring line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/fp_window.h"
#include "frontpanel/scopes.h"
#include "tests/support/modal_dialogs.h"

namespace telvarin {
namespace {

// Builds a mouse event at a point in the widget's own coordinates and derives the global position
// with mapToGlobal. sendEvent delivers it synchronously, so the view has handled it by the time
// Send returns. `button` is the button that changed and `held` is what stays down afterwards, so a
// release passes NoButton.
void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent ev(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &ev);
}

// Compares red, green and blue separately and ignores alpha. The tolerance absorbs antialiasing
// and scaling: (0,250,255) counts as near (0,255,255).
bool Near(QColor a, QColor b, int tol = 30) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}

// Shows one front-panel model, `panel`, in a 700x500 window. Tests place elements on the model and
// then read pixels or send mouse events through the window's page view.
class ScopeViewTest : public ::testing::Test {
 protected:
  // processEvents lets show and the first layout finish, so Shot and the clicks see a laid-out
  // view.
  void SetUp() override {
    window = std::make_unique<FrontPanelWindow>(panel);
    window->resize(700, 500);
    window->show();
    view = window->View();
    QApplication::processEvents();
  }
  void TearDown() override {
    // A click on a control opens its list as a child menu of the view; any still open are closed
    // here.
    for (QMenu* m : view->findChildren<QMenu*>()) m->close();
  }
  // The tests that click controls call this first: the model is told the run started, then the
  // window switches to run mode.
  void Run() {
    panel.RunStarted();
    window->SetRunMode(true);
    QApplication::processEvents();
  }
  template <typename T>
  T* Place(const char* cls, int x, int y) {
    auto* e = static_cast<T*>(panel.AddElement(cls));
    e->Left = x;
    e->Top = y;
    e->ElementName = cls;
    view->update();
    return e;
  }
  // Scaling the picture to the view's size makes its pixel coordinates the same as the view's,
  // which the tests rely on.
  QImage Shot() { return view->Picture().scaled(view->size()); }
  void Click(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Send(view, QEvent::MouseButtonPress, at, b, b);
    Send(view, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
  }

  // Declared before `window`, so the model is built first and destroyed last; the window is
  // constructed with it.
  TFrontplatte panel;
  std::unique_ptr<FrontPanelWindow> window;
  PageView* view = nullptr;
};

TEST_F(ScopeViewTest, TraceInTheColourOfItsStyle) {
  auto* e = Place<TFP_Scope>("TFP_Scope", 20, 20);
  TOscillograph& w = e->Window();
  w.ChannelOn = {true, false};
  w.Points[0].fill(2.0f);  // 2 V at 1 V per division: three divisions from the top
  const Rect d = w.DisplayRect(e->Width, e->Height);
  // A little right of the display's centre, moved by the element's offset of 20.
  const int x = 20 + (d.Left + d.Right) / 2 + 3;
  const int traceY = 20 + w.ValueY(d, 2.0, 0);
  // Three quarters of the way down the display plus 4, well below the trace at three divisions, so
  // only the erase colour should be there.
  const int emptyY = 20 + d.Top + (d.Bottom - d.Top) * 3 / 4 + 4;
  struct Case {
    int32_t style;
    QColor trace, erase;
  };
  for (const Case& c : {Case{0, QColor(0, 255, 255), QColor(0, 0, 128)}, Case{1, QColor(0, 255, 0), QColor(0, 100, 100)},
                        Case{2, QColor(255, 255, 0), QColor(98, 98, 0)}}) {
    SCOPED_TRACE(c.style);
    w.SetFarbStil(c.style);
    const QImage img = Shot();
    EXPECT_TRUE(Near(img.pixelColor(x, traceY), c.trace)) << img.pixelColor(x, traceY).name().toStdString();
    EXPECT_TRUE(Near(img.pixelColor(x, emptyY), c.erase)) << img.pixelColor(x, emptyY).name().toStdString();
  }
  // Channel B is not connected: nothing of it is drawn.
  w.SetFarbStil(0);
  w.Points[1].fill(-2.0f);
  const QImage img = Shot();
  const int bY = 20 + w.ValueY(d, -2.0, 1);
  EXPECT_TRUE(Near(img.pixelColor(x, bY), QColor(0, 0, 128)));
}

TEST_F(ScopeViewTest, ControlClickOpensItsListAndChoosingTakesTheEntry) {
  auto* e = Place<TFP_Scope>("TFP_Scope", 20, 20);
  TOscillograph& w = e->Window();
  Run();
  const Rect r = w.ControlRect(TOscillograph::Control::TimeBase, e->Width, e->Height);
  Click(QPoint(20 + (r.Left + r.Right) / 2, 20 + (r.Top + r.Bottom) / 2));
  // The list is found by its object name, so the name must stay "instrumentList".
  auto* menu = view->findChild<QMenu*>("instrumentList");
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 13);
  EXPECT_EQ(actions[5]->text(), "50 ms");
  // Entry 0 is checked before any choice, so it is the current time base.
  EXPECT_TRUE(actions[0]->isChecked());
  actions[5]->trigger();
  EXPECT_EQ(w.TimeBaseIndex(), 5);
  // Closing the menu and processing events lets the next click reach the view rather than the open
  // popup.
  menu->close();
  QApplication::processEvents();

  // A button is the model's: the slope toggles.
  const Rect slope = w.ControlRect(TOscillograph::Control::Slope, e->Width, e->Height);
  Click(QPoint(20 + slope.Left + 5, 20 + slope.Top + 5));
  // The click flips the flag from its starting value, so the model starts with a positive slope.
  EXPECT_FALSE(w.TriggerPositiv);
}

TEST_F(ScopeViewTest, PrintButtonShowsThePreview) {
  auto* e = Place<TFP_Scope>("TFP_Scope", 20, 20);
  Run();
  const Rect r = e->Window().ControlRect(TOscillograph::Control::Print, e->Width, e->Height);
  QString title;
  // The handler takes the next modal dialog, keeps its title and rejects it so the click returns.
  OnNextModal([&](QDialog& d) {
    title = d.windowTitle();
    d.reject();
  });
  Click(QPoint(20 + r.Left + 5, 20 + r.Top + 5));
  EXPECT_EQ(title, "Schreiber-Druckvorschau");
}

TEST_F(ScopeViewTest, AnalyserListsAndMeasuringLine) {
  auto* e = Place<TFP_Analyser>("TFP_Analyser", 10, 10);
  TMyAnalyser& w = e->Window();
  w.SetChannelName(2, "Clock");
  Run();
  const Rect t = w.ControlRect(TMyAnalyser::Control::TriggerList, e->Width, e->Height);
  Click(QPoint(10 + t.Left + 5, 10 + t.Top + 5));
  auto* menu = view->findChild<QMenu*>("instrumentList");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 11);
  EXPECT_EQ(menu->actions()[5]->text(), "Clock");
  menu->actions()[1]->trigger();
  // Entry 1 of the trigger list selects kLoop.
  EXPECT_EQ(w.TriggerIndex, TMyAnalyser::kLoop);
  menu->close();
  QApplication::processEvents();

  const Rect d = w.DisplayRect(e->Width, e->Height);
  const QPoint press(10 + d.Left + 120, 10 + d.Top + 30);
  // A right press inside the display starts the measuring line.
  Send(view, QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
  ASSERT_TRUE(w.MeasureX);
  Send(view, QEvent::MouseMove, press + QPoint(30, 40), Qt::NoButton, Qt::RightButton);
  // Only x follows the mouse: the press at d.Left + 120 plus the move of 30 gives d.Left + 150,
  // and the 40 down is ignored.
  EXPECT_EQ(*w.MeasureX, d.Left + 150);
  // The line shows across the display.
  const QImage img = Shot();
  EXPECT_TRUE(Near(img.pixelColor(10 + d.Left + 150, 10 + d.Bottom - 5), Qt::white));
  Send(view, QEvent::MouseButtonRelease, press + QPoint(30, 40), Qt::RightButton, Qt::NoButton);
  // Releasing the right button removes the line.
  EXPECT_FALSE(w.MeasureX);
}

}  // namespace
}  // namespace telvarin
