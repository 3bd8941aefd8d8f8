#include "components/clocks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/clock_service.h"
#include "core/language.h"
#include "core/registry.h"

namespace telvarin {

namespace {

double Seconds(int64_t counts) {
  return static_cast<double>(counts) / static_cast<double>(Clock().PerformanceFrequency());
}

}  // namespace

// ---- dialogs ----------------------------------------------------------------------

void TaktDialog::Describe(DialogForm& form) {
  form.Caption = {"Taktgeber", "Pulse generator"};
  form.Spin({"Periodendauer", "Interval"}, {}, HalfPeriod, 1, 9999, "* 100 ms");
}

void HiTaktDialog::Describe(DialogForm& form) {
  form.Caption = {"Taktgeber", "Pulse generator"};
  form.Spin({"Frequenz", "Frequency"}, {}, Frequency, 1, 1000, "Hz");
}

void RandomDialog::Describe(DialogForm& form) {
  form.Caption = {"Zufallsgenerator", "Random"};
  const Text2 group{"Einstellungen", "Output"};
  form.Spin(group, {"Der Zufallswert soll schwanken von:", "Range from:"}, Von, -999999, 999999);
  form.Spin(group, {"bis:", "to:"}, Bis, -999999, 999999);
  form.Radio(group, Digital, {"&Digitaler Ausgang (binär)", "Digital output (High/Low)"},
             {"&Analoger Ausgang (Fließkomma)", "Analogue output (float)"});
}

int32_t TaktDlgOk(int32_t halfPeriod) { return std::clamp(halfPeriod, 1, 9999); }
int32_t HiTaktDlgOk(int32_t frequency) { return std::clamp(frequency, 1, 1000); }

int32_t RandomBits(int32_t bis) {
  int32_t n = 1;
  for (int32_t b = bis; b > 1; b >>= 1) ++n;
  return n;
}

RandomSettings RandomDlgOk(int32_t von, int32_t bis, bool digital) {
  von = std::clamp(von, -999999, 999999);
  bis = std::clamp(bis, -999999, 999999);
  if (bis < von) std::swap(von, bis);
  return {von, bis, digital, digital ? RandomBits(bis) : 1};
}

// ---- fixed slow clock ----------------------------------------------------------

TBTTaktgeber::TBTTaktgeber() {
  SetOutputCount(1);
  Prefix = "G";
  DisplayName = Tr("Taktgenerator\r0,1s...1000s", "Pulse generator\r0,1s...1000s");
  HelpContext = 18270;
  HasPropertiesDialog = true;
  WantsTimer = true;
}

void TBTTaktgeber::NameOutputs() { SetPinLabels(OutputPins, {""}); }

void TBTTaktgeber::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteInteger(HalfPeriod);
}

void TBTTaktgeber::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  HalfPeriod = r.ReadInteger();
}

void TBTTaktgeber::TimerTick() {
  // ">=" rather than "==": the same for every count the dialog allows, and a
  // count of 0 or less from a damaged file cannot leave the counter running
  // on for ever.
  if (++ticks_ >= HalfPeriod) {
    level_ = !level_;
    ticks_ = 0;
  }
}

void TBTTaktgeber::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  TaktDialog dlg;
  dlg.HalfPeriod = HalfPeriod;
  if (host->Execute(dlg)) HalfPeriod = TaktDlgOk(dlg.HalfPeriod);
}

// ---- input-controlled slow clock --------------------------------------------------

TBTTaktgeber_ES::TBTTaktgeber_ES() {
  SetInputCount(1);
  SetOutputCount(1);
  Prefix = "G";
  DisplayName = Tr("Takt, einstellbar\r0,1s...1000s", "Pulse, adjustable\r0,1s...1000s");
  HelpContext = 18285;
  WantsTimer = true;
}

void TBTTaktgeber_ES::NameInputs() { SetPinLabels(InputPins, {"f"}); }
void TBTTaktgeber_ES::NameOutputs() { SetPinLabels(OutputPins, {"CLK"}); }

void TBTTaktgeber_ES::Calculate() {
  SetOutput(0, level_);
  // The input is a period in seconds in steps of 0.1 s. Limited before it
  // becomes an integer: a huge input or not-a-number gives a bound, not an
  // undefined conversion (not-a-number counts as the lowest).
  const Value v = GetAnalogInput(0) * 10;
  n_ = std::isnan(v) ? 1 : static_cast<int32_t>(std::nearbyint(std::clamp(v, Value(1), Value(10000))));
}

void TBTTaktgeber_ES::TimerTick() {
  // "Exceeds", not "equals": N may drop below the counter at any cycle.
  if (++ticks_ > n_) {
    level_ = !level_;
    ticks_ = 0;
  }
}

// ---- fixed fast clock -------------------------------------------------------------

TBTHiTakt::TBTHiTakt() {
  SetOutputCount(1);
  Prefix = "G";
  DisplayName = Tr("Taktgenerator\r1Hz...1kHz", "Pulse generator\r1Hz...1kHz");
  HelpContext = 18275;
  HasPropertiesDialog = true;
}

