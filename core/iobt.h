// TIOBauteil: an object with input and output pins, and the hot pin access
// used by every component in every simulation step.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/bauteil.h"
#include "core/short_string.h"
#include "core/value.h"

namespace telvarin {

class TSegment;
class TFP_Element;  // front-panel element (front panel subsystem)

// One pin record, created and freed by the owning object.
struct TPin {
  Point Tip;                  // the free end, 40 units outside the body
  ShortString<10> Label;      // "E0", "A1", ... unless the class renames it
  bool Connected = false;     // a wire touches the tip (kept by the editor)
  TSegment* Stub = nullptr;   // the zero-length wire piece at the tip
};

// Writes the given labels into the first pins, in order (a class's
// NameInputs / NameOutputs); labels beyond the pin count are ignored.
inline void SetPinLabels(std::vector<TPin>& pins, std::initializer_list<const char*> labels) {
  std::size_t i = 0;
  for (const char* l : labels)
    if (i < pins.size()) pins[i++].Label = l;
}

// What an input reads: the driver's value cell (the shared open cell while
// the input is open) and the user's inversion flag, side by side so that a
// read touches one small record.
struct InputLink {
  const ValueCell* Source = &ValueCell::kOpenCell;
  bool Inverted = false;
};

// An output's own value cell and what SetOutput needs next to it. Outputs
// that share a net point at the net's group; others write their cell
// directly.
struct OutputGroup;

struct OutputCell {
  ValueCell Cell;                 // the value cell inputs on this net read
  OutputGroup* Group = nullptr;   // set when two or more outputs share the net
  int32_t GroupIndex = 0;         // this output's place in the group
  bool Inverted = false;
};

// The outputs on one net, in the order the preparation found them, each
// with the value it drives itself.
struct OutputGroup {
  struct Member {
    OutputCell* Output;
    Value Driven;
  };
  std::vector<Member> Members;
};

class TIOBauteil;

struct PinCounts {
  int32_t Inputs = 0;
  int32_t Outputs = 0;
  friend bool operator==(const PinCounts&, const PinCounts&) = default;
};

// One entry of a prepared run: what to call and the pin data it works on.
// A step is a walk over an array of these. Classes with a run kernel are
// computed without touching their object at all.
struct RunEntry;
using RunKernel = void (*)(const RunEntry&);
struct RunEntry {
  RunKernel Kernel;
  TIOBauteil* Object;
  InputLink* In;
  OutputCell* Out;
  int32_t Inputs;
  int32_t Outputs;
};

// Logic access to pin data, shared by components and their run kernels.
inline bool ReadLogic(const InputLink& l) { return l.Source->High() != l.Inverted; }
void CombineWiredOr(OutputCell& o, bool high);
void CombineSum(OutputCell& o, Value v);
inline void WriteLogic(OutputCell& o, bool state) {
  const bool high = state != o.Inverted;
  if (!o.Group)
    o.Cell.SetLogic(high);
  else
    CombineWiredOr(o, high);
}

// Aligned to a cache line: a step reads each component's first line.
class alignas(64) TIOBauteil : public TBauteil {
 private:
  // Declared first, so that they share the first cache line with the
  // virtual table pointer: what every step touches.
  InputLink* in_ = nullptr;
  OutputCell* out_ = nullptr;

 public:
  int32_t InputCount = 0;
  int32_t OutputCount = 0;

  TIOBauteil();
  ~TIOBauteil() override;

  const char* ClassName() const override { return "TIOBauteil"; }

  // ---- virtual operations (after those of TBauteil) ----
  bool HitTest(Point sheetPoint) const override;
  void MoveBy(int32_t dx, int32_t dy) override;
  void GetBounds(Rect& r) const override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void SetSelected(bool value) override;

