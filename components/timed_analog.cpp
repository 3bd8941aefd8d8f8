/*
 * Implements the timed analog blocks (integrator, differentiator, mean value, signal generator),
 * the A/D and D/A converters and the correction table, along with the six-byte real format in
 * which their files store times. The integrator and differentiator share TTimeBaseBlock, which
 * reads the performance counter in Calculate and hands each step to their Sample or Continuous.
 * The mean value block advances on timer ticks instead. Properties go through FillDialog, the
 * host's Execute and ApplyDialog on a dialog object, so a cancelled dialog changes nothing.
 * SaveData and LoadData read and write fields in matching order after the base block's data.
 */
#include "components/timed_analog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/clock_service.h"
#include "core/extended.h"
#include "core/language.h"
#include "core/number_text.h"
#include "core/registry.h"

namespace telvarin {

// ---- 6-byte real ---------------------------------------------------------------

namespace {
// Layout used below: byte 0 is the exponent biased by 129, and bytes 1 to 5 hold a 39-bit fraction
// below an implied leading 1, lowest byte first. The top bit of byte 5 is the sign, and an
// exponent byte of 0 means zero.
constexpr int kReal48Bias = 129;
constexpr int kReal48FractionBits = 39;
constexpr uint64_t kReal48FractionMask = (uint64_t{1} << kReal48FractionBits) - 1;
}  // namespace

// Rounds to the nearest value. For v = 1, frexp gives m = 0.5 and e = 1, so the exponent byte is 1
// - 1 + 129 = 129 and the fraction (2·0.5 - 1)·2^39 is 0. Zero and NaN both give six zero bytes.
Real48 EncodeReal48(double v) {
  Real48 b{};
  if (v == 0 || std::isnan(v)) return b;
  const bool negative = v < 0;
  int e = 0;
  const double m = std::frexp(std::fabs(v), &e);  // |v| = m * 2^e, m in [0.5, 1)
  int exponent = e - 1 + kReal48Bias;
  uint64_t fraction = 0;
  // Infinity gets an exponent past 255, so the clamp below turns it into the largest finite value
  // with its sign.
  if (std::isinf(v)) {
    exponent = 256;
  } else {
    // 2m - 1 lies in [0, 1) and is the part below the implied 1, scaled here to 39 bits.
    fraction = static_cast<uint64_t>(std::nearbyint(std::ldexp(2 * m - 1, kReal48FractionBits)));
    if (fraction > kReal48FractionMask) {  // rounded up to the next power of two
      fraction = 0;
      ++exponent;
    }
  }
  if (exponent < 1) return b;  // too small: zero
  if (exponent > 255) {        // too large: the largest value
    exponent = 255;
    fraction = kReal48FractionMask;
  }
  b[0] = static_cast<uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) b[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  if (negative) b[5] |= 0x80;
  return b;
}

// Inverse of EncodeReal48: the value is (1 + fraction/2^39) · 2^(exponent - 129). The mask drops
// the sign bit, which shares byte 5 with the fraction's top bits.
double DecodeReal48(const Real48& b) {
  if (b[0] == 0) return 0;
  uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= uint64_t{b[1 + i]} << (8 * i);
  fraction &= kReal48FractionMask;
  const double v = std::ldexp(1 + std::ldexp(static_cast<double>(fraction), -kReal48FractionBits), b[0] - kReal48Bias);
  return (b[5] & 0x80) ? -v : v;
}

// The bytes are those the files hold; the tests check that the encoder
// gives the same.
const std::array<TimeBaseEntry, kTimeBaseCount> kTimeBases = {{
    {"Maximum", "Maximum", -1, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {"1 ms", "1 ms", 0.001, {0x77, 0x8d, 0x97, 0x6e, 0x12, 0x03}},
    {"2 ms", "2 ms", 0.002, {0x78, 0x8d, 0x97, 0x6e, 0x12, 0x03}},
    {"5 ms", "5 ms", 0.005, {0x79, 0x71, 0x3d, 0x0a, 0xd7, 0x23}},
    {"10 ms", "10 ms", 0.01, {0x7a, 0x71, 0x3d, 0x0a, 0xd7, 0x23}},
    {"20 ms", "20 ms", 0.02, {0x7b, 0x71, 0x3d, 0x0a, 0xd7, 0x23}},
    {"50 ms", "50 ms", 0.05, {0x7c, 0xcd, 0xcc, 0xcc, 0xcc, 0x4c}},
    {"100 ms", "100 ms", 0.1, {0x7d, 0xcd, 0xcc, 0xcc, 0xcc, 0x4c}},
    {"200 ms", "200 ms", 0.2, {0x7e, 0xcd, 0xcc, 0xcc, 0xcc, 0x4c}},
    {"500 ms", "500 ms", 0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"1 Sekunde", "1 Second", 1, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"2 Sekunden", "2 Seconds", 2, {0x82, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"5 Sekunden", "5 Seconds", 5, {0x83, 0x00, 0x00, 0x00, 0x00, 0x20}},
    {"10 Sekunden", "10 Seconds", 10, {0x84, 0x00, 0x00, 0x00, 0x00, 0x20}},
    {"30 Sekunden", "30 Seconds", 30, {0x85, 0x00, 0x00, 0x00, 0x00, 0x70}},
    {"1 Minute", "1 Minute", 60, {0x86, 0x00, 0x00, 0x00, 0x00, 0x70}},
    {"2 Minuten", "2 Minutes", 120, {0x87, 0x00, 0x00, 0x00, 0x00, 0x70}},
    {"5 Minuten", "5 Minutes", 300, {0x89, 0x00, 0x00, 0x00, 0x00, 0x16}},
    {"10 Minuten", "10 Minutes", 600, {0x8a, 0x00, 0x00, 0x00, 0x00, 0x16}},
    {"20 Minuten", "20 Minutes", 1200, {0x8b, 0x00, 0x00, 0x00, 0x00, 0x16}},
    {"30 Minuten", "30 Minutes", 1800, {0x8b, 0x00, 0x00, 0x00, 0x00, 0x61}},
}};

// Texts for the mean value block's interval choices, in dialog order; an index out of range gives
// an empty pair.
Text2 MeanIntervalText(int index) {
  static const char* const kTexts[kMeanIntervalCount][2] = {
      {"0.1 Sekunden", "0.1 Second"}, {"0.2 Sekunden", "0.2 Second"}, {"0.5 Sekunden", "0.5 Second"},
      {"1 Sekunde", "1 Second"},      {"2 Sekunden", "2 Seconds"},    {"5 Sekunden", "5 Seconds"},
      {"10 Sekunden", "10 Seconds"},  {"30 Sekunden", "30 Seconds"},  {"1 Minute", "1 Minute"},
      {"2 Minuten", "2 Minutes"},     {"5 Minuten", "5 Minutes"},     {"10 Minuten", "10 Minutes"},
      {"20 Minuten", "20 Minutes"},   {"30 Minuten", "30 Minutes"}};
  if (index < 0 || index >= kMeanIntervalCount) return {};
  return {kTexts[index][0], kTexts[index][1]};
}

// The count is seconds × 20, rounded, so 0.1 s gives 2 and 1 s gives 20. Zero, negative or NaN
// give 1, since !(ticks >= 1) is also true for NaN, and anything from 1e9 up is held at 1e9 so the
// int32 cast stays in range.
int32_t TicksForInterval(double seconds) {
  // A file may hold any interval: keep the count where it converts.
  const double ticks = std::nearbyint(seconds * 20);
  if (!(ticks >= 1)) return 1;
  return ticks < 1e9 ? static_cast<int32_t>(ticks) : 1'000'000'000;
}

namespace {

// Raw six bytes with no tag, matching what ReadReal48 expects.
void WriteReal48(TWriter& w, const Real48& b) { w.Write(b.data(), b.size()); }
Real48 ReadReal48(TReader& r) {
  Real48 b;
  r.Read(b.data(), b.size());
  return b;
}

// The counter frequency, never 0 (it divides).
int64_t CounterFrequency() {
  const int64_t f = Clock().PerformanceFrequency();
  return f > 0 ? f : 1;
}

}  // namespace

// ---- integrator and differentiator ---------------------------------------------

TTimeBaseBlock::TTimeBaseBlock() {
  // Input 0 is the signal, and input 1 is an active-low reset handled at the top of Calculate.
  SetInputCount(2);
  SetOutputCount(1);
  HasPropertiesDialog = true;
}

void TTimeBaseBlock::NameInputs() {
  InputPins[0].Label = "E";
  InputPins[1].Label = "/RST";
}

void TTimeBaseBlock::NameOutputs() { OutputPins[0].Label = "A"; }

// k_ counts sample instants from reference_; starting at 1 places the first sample one time base
// after the reference.
void TTimeBaseBlock::RestartClock() {
  reference_ = Clock().PerformanceCounter();
  k_ = 1;
}

// The time base is decoded only here, so a new choice made in the dialog takes effect at the next
// reset.
void TTimeBaseBlock::ResetState() {
  frequency_ = CounterFrequency();
  timeBase_ = DecodeReal48(TimeValue);
  RestartClock();
  Restart();
  SetAnalogOutput(0, 0);
}

void TTimeBaseBlock::Calculate() {
  // While input 1 is low, the output is held at 0 and the clock restarts, so counting begins
  // afresh when the input goes high.
  if (!GetInput(1)) {
    Restart();
    SetAnalogOutput(0, 0);
    RestartClock();
    return;
  }
  const int64_t now = Clock().PerformanceCounter();
  const double elapsed = static_cast<double>(now - reference_) / static_cast<double>(frequency_);
  // Sampled mode. A sample is due once elapsed time reaches k_ time bases; for example, with a
  // time base of 0.01 s and k_ = 3, it waits until rint(elapsed·100000) is at least 3000, i.e. 30
  // ms after the reference.
  if (timeBase_ > 0) {
    // In units of 10 µs, the sample instants counted from the reference.
    if (std::rint(elapsed * 100000) < timeBase_ * 100000 * k_) return;
    Sample(GetAnalogInput(0), timeBase_);
    // After 999 samples the reference moves to now and k_ starts again, which keeps k_ and the
    // product timeBase_·k_ bounded.
    if (++k_ == 1000) {
      k_ = 1;
      reference_ = now;
    }
  } else {
    // Continuous mode, used when the time base is zero or negative: reference_ moves on every
    // call, so elapsed is the time since the previous call.
    Continuous(GetAnalogInput(0), elapsed);
    reference_ = now;
  }
}

void TimeBaseDialog::Describe(DialogForm& form) {
  form.Caption = {"Zeitbasis", "Timebase"};
  std::vector<Text2> entries;
  for (const TimeBaseEntry& e : kTimeBases) entries.push_back({e.German, e.English});
  form.Combo({}, {}, Index, std::move(entries));
}

// A stored index outside the table shows the first entry.
void TTimeBaseBlock::FillDialog(TimeBaseDialog& dlg) const {
  dlg.Index = TimeIndex >= 0 && TimeIndex < kTimeBaseCount ? TimeIndex : 0;
}

// Stores both the index and that entry's bytes; a choice out of range leaves both as they were.
void TTimeBaseBlock::ApplyDialog(const TimeBaseDialog& dlg) {
  if (dlg.Index < 0 || dlg.Index >= kTimeBaseCount) return;
  TimeIndex = static_cast<int16_t>(dlg.Index);
  TimeValue = kTimeBases[dlg.Index].Bytes;
}

// The dialog works on a copy, and the block changes only when the host's Execute returns true.
void TTimeBaseBlock::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  TimeBaseDialog dlg;
  dlg.ComponentHelp = HelpContext;
  FillDialog(dlg);
  if (host->Execute(dlg)) ApplyDialog(dlg);
}

// Writes the six time bytes and then the index, the order in which LoadData reads them back.
void TTimeBaseBlock::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  WriteReal48(w, TimeValue);
  w.WriteInt16Raw(TimeIndex);
}

void TTimeBaseBlock::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  TimeValue = ReadReal48(r);
  TimeIndex = r.ReadInt16Raw();
  // Older files lacked the seven millisecond entries at the top of the list.
  if (version < 3) TimeIndex = static_cast<int16_t>(TimeIndex + 7);
}

