// telvarin-cli bench: the step rate of a project and its preparation time.
#include <chrono>
#include <cstdio>
#include <memory>

#include "cli/commands.h"
#include "cli/load.h"
#include "core/runner.h"

namespace telvarin::cli {

namespace {

struct BenchOptions {
  std::string Project;
  double Seconds = 3;
};

// Start is timed on its own as the preparation time; stepping then runs in chunks of 4096 until
// the deadline, counted from the end of Start, has passed.
int Bench(const BenchOptions& o) {
  auto project = LoadInput(o.Project, true);
  SimulationRunner runner(project->Root);
  using clock = std::chrono::steady_clock;
  const auto t0 = clock::now();
  runner.Start();
  const auto t1 = clock::now();
  uint64_t steps = 0;
  const auto until = t1 + std::chrono::duration<double>(o.Seconds);
  auto now = t1;
  while (now < until) {
    steps += runner.Loop(4096);
    now = clock::now();
  }
  runner.Stop();
  // Elapsed time runs to the last clock reading, not to the deadline, so the chunk that overshoots
  // it counts in both steps and seconds: a run that finishes at 3.02 s with --seconds 3 divides by
  // 3.02.
  const double elapsed = std::chrono::duration<double>(now - t1).count();
  std::printf("steps_per_second %.0f\n", static_cast<double>(steps) / elapsed);
  std::printf("prepare_ms %.3f\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
  return 0;
}

}  // namespace

void AddBenchCommand(CLI::App& app, Action& action) {
  auto o = std::make_shared<BenchOptions>();
  CLI::App* sub = app.add_subcommand("bench", "Measure the step rate (steps_per_second) and the preparation time (prepare_ms)");
  AddProjectArgument(*sub, o->Project);
  sub->add_option("--seconds", o->Seconds, "how long to step")->check(PositiveSeconds());
  sub->callback([o, &action] { action = [o] { return Bench(*o); }; });
}

}  // namespace telvarin::cli
