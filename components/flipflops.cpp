/*
 * Implements the flip-flops, the monoflop, the on/off delay, the delay line and the power-on
 * reset, along with their property dialogs, drawing and library registration. TFlipFlop always
 * drives /Q and Q as complements through Show. TEdgeFlipFlop applies the active-low /S and /R
 * first and calls each subclass's Clocked hook only while both are high, telling it whether the
 * clock just fell. The monoflop and the on/off delay react to input edges in Calculate and count
 * time in TimerTick, while the delay line and the power-on reset count system cycles in Calculate.
 * LoadData clamps stored settings, and ResetState sets outputs but leaves most previous input
 * levels as they were.
 */
#include "components/flipflops.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "core/language.h"
#include "core/registry.h"

namespace telvarin {

// ---- flip-flops --------------------------------------------------------------

TFlipFlop::TFlipFlop() { SetOutputCount(2); }

void TFlipFlop::NameOutputs() { SetPinLabels(OutputPins, {"/Q", "Q"}); }

// Output 1 is Q and output 0 is /Q, in the label order of NameOutputs.
void TFlipFlop::Show(bool q) {
  SetOutput(1, q);
  SetOutput(0, !q);
}

TBTRSFF::TBTRSFF() {
  SetInputCount(2);
  Prefix = "RS";
  DisplayName = Tr("RS-FlipFlop", "RS-FF");
  HelpContext = 18300;
}

void TBTRSFF::NameInputs() { SetPinLabels(InputPins, {"S", "R"}); }

void TBTRSFF::Calculate() {
  const bool s = GetInput(0);
  const bool r = GetInput(1);
  // S alone gives Q=1. R alone, or S and R together, gives Q=0 because R wins through !r. With
  // neither input high, Q holds.
  if (s || r) Show(!r);
}

void TBTRSFF::ResetState() { Show(false); }

TBTRSFFZ::TBTRSFFZ() {
  SetInputCount(3);
  Prefix = Tr("RSZ", "RSC");
  DisplayName = Tr("RS-FF\r(zustandsgest.)", "RS-FF\rwith clock");
  HelpContext = 18305;
}

void TBTRSFFZ::NameInputs() { SetPinLabels(InputPins, {"1S", "C1", "1R"}); }

void TBTRSFFZ::Calculate() {
  // While C1 is low nothing changes. While it is high, 1S wins over 1R, and with neither high Q
  // holds.
  if (!GetInput(1)) return;
  if (GetInput(0))
    Show(true);
  else if (GetInput(2))
    Show(false);
}

void TBTRSFFZ::ResetState() { Show(true); }

TBTDFFZ::TBTDFFZ() {
  SetInputCount(2);
  Prefix = Tr("DZ", "DL");
  DisplayName = Tr("D-FF\r(zustandsgest.)", "D-FF\r(transparent latch)");
  HelpContext = 18320;
}

void TBTDFFZ::NameInputs() { SetPinLabels(InputPins, {"1D", "C1"}); }

void TBTDFFZ::Calculate() {
  // A transparent latch: Q follows 1D while C1 is high and keeps its last value once C1 goes low.
  if (GetInput(1)) Show(GetInput(0));
}

void TBTDFFZ::ResetState() { Show(true); }

void TEdgeFlipFlop::Calculate() {
  const bool set = GetInput(0);  // /S and /R are active low
  const bool reset = GetInput(InputCount - 1);
  const bool clock = GetInput(kClockInput);
  bool q = State;
  // /R is applied after /S, so with both low Q ends at 0.
  if (!set) q = true;
  if (!reset) q = false;
  // The clock path runs only with /S and /R both high. Falling is true only when the last level
  // was 1 and this one is 0.
  if (set && reset) q = Clocked(q, clock, !clock && PrevClock);
  if (q != State) Show(q);
  State = q;
  // PrevClock is updated in every cycle, even while /S or /R forces Q, so an edge is never seen
  // against a stale level.
  PrevClock = clock;
}

// The previous clock level is kept: a run starts with the level the last one
// ended with (a new or loaded flip-flop with 0).
void TEdgeFlipFlop::ResetState() {
  // A run starts with Q=1 and /Q=0, and State matches it so the first Calculate compares against
  // the shown level.
  State = true;
  Show(true);
}

TBTRSFFF::TBTRSFFF() {
  SetInputCount(5);
  Prefix = Tr("RSF", "RS-MS");
  DisplayName = Tr("RS-FF\r(flankengest.)", "RS-FF\r(master-slave)");
  HelpContext = 18310;
}

void TBTRSFFF::NameInputs() { SetPinLabels(InputPins, {"/S", "1S", "|C1", "1R", "/R"}); }

void TBTRSFFF::ResetState() {
  TEdgeFlipFlop::ResetState();
  // The master starts equal to Q, so a falling edge with neither 1S nor 1R seen keeps Q at 1.
  Master = true;
}

bool TBTRSFFF::Clocked(bool q, bool clock, bool falling) {
  if (falling) return Master;
  // The master follows 1S/1R in every other cycle, also while the clock
  // stays low.
  if (GetInput(1)) Master = true;
  // 1R is applied after 1S, so with both high the master ends at 0.
  if (GetInput(3)) Master = false;
  return q;
}

TBTJKFF::TBTJKFF() {
  SetInputCount(5);
  Prefix = "JK";
  DisplayName = Tr("JK-FlipFlop\r(master-slave)", "JK-FF\r(master-slave)");
  HelpContext = 18315;
}

void TBTJKFF::NameInputs() { SetPinLabels(InputPins, {"/S", "1J", "|C1", "1K", "/R"}); }

void TBTJKFF::ResetState() {
  TEdgeFlipFlop::ResetState();
  // With both latches cleared, a falling edge before any rising edge leaves Q as it is.
  LatchedJ = LatchedK = false;
}

bool TBTJKFF::Clocked(bool q, bool clock, bool falling) {
  if (falling) {
    // At the falling edge the levels latched at the last rising edge decide. J and K together
    // toggle Q, J alone sets it, K alone resets it, and neither holds it.
    if (LatchedJ && LatchedK) return !State;
    if (LatchedJ) return true;
    if (LatchedK) return false;
    return q;
  }
  if (clock && !PrevClock) {  // J and K are taken at the rising edge
    LatchedJ = GetInput(1);
    LatchedK = GetInput(3);
  }
  return q;
}

TBTDFFF::TBTDFFF() {
  SetInputCount(4);
  Prefix = Tr("DF", "D-MS");
  DisplayName = Tr("D-FF\r(flankengest.)", "D-FF\r(master-slave)");
  HelpContext = 18325;
}

void TBTDFFF::NameInputs() { SetPinLabels(InputPins, {"/S", "1D", "|C1", "/R"}); }

// 1D is read at the falling edge itself, not latched earlier, so Q takes whatever 1D shows in that
// cycle.
bool TBTDFFF::Clocked(bool q, bool clock, bool falling) { return falling ? GetInput(1) : q; }

// ---- dialogs -----------------------------------------------------------------

int32_t SpinValue(std::string_view text, int32_t min, int32_t max) {
  // Parses decimal text into the spin range. For example, " 12 " gives 12, "abc", empty text and
  // "12x" give min, and "20000" with 1..9999 gives 9999.
  const std::string s(text);
  const char* begin = s.c_str();
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(begin, &end, 10);  // skips leading blanks; saturates on overflow
  // No digits were read, so nothing numeric was entered.
  if (end == begin) return min;
  while (*end == ' ' || *end == '\t') ++end;
  // Trailing blanks and tabs are allowed, but any other trailing character makes the whole text
  // count as invalid.
  if (*end != '\0') return min;
  // An overflowing number saturates in strtoll and is then clamped here to max.
  if (v < min) v = min;
  if (v > max) v = max;
  return static_cast<int32_t>(v);
}

void MonoDialog::Describe(DialogForm& form) {
  form.Caption = "Monoflop";
  // The unit suffix shows that one step of Time stands for 50 ms.
  form.Spin({"Zeitkonstante", "Time"}, {}, Time, 1, 9999, "* 50 ms");
}

void OnOffDelayDialog::Describe(DialogForm& form) {
  form.Caption = {"Schaltverzögerung", "Switch delay"};
  form.Spin({"Einschaltverzögerung", "On delay"}, {}, OnDelay, 0, 9999, "* 50 ms");
  form.Spin({"Ausschaltverzögerung", "Off delay"}, {}, OffDelay, 0, 9999, "* 50 ms");
}

void DelayDialog::Describe(DialogForm& form) {
  form.Caption = {"Verzögerung", "Delay"};
  form.StaysOnTop = true;
  // The range 1..10 is the same as the ten-cycle ring mentioned in TBTVerzoegerung::LoadData.
  form.Spin({"Systemtakte", "System clocks"}, {}, Cycles, 1, 10);
}

// ---- monoflop ----------------------------------------------------------------

TBTMonoFlop::TBTMonoFlop() {
  SetInputCount(2);
  SetOutputCount(2);
  Prefix = "MF";
  DisplayName = Tr("MonoFlop", "Mono-flop");
  HelpContext = 18280;
  HasPropertiesDialog = true;
  // Only the monoflop and the on/off delay set WantsTimer, and they are the two classes that count
  // in TimerTick.
  WantsTimer = true;
}

void TBTMonoFlop::NameInputs() { SetPinLabels(InputPins, {"|E", "/RST"}); }
void TBTMonoFlop::NameOutputs() { SetPinLabels(OutputPins, {"/Q", "Q"}); }

void TBTMonoFlop::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteInteger(Time);
}

