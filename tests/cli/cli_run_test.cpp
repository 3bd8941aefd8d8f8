// telvarin-cli run as scripts use it: expectations, shared designators,
// patterns, thinned traces, the VCD's scopes and end, interrupts, the note
// about missing ticks.

#include <algorithm>
#include <csignal>
#include <vector>

#include "tests/cli/cli_fixture.h"

namespace telvarin {
namespace {

// Each case runs the counter example for 246 steps with a tick every 10 steps. Exit status 0 means
// every expectation held. Status 1 means at least one value differed, with one stderr line per
// mismatch in the order given. Status 2 means the argument was malformed or named an unknown
// output. The first case passes with 5.0 against 5, so values are compared as numbers, not as
// text.
TEST_F(Cli, ExpectationsExitOneListingEveryMismatch) {
  // The trailing space lets the expectation flags be appended directly.
  const std::string counter = std::string(TELVARIN_SOURCE_DIR) + "/examples/counter.prj --steps 246 --tick-every 10 ";
  struct Case {
    std::string Expect;
    int Status;
    std::string Err;
  } cases[] = {
      {"--expect ZDEK1.3=5 --expect ZDEK2.3=5.0 --expect MF1.1=5", 0, ""},
      {"--expect ZDEK1.3=0 --expect ZDEK2.3=5 --expect ZDEK1.1=5",
       1, "telvarin-cli: ZDEK1.3 is 5, expected 0\ntelvarin-cli: ZDEK1.1 is 0, expected 5\n"},
      {"--expect 'ZDEK2.*=0'", 1, "telvarin-cli: ZDEK2.3 is 5, expected 0\n"},
      {"--expect ZDEK1.3", 2, "needs REF=VALUE"},
      {"--expect ZDEK1.3=high", 2, "is not a number"},
      {"--expect NOPE1=5", 2, "no output NOPE1"},
  };
  // The quoted 'ZDEK2.*' pattern is expanded by the program, not the shell, and only ZDEK2.3 is
  // reported because the other matched outputs are 0.
  for (const Case& c : cases) {
    // --quiet keeps the run summary off stderr, so for statuses 0 and 1 the whole of Err can be
    // compared exactly.
    const Result r = Run("run " + counter + c.Expect + " --quiet");
    EXPECT_EQ(r.Status, c.Status) << c.Expect << r.Err;
    // Usage errors carry more text than the listed fragment, so only a substring is checked;
    // mismatch reports are compared whole, so an extra or missing line fails.
    if (c.Status == 2)
      EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    else
      EXPECT_EQ(r.Err, c.Err) << c.Expect;
  }
}

// TBTTaktgeber and TBTHiTakt both get designator G1, while the inverter gets INV1, so a bare G1 is
// ambiguous.
TEST_F(Cli, SharedDesignatorsAreQualifiedByClass) {
  Project p;
  gen::Place(p.Root, "TBTTaktgeber", 300, 300);
  gen::Place(p.Root, "TBTHiTakt", 300, 600);
  gen::Place(p.Root, "TBTInverter", 300, 900);
  const std::string path = Write("clocks.prj", p);
  Result r = Run("run " + path + " --steps 1 --probe G1");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("G1 names 2 components; pick one with DESIGNATOR@CLASS: G1@TBTTaktgeber G1@TBTHiTakt"),
            std::string::npos)
      << r.Err;
  // Output keeps the probe order, and the quoted pattern matches against the qualified name, so
  // the class suffix is part of what is matched.
  r = Run("run " + path + " --steps 1 --quiet --probe G1@TBTHiTakt --probe 'G1@TBTTaktgeber*' --probe INV1");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.substr(0, r.Out.find(' ')), "G1@TBTHiTakt");
  EXPECT_NE(r.Out.find("\nG1@TBTTaktgeber"), std::string::npos) << r.Out;
  // --probe-all qualifies only shared designators: both G1 lines carry their class, while INV1
  // stays bare.
  r = Run("run " + path + " --steps 1 --quiet --probe-all");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.find("G1@TBTTaktgeber"), 0u) << r.Out;
  EXPECT_NE(r.Out.find("\nG1@TBTHiTakt"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("\nINV1 "), std::string::npos) << r.Out;  // not shared, not qualified
  // Naming a class that does not own that designator is refused, and the error lists every
  // designator in the form accepted.
  r = Run("run " + path + " --probe G1@TBTInverter");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("designators: G1@TBTTaktgeber G1@TBTHiTakt INV1"), std::string::npos) << r.Err;
}

