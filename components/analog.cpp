/*
 * Analog blocks of the "analog.bib" library. Each constructor sets pin counts, prefix, bilingual
 * name and help context. NameInputs and NameOutputs label the pins, Calculate maps inputs to
 * outputs each cycle, and ResetState restores start values. TValueSetting gives the trigger and
 * the fixed value one stored number, with its saving, loading and entry dialog. TAnalogMuxBase
 * derives the channel width of both multiplexers from their pin counts and rebuilds pins on a new
 * width. Static objects at the end hand every concrete class to RegisterClass.
 */
#include "components/analog.h"

#include <algorithm>
#include <cmath>

#include "components/gates.h"
#include "core/extended.h"
#include "core/language.h"
#include "core/number_text.h"
#include "core/registry.h"

namespace telvarin {

// v starts at 0 and the result of TextToValue is not checked, so whatever the conversion leaves in
// v is returned.
Value FestwertDlgOk(std::string_view text) {
  Value v = 0;
  TextToValue(text, v);
  return v;
}

void ValueEntryDialog::Describe(DialogForm& form) {
  form.Caption = Caption;
  form.Edit({}, {}, Text).Focus = true;
}

// ---- arithmetic ------------------------------------------------------------------

TArithmeticBlock::TArithmeticBlock() {
  SetInputCount(2);
  SetOutputCount(1);
  HasPropertiesDialog = true;
}

// The calculation starts from input 0 and loops over the others; without
// any input, the dialog's least count.
PinCounts TArithmeticBlock::RunnablePinCounts(PinCounts stored) const {
  // A stored count of 5 inputs stays 5 and a stored 0 becomes 2; the output count is always 1.
  return {stored.Inputs >= 1 ? stored.Inputs : 2, 1};
}

void TArithmeticBlock::NameInputs() {
  for (std::size_t i = 0; i < InputPins.size(); ++i) InputPins[i].Label = "E" + std::to_string(i);
}

void TArithmeticBlock::NameOutputs() { SetPinLabels(OutputPins, {"A"}); }

void TArithmeticBlock::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  InputCountDialog dlg;
  dlg.ComponentHelp = HelpContext;
  dlg.Inputs = InputCount;
  // Accepted() also serves as the new count: when Execute fails or Accepted() gives 0, InputCount
  // is kept.
  if (host->Execute(dlg) && dlg.Accepted()) SetInputCount(dlg.Accepted());
}

template <ArithmeticOp Op>
void TArithmetic<Op>::Calculate() {
  // A left fold from input 0. For Sub with inputs 10, 3, 2 the output is (10 - 3) - 2 = 5. For Div
  // with 8, 2, 0, 5 the quotient is 4 until the zero divisor ends the loop with kDivisionByZero.
  Value a = GetAnalogInput(0);
  for (int32_t i = 1; i < InputCount; ++i) {
    const Value e = GetAnalogInput(i);
    if constexpr (Op == ArithmeticOp::Add) {
      a += e;
    } else if constexpr (Op == ArithmeticOp::Sub) {
      a -= e;
    } else if constexpr (Op == ArithmeticOp::Mul) {
      a *= e;
    } else {
      if (e == 0) {
        // The remaining divisors are not used; 1e12 whatever the sign of
        // the dividend, as stored projects expect.
        a = kDivisionByZero;
        break;
      }
      a /= e;
    }
  }
  SetAnalogOutput(0, a);
}

// The template's members are defined only in this file, so each operator is instantiated here;
// this covers only members defined above this point.
template class TArithmetic<ArithmeticOp::Add>;
template class TArithmetic<ArithmeticOp::Sub>;
template class TArithmetic<ArithmeticOp::Mul>;
template class TArithmetic<ArithmeticOp::Div>;

TBTAdd::TBTAdd() {
  Prefix = "ADD";
  DisplayName = Tr("Addierer", "Addition");
  HelpContext = 18465;
}

TBTSub::TBTSub() {
  Prefix = "SUB";
  DisplayName = Tr("Subtrahierer", "Subtraction");
  HelpContext = 18470;
}

TBTMul::TBTMul() {
  Prefix = "MUL";
  DisplayName = Tr("Multiplizierer", "Multiplication");
  HelpContext = 18475;
}

TBTDiv::TBTDiv() {
  Prefix = "DIV";
  DisplayName = Tr("Dividierer", "Division");
  HelpContext = 18480;
}

// ---- amplifier ------------------------------------------------------------------

TBTVerstaerker::TBTVerstaerker() {
  // Inputs in order: signal, gain and offset, giving in * gain + offset.
  SetInputCount(3);
  SetOutputCount(1);
  Prefix = "AMP";
  DisplayName = Tr("Verstärker", "Amplifier");
  HelpContext = 18405;
}

