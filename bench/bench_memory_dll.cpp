// A read/write memory circuit, and the cost of a user-library call next to
// the call itself.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <array>

#include "components/bt_dll.h"
#include "project/project_file.h"
#include "tools/circuit_gen.h"

using namespace telvarin;

namespace {

// A self-looped inverter clocks an 8-bit counter and drives R/W of 100
// RAMs, whose address and data inputs the counter drives: every other step
// each RAM writes the count at its address, in between it reads.
void RamReadWrite(benchmark::State& state) {
  constexpr int kRams = 100;
  Project project;
  TPlatine& sheet = project.Root;
  TIOBauteil* clock = gen::Place(sheet, "TBTInverter", 100, 100);
  gen::Link(sheet, clock, 0, clock, 0);
  TIOBauteil* counter = gen::Place(sheet, "TBTCNT8", 500, 100);
  gen::Link(sheet, clock, 0, counter, 0);
  for (int r = 0; r < kRams; ++r) {
    TIOBauteil* ram = gen::Place(sheet, "TBTRAM", 1200 + 400 * (r % 20), 100 + 1000 * (r / 20));
    for (int k = 0; k < 8; ++k) {
      gen::Link(sheet, counter, 8 - k, ram, k);
      gen::Link(sheet, counter, 8 - k, ram, 8 + k);
    }
    gen::Link(sheet, clock, 0, ram, 16);
  }
  project.Root.Prepare();
  for (auto _ : state) project.Root.Step();
  state.counters["ns_per_ram"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRams,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(RamReadWrite)->Unit(benchmark::kMicrosecond);

// 100 library components (3 inputs, 3 outputs) in a step.
void UserLibraryStep(benchmark::State& state) {
  constexpr int kCount = 100;
  Project project;
  for (int i = 0; i < kCount; ++i) {
    auto* dll = static_cast<TBTDLL*>(gen::Place(project.Root, "TBTDLL", 400 * (i % 20), 400 * (i / 20)));
    dll->LoadLibrary(USER_LIBRARY_FULL);
  }
  project.Root.Prepare();
  for (auto _ : state) project.Root.Step();
  state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(UserLibraryStep)->Unit(benchmark::kMicrosecond);

// The library's Calculate called directly on three arrays: the floor.
void UserLibraryBareCall(benchmark::State& state) {
  void* handle = ::dlopen(USER_LIBRARY_FULL, RTLD_NOW | RTLD_LOCAL);
  auto calc = reinterpret_cast<UserLibrary::RunFn>(::dlsym(handle, "Calculate"));
  alignas(16) std::array<uint8_t, 1010> in{}, out{}, user{};
  for (auto _ : state) {
    calc(in.data(), out.data(), user.data());
    benchmark::DoNotOptimize(out);
  }
  ::dlclose(handle);
}
BENCHMARK(UserLibraryBareCall);

}  // namespace

BENCHMARK_MAIN();
