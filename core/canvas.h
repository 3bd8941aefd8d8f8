// The drawing seam: objects paint through this interface, which the desktop
// application implements with its painter. The model never draws itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/geometry.h"

namespace telvarin {

using Colour = uint32_t;  // 0x00BBGGRR, or 0x80000000 + system colour index

inline constexpr Colour Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void SetPen(Colour colour, int width) = 0;
  virtual void SetBrush(Colour colour, bool clear = false) = 0;
  virtual void SetFont(std::string_view family, int height, uint8_t style, int angleTenths = 0) = 0;
  virtual void SetTextColour(Colour colour) = 0;
  virtual void Line(Point a, Point b) = 0;
  virtual void Rectangle(const Rect& r) = 0;
  virtual void Ellipse(const Rect& r) = 0;
  virtual void GradientRect(const Rect& r, Colour top, Colour bottom) = 0;
  virtual void Text(Point at, std::string_view text) = 0;
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;
};

}  // namespace telvarin
