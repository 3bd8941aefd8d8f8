// Analog arithmetic, the amplifier and limiter, comparison and the trigger,
// sample-and-hold, relays, the fixed value and the analog multiplexers.
#pragma once

#include <string>
#include <string_view>

#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

// The value entry dialog of the fixed value and the trigger.
struct ValueEntryDialog : DialogModel {
  std::string_view DialogClass() const override { return "TFestwertDlg"; }
  void Describe(DialogForm& form) override;
  Text2 Caption;     // "Festwert" / "Fixed value", or "Triggergrenze" / "Treshold"
  std::string Text;  // the value as number text
};

// What OK stores for the entered text: its value, or what the conversion
// gives for a text that is not a number.
Value FestwertDlgOk(std::string_view text);

// ---- arithmetic ------------------------------------------------------------------

enum class ArithmeticOp { Add, Sub, Mul, Div };

// Division by zero: the quotient so far, pushed to this magnitude.
inline constexpr Value kDivisionByZero = 1e12L;

// 2 to 16 inputs "E0", "E1", ... and one output "A".
class TArithmeticBlock : public TGrundBT {
 public:
  TArithmeticBlock();
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void NameInputs() override;
  void NameOutputs() override;
  void ResetState() override { SetAnalogOutput(0, 0); }
  void EditProperties() override;
};

template <ArithmeticOp Op>
class TArithmetic : public TArithmeticBlock {
 public:
  void Calculate() override;
  void Paint(Canvas& canvas) override;  // the operator sign
};

class TBTAdd : public TArithmetic<ArithmeticOp::Add> {
 public:
  TBTAdd();
  const char* ClassName() const override { return "TBTAdd"; }
};

class TBTSub : public TArithmetic<ArithmeticOp::Sub> {
 public:
  TBTSub();
  const char* ClassName() const override { return "TBTSub"; }
};

class TBTMul : public TArithmetic<ArithmeticOp::Mul> {
 public:
  TBTMul();
  const char* ClassName() const override { return "TBTMul"; }
};

class TBTDiv : public TArithmetic<ArithmeticOp::Div> {
 public:
  TBTDiv();
  const char* ClassName() const override { return "TBTDiv"; }
};

// ---- amplifier, limiter, comparator, trigger ------------------------------------

class TBTVerstaerker : public TGrundBT {
 public:
  TBTVerstaerker();
  const char* ClassName() const override { return "TBTVerstaerker"; }
  void Paint(Canvas& canvas) override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override { SetAnalogOutput(0, 0); }
};

class TBTLimiter : public TGrundBT {
 public:
  TBTLimiter();
  const char* ClassName() const override { return "TBTLimiter"; }
  void Paint(Canvas& canvas) override;
  bool OutputIsAnalog(int32_t i) const override { return i == 2; }
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
};

class TBTAnalogVgl : public TGrundBT {
 public:
  TBTAnalogVgl();
  const char* ClassName() const override { return "TBTAnalogVgl"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
};

// A component whose one setting is a value kept as the 10 raw bytes of the
// 80-bit format after its pin record.
class TValueSetting : public TGrundBT {
 public:
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  Value Setting = 0;

 protected:
  virtual Text2 DialogCaption() const = 0;
};

class TBTTrigger : public TValueSetting {
 public:
  TBTTrigger();
  const char* ClassName() const override { return "TBTTrigger"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override { SetOutput(0, GetAnalogInput(0) > Setting); }
  void ResetState() override { SetOutput(0, false); }

 protected:
  Text2 DialogCaption() const override;
};

class TBTFest : public TValueSetting {
 public:
  TBTFest();
  const char* ClassName() const override { return "TBTFest"; }
  void Paint(Canvas& canvas) override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void NameOutputs() override;
  // Nothing per cycle: the value is written once at the start.
  void ResetState() override { SetAnalogOutput(0, Setting); }

 protected:
  Text2 DialogCaption() const override;
};

// ---- sample-and-hold, relays ------------------------------------------------------

class TBTSample : public TGrundBT {
 public:
  TBTSample();
  const char* ClassName() const override { return "TBTSample"; }
  void Paint(Canvas& canvas) override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;

 private:
  Value held_ = 0;
};

class TBTRelais : public TGrundBT {
 public:
  TBTRelais();
  const char* ClassName() const override { return "TBTRelais"; }
  void Paint(Canvas& canvas) override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override { SetAnalogOutput(0, GetAnalogInput(GetInput(2) ? 1 : 0)); }
};

class TBTRelais_2 : public TGrundBT {
 public:
  TBTRelais_2();
  const char* ClassName() const override { return "TBTRelais_2"; }
  void Paint(Canvas& canvas) override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
};

// ---- analog multiplexer and demultiplexer --------------------------------------

// Select inputs for a width of 2, 4, 8 or 16 channels.
int32_t SelectBits(int32_t channels);

// Shared by both: the width follows from the pin counts and the channel
// dialog rebuilds the pins.
class TAnalogMuxBase : public TGrundBT {
 public:
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void EditProperties() override;
  int32_t Channels() const { return ChannelsFor(InputCount, OutputCount); }
  void SetChannels(int32_t channels);

 protected:
  // 0 when the counts are not those of a width.
  virtual int32_t ChannelsFor(int32_t inputs, int32_t outputs) const = 0;
  virtual int32_t InputsFor(int32_t channels) const = 0;
  virtual int32_t OutputsFor(int32_t channels) const = 0;
  // S0 + 2 S1 + 4 S2 + 8 S3 from the select inputs starting at first.
  int32_t Selection(int32_t first) const;
};

class TBTAnalogMux : public TAnalogMuxBase {
 public:
  TBTAnalogMux();
  const char* ClassName() const override { return "TBTAnalogMux"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override { SetAnalogOutput(0, 0); }

 protected:
  int32_t ChannelsFor(int32_t inputs, int32_t outputs) const override;
  int32_t InputsFor(int32_t channels) const override { return 1 + SelectBits(channels) + channels; }
  int32_t OutputsFor(int32_t) const override { return 1; }
};

class TBTAnalogDemux : public TAnalogMuxBase {
 public:
  TBTAnalogDemux();
  const char* ClassName() const override { return "TBTAnalogDemux"; }
  void Paint(Canvas& canvas) override;
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;

 protected:
  int32_t ChannelsFor(int32_t inputs, int32_t outputs) const override;
  int32_t InputsFor(int32_t channels) const override { return 2 + SelectBits(channels); }
  int32_t OutputsFor(int32_t channels) const override { return channels; }

 private:
  int32_t selected_ = -1;
  Value written_ = 0;
};

}  // namespace telvarin
