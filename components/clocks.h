// Clock generators and time sources: the two slow clocks (50 ms ticks), the
// two fast ones and the frequency counter (performance counter), system
// time and date (wall clock), and the random value generator. All time
// comes from the clock service.
#pragma once

#include <cstdint>
#include <random>

#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

// ---- dialogs ----------------------------------------------------------------------

struct TaktDialog : DialogModel {
  std::string_view DialogClass() const override { return "TTakt_Dlg"; }
  int HelpTopic() const override { return 18270; }
  void Describe(DialogForm& form) override;
  int32_t HalfPeriod = 1;  // ticks of 50 ms: the period is this many 100 ms
};

struct HiTaktDialog : DialogModel {
  std::string_view DialogClass() const override { return "THiTaktDlg"; }
  int HelpTopic() const override { return 18275; }
  void Describe(DialogForm& form) override;
  int32_t Frequency = 1000;  // Hz
};

struct RandomDialog : DialogModel {
  std::string_view DialogClass() const override { return "TRandomDlg"; }
  int HelpTopic() const override { return 18545; }
  void Describe(DialogForm& form) override;
  int32_t Von = 0;
  int32_t Bis = 1;
  bool Digital = false;
};

// What OK stores; the values are kept within the spin fields' ranges.
int32_t TaktDlgOk(int32_t halfPeriod);  // 1 .. 9999
int32_t HiTaktDlgOk(int32_t frequency);  // 1 .. 1000

struct RandomSettings {
  int32_t Von, Bis;
  bool Digital;
  int32_t Outputs;
};
// Bounds within -999999 .. 999999, swapped when the upper is below the
// lower; the output count follows the mode.
RandomSettings RandomDlgOk(int32_t von, int32_t bis, bool digital);

// Outputs of the digital random generator: the binary digits of the upper
// bound (1 up to 1, 255 gives 8, 256 gives 9).
int32_t RandomBits(int32_t bis);

// ---- clocks on the 50 ms tick --------------------------------------------------

class TBTTaktgeber : public TGrundBT {
 public:
  TBTTaktgeber();
  const char* ClassName() const override { return "TBTTaktgeber"; }
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void NameOutputs() override;
  void TimerTick() override;
  void Calculate() override { SetOutput(0, level_); }
  void ResetState() override { ticks_ = 0; }  // the level stays as the last run left it
  void EditProperties() override;

  int32_t HalfPeriod = 1;

 private:
  bool level_ = false;
  int32_t ticks_ = 0;
};

class TBTTaktgeber_ES : public TGrundBT {
 public:
  TBTTaktgeber_ES();
  const char* ClassName() const override { return "TBTTaktgeber_ES"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  void TimerTick() override;
  void Calculate() override;
  void ResetState() override { ticks_ = 0; }
  int32_t HalfPeriod() const { return n_; }

 private:
  int32_t n_ = 0;
  bool level_ = false;
  int32_t ticks_ = 0;
};

// ---- clocks on the performance counter ------------------------------------------

class TBTHiTakt : public TGrundBT {
 public:
  TBTHiTakt();
  const char* ClassName() const override { return "TBTHiTakt"; }
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
  void EditProperties() override;

  int32_t Frequency = 1000;

 private:
  bool level_ = false;
  int64_t reference_ = 0;
  int32_t k_ = 1;
};

class TBTVCO : public TGrundBT {
 public:
  TBTVCO();
  const char* ClassName() const override { return "TBTVCO"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;

 private:
  double frequency_ = 1000;
  bool level_ = false;
  int64_t lastToggle_ = 0;
};

class TBTFreqCount : public TGrundBT {
 public:
  TBTFreqCount();
  const char* ClassName() const override { return "TBTFreqCount"; }
  void Paint(Canvas& canvas) override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;

 private:
  bool previous_ = false;
  int64_t lastEdge_ = 0;
  int64_t gateStart_ = 0;
  int32_t edges_ = 0;
  Value smoothed_ = 0;
};

// ---- wall clock -----------------------------------------------------------------

class TBTSysTime : public TGrundBT {
 public:
  TBTSysTime();
  const char* ClassName() const override { return "TBTSysTime"; }
  void Paint(Canvas& canvas) override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void NameOutputs() override;
  void Calculate() override;
};

class TBTSysDate : public TGrundBT {
 public:
  TBTSysDate();
  const char* ClassName() const override { return "TBTSysDate"; }
  void Paint(Canvas& canvas) override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void NameOutputs() override;
  void Calculate() override;
};

// ---- random values --------------------------------------------------------------

class TBTRandom : public TGrundBT {
 public:
  TBTRandom();
  const char* ClassName() const override { return "TBTRandom"; }
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  bool OutputIsAnalog(int32_t) const override { return !Digital; }
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
  void EditProperties() override;
  // Sets the mode and bounds and the outputs that go with them.
  void Apply(const RandomSettings& s);

  bool Digital = false;
  int32_t Von = 0;
  int32_t Bis = 1;

 private:
  int32_t cycles_ = 0;
  std::mt19937_64 rng_;
};

}  // namespace telvarin
