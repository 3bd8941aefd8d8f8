// Multi-bit logic: digital multiplexers and demultiplexers, the address,
// BCD and seven-segment decoders, full adders and magnitude comparators.
// Classes that differ only in width share one implementation.
#pragma once

#include <string>

#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

// A component whose body carries a caption written vertically.
class TCaptionedBT : public TGrundBT {
 public:
  void Paint(Canvas& canvas) override;
  virtual std::string BodyCaption() const = 0;
};

// ---- multiplexers --------------------------------------------------------------

// n channels: inputs "EN", S0..S(b-1), D0..D(n-1); outputs "/Q", "Q".
class TDigitalMux : public TCaptionedBT {
 public:
  explicit TDigitalMux(int32_t channels);
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
  std::string BodyCaption() const override;
  int32_t Channels() const { return channels_; }

 private:
  int32_t channels_;
  int32_t selects_;
};

class TBTMUX2 : public TDigitalMux {
 public:
  TBTMUX2() : TDigitalMux(2) {}
  const char* ClassName() const override { return "TBTMUX2"; }
};
class TBTMUX4 : public TDigitalMux {
 public:
  TBTMUX4() : TDigitalMux(4) {}
  const char* ClassName() const override { return "TBTMUX4"; }
};
class TBTMUX8 : public TDigitalMux {
 public:
  TBTMUX8() : TDigitalMux(8) {}
  const char* ClassName() const override { return "TBTMUX8"; }
};
class TBTMUX16 : public TDigitalMux {
 public:
  TBTMUX16() : TDigitalMux(16) {}
  const char* ClassName() const override { return "TBTMUX16"; }
};

// ---- demultiplexers ------------------------------------------------------------

// n outputs: inputs "EN", S0..S(b-1); output j labelled Q(n-1-j). "EN" is the
// data; outputs are rewritten only when the selection changes.
class TDigitalDemux : public TCaptionedBT {
 public:
  explicit TDigitalDemux(int32_t outputs);
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
  std::string BodyCaption() const override;
  int32_t Selection() const { return selection_; }

 private:
  int32_t outputs_;
  int32_t selects_;
  int32_t selection_ = -1;
};

class TBTDMUX2 : public TDigitalDemux {
 public:
  TBTDMUX2() : TDigitalDemux(2) {}
  const char* ClassName() const override { return "TBTDMUX2"; }
};
class TBTDMUX4 : public TDigitalDemux {
 public:
  TBTDMUX4() : TDigitalDemux(4) {}
  const char* ClassName() const override { return "TBTDMUX4"; }
};
class TBTDMUX8 : public TDigitalDemux {
 public:
  TBTDMUX8() : TDigitalDemux(8) {}
  const char* ClassName() const override { return "TBTDMUX8"; }
};
class TBTDMUX16 : public TDigitalDemux {
 public:
  TBTDMUX16() : TDigitalDemux(16) {}
  const char* ClassName() const override { return "TBTDMUX16"; }
};

// ---- address decoder -----------------------------------------------------------

// The address decoder dialog. The bounds are edited as hexadecimal text.
struct AddressDecoderDialog : DialogModel {
  std::string_view DialogClass() const override { return "TAdec_dlg"; }
  int HelpTopic() const override { return 18365; }
  void Describe(DialogForm& form) override;
  int32_t Inputs = 8;  // 2, 4, 8 or 16
  std::string From;    // "von"
  std::string To;      // "bis"
};

// A bound as the dialog shows it: four upper-case hex digits (more when the
// value does not fit in four).
std::string HexBoundText(int32_t bound);
// A bound as the dialog reads it back: the last four characters, upper-cased,
// as hex digits from the right; any other character counts as 0.
int32_t ParseHexBound(std::string_view text);
// The width the dialog offers for an input count: 2, 4 and 16 stay, the
// rest shows as 8.
int32_t AddressWidthFromInputs(int32_t inputs);

class TBTAdressdekoder : public TCaptionedBT {
 public:
  TBTAdressdekoder();
  const char* ClassName() const override { return "TBTAdressdekoder"; }
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void EditProperties() override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  std::string BodyCaption() const override { return "ADEC"; }

  // Fills the dialog from the component, and takes it back on OK.
  void FillDialog(AddressDecoderDialog& dlg) const;
  void ApplyDialog(const AddressDecoderDialog& dlg);

  int32_t LowerBound = 0;
  int32_t UpperBound = 0;
};

// ---- BCD and seven-segment decoders --------------------------------------------

// B0..B3 in, D9..D0 out (output j is D(9-j)); one output high for 0..9.
class TBTBCDDekoder : public TCaptionedBT {
 public:
  TBTBCDDekoder();
  const char* ClassName() const override { return "TBTBCDDekoder"; }
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
  std::string BodyCaption() const override;
};

// S0..S3 in, segments g, f, e, d, c, b, a out (output 0 is g).
class TBTSeg7Decoder : public TCaptionedBT {
 public:
  TBTSeg7Decoder();
  const char* ClassName() const override { return "TBTSeg7Decoder"; }
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
  std::string BodyCaption() const override;

 private:
  int32_t shown_ = -1;
};

// ---- full adders ---------------------------------------------------------------

// w bits: inputs A0..A(w-1), B0..B(w-1), "C0"; outputs carry "Cw", then
// S(w-1)..S0.
class TFullAdder : public TCaptionedBT {
 public:
  explicit TFullAdder(int32_t bits);
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
  std::string BodyCaption() const override;

 private:
  int32_t bits_;
};

class TBTADD2 : public TFullAdder {
 public:
  TBTADD2() : TFullAdder(2) {}
  const char* ClassName() const override { return "TBTADD2"; }
};
class TBTADD4 : public TFullAdder {
 public:
  TBTADD4() : TFullAdder(4) {}
  const char* ClassName() const override { return "TBTADD4"; }
};
class TBTADD8 : public TFullAdder {
 public:
  TBTADD8() : TFullAdder(8) {}
  const char* ClassName() const override { return "TBTADD8"; }
};

// ---- comparators ---------------------------------------------------------------

// w bits with cascade inputs: A0.., B0.., "A<B", "A>B", "A=B"; outputs
// "A=B", "A>B", "A<B".
class TComparator : public TCaptionedBT {
 public:
  explicit TComparator(int32_t bits);
  void NameInputs() override;
  void NameOutputs() override;
  void Calculate() override;
  void ResetState() override;
  std::string BodyCaption() const override;

 private:
  int32_t bits_;
};

class TBTVGL4 : public TComparator {
 public:
  TBTVGL4() : TComparator(4) {}
  const char* ClassName() const override { return "TBTVGL4"; }
};
class TBTVGL8 : public TComparator {
 public:
  TBTVGL8() : TComparator(8) {}
  const char* ClassName() const override { return "TBTVGL8"; }
};

}  // namespace telvarin
