// The formula block: one analog output computed from up to 16 analog
// inputs by a formula the user types, such as SIN(E0)+E1.
#pragma once

#include <string>
#include <string_view>

#include "components/formel_berechnung.h"
#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

struct FormulaDialog : DialogModel {
  std::string_view DialogClass() const override { return "TFormelDlg"; }
  int HelpTopic() const override { return 18500; }
  void Describe(DialogForm& form) override;
  int32_t Inputs = 1;  // 1 to 16
  std::string Formula;
};

// The caption of the formula field for n inputs:
// "Formel  (Variablen E0 ... E3)".
std::string FormelDlgCaption(int32_t inputs);

// What OK stores: the input count (kept within 1 to 16) and the formula in
// upper case with "." for every ",".
struct FormulaSettings {
  int32_t Inputs;
  std::string Formula;
};
FormulaSettings FormelDlgOk(int32_t inputs, std::string_view text);

class TBTFormel : public TGrundBT {
 public:
  TBTFormel();
  const char* ClassName() const override { return "TBTFormel"; }
  void Paint(Canvas& canvas) override;

  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  void Calculate() override;
  void ResetState() override { SetAnalogOutput(0, 0); }
  void SetInputCount(int32_t n) override;
  void NameInputs() override;
  void NameOutputs() override;
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  bool OutputIsAnalog(int32_t) const override { return true; }

  const std::string& Formula() const { return evaluator_.Formula(); }
  void SetFormula(std::string_view formula);
  // Whether the formula runs compiled (otherwise the literal evaluator).
  bool Compiled() const { return evaluator_.Compiled(); }

 private:
  FormulaEvaluator evaluator_;
};

}  // namespace telvarin
