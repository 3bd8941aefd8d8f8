// Flip-flops, the monoflop, the on/off delay, the cycle delay line and the
// power-on reset.
#pragma once

#include <string>
#include <string_view>

#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

// ---- flip-flops --------------------------------------------------------------

// Output 0 is /Q, output 1 is Q in every flip-flop.
class TFlipFlop : public TGrundBT {
 public:
  void NameOutputs() override;

 protected:
  TFlipFlop();
  void Show(bool q);  // Q = q, /Q = not q
};

// Unclocked RS: reset wins, because it is applied second.
class TBTRSFF : public TFlipFlop {
 public:
  TBTRSFF();
  const char* ClassName() const override { return "TBTRSFF"; }
  void NameInputs() override;
  void Calculate() override;
  void ResetState() override;
};

// Level-controlled RS: while C1 is high, set wins.
class TBTRSFFZ : public TFlipFlop {
 public:
  TBTRSFFZ();
  const char* ClassName() const override { return "TBTRSFFZ"; }
  void NameInputs() override;
  void Calculate() override;
  void ResetState() override;
};

// Transparent D latch.
class TBTDFFZ : public TFlipFlop {
 public:
  TBTDFFZ();
  const char* ClassName() const override { return "TBTDFFZ"; }
  void NameInputs() override;
  void Calculate() override;
  void ResetState() override;
};

// The frame of the falling-edge flip-flops: /S on input 0, the clock on
// input 2, /R on the last input. /S and /R act at once (reset wins); only
// with both inactive does the clocked part run. Outputs change only when
// the state does.
class TEdgeFlipFlop : public TFlipFlop {
 public:
  static constexpr int32_t kClockInput = 2;

  void Calculate() final;
  void ResetState() override;
  void Paint(Canvas& canvas) override;  // with the clock triangle

  bool State = true;
  bool PrevClock = false;

 protected:
  // The synchronous part: the new state from the stored one.
  virtual bool Clocked(bool q, bool clock, bool falling) = 0;
};

class TBTRSFFF : public TEdgeFlipFlop {
 public:
  TBTRSFFF();
  const char* ClassName() const override { return "TBTRSFFF"; }
  void NameInputs() override;
  void ResetState() override;
  bool Master = true;

 protected:
  bool Clocked(bool q, bool clock, bool falling) override;
};

class TBTJKFF : public TEdgeFlipFlop {
 public:
  TBTJKFF();
  const char* ClassName() const override { return "TBTJKFF"; }
  void NameInputs() override;
  void ResetState() override;
  bool LatchedJ = false;
  bool LatchedK = false;

 protected:
  bool Clocked(bool q, bool clock, bool falling) override;
};

class TBTDFFF : public TEdgeFlipFlop {
 public:
  TBTDFFF();
  const char* ClassName() const override { return "TBTDFFF"; }
  void NameInputs() override;

 protected:
  bool Clocked(bool q, bool clock, bool falling) override;
};

// ---- dialogs -----------------------------------------------------------------

// What a spin field holds when its dialog is confirmed: the integer in its
// text (blanks around it allowed), held to the field's range; a text that
// is no integer gives the minimum.
int32_t SpinValue(std::string_view text, int32_t min, int32_t max);

// Time constant of the monoflop, in ticks of 50 ms.
struct MonoDialog : DialogModel {
  std::string_view DialogClass() const override { return "TMono_Dlg"; }
  int HelpTopic() const override { return 18280; }
  void Describe(DialogForm& form) override;

  std::string Time = "1";  // the spin field's text
  int32_t TimeTicks() const { return SpinValue(Time, 1, 9999); }
};

// On and off delays, in ticks of 50 ms.
struct OnOffDelayDialog : DialogModel {
  std::string_view DialogClass() const override { return "TOnOffDelay_Dlg"; }
  int HelpTopic() const override { return 18295; }
  void Describe(DialogForm& form) override;

  std::string OnDelay = "0";
  std::string OffDelay = "0";
  int32_t OnTicks() const { return SpinValue(OnDelay, 0, 9999); }
  int32_t OffTicks() const { return SpinValue(OffDelay, 0, 9999); }
};

// Length of the delay line, in simulation cycles.
struct DelayDialog : DialogModel {
  std::string_view DialogClass() const override { return "TVerzDlg"; }
  int HelpTopic() const override { return 18535; }
  void Describe(DialogForm& form) override;

  std::string Cycles = "1";
  int32_t CycleCount() const { return SpinValue(Cycles, 1, 10); }
};

// ---- monoflop, delays, power-on reset ---------------------------------------

// Retriggerable monoflop: a falling edge on |E gives Q = 1 for N ticks of
// 50 ms; /RST low ends the pulse at once.
class TBTMonoFlop : public TGrundBT {
 public:
  static constexpr int32_t kMinTime = 1, kMaxTime = 9999;

  TBTMonoFlop();
  const char* ClassName() const override { return "TBTMonoFlop"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void TimerTick() override;
  void EditProperties() override;
  void Calculate() override;
  void ResetState() override;

  int32_t Time = 1;  // N, in ticks
  bool Active = false;
  int32_t Counter = 0;
  bool PrevTrigger = false;

 private:
  void Idle();  // outputs to the idle levels, counter to 0
};

// Switches its output on after the on delay and off after the off delay
// (ticks of 50 ms; 0 switches in the same cycle).
class TBTOnOffDelay : public TGrundBT {
 public:
  static constexpr int32_t kMaxDelay = 9999;

  TBTOnOffDelay();
  const char* ClassName() const override { return "TBTOnOffDelay"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void TimerTick() override;
  void EditProperties() override;
  void Calculate() override;
  void ResetState() override;

  int32_t OnDelay = 0;
  int32_t OffDelay = 0;
  bool SwitchingOn = false;  // the pending direction
  int32_t Counter = 0;
  bool PrevInput = false;
  bool LastOutput = false;  // the level last switched to

 private:
  void Switch(bool on);
};

// The input of N cycles earlier, N from 1 to 10.
class TBTVerzoegerung : public TGrundBT {
 public:
  static constexpr int32_t kMaxCycles = 10;

  TBTVerzoegerung();
  const char* ClassName() const override { return "TBTVerzoegerung"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  void Calculate() override;
  void ResetState() override;

  int32_t Cycles = 1;  // N
  bool Ring[kMaxCycles + 1] = {};  // slots 1 to 10
  int32_t Position = 1;  // p
};

// One low pulse of 20 cycles after the first 19 cycles of every run.
class TBTPowerOnReset : public TGrundBT {
 public:
  TBTPowerOnReset();
  const char* ClassName() const override { return "TBTPowerOnReset"; }
  void Paint(Canvas& canvas) override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;

  bool Active = false;
  int32_t Counter = 0;
};

}  // namespace telvarin
