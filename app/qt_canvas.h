// The drawing seam implemented with QPainter. The painter's transform maps
// sheet (or element) units to device pixels; the canvas draws in units.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>

#include "core/canvas.h"

namespace telvarin {

// Colours with the high bit set come from the desktop palette by their low byte; all others are
// built from their red, green and blue parts.
QColor ToQColor(Colour c);

// The painter's transform has to be set before drawing, since the pen width rule reads it.
class QtCanvas : public Canvas {
 public:
  explicit QtCanvas(QPainter& painter);

  void SetPen(Colour colour, int width, PenStyle style) override;
  void SetBrush(Colour colour, bool clear) override;
  void SetFont(std::string_view family, int height, uint8_t style, int angleTenths) override;
  void SetTextColour(Colour colour) override { textColour_ = ToQColor(colour); }
  void Line(Point a, Point b) override;
  void Polyline(std::span<const Point> points) override;
  void Polygon(std::span<const Point> points) override;
  void Rectangle(const Rect& r) override;
  void RoundRect(const Rect& r, int rx, int ry) override;
  void Ellipse(const Rect& r) override;
  void Arc(const Rect& r, Point start, Point end) override;
  void Pie(const Rect& r, Point start, Point end) override;
  using Canvas::GradientRect;
  void GradientRect(const Rect& r, Colour from, Colour to, bool across) override;
  void DrawPicture(const Rect& r, const Picture& picture) override;
  void Text(Point at, std::string_view text) override;
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  void PushClip(const Rect& r) override;
  void PopClip() override;
  using Canvas::Polygon;
  using Canvas::Polyline;

 private:
  void Apply();
  static void DrawPictureIn(QPainter& painter, const QRectF& box, const Picture& picture);
  // Only a reference: the painter must outlive the canvas, and the canvas never ends the painter.
  QPainter& p_;
  // The pen, brush and font hold the canvas's current state, which is reapplied after each
  // PopClip.
  QPen pen_;
  QBrush brush_;
  QFont font_;
  QColor textColour_;
  // Text angle in tenths of a degree, counter-clockwise, taken from the last SetFont.
  int angle_ = 0;
  // Number of PushClip calls not yet matched by PopClip.
  int clipDepth_ = 0;
};

}  // namespace telvarin
