// The element views on an offscreen screen: what an LED, a 7-segment digit
// and a meter look like; a push button, a potentiometer, a numeric field and
// the ASCII display's scroll bar worked with the mouse, the wheel and the
// keyboard in run mode; Tab between operating elements.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "app/frontpanel/fp_page_view.h"
#include "app/frontpanel/fp_window.h"
#include "app/qt_canvas.h"
#include "core/language.h"
#include "frontpanel/elements_display.h"
#include "frontpanel/elements_operating.h"
#include "tests/support/language_guard.h"

namespace telvarin {
namespace {

constexpr Colour kPanel = Rgb(200, 200, 200);

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent ev(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &ev);
}

void Wheel(QWidget* w, QPoint at, int dy) {
  QWheelEvent ev(QPointF(at), w->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &ev);
}

bool Near(QColor a, QColor b, int tol = 40) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}

class ElementViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.PanelColorValue = kPanel;
    window = std::make_unique<FrontPanelWindow>(panel);
    window->resize(500, 400);
    window->show();
    view = window->View();
    QApplication::processEvents();
  }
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
  // The page as painted, in element units.
  QImage Shot() {
    QImage img = view->Picture();
    return img.scaled(view->size());
  }

  TFrontplatte panel;
  std::unique_ptr<FrontPanelWindow> window;
  PageView* view = nullptr;
};

TEST_F(ElementViewTest, LedLitAndUnlit) {
  auto* led = Place<TPLED>("TPLED", 50, 50);
  led->SetGroesse(30);
  const QPoint centre(50 + 15, 50 + 15);
  EXPECT_TRUE(Near(Shot().pixelColor(centre), QColor(128, 128, 128)));
  led->SetEingeschaltet(true);
  EXPECT_TRUE(Near(Shot().pixelColor(centre), QColor(0, 255, 0)));
}

TEST_F(ElementViewTest, SevenSegmentDigitShowsItsSegments) {
  auto* s = Place<T7Segment>("T7Segment", 40, 40);
  s->SetSize(50, 100);
  s->SetSegments(0b0000110);  // "1"
  const QImage img = Shot();
  // t = 13, cell from (42, 42), W = 46, H = 96: b and c lit, a, d, g unlit.
  const QColor lit(0, 255, 0), unlit(0, 128, 0);
  EXPECT_TRUE(Near(img.pixelColor(42 + 40, 42 + 25), lit, 10));   // b
  EXPECT_TRUE(Near(img.pixelColor(42 + 40, 42 + 70), lit, 10));   // c
  EXPECT_TRUE(Near(img.pixelColor(42 + 23, 42 + 5), unlit, 10));  // a
  EXPECT_TRUE(Near(img.pixelColor(42 + 23, 42 + 48), unlit, 10)); // g
  EXPECT_TRUE(Near(img.pixelColor(42 + 23, 42 + 30), Qt::black, 10));  // between: the background
}

TEST_F(ElementViewTest, MeterNeedleAngle) {
  auto* m = Place<TMeter>("TMeter", 20, 20);
  m->MTraegheit = 0;
  m->SetSize(243, 133);
  auto redIn = [&](const QImage& img, int x0, int x1, int y) {
    for (int x = x0; x <= x1; ++x)
      if (const QColor c = img.pixelColor(20 + x, 20 + y); c.red() > 180 && c.red() - c.green() > 80) return true;
    return false;
  };
  m->SetMWert(50);  // straight up from the pivot below the middle
  QImage img = Shot();
  EXPECT_TRUE(redIn(img, 120, 123, 60));
  EXPECT_FALSE(redIn(img, 60, 110, 60));
  m->SetMWert(0);  // the left end: 45 degrees to the left
  img = Shot();
  EXPECT_FALSE(redIn(img, 118, 125, 60));
  const auto [a, b] = m->Needle();
  EXPECT_LT(b.X, 121 - 60);
  EXPECT_TRUE(redIn(img, b.X + 5, b.X + 25, b.Y + 15) || redIn(img, b.X + 5, b.X + 25, b.Y + 10));
}

