/*
 * Computes the print preview's scale, units per pixel and clamped pan offset from slider and mouse
 * input.
 */
#include "app/model/print_mapping.h"

#include <algorithm>
#include <cmath>

namespace telvarin {

// Higher positions shrink the scale: 129 gives 1, and the initial 30 gives about 45.
double PrintMapping::ScaleFor(int slider) { return std::exp((129.0 - slider) / 26.0); }

double PrintMapping::UnitsPerPixel(double pageWidthMm, double pageHeightMm, double widthPx, double heightPx) const {
  if (widthPx <= 0 || heightPx <= 0) return 0;
  return Scale * std::max(pageWidthMm / widthPx, pageHeightMm / heightPx);
}

void PrintMapping::Drag(Point previous, Point current, double unitsPerPixel) {
  auto shift = [unitsPerPixel](int32_t pan, int32_t from, int32_t to) {
    // With 2.5 units per pixel, a move from x 100 to x 96 adds 10 to the pan.
    const double moved = pan + std::round((from - to) * unitsPerPixel);
    return static_cast<int32_t>(std::clamp<double>(moved, -kPanLimit, kPanLimit));
  };
  Pan.X = shift(Pan.X, previous.X, current.X);
  Pan.Y = shift(Pan.Y, previous.Y, current.Y);
}

}  // namespace telvarin
