// Analog blocks that depend on time or on a stored characteristic: the
// integrator and differentiator with their time base, the block mean value,
// the signal generator, the A/D and D/A converters and the correction table.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

// ---- the 6-byte real of stored time values -------------------------------------

// Byte 0 the exponent biased by 129 (0: the value 0), bytes 1 to 5 a 39-bit
// fraction, least significant first, with the sign in the top bit of byte 5.
using Real48 = std::array<uint8_t, 6>;
Real48 EncodeReal48(double v);
double DecodeReal48(const Real48& b);

// One entry of the time-base list, as the dialog shows and the file stores it.
struct TimeBaseEntry {
  const char* German;
  const char* English;
  double Seconds;  // -1: continuous
  Real48 Bytes;
};
inline constexpr int kTimeBaseCount = 21;
extern const std::array<TimeBaseEntry, kTimeBaseCount> kTimeBases;

// The mean value's sample intervals: entries 7 (100 ms) to 20 (30 minutes) of
// the time-base list, with their own texts.
inline constexpr int kMeanIntervalCount = 14;
inline constexpr int kMeanIntervalFirstTimeBase = 7;
Text2 MeanIntervalText(int index);

// Ticks of 50 ms per sample for an interval in seconds, at least 1.
int32_t TicksForInterval(double seconds);

// ---- integrator and differentiator ---------------------------------------------

struct TimeBaseDialog : DialogModel {
  std::string_view DialogClass() const override { return "TTimebaseDlg"; }
  void Describe(DialogForm& form) override;
  int32_t Index = 0;  // into kTimeBases
};

// What the integrator and differentiator share: inputs "E" and "/RST", one
// output "A", a time base, and the sampling on the performance counter.
class TTimeBaseBlock : public TGrundBT {
 public:
  TTimeBaseBlock();
  void NameInputs() override;
  void NameOutputs() override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void Calculate() override;
  void ResetState() override;
  void EditProperties() override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;

  void FillDialog(TimeBaseDialog& dlg) const;
  void ApplyDialog(const TimeBaseDialog& dlg);

  Real48 TimeValue{};      // seconds; 0 or below: continuous
  int16_t TimeIndex = 0;   // the dialog's list entry

 protected:
  // Clears the sum or the previous input.
  virtual void Restart() = 0;
  // A sample of a fixed time base tb is due.
  virtual void Sample(Value e, double tb) = 0;
  // Continuous mode: dt seconds since the previous cycle.
  virtual void Continuous(Value e, double dt) = 0;

 private:
  void RestartClock();
  int64_t reference_ = 0;
  int64_t frequency_ = 1;
  int32_t k_ = 1;
  double timeBase_ = 0;  // decoded at the start of a run
};

class TBTIntegrierer : public TTimeBaseBlock {
 public:
  TBTIntegrierer();
  const char* ClassName() const override { return "TBTIntegrierer"; }
  void Paint(Canvas& canvas) override;
  Value Sum() const { return sum_; }

 protected:
  void Restart() override { sum_ = 0; }
  void Sample(Value e, double tb) override;
  void Continuous(Value e, double dt) override;

 private:
  Value sum_ = 0;
};

class TBTDifferenzierer : public TTimeBaseBlock {
 public:
  TBTDifferenzierer();
  const char* ClassName() const override { return "TBTDifferenzierer"; }
  void Paint(Canvas& canvas) override;

 protected:
  void Restart() override { previous_ = 0; }
  void Sample(Value e, double tb) override;
  void Continuous(Value e, double dt) override;

 private:
  Value previous_ = 0;
};

// ---- mean value ----------------------------------------------------------------

struct MeanValueDialog : DialogModel {
  std::string_view DialogClass() const override { return "TMittelwertDlg"; }
  int HelpTopic() const override { return 18435; }
  void Describe(DialogForm& form) override;
  int32_t Index = 0;    // 0..13, into the interval list
  int32_t Samples = 2;  // 2..1000
};

// Samples "E" on the 50 ms tick and puts out the average of each block of N
// samples.
class TBTMittelwert : public TGrundBT {
 public:
  TBTMittelwert();
  const char* ClassName() const override { return "TBTMittelwert"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void TimerTick() override;
  void ResetState() override;
  void EditProperties() override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;

  void FillDialog(MeanValueDialog& dlg) const;
  void ApplyDialog(const MeanValueDialog& dlg);

  Real48 Interval;
  int16_t IntervalIndex = 0;
  int32_t Samples = 2;
  int32_t TicksPerSample = 2;

 private:
  // 32 bits: the 30-minute interval is 36000 ticks.
  int32_t tick_ = 1;
  int32_t count_ = 0;
  Value sum_ = 0;
  bool first_ = true;
};

// ---- signal generator ----------------------------------------------------------

// Inputs "f" (Hz) and "A" (amplitude); outputs falling and rising sawtooth,
// triangle, square and sine, all between -A and +A.
class TBTFktGenerator : public TGrundBT {
 public:
  TBTFktGenerator();
  const char* ClassName() const override { return "TBTFktGenerator"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void Calculate() override;
  void ResetState() override;
  double PhaseTime() const { return phase_; }

 private:
  double phase_ = 0;  // seconds into the current period
  int64_t last_ = 0;
  int64_t frequency_ = 1;
};

// ---- converters ----------------------------------------------------------------

struct ConverterDialog : DialogModel {
  std::string_view DialogClass() const override { return "TWandler_Dlg"; }
  int HelpTopic() const override { return 31000; }
  void Describe(DialogForm& form) override;
  int32_t Bits = 8;  // 2..16
  std::string Minimum;
  std::string Maximum;
};

// What the two converters share: the resolution (their pin count), the
// analog range and the step between codes.
class TConverter : public TGrundBT {
 public:
  TConverter();
  void ResetState() override;
  void EditProperties() override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;

