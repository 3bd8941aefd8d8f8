// TBTPin: a macro pin. Placed in a macro's inner circuit, it becomes one pin
// of the macro symbol; its number chooses which.
#pragma once

#include <functional>

#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

class TPlatine;

// The macro pin name dialog.
struct PinNameDialog : DialogModel {
  std::string_view DialogClass() const override { return "TPin_Dlg"; }
  int HelpTopic() const override { return 18520; }
  void Describe(DialogForm& form) override;
  std::string Name;  // at most 5 characters
};

class TBTPin : public TGrundBT {
 public:
  TBTPin();
  const char* ClassName() const override { return "TBTPin"; }

  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  void NameInputs() override;
  void Paint(Canvas& canvas) override;
  void DrawPinStatus(Canvas& canvas) override {}

  TSegment* Stub() const { return InputPins.empty() ? nullptr : InputPins[0].Stub; }

  // A new name: stored, and the owner macro's pin label follows.
  void Rename(std::string_view name);

  ShortString<5> PinName;
  std::function<void(TBTPin*)> OnPinNameChanged;
};

// The PinName of the macro pin numbered k in a circuit (empty when none).
std::string PinName(const TPlatine& circuit, int32_t k);
// The number of macro pins in a circuit.
int32_t PinCount(const TPlatine& circuit);

}  // namespace telvarin
