// Step rate of the 1000-gate chain with a Y-t recorder sampling four of its
// nets every millisecond (its fastest time base), against the chain alone:
// sampling and the chart's repaints must not slow the run. The run loop
// polls the timers as in the application; the repaints the recorder asks
// for are painted into a recording canvas (the model's share of a repaint).
//   arg 0: the chain alone, arg 1: with the recording recorder
#include <benchmark/benchmark.h>

#include <unordered_set>

#include "core/recording_canvas.h"
#include "core/runner.h"
#include "frontpanel/fp_element.h"
#include "frontpanel/recorders.h"
#include "project/project_file.h"
#include "tools/circuit_gen.h"

using namespace telvarin;

namespace {

void StepChainWithRecorder(benchmark::State& state) {
  const bool recorder = state.range(0) != 0;
  Project project;
  TPlatine& sheet = project.Root;
  const std::vector<TIOBauteil*> gates = gen::BuildGateChain(sheet, 1000, 1, false);
  TFP_Element* chart = nullptr;
  if (recorder) {
    TIOBauteil* yt = gen::Place(sheet, "TBTGraf", 100, 4000);
    // |RUN from the chain's first gate: its first falling edge starts the
    // recording; E1..E4 from gates along the chain.
    gen::Link(sheet, gates[0], 0, yt, 0);
    for (int k = 0; k < 4; ++k) gen::Link(sheet, gates[100 + 200 * k], 0, yt, 2 + k);
    chart = yt->FrontElement;
    // The fastest time base, 1 ms, as the settings dialog chooses it.
    auto* graf = static_cast<TFPGraf*>(chart);
    graf->TimeBaseIndex = 0;
    graf->ApplyTimeBase();
  }
  std::unordered_set<TFP_Element*> dirty;
  if (chart) chart->OnInvalidate = [&dirty](TFP_Element* e) { dirty.insert(e); };
  SimulationRunner runner(sheet);
  runner.SetTickSource(SimulationRunner::TickSource::WallClock);
  runner.Start();
  PanelRunStarted(project);
  RecordingCanvas canvas;
  int64_t painted = 0;
  for (auto _ : state) {
    runner.Loop(17);
    for (TFP_Element* e : dirty) e->Paint(canvas);
    painted += static_cast<int64_t>(dirty.size());
    dirty.clear();
    canvas.Clear();
  }
  runner.Stop();
  PanelRunStopped(project);
  state.counters["steps_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 17, benchmark::Counter::kIsRate);
  state.counters["repaints"] = static_cast<double>(painted);
}
BENCHMARK(StepChainWithRecorder)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
