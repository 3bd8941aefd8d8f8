// What a streaming meter costs the step rate: the 1000-gate chain alone
// (arg 0) and with a bench multimeter attached (arg 1) whose instrument, on
// a pseudo-terminal of the benchmark's own, streams frames without pause at
// 9600 baud. The meter collects and decodes in the background (the port's
// event thread and the port events between steps); a step only reads the
// stored values. Both run through the run loop as a headless run does, so
// the 17-step pump and the timers are part of the figure. The target: arg 1
// at 0.95 of arg 0 or better.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/runner.h"
#include "hardware/bt_hardware.h"
#include "hardware/meters.h"
#include "hardware/port_map.h"
#include "project/project_file.h"
#include "tools/circuit_gen.h"

using namespace telvarin;

namespace {

// The far end of the line: a meter that sends its display all the time.
class StreamingInstrument {
 public:
  StreamingInstrument() {
    char name[256];
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    termios t{};
    if (tcgetattr(slave_, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(slave_, TCSANOW, &t);
    }
    Path = name;
    sender_ = std::thread([this] {
      // Two displays between STX bytes: value, unit, value, unit.
      const std::string frame = "\x02" "  1.2345 V    0.5000 mA ";
      while (!stop_) {
        for (char c : frame) {
          (void)!::write(master_, &c, 1);
          std::this_thread::sleep_for(std::chrono::microseconds(1042));  // one byte at 9600 baud
          if (stop_) break;
        }
      }
    });
  }
  ~StreamingInstrument() {
    stop_ = true;
    if (sender_.joinable()) sender_.join();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  std::string Path;

 private:
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread sender_;
};

void StepChainWithStreamingMeter(benchmark::State& state) {
  const bool withMeter = state.range(0) != 0;
  Project project;
  gen::BuildGateChain(project.Root, 1000, 1, true);
  StreamingInstrument instrument;
  hw::TDMMInterface* meter = nullptr;
  if (withMeter) {
    auto* device = static_cast<hw::TBTHardware*>(gen::Place(project.Root, "TBTDMM", 2000, 2000));
    meter = static_cast<hw::TDMMInterface*>(device->Interface());
    meter->Name = "GDM 703";
    meter->SetModel(meter->TypeOfModel(meter->Name));
    hw::SetComDeviceOverride(1, instrument.Path);
    meter->SetComNumber(1);
  }
  SimulationRunner runner(project.Root);
  if (!runner.Start()) {
    state.SkipWithError("the run did not start");
    return;
  }
  // Until the first reading, so that the meter is streaming when timing begins.
  if (meter)
    for (int k = 0; k < 2000 && meter->Meter().GetChannelValue(1) == 0; ++k) runner.Loop(1000);
  uint64_t steps = 0;
  for (auto _ : state) steps += runner.Loop(1000);
  runner.Stop();
  if (meter && meter->Meter().GetChannelValue(1) == 0) state.SkipWithError("no reading arrived");
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  hw::ResetComDevicePaths();
}
BENCHMARK(StepChainWithStreamingMeter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