void TBTVerstaerker::NameInputs() { SetPinLabels(InputPins, {"In", "A", "Off"}); }
void TBTVerstaerker::NameOutputs() { SetPinLabels(OutputPins, {"Out"}); }

namespace {

// v limited to -m .. +m; not-a-number reads as 0, so that the output stays
// finite whatever comes in.
Value Clamp(Value v, Value m) {
  if (std::isnan(v)) return 0;
  return v > m ? m : (v < -m ? -m : v);
}

}  // namespace

void TBTVerstaerker::Calculate() {
  // Clamping each input keeps in * gain within 1e32 in magnitude before the result is clamped to
  // 1e20. In 5, gain 3 and offset 1 give 16; a NaN input reads as 0 and gives just the offset.
  const Value in = Clamp(GetAnalogInput(0), 1e20L);
  const Value gain = Clamp(GetAnalogInput(1), 1e12L);
  const Value offset = Clamp(GetAnalogInput(2), 1e20L);
  SetAnalogOutput(0, Clamp(in * gain + offset, 1e20L));
}

// ---- limiter --------------------------------------------------------------------

TBTLimiter::TBTLimiter() {
  SetInputCount(4);
  SetOutputCount(3);
  Prefix = "LIM";
  DisplayName = Tr("Begrenzer\rLimiter", "Limiter");
  HelpContext = 18450;
}

void TBTLimiter::NameInputs() { SetPinLabels(InputPins, {"EN", "IN", "LiH", "LiL"}); }
void TBTLimiter::NameOutputs() { SetPinLabels(OutputPins, {"ClpL", "ClpH", "A"}); }

void TBTLimiter::Calculate() {
  // While EN is low the input passes unchanged and both flags stay low. With upper 5, lower -5 and
  // in 7, A becomes 5 and ClpH goes high.
  const bool enabled = GetInput(0);
  const Value in = GetAnalogInput(1);
  const Value upper = GetAnalogInput(2);
  const Value lower = GetAnalogInput(3);
  const bool low = enabled && in < lower;
  const bool high = enabled && in > upper;
  Value a = in;
  if (high) a = upper;
  if (low) a = lower;  // with the limits crossed and both true, the lower wins
  SetAnalogOutput(2, a);
  SetOutput(1, high);
  SetOutput(0, low);
}

void TBTLimiter::ResetState() {
  SetAnalogOutput(2, 0);
  SetOutput(0, false);
  SetOutput(1, false);
}

// ---- comparator -----------------------------------------------------------------

TBTAnalogVgl::TBTAnalogVgl() {
  SetInputCount(2);
  SetOutputCount(3);
  Prefix = Tr("AVG", "ACP");
  DisplayName = Tr("Analog-\rVergleicher", "Analogue\rcomparator");
  HelpContext = 18430;
}

void TBTAnalogVgl::NameInputs() { SetPinLabels(InputPins, {"Ain", "Bin"}); }
void TBTAnalogVgl::NameOutputs() { SetPinLabels(OutputPins, {"A<B", "A=B", "A>B"}); }

void TBTAnalogVgl::Calculate() {
  const Value a = GetAnalogInput(0);
  const Value b = GetAnalogInput(1);
  // For ordered inputs exactly one output is high; a NaN on either side leaves all three low.
  SetOutput(0, a < b);
  SetOutput(1, a == b);
  SetOutput(2, a > b);
}

void TBTAnalogVgl::ResetState() {
  for (int32_t j = 0; j < 3; ++j) SetAnalogOutput(j, 0);
}

// ---- trigger and fixed value ----------------------------------------------------

void TValueSetting::SaveData(TWriter& w) const {
  // The base record comes first and the 10 setting bytes follow; LoadData reads them back in the
  // same order.
  TGrundBT::SaveData(w);
  const Extended10 raw = EncodeExtended(Setting);
  w.Write(raw.data(), raw.size());
}

void TValueSetting::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  Extended10 raw;
  // The setting bytes are read whatever the version; only the base record receives it.
  r.Read(raw.data(), raw.size());
  Setting = DecodeExtended(raw);
}

void TValueSetting::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  ValueEntryDialog dlg;
  dlg.ComponentHelp = HelpContext;
  dlg.Caption = DialogCaption();
  dlg.Text = ValueToText(Setting);
  // Only a dialog that Execute confirms changes Setting; text that is not a number stores
  // FestwertDlgOk's result.
  if (host->Execute(dlg)) Setting = FestwertDlgOk(dlg.Text);
}

