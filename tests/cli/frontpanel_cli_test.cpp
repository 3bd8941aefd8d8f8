// Scripted panel input and display probes through telvarin-cli.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "tests/support/circuit_fixture.h"
#include "tests/support/cli_run.h"

namespace telvarin {
namespace {

using test::RunCli;

// Switch S1 -> inverter -> LED1, with a potentiometer PT1 and a numeric
// display ND1 on its output, saved as a project file.
std::string SwitchGateLedProject() {
  // A name of this test's own: tests run side by side, also from other trees.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto path = std::filesystem::temp_directory_path() /
                    ("telvarin_fp_cli_" + std::string(info ? info->name() : "x") + "_" + std::to_string(::getpid()) + ".prj");
  test::CircuitFixture f;
  TIOBauteil* s = f.Add("TBTSchalter");
  TIOBauteil* inv = f.Add("TBTInverter");
  TIOBauteil* led = f.Add("TBTLed");
  f.Wire(s, 0, inv, 0);
  f.Wire(inv, 0, led, 0);
  TIOBauteil* poti = f.Add("TBTPoti");
  TIOBauteil* nd = f.Add("TBTNumDisplay");
  f.Wire(poti, 0, nd, 0);
  SaveProject(path.string(), f.GetProject());
  return path.string();
}

TEST(FrontPanelCli, SetOperatesElementsBeforeTheFirstStepAndDisplaysAreProbed) {
  const std::string prj = SwitchGateLedProject();
  EXPECT_EQ(RunCli("run " + prj + " --steps 3 --probe LED1"), "LED1 1\n");
  EXPECT_EQ(RunCli("run " + prj + " --steps 3 --set S1=1 --probe LED1 --probe S1"), "LED1 0\nS1 5\n");
  // A potentiometer is clamped as the element clamps: 0 .. 100.
  EXPECT_EQ(RunCli("run " + prj + " --steps 3 --set PT1=250 --probe ND1"), "ND1 100\n");
  EXPECT_EQ(RunCli("run " + prj + " --steps 3 --set PT1=42,5 --probe ND1"), "ND1 42.5\n");
  std::filesystem::remove(prj);
}

TEST(FrontPanelCli, BadAssignmentsAreErrors) {
  const std::string prj = SwitchGateLedProject();
  struct Case {
    const char* set;
    const char* says;
  } cases[] = {
      {"X9=1", "no component X9"},
      {"LED1=1", "LED1 is not an operating element"},
      {"S1=2", "S1 needs a whole number from 0 to 1, not 2"},
      {"S1=on", "S1 needs a number"},
      {"S1", "--set needs REF=VALUE"},
  };
  for (const Case& c : cases) {
    const std::string out = RunCli("run " + prj + " --steps 1 --set " + c.set);
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_NE(out.find("exit status 512"), std::string::npos) << out;
  }
  std::filesystem::remove(prj);
}

}  // namespace
}  // namespace telvarin

namespace telvarin {
namespace {

// The front panel demo end to end: S1 lets the clock count a decade
// counter, whose state reaches the 7-segment digit through the decoder
// (segments a..g as bits 0..6). The clocks page's timed components get no
// tick in these few steps.
TEST(FrontPanelCli, SwitchCounterDecoderSevenSegmentDigit) {
  const std::string prj = std::string(TELVARIN_SOURCE_DIR) + "/examples/front_panel.prj";
  struct Case {
    const char* enable;
    int steps;
    const char* shown;
  };
  const Case cases[] = {
      {"0", 9, "7Seg1 63\n"},   // stopped: 0
      {"1", 2, "7Seg1 6\n"},    // one count: 1
      {"1", 5, "7Seg1 91\n"},   // 2
      {"1", 8, "7Seg1 102\n"},  // 4
      {"1", 21, "7Seg1 63\n"},  // ten counts: 0 again
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunCli("run " + prj + " --steps " + std::to_string(c.steps) + " --set S1=" + c.enable +
                     " --probe 7Seg1 -q --tick-every 1000"),
              c.shown)
        << c.enable << " " << c.steps;
  EXPECT_EQ(RunCli("run " + prj + " --steps 3 --set PT1=75 --probe ND1 --probe M1 -q --tick-every 1000"), "ND1 75\nM1 75\n");
}

}  // namespace
}  // namespace telvarin
