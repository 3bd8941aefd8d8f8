// The print preview's scale, units per pixel and panning.
#include <gtest/gtest.h>

#include "app/model/print_mapping.h"

namespace telvarin {
namespace {

TEST(PrintMapping, ScaleFollowsTheSlider) {
  EXPECT_NEAR(PrintMapping::ScaleFor(120), 1.413, 0.001);
  EXPECT_NEAR(PrintMapping::ScaleFor(10), 97.2, 0.05);
  EXPECT_NEAR(PrintMapping{}.Scale, 45.05, 0.01);  // the initial position 30
}

TEST(PrintMapping, UnitsPerPixelKeepUnitsSquareAndThePageWhole) {
  PrintMapping m;
  m.Scale = 2;
  // An A4 page on 420 x 600 pixels: 0.5 mm per pixel across, 0.495 down.
  EXPECT_DOUBLE_EQ(m.UnitsPerPixel(210, 297, 420, 600), 1.0);
  EXPECT_DOUBLE_EQ(m.UnitsPerPixel(210, 297, 420, 297), 2.0);
  EXPECT_EQ(m.UnitsPerPixel(210, 297, 0, 600), 0.0);
}

TEST(PrintMapping, DraggingMovesThePanTheOtherWayAndStopsAtTheLimit) {
  PrintMapping m;
  m.Drag({100, 100}, {90, 104}, 2.5);  // left 10, down 4
  EXPECT_EQ(m.Pan, (Point{25, -10}));
  m.Drag({0, 0}, {1, 1}, 0.4);  // under half a unit: rounds to nothing
  EXPECT_EQ(m.Pan, (Point{25, -10}));
  m.Drag({0, 0}, {-100000, 100000}, 1.0);
  EXPECT_EQ(m.Pan, (Point{31000, -31000}));
  m.Drag({0, 0}, {1, -1}, 1e12);
  EXPECT_EQ(m.Pan, (Point{-31000, 31000}));
}

}  // namespace
}  // namespace telvarin
