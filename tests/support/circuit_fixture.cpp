/*
 * Builds small test circuits on the project's root sheet: Add places registered classes through
 * the circuit generator, Source adds a TTestSource whose outputs the test sets directly, and Wire
 * links an output to an input with one segment. The runner steps the root circuit with an external
 * tick source. A TTestSource keeps one value and one analog flag per output and writes them out on
 * every Calculate.
 */
#include "tests/support/circuit_fixture.h"

#include <algorithm>

#include "core/registry.h"
#include "tools/circuit_gen.h"

namespace telvarin::test {

namespace {
// Registers TTestSource with the class registry when the program starts.
const RegisterClass<TTestSource> regSource;
}

TTestSource::TTestSource() { Prefix = "SRC"; }

void TTestSource::Calculate() {
  for (int32_t j = 0; j < OutputCount; ++j) {
    // Analog outputs pass the stored value through; logic outputs become high when the stored
    // value reaches kThreshold.
    if (analog_[j])
      SetAnalogOutput(j, values_[j]);
    else
      SetOutput(j, values_[j] >= kThreshold);
  }
}

void TTestSource::SetLogic(int32_t output, bool high) {
  // The vectors are sized lazily because OutputCount can change after construction; a resize sets
  // every output back to 0 and logic.
  if (static_cast<size_t>(OutputCount) != values_.size()) {
    values_.assign(OutputCount, 0);
    analog_.assign(OutputCount, false);
  }
  // output must lie in 0..OutputCount-1.
  values_[output] = high ? kHigh : kLow;
  analog_[output] = false;
}

void TTestSource::SetAnalog(int32_t output, Value v) {
  if (static_cast<size_t>(OutputCount) != values_.size()) {
    values_.assign(OutputCount, 0);
    analog_.assign(OutputCount, false);
  }
  values_[output] = v;
  analog_[output] = true;
}

CircuitFixture::CircuitFixture() = default;

CircuitFixture::~CircuitFixture() { Stop(); }

TIOBauteil* CircuitFixture::Add(const std::string& className) {
  TIOBauteil* c = gen::Place(project_.Root, className, nextX_, 400);
  // Each placed component sits 400 units right of the previous one, so the first lands at x 400
  // and the second at x 800.
  nextX_ += 400;
  return c;
}

TTestSource* CircuitFixture::Source(int32_t outputs) {
  auto src = std::make_unique<TTestSource>();
  src->SetOutputCount(outputs);
  // Setting every output to logic low also sizes the value vectors.
  for (int32_t j = 0; j < outputs; ++j) src->SetLogic(j, false);
  src->X = 0;
  // Each source gets its own row: with three objects already on the root, it lands at y 3400.
  src->Y = 400 + 1000 * static_cast<int32_t>(project_.Root.Objects.size());
  src->LayoutPins();
  auto* raw = project_.Root.Add(std::move(src));
  raw->SetSelected(false);
  // First in drawing order: move it (and its stubs) to the front.
  auto& objs = project_.Root.Objects;
  // Moves the source and the segments it owns to the front and keeps the order of everything else,
  // so the source is calculated before the parts it drives.
  std::stable_partition(objs.begin(), objs.end(), [&](const std::unique_ptr<TBauteil>& o) {
    return o.get() == raw || (o->Kind == kKindSegment && static_cast<TSegment&>(*o).Owner == raw);
  });
  return raw;
}

void CircuitFixture::Wire(TIOBauteil* from, int32_t output, TIOBauteil* to, int32_t input) {
  gen::Link(project_.Root, from, output, to, input);
}

void CircuitFixture::Start() {
  runner_.SetTickSource(SimulationRunner::TickSource::External);
  runner_.Start();
}

void CircuitFixture::Step(int count) { runner_.Loop(static_cast<uint64_t>(count)); }

void CircuitFixture::Tick(int count) {
  for (int i = 0; i < count; ++i) runner_.TimerTick();
}

void CircuitFixture::Stop() { runner_.Stop(); }

std::unique_ptr<Project> RoundTrip(const Project& project) {
  auto copy = std::make_unique<Project>();
  // The copy is made from the saved bytes, so it holds only what the file format keeps.
  LoadProjectBytes(SaveProjectBytes(project), *copy);
  return copy;
}

}  // namespace telvarin::test