TBTTrigger::TBTTrigger() {
  SetInputCount(1);
  SetOutputCount(1);
  Prefix = "TRG";
  DisplayName = "Trigger";
  HelpContext = 18415;
  HasPropertiesDialog = true;
}

void TBTTrigger::NameInputs() { SetPinLabels(InputPins, {"E"}); }
void TBTTrigger::NameOutputs() { SetPinLabels(OutputPins, {"A"}); }
Text2 TBTTrigger::DialogCaption() const { return {"Triggergrenze", "Treshold"}; }

TBTFest::TBTFest() {
  // No inputs: the one output carries Setting, written in ResetState.
  SetOutputCount(1);
  Prefix = Tr("FW", "FV");
  DisplayName = Tr("Festwert", "Fixed value");
  HelpContext = 18440;
  HasPropertiesDialog = true;
}

void TBTFest::NameOutputs() { SetPinLabels(OutputPins, {""}); }
Text2 TBTFest::DialogCaption() const { return {"Festwert", "Fixed value"}; }

// ---- sample-and-hold and relays -------------------------------------------------

TBTSample::TBTSample() {
  SetInputCount(2);
  SetOutputCount(1);
  Prefix = "S&H";
  DisplayName = "Sample & Hold";
  HelpContext = 18425;
}

void TBTSample::NameInputs() { SetPinLabels(InputPins, {"E", "/Hld"}); }
void TBTSample::NameOutputs() { SetPinLabels(OutputPins, {"A"}); }

void TBTSample::Calculate() {
  // While /Hld is high the output tracks E each cycle; a reset puts the held value back to 0.
  if (GetInput(1)) held_ = GetAnalogInput(0);  // "/Hld" at 0 holds
  SetAnalogOutput(0, held_);
}

void TBTSample::ResetState() {
  held_ = 0;
  SetAnalogOutput(0, 0);
}

TBTRelais::TBTRelais() {
  SetInputCount(3);
  SetOutputCount(1);
  Prefix = "REL";
  DisplayName = Tr("Relais\r2 Eingänge", "Relay\r2 Inputs");
  HelpContext = 18420;
}

// SEL high passes E1 to A, low passes E0.
void TBTRelais::NameInputs() { SetPinLabels(InputPins, {"E0", "E1", "SEL"}); }
void TBTRelais::NameOutputs() { SetPinLabels(OutputPins, {"A"}); }

TBTRelais_2::TBTRelais_2() {
  SetInputCount(2);
  SetOutputCount(2);
  Prefix = "REL";
  DisplayName = Tr("Relais\r2 Ausgänge", "Relay\r2 Outputs");
  HelpContext = 18422;
}

void TBTRelais_2::NameInputs() { SetPinLabels(InputPins, {"E", "SEL"}); }
void TBTRelais_2::NameOutputs() { SetPinLabels(OutputPins, {"A1", "A0"}); }

// SEL high sends E to output 0 ("A1") and 0 to output 1 ("A0"); SEL low does the reverse.
void TBTRelais_2::Calculate() {
  const Value e = GetAnalogInput(0);
  const bool sel = GetInput(1);
  SetAnalogOutput(0, sel ? e : 0);
  SetAnalogOutput(1, sel ? 0 : e);
}

// ---- analog multiplexer and demultiplexer --------------------------------------

int32_t SelectBits(int32_t channels) {
  // Every count other than 2, 4 and 16 gets 3 bits, the 8-channel width, including the 0 that
  // Channels() gives for counts of no width.
  switch (channels) {
    case 2:
      return 1;
    case 4:
      return 2;
    case 16:
      return 4;
    default:
      return 3;
  }
}

// Only the four widths exist; other counts give the width of a new block.
PinCounts TAnalogMuxBase::RunnablePinCounts(PinCounts stored) const {
  // A multiplexer stored with 12 inputs and 1 output is width 8 and kept. With 13 inputs no width
  // matches, so the counts this block currently has are used.
  if (ChannelsFor(stored.Inputs, stored.Outputs) != 0) return stored;
  return {InputCount, OutputCount};
}

void TAnalogMuxBase::SetChannels(int32_t channels) {
  // Counts change before the names, because both naming methods read the new InputCount or
  // OutputCount.
  SetInputCount(InputsFor(channels));
  SetOutputCount(OutputsFor(channels));
  NameInputs();
  NameOutputs();
}

void TAnalogMuxBase::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  ChannelDialog dlg;
  dlg.Channels = Channels();
  if (host->Execute(dlg) && dlg.Accepted()) SetChannels(dlg.Accepted());
}

