// The print preview's mapping of sheet units to the page: the scale from
// the slider, the pan offset kept within reach, and how many units one
// pixel of the preview (or the printer) spans. One sheet unit prints as
// 1/s millimetre.
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace telvarin {

struct PrintMapping {
  static constexpr int kMinSlider = 10;
  static constexpr int kMaxSlider = 120;
  static constexpr int kSliderTick = 10;
  static constexpr int kInitialSlider = 30;
  static constexpr int32_t kPanLimit = 31000;

  // s = e^((129 - p) / 26) for slider position p.
  static double ScaleFor(int slider);

  double Scale = ScaleFor(kInitialSlider);
  Point Pan;  // sheet units at the page's top-left corner

  // Sheet units per device pixel for a page of the given size in
  // millimetres drawn on the given pixels: the larger of the two
  // directions, so that units stay square and the page's width and height
  // both fit (isotropic).
  double UnitsPerPixel(double pageWidthMm, double pageHeightMm, double widthPx, double heightPx) const;

  // A drag from one mouse position to the next moves the pan offset the
  // other way by the movement in units, rounded; each coordinate stays
  // within ±kPanLimit.
  void Drag(Point previous, Point current, double unitsPerPixel);
};

}  // namespace telvarin
