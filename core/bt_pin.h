// TBTPin: a macro pin. Placed in a macro's inner circuit, it becomes one pin
// of the macro symbol; its number chooses which.
#pragma once

#include <functional>

#include "core/grundbt.h"

namespace telvarin {

class TPlatine;

class TBTPin : public TGrundBT {
 public:
  TBTPin();
  const char* ClassName() const override { return "TBTPin"; }

  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  void NameInputs() override;
  void DrawPinStatus(Canvas& canvas) override {}

  TSegment* Stub() const { return InputPins.empty() ? nullptr : InputPins[0].Stub; }

  ShortString<5> PinName;
  std::function<void(TBTPin*)> OnPinNameChanged;
};

// The PinName of the macro pin numbered k in a circuit (empty when none).
std::string PinName(const TPlatine& circuit, int32_t k);
// The number of macro pins in a circuit.
int32_t PinCount(const TPlatine& circuit);

}  // namespace telvarin
