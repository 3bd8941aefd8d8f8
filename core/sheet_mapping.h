// How a sheet maps to the screen: the zoom, the scroll offset and the
// grid. Each sheet keeps its own.
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace telvarin {

inline constexpr int32_t kSheetSize = 20000;  // units, in both directions
inline constexpr int32_t kGrid = 20;
inline constexpr double kMinZoom = 0.5;
inline constexpr double kMaxZoom = 20.0;
inline constexpr double kZoomStep = 1.4;

struct Size {
  int32_t Width = 0;
  int32_t Height = 0;
};

// Units to pixels: 254 units span s pixels, s = 16 × zoom rounded; the view
// shows the sheet shifted by the scroll offset.
struct SheetMapping {
  double Zoom = 5.0;
  Point Scroll;  // pixels

  int32_t Scale() const { return RoundHalfEven(16.0 * Zoom); }
  // The sheet's size in pixels at this zoom.
  int32_t SheetPixels() const { return static_cast<int32_t>(int64_t{kSheetSize} * Scale() / 254); }
  Point ToSheet(Point pixel) const;  // view pixel to sheet unit
  Point ToPixel(Point unit) const;   // sheet unit to view pixel
  Rect ToPixel(const Rect& units) const;
  Rect ToSheet(const Rect& pixels) const;
};

// Sheet coordinates snapped to the grid: each rounded to the nearest
// multiple of 20, ties to even.
int32_t SnapToGrid(int32_t units);
Point SnapToGrid(Point p);

}  // namespace telvarin