TBTIntegrierer::TBTIntegrierer() {
  Prefix = "INT";
  DisplayName = Tr("Integrierer", "Integral");
  HelpContext = 18485;
  TimeValue = kTimeBases[0].Bytes;
}

// Rectangle rule: each sample adds one time base times the input.
void TBTIntegrierer::Sample(Value e, double tb) {
  sum_ += tb * e;
  SetAnalogOutput(0, sum_);
}

void TBTIntegrierer::Continuous(Value e, double dt) {
  sum_ += e * dt;
  SetAnalogOutput(0, sum_);
}

TBTDifferenzierer::TBTDifferenzierer() {
  Prefix = "DIF";
  DisplayName = Tr("Differenzierer", "Differential");
  HelpContext = 18490;
  // Six zero bytes until the dialog is confirmed: continuous as well.
}

// Difference quotient over one time base, using the input from the previous sample.
void TBTDifferenzierer::Sample(Value e, double tb) {
  SetAnalogOutput(0, (e - previous_) / tb);
  previous_ = e;
}

void TBTDifferenzierer::Continuous(Value e, double dt) {
  // A zero dt leaves the output as it was but still records the input for the next call.
  if (dt != 0) SetAnalogOutput(0, (e - previous_) / dt);
  previous_ = e;
}

