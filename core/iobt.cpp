/*
 * Implements a component with input and output pins: its pin geometry, selection, saving and
 * loading, and the value access a simulation step uses. Pin data lives in two arrays behind in_
 * and out_. The object owns them, except during a run, when MovePinData hands them storage that
 * pool_ keeps alive. OwnPinData brings the data back before the arrays are rebuilt. LayoutPins
 * must run again after any change of position, rotation or pin count, so that BodyRect and the pin
 * tips follow.
 */
#include "core/iobt.h"

#include <algorithm>

#include "core/language.h"
#include "core/segment.h"

namespace telvarin {

namespace {

// No component has anywhere near this many pins on one side; a stored count
// beyond it is held to it, so that a small file cannot build huge objects.
constexpr int32_t kMaxPinsPerSide = 1024;

}  // namespace

// With no pins yet, LayoutPins gives a body 100 wide and 80 high at the starting position.
TIOBauteil::TIOBauteil() {
  Kind = kKindPinned;
  HasPins = true;
  HelpContext = 1000;
  LayoutPins();
}

TIOBauteil::~TIOBauteil() = default;

Value TIOBauteil::GetInputLevel(int32_t i) const {
  const InputLink& l = in_[i];
  // An open input reads as high, or as low when inverted.
  if (l.Source == &ValueCell::kOpenCell) return l.Inverted ? kLow : kHigh;
  const Value v = l.Source->Get();
  if (!l.Inverted) return v;
  return v > kThreshold ? kLow : kHigh;  // exactly 2.5 gives 5.0 here
}

// Each output in the group records its own level, and the net is high when any member drives high.
// Every member's cell gets the same result, so all inputs on the net see one value, whichever cell
// they read.
void CombineWiredOr(OutputCell& o, bool high) {
  auto& members = o.Group->Members;
  members[o.GroupIndex].Driven = high ? kHigh : kLow;
  bool any = false;
  for (const auto& m : members) any = any || m.Driven > kThreshold;
  for (auto& m : members) m.Output->Cell.SetLogic(any);
}

// Analog outputs on a shared net add up. For example, members driving 1.0 and 2.0 leave 3.0 in
// every member's cell.
void CombineSum(OutputCell& o, Value v) {
  auto& members = o.Group->Members;
  members[o.GroupIndex].Driven = v;
  Value sum = 0;
  for (const auto& m : members) sum += m.Driven;
  for (auto& m : members) m.Output->Cell.Set(sum);
}

void TIOBauteil::MovePinData(InputLink* in, OutputCell* out, std::shared_ptr<void> keep) {
  // The copies must come before the resets, because in_ and out_ may point into the arrays that
  // ownIn_ and ownOut_ free.
  std::copy_n(in_, InputCount, in);
  std::copy_n(out_, OutputCount, out);
  in_ = in;
  out_ = out;
  ownIn_.reset();
  ownOut_.reset();
  pool_ = std::move(keep);
}

void TIOBauteil::OwnPinData() {
  // Without pool_, the arrays are already the object's own.
  if (!pool_) return;
  ownIn_ = std::make_unique<InputLink[]>(InputCount);
  ownOut_ = std::make_unique<OutputCell[]>(OutputCount);
  std::copy_n(in_, InputCount, ownIn_.get());
  std::copy_n(out_, OutputCount, ownOut_.get());
  in_ = ownIn_.get();
  out_ = ownOut_.get();
  // pool_ is released last, after the copies, because in_ and out_ pointed into the storage it
  // keeps alive.
  pool_.reset();
}

std::string TIOBauteil::Designator() const {
  if (Prefix.empty()) return {};
  std::string s = Prefix.str() + std::to_string(Number);
  // Example: prefix AND and number 3 give AND3. Longer results are cut to 20 characters.
  if (s.size() > 20) s.resize(20);
  return s;
}

int32_t TIOBauteil::BodyWidthFor(int32_t inputs, int32_t outputs) {
  // Example: 3 inputs and 6 outputs give a width of 140, and 9 pins on either side give 160.
  const int32_t m = std::max(inputs, outputs);
  if (m < 5) return 100;
  if (m <= 8) return 140;
  return 160;
}

int32_t TIOBauteil::GetBodyWidth() const { return BodyWidthFor(InputCount, OutputCount); }

void TIOBauteil::SetRotated(bool value) {
  Rotated = value;
  LayoutPins();
}

void TIOBauteil::LayoutPins() {
  // At least one row is used, so a component without pins still has a body 80 high.
  const int32_t m = std::max({InputCount, OutputCount, int32_t{1}});
  BodyRect = Rect{X, Y, X + GetBodyWidth(), Y + 40 * (m + 1)};
  const int32_t left = BodyRect.Left - 40;
  const int32_t right = BodyRect.Right + 40;

  // Row of the k-th placed pin (from the top) on a side with n pins.
  auto rowY = [&](int32_t n, int32_t k) {
    // Example with m = 3: one pin gives q = 8/2 = 4, two pins give 8/3 rounded to 3, and three
    // pins give 2. With m = 4 and three pins, the tie 2.5 rounds to 2.
    const int32_t q = RoundHalfEven(static_cast<double>(2 * m + 2) / (n + 1));
    return BodyRect.Top + PinStep * q + 40 * k;
  };
  const int32_t ni = InputCount;
  const int32_t no = OutputCount;
  for (int32_t i = 0; i < ni; ++i) {
    TPin& p = InputPins[i];
    // Rotation moves the inputs to the right side and reverses their order, putting input 0 at the
    // bottom. Outputs sit on the right with output 0 at the bottom, and rotation moves them to the
    // left with output 0 at the top.
    p.Tip = Rotated ? Point{right, rowY(ni, ni - 1 - i)} : Point{left, rowY(ni, i)};
  }
  for (int32_t j = 0; j < no; ++j) {
    TPin& p = OutputPins[j];
    p.Tip = Rotated ? Point{left, rowY(no, j)} : Point{right, rowY(no, no - 1 - j)};
  }
}

void TIOBauteil::GetBounds(Rect& r) const {
  r = BodyRect;
  r.Inflate(8);
  // The references let one code path widen whichever side the inputs and outputs are on after
  // rotation.
  int32_t& inputSide = Rotated ? r.Right : r.Left;
  int32_t& outputSide = Rotated ? r.Left : r.Right;
  if (InputCount > 0) inputSide += Rotated ? 60 : -60;
  if (OutputCount > 0) outputSide += Rotated ? -60 : 60;
  // A component with no pins still gets the extra 60 on its left.
  if (InputCount == 0 && OutputCount == 0) r.Left -= 60;
}

bool TIOBauteil::HitTest(Point p) const {
  Rect r;
  GetBounds(r);
  return r.Contains(p);
}

void TIOBauteil::MoveBy(int32_t dx, int32_t dy) {
  X += dx;
  Y += dy;
  // Layout moves BodyRect and every pin tip along with the origin. The stub wires are not moved
  // here.
  LayoutPins();
}

void TIOBauteil::SetSelected(bool value) {
  Selected = value;
  auto select = [&](TPin& p) {
    // Only stubs whose state differs are changed, and OnStubSelected fires only when selecting.
    if (p.Stub && p.Stub->Selected != value) {
      p.Stub->SetSelected(value);
      if (value && OnStubSelected) OnStubSelected(p.Stub);
    }
  };
  for (TPin& p : InputPins) select(p);
  for (TPin& p : OutputPins) select(p);
}

void TIOBauteil::SetInputCount(int32_t n) {
  // OnChanging fires even when the count stays the same, while OnChanged fires only after a real
  // change.
  if (OnChanging) OnChanging(this);
  if (n == InputCount) return;
  // Both arrays come back from run storage first, so the outputs keep their data while the inputs
  // are replaced.
  OwnPinData();
  InputPins.assign(n, TPin{});
  // The new links are all open and not inverted, so the old inputs' sources and inversion flags
  // are dropped.
  ownIn_ = std::make_unique<InputLink[]>(n);
  in_ = ownIn_.get();
  for (int32_t i = 0; i < n; ++i) InputPins[i].Label = "E" + std::to_string(i);
  InputCount = n;
  NameInputs();
  LayoutPins();
  if (OnChanged) OnChanged(this);
}

void TIOBauteil::SetOutputCount(int32_t n) {
  if (OnChanging) OnChanging(this);
  if (n == OutputCount) return;
  OwnPinData();
  OutputPins.assign(n, TPin{});
  ownOut_ = std::make_unique<OutputCell[]>(n);
  out_ = ownOut_.get();
  for (int32_t i = 0; i < n; ++i) OutputPins[i].Label = "A" + std::to_string(i);
  OutputCount = n;
  NameOutputs();
  LayoutPins();
  if (OnChanged) OnChanged(this);
}

// The stored counts are ignored and the current ones kept, so a plain TIOBauteil loads with the
// counts it already has.
PinCounts TIOBauteil::RunnablePinCounts(PinCounts stored) const { return {InputCount, OutputCount}; }

// LoadData reads these fields back in exactly this order.
void TIOBauteil::SaveData(TWriter& w) const {
  TBauteil::SaveData(w);
  w.WriteInteger(X);
  w.WriteInteger(Y);
  w.WriteInteger(InputCount);
  w.WriteInteger(OutputCount);
  w.WriteBoolean(Rotated);
  for (int32_t i = 0; i < InputCount; ++i) w.WriteBoolean(in_[i].Inverted);
  for (int32_t j = 0; j < OutputCount; ++j) w.WriteBoolean(out_[j].Inverted);
}

void TIOBauteil::LoadData(TReader& r, int version) {
  TBauteil::LoadData(r, version);
  LoadWarnings& warn = r.Warnings();
  X = warn.Clamped(r.ReadInteger(), -kMaxCoordinate, kMaxCoordinate, "X");
  Y = warn.Clamped(r.ReadInteger(), -kMaxCoordinate, kMaxCoordinate, "Y");
  const int32_t ni = r.ReadInteger();
  const int32_t no = r.ReadInteger();
  // The stored counts rebuild the pins, as far as the class can run with
  // them: Calculate must never read past its pins.
  PinCounts use{std::clamp(ni, 0, kMaxPinsPerSide), std::clamp(no, 0, kMaxPinsPerSide)};
  use = RunnablePinCounts(use);
  // Warnings compare against the raw stored counts, so a clamped count warns even when the class
  // accepts the clamped value.
  if (use.Inputs != ni) warn.Changed(Tr("Eingänge", "inputs"), ni, use.Inputs);
  if (use.Outputs != no) warn.Changed(Tr("Ausgänge", "outputs"), no, use.Outputs);
  SetInputCount(use.Inputs);
  SetOutputCount(use.Outputs);
  SetRotated(r.ReadBoolean());
  // Files before version 3 carry no inversion flags, so every pin stays not inverted, as
  // SetInputCount left it.
  if (version >= 3) {
    // One flag per stored pin; those of pins the object did not keep are
    // read past.
    const int32_t fi = std::max(ni, 0), fo = std::max(no, 0);
    // The sum is formed in 64 bits, so two counts near the 32-bit limit cannot overflow. Example:
    // 1500 stored inputs under a limit of 1024 read 1500 flags and keep the first 1024.
    r.CheckCount(int64_t{fi} + fo, 1);
    for (int32_t i = 0; i < fi; ++i) {
      const bool inverted = r.ReadBoolean();
      if (i < use.Inputs) in_[i].Inverted = inverted;
    }
    for (int32_t j = 0; j < fo; ++j) {
      const bool inverted = r.ReadBoolean();
      if (j < use.Outputs) out_[j].Inverted = inverted;
    }
  }
  LayoutPins();
}

}  // namespace telvarin
