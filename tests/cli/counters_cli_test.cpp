// The counter example through telvarin-cli: a deterministic run, the 50 ms
// ticks coming from the step count.
#include <gtest/gtest.h>

#include "tests/support/cli_run.h"

#include <cstdio>
#include <string>

namespace {

using telvarin::test::RunCli;

struct CounterRun {
  int Steps;
  const char* Expected;
};

class CounterExample : public ::testing::TestWithParam<CounterRun> {};

// 123 falling clock edges give units 3 and tens 2 (the tens wrapped at the
// hundredth edge, and its carry started the monoflop's five ticks of ten
// steps each, which end at step 250).
TEST_P(CounterExample, ProbedOutputs) {
  const CounterRun& r = GetParam();
  std::string args = std::string(TELVARIN_SOURCE_DIR) + "/examples/counter.prj --steps " + std::to_string(r.Steps) +
                     " --tick-every 10";
  for (const char* ref : {"ZDEK1.1", "ZDEK1.2", "ZDEK1.3", "ZDEK1.4", "ZDEK2.1", "ZDEK2.2", "ZDEK2.3", "ZDEK2.4", "MF1.1"})
    args += std::string(" --probe ") + ref;
  EXPECT_EQ(RunCli("run " + args), r.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cli, CounterExample,
                         ::testing::Values(CounterRun{246,
                                                      "ZDEK1.1 0\nZDEK1.2 0\nZDEK1.3 5\nZDEK1.4 5\n"
                                                      "ZDEK2.1 0\nZDEK2.2 0\nZDEK2.3 5\nZDEK2.4 0\nMF1.1 5\n"},
                                           CounterRun{250,
                                                      "ZDEK1.1 0\nZDEK1.2 5\nZDEK1.3 0\nZDEK1.4 5\n"
                                                      "ZDEK2.1 0\nZDEK2.2 0\nZDEK2.3 5\nZDEK2.4 0\nMF1.1 0\n"}));

}  // namespace
