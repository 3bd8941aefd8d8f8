#pragma once

#include <cmath>
#include <cstdint>

namespace telvarin {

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
};

// Round to nearest, ties to even (the system's rounding wherever it rounds).
inline int32_t RoundHalfEven(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

}  // namespace telvarin
