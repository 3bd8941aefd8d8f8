/*
 * Implements the macro pin: a component with one input and no outputs that carries a number and a
 * name, saved after its base data. The name is changed through the dialog or Rename, which
 * notifies OnPinNameChanged. PinName and PinCount scan a circuit's objects for macro pins, and the
 * macro code uses them to label its outer pins.
 */
#include "core/bt_pin.h"

#include "core/encoding.h"

#include "core/language.h"
#include "core/registry.h"
#include "core/schaltung.h"

namespace telvarin {

TBTPin::TBTPin() {
  IsMacroPin = true;
  HasPropertiesDialog = true;
  Prefix = "Pin";
  DisplayName = Tr("Pin (Makros)", "Macro pin");
  HelpContext = 18520;
  SetInputCount(1);
  SetOutputCount(0);
}

void TBTPin::NameInputs() {
  // Input labels are cleared so that only PinName is written, centred in the body.
  for (TPin& p : InputPins) p.Label = "";
}

void TBTPin::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteString(PinName.str());
}

void TBTPin::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  PinName = r.ReadString();
}

void PinNameDialog::Describe(DialogForm& form) {
  form.Caption = {"Makro-Pin", "Macro pin"};
  // The name field takes at most 5 characters and gets the focus.
  form.Edit({"Bezeichnung", "Designation"}, {}, Name, 5).Focus = true;
}

void TBTPin::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  PinNameDialog dlg;
  dlg.Name = PinName.str();
  if (host->Execute(dlg)) Rename(dlg.Name);
}

void TBTPin::Rename(std::string_view name) {
  PinName = name;
  if (OnPinNameChanged) OnPinNameChanged(this);
}

std::string PinName(const TPlatine& circuit, int32_t k) {
  // The first pin with number k wins; the result is empty when no pin has that number.
  for (const auto& o : circuit.Objects)
    if (o->IsMacroPin && static_cast<const TBTPin&>(*o).Number == k) return static_cast<const TBTPin&>(*o).PinName.str();
  return {};
}

int32_t PinCount(const TPlatine& circuit) {
  int32_t n = 0;
  for (const auto& o : circuit.Objects) n += o->IsMacroPin ? 1 : 0;
  return n;
}

}  // namespace telvarin

namespace telvarin {

void TBTPin::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  canvas.SetFont("ARIAL", 26, 0);
  canvas.SetTextColour(Selected ? colours::kRed : colours::kBlack);
  const std::string name = Cp1252ToUtf8(PinName.str());
  const int w = canvas.TextWidth(name);
  const int h = canvas.TextHeight(name);
  canvas.Text(Point{(BodyRect.Left + BodyRect.Right - w) / 2, (BodyRect.Top + BodyRect.Bottom - h) / 2}, name);
}

}  // namespace telvarin
