// Logic gates, fixed levels and the digital bus driver.
#pragma once

#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

// The input-count dialog shared by the multi-input gates.
// Also used by the analog arithmetic blocks.
struct InputCountDialog : DialogModel {
  static constexpr int32_t kMin = 2, kMax = 16;
  std::string_view DialogClass() const override { return "TE_Anz_dlg"; }
  void Describe(DialogForm& form) override;
  int32_t Inputs = 2;
  // The count OK takes, or 0 when the field holds none the gate accepts.
  int32_t Accepted() const { return Inputs >= kMin && Inputs <= kMax ? Inputs : 0; }
};

// The channel dialog shared with the analog multiplexers.
struct ChannelDialog : DialogModel {
  std::string_view DialogClass() const override { return "TAnalogMux_dlg"; }
  int HelpTopic() const override { return 18455; }
  void Describe(DialogForm& form) override;
  int32_t Channels = 8;  // 2, 4, 8 or 16
  // The width OK takes, or 0 when none was chosen.
  int32_t Accepted() const;
};

// Width of a bus driver or analog multiplexer from its input count
// (channels + 1): 3, 5 and 17 inputs give 2, 4 and 16; anything else 8.
int32_t ChannelsFromInputs(int32_t inputs);

// How a gate combines its inputs.
enum class GateOp { And, Or, Exor };

// The work of a gate on prepared pin data. The preparation settles what
// varies least, and the kernel is chosen for it: Fixed > 0 is the input
// count (a loop with a known trip count), Invert folds the gate's negation
// with its output's inversion flag, PlainInputs says no input is inverted,
// Shared that the output shares its net with others.
template <GateOp Op, bool Invert, int Fixed, bool PlainInputs, bool Shared>
void GateKernel(const RunEntry& e) {
  const int32_t n = Fixed > 0 ? Fixed : e.Inputs;
  // Every input is combined without early exit: an exit on the first
  // decisive input is a data-dependent branch, dearer than the reads.
  bool acc = Op == GateOp::And;
  for (int32_t i = 0; i < n; ++i) {
    const bool v = PlainInputs ? e.In[i].Source->High() : ReadLogic(e.In[i]);
    if constexpr (Op == GateOp::And)
      acc &= v;
    else if constexpr (Op == GateOp::Or)
      acc |= v;
    else
      acc ^= v;  // parity, not "exactly one"
  }
  OutputCell& o = e.Out[0];
  if constexpr (Shared)
    CombineWiredOr(o, acc != Invert);
  else
    o.Cell.SetLogic(acc != Invert);
}

// The kernel for a gate as it stands: negation, pin count and flags.
template <GateOp Op>
RunKernel PickGateKernel(bool negated, const TIOBauteil& gate);
// A gate with 2 to 16 inputs and one output.
class TMultiGate : public TGrundBT {
 public:
  TMultiGate();
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  void NameInputs() override;
  void NameOutputs() override;
  void EditProperties() override;
};

// The sign of a gate in its body ("&", ">=1", "=1" or "1") and, for the
// negating ones, the stroke at the output.
enum class GateSign { And, Or, Exor, One };
void DrawGateSign(TGrundBT& gate, Canvas& canvas, GateSign sign, bool negated);

template <GateOp Op, bool Negated>
class TGate : public TMultiGate {
 public:
  RunKernel Kernel() const override { return PickGateKernel<Op>(Negated, *this); }
  void Calculate() override { Kernel()(SelfEntry()); }
  void Paint(Canvas& canvas) override {
    TGrundBT::Paint(canvas);
    DrawGateSign(*this, canvas,
                 Op == GateOp::And ? GateSign::And : (Op == GateOp::Or ? GateSign::Or : GateSign::Exor), Negated);
  }
};

class TBTAnd : public TGate<GateOp::And, false> {
 public:
  TBTAnd();
  const char* ClassName() const override { return "TBTAnd"; }
};

class TBTNand : public TGate<GateOp::And, true> {
 public:
  TBTNand();
  const char* ClassName() const override { return "TBTNand"; }
};

class TBTOr : public TGate<GateOp::Or, false> {
 public:
  TBTOr();
  const char* ClassName() const override { return "TBTOr"; }
};

class TBTNor : public TGate<GateOp::Or, true> {
 public:
  TBTNor();
  const char* ClassName() const override { return "TBTNor"; }
};

class TBTExor : public TGate<GateOp::Exor, false> {
 public:
  TBTExor();
  const char* ClassName() const override { return "TBTExor"; }
};

class TBTInverter : public TGrundBT {
 public:
  TBTInverter();
  const char* ClassName() const override { return "TBTInverter"; }
  void Paint(Canvas& canvas) override;
  RunKernel Kernel() const override;
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
};

class TBTVcc : public TGrundBT {
 public:
  TBTVcc();
  const char* ClassName() const override { return "TBTVcc"; }
  void Paint(Canvas& canvas) override;
  void NameOutputs() override;
  void ResetState() override;
};

class TBTMasse : public TGrundBT {
 public:
  TBTMasse();
  const char* ClassName() const override { return "TBTMasse"; }
  void Paint(Canvas& canvas) override;
  void NameOutputs() override;
  void ResetState() override;
};

class TBTBustreiber : public TGrundBT {
 public:
  TBTBustreiber();
  const char* ClassName() const override { return "TBTBustreiber"; }
  void Paint(Canvas& canvas) override;
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
  void EditProperties() override;
  int32_t Channels() const { return OutputCount; }
  void SetChannels(int32_t n);
};

}  // namespace telvarin
