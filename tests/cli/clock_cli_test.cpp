// telvarin-cli run on virtual time with the panel's clocks: a day timer
// switching on and off across midnight, a stopwatch counting tenths, a
// counter and a table fed by a clock, the table's recording.
#include <string>

#include "components/clocks.h"
#include "frontpanel/elements_misc.h"
#include "tests/cli/cli_fixture.h"

namespace telvarin {
namespace {

class ClockCli : public Cli {
 protected:
  // A 100 ms clock (toggling every tick) on the stopwatch's RUN, the
  // counter's UP and the table's Add; a day timer on at 00:00:01 and off at
  // 00:00:03.
  std::string Clocks() {
    Project p;
    TPlatine& s = p.Root;
    auto* clock = static_cast<TBTTaktgeber*>(gen::Place(s, "TBTTaktgeber", 100, 100));
    clock->HalfPeriod = 1;
    TIOBauteil* stop = gen::Place(s, "TBTStopUhr", 600, 100);
    gen::Link(s, clock, 0, stop, 0);
    TIOBauteil* counter = gen::Place(s, "TBTCounter", 600, 600);
    gen::Link(s, clock, 0, counter, 0);
    TIOBauteil* table = gen::Place(s, "TBTTabelle", 600, 1100);
    gen::Link(s, clock, 0, table, 1);
    TIOBauteil* timer = gen::Place(s, "TBTTagesSchaltuhr", 100, 600);
    auto& e = static_cast<TTagesSchaltuhr&>(*timer->FrontElement);
    TSchaltZeit on, off;
    on.Second = 1;
    on.Action = 1;
    off.Second = 3;
    e.Entries = {on, off};
    return Write("clocks.prj", p);
  }
};

TEST_F(ClockCli, ADayTimerSwitchesOnAndOffAcrossMidnightAndAStopwatchCountsTenths) {
  const std::string prj = Clocks();
  // Steps of 50 ms from 23:59:59: a tick per step, the day turns after 20.
  auto run = [&](int steps) {
    return Run("run " + prj + " --steps " + std::to_string(steps) +
               " --step-time 50 --start-time 2026-12-31T23:59:59 --probe DTi1 --probe Stp1 --probe CO1 --probe TAB1");
  };
  const Result before = run(30);  // 00:00:00.5
  ASSERT_EQ(before.Status, 0) << before.Err;
  EXPECT_EQ(before.Out.substr(0, 7), "DTi1 0\n") << before.Out;
  const Result on = run(50);  // 00:00:01.5
  ASSERT_EQ(on.Status, 0) << on.Err;
  // Q high prints as its level. The stopwatch prints its tenths (its output
  // is in seconds); the clock's first falling edge starts it, and the
  // counter and the table count the same edges.
  EXPECT_EQ(on.Out, "DTi1 5\nStp1 24\nCO1 24\nTAB1 24\n");
  const Result off = run(90);  // 00:00:03.5
  ASSERT_EQ(off.Status, 0) << off.Err;
  EXPECT_EQ(off.Out, "DTi1 0\nStp1 44\nCO1 44\nTAB1 44\n");
}

TEST_F(ClockCli, TheTableRecordsItsExportFileOrCsv) {
  const std::string prj = Clocks();
  const std::string txt = (dir_ / "table.txt").string(), csv = (dir_ / "table.csv").string();
  const Result r = Run("run " + prj + " --steps 6 --step-time 50 --start-time 2026-12-31T23:59:59" +
                       " --save-recording TAB1=" + txt + " --save-recording TAB1=" + csv);
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The time column holds the virtual wall clock of each addition; the
  // export file has CR LF line ends, the CSV form plain ones.
  EXPECT_EQ(Slurp(txt), ";Zeit\r\n0;23:59:59\r\n0;23:59:59\r\n");
  EXPECT_EQ(Slurp(csv), ",Zeit\n0,23:59:59\n0,23:59:59\n");
}

}  // namespace
}  // namespace telvarin
