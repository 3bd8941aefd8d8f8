// telvarin-cli run on virtual time: --step-time and --start-time make every
// timed part of a circuit reproducible.
#include <string>

#include "components/clocks.h"
#include "tests/cli/cli_fixture.h"

namespace telvarin {
namespace {

class VirtualTimeCli : public Cli {
 protected:
  // A 100 Hz clock, the system time and the system date.
  std::string Timed() {
    Project p;
    auto* clock = gen::Place(p.Root, "TBTHiTakt", 100, 100);
    static_cast<TBTHiTakt*>(clock)->Frequency = 100;
    gen::Place(p.Root, "TBTSysTime", 100, 600);
    gen::Place(p.Root, "TBTSysDate", 100, 1100);
    return Write("timed.prj", p);
  }
};

TEST_F(VirtualTimeCli, TicksClocksAndTheWallClockFollowTheSteps) {
  const std::string prj = Timed();
  // 1234 steps of 1 ms: the last one sees 1.233 s after the start time;
  // 24 ticks; a 100 Hz clock toggling every 5 ms.
  const std::string args = "run " + prj + " --steps 1234 --step-time 1 --start-time 2026-12-31T23:59:59 " +
                           "--probe G1 --probe TM1.0 --probe TM1.1 --probe TM1.3 --probe DT1.0 --probe DT1.1 --probe DT1.3 " +
                           "--trace " + (dir_ / "a.csv").string();
  const Result a = Run(args);
  ASSERT_EQ(a.Status, 0) << a.Err;
  EXPECT_EQ(a.Out, "G1 0\nTM1.0 233\nTM1.1 0\nTM1.3 0\nDT1.0 6\nDT1.1 1\nDT1.3 2027\n");
  EXPECT_NE(a.Err.find("1234 steps, 24 ticks"), std::string::npos) << a.Err;
  const std::string trace = Slurp(dir_ / "a.csv");
  // The clock's column: count the changes.
  int changes = 0;
  char last = '0';
  size_t line = trace.find('\n');
  while (line != std::string::npos && line + 1 < trace.size()) {
    const size_t comma = trace.find(',', line + 1);
    const char v = trace[comma + 1];
    if (v != last) ++changes;
    last = v;
    line = trace.find('\n', line + 1);
  }
  EXPECT_EQ(changes, 246) << trace.substr(0, 200);
  // The same run again: the same trace, to the byte.
  const Result b = Run(args);
  ASSERT_EQ(b.Status, 0) << b.Err;
  EXPECT_EQ(Slurp(dir_ / "a.csv"), trace);
}

TEST_F(VirtualTimeCli, MalformedTimeOptionsNameTheOption) {
  const std::string prj = Timed();
  struct Case {
    const char* Args;
    const char* Message;
  } cases[] = {
      {"--step-time 0", "--step-time needs a number"},
      {"--step-time -2", "--step-time needs a number"},
      {"--step-time x1", "--step-time needs a number"},
      {"--step-time 1e400", "--step-time needs a number"},
      {"--step-time nan", "--step-time needs a number"},
      {"--step-time 1 --start-time 2026-02-29T00:00:00", "--start-time needs YYYY-MM-DDTHH:MM:SS"},
      {"--step-time 1 --start-time 2026-01-01", "--start-time needs YYYY-MM-DDTHH:MM:SS"},
      {"--start-time 2026-01-01T00:00:00", "--start-time needs --step-time"},
      {"--step-time 1 --save-recording TM1=x.csv", "--save-recording: TM1 is not an instrument"},
      {"--step-time 1 --save-recording NONE=x.csv", "NONE"},
      {"--step-time 1 --save-recording TM1", "--save-recording needs REF=FILE"},
  };
  for (const Case& c : cases) {
    const Result r = Run("run " + prj + " " + c.Args);
    EXPECT_EQ(r.Status, 2) << c.Args;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << c.Args << ": " << r.Err;
  }
}

}  // namespace
}  // namespace telvarin
