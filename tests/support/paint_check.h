// What painting tests check on a recording canvas: where a drawn item
// reaches, and the items that reach beyond a rectangle.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/recording_canvas.h"

namespace telvarin::test {

using Op = RecordingCanvas::Op;
using Item = RecordingCanvas::Item;

// The area an item covers, half the pen width included for outlined
// shapes. Text uses the recording canvas's metrics (characters half the
// font height wide); text turned upwards stands right of and above its
// origin.
inline Rect ExtentOf(const Item& i) {
  Rect r;
  int pen = i.With.Style == PenStyle::Clear ? 0 : i.With.PenWidth / 2;
  switch (i.Kind) {
    case Op::Line:
    case Op::Polyline:
    case Op::Polygon: {
      r = Rect{i.Points[0].X, i.Points[0].Y, i.Points[0].X, i.Points[0].Y};
      for (const Point& p : i.Points) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
      }
      break;
    }
    case Op::Text: {
      const Point at = i.Points[0];
      int chars = 0;
      for (unsigned char c : i.Text) chars += (c & 0xC0) != 0x80;
      const int w = chars * i.With.FontHeight / 2;
      const int h = i.With.FontHeight;
      r = i.With.FontAngle == 900 ? Rect{at.X, at.Y - w, at.X + h, at.Y} : Rect{at.X, at.Y, at.X + w, at.Y + h};
      pen = 0;
      break;
    }
    case Op::Gradient:
    case Op::Picture:
      r = i.Box;
      pen = 0;
      break;
    default:
      r = i.Box;
      break;
  }
  r.Inflate(pen);
  return r;
}

inline bool Inside(const Rect& inner, const Rect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

// A description of every item that leaves the rectangle (empty when none).
inline std::string ItemsOutside(const RecordingCanvas& canvas, const Rect& bounds) {
  std::string out;
  for (const Item& i : canvas.Items()) {
    const Rect e = ExtentOf(i);
    if (Inside(e, bounds)) continue;
    out += "item " + std::to_string(static_cast<int>(i.Kind)) + " \"" + i.Text + "\" (" + std::to_string(e.Left) + "," +
           std::to_string(e.Top) + ")-(" + std::to_string(e.Right) + "," + std::to_string(e.Bottom) + "); ";
  }
  return out;
}

// The texts drawn, in order.
inline std::vector<std::string> Texts(const RecordingCanvas& canvas) {
  std::vector<std::string> out;
  for (const Item* i : canvas.OfKind(Op::Text)) out.push_back(i->Text);
  return out;
}

}  // namespace telvarin::test