void TBTMonoFlop::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  // A time beyond the dialog's range is just a long pulse; below 1 tick the
  // counter would never meet it.
  Time = r.Warnings().Clamped(r.ReadInteger(), kMinTime, INT32_MAX, Tr("Zeitkonstante", "Time"));
}

void TBTMonoFlop::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  MonoDialog dlg;
  dlg.Time = std::to_string(Time);
  if (host->Execute(dlg)) Time = dlg.TimeTicks();
}

void TBTMonoFlop::Idle() {
  // Idle output is Q=0 and /Q=1, and the count starts over.
  SetOutput(0, true);
  SetOutput(1, false);
  Counter = 0;
}

void TBTMonoFlop::Calculate() {
  const bool trigger = GetInput(0);
  // While /RST is low the outputs stay idle whatever |E does.
  if (!GetInput(1)) {
    Idle();
  } else if (!trigger && PrevTrigger) {  // (re)triggered: the time starts again
    Active = true;
    Counter = 0;
    SetOutput(0, false);
    SetOutput(1, true);
  }
  PrevTrigger = trigger;
}

void TBTMonoFlop::TimerTick() {
  if (!Active) return;
  // For example, with Time=3 the pulse ends on the third tick after the edge. Time is clamped to
  // at least kMinTime when loaded, and the counter restarts at 0, so equality is always reached.
  if (++Counter == Time) {
    Active = false;
    Idle();
  }
}

