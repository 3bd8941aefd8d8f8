// Step rate of a circuit with fifty panel displays: a clock drives an 8-bit
// counter whose outputs feed LEDs, 7-segment digits, numeric displays,
// meters and LED bars (ten of each).
//   mode 0: no repaint requests listened to (a run without the panel shown)
//   mode 1: the panel's repaint requests: each step, only the displays that
//           asked are painted (into a recording canvas: the model's share of
//           a repaint)
//   mode 2: every display painted after every step, for comparison
#include <benchmark/benchmark.h>

#include <unordered_set>

#include "core/recording_canvas.h"
#include "core/runner.h"
#include "frontpanel/fp_element.h"
#include "project/project_file.h"
#include "tools/circuit_gen.h"

using namespace telvarin;

namespace {

void StepFiftyDisplays(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Project project;
  TPlatine& sheet = project.Root;
  TIOBauteil* clock = gen::Place(sheet, "TBTInverter", 100, 100);
  gen::Link(sheet, clock, 0, clock, 0);
  TIOBauteil* counter = gen::Place(sheet, "TBTCNT8", 400, 100);
  gen::Link(sheet, clock, 0, counter, 0);
  const char* kinds[] = {"TBTLed", "TBT7Segment", "TBTNumDisplay", "TBTZeiger", "TBTLedBar"};
  std::vector<TFP_Element*> displays;
  int n = 0;
  for (const char* kind : kinds)
    for (int i = 0; i < 10; ++i, ++n) {
      TIOBauteil* d = gen::Place(sheet, kind, 800 + 300 * (n % 10), 100 + 300 * (n / 10));
      for (int k = 0; k < d->InputCount; ++k) gen::Link(sheet, counter, 1 + (i + k) % 8, d, k);
      if (d->FrontElement) displays.push_back(d->FrontElement);
    }
  std::unordered_set<TFP_Element*> dirty;
  if (mode == 1)
    for (TFP_Element* e : displays) e->OnInvalidate = [&dirty](TFP_Element* el) { dirty.insert(el); };
  SimulationRunner runner(sheet);
  runner.SetTickSource(SimulationRunner::TickSource::EveryKSteps, 1);
  runner.Start();
  PanelRunStarted(project);
  RecordingCanvas canvas;
  int64_t painted = 0;
  for (auto _ : state) {
    runner.Loop(1);
    if (mode == 1) {
      for (TFP_Element* e : dirty) e->Paint(canvas);
      painted += static_cast<int64_t>(dirty.size());
      dirty.clear();
    } else if (mode == 2) {
      for (TFP_Element* e : displays) e->Paint(canvas);
      painted += static_cast<int64_t>(displays.size());
    }
    canvas.Clear();
  }
  runner.Stop();
  PanelRunStopped(project);
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["paints_per_step"] = static_cast<double>(painted) / std::max<int64_t>(1, state.iterations());
  state.counters["displays"] = static_cast<double>(displays.size());
}
BENCHMARK(StepFiftyDisplays)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