void TBTHiTakt::NameOutputs() { SetPinLabels(OutputPins, {""}); }

void TBTHiTakt::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteInteger(Frequency);
}

void TBTHiTakt::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  Frequency = r.ReadInteger();
}

void TBTHiTakt::Calculate() {
  const int64_t now = Clock().PerformanceCounter();
  const double t = std::nearbyint(Seconds(now - reference_) * 100000);  // units of 10 us
  // The switching instants are the multiples of the half period from the
  // reference, which moves to the present after every 999 of them.
  if (t >= 100000.0 / (2.0 * Frequency) * k_) {
    level_ = !level_;
    SetOutput(0, level_);
    if (++k_ == 1000) {
      k_ = 1;
      reference_ = now;
    }
  }
}

void TBTHiTakt::ResetState() {
  reference_ = Clock().PerformanceCounter();
  level_ = false;
  SetOutput(0, false);
  k_ = 1;
}

void TBTHiTakt::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  HiTaktDialog dlg;
  dlg.Frequency = Frequency;
  if (host->Execute(dlg)) Frequency = HiTaktDlgOk(dlg.Frequency);
}

// ---- input-controlled fast clock --------------------------------------------------

TBTVCO::TBTVCO() {
  SetInputCount(1);
  SetOutputCount(1);
  Prefix = "VCO";
  DisplayName = Tr("Takt, einstellbar\r0.01Hz...1kHz", "Pulse, adjustable\r0.01Hz...1kHz");
  HelpContext = 18290;
}

void TBTVCO::NameInputs() { SetPinLabels(InputPins, {"f"}); }
void TBTVCO::NameOutputs() { SetPinLabels(OutputPins, {"CLK"}); }

void TBTVCO::Calculate() {
  const int64_t now = Clock().PerformanceCounter();
  double f = static_cast<double>(GetAnalogInput(0));
  if (!(f >= 0.01)) f = 0.01;  // not-a-number too
  if (f > 1000) f = 1000;
  frequency_ = f;
  // The f^2 term shortens the half period a little at high frequencies,
  // making up for toggling only at cycle boundaries.
  if (Seconds(now - lastToggle_) >= 1 / (2 * (f + f * f / 50000))) {
    level_ = !level_;
    SetOutput(0, level_);
    lastToggle_ = now;
  }
}

void TBTVCO::ResetState() {
  lastToggle_ = Clock().PerformanceCounter();
  level_ = false;
  SetOutput(0, false);
}

// ---- frequency counter ------------------------------------------------------------

TBTFreqCount::TBTFreqCount() {
  SetInputCount(1);
  SetOutputCount(1);
  Prefix = "FC";
  DisplayName = Tr("Frequenzzähler", "Frequency counter");
  HelpContext = 18510;
}

void TBTFreqCount::NameInputs() { SetPinLabels(InputPins, {"CLK"}); }
void TBTFreqCount::NameOutputs() { SetPinLabels(OutputPins, {"f"}); }

void TBTFreqCount::Calculate() {
  const int64_t now = Clock().PerformanceCounter();
  const bool in = GetInput(0);
  if (in && !previous_) {
    if (now != lastEdge_) smoothed_ = (smoothed_ + 9999 / static_cast<Value>(Seconds(now - lastEdge_))) / 10000;
    ++edges_;
    lastEdge_ = now;
  }
  previous_ = in;
  // A gate of one second: periods below 100 Hz, edges per second above.
  if (std::nearbyint(Seconds(now - gateStart_) * 100000) < 100000) return;
  SetAnalogOutput(0, smoothed_ <= 100 ? smoothed_ : static_cast<Value>(edges_));
  edges_ = 0;
  gateStart_ = now;
}

void TBTFreqCount::ResetState() {
  edges_ = 0;
  SetAnalogOutput(0, 0);
  smoothed_ = 0;
  gateStart_ = Clock().PerformanceCounter();
}

// ---- system time and date ---------------------------------------------------------

TBTSysTime::TBTSysTime() {
  SetOutputCount(4);
  Prefix = "TM";
  DisplayName = Tr("Systemzeit", "System time");
  HelpContext = 18220;
}

void TBTSysTime::NameOutputs() { SetPinLabels(OutputPins, {"ms", "S", "M", "H"}); }

void TBTSysTime::Calculate() {
  const LocalTime t = Clock().Now();
  SetAnalogOutput(0, t.Millisecond);
  SetAnalogOutput(1, t.Second);
  SetAnalogOutput(2, t.Minute);
  SetAnalogOutput(3, t.Hour);
}

TBTSysDate::TBTSysDate() {
  SetOutputCount(4);
  Prefix = "DT";
  DisplayName = Tr("Systemdatum", "System date");
  HelpContext = 18225;
}

void TBTSysDate::NameOutputs() { SetPinLabels(OutputPins, {"DOW", "D", "M", "Y"}); }

