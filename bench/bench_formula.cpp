// The formula block's evaluators: compiled and literal, on the formula of
// the figure of merit, and the block inside a stepping circuit.
#include <benchmark/benchmark.h>

#include <array>

#include "components/analog.h"
#include "components/formel_berechnung.h"
#include "components/formula.h"
#include "project/project_file.h"
#include "tools/circuit_gen.h"

using namespace telvarin;

namespace {

constexpr const char* kFormula = "SIN(E0)*E1+E2/2-E3^2";

// Input sets with both signs, cycled so that each evaluation sees new values.
std::array<std::array<Value, 4>, 8> Inputs() {
  std::array<std::array<Value, 4>, 8> sets{};
  for (int s = 0; s < 8; ++s)
    sets[s] = {0.25L * s - 0.9L, 1.5L + s, (s % 3 - 1) * 2.75L, 0.125L * s - 0.5L};
  return sets;
}

void FormulaCompiled(benchmark::State& state) {
  CompiledFormula f;
  if (!f.Compile(kFormula, 4)) state.SkipWithError("not compiled");
  const auto sets = Inputs();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f.Evaluate(sets[i++ & 7].data()));
  state.counters["evaluations_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FormulaCompiled);

void FormulaLiteral(benchmark::State& state) {
  const auto sets = Inputs();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateFormulaLiterally(kFormula, sets[i++ & 7].data(), 4));
  state.counters["evaluations_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FormulaLiteral);

// The dearest evaluation a project can ask for: a sum of ones as long as the
// evaluators take, left to the literal one every step.
void FormulaLiteralAtLengthLimit(benchmark::State& state) {
  std::string f = "1";
  while (SubstitutedLength(f + "+1", 0) <= kMaxFormulaText) f += "+1";
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateFormulaLiterally(f, nullptr, 0));
}
BENCHMARK(FormulaLiteralAtLengthLimit)->Unit(benchmark::kMillisecond);

// The block in a circuit: four fixed values into the formula, one step per
// iteration (the fixed values do nothing per step).
void FormulaBlockStep(benchmark::State& state) {
  Project project;
  auto* frm = static_cast<TBTFormel*>(gen::Place(project.Root, "TBTFormel", 1000, 400));
  frm->SetInputCount(4);
  frm->SetFormula(kFormula);
  const Value values[] = {0.7L, -1.25L, 3.5L, 0.3L};
  for (int32_t k = 0; k < 4; ++k) {
    auto* fw = static_cast<TBTFest*>(gen::Place(project.Root, "TBTFest", 200, 200 * k));
    fw->Setting = values[k];
    gen::Link(project.Root, fw, 0, frm, k);
  }
  project.Root.Prepare();
  for (auto _ : state) project.Root.Step();
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FormulaBlockStep);

}  // namespace

BENCHMARK_MAIN();
