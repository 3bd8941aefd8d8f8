// TText: a text label on the circuit sheet.
#pragma once

#include <functional>

#include "core/bauteil.h"
#include "core/short_string.h"

namespace telvarin {

struct FontSpec {
  ShortString<31> Name = "Arial";
  int16_t Height = 36;
  uint8_t Style = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  Colour Color = 0;
};

class TText : public TBauteil {
 public:
  TText();
  const char* ClassName() const override { return "TText"; }

  void Paint(Canvas& canvas) override;
  bool HitTest(Point sheetPoint) const override;
  void MoveBy(int32_t dx, int32_t dy) override;
  void GetBounds(Rect& r) const override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;

  ShortString<50> Text = "Text";
  int16_t Width = 200;
  int16_t Height = 200;
  FontSpec Font;
  int32_t X = 0;
  int32_t Y = 0;
  std::function<void(TText*)> OnNeuZeichnen;
};

}  // namespace telvarin
