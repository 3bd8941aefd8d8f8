// The drawing seam: objects paint through this interface in sheet units
// (or element units on the front panel); the desktop application implements
// it with its painter and a mapping to pixels, the tests with a recording
// canvas. The model never draws itself.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"

namespace telvarin {

using Colour = uint32_t;  // 0x00BBGGRR, or 0x80000000 + system colour index

inline constexpr Colour Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
inline constexpr uint8_t RedOf(Colour c) { return static_cast<uint8_t>(c & 0xFF); }
inline constexpr uint8_t GreenOf(Colour c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
inline constexpr uint8_t BlueOf(Colour c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

// Colours the drawing code names more than once.
namespace colours {
inline constexpr Colour kBlack = Rgb(0, 0, 0);
inline constexpr Colour kWhite = Rgb(255, 255, 255);
inline constexpr Colour kRed = Rgb(255, 0, 0);
inline constexpr Colour kGreen = Rgb(0, 255, 0);
inline constexpr Colour kGrey = Rgb(128, 128, 128);
inline constexpr Colour kSilver = Rgb(192, 192, 192);
inline constexpr Colour kDarkRed = Rgb(128, 0, 0);
}  // namespace colours

enum class PenStyle : uint8_t { Solid, Dash, Dot, DashDot, Clear };

// Font style bits, as stored in files.
enum : uint8_t { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };

// A picture to draw: a named picture of the program's resources, or encoded
// image bytes (a bitmap stored in a project). Key identifies the bytes for
// caching; equal keys must mean equal bytes.
struct Picture {
  std::string ResourceName;
  std::shared_ptr<const std::vector<uint8_t>> Data;
  uint64_t Key = 0;
  uint8_t QuarterTurns = 0;  // turned clockwise by this many quarter turns (0..3)
  // Pixels of the top-left pixel's colour are left out (a picture's own
  // way of saying what is transparent).
  bool TopLeftTransparent = false;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // ---- drawing state ----
  virtual void SetPen(Colour colour, int width, PenStyle style = PenStyle::Solid) = 0;
  virtual void SetBrush(Colour colour, bool clear = false) = 0;
  // Height in units (the character cell); angle in tenths of a degree,
  // counter-clockwise (900: text reads upwards).
  virtual void SetFont(std::string_view family, int height, uint8_t style, int angleTenths = 0) = 0;
  virtual void SetTextColour(Colour colour) = 0;

  // ---- shapes: outlines with the pen, fills with the brush ----
  virtual void Line(Point a, Point b) = 0;
  virtual void Polyline(std::span<const Point> points) = 0;
  virtual void Polygon(std::span<const Point> points) = 0;
  virtual void Rectangle(const Rect& r) = 0;
  virtual void RoundRect(const Rect& r, int rx, int ry) = 0;
  virtual void Ellipse(const Rect& r) = 0;
  // Arcs and pies of the ellipse in r, counter-clockwise from the ray through
  // start to the ray through end (both points taken as directions from the
  // centre).
  virtual void Arc(const Rect& r, Point start, Point end) = 0;
  virtual void Pie(const Rect& r, Point start, Point end) = 0;
  // Gradient from one colour to the other, no outline: top to bottom, or
  // left to right when across.
  virtual void GradientRect(const Rect& r, Colour from, Colour to, bool across) = 0;
  void GradientRect(const Rect& r, Colour top, Colour bottom) { GradientRect(r, top, bottom, false); }
  virtual void DrawPicture(const Rect& r, const Picture& picture) = 0;

  // ---- text: UTF-8; `at` is the top left of the text cell (for turned
  // text, of the cell before turning) ----
  virtual void Text(Point at, std::string_view text) = 0;
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;

  // ---- clipping: intersects with the current clip until the matching pop ----
  virtual void PushClip(const Rect& r) = 0;
  virtual void PopClip() = 0;

  // Convenience forms.
  void Polyline(std::initializer_list<Point> points) { Polyline(std::span<const Point>(points.begin(), points.size())); }
  void Polygon(std::initializer_list<Point> points) { Polygon(std::span<const Point>(points.begin(), points.size())); }
};

// Clips for the lifetime of the guard.
class ClipGuard {
 public:
  ClipGuard(Canvas& canvas, const Rect& r) : canvas_(canvas) { canvas_.PushClip(r); }
  ~ClipGuard() { canvas_.PopClip(); }
  ClipGuard(const ClipGuard&) = delete;
  ClipGuard& operator=(const ClipGuard&) = delete;

 private:
  Canvas& canvas_;
};

}  // namespace telvarin