  virtual void Calculate() {}
  virtual void ResetState() {}
  virtual void SetInputCount(int32_t n);
  virtual void SetOutputCount(int32_t n);
  virtual void NameInputs() {}
  virtual void NameOutputs() {}
  virtual void SimulationStop() { ResetState(); }
  // The run is being prepared: called for every component of the hierarchy
  // after the nets are linked and before ResetState (devices set up their
  // ports here).
  virtual void PrepareRun(TPlatine& root) {}
  virtual int32_t GetBodyWidth() const;
  // The pin counts nearest to the stored ones that this class can run with
  // (the stored ones when it can run with them); loading uses them and warns
  // when they differ. By default the counts are fixed by the class.
  virtual PinCounts RunnablePinCounts(PinCounts stored) const;
  // Whether output i carries an analog value rather than a logic level
  // (used by trace writers to choose a representation).
  virtual bool OutputIsAnalog(int32_t i) const { return false; }
  // What the palette says beside the component's name (a device that does
  // not reach its hardware on this system yet); empty for most.
  virtual std::string PaletteNote() const { return {}; }
  // A function that does exactly what Calculate does, on the entry's pin
  // data, for the step loop; none (the default) means Calculate is called.
  virtual RunKernel Kernel() const { return nullptr; }
  // This object's own run entry (used by Calculate of classes with a kernel).
  RunEntry SelfEntry() { return RunEntry{Kernel(), this, in_, out_, InputCount, OutputCount}; }

  // ---- pin access (index checked by the caller) ----
  bool GetInput(int32_t i) const { return ReadLogic(in_[i]); }
  Value GetAnalogInput(int32_t i) const {
    const InputLink& l = in_[i];
    const Value v = l.Source->Get();
    return l.Inverted ? -v : v;
  }
  Value GetInputLevel(int32_t i) const;
  void SetOutput(int32_t i, bool state) { WriteLogic(out_[i], state); }
  void SetAnalogOutput(int32_t i, Value v) {
    OutputCell& o = out_[i];
    if (o.Inverted) v = -v;
    if (!o.Group)
      o.Cell.Set(v);
    else
      CombineSum(o, v);
  }

  // The designator as drawn on the sheet: prefix and number ("AND3"); empty
  // when the class has no prefix.
  std::string Designator() const;

  void SetRotated(bool value);
  void LayoutPins();
  static int32_t BodyWidthFor(int32_t inputs, int32_t outputs);

  // ---- lists (InputSources, InputInverted, OutputValues, OutputInverted) ----
  // The driving cell, or none while the input is open.
  const ValueCell* InputSource(int32_t i) const {
    return in_[i].Source == &ValueCell::kOpenCell ? nullptr : in_[i].Source;
  }
  void SetInputSource(int32_t i, const ValueCell* cell) { in_[i].Source = cell ? cell : &ValueCell::kOpenCell; }
  bool InputInverted(int32_t i) const { return in_[i].Inverted; }
  void SetInputInverted(int32_t i, bool v) { in_[i].Inverted = v; }
  bool OutputInverted(int32_t i) const { return out_[i].Inverted; }
  void SetOutputInverted(int32_t i, bool v) { out_[i].Inverted = v; }
  Value OutputValue(int32_t i) const { return out_[i].Cell.Get(); }
  const ValueCell& OutputCellOf(int32_t i) const { return out_[i].Cell; }
  OutputCell& Output(int32_t i) { return out_[i]; }
  const OutputCell& Output(int32_t i) const { return out_[i]; }

  // Moves the input links and output cells (values kept) into storage the
  // preparation laid out in evaluation order; keep holds that storage.
  void MovePinData(InputLink* in, OutputCell* out, std::shared_ptr<void> keep);

  std::vector<TPin> InputPins;
  std::vector<TPin> OutputPins;

  int32_t X = 300;
  int32_t Y = 300;
  Rect BodyRect;
  ShortString<20> FrontClassName;
  TFP_Element* FrontElement = nullptr;
  ShortString<10> Prefix;
  std::string DisplayName;
  int32_t Number = 0;
  bool Rotated = false;
  std::function<void(TIOBauteil*)> OnChanged;
  std::function<void(TIOBauteil*)> OnChanging;

  // Called by SetSelected(true) for every pin stub it selects, so that the
  // editor repaints it.
  std::function<void(TSegment*)> OnStubSelected;

 private:
  void OwnPinData();  // back from a run's storage to the object's own

  std::unique_ptr<InputLink[]> ownIn_;
  std::unique_ptr<OutputCell[]> ownOut_;
  std::shared_ptr<void> pool_;
};

}  // namespace telvarin