// ---- mean value ----------------------------------------------------------------

TBTMittelwert::TBTMittelwert() : Interval(kTimeBases[kMeanIntervalFirstTimeBase].Bytes) {
  SetInputCount(1);
  SetOutputCount(1);
  Prefix = Tr("MW", "MV");
  DisplayName = Tr("Mittelwert", "Mean value");
  HelpContext = 18435;
  HasPropertiesDialog = true;
  WantsTimer = true;
  // TicksPerSample must follow Interval, and ApplyDialog and LoadData recompute it the same way.
  TicksPerSample = TicksForInterval(DecodeReal48(Interval));
}

void TBTMittelwert::NameInputs() { InputPins[0].Label = "E"; }
void TBTMittelwert::NameOutputs() { OutputPins[0].Label = "A"; }

void TBTMittelwert::ResetState() {
  sum_ = 0;
  count_ = 0;  // a block left unfinished by the last run does not carry over
  SetAnalogOutput(0, 0);
  // Setting tick_ one short of TicksPerSample makes the first tick take a sample at once.
  tick_ = TicksPerSample - 1;
  first_ = true;
}

// Runs once per timer tick. With TicksPerSample 2 and Samples 3, ticks 1, 3 and 5 take samples and
// tick 5 outputs their mean. The first tick also copies the input straight to the output, so the
// output does not sit at 0 until the first mean is ready.
void TBTMittelwert::TimerTick() {
  ++tick_;
  if (first_) {
    first_ = false;
    SetAnalogOutput(0, GetAnalogInput(0));
  }
  if (tick_ < TicksPerSample) return;
  sum_ += GetAnalogInput(0);
  if (++count_ >= Samples) {
    SetAnalogOutput(0, sum_ / Samples);
    sum_ = 0;
    count_ = 0;
  }
  tick_ = 0;
}