// Bit b comes from input first + b: with first 1, S0 high, S1 low and S2 high, the selection is 5.
int32_t TAnalogMuxBase::Selection(int32_t first) const {
  const int32_t bits = SelectBits(Channels());
  int32_t s = 0;
  for (int32_t b = 0; b < bits; ++b)
    if (GetInput(first + b)) s |= 1 << b;
  return s;
}

TBTAnalogMux::TBTAnalogMux() {
  // Width 8: EN, three selects and eight data inputs make 12 inputs, with one output.
  SetChannels(8);
  Prefix = "AMUX";
  DisplayName = Tr("Multiplexer\ranalog", "Analogue\rMultiplexer");
  HelpContext = 18455;
  HasPropertiesDialog = true;
}

int32_t TBTAnalogMux::ChannelsFor(int32_t inputs, int32_t outputs) const {
  for (int32_t n : {2, 4, 8, 16})
    if (inputs == InputsFor(n) && outputs == 1) return n;
  return 0;
}

void TBTAnalogMux::NameInputs() {
  const int32_t n = ChannelsFor(InputCount, 1);
  if (n == 0) return;  // while the pins are being rebuilt
  const int32_t bits = SelectBits(n);
  InputPins[0].Label = "EN";
  // Pin order is EN, the select bits, then the data inputs: at width 8, I0 is input 4 and I7 is
  // input 11.
  for (int32_t b = 0; b < bits; ++b) InputPins[1 + b].Label = "S" + std::to_string(b);
  for (int32_t c = 0; c < n; ++c) InputPins[1 + bits + c].Label = "I" + std::to_string(c);
}

void TBTAnalogMux::NameOutputs() { SetPinLabels(OutputPins, {"A"}); }

void TBTAnalogMux::Calculate() {
  if (!GetInput(0)) {
    SetAnalogOutput(0, 0);
    return;
  }
  const int32_t s = Selection(1);
  // Selection 5 at width 8 reads input 1 + 3 + 5 = 9, labelled I5.
  SetAnalogOutput(0, GetAnalogInput(1 + SelectBits(Channels()) + s));
}

TBTAnalogDemux::TBTAnalogDemux() {
  // Width 8: EN, IN and three selects make 5 inputs, with eight outputs.
  SetChannels(8);
  Prefix = "ADMX";
  DisplayName = Tr("Demultiplexer\ranalog", "Analogue\rDemultiplexer");
  HelpContext = 18460;
  HasPropertiesDialog = true;
}

int32_t TBTAnalogDemux::ChannelsFor(int32_t inputs, int32_t outputs) const {
  for (int32_t n : {2, 4, 8, 16})
    if (inputs == InputsFor(n) && outputs == n) return n;
  return 0;
}

void TBTAnalogDemux::NameInputs() {
  if (InputCount < 2) return;
  InputPins[0].Label = "EN";
  InputPins[1].Label = "IN";
  for (int32_t b = 0; b + 2 < InputCount; ++b) InputPins[2 + b].Label = "S" + std::to_string(b);
}

void TBTAnalogDemux::NameOutputs() {
  const int32_t n = OutputCount;
  // Labels run backwards: with 4 outputs, pins 0..3 are A3, A2, A1, A0.
  for (int32_t j = 0; j < n; ++j) OutputPins[j].Label = "A" + std::to_string(n - 1 - j);
}

void TBTAnalogDemux::Calculate() {
  const int32_t n = OutputCount;
  // Disabled reads as selection -1, which matches no output index n - 1 - s, so switching to it
  // writes 0 everywhere.
  const int32_t s = GetInput(0) ? Selection(2) : -1;
  const Value in = GetAnalogInput(1);
  // Output "A"s is output n-1-s. Only changes are written.
  if (s != selected_) {
    // With n 8 and s moving from 2 to 5, all eight outputs are written: output 2 gets IN and the
    // rest get 0. While s stays 5, only output 2 is rewritten, and only when IN differs from
    // written_.
    for (int32_t j = 0; j < n; ++j) SetAnalogOutput(j, j == n - 1 - s ? in : 0);
    selected_ = s;
    written_ = in;
  } else if (s >= 0 && in != written_) {
    SetAnalogOutput(n - 1 - s, in);
    written_ = in;
  }
}

void TBTAnalogDemux::ResetState() {
  for (int32_t j = 0; j < OutputCount; ++j) SetAnalogOutput(j, 0);
  written_ = 0;
  // -1 equals the disabled selection, so a disabled first cycle writes nothing and the first
  // enabled cycle rewrites every output.
  selected_ = -1;
}

