// TGrundBT: a simulated component with the standard symbol.
#pragma once

#include "core/iobt.h"

namespace telvarin {

class TGrundBT : public TIOBauteil {
 public:
  TGrundBT();
  const char* ClassName() const override { return "TGrundBT"; }

  void Paint(Canvas& canvas) override;

  virtual void DrawPin(Canvas& canvas, int32_t pin, bool input) {}
  virtual void DrawInversionMark(Canvas& canvas, int32_t index, bool input) {}
  virtual Colour CreateBodyBrush() const;
  virtual void DrawPinLine(Canvas& canvas, int32_t pin, bool input, bool high) {}
  virtual void DrawPinStatus(Canvas& canvas) {}
  virtual void DrawPinStatusMark(Canvas& canvas, int32_t pin, bool input, bool high) {}

  Colour BodyColor1 = Rgb(250, 250, 250);
  Colour BodyColor2 = Rgb(224, 224, 224);
};

}  // namespace telvarin
