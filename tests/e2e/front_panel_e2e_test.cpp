// A potentiometer turned with the real mouse on a real X server: the
// pointer comes back to where the press happened, and that jump back does
// not turn the knob.
#include <gtest/gtest.h>

#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/fp_window.h"
#include "frontpanel/elements_operating.h"
#include "tests/e2e/xinput.h"

namespace telvarin {
namespace {

using e2e::Global;
using e2e::WaitFor;
using e2e::XInput;

// Remembers where the widget last saw the mouse move.
class MoveWatch : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* ev) override {
    if (ev->type() == QEvent::MouseMove) Last = static_cast<QMouseEvent*>(ev)->globalPosition().toPoint();
    return false;
  }
  QPoint Last;
};

TEST(FrontPanelEndToEnd, PotentiometerPutsThePointerBack) {
  XInput x;
  ASSERT_TRUE(x.Ok()) << "needs an X server (run under xvfb-run)";
  TFrontplatte panel;
  FrontPanelWindow window(panel);
  auto* poti = static_cast<TPoti*>(panel.AddElement("TPoti"));
  poti->SetBounds(100, 100, 60, 60);
  window.setGeometry(50, 50, 500, 400);
  window.show();
  ASSERT_TRUE(WaitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
  panel.RunStarted();
  window.SetRunMode(true);
  PageView* view = window.View();

  const QPoint press = Global(view, QPoint(130, 130));
  x.MoveTo(press);
  ASSERT_TRUE(WaitFor([&] { return QCursor::pos() == press; }));
  x.Press(1);
  ASSERT_TRUE(WaitFor([&] { return poti->SuppressesHint(); }));  // turning
  x.MoveTo(press + QPoint(40, 0));
  ASSERT_TRUE(WaitFor([&] { return poti->Step == 40; }));
  MoveWatch moves;
  view->installEventFilter(&moves);
  x.Release(1);
  EXPECT_TRUE(WaitFor([&] { return QCursor::pos() == press; }));
  // The warp's own move reaches the view and turns nothing.
  EXPECT_TRUE(WaitFor([&] { return moves.Last == press; }));
  EXPECT_EQ(poti->Step, 40);
  EXPECT_FALSE(poti->SuppressesHint());
}

}  // namespace
}  // namespace telvarin
