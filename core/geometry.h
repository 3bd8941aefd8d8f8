#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

namespace telvarin {

// Coordinates an object keeps. Far beyond any sheet, yet with room for the
// body, pins and bounds arithmetic around them within 32 bits; a stored
// coordinate outside is a setting brought to the nearest bound on loading.
inline constexpr int32_t kMaxCoordinate = 1'000'000'000;

struct Point {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;

  void Inflate(int32_t d) {
    Left -= d;
    Top -= d;
    Right += d;
    Bottom += d;
  }
  bool Contains(Point p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  // The same rectangle with its corners ordered (a frame dragged up or left).
  Rect Normalised() const {
    Rect r = *this;
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    return r;
  }
};

// Round to nearest, ties to even (the system's rounding wherever it rounds).
inline int32_t RoundHalfEven(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

}  // namespace telvarin
