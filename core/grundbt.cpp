#include "core/grundbt.h"

namespace telvarin {

TGrundBT::TGrundBT() { Kind = kKindComponent; }

Colour TGrundBT::CreateBodyBrush() const {
  // Palette entries 3 and 2 of the sheet's drawing palette.
  return FrontClassName.empty() ? Rgb(230, 230, 230) : Rgb(220, 220, 250);
}

void TGrundBT::Paint(Canvas& canvas) {
  // The full symbol (pins, labels, line states) comes with the editor; the
  // model draws the body and designator so that a headless canvas sees it.
  for (int32_t i = 0; i < InputCount; ++i) DrawPin(canvas, i, true);
  for (int32_t j = 0; j < OutputCount; ++j) DrawPin(canvas, j, false);
  canvas.SetPen(Selected ? Rgb(255, 0, 0) : Rgb(128, 128, 128), 3);
  if (Monochrome) {
    canvas.SetBrush(Rgb(255, 255, 255));
    canvas.Rectangle(BodyRect);
  } else {
    canvas.GradientRect(BodyRect, BodyColor1, BodyColor2);
  }
  if (!Prefix.empty()) {
    canvas.SetFont("ARIAL", 26, 2);
    canvas.SetTextColour(Monochrome ? Rgb(0, 0, 0) : Rgb(128, 128, 128));
    const std::string d = Designator();
    const int w = canvas.TextWidth(d);
    canvas.Text(Point{(BodyRect.Left + BodyRect.Right - w) / 2, BodyRect.Bottom - 30}, d);
  }
  for (int32_t i = 0; i < InputCount; ++i) DrawInversionMark(canvas, i, true);
  for (int32_t j = 0; j < OutputCount; ++j) DrawInversionMark(canvas, j, false);
  if (ShowPinStatus) DrawPinStatus(canvas);
}

}  // namespace telvarin
