// Reading front-panel settings files of many keys: the time per key must
// not grow with the file. 10 000, 20 000 and 40 000 keys in one section
// (the shape a hostile file takes), each looked up as an element looks up
// its keys.
#include <benchmark/benchmark.h>

#include <string>

#include "frontpanel/settings_ini.h"

using namespace telvarin;

namespace {

std::string SettingsText(int keys) {
  std::string text = "[Telvarin]\r\nProject=BENCH\r\n";
  for (int k = 0; k < keys; ++k) {
    if (k == 0) text += "[MainModul.E1]\r\n";
    text += "Key" + std::to_string(k) + "=" + std::to_string(k * 7) + "\r\n";
  }
  return text;
}

void ReadSettingsFile(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const std::string text = SettingsText(keys);
  for (auto _ : state) {
    const SettingsIni ini = SettingsIni::Parse(text);
    int64_t sum = 0;
    for (int k = 0; k < keys; ++k)
      sum += ini.ReadInteger("mainmodul.e1", "KEY" + std::to_string(k), 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(keys);
}

}  // namespace

BENCHMARK(ReadSettingsFile)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