// The previous trigger level carries over from the last run, as the clock
// levels of the flip-flops do.
void TBTMonoFlop::ResetState() { Idle(); }

// ---- on/off delay ------------------------------------------------------------

TBTOnOffDelay::TBTOnOffDelay() {
  SetInputCount(1);
  SetOutputCount(1);
  Prefix = "DLY";
  DisplayName = Tr("Schaltverzögerung", "Switch delay");
  HelpContext = 18295;
  HasPropertiesDialog = true;
  WantsTimer = true;
}

void TBTOnOffDelay::NameInputs() { SetPinLabels(InputPins, {"In"}); }
void TBTOnOffDelay::NameOutputs() { SetPinLabels(OutputPins, {"Out"}); }

void TBTOnOffDelay::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteInteger(OnDelay);
  w.WriteInteger(OffDelay);
}

void TBTOnOffDelay::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  // Long delays run as stored; a negative one would never be met.
  OnDelay = r.Warnings().Clamped(r.ReadInteger(), 0, INT32_MAX, Tr("Einschaltverzögerung", "On delay"));
  OffDelay = r.Warnings().Clamped(r.ReadInteger(), 0, INT32_MAX, Tr("Ausschaltverzögerung", "Off delay"));
}

void TBTOnOffDelay::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  OnOffDelayDialog dlg;
  dlg.OnDelay = std::to_string(OnDelay);
  dlg.OffDelay = std::to_string(OffDelay);
  if (!host->Execute(dlg)) return;
  OnDelay = dlg.OnTicks();
  OffDelay = dlg.OffTicks();
}

void TBTOnOffDelay::Switch(bool on) {
  SetOutput(0, on);
  LastOutput = on;
}

void TBTOnOffDelay::Calculate() {
  const bool in = GetInput(0);
  if (in != PrevInput) {
    // An edge turns the pending direction; a pulse shorter than its delay
    // therefore never reaches the output.
    SwitchingOn = in;
    Counter = 0;
    // A zero delay switches at once in Calculate without waiting for a tick.
    if ((in ? OnDelay : OffDelay) == 0) Switch(in);
  }
  PrevInput = in;
}

void TBTOnOffDelay::TimerTick() {
  ++Counter;
  const int32_t delay = SwitchingOn ? OnDelay : OffDelay;
  // With a nonzero delay the output switches when Counter reaches it. For example, with OnDelay=2
  // and a rising edge, tick 1 gives 1 and returns, and tick 2 switches on. After that the counter
  // runs again and applies the same level every delay ticks.
  if (delay != 0 && delay != Counter) return;
  Counter = 0;
  Switch(SwitchingOn);
}

