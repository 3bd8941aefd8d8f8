// A canvas that records what is drawn, for headless tests of painting code
// and for measuring without a screen. Text metrics are a fixed
// approximation: each character half the font height wide, one font height
// tall.
#pragma once

#include <string>
#include <vector>

#include "core/canvas.h"

namespace telvarin {

class RecordingCanvas : public Canvas {
 public:
  enum class Op { Line, Polyline, Polygon, Rectangle, RoundRect, Ellipse, Arc, Pie, Gradient, Picture, Text };

  struct State {
    Colour Pen = colours::kBlack;
    int PenWidth = 1;
    PenStyle Style = PenStyle::Solid;
    Colour Brush = colours::kWhite;
    bool BrushClear = false;
    std::string FontFamily = "Arial";
    int FontHeight = 10;
    uint8_t FontStyle = 0;
    int FontAngle = 0;
    Colour TextColour = colours::kBlack;
  };

  struct Item {
    Op Kind;
    State With;                 // the drawing state at the time
    std::vector<Point> Points;  // end points, corners, or the text position
    Rect Box;                   // the rectangle of box-shaped operations
    std::string Text;           // text, or a picture's resource name
    Colour Top = 0, Bottom = 0;  // gradient colours (left and right when Across)
    bool Across = false;
    Picture Drawn;               // a picture as it was handed over
  };

  void SetPen(Colour colour, int width, PenStyle style) override;
  void SetBrush(Colour colour, bool clear) override;
  void SetFont(std::string_view family, int height, uint8_t style, int angleTenths) override;
  void SetTextColour(Colour colour) override { state_.TextColour = colour; }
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
  void PushClip(const Rect& r) override { clips_.push_back(r); }
  void PopClip() override {
    if (!clips_.empty()) clips_.pop_back();
  }
  using Canvas::Polygon;
  using Canvas::Polyline;

  const std::vector<Item>& Items() const { return items_; }
  const State& Current() const { return state_; }
  void Clear() { items_.clear(); }

  // Queries for tests.
  std::vector<const Item*> OfKind(Op kind) const;
  // The text items whose text equals the given one.
  std::vector<const Item*> TextsEqual(std::string_view text) const;
  bool HasText(std::string_view text) const { return !TextsEqual(text).empty(); }
  // Lines from a to b or from b to a.
  std::vector<const Item*> LinesBetween(Point a, Point b) const;

 private:
  Item& Add(Op kind);
  State state_;
  std::vector<Item> items_;
  std::vector<Rect> clips_;
};

}  // namespace telvarin
