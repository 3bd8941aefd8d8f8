// Analog, formula and clock circuits through telvarin-cli: deterministic
// runs, the 50 ms ticks coming from the step count.
#include <gtest/gtest.h>

#include "tests/support/cli_run.h"

#include <cstdio>
#include <string>

#include "components/analog.h"
#include "components/clocks.h"
#include "project/project_file.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

using test::RunCli;

struct ChainRun {
  int Steps;
  const char* Expected;
};

class AnalogChainExample : public ::testing::TestWithParam<ChainRun> {};

// FRM1 = SIN(0.5)*2 + 3/2 - 1^2, AMP1 = 2 FRM1 + 1, LIM1 cuts it at 3; the
// sample-and-hold takes AMP1 only once the slow clock's first tick (step
// 10) has made it high.
TEST_P(AnalogChainExample, ProbedOutputs) {
  const std::string args = std::string(TELVARIN_SOURCE_DIR) + "/examples/analog_chain.prj --steps " +
                           std::to_string(GetParam().Steps) +
                           " --tick-every 10 --probe FRM1 --probe AMP1 --probe LIM1.2 --probe LIM1.1 --probe 'S&H1'";
  EXPECT_EQ(RunCli("run " + args), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, AnalogChainExample,
    ::testing::Values(ChainRun{5, "FRM1 1.458851077\nAMP1 3.917702154\nLIM1.2 3\nLIM1.1 5\nS&H1 0\n"},
                      ChainRun{25, "FRM1 1.458851077\nAMP1 3.917702154\nLIM1.2 3\nLIM1.1 5\nS&H1 3.917702154\n"}));

// The adjustable slow clock counts the runner's ticks (the fixed one runs
// in the example above); a random generator with one value to choose from
// shows it on its bits from the fifth cycle.
TEST(ClocksCli, TicksFromTheStepCount) {
  Project project;
  TPlatine& s = project.Root;
  auto* period = static_cast<TBTFest*>(gen::Place(s, "TBTFest", 100, 400));
  period->Setting = 0.3L;  // N = 3: a half period of four ticks
  TIOBauteil* adjustable = gen::Place(s, "TBTTaktgeber_ES", 400, 400);
  gen::Link(s, period, 0, adjustable, 0);
  static_cast<TBTRandom*>(gen::Place(s, "TBTRandom", 400, 700))->Apply(RandomDlgOk(6, 6, true));

  const std::string path = ::testing::TempDir() + "clocks_cli.prj";
  SaveProject(path, project);
  auto run = [&](int steps) {
    return RunCli("run " + path + " --steps " + std::to_string(steps) +
                  " --tick-every 1 --probe G1 --probe RND1.0 --probe RND1.1 --probe RND1.2");
  };
  EXPECT_EQ(run(4), "G1 0\nRND1.0 0\nRND1.1 0\nRND1.2 0\n");
  EXPECT_EQ(run(5), "G1 5\nRND1.0 5\nRND1.1 5\nRND1.2 0\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace telvarin