// With --trace-every 3 over 7 steps, rows fall at steps 3 and 6, and the last step 7 is written as
// well.
TEST_F(Cli, ThinnedTracesAgreeAndTheDumpShowsTheWholeRun) {
  const std::string example = std::string(TELVARIN_SOURCE_DIR) + "/examples/macro_ring.prj";
  const std::string csv = (dir_ / "t.csv").string(), vcd = (dir_ / "t.vcd").string();
  const Result r = Run("run " + example + " --steps 7 --tick-every 1 --trace-every 3 --quiet --trace " + csv +
                       " --vcd " + vcd);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "");  // traces without probes print nothing
  // Every output is traced; rows at every third step and the last.
  EXPECT_EQ(Slurp(csv),
            "step,RING:1/INV1,RING:1/INV2,RING:1/INV3,INV1\n3,5,0,5,5\n6,0,5,0,0\n7,5,0,5,5\n");
  const std::string dump = Slurp(vcd);
  // The macro becomes a nested scope RING:1. Its three wires take the identifiers '!', '"' and
  // '#', and the outer INV1 takes '$', even though the outer wire is declared first.
  EXPECT_NE(dump.find("$scope module circuit $end\n$var wire 1 $ INV1 $end\n$scope module RING:1 $end\n"
                      "$var wire 1 ! INV1 $end\n$var wire 1 \" INV2 $end\n$var wire 1 # INV3 $end\n"
                      "$upscope $end\n$upscope $end\n"),
            std::string::npos)
      << dump;
  // The first timestamp is #3, the first thinned step, and $dumpvars there holds the level of all
  // four wires; the next timestamp is #6.
  EXPECT_NE(dump.find("#3\n$dumpvars\n1!\n0\"\n1#\n1$\n$end\n#6\n"), std::string::npos) << dump;
  // The last timestamp is #7, although 7 is not a multiple of 3, so the dump reaches the end of
  // the run.
  EXPECT_EQ(dump.substr(dump.rfind("\n#") + 1, 3), "#7\n") << dump;
}

// Without --tick-every the clock gets 0 ticks in 3 steps, so the summary is followed by a note
// naming that option, and the status is still 0.
TEST_F(Cli, TheSummaryAndTheNoteAboutMissingTicks) {
  Project p;
  gen::Place(p.Root, "TBTTaktgeber", 300, 300);
  const std::string clock = Write("clock.prj", p);
  Result r = Run("run " + clock + " --steps 3");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err.find("telvarin-cli: 3 steps, 0 ticks, "), 0u) << r.Err;
  EXPECT_NE(r.Err.find("--tick-every"), std::string::npos) << r.Err;
  // With ticks and --quiet, stderr holds neither the summary nor the note.
  r = Run("run " + clock + " --steps 3 --tick-every 2 --quiet");
  EXPECT_EQ(r.Err, "");
  r = Run("run " + Ring() + " --steps 3");  // nothing timed: no note
  EXPECT_EQ(r.Err.find("--tick-every"), std::string::npos) << r.Err;
}

// The top-level help must mention all six subcommands, and the run and bench help texts are
// checked for the strings =1000 and =3.
TEST_F(Cli, HelpAndVersion) {
  Result r = Run("--help");
  EXPECT_EQ(r.Status, 0);
  for (const char* command : {"run", "info", "resave", "bench", "export", "import"})
    EXPECT_NE(r.Out.find(command), std::string::npos) << command;
  r = Run("run --help");
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Out.find("=1000"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("DESIGNATOR@CLASS"), std::string::npos) << r.Out;
  EXPECT_NE(Run("bench --help").Out.find("=3"), std::string::npos);
  r = Run("--version");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out.find("telvarin-cli "), 0u);
}

// A signal in the middle of a traced run: both traces end at the same whole
// step, the probes are printed, the exit status tells the signal.
TEST_F(Cli, ASignalStopsAtAWholeStepWithConsistentTraces) {
  // A billion steps keeps the run going until RunAndSignal sends the signal after its delay of
  // 200.
  for (const int sig : {SIGINT, SIGTERM}) {
    const std::string vcd = (dir_ / "t.vcd").string();
    const std::string ring = Ring();
    // After the header and some rows the run is under way.
    const Result r = RunAndSignal({"run", ring, "--steps", "1000000000", "--tick-every", "1", "--probe", "INV1",
                                   "--probe", "INV2", "--trace", "-", "--vcd", vcd},
                                  200, sig);
    // The exit status follows the shell convention of 128 plus the signal number: 130 for SIGINT,
    // 143 for SIGTERM.
    EXPECT_EQ(r.Status, 128 + sig) << r.Err;
    const std::string& out = r.Out;
    // The probes follow the last row; the rows are whole and consecutive.
    const size_t probes = out.find("\nINV1 ");
    ASSERT_NE(probes, std::string::npos) << out.substr(out.size() - 200);
    const std::string rows = out.substr(0, probes + 1);
    // rows ends in '\n', so searching back from size()-2 skips that newline and lands on the start
    // of the last row. For example, "step,INV1,INV2\n1,5,0\n2,0,5\n" gives "2,0,5".
    const size_t lastRow = rows.rfind('\n', rows.size() - 2) + 1;
    const std::string last = rows.substr(lastRow, rows.size() - lastRow - 1);
    const std::string step = last.substr(0, last.find(','));
    // The header plus one row for each step from 1 gives step+1 newlines (3 for the example
    // above), so a skipped or half-written row changes the count.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), std::stoll(step) + 1);
    // The probes show the values of the last row.
    const std::string values = last.substr(last.find(',') + 1);
    EXPECT_EQ(out.substr(probes + 1), "INV1 " + values.substr(0, values.find(',')) + "\nINV2 " +
                                          values.substr(values.find(',') + 1) + "\n");
    // The dump ends at that same step.
    const std::string dump = Slurp(vcd);
    // The last timestamp in the VCD must name the same step as the last CSV row.
    const std::string end = dump.substr(dump.rfind("\n#") + 1);
    EXPECT_EQ(end.substr(0, end.find('\n')), "#" + step) << dump.substr(dump.size() - 100);
    // The stop message is read from the file err in the test folder, not from r.Err.
    EXPECT_NE(Slurp(dir_ / "err").find(sig == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace telvarin
