#include "components/gates.h"

#include "core/language.h"
#include "core/registry.h"

namespace telvarin {

template <GateOp Op>
RunKernel PickGateKernel(bool negated, const TIOBauteil& gate) {
  bool plain = true;
  for (int32_t i = 0; i < gate.InputCount; ++i) plain = plain && !gate.InputInverted(i);
  const bool shared = gate.Output(0).Group != nullptr;
  // The output's own inversion flag only flips the result once more.
  const bool invert = negated != gate.OutputInverted(0);
  const bool two = gate.InputCount == 2;
  // Index bits: invert, two inputs, plain inputs, shared output.
  static constexpr RunKernel kKernels[16] = {
      GateKernel<Op, false, 0, false, false>, GateKernel<Op, true, 0, false, false>,
      GateKernel<Op, false, 2, false, false>, GateKernel<Op, true, 2, false, false>,
      GateKernel<Op, false, 0, true, false>,  GateKernel<Op, true, 0, true, false>,
      GateKernel<Op, false, 2, true, false>,  GateKernel<Op, true, 2, true, false>,
      GateKernel<Op, false, 0, false, true>,  GateKernel<Op, true, 0, false, true>,
      GateKernel<Op, false, 2, false, true>,  GateKernel<Op, true, 2, false, true>,
      GateKernel<Op, false, 0, true, true>,   GateKernel<Op, true, 0, true, true>,
      GateKernel<Op, false, 2, true, true>,   GateKernel<Op, true, 2, true, true>,
  };
  return kKernels[(invert ? 1 : 0) | (two ? 2 : 0) | (plain ? 4 : 0) | (shared ? 8 : 0)];
}

template RunKernel PickGateKernel<GateOp::And>(bool, const TIOBauteil&);
template RunKernel PickGateKernel<GateOp::Or>(bool, const TIOBauteil&);
template RunKernel PickGateKernel<GateOp::Exor>(bool, const TIOBauteil&);

int32_t ChannelsFromInputs(int32_t inputs) {
  switch (inputs) {
    case 3:
      return 2;
    case 5:
      return 4;
    case 17:
      return 16;
    default:
      return 8;
  }
}

// ---- multi-input gates -------------------------------------------------------

TMultiGate::TMultiGate() {
  SetInputCount(2);
  SetOutputCount(1);
  HasPropertiesDialog = true;
}

// The kernels loop over the actual input count; the dialog's 2 to 16 is a
// choice of the dialog, not a limit of the gate.
PinCounts TMultiGate::RunnablePinCounts(PinCounts stored) const { return {stored.Inputs, 1}; }

void TMultiGate::NameInputs() {
  for (TPin& p : InputPins) p.Label = "";
}

void TMultiGate::NameOutputs() {
  for (TPin& p : OutputPins) p.Label = "";
}

void TMultiGate::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  InputCountDialog dlg;
  dlg.Inputs = InputCount;
  if (host->Execute(dlg) && dlg.Inputs >= 2 && dlg.Inputs <= 16) SetInputCount(dlg.Inputs);
}

TBTAnd::TBTAnd() {
  Prefix = "AND";
  DisplayName = "AND";
  HelpContext = 18235;
}

TBTNand::TBTNand() {
  Prefix = "NAND";
  DisplayName = "NAND";
  HelpContext = 18240;
}

TBTOr::TBTOr() {
  Prefix = "OR";
  DisplayName = "OR";
  HelpContext = 18245;
}

TBTNor::TBTNor() {
  Prefix = "NOR";
  DisplayName = "NOR";
  HelpContext = 18250;
}

TBTExor::TBTExor() {
  Prefix = "EXOR";
  DisplayName = "EXOR";
  HelpContext = 18255;
}

// ---- inverter ----------------------------------------------------------------

TBTInverter::TBTInverter() {
  SetInputCount(1);
  SetOutputCount(1);
  Prefix = "INV";
  DisplayName = "Inverter";
  HelpContext = 18230;
}