// ---- drawing -----------------------------------------------------------------

template <ArithmeticOp Op>
void TArithmetic<Op>::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  static constexpr const char* kSign[] = {"+", "-", "*", "/"};
  // kSign is indexed by the enum value, so its order must follow ArithmeticOp: Add, Sub, Mul, Div.
  DrawBodyCaption(canvas, kSign[static_cast<int>(Op)], 80, colours::kBlack);
}

// Paint was not yet defined when the classes were instantiated above, so each operator's Paint is
// instantiated on its own.
template void TArithmetic<ArithmeticOp::Add>::Paint(Canvas&);
template void TArithmetic<ArithmeticOp::Sub>::Paint(Canvas&);
template void TArithmetic<ArithmeticOp::Mul>::Paint(Canvas&);
template void TArithmetic<ArithmeticOp::Div>::Paint(Canvas&);

void TBTVerstaerker::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  // The amplifier triangle, pointing at the output.
  const Point m = BodyCentre();
  // Rotated mirrors the triangle horizontally, moving the tip at m.X + 30 * d to the other side.
  const int32_t d = Rotated ? -1 : 1;
  canvas.SetPen(MarkColour(), 3);
  canvas.SetBrush(0, true);
  canvas.Polygon({Point{m.X - 25 * d, m.Y - 35}, Point{m.X + 30 * d, m.Y}, Point{m.X - 25 * d, m.Y + 35}});
}

void TBTLimiter::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, "Limiter", colours::kBlack);
}

void TBTAnalogVgl::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, Tr("Vergl.", "Comp."), colours::kBlack);
}

void TBTTrigger::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  // The hysteresis loop: low and high branch, each rising at its own
  // threshold.
  const Point m = BodyCentre();
  canvas.SetPen(MarkColour(), 3);
  canvas.Polyline({Point{m.X - 25, m.Y + 15}, Point{m.X + 8, m.Y + 15}, Point{m.X + 8, m.Y - 15}});
  canvas.Polyline({Point{m.X + 25, m.Y - 15}, Point{m.X - 8, m.Y - 15}, Point{m.X - 8, m.Y + 15}});
}

void TBTFest::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, Tr("W", "FV"), 50, colours::kBlack);
}

void TBTSample::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "S&H", 40, colours::kBlack);
}

namespace {

// A switch contact in a box: lead, open lever, fixed contact.
void DrawRelayContact(const TGrundBT& c, Canvas& canvas) {
  // Both relay classes draw this same symbol; only their pins tell them apart.
  const Point m = c.BodyCentre();
  canvas.SetPen(c.MarkColour(), 2);
  canvas.SetBrush(0, true);
  canvas.Rectangle(Rect{m.X - 30, m.Y - 22, m.X + 30, m.Y + 22});
  canvas.SetPen(c.MarkColour(), 3);
  canvas.Polyline({Point{m.X - 24, m.Y + 10}, Point{m.X - 10, m.Y + 10}, Point{m.X + 14, m.Y - 8}});
  canvas.Polyline({Point{m.X + 12, m.Y + 2}, Point{m.X + 12, m.Y + 10}, Point{m.X + 24, m.Y + 10}});
}

}  // namespace

void TBTRelais::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawRelayContact(*this, canvas);
}

void TBTRelais_2::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawRelayContact(*this, canvas);
}

void TBTAnalogMux::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, "AMUX", colours::kBlack);
}

void TBTAnalogDemux::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, "ADMX", colours::kBlack);
}

namespace {
// Each namespace-scope object is constructed during static initialization, passing its class and
// the library name "analog.bib" to RegisterClass.
const RegisterClass<TBTAdd> regAdd("analog.bib");
const RegisterClass<TBTSub> regSub("analog.bib");
const RegisterClass<TBTMul> regMul("analog.bib");
const RegisterClass<TBTDiv> regDiv("analog.bib");
const RegisterClass<TBTVerstaerker> regAmp("analog.bib");
const RegisterClass<TBTLimiter> regLimiter("analog.bib");
const RegisterClass<TBTAnalogVgl> regComparator("analog.bib");
const RegisterClass<TBTTrigger> regTrigger("analog.bib");
const RegisterClass<TBTSample> regSample("analog.bib");
const RegisterClass<TBTRelais> regRelay("analog.bib");
const RegisterClass<TBTRelais_2> regRelay2("analog.bib");
const RegisterClass<TBTFest> regFixed("analog.bib");
const RegisterClass<TBTAnalogMux> regMux("analog.bib");
const RegisterClass<TBTAnalogDemux> regDemux("analog.bib");
}  // namespace

}  // namespace telvarin
