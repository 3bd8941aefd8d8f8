// A small adder-and-multiplexer project run through telvarin-cli.
#include <gtest/gtest.h>

#include "tests/support/cli_run.h"

#include <cstdio>
#include <string>

#include "project/project_file.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

using test::RunCli;

TEST(MuxArithCli, AdderAndMultiplexer) {
  Project project;
  TPlatine& s = project.Root;
  TIOBauteil* vcc = gen::Place(s, "TBTVcc", 100, 100);
  TIOBauteil* gnd = gen::Place(s, "TBTMasse", 100, 900);
  // 15 + 1 + 0: the sum wraps to 0 with the carry out.
  TIOBauteil* add = gen::Place(s, "TBTADD4", 800, 100);
  int32_t column = 400;
  const bool high[9] = {true, true, true, true, true, false, false, false, false};
  for (int32_t i = 0; i < 9; ++i, column += 20) gen::Route(s, high[i] ? vcc : gnd, 0, add, i, column);
  // All open: enabled, select 15, and D15 reads 1.
  gen::Place(s, "TBTMUX16", 800, 900);
  gen::Place(s, "TBTMUX8", 800, 1900);

  const std::string path = ::testing::TempDir() + "mux_arith_cli.prj";
  SaveProject(path, project);
  // Both multiplexers are "8MUX1": the class picks one. The 16-channel one's
  // output 0 is /Q, low, as Q reads the open D15.
  const std::string out = RunCli("run " + path +
                                 " --steps 3 --probe 4ADD1.0 --probe 4ADD1.4 --probe 8MUX1@TBTMUX16.1 --probe 8MUX1@TBTMUX16.0");
  EXPECT_EQ(out, "4ADD1.0 5\n4ADD1.4 0\n8MUX1@TBTMUX16.1 5\n8MUX1@TBTMUX16.0 0\n");
  // A bare shared designator is refused with the candidates.
  EXPECT_NE(RunCli("run " + path + " --steps 1 --probe 8MUX1.1").find("8MUX1@TBTMUX8"), std::string::npos);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace telvarin