void TBTInverter::NameInputs() {
  for (TPin& p : InputPins) p.Label = "";
}

void TBTInverter::NameOutputs() {
  for (TPin& p : OutputPins) p.Label = "";
}

static void InverterKernel(const RunEntry& e) { WriteLogic(e.Out[0], !ReadLogic(e.In[0])); }

RunKernel TBTInverter::Kernel() const { return InverterKernel; }
void TBTInverter::Calculate() { InverterKernel(SelfEntry()); }

// ---- fixed levels ------------------------------------------------------------

TBTVcc::TBTVcc() {
  SetOutputCount(1);
  DisplayName = "Vcc (+5V)";
  HelpContext = 18530;
}

void TBTVcc::NameOutputs() {
  for (TPin& p : OutputPins) p.Label = "";
}

void TBTVcc::ResetState() { SetOutput(0, true); }

TBTMasse::TBTMasse() {
  SetOutputCount(1);
  DisplayName = Tr("Masse", "Ground");
  HelpContext = 18525;
}

void TBTMasse::NameOutputs() {
  for (TPin& p : OutputPins) p.Label = "";
}

void TBTMasse::ResetState() { SetOutput(0, false); }

// ---- bus driver --------------------------------------------------------------

TBTBustreiber::TBTBustreiber() {
  SetInputCount(9);
  SetOutputCount(8);
  Prefix = "DBus";
  DisplayName = Tr("Bustreiber\rdigital", "Digital\rBus Driver");
  HelpContext = 18360;
  HasPropertiesDialog = true;
}

// Only the four widths exist; other counts would leave pins unread or read
// past them, and give the width of a new driver.
PinCounts TBTBustreiber::RunnablePinCounts(PinCounts stored) const {
  const int32_t in = stored.Inputs;
  if ((in == 3 || in == 5 || in == 9 || in == 17) && stored.Outputs == in - 1) return stored;
  return {InputCount, OutputCount};
}

void TBTBustreiber::NameInputs() {
  const int32_t n = InputCount - 1;
  for (int32_t k = 0; k < n; ++k) InputPins[k].Label = "D" + std::to_string(k);
  if (InputCount > 0) InputPins[n].Label = "EN";
}

void TBTBustreiber::NameOutputs() {
  const int32_t n = OutputCount;
  for (int32_t j = 0; j < n; ++j) OutputPins[j].Label = "D" + std::to_string(n - 1 - j);
}

void TBTBustreiber::Calculate() {
  const int32_t n = OutputCount;
  if (GetInput(n)) {
    for (int32_t j = 0; j < n; ++j) SetOutput(j, GetInput(n - 1 - j));
  } else {
    ResetState();
  }
}

// Every output driven to 0.0: each output writes its own inversion flag as
// the logic value, which the flag then cancels.
void TBTBustreiber::ResetState() {
  for (int32_t j = 0; j < OutputCount; ++j) SetOutput(j, OutputInverted(j));
}

void TBTBustreiber::SetChannels(int32_t n) {
  SetInputCount(n + 1);
  SetOutputCount(n);
  NameInputs();
  NameOutputs();
}

void TBTBustreiber::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  ChannelDialog dlg;
  dlg.Channels = ChannelsFromInputs(InputCount);
  if (!host->Execute(dlg)) return;
  if (dlg.Channels == 2 || dlg.Channels == 4 || dlg.Channels == 8 || dlg.Channels == 16) SetChannels(dlg.Channels);
}

namespace {
const RegisterClass<TBTInverter> regInverter;
const RegisterClass<TBTAnd> regAnd;
const RegisterClass<TBTNand> regNand;
const RegisterClass<TBTOr> regOr;
const RegisterClass<TBTNor> regNor;
const RegisterClass<TBTExor> regExor;
const RegisterClass<TBTVcc> regVcc;
const RegisterClass<TBTMasse> regMasse;
const RegisterClass<TBTBustreiber> regBus;
}  // namespace

}  // namespace telvarin