// The previous input level and the pending direction carry over from the
// last run. Every edge sets the two alike, so an edge the first cycle sees
// against the old level only confirms the output set here.
void TBTOnOffDelay::ResetState() {
  Counter = 0;
  // The output starts at the current input level with no delay.
  Switch(GetInput(0));
}

// ---- delay line --------------------------------------------------------------

TBTVerzoegerung::TBTVerzoegerung() {
  SetInputCount(1);
  SetOutputCount(1);
  Prefix = "DLY";
  DisplayName = Tr("Verzögerung", "Delay");
  HelpContext = 18535;
  HasPropertiesDialog = true;
}

void TBTVerzoegerung::NameInputs() { SetPinLabels(InputPins, {"E"}); }
void TBTVerzoegerung::NameOutputs() { SetPinLabels(OutputPins, {"A"}); }

void TBTVerzoegerung::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteInteger(Cycles);
}

void TBTVerzoegerung::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  // The ring holds ten cycles.
  Cycles = r.Warnings().Clamped(r.ReadInteger(), 1, kMaxCycles, Tr("Systemtakte", "System clocks"));
}

void TBTVerzoegerung::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  DelayDialog dlg;
  dlg.Cycles = std::to_string(Cycles);
  if (host->Execute(dlg)) Cycles = dlg.CycleCount();
}

void TBTVerzoegerung::Calculate() {
  // p lies beyond N only just after N was lowered.
  SetOutput(0, Ring[Position > Cycles ? Position - Cycles : Position]);
  Ring[Position] = GetInput(0);
  // Positions run from 1 to Cycles and then wrap back to 1.
  if (++Position > Cycles) Position = 1;
}

void TBTVerzoegerung::ResetState() {
  Position = 1;
  // Clearing the ring makes the output 0 for the first Cycles cycles of a run.
  for (bool& slot : Ring) slot = false;
}

// ---- power-on reset ----------------------------------------------------------

TBTPowerOnReset::TBTPowerOnReset() {
  SetOutputCount(1);
  Prefix = "PON";
  DisplayName = "Power-On-Reset";
  HelpContext = 18540;
}

void TBTPowerOnReset::NameOutputs() { SetPinLabels(OutputPins, {""}); }

void TBTPowerOnReset::Calculate() {
  if (!Active) return;
  ++Counter;
  // The output is high from reset, goes low at cycle 20 and returns high at cycle 40, giving a
  // 20-cycle reset pulse. After that the component stops counting until the next reset.
  if (Counter == 20) SetOutput(0, false);
  if (Counter == 40) {
    SetOutput(0, true);
    Active = false;
  }
}

void TBTPowerOnReset::ResetState() {
  Active = true;
  Counter = 0;
  SetOutput(0, true);
}

// ---- drawing -----------------------------------------------------------------

void TEdgeFlipFlop::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  // Edge flip-flops also mark their clock input on the body.
  DrawClockMark(canvas, kClockInput);
}

void TBTMonoFlop::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, "MoFlop", colours::kBlack);
}

void TBTOnOffDelay::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyText(canvas, "DLY", colours::kBlack);
}

void TBTVerzoegerung::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "...", 60, colours::kBlack);
}

void TBTPowerOnReset::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  DrawBodyCaption(canvas, "R", 40, colours::kBlack);
}

namespace {
// Each registration object adds its class under the named library file when the program starts,
// with the flip-flops and the monoflop going to "flipflop.bib".
const RegisterClass<TBTRSFF> regRSFF("flipflop.bib");
const RegisterClass<TBTRSFFZ> regRSFFZ("flipflop.bib");
const RegisterClass<TBTRSFFF> regRSFFF("flipflop.bib");
const RegisterClass<TBTJKFF> regJKFF("flipflop.bib");
const RegisterClass<TBTDFFZ> regDFFZ("flipflop.bib");
const RegisterClass<TBTDFFF> regDFFF("flipflop.bib");
const RegisterClass<TBTMonoFlop> regMonoFlop("flipflop.bib");
// The timing elements go with the clocks.
const RegisterClass<TBTOnOffDelay> regOnOffDelay("timer.bib");
const RegisterClass<TBTVerzoegerung> regVerzoegerung("timer.bib");
const RegisterClass<TBTPowerOnReset> regPowerOnReset("timer.bib");
}  // namespace

}  // namespace telvarin
