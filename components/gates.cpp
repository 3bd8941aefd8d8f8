/*
 * Holds the logic gates and simple digital blocks: the multi-input gates, the inverter, fixed high
 * and low levels, and a bus driver with its channel dialog. PickGateKernel picks one of sixteen
 * GateKernel instances for an operation from four facts about the gate: its inversion, whether it
 * has two inputs, whether any input is inverted, and whether its output has a group. The
 * inverter's kernel is also called by its Calculate, so both routes give the same output. The bus
 * driver has one data input per output plus a last enable input, and its width is one of 2, 4, 8
 * or 16 channels.
 */
#include "components/gates.h"

#include <algorithm>

#include "core/language.h"
#include "core/registry.h"

namespace telvarin {

template <GateOp Op>
RunKernel PickGateKernel(bool negated, const TIOBauteil& gate) {
  // plain stays true only when no input is inverted; with no inputs the loop does not run and it
  // stays true.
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
  // Worked case: two inputs, none inverted, no group and no inversion give 0|2|4|0 = 6, which is
  // GateKernel<Op, false, 2, true, false>. The third template argument is 2 only for exactly two
  // inputs, otherwise 0.
  return kKernels[(invert ? 1 : 0) | (two ? 2 : 0) | (plain ? 4 : 0) | (shared ? 8 : 0)];
}

// These explicit instantiations make the template, defined only in this file, available to callers
// elsewhere for the three operations.
template RunKernel PickGateKernel<GateOp::And>(bool, const TIOBauteil&);
template RunKernel PickGateKernel<GateOp::Or>(bool, const TIOBauteil&);
template RunKernel PickGateKernel<GateOp::Exor>(bool, const TIOBauteil&);

void InputCountDialog::Describe(DialogForm& form) {
  form.Caption = {"Eigenschaften", "Properties"};
  form.Spin({"Eingänge", "Inputs"}, {}, Inputs, kMin, kMax);
}

void ChannelDialog::Describe(DialogForm& form) {
  form.Caption = {"Eigenschaften", "Properties"};
  // The combo shows four texts, and Values gives the channel count that each entry stands for.
  form.Combo({"Kanäle", "Channels"}, {}, Channels, {"2", "4", "8", "16"}).Values = {2, 4, 8, 16};
}

// Any other count gives 0. EditProperties applies only a nonzero result, so 0 means no change.
int32_t ChannelDialog::Accepted() const {
  return Channels == 2 || Channels == 4 || Channels == 8 || Channels == 16 ? Channels : 0;
}

// Maps a bus driver's input count (channels plus enable) to its channel count: 3 gives 2, 5 gives
// 4 and 17 gives 16. 9 and any other count give 8.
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
  dlg.ComponentHelp = HelpContext;
  dlg.Inputs = InputCount;
  // Only a nonzero Accepted count is applied; otherwise the input count stays as it was.
  if (host->Execute(dlg) && dlg.Accepted()) SetInputCount(dlg.Accepted());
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

// Negates the first input as a logic value into the first output; Calculate runs it on the block's
// own entry.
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
  // Kept only for 3, 5, 9 or 17 inputs with one output fewer, for example 9 in and 8 out. Any
  // other pair falls back to the driver's current counts.
  if ((in == 3 || in == 5 || in == 9 || in == 17) && stored.Outputs == in - 1) return stored;
  return {InputCount, OutputCount};
}

void TBTBustreiber::NameInputs() {
  // The last input is the enable pin, and the n before it are D0 to D(n-1). The InputCount check
  // keeps n = -1 from being used as an index.
  const int32_t n = InputCount - 1;
  for (int32_t k = 0; k < n; ++k) InputPins[k].Label = "D" + std::to_string(k);
  if (InputCount > 0) InputPins[n].Label = "EN";
}

void TBTBustreiber::NameOutputs() {
  const int32_t n = OutputCount;
  // Outputs are labelled in reverse: with 8 outputs, pin 0 is D7 and pin 7 is D0.
  for (int32_t j = 0; j < n; ++j) OutputPins[j].Label = "D" + std::to_string(n - 1 - j);
}

void TBTBustreiber::Calculate() {
  const int32_t n = OutputCount;
  // Input n is the enable. When it is set, output j takes input n-1-j, so input D3 reaches the
  // output labelled D3, at pin n-4. When it is not set, ResetState drives every output low.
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
  // Inputs get one pin more than n for the enable. Both counts are set before the pins are
  // relabelled.
  SetInputCount(n + 1);
  SetOutputCount(n);
  NameInputs();
  NameOutputs();
}