TEST_F(ElementViewTest, PushButtonIsOnWhileHeld) {
  auto* s = Place<TSchalter>("TSchalter", 30, 30);
  s->SetTaster(true);
  Run();
  Send(view, QEvent::MouseButtonPress, QPoint(40, 40), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(s->Eingeschaltet);
  Send(view, QEvent::MouseButtonRelease, QPoint(40, 40), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(s->Eingeschaltet);
  // The keys work while it has the focus.
  QTest::keyPress(view, Qt::Key_Space);
  EXPECT_TRUE(s->Eingeschaltet);
  QTest::keyRelease(view, Qt::Key_Space);
  EXPECT_FALSE(s->Eingeschaltet);
}

TEST_F(ElementViewTest, PotentiometerDragAndWheel) {
  auto* p = Place<TPoti>("TPoti", 100, 100);
  Run();
  Send(view, QEvent::MouseButtonPress, QPoint(120, 120), Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseMove, QPoint(140, 110), Qt::NoButton, Qt::LeftButton);  // 20 right, 10 up
  Send(view, QEvent::MouseButtonRelease, QPoint(140, 110), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(p->Step, 30);
  EXPECT_DOUBLE_EQ(p->Value, 15);
  Wheel(view, QPoint(120, 120), 120);
  EXPECT_EQ(p->Step, 31);
  Wheel(view, QPoint(120, 120), -120);
  Wheel(view, QPoint(120, 120), -120);
  EXPECT_EQ(p->Step, 29);
}

// The potentiometer puts the cursor back where the press happened, and the
// move that brings turns nothing.
TEST_F(ElementViewTest, PotentiometerPutsTheCursorBack) {
  auto* p = Place<TPoti>("TPoti", 100, 100);
  Run();
  QCursor::setPos(view->mapToGlobal(QPoint(10, 10)));
  Send(view, QEvent::MouseButtonPress, QPoint(120, 120), Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseMove, QPoint(150, 120), Qt::NoButton, Qt::LeftButton);
  Send(view, QEvent::MouseButtonRelease, QPoint(150, 120), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(p->Step, 30);
  EXPECT_EQ(QCursor::pos(), view->mapToGlobal(QPoint(120, 120)));
  Send(view, QEvent::MouseMove, QPoint(120, 120), Qt::NoButton, Qt::NoButton);
  QApplication::processEvents();
  EXPECT_EQ(p->Step, 30);
}

// Tab and Shift+Tab walk the operating elements in list order and wrap;
// display elements are passed over.
TEST_F(ElementViewTest, TabMovesTheFocusBetweenOperatingElements) {
  auto* s1 = Place<TSchalter>("TSchalter", 20, 20);
  Place<TPLED>("TPLED", 100, 20);
  auto* s2 = Place<TSchalter>("TSchalter", 200, 20);
  auto* poti = Place<TPoti>("TPoti", 20, 150);
  Run();
  view->setFocus();
  auto focused = [&]() -> TFP_Element* {
    TFP_Element* found = nullptr;
    for (auto& e : view->Page().Elements)
      if (e->Focused) {
        EXPECT_EQ(found, nullptr) << "two elements show the focus";
        found = e.get();
      }
    return found;
  };
  const std::pair<bool, TFP_Element*> steps[] = {
      {true, s1}, {true, s2}, {true, poti}, {true, s1}, {false, poti}, {false, s2},
  };
  for (const auto& [forward, expected] : steps) {
    if (forward)
      QTest::keyClick(view, Qt::Key_Tab);
    else
      QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), expected);
  }
  // The keys go to the element Tab chose.
  const int32_t step = static_cast<TPoti*>(poti)->Step;
  QTest::keyClick(view, Qt::Key_Tab);
  QTest::keyClick(view, Qt::Key_PageUp);
  EXPECT_EQ(static_cast<TPoti*>(poti)->Step, step + 1);
}

// The ASCII display scrolls with the wheel under the mouse while a knob has
// the focus, and its scroll bar takes presses and thumb drags in run mode.
TEST_F(ElementViewTest, AsciiDisplayScrollsWithWheelAndScrollBar) {
  auto* poti = Place<TPoti>("TPoti", 20, 150);
  auto* d = Place<TASCII_Display>("TASCII_Display", 200, 40);
  d->SetSize(150, 120);
  for (int i = 0; i < 60; ++i) {
    for (char ch : "line " + std::to_string(i)) d->Append(static_cast<uint8_t>(ch));
    d->Append(13);
  }
  Run();
  Shot();  // the paint measures the line height
  ASSERT_GT(d->MaxTopLine(), 20);
  const int32_t end = d->MaxTopLine();
  EXPECT_EQ(d->TopLine(), end);
  Send(view, QEvent::MouseButtonPress, QPoint(40, 170), Qt::LeftButton, Qt::LeftButton);  // focus the knob
  Send(view, QEvent::MouseButtonRelease, QPoint(40, 170), Qt::LeftButton, Qt::NoButton);
  const int32_t step = poti->Step;
  Wheel(view, QPoint(250, 80), 120);
  EXPECT_EQ(d->TopLine(), end - 3);
  EXPECT_EQ(poti->Step, step);
  Wheel(view, QPoint(450, 300), 120);  // over nothing: the knob
  EXPECT_EQ(poti->Step, step + 1);

  const auto bar = d->ScrollBar();
  const QPoint origin(200, 40);
  const QPoint up = origin + QPoint(bar.Up.Left + 5, bar.Up.Top + 5);
  Send(view, QEvent::MouseButtonPress, up, Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseButtonRelease, up, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(d->TopLine(), end - 4);
  // Dragging the thumb to the top of the track scrolls to the start.
  const QPoint grip = origin + QPoint(bar.Thumb.Left + 5, (bar.Thumb.Top + bar.Thumb.Bottom) / 2);
  Send(view, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseMove, grip - QPoint(0, 200), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(d->TopLine(), 0);
  Send(view, QEvent::MouseButtonRelease, grip - QPoint(0, 200), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(poti->Focused && d->Focused);
  EXPECT_FALSE(d->Focused);
}

TEST_F(ElementViewTest, NumericEntryInGerman) {
  LanguageGuard german(0);
  auto* n = Place<TNumEingabe>("TNumEingabe", 50, 200);
  double out = -1;
  n->OnSetWert = [&](double v) { out = v; };
  Run();
  Send(view, QEvent::MouseButtonPress, QPoint(60, 210), Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseButtonRelease, QPoint(60, 210), Qt::LeftButton, Qt::NoButton);
  QTest::keyClicks(view, "1,5");
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(out, 1.5);
  EXPECT_EQ(n->Text, "1.5");
}

}  // namespace
}  // namespace telvarin

namespace telvarin {
namespace {

// A click on the selection list opens all its entries below it; choosing
// one selects it, and the run goes on meanwhile.
TEST_F(ElementViewTest, SelectionListDropsDown) {
  auto* list = Place<TAuswahlliste>("TAuswahlliste", 40, 60);
  list->Entries = {"eins", "zwei", "drei", "f\xFCnf"};
  list->Select(0);
  Run();
  Send(view, QEvent::MouseButtonPress, QPoint(50, 65), Qt::LeftButton, Qt::LeftButton);
  Send(view, QEvent::MouseButtonRelease, QPoint(50, 65), Qt::LeftButton, Qt::NoButton);
  auto* menu = view->findChild<QMenu*>("selectionList");
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> entries = menu->actions();
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries[3]->text(), QString::fromUtf8("fünf"));
  EXPECT_TRUE(entries[0]->isChecked());
  EXPECT_EQ(list->Selected, 0);  // a click alone does not step on
  // Below the element, at its left edge.
  EXPECT_EQ(menu->pos(), view->mapToGlobal(QPoint(40, 60 + list->Height)));
  entries[2]->trigger();
  EXPECT_EQ(list->Selected, 2);
  menu->close();
}

}  // namespace
}  // namespace telvarin