// An index out of range shows the first interval.
void TBTMittelwert::FillDialog(MeanValueDialog& dlg) const {
  dlg.Index = IntervalIndex >= 0 && IntervalIndex < kMeanIntervalCount ? IntervalIndex : 0;
  dlg.Samples = Samples;
}

void MeanValueDialog::Describe(DialogForm& form) {
  form.Caption = {"Mittelwert", "Mean value"};
  std::vector<Text2> intervals;
  for (int i = 0; i < kMeanIntervalCount; ++i) intervals.push_back(MeanIntervalText(i));
  form.Combo({}, {"Messrate:", "Samples per Second"}, Index, std::move(intervals));
  form.Spin({}, {"Anzahl der Messwerte zur Bildung des Mittelwertes:", "Number of samples\rfor mean value"}, Samples, 2,
            1000);
}

// Interval index i maps to time base entry kMeanIntervalFirstTimeBase + i. Resetting tick_ makes
// the next tick sample. Samples is clamped to the spin range of 2 to 1000 even when the index is
// rejected.
void TBTMittelwert::ApplyDialog(const MeanValueDialog& dlg) {
  if (dlg.Index >= 0 && dlg.Index < kMeanIntervalCount) {
    IntervalIndex = static_cast<int16_t>(dlg.Index);
    Interval = kTimeBases[kMeanIntervalFirstTimeBase + dlg.Index].Bytes;
    TicksPerSample = TicksForInterval(DecodeReal48(Interval));
    tick_ = TicksPerSample - 1;
  }
  Samples = std::clamp(dlg.Samples, 2, 1000);
}

void TBTMittelwert::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  MeanValueDialog dlg;
  FillDialog(dlg);
  if (host->Execute(dlg)) ApplyDialog(dlg);
}

// Order: interval bytes, index, sample count; LoadData reads them in the same order.
void TBTMittelwert::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  WriteReal48(w, Interval);
  w.WriteInt16Raw(IntervalIndex);
  w.WriteInteger(Samples);
}

// The rate comes from the stored bytes, not from the index, which is read but not checked here.
void TBTMittelwert::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  Interval = ReadReal48(r);
  IntervalIndex = r.ReadInt16Raw();
  // A long average runs as stored; N below 1 would divide by it (the
  // dialog's least value then).
  const int32_t n = r.ReadInteger();
  Samples = n >= 1 ? n : 2;
  if (Samples != n) r.Warnings().Changed(Tr("Anzahl der Messwerte", "number of samples"), n, Samples);
  TicksPerSample = TicksForInterval(DecodeReal48(Interval));
}

// ---- signal generator ----------------------------------------------------------

TBTFktGenerator::TBTFktGenerator() {
  SetInputCount(2);
  SetOutputCount(5);
  Prefix = "SG";
  DisplayName = Tr("Signalgenerator", "Signal generator");
  HelpContext = 18445;
}

void TBTFktGenerator::NameInputs() {
  InputPins[0].Label = "f";
  InputPins[1].Label = "A";
}

