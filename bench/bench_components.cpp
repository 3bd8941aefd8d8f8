// Step cost of the multi-bit logic and the timed analog blocks: a sheet of
// one class, inputs open, per component and step.
#include <benchmark/benchmark.h>

#include "project/project_file.h"
#include "tools/circuit_gen.h"

using namespace telvarin;

namespace {

// Places 1000 components of one class with nothing linked, so every input stays open, on a
// 40-column grid 400 units across and 1000 down, giving 25 rows. Prepare runs once outside the
// timed loop; each iteration is one Step of the whole sheet.
void StepComponents(benchmark::State& state, const char* cls) {
  constexpr int kCount = 1000;
  Project project;
  for (int i = 0; i < kCount; ++i) gen::Place(project.Root, cls, 400 * (i % 40), 1000 * (i / 40));
  project.Root.Prepare();
  for (auto _ : state) project.Root.Step();
  // Iterations times 1000 as an inverted rate gives seconds per component step: 1000 iterations in
  // 0.02 s is 50 million components per second, inverted to 20 ns.
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each capture runs the same function under its own label with one placeable class name.
BENCHMARK_CAPTURE(StepComponents, mux16, "TBTMUX16")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StepComponents, dmux16, "TBTDMUX16")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StepComponents, add8, "TBTADD8")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StepComponents, vgl8, "TBTVGL8")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StepComponents, bcd, "TBTBCDDekoder")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StepComponents, integrator, "TBTIntegrierer")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StepComponents, signal_generator, "TBTFktGenerator")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StepComponents, adc, "TBTADC")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StepComponents, dac, "TBTDAC")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StepComponents, correction_table, "TBTKorrekturtabelle")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
