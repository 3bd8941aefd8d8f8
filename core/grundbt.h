// TGrundBT: a simulated component with the standard symbol.
#pragma once

#include <string_view>

#include "core/iobt.h"

namespace telvarin {

// One pin-status marker: a triangle pointing along the signal flow with its
// tip 7 units past the body edge at height y; green while lit (high during a
// run), silver otherwise.
void DrawStatusTriangle(Canvas& canvas, int32_t edge, int32_t y, bool rotated, bool lit);

class TGrundBT : public TIOBauteil {
 public:
  TGrundBT();
  const char* ClassName() const override { return "TGrundBT"; }

  // The standard symbol: pins, line states, body, designator, inversion
  // marks, pin status. Subclasses draw their sign into the body after it.
  void Paint(Canvas& canvas) override;

  virtual void DrawPin(Canvas& canvas, int32_t pin, bool input);
  virtual void DrawInversionMark(Canvas& canvas, int32_t index, bool input);
  virtual Colour CreateBodyBrush() const;
  virtual void DrawPinLine(Canvas& canvas, int32_t pin, bool input, bool high);
  virtual void DrawPinStatus(Canvas& canvas);
  virtual void DrawPinStatusMark(Canvas& canvas, int32_t pin, bool input, bool high);

  // ---- drawing helpers for subclasses ----
  void DrawLineStates(Canvas& canvas);
  // The clock triangle inside the body at input `index`.
  void DrawClockMark(Canvas& canvas, int32_t index);
  // A pin label (UTF-8) starting at x with its top at y; "/" draws a bar
  // over the rest, "|" a small arrow towards the body. Text, bar and arrow
  // take the given colour; without one, that of a connected pin's label.
  void DrawPinLabel(Canvas& canvas, int32_t x, std::string_view label, int32_t y, Colour colour);
  void DrawPinLabel(Canvas& canvas, int32_t x, std::string_view label, int32_t y);
  // Text (UTF-8) written upwards through the middle of the body, shrunk to
  // fit the body height less 75; nothing when it cannot fit.
  void DrawBodyText(Canvas& canvas, std::string_view text, Colour colour);
  // Text (UTF-8) centred in the body, horizontal, in the given height.
  void DrawBodyCaption(Canvas& canvas, std::string_view text, int height, Colour colour, uint8_t style = 0);

  // Inputs sit on the left unless the symbol is turned.
  bool InputsOnLeft() const { return !Rotated; }
  // Where pin i of a side meets the body.
  int32_t BodyEdgeOf(bool input) const {
    return (input == InputsOnLeft()) ? BodyRect.Left : BodyRect.Right;
  }
  const TPin& PinOf(int32_t i, bool input) const { return input ? InputPins[i] : OutputPins[i]; }

  Point BodyCentre() const {
    return Point{(BodyRect.Left + BodyRect.Right) / 2, (BodyRect.Top + BodyRect.Bottom) / 2};
  }
  // The colour of the body's sign: black, red while selected.
  Colour MarkColour() const { return Selected && !Monochrome ? colours::kRed : colours::kBlack; }

  Colour BodyColor1 = Rgb(250, 250, 250);
  Colour BodyColor2 = Rgb(224, 224, 224);
};

}  // namespace telvarin
