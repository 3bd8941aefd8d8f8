// Step rate of generated gate circuits: the figure of merit.
#include <benchmark/benchmark.h>

#include "project/project_file.h"
#include "core/runner.h"
#include "tools/circuit_gen.h"

using namespace telvarin;

namespace {

void StepGateChain(benchmark::State& state) {
  const int gates = static_cast<int>(state.range(0));
  Project project;
  gen::BuildGateChain(project.Root, gates, 1, true);
  project.Root.Prepare();
  for (auto _ : state) project.Root.Step();
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * gates, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StepGateChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A 1000-gate chain in ten groups, flat (0) and in 10 nested macros (1):
// a macro is transparent and should cost nothing per step.
void StepGateChainInMacros(benchmark::State& state) {
  const int gates = 1000;
  Project project;
  gen::BuildNestedGateChain(project.Root, gates, 10, 1, state.range(0) != 0);
  project.Root.Prepare();
  for (auto _ : state) project.Root.Step();
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["ns_per_component"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * gates, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(StepGateChainInMacros)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