void TBTBustreiber::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  ChannelDialog dlg;
  // The dialog starts from the current width; an unexpected input count shows as 8.
  dlg.Channels = ChannelsFromInputs(InputCount);
  if (host->Execute(dlg) && dlg.Accepted()) SetChannels(dlg.Accepted());
}

// ---- drawing -----------------------------------------------------------------

void DrawGateSign(TGrundBT& gate, Canvas& canvas, GateSign sign, bool negated) {
  // Draws in the mark colour around the body centre: "&" for AND, otherwise a "1" with ">=" or "="
  // to its left, plus a slanted stroke at the output when negated.
  const Colour c = gate.MarkColour();
  const Point m = gate.BodyCentre();
  canvas.SetTextColour(c);
  if (sign == GateSign::And) {
    canvas.SetFont("Arial", 60, 0);
    canvas.Text(Point{m.X - canvas.TextWidth("&") / 2, m.Y - 30}, "&");
  } else {
    // ">=1" and "=1": the small signs at height 40 left of a "1" at 60, the
    // group centred.
    canvas.SetFont("Arial", 40, 0);
    // For One the reserved width is 0, so the lone "1" is centred. Otherwise the wider of ">" and
    // "=" is reserved to its left.
    const int small = sign == GateSign::One ? 0 : std::max(canvas.TextWidth(">"), canvas.TextWidth("="));
    canvas.SetFont("Arial", 60, 0);
    // Example: a small width of 20 and a "1" 30 wide give x = m.X - 25, so the "1" starts at m.X -
    // 5 and the pair is centred.
    const int x = m.X - (small + canvas.TextWidth("1")) / 2;
    canvas.Text(Point{x + small, m.Y - 30}, "1");
    canvas.SetFont("Arial", 40, 0);
    if (sign == GateSign::Or) {
      // ">" above "=" forms the greater-or-equal sign; for EXOR a single "=" sits between those
      // two heights.
      canvas.Text(Point{x, m.Y - 30}, ">");
      canvas.Text(Point{x, m.Y - 10}, "=");
    } else if (sign == GateSign::Exor) {
      canvas.Text(Point{x, m.Y - 20}, "=");
    }
  }
  if (negated) {
    // From 16 outside the output edge at mid height to the edge 16 higher.
    const int32_t edge = gate.BodyEdgeOf(false);
    // On a rotated body the stroke starts 16 on the other side of the edge.
    const int32_t out = gate.Rotated ? edge - 16 : edge + 16;
    canvas.SetPen(c, 3);
    canvas.Line(Point{out, m.Y}, Point{edge, m.Y - 16});
  }
}

void TBTInverter::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawGateSign(*this, canvas, GateSign::One, true);
}

void TBTVcc::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "+", 80, colours::kBlack);
}

void TBTMasse::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  // The ground sign: a bar down to a broad plate.
  const Colour c = MarkColour();
  const Point m = BodyCentre();
  canvas.SetPen(c, 1);
  canvas.SetBrush(c);
  // The bar is 6 wide, from 24 above the centre to 6 below it; the plate is 50 wide and 16 tall,
  // directly under the bar.
  canvas.Rectangle(Rect{m.X - 3, m.Y - 24, m.X + 3, m.Y + 6});
  canvas.Rectangle(Rect{m.X - 25, m.Y + 6, m.X + 25, m.Y + 22});
}

void TBTBustreiber::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, "DBus", colours::kBlack);
}

namespace {
// Every class below goes into the gatter.bib library. TMultiGate is not registered; only its five
// concrete gates are.
const RegisterClass<TBTInverter> regInverter("gatter.bib");
const RegisterClass<TBTAnd> regAnd("gatter.bib");
const RegisterClass<TBTNand> regNand("gatter.bib");
const RegisterClass<TBTOr> regOr("gatter.bib");
const RegisterClass<TBTNor> regNor("gatter.bib");
const RegisterClass<TBTExor> regExor("gatter.bib");
const RegisterClass<TBTVcc> regVcc("gatter.bib");
const RegisterClass<TBTMasse> regMasse("gatter.bib");
const RegisterClass<TBTBustreiber> regBus("gatter.bib");
}  // namespace

}  // namespace telvarin