void TBTSysDate::Calculate() {
  const LocalTime t = Clock().Now();
  SetAnalogOutput(0, t.DayOfWeek);  // 1 Sunday ... 7 Saturday
  SetAnalogOutput(1, t.Day);
  SetAnalogOutput(2, t.Month);
  SetAnalogOutput(3, t.Year);
}

// ---- random generator ---------------------------------------------------------------

TBTRandom::TBTRandom() {
  SetOutputCount(1);
  Prefix = "RND";
  DisplayName = Tr("Random\rZufallswert", "Random");
  HelpContext = 18545;
  HasPropertiesDialog = true;
}

// Any count of 1 to 31 outputs runs in either mode (analog writes output 0,
// digital one bit of the 32-bit value per output), also when it does not
// match the bounds: the dialog sets it again on OK.
PinCounts TBTRandom::RunnablePinCounts(PinCounts stored) const {
  return {0, std::clamp(stored.Outputs, 1, RandomBits(INT32_MAX))};
}

void TBTRandom::NameOutputs() {
  const int32_t n = OutputCount;
  if (!Digital) {
    SetPinLabels(OutputPins, {"A"});
    return;
  }
  for (int32_t j = 0; j < n; ++j) OutputPins[j].Label = "B" + std::to_string(n - 1 - j);
}

void TBTRandom::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteBoolean(Digital);
  w.WriteInteger(Von);
  w.WriteInteger(Bis);
}

void TBTRandom::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  Digital = r.ReadBoolean();
  Von = r.ReadInteger();
  Bis = r.ReadInteger();
  NameOutputs();
}

void TBTRandom::Apply(const RandomSettings& s) {
  Von = s.Von;
  Bis = s.Bis;
  Digital = s.Digital;
  SetOutputCount(s.Outputs);
  NameOutputs();  // also when the count stayed: "A" and "B0" differ
}

void TBTRandom::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  RandomDialog dlg;
  dlg.Von = Von;
  dlg.Bis = Bis;
  dlg.Digital = Digital;
  if (host->Execute(dlg)) Apply(RandomDlgOk(dlg.Von, dlg.Bis, dlg.Digital));
}

void TBTRandom::Calculate() {
  if (++cycles_ < 5) return;
  cycles_ = 0;
  const int64_t von = Von, bis = Bis;
  if (!Digital) {
    const Value x = static_cast<Value>(rng_() >> 11) * 0x1p-53L;  // [0, 1)
    SetAnalogOutput(0, x * static_cast<Value>(std::llabs(bis - von)) + von);
    return;
  }
  // Bounds from a hand-made file may be crossed so that the range is empty;
  // then the lower bound itself.
  const int64_t size = std::llabs(bis - von + 1);
  const int64_t r = size > 0 ? std::uniform_int_distribution<int64_t>(0, size - 1)(rng_) : 0;
  const int64_t value = von + r;
  const int32_t n = OutputCount;
  for (int32_t j = 0; j < n; ++j) SetOutput(j, ((value >> (n - 1 - j)) & 1) != 0);  // two's complement
}

void TBTRandom::ResetState() {
  rng_.seed(static_cast<uint64_t>(Clock().PerformanceCounter()));
  cycles_ = 0;
}

// ---- drawing -----------------------------------------------------------------

namespace {

// One square-wave pulse across the middle of the body.
void DrawPulse(const TGrundBT& c, Canvas& canvas) {
  const Point m = c.BodyCentre();
  canvas.SetPen(c.MarkColour(), 4);
  canvas.Polyline({Point{m.X - 30, m.Y + 15}, Point{m.X - 15, m.Y + 15}, Point{m.X - 15, m.Y - 15},
                   Point{m.X + 15, m.Y - 15}, Point{m.X + 15, m.Y + 15}, Point{m.X + 30, m.Y + 15}});
}

}  // namespace

void TBTTaktgeber::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawPulse(*this, canvas);
}

void TBTTaktgeber_ES::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawPulse(*this, canvas);
}

void TBTHiTakt::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawPulse(*this, canvas);
}

void TBTVCO::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawPulse(*this, canvas);
}

void TBTFreqCount::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "f", 80, colours::kBlack, kFontItalic);
}

void TBTSysTime::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "T", 80, colours::kBlack);
}

void TBTSysDate::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "D", 80, colours::kBlack);
}

void TBTRandom::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "?", 80, colours::kBlack);
}

namespace {
const RegisterClass<TBTTaktgeber> regTakt("timer.bib");
const RegisterClass<TBTHiTakt> regHiTakt("timer.bib");
const RegisterClass<TBTTaktgeber_ES> regTaktES("timer.bib");
const RegisterClass<TBTVCO> regVco("timer.bib");
const RegisterClass<TBTFreqCount> regFreqCount("timer.bib");
const RegisterClass<TBTSysTime> regSysTime("timer.bib");
const RegisterClass<TBTSysDate> regSysDate("timer.bib");
const RegisterClass<TBTRandom> regRandom("diverses.bib");
}  // namespace

}  // namespace telvarin
