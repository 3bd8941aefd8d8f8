// A project with a setting the component cannot run with: telvarin-cli warns
// on standard error, runs it, and succeeds.
#include <gtest/gtest.h>

#include <cstdio>

#include "components/flipflops.h"
#include "project/project_file.h"
#include "tests/support/cli_run.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

using test::RunCli;

TEST(CliLoadWarnings, PrintedAndTheRunGoesOn) {
  Project project;
  auto* mono = static_cast<TBTMonoFlop*>(gen::Place(project.Root, "TBTMonoFlop", 400, 100));
  mono->Time = 0;  // what a hand-edited file could hold
  gen::Place(project.Root, "TBTInverter", 800, 100);
  const std::string path = ::testing::TempDir() + "odd_monoflop.prj";
  const std::string resaved = ::testing::TempDir() + "odd_monoflop_resaved.prj";
  SaveProject(path, project);

  // A tick period longer than the run: no tick, and no note about it.
  const std::string out = RunCli("run " + path + " --steps 2 --tick-every 1000 --probe MF1.1 --probe INV1");
  EXPECT_EQ(out, "telvarin-cli: " + path + ": warning: MF1 (TBTMonoFlop): Zeitkonstante 0 \xE2\x86\x92 1\n" +
                     "MF1.1 0\nINV1 0\n");
  // Written again, the runnable value stays and nothing is reported.
  EXPECT_NE(RunCli("resave " + path + " " + resaved).find("warning"), std::string::npos);
  EXPECT_EQ(RunCli("run " + resaved + " --steps 2 --tick-every 1000 --probe MF1.1"), "MF1.1 0\n");
  std::remove(path.c_str());
  std::remove(resaved.c_str());
}

}  // namespace
}  // namespace telvarin
