/*
 * Paints the pieces that front panel elements share: bevelled edges, the focus mark, shaded
 * colours, LEDs, lamp faces in several shapes that can be turned, and round scales. Each function
 * sets its own pen and brush on the Canvas it is given, so a caller keeps no drawing state between
 * calls. PaintLampFace uses Shade for its unlit and glow tones and LampOutline for every shape but
 * the circle. PaintRoundScale asks LongTick which ticks to draw long.
 */
#include "frontpanel/element_paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace telvarin {

// Raised gives white top and left edges and grey right and bottom ones; sunken swaps the two
// colours.
void Bevel(Canvas& c, const Rect& r, bool raised) {
  const Colour light = colours::kWhite, dark = colours::kGrey;
  c.SetPen(raised ? light : dark, 1);
  c.Line({r.Left, r.Bottom - 1}, {r.Left, r.Top});
  c.Line({r.Left, r.Top}, {r.Right - 1, r.Top});
  c.SetPen(raised ? dark : light, 1);
  c.Line({r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1});
  c.Line({r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1});
}

void FocusMark(Canvas& c) {
  c.SetPen(colours::kRed, 1);
  c.SetBrush(colours::kRed);
  c.Polygon({{3, 0}, {5, 5}, {0, 3}});
}

// An f up to 1 scales each channel toward black; a larger f moves it toward white. For a channel
// of 200, f 0.45 gives 90 and f 1.6 gives 200 + 55 × 0.6 = 233. The result is clamped to 0..255.
Colour Shade(Colour c, double f) {
  auto ch = [f](int v) {
    const double x = f <= 1 ? v * f : v + (255 - v) * (f - 1);
    return static_cast<uint8_t>(std::clamp(std::lround(x), 0L, 255L));
  };
  return Rgb(ch(RedOf(c)), ch(GreenOf(c)), ch(BlueOf(c)));
}

// Unlit LEDs are grey. Shape 0 is round, with rim and highlight arcs; any other shape is a
// rectangle with light and dark edges. Pen width grows with size: a 28-pixel round LED gets a pen
// of 2.
void PaintLed(Canvas& c, const Rect& r, uint8_t shape, bool lit, Colour colour) {
  const Colour body = lit ? colour : colours::kGrey;
  const int size = std::max(r.Right - r.Left, r.Bottom - r.Top);
  if (shape == 0) {
    const int pen = std::max(1, size / 14);
    c.SetPen(colours::kWhite, pen);
    c.SetBrush(body);
    c.Ellipse(r);
    const Point cx{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    c.SetPen(colours::kBlack, pen);
    c.Arc(r, {r.Right, r.Top - (r.Right - cx.X)}, {r.Left - (cx.Y - r.Top), r.Bottom});
    const int in = std::max(2, size / 5);
    const Rect hi{r.Left + in, r.Top + in, r.Right - in, r.Bottom - in};
    c.SetPen(lit ? colours::kWhite : colours::kSilver, pen);
    c.Arc(hi, {hi.Left, hi.Bottom + 100}, {hi.Right + 100, hi.Top});
    return;
  }
  const int pen = std::max(1, size / 20);
  c.SetPen(body, 1);
  c.SetBrush(body);
  c.Rectangle(r);
  c.SetPen(lit ? colours::kWhite : colours::kSilver, pen);
  c.Line({r.Left, r.Bottom - 1}, {r.Left, r.Top});
  c.Line({r.Left, r.Top}, {r.Right - 1, r.Top});
  c.SetPen(colours::kBlack, pen);
  c.Line({r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1});
  c.Line({r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1});
}

namespace {

// The outline of a lamp shape in r, turned by `quarter` quarter turns.
std::vector<Point> LampOutline(const Rect& r, uint8_t shape, int quarter) {
  const double w = r.Right - r.Left, h = r.Bottom - r.Top;
  // Shape 2 is a dome of 17 points running from (0,1) over (0.5,0) to (1,1). Any shape not listed
  // falls back to the square.
  std::vector<std::pair<double, double>> unit;  // in 0..1, pointing up unturned
  switch (shape) {
    case 2:
      for (int i = 0; i <= 16; ++i) {
        const double a = M_PI * i / 16;
        unit.push_back({0.5 - 0.5 * std::cos(a), 1 - std::sin(a)});
      }
      break;
    case 3: unit = {{0.5, 0}, {1, 1}, {0, 1}}; break;
    case 4: unit = {{0.25, 0}, {0.75, 0}, {1, 1}, {0, 1}}; break;
    case 5: unit = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}; break;
    default: unit = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; break;
  }
  std::vector<Point> pts;
  for (auto [x, y] : unit) {
    // Each quarter turn maps (x,y) to (1-y,x), so the apex (0.5,0) moves to (1,0.5) and points
    // right.
    for (int q = 0; q < quarter; ++q) {  // clockwise about the centre
      const double nx = 1 - y, ny = x;
      x = nx;
      y = ny;
    }
    // Scaling by w-1 and h-1 puts the 1 coordinates on r's last pixel column and row.
    pts.push_back({r.Left + static_cast<int32_t>(std::lround(x * (w - 1))),
                   r.Top + static_cast<int32_t>(std::lround(y * (h - 1)))});
  }
  return pts;
}

}  // namespace

