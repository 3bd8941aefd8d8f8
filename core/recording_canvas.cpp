/*
 * Records each drawing call as an Item in call order, stamped with a copy of the pen, brush, font
 * and text-colour state current at that moment. The setters change only that state and record
 * nothing. Shape calls keep their geometry in Points or Box, and tests later search the list with
 * OfKind, TextsEqual and LinesBetween.
 */
#include "core/recording_canvas.h"

namespace telvarin {

// The returned reference is valid only until the next Add, because push_back may reallocate
// items_; callers fill the item at once and keep no reference.
RecordingCanvas::Item& RecordingCanvas::Add(Op kind) {
  items_.push_back(Item{kind, state_, {}, {}, {}, 0, 0});
  return items_.back();
}

void RecordingCanvas::SetPen(Colour colour, int width, PenStyle style) {
  state_.Pen = colour;
  state_.PenWidth = width;
  state_.Style = style;
}

void RecordingCanvas::SetBrush(Colour colour, bool clear) {
  state_.Brush = colour;
  state_.BrushClear = clear;
}

void RecordingCanvas::SetFont(std::string_view family, int height, uint8_t style, int angleTenths) {
  state_.FontFamily = std::string(family);
  state_.FontHeight = height;
  state_.FontStyle = style;
  state_.FontAngle = angleTenths;
}

void RecordingCanvas::Line(Point a, Point b) { Add(Op::Line).Points = {a, b}; }
void RecordingCanvas::Polyline(std::span<const Point> p) { Add(Op::Polyline).Points.assign(p.begin(), p.end()); }
void RecordingCanvas::Polygon(std::span<const Point> p) { Add(Op::Polygon).Points.assign(p.begin(), p.end()); }
void RecordingCanvas::Rectangle(const Rect& r) { Add(Op::Rectangle).Box = r; }

void RecordingCanvas::RoundRect(const Rect& r, int rx, int ry) {
  Item& i = Add(Op::RoundRect);
  i.Box = r;
  // The corner radii reuse Points as a single point whose x is rx and whose y is ry.
  i.Points = {Point{rx, ry}};
}

void RecordingCanvas::Ellipse(const Rect& r) { Add(Op::Ellipse).Box = r; }

void RecordingCanvas::Arc(const Rect& r, Point start, Point end) {
  Item& i = Add(Op::Arc);
  i.Box = r;
  i.Points = {start, end};
}

void RecordingCanvas::Pie(const Rect& r, Point start, Point end) {
  Item& i = Add(Op::Pie);
  i.Box = r;
  i.Points = {start, end};
}

void RecordingCanvas::GradientRect(const Rect& r, Colour from, Colour to, bool across) {
  Item& i = Add(Op::Gradient);
  i.Box = r;
  i.Top = from;
  i.Bottom = to;
  i.Across = across;
}

void RecordingCanvas::DrawPicture(const Rect& r, const Picture& picture) {
  Item& i = Add(Op::Picture);
  i.Box = r;
  // The resource name is also copied into Text, so a test can find a picture by its name without
  // comparing Picture values.
  i.Text = picture.ResourceName;
  i.Drawn = picture;
}

void RecordingCanvas::Text(Point at, std::string_view text) {
  Item& i = Add(Op::Text);
  i.Points = {at};
  i.Text = std::string(text);
}

namespace {
// Characters, not bytes: UTF-8 continuation bytes do not count.
int CharCount(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

// With the default height 10, "abc" is 3 * 10 / 2 = 15 wide; the division truncates, so "a" at
// height 9 is 4.
int RecordingCanvas::TextWidth(std::string_view text) { return CharCount(text) * state_.FontHeight / 2; }
int RecordingCanvas::TextHeight(std::string_view) { return state_.FontHeight; }

std::vector<const RecordingCanvas::Item*> RecordingCanvas::OfKind(Op kind) const {
  std::vector<const Item*> out;
  for (const Item& i : items_)
    if (i.Kind == kind) out.push_back(&i);
  return out;
}

std::vector<const RecordingCanvas::Item*> RecordingCanvas::TextsEqual(std::string_view text) const {
  std::vector<const Item*> out;
  for (const Item& i : items_)
    if (i.Kind == Op::Text && i.Text == text) out.push_back(&i);
  return out;
}

std::vector<const RecordingCanvas::Item*> RecordingCanvas::LinesBetween(Point a, Point b) const {
  std::vector<const Item*> out;
  for (const Item& i : items_)
    if (i.Kind == Op::Line && ((i.Points[0] == a && i.Points[1] == b) || (i.Points[0] == b && i.Points[1] == a)))
      out.push_back(&i);
  return out;
}

}  // namespace telvarin
