// What every fuzz target checks once a stream has loaded: the circuit runs,
// and what it writes loads again and is written the same, byte for byte.
// A failed check aborts, which libFuzzer reports with the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/runner.h"
#include "core/schaltung.h"

namespace telvarin::fuzz {

inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Prepares a run, takes a few steps with a 50 ms tick after each, stops.
inline void RunBriefly(TPlatine& root) {
  SimulationRunner runner(root);
  runner.SetTickSource(SimulationRunner::TickSource::EveryKSteps, 1);
  runner.Start();
  runner.Loop(12);
  runner.Stop();
}

// save() writes what was loaded; reload(bytes) loads them into something new
// and writes that. Loading what the program wrote must succeed without a
// warning, and the second writing must equal the first.
inline void SavesStably(const std::function<std::vector<uint8_t>()>& save,
                        const std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)>& reload) {
  const std::vector<uint8_t> once = save();
  std::vector<uint8_t> twice;
  try {
    twice = reload(once);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "reloading what was written: %s\n", e.what());
    Check(false, "what the program writes loads again");
  }
  Check(twice == once, "written, loaded and written again gives the same bytes");
}

}  // namespace telvarin::fuzz
