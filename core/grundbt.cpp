/*
 * Draws the standard symbol of a simulated component on a Canvas. Paint lays down, in order, pin
 * stubs, their run-state colours, the body, the designator, inversion circles and status
 * triangles, each later layer over the earlier ones. DrawPin, DrawPinLine and DrawPinLabel read a
 * pin's side from its geometry, while the marks at the body edge follow Rotated. Windows-1252
 * texts are turned into UTF-8 just before drawing.
 */
#include "core/grundbt.h"

#include <string>

#include "core/encoding.h"
#include "core/runner.h"

namespace telvarin {

using namespace colours;

TGrundBT::TGrundBT() { Kind = kKindComponent; }

Colour TGrundBT::CreateBodyBrush() const {
  // Palette entries 3 and 2 of the sheet's drawing palette.
  return FrontClassName.empty() ? Rgb(230, 230, 230) : Rgb(220, 220, 250);
}

void TGrundBT::Paint(Canvas& canvas) {
  canvas.SetPen(Selected ? kRed : kBlack, 3);
  canvas.SetFont("ARIAL", 26, kFontItalic);
  for (int32_t i = 0; i < InputCount; ++i) DrawPin(canvas, i, true);
  for (int32_t j = 0; j < OutputCount; ++j) DrawPin(canvas, j, false);
  canvas.SetFont("ARIAL", 26, 0);
  // Drawn after the stubs, the line states repaint the same 40-unit stubs red or black according
  // to their level.
  if (ShowLineState) DrawLineStates(canvas);

  canvas.SetPen(Selected ? kRed : kGrey, 3);
  if (Monochrome) {
    canvas.SetBrush(kWhite);
    canvas.Rectangle(BodyRect);
  } else {
    canvas.GradientRect(BodyRect, BodyColor1, BodyColor2);
  }
  canvas.SetBrush(0, true);
  canvas.Rectangle(BodyRect);

  if (!Prefix.empty()) {
    canvas.SetFont("ARIAL", 26, kFontItalic);
    canvas.SetTextColour(Monochrome ? kBlack : kGrey);
    // Only the first 20 bytes of the designator are shown, centred: with body edges 0 and 200 and
    // a text width of 60, x is 70.
    const std::string d = Cp1252ToUtf8(Designator().substr(0, 20));
    const int w = canvas.TextWidth(d);
    canvas.Text(Point{(BodyRect.Left + BodyRect.Right - w) / 2, BodyRect.Bottom - 30}, d);
  }
  // Inversion circles come after the body so that they lie over its edge.
  for (int32_t i = 0; i < InputCount; ++i) DrawInversionMark(canvas, i, true);
  for (int32_t j = 0; j < OutputCount; ++j) DrawInversionMark(canvas, j, false);
  if (ShowPinStatus) DrawPinStatus(canvas);
}

void TGrundBT::DrawPin(Canvas& canvas, int32_t index, bool input) {
  const TPin& pin = PinOf(index, input);
  Colour pen = Selected ? kRed : kBlack;
  Colour label = kDarkRed;
  Colour brush = pen;
  // An unconnected pin turns silver with a grey brush; selection then forces a red label, and
  // monochrome makes all three black.
  if (!pin.Connected) {
    label = pen = kSilver;
    brush = kGrey;
  }
  if (Selected) label = kRed;
  if (Monochrome) pen = brush = label = kBlack;
  canvas.SetPen(pen, 3);
  canvas.SetBrush(brush);
  const bool left = pin.Tip.X < BodyRect.Left;
  const int32_t toward = left ? 40 : -40;
  canvas.Line(pin.Tip, Point{pin.Tip.X + toward, pin.Tip.Y});

  if (pin.Label.empty()) return;
  const std::string text = Cp1252ToUtf8(pin.Label.str());
  const int32_t y = pin.Tip.Y - 26;
  // A label on the left ends 6 units short of the body; one on the right starts 6 units past it.
  const int32_t x = left ? BodyRect.Left - 6 - canvas.TextWidth(text) : BodyRect.Right + 6;
  DrawPinLabel(canvas, x, text, y, label);
}

void TGrundBT::DrawPinLabel(Canvas& canvas, int32_t x, std::string_view label, int32_t y) {
  DrawPinLabel(canvas, x, label, y, Monochrome ? kBlack : (Selected ? kRed : kDarkRed));
}

void TGrundBT::DrawPinLabel(Canvas& canvas, int32_t x, std::string_view label, int32_t y, Colour colour) {
  const bool left = x < BodyRect.Left;
  canvas.SetTextColour(colour);
  if (!label.empty() && label.front() == '/') {
    // Active low: the name without its "/", under a bar.
    const std::string_view rest = label.substr(1);
    // x was reckoned for the whole label, so moving right by the width of the dropped "/" keeps
    // the text's end where it was.
    if (left) x += canvas.TextWidth("/");  // still ending at the body
    canvas.Text(Point{x, y}, rest);
    canvas.SetPen(colour, 2);
    canvas.Line(Point{x + 3, y - 1}, Point{x + canvas.TextWidth(rest), y - 1});
    return;
  }
  if (!label.empty() && label.front() == '|') {
    // Edge-sensitive: the name without its "|", beside a small downward
    // arrow on the body side.
    const std::string_view rest = label.substr(1);
    const int h = canvas.TextHeight(rest);
    int32_t arrowX;
    if (left) {
      // The arrow stands between text and body: on the left 5 units past the text's end, on the
      // right 5 past x, with the text moved 12 further.
      x += canvas.TextWidth("/") - 12;
      arrowX = x + canvas.TextWidth(rest) + 5;
    } else {
      arrowX = x + 5;
      x += 12;
    }
    canvas.Text(Point{x, y}, rest);
    const int32_t top = y + 7;
    // The shaft starts at y+7 and is h-16 long, or none for text 16 or less: h 26 gives a shaft to
    // y+17 and a head reaching y+21.
    const int32_t bottom = top + (h > 16 ? h - 16 : 0);
    canvas.SetPen(colour, 2);
    canvas.Line(Point{arrowX, top}, Point{arrowX, bottom});
    canvas.SetBrush(colour);
    canvas.Polygon({Point{arrowX - 4, bottom}, Point{arrowX + 4, bottom}, Point{arrowX, bottom + 4}});
    return;
  }
  canvas.Text(Point{x, y}, label);
}

void TGrundBT::DrawInversionMark(Canvas& canvas, int32_t index, bool input) {
  if (!(input ? InputInverted(index) : OutputInverted(index))) return;
  const int32_t cx = BodyEdgeOf(input);
  const int32_t cy = PinOf(index, input).Tip.Y;
  canvas.SetPen(Monochrome ? kBlack : kRed, 2);
  canvas.SetBrush(kWhite);
  canvas.Ellipse(Rect{cx - 10, cy - 10, cx + 10, cy + 10});
}

void TGrundBT::DrawClockMark(Canvas& canvas, int32_t index) {
  canvas.SetPen(Selected ? kRed : kBlack, 3);
  const int32_t y = InputPins[index].Tip.Y;
  // The clock triangle sits on the inputs' side, 20 units deep and 20 tall.
  const int32_t edge = Rotated ? BodyRect.Right : BodyRect.Left;
  const int32_t tip = Rotated ? edge - 20 : edge + 20;
  canvas.Line(Point{edge, y - 10}, Point{tip, y});
  canvas.Line(Point{tip, y}, Point{edge, y + 10});
}

void TGrundBT::DrawPinLine(Canvas& canvas, int32_t index, bool input, bool high) {
  const TPin& pin = PinOf(index, input);
  canvas.SetPen(high ? kRed : kBlack, 3);
  const int32_t toward = pin.Tip.X < BodyRect.Left ? 40 : -40;
  canvas.Line(pin.Tip, Point{pin.Tip.X + toward, pin.Tip.Y});
}

void TGrundBT::DrawLineStates(Canvas& canvas) {
  for (int32_t i = 0; i < InputCount; ++i) {
    const ValueCell* src = InputSource(i);
    // A macro pin's input counts as open, so its line shows logic 0.
    const bool high = Running && (src && !IsMacroPin ? src->High() : (!src && !IsMacroPin));
    DrawPinLine(canvas, i, true, high);
  }
  for (int32_t j = 0; j < OutputCount; ++j) DrawPinLine(canvas, j, false, OutputCellOf(j).High());
}

void TGrundBT::DrawPinStatus(Canvas& canvas) {
  for (int32_t i = 0; i < InputCount; ++i) {
    const ValueCell* src = InputSource(i);
    // Here an open input is lit whether or not the component is a macro pin.
    DrawPinStatusMark(canvas, i, true, Running && (!src || src->High()));
  }
  for (int32_t j = 0; j < OutputCount; ++j) DrawPinStatusMark(canvas, j, false, Running && OutputCellOf(j).High());
}

void DrawStatusTriangle(Canvas& canvas, int32_t e, int32_t y, bool rotated, bool lit) {
  if (lit) {
    canvas.SetPen(kGrey, 1);
    canvas.SetBrush(kGreen);
  } else {
    canvas.SetPen(kBlack, 1);
    canvas.SetBrush(kSilver);
  }
  const int32_t d = rotated ? -7 : 7;
  // With d 7, edge 100 and y 50 the points are (93,43), (107,50) and (93,57), putting the tip 7
  // past the edge; rotated, d -7 mirrors this.
  canvas.Polygon({Point{e - d, y - d}, Point{e + d, y}, Point{e - d, y + d}});
}

void TGrundBT::DrawPinStatusMark(Canvas& canvas, int32_t index, bool input, bool high) {
  DrawStatusTriangle(canvas, BodyEdgeOf(input), PinOf(index, input).Tip.Y, Rotated, high && Running);
}

void TGrundBT::DrawBodyText(Canvas& canvas, std::string_view text, Colour colour) {
  if (text.empty()) return;
  const int room = BodyRect.Bottom - BodyRect.Top - 75;
  int height = 32;
  canvas.SetFont("ARIAL", height, 0, 900);
  while (canvas.TextWidth(text) > room && height > 5) canvas.SetFont("ARIAL", --height, 0, 900);
  canvas.SetFont("ARIAL", --height, 0, 900);
  const int w = canvas.TextWidth(text);
  // Even at the smallest height the text may still be too long, and then nothing is drawn.
  if (w > room) return;
  canvas.SetTextColour(Monochrome ? kBlack : (Selected ? kRed : colour));
  const int cx = (BodyRect.Left + BodyRect.Right) / 2;
  const int cy = (BodyRect.Top + BodyRect.Bottom) / 2;
  // Turned upwards, the text cell stands to the right of its origin and
  // above it.
  canvas.Text(Point{cx - canvas.TextHeight(text) / 2, cy + w / 2}, text);
}

void TGrundBT::DrawBodyCaption(Canvas& canvas, std::string_view text, int height, Colour colour, uint8_t style) {
  canvas.SetFont("Arial", height, style);
  canvas.SetTextColour(Monochrome ? kBlack : (Selected ? kRed : colour));
  const int w = canvas.TextWidth(text);
  const int h = canvas.TextHeight(text);
  canvas.Text(Point{(BodyRect.Left + BodyRect.Right - w) / 2, (BodyRect.Top + BodyRect.Bottom - h) / 2}, text);
}

}  // namespace telvarin