namespace {
enum : int32_t { kDwn = 0, kRup = 1, kTri = 2, kRec = 3, kSin = 4 };
}

void TBTFktGenerator::NameOutputs() {
  static const char* const kLabels[5] = {"DWN", "RUP", "TRI", "REC", "SIN"};
  for (int32_t j = 0; j < 5; ++j) OutputPins[j].Label = kLabels[j];
}

// The phase restarts at 0 and last_ at now, so the first Calculate measures from the reset.
void TBTFktGenerator::ResetState() {
  SetAnalogOutput(kDwn, 0);
  phase_ = 0;
  frequency_ = CounterFrequency();
  last_ = Clock().PerformanceCounter();
}

// phase_ is the time in seconds since the start of the current period; each call adds the counter
// time since the previous call.
void TBTFktGenerator::Calculate() {
  const int64_t now = Clock().PerformanceCounter();
  phase_ += static_cast<double>(now - last_) / static_cast<double>(frequency_);
  last_ = now;
  double f = static_cast<double>(GetAnalogInput(0));
  // The test also catches NaN. Frequencies below 0.001 run at 0.001, a period of 1000 s.
  if (!(f >= 0.001)) f = 0.001;
  const Value a = GetAnalogInput(1);
  const double period = 1 / f;
  if (phase_ > period) {
    phase_ -= period;
    // A cycle longer than a period would otherwise leave the phase growing
    // without bound, and the waves beyond their amplitude.
    if (phase_ >= period) phase_ = std::fmod(phase_, period);
  }
  // p is the fraction of the period, from 0 to 1. Example: a = 2 and p = 0.25 give SIN 2, REC 2,
  // TRI 0, RUP -1 and DWN 1.
  const double p = phase_ / period;
  const Value sine = a * std::sin(2 * std::numbers::pi * p);
  SetAnalogOutput(kSin, sine);
  // In the first half-period, where the sine is not negative, REC is +a and TRI rises from -a to
  // +a. In the second half REC is -a and TRI falls back from +a to -a.
  if (sine >= 0) {
    SetAnalogOutput(kRec, a);
    SetAnalogOutput(kTri, 4 * a * p - a);
  } else {
    SetAnalogOutput(kRec, -a);
    SetAnalogOutput(kTri, 4 * (a - a * p) - a);
  }
  // RUP rises from -a to +a over each period, and DWN mirrors it.
  SetAnalogOutput(kRup, 2 * a * p - a);
  SetAnalogOutput(kDwn, a - 2 * a * p);
}

// ---- value text ----------------------------------------------------------------

namespace {
std::string ValueText(Value v) { return ValueToText(v); }
// What the user typed; text that is not a whole number gives what its
// leading number (or 0) gives, as the edit fields have always read it.
Value TextValue(std::string_view text) {
  Value v = 0;
  TextToValue(text, v);
  return v;
}
}  // namespace

// ---- converters ----------------------------------------------------------------

TConverter::TConverter() { HasPropertiesDialog = true; }

// step_ is the analog value of one code step: a range of 0 to 10 with 8 bits gives 10/255. With
// Minimum above Maximum the step is negative.
void TConverter::ResetState() {
  const int32_t n = Bits();
  step_ = (Maximum - Minimum) / static_cast<Value>((uint32_t{1} << n) - 1);
}

// Minimum and Maximum are written as ten-byte extended values, minimum first.
void TConverter::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  const Extended10 lo = EncodeExtended(Minimum), hi = EncodeExtended(Maximum);
  w.Write(lo.data(), lo.size());
  w.Write(hi.data(), hi.size());
}

void TConverter::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  Extended10 lo, hi;
  r.Read(lo.data(), lo.size());
  r.Read(hi.data(), hi.size());
  Minimum = DecodeExtended(lo);
  Maximum = DecodeExtended(hi);
}

void ConverterDialog::Describe(DialogForm& form) {
  form.Caption = {"Wandler", "Converter"};
  form.StaysOnTop = true;
  form.Spin({"Wandler-Auflösung in Bit", "Resolution [bits]"}, {}, Bits, 2, 16);
  const Text2 range{"Analogwerte", "Range"};
  form.Edit(range, {"Minimaler Analogwert:", "Minimum"}, Minimum);
  form.Edit(range, {"Maximaler Analogwert:", "Maximum"}, Maximum);
}

void TConverter::FillDialog(ConverterDialog& dlg) const {
  dlg.Bits = Bits();
  dlg.Minimum = ValueText(Minimum);
  dlg.Maximum = ValueText(Maximum);
}