  void FillDialog(ConverterDialog& dlg) const;
  void ApplyDialog(const ConverterDialog& dlg);

  virtual int32_t Bits() const = 0;
  virtual void SetBits(int32_t n) = 0;
  Value Step() const { return step_; }

  Value Minimum = 0;
  Value Maximum = 5;

 protected:
  Value step_ = 0;
};

class TBTADC : public TConverter {
 public:
  TBTADC();
  const char* ClassName() const override { return "TBTADC"; }
  void Paint(Canvas& canvas) override;
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  int32_t Bits() const override { return OutputCount; }
  void SetBits(int32_t n) override { SetOutputCount(n); }
  // The code for an input value with the current step.
  uint32_t Code(Value e) const;
};

class TBTDAC : public TConverter {
 public:
  TBTDAC();
  const char* ClassName() const override { return "TBTDAC"; }
  void Paint(Canvas& canvas) override;
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  void NameInputs() override;
  void NameOutputs() override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void Calculate() override;
  int32_t Bits() const override { return InputCount; }
  void SetBits(int32_t n) override { SetInputCount(n); }
};

// ---- correction table ----------------------------------------------------------

struct CorrectionPoint {
  Value In;
  Value Out;
  friend bool operator==(const CorrectionPoint&, const CorrectionPoint&) = default;
};

// The table a new component and "Clear" start from: (0, 0) and (1, 1).
std::vector<CorrectionPoint> DefaultCorrectionTable();

// The piecewise-linear function through at least two points sorted by
// strictly ascending input: interpolated between them, extrapolated along
// the first or last segment outside.
Value Interpolate(const std::vector<CorrectionPoint>& points, Value x);

// The correction table dialog: edits a copy of the table.
struct CorrectionTableDialog : DialogModel {
  std::string_view DialogClass() const override { return "TKorrekturtabelleDlg"; }
  int HelpTopic() const override { return 18410; }
  // Caption, the two edit fields and the note; the view adds the grid and
  // the buttons below.
  void Describe(DialogForm& form) override;
  static Text2 InputHeading() { return {"Eingang", "Input"}; }
  static Text2 OutputHeading() { return {"Ausgang", "Output"}; }
  static Text2 ChangeButton() { return {"<<< Ä&ndern", "<<< Cha&nge"}; }
  static Text2 AddButton() { return {"<<< &Hinzufügen", "<<< &Add"}; }
  static Text2 DeleteButton() { return {"&Löschen", "&Delete"}; }
  static Text2 ClearButton() { return {"All&es löschen", "C&lear"}; }

  std::vector<CorrectionPoint> Points;
  int Selected = 0;                // grid row
  std::string InputText = "0";     // the "Eingang" edit field
  std::string OutputText = "0";    // the "Ausgang" edit field

  // Typing in the input field selects the first row whose input is at least
  // the typed value (the last row if none).
  void TypeInput(const std::string& text);
  // Clicking a row copies its values into the edit fields.
  void ClickRow(int row);

  bool CanAdd() const;
  bool CanChange() const;
  bool CanDelete() const { return Points.size() > 2; }
  bool CanClear() const { return Points.size() > 2; }

  // Each does nothing (false) where its button would be disabled.
  bool Add();
  bool Change();
  bool Delete();
  // After the user said Yes to ClearCorrectionTableQuestion().
  bool Clear();
};

// The question "Clear" asks before it empties the table.
const char* ClearCorrectionTableQuestion();

class TBTKorrekturtabelle : public TGrundBT {
 public:
  TBTKorrekturtabelle();
  const char* ClassName() const override { return "TBTKorrekturtabelle"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void Calculate() override;
  void ResetState() override;
  void EditProperties() override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;

  void FillDialog(CorrectionTableDialog& dlg) const;
  void ApplyDialog(const CorrectionTableDialog& dlg);

  const std::vector<CorrectionPoint>& Points() const { return points_; }
  // Sets the table when it is usable (at least two points, finite inputs);
  // sorts it and drops later points with an input already present.
  bool SetPoints(std::vector<CorrectionPoint> points);

 private:
  std::vector<CorrectionPoint> points_;
};

}  // namespace telvarin
