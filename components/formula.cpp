/*
 * Implements the formula block: its dialog, the clean-up of what the dialog returns, the block's
 * pins, its storage and its run step. The formula text and the input count both live in
 * evaluator_, so every change of either goes through FormulaEvaluator::Set, which prepares the
 * formula anew for the count. Calculate reads up to 16 analog inputs into a local array and writes
 * the evaluator's result to the single analog output.
 */
#include "components/formula.h"

#include <algorithm>

#include "core/language.h"
#include "core/registry.h"

namespace telvarin {

std::string FormelDlgCaption(int32_t inputs) {
  return std::string(Tr("Formel  (Variablen E0 ... E", "Formula  (Variables E0 ... E")) + std::to_string(inputs - 1) +
         ")";
}

void FormulaDialog::Describe(DialogForm& form) {
  form.Caption = {"Formeleingabe", "Formula"};
  form.Spin({"Eingänge", "Inputs"}, {}, Inputs, 1, 16);
  DialogField& f = form.Edit({"Formel", "Formula"}, {}, Formula);
  f.TitleFollows = &Inputs;
  f.TitleOf = FormelDlgCaption;
}

FormulaSettings FormelDlgOk(int32_t inputs, std::string_view text) {
  // The count is clamped here even though the dialog's spin already limits it. Lower-case letters
  // become upper case and each comma becomes a point, so "sin(e0)*0,5" is stored as "SIN(E0)*0.5".
  FormulaSettings s{std::clamp(inputs, 1, 16), std::string(text)};
  for (char& c : s.Formula) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == ',') c = '.';
  }
  return s;
}

TBTFormel::TBTFormel() {
  SetInputCount(1);
  SetOutputCount(1);
  Prefix = "FRM";
  DisplayName = Tr("Formel\runiversell", "Formula");
  HelpContext = 18500;
  HasPropertiesDialog = true;
}

// The evaluator takes at most 16 inputs.
PinCounts TBTFormel::RunnablePinCounts(PinCounts stored) const { return {std::min(stored.Inputs, 16), 1}; }

void TBTFormel::NameInputs() {
  for (std::size_t i = 0; i < InputPins.size(); ++i) InputPins[i].Label = "E" + std::to_string(i);
}

void TBTFormel::NameOutputs() {
  if (!OutputPins.empty()) OutputPins[0].Label = "A";
}

// Which names are inputs depends on the count: the formula is compiled anew.
void TBTFormel::SetInputCount(int32_t n) {
  TGrundBT::SetInputCount(n);
  // The base call comes first, so Set gets the InputCount in force after it, with the formula
  // already held.
  evaluator_.Set(evaluator_.Formula(), InputCount);
}

void TBTFormel::SetFormula(std::string_view formula) { evaluator_.Set(formula, InputCount); }

void TBTFormel::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteString(Formula());
}

void TBTFormel::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  // The base data is read first, so the formula is prepared for the input count in force after it.
  SetFormula(r.ReadString());
}

void TBTFormel::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  FormulaDialog dlg;
  dlg.Inputs = InputCount;
  dlg.Formula = Formula();
  if (!host->Execute(dlg)) return;
  const FormulaSettings s = FormelDlgOk(dlg.Inputs, dlg.Formula);
  // The count is set before the formula: SetInputCount prepares the old formula for the new count,
  // then SetFormula prepares the new one.
  SetInputCount(s.Inputs);
  SetFormula(s.Formula);
}

void TBTFormel::Calculate() {
  // The array holds 16 entries, the most RunnablePinCounts lets the block run with. n is clamped
  // again so that a larger stored count cannot write past the array.
  Value in[16];
  const int32_t n = std::min(InputCount, 16);
  for (int32_t i = 0; i < n; ++i) in[i] = GetAnalogInput(i);
  SetAnalogOutput(0, evaluator_.Evaluate(in));
}

void TBTFormel::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "F", 80, colours::kBlack);
}

namespace {
const RegisterClass<TBTFormel> regFormel("formeln.bib");
}  // namespace

}  // namespace telvarin