// Bits are clamped to the dialog's range of 2 to 16; the range texts are read as described at
// TextValue.
void TConverter::ApplyDialog(const ConverterDialog& dlg) {
  SetBits(std::clamp(dlg.Bits, 2, 16));
  Minimum = TextValue(dlg.Minimum);
  Maximum = TextValue(dlg.Maximum);
}

void TConverter::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  ConverterDialog dlg;
  FillDialog(dlg);
  if (host->Execute(dlg)) ApplyDialog(dlg);
}

TBTADC::TBTADC() {
  SetInputCount(1);
  SetOutputCount(8);
  Prefix = "ADC";
  DisplayName = Tr("A/D-Wandler", "A/D-converter");
  HelpContext = 18395;
}

// A code has 1 to 16 bits; without any, the dialog's least width.
static int32_t ConverterWidth(int32_t stored) { return stored >= 1 ? std::min(stored, 16) : 2; }

// The stored pin count decides the width: one input and ConverterWidth outputs, so a stored 0
// gives 2 outputs and 20 gives 16.
PinCounts TBTADC::RunnablePinCounts(PinCounts stored) const { return {1, ConverterWidth(stored.Outputs)}; }

void TBTADC::NameInputs() { InputPins[0].Label = "E"; }

// Output 0 carries the most significant bit: with 8 outputs it is labelled D7 and the last output
// D0.
void TBTADC::NameOutputs() {
  for (int32_t j = 0; j < OutputCount; ++j) OutputPins[j].Label = "D" + std::to_string(OutputCount - 1 - j);
}

uint32_t TBTADC::Code(Value e) const {
  // The range may be given either way round; the input is limited to it.
  const Value lo = std::min(Minimum, Maximum), hi = std::max(Minimum, Maximum);
  if (std::isnan(e)) return 0;
  const Value v = std::clamp(e, lo, hi);
  // A range of zero width (or a step that is not a number) has only code 0.
  const Value q = (v - Minimum) / step_;
  if (!std::isfinite(q)) return 0;
  const Value top = static_cast<Value>((uint32_t{1} << Bits()) - 1);
  // Example: range 0 to 10, 8 bits and input 5 give q = 127.5, which rint rounds to 128 (ties go
  // to even). The mask keeps at most 16 bits.
  return static_cast<uint32_t>(std::rint(std::clamp(q, Value{0}, top))) & 0xFFFF;
}

void TBTADC::Calculate() {
  const uint32_t code = Code(GetAnalogInput(0));
  const int32_t n = OutputCount;
  // Bit k of the code goes to output n-1-k, matching the labels.
  for (int32_t k = 0; k < n; ++k) SetOutput(n - 1 - k, (code >> k) & 1);
}

TBTDAC::TBTDAC() {
  SetInputCount(8);
  SetOutputCount(1);
  Prefix = "DAC";
  DisplayName = Tr("D/A-Wandler", "D/A-converter");
  HelpContext = 18400;
}

PinCounts TBTDAC::RunnablePinCounts(PinCounts stored) const { return {ConverterWidth(stored.Inputs), 1}; }

// The D/A converter is numbered the other way round: input i is bit i and is labelled Di.
void TBTDAC::NameInputs() {
  for (int32_t i = 0; i < InputCount; ++i) InputPins[i].Label = "D" + std::to_string(i);
}

void TBTDAC::NameOutputs() { OutputPins[0].Label = "A"; }

void TBTDAC::Calculate() {
  uint32_t code = 0;
  for (int32_t i = 0; i < InputCount; ++i)
    if (GetInput(i)) code |= 1u << i;
  // Code 0 gives Minimum and the top code gives Maximum, since step_ splits the range into 2^n - 1
  // steps.
  SetAnalogOutput(0, static_cast<Value>(code) * step_ + Minimum);
}

// ---- correction table ----------------------------------------------------------

std::vector<CorrectionPoint> DefaultCorrectionTable() { return {{0, 0}, {1, 1}}; }

namespace {
// The line through a and b, at x.
Value Line(const CorrectionPoint& a, const CorrectionPoint& b, Value x) {
  // Extends the line through b: b.Out plus x's distance from b.In times the slope. a.In and b.In
  // must differ.
  return b.Out + (x - b.In) * (b.Out - a.Out) / (b.In - a.In);
}
}  // namespace

// Needs at least two points sorted by distinct inputs, as SetPoints ensures; outside the table the
// end segment is extended. Example with (0,0), (1,1), (2,4) and x = 1.5: mid is 1, and since 1.5 >
// 1, lo becomes 1. That gives Line((1,1), (2,4)) = 4 + (1.5 - 2)·3 = 2.5.
Value Interpolate(const std::vector<CorrectionPoint>& p, Value x) {
  const size_t last = p.size() - 1;
  if (x < p[0].In) return Line(p[0], p[1], x);
  if (x > p[last].In) return Line(p[last - 1], p[last], x);
  size_t lo = 0, hi = last;
  // Keeps p[lo].In ≤ x ≤ p[hi].In and stops once the two points are adjacent.
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    if (x <= p[mid].In)
      hi = mid;
    else
      lo = mid;
  }
  return Line(p[lo], p[hi], x);
}

