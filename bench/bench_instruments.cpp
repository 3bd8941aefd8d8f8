// Redrawing a full Y-t recorder: four channels of 72000 samples each, drawn
// into a recording canvas (the model's share of a repaint: choosing about
// one point per pixel, mapping, the scales and labels). The target is well
// under 10 ms per redraw.
//   arg 0: zoomed to all data
//   arg 1: the scrolling view at the end of the recording
//   arg 2: zoomed in to 100 samples in the middle
// A second benchmark writes and reads the full chart's data file.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/recording_canvas.h"
#include "frontpanel/grf_file.h"
#include "frontpanel/recorders.h"

using namespace telvarin;

namespace {

void FillFull(TFPGraf& e) {
  e.TimeBaseIndex = 0;
  e.ApplyTimeBase();
  for (int c = 0; c < 4; ++c)
    for (size_t k = 0; k < kRecorderMaxSamples; ++k)
      e.AppendSample(c, static_cast<double>(k) * 0.001, std::sin(static_cast<double>(k) * 0.01 + c) * (c + 1));
}

void RedrawFullChart(benchmark::State& state) {
  TFPGraf e;
  e.SetSize(800, 400);
  FillFull(e);
  switch (state.range(0)) {
    case 0: e.Graf.ZoomAll(); break;
    case 1: e.ScrollView(); break;
    default: e.Graf.SetXWindow(36.0, 36.1); break;
  }
  size_t items = 0;
  for (auto _ : state) {
    RecordingCanvas canvas;
    e.Paint(canvas);
    items = canvas.Items().size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["points"] = static_cast<double>(e.Graf.Curves[0].Drawn.size() * 4);
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(RedrawFullChart)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void DataFileOfFullChart(benchmark::State& state) {
  TFPGraf e;
  FillFull(e);
  const std::string text = e.DataFile();
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(e.DataFile());
    } else {
      TFPGraf back;
      back.LoadDataFile(text);
      benchmark::DoNotOptimize(back.Channel(3).size());
    }
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(DataFileOfFullChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
