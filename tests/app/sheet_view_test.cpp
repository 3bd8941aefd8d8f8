// The sheet on screen: the Qt canvas draws what the model paints, the view
// maps and forwards the mouse, and painting stays inside the repaint area.
#include "app/sheet_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "app/qt_canvas.h"
#include "core/grundbt.h"
#include "core/schaltung.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

// Renders a canvas drawing into a white image at one pixel per unit.
template <typename F>
QImage Draw(int w, int h, F&& draw) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  QtCanvas c(p);
  draw(c);
  return img;
}

bool Near(QColor a, QColor b, int tol = 40) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}

TEST(QtCanvasTest, ShapesLandWhereTheModelPutsThem) {
  const QImage img = Draw(100, 100, [](Canvas& c) {
    c.SetPen(colours::kRed, 1);
    c.SetBrush(colours::kRed);
    c.Rectangle(Rect{10, 10, 30, 30});
    c.SetPen(Rgb(0, 0, 255), 1);
    c.SetBrush(Rgb(0, 0, 255));
    c.Polygon({Point{60, 10}, Point{90, 10}, Point{90, 40}});
    c.GradientRect(Rect{10, 60, 40, 90}, colours::kWhite, colours::kBlack);
  });
  EXPECT_TRUE(Near(img.pixelColor(20, 20), Qt::red));
  EXPECT_TRUE(Near(img.pixelColor(85, 15), Qt::blue));
  EXPECT_TRUE(Near(img.pixelColor(62, 38), Qt::white));  // outside the triangle
  // The gradient is light at the top and dark at the bottom.
  EXPECT_GT(img.pixelColor(25, 62).lightness(), 200);
  EXPECT_LT(img.pixelColor(25, 88).lightness(), 60);
}

TEST(QtCanvasTest, ClippingKeepsDrawingInside) {
  const QImage img = Draw(100, 100, [](Canvas& c) {
    c.SetPen(colours::kBlack, 1);
    c.SetBrush(colours::kBlack);
    ClipGuard clip(c, Rect{0, 0, 50, 100});
    c.Rectangle(Rect{10, 10, 90, 90});
  });
  EXPECT_TRUE(Near(img.pixelColor(40, 50), Qt::black));
  EXPECT_TRUE(Near(img.pixelColor(70, 50), Qt::white));
}

TEST(QtCanvasTest, TurnedTextRunsUpwardsFromItsOrigin) {
  const QImage img = Draw(200, 200, [](Canvas& c) {
    c.SetFont("Arial", 30, 0, 900);
    c.SetTextColour(colours::kBlack);
    c.Text(Point{100, 180}, "MMMMM");
  });
  // Ink above the origin and to its right; none to its left or below.
  int above = 0, below = 0, left = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      if (img.pixelColor(x, y).lightness() > 128) continue;
      if (y < 180 && x >= 100) ++above;
      if (y > 185) ++below;
      if (x < 95) ++left;
    }
  EXPECT_GT(above, 50);
  EXPECT_EQ(below, 0);
  EXPECT_EQ(left, 0);
}

class SheetViewTest : public ::testing::Test {
 protected:
  SheetViewTest() {
    view.resize(800, 600);
    view.SetSheet(&fx.Root());
    view.show();
  }
  test::CircuitFixture fx;
  SheetView view;
};

TEST_F(SheetViewTest, AComponentIsPaintedWithItsBodyAndPins) {
  TIOBauteil* a = fx.Add("TBTAnd");
  fx.Root().SelectAll(false);
  view.Editor().ScrollTo(Point{0, 0});
  const QImage img = view.Render();
  const SheetMapping& m = view.Editor().Mapping();
  // Body: the light grey gradient; background: the sheet's cream.
  const Point body = m.ToPixel(Point{a->X + 50, a->Y + 60});
  EXPECT_TRUE(Near(img.pixelColor(body.X, body.Y), QColor(240, 240, 240), 20));
  const Point outside = m.ToPixel(Point{a->X - 150, a->Y - 150});
  EXPECT_TRUE(Near(img.pixelColor(outside.X, outside.Y), QColor(255, 255, 246), 4));
  // An open pin line is silver: somewhere along the first input's line.
  const Point pinMid = m.ToPixel(Point{a->InputPins[0].Tip.X + 20, a->InputPins[0].Tip.Y});
  int darkest = 255;
  for (int dy = -2; dy <= 2; ++dy) darkest = std::min(darkest, img.pixelColor(pinMid.X, pinMid.Y + dy).lightness());
  EXPECT_LT(darkest, 225);
}

TEST_F(SheetViewTest, GridShowsOnlyWhenSwitchedOn) {
  view.Editor().ScrollTo(Point{0, 0});
  auto greyPixels = [&] {
    const QImage img = view.Render();
    int n = 0;
    for (int x = 0; x < 200; ++x)
      if (Near(img.pixelColor(x, 101), QColor(230, 230, 230), 6)) ++n;
    return n;
  };
  EXPECT_EQ(greyPixels(), 0);
  fx.Root().ShowGrid = true;
  // A horizontal grid line crosses somewhere in the first rows; look for
  // vertical ones along a row.
  EXPECT_GT(greyPixels(), 5);
}

TEST_F(SheetViewTest, ClickAndDragThroughRealMouseEventsMovesAComponent) {
  TIOBauteil* a = fx.Add("TBTAnd");
  fx.Root().SelectAll(false);
  view.Editor().ScrollTo(Point{0, 0});
  const SheetMapping& m = view.Editor().Mapping();
  const Point from = m.ToPixel(Point{a->X + 50, a->Y + 60});
  const Point to = m.ToPixel(Point{a->X + 50 + 200, a->Y + 60 + 100});
  const int x0 = a->X, y0 = a->Y;
  QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(from.X, from.Y));
  QMouseEvent move(QEvent::MouseMove, QPointF(to.X, to.Y), view.viewport()->mapToGlobal(QPointF(to.X, to.Y)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &move);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(to.X, to.Y));
  EXPECT_EQ(a->X, x0 + 200);
  EXPECT_EQ(a->Y, y0 + 100);
}

}  // namespace
}  // namespace telvarin