void CorrectionTableDialog::Describe(DialogForm& form) {
  form.Caption = {"Korrekturtabelle", "Table of correction"};
  const Text2 group{"Korrekturwert", "Correction value"};
  form.Edit(group, InputHeading(), InputText);
  form.Edit(group, OutputHeading(), OutputText);
  form.Note({},
            {"Ausgangswerte zwischen, unter und über den Eingangswerte werden linear interpoliert. Dazu sind mindestens "
             "zwei Wertepaare erforderlich.",
             "Output values between, below and above the input values are linear interpolated. Therefore at least two "
             "points are required."});
}

const char* ClearCorrectionTableQuestion() {
  return Tr("Liste mit Korrekturwerten komplett löschen?", "Clear list of correction values?");
}

TBTKorrekturtabelle::TBTKorrekturtabelle() : points_(DefaultCorrectionTable()) {
  SetInputCount(1);
  SetOutputCount(1);
  Prefix = Tr("KT", "CT");
  DisplayName = Tr("Korrekturtabelle", "Correction table");
  HelpContext = 18410;
  HasPropertiesDialog = true;
}

void TBTKorrekturtabelle::NameInputs() { InputPins[0].Label = "E"; }
void TBTKorrekturtabelle::NameOutputs() { OutputPins[0].Label = "A"; }

void TBTKorrekturtabelle::Calculate() { SetAnalogOutput(0, Interpolate(points_, GetAnalogInput(0))); }

void TBTKorrekturtabelle::ResetState() { SetAnalogOutput(0, 0); }

// Rejects any input that is not finite. Sorts by input, keeps the first point of each run of equal
// inputs, and accepts the list only if two points remain; when it returns false, points_ is left
// as it was.
bool TBTKorrekturtabelle::SetPoints(std::vector<CorrectionPoint> points) {
  for (const CorrectionPoint& p : points)
    if (!std::isfinite(p.In)) return false;
  std::stable_sort(points.begin(), points.end(),
                   [](const CorrectionPoint& a, const CorrectionPoint& b) { return a.In < b.In; });
  points.erase(std::unique(points.begin(), points.end(),
                           [](const CorrectionPoint& a, const CorrectionPoint& b) { return a.In == b.In; }),
               points.end());
  if (points.size() < 2) return false;
  points_ = std::move(points);
  return true;
}

// ---- correction table dialog ----

namespace {
void SortByInput(std::vector<CorrectionPoint>& points) {
  std::stable_sort(points.begin(), points.end(),
                   [](const CorrectionPoint& a, const CorrectionPoint& b) { return a.In < b.In; });
}
}  // namespace

// Selects the first point whose input is at least the typed value, otherwise the last point; an
// empty list gives -1.
void CorrectionTableDialog::TypeInput(const std::string& text) {
  InputText = text;
  const Value x = TextValue(text);
  Selected = static_cast<int>(Points.size()) - 1;
  for (size_t i = 0; i < Points.size(); ++i) {
    if (Points[i].In >= x) {
      Selected = static_cast<int>(i);
      break;
    }
  }
}

// Copies the clicked row into both edit fields; rows out of range are ignored.
void CorrectionTableDialog::ClickRow(int row) {
  if (row < 0 || row >= static_cast<int>(Points.size())) return;
  Selected = row;
  InputText = ValueText(Points[row].In);
  OutputText = ValueText(Points[row].Out);
}

namespace {
bool HasSelection(const CorrectionTableDialog& d) {
  return d.Selected >= 0 && d.Selected < static_cast<int>(d.Points.size());
}
}  // namespace

// Adding needs a selection and an input that differs from the selected point's input.
bool CorrectionTableDialog::CanAdd() const {
  return HasSelection(*this) && TextValue(InputText) != Points[Selected].In;
}

bool CorrectionTableDialog::CanChange() const {
  if (!HasSelection(*this)) return false;
  const CorrectionPoint& s = Points[Selected];
  const Value in = TextValue(InputText);
  return in != s.In || TextValue(OutputText) != s.Out;
}

