// Step rate of a ripple chain of 16-bit counters: each counter's /RCO clocks
// the next, the first is clocked by a self-looped inverter.
#include <benchmark/benchmark.h>

#include "components/counters.h"
#include "project/project_file.h"
#include "tools/circuit_gen.h"

using namespace telvarin;

namespace {

void StepCounterChain(benchmark::State& state) {
  const int counters = static_cast<int>(state.range(0));
  Project project;
  TPlatine& sheet = project.Root;
  TIOBauteil* previous = gen::BuildInverterRing(sheet, 1).front();
  std::vector<TCounter*> chain;
  for (int k = 0; k < counters; ++k) {
    auto* counter = static_cast<TCounter*>(gen::Place(sheet, "TBTCNT16", 400 + 400 * (k + 1), 0));
    gen::Link(sheet, previous, 0, counter, 0);  // output 0: the inverter, or /RCO
    chain.push_back(counter);
    previous = counter;
  }
  sheet.Prepare();
  for (auto _ : state) sheet.Step();
  // Every other step is a falling clock edge; the first two counters must
  // have seen them, or the chain measured nothing.
  const uint64_t edges = state.iterations() / 2;
  if (chain.size() >= 2 && (chain[0]->Count != static_cast<int32_t>(edges % 65536) ||
                            chain[1]->Count < static_cast<int32_t>(edges / 65536 % 65536) - 1))
    state.SkipWithError("the chain does not count");
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(StepCounterChain)->Arg(16)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