void PaintLampFace(Canvas& c, const Rect& r, Colour colour, uint8_t shape, int32_t angle, int32_t border, bool lit) {
  // Values of 90 or more count as degrees (180 gives 2 quarter turns); smaller values count as
  // quarter turns directly (3 gives 3).
  const int quarter = angle >= 90 ? (angle / 90) % 4 : angle % 4;
  const Colour face = lit ? colour : Shade(colour, 0.45);
  const int b = std::clamp(border, 0, 8);
  if (shape == 1) {
    c.SetPen(lit ? colours::kSilver : colours::kGrey, std::max(1, b));
    c.SetBrush(face);
    c.Ellipse(r);
    if (lit) {
      const int w = r.Right - r.Left, h = r.Bottom - r.Top;
      c.SetPen(Shade(face, 1.6), 1);
      c.SetBrush(Shade(face, 1.6));
      c.Ellipse({r.Left + w / 4, r.Top + h / 5, r.Left + w / 2, r.Top + h * 2 / 5});
    }
    return;
  }
  const std::vector<Point> outline = LampOutline(r, shape, quarter);
  c.SetPen(lit ? colours::kSilver : colours::kGrey, std::max(1, b));
  c.SetBrush(face);
  c.Polygon(std::span<const Point>(outline));
  if (lit && shape == 0) {
    // The glow: a lighter core.
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    c.SetPen(Shade(face, 1.4), 1);
    c.SetBrush(Shade(face, 1.4));
    c.Rectangle({r.Left + b + w / 6, r.Top + b + h / 6, r.Right - b - w / 6, r.Bottom - b - h / 6});
  }
}

// With start 2 and every 5, first is 1, so ticks 1, 6, 11 and so on are long. An every of 0 or
// less marks only the first.
bool LongTick(int32_t i, int32_t start, int32_t every) {
  // Tick i is the start's tick when i + 1 == start: a start of 0 has none.
  if (start <= 0) return false;
  const int32_t first = start - 1;
  if (i < first) return false;
  return every <= 0 ? i == first : (i - first) % every == 0;
}

// Angle t runs from 5.5416 down to 0.7416 radians, with x from sin and y from cos, so t 0 would
// point straight down. In style 2 and style 3, tick i = n reaches log10(10) = 1 and so lands on
// the far end. Style 0 or less draws nothing.
void PaintRoundScale(Canvas& c, Point centre, int r0, int r1, int r2, int32_t style, int32_t divisions,
                     int32_t longStart, int32_t longEvery, Colour colour) {
  if (style <= 0) return;
  const int32_t n = std::clamp(divisions, 1, 1000);
  c.SetPen(colour, 1);
  auto at = [&](double t, int r) {
    return Point{centre.X + static_cast<int32_t>(std::lround(std::sin(t) * r)),
                 centre.Y + static_cast<int32_t>(std::lround(std::cos(t) * r))};
  };
  c.Line(at(5.5416, r0), at(5.5416, r2));  // the start of the scale, whichever division
  for (int32_t i = 0; i <= n; ++i) {
    double t;
    if (style == 2)
      t = 5.5416 - std::log10(9.0 * i / n + 1) * 4.8;
    else if (style == 3)
      t = std::log10(9.0 * i / n + 1) * 4.8 + 0.7416;
    else
      t = 5.5416 - i * 4.8 / n;
    c.Line(at(t, r0), at(t, LongTick(i, longStart, longEvery) ? r2 : r1));
  }
}

}  // namespace telvarin
