// Converters, correction table and mean value through telvarin-cli. Only
// the 50 ms tick matters here, and --tick-every makes it deterministic.
#include <gtest/gtest.h>

#include "tests/support/cli_run.h"

#include <cstdio>
#include <string>

#include "components/timed_analog.h"
#include "project/project_file.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

using test::RunCli;

// One DAC output passes through the correction table into an ADC, with a mean value on the same
// DAC output.
TEST(TimedAnalogCli, ConverterChain) {
  Project project;
  TPlatine& s = project.Root;
  TIOBauteil* vcc = gen::Place(s, "TBTVcc", 100, 100);
  TIOBauteil* gnd = gen::Place(s, "TBTMasse", 100, 1100);
  // Code 128 of 0..5: 2.5098...
  TIOBauteil* dac = gen::Place(s, "TBTDAC", 800, 100);
  // Only input 7 is high, giving code 128: 128 × 5 / 255 = 2.509803922 V.
  for (int32_t i = 0; i < 8; ++i) gen::Route(s, i == 7 ? vcc : gnd, 0, dac, i, 400 + 20 * i);
  // (0, 0), (5, 10): doubles it.
  auto* table = static_cast<TBTKorrekturtabelle*>(gen::Place(s, "TBTKorrekturtabelle", 1300, 100));
  // The line through (0, 0) and (5, 10) doubles its input: 2.5098 becomes 5.0196.
  ASSERT_TRUE(table->SetPoints({{0, 0}, {5, 10}}));
  gen::Route(s, dac, 0, table, 0, 1100);
  // 5.0196 of 0..10 is code 128 again.
  auto* adc = static_cast<TBTADC*>(gen::Place(s, "TBTADC", 1800, 100));
  // With a range of 0 to 10, 5.0196 × 255 / 10 is code 128 again.
  adc->Maximum = 10;
  gen::Route(s, table, 0, adc, 0, 1600);
  TIOBauteil* mean = gen::Place(s, "TBTMittelwert", 1300, 900);
  gen::Route(s, dac, 0, mean, 0, 1120);

  const std::string path = ::testing::TempDir() + "timed_analog_cli.prj";
  SaveProject(path, project);
  const std::string out =
      RunCli("run " + path + " --steps 20 --tick-every 5 --probe DAC1 --probe KT1 --probe ADC1.0 --probe ADC1.7 --probe MW1");
  // Code 128 sets only its top bit, which reads 5 on output 0, while output 7 reads 0; the mean of
  // a steady input equals that input.
  EXPECT_EQ(out, "DAC1 2.509803922\nKT1 5.019607843\nADC1.0 5\nADC1.7 0\nMW1 2.509803922\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace telvarin