// Add and Change also refuse an input that another point already has, so
// the table can never hold two points with one input.
bool CorrectionTableDialog::Add() {
  if (!CanAdd()) return false;
  const CorrectionPoint p{TextValue(InputText), TextValue(OutputText)};
  if (!std::isfinite(p.In)) return false;
  for (const CorrectionPoint& q : Points)
    if (q.In == p.In) return false;
  Points.push_back(p);
  SortByInput(Points);
  // After sorting, the selection follows the new point to its place.
  Selected = static_cast<int>(std::find(Points.begin(), Points.end(), p) - Points.begin());
  return true;
}

bool CorrectionTableDialog::Change() {
  if (!CanChange()) return false;
  const CorrectionPoint p{TextValue(InputText), TextValue(OutputText)};
  if (!std::isfinite(p.In)) return false;
  for (size_t i = 0; i < Points.size(); ++i)
    if (static_cast<int>(i) != Selected && Points[i].In == p.In) return false;
  Points[Selected] = p;
  SortByInput(Points);
  Selected = static_cast<int>(std::find(Points.begin(), Points.end(), p) - Points.begin());
  return true;
}

// After removal, the selection stays on the same row or moves to the new last row, and becomes -1
// when the list is empty.
bool CorrectionTableDialog::Delete() {
  if (!CanDelete() || !HasSelection(*this)) return false;
  Points.erase(Points.begin() + Selected);
  Selected = std::min(Selected, static_cast<int>(Points.size()) - 1);
  return true;
}

// Resets to the two points (0,0) and (1,1) and selects the first.
bool CorrectionTableDialog::Clear() {
  if (!CanClear()) return false;
  Points = DefaultCorrectionTable();
  Selected = 0;
  return true;
}

// The dialog edits a copy; the first row is selected and both edit fields start at "0".
void TBTKorrekturtabelle::FillDialog(CorrectionTableDialog& dlg) const {
  dlg.Points = points_;
  dlg.Selected = 0;
  dlg.InputText = "0";
  dlg.OutputText = "0";
}

// If SetPoints rejects the list, the block keeps its previous table.
void TBTKorrekturtabelle::ApplyDialog(const CorrectionTableDialog& dlg) { SetPoints(dlg.Points); }

void TBTKorrekturtabelle::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  CorrectionTableDialog dlg;
  FillDialog(dlg);
  if (host->Execute(dlg)) ApplyDialog(dlg);
}

// The point count, then each point's input and output in table order.
void TBTKorrekturtabelle::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteInteger(static_cast<int32_t>(points_.size()));
  for (const CorrectionPoint& p : points_) {
    w.WriteFloat(p.In);
    w.WriteFloat(p.Out);
  }
}

void TBTKorrekturtabelle::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  // Each point is two numbers of at least two bytes (tag and an int8).
  const int32_t count = r.ReadCount(4);
  std::vector<CorrectionPoint> points(static_cast<size_t>(count));
  for (CorrectionPoint& p : points) {
    p.In = r.ReadFloat();
    p.Out = r.ReadFloat();
  }
  // The program writes sorted tables of distinct inputs; a file with fewer
  // than two usable points cannot be interpolated.
  if (!SetPoints(std::move(points))) {
    // What the dialog's "clear" gives.
    r.Warnings().Add(Tr("Tabelle ohne zwei verschiedene Stützpunkte, Standardtabelle verwendet",
                        "table without two distinct points, default table used"));
    SetPoints(DefaultCorrectionTable());
  }
}

// ---- drawing -----------------------------------------------------------------

void TBTIntegrierer::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "d(+)", 40, colours::kBlack);
}

void TBTDifferenzierer::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "d(-)", 40, colours::kBlack);
}

void TBTMittelwert::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, Tr("MW", "MV"), 40, colours::kBlack);
}

void TBTFktGenerator::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "SG", 40, colours::kBlack);
}

void TBTADC::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "A/D", 40, colours::kBlack);
}

void TBTDAC::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "D/A", 40, colours::kBlack);
}

void TBTKorrekturtabelle::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, Tr("KT", "CT"), 40, colours::kBlack);
}

namespace {
// Each block type registers under a library name: the converters under "wandler.bib", all the
// others under "analog.bib".
const RegisterClass<TBTIntegrierer> regIntegrierer("analog.bib");
const RegisterClass<TBTDifferenzierer> regDifferenzierer("analog.bib");
const RegisterClass<TBTMittelwert> regMittelwert("analog.bib");
const RegisterClass<TBTFktGenerator> regFktGenerator("analog.bib");
const RegisterClass<TBTADC> regAdc("wandler.bib");
const RegisterClass<TBTDAC> regDac("wandler.bib");
const RegisterClass<TBTKorrekturtabelle> regKorrektur("analog.bib");
}  // namespace

}  // namespace telvarin
