// Preparation and loading of a large project: 10 000 components and about
// 30 000 wire segments.
#include <benchmark/benchmark.h>

#include <random>

#include "project/project_file.h"
#include "tools/circuit_gen.h"

using namespace telvarin;

namespace {

// 10 000 gates, each fed by a random earlier one through a routed wire of
// three segments.
void BuildLarge(TPlatine& sheet) {
  std::mt19937 rng(5);
  std::vector<TIOBauteil*> gates;
  int32_t column = -40;
  for (int k = 0; k < 10000; ++k) {
    TIOBauteil* g = gen::Place(sheet, k % 2 ? "TBTExor" : "TBTAnd", (k % 100) * 400, (k / 100) * 400);
    if (!gates.empty()) {
      std::uniform_int_distribution<size_t> pick(0, gates.size() - 1);
      gen::Route(sheet, gates[pick(rng)], 0, g, 0, column);
      column -= 20;
    }
    gates.push_back(g);
  }
  sheet.TidyAll();
}

const std::vector<uint8_t>& LargeFile() {
  static const std::vector<uint8_t> bytes = [] {
    Project p;
    BuildLarge(p.Root);
    return SaveProjectBytes(p);
  }();
  return bytes;
}

void PrepareLarge(benchmark::State& state) {
  Project p;
  LoadProjectBytes(LargeFile(), p);
  for (auto _ : state) p.Root.Prepare();
  state.counters["segments"] = static_cast<double>(p.Root.Wires.size());
}
BENCHMARK(PrepareLarge)->Unit(benchmark::kMillisecond);

void LoadLarge(benchmark::State& state) {
  for (auto _ : state) {
    Project p;
    LoadProjectBytes(LargeFile(), p);
    benchmark::DoNotOptimize(p.Root.Objects.size());
    state.PauseTiming();  // freeing the project is not part of loading
    p.Root.Clear();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(LargeFile().size());
}
BENCHMARK(LoadLarge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
