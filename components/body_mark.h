// Fixed marks on a component body: a text or a loudspeaker, placed at fixed
// distances from the body centre, black (red while selected) on a clear
// background.
#pragma once

#include <string_view>

#include "core/iobt.h"

namespace telvarin {

inline Colour MarkColour(const TIOBauteil& c) { return c.Selected ? Rgb(255, 0, 0) : Rgb(0, 0, 0); }

inline Point BodyCentre(const TIOBauteil& c) {
  return Point{(c.BodyRect.Left + c.BodyRect.Right) / 2, (c.BodyRect.Top + c.BodyRect.Bottom) / 2};
}

// The text's left end lies `left` units left of the centre, its top `up`
// units above it.
inline void DrawBodyMark(Canvas& canvas, const TIOBauteil& c, std::string_view text, int height, int left, int up) {
  const Point m = BodyCentre(c);
  canvas.SetBrush(0, true);
  canvas.SetFont("Arial", height, 0);
  canvas.SetTextColour(MarkColour(c));
  canvas.Text(Point{m.X - left, m.Y - up}, text);
}

inline void DrawLoudspeaker(Canvas& canvas, const TIOBauteil& c) {
  const Point m = BodyCentre(c);
  canvas.SetPen(MarkColour(c), 2);
  canvas.SetBrush(0, true);
  canvas.Rectangle(Rect{m.X - 10, m.Y - 24, m.X, m.Y - 4});
  canvas.Line(Point{m.X, m.Y - 24}, Point{m.X + 10, m.Y - 34});
  canvas.Line(Point{m.X + 10, m.Y - 34}, Point{m.X + 10, m.Y + 6});
  canvas.Line(Point{m.X + 10, m.Y + 6}, Point{m.X, m.Y - 4});
}

}  // namespace telvarin
