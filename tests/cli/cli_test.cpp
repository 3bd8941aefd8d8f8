// telvarin-cli end to end: real files in a temporary folder, the program run
// as users run it.
#include <gtest/gtest.h>

#include "tests/cli/cli_fixture.h"

namespace telvarin {
namespace {

// Probes print in command-line order, not designator order. INV1.0 selects output pin 0 explicitly
// and is echoed exactly as written.
TEST_F(Cli, RunPrintsProbesInTheGivenOrder) {
  const Result r = Run("run " + Ring() + " --steps 5 --tick-every 1 --probe INV3 --probe INV1.0 --probe INV2");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "INV3 5\nINV1.0 5\nINV2 0\n");
}

// With zero steps the probe shows the value left by preparation alone.
TEST_F(Cli, ZeroStepsShowTheValuesAfterPreparation) {
  const Result r = Run("run " + Ring() + " --steps 0 --probe INV1");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "INV1 0\n");
}

// The references cover an unknown class, an unknown number, a missing pin, a non-numeric pin and a
// missing macro path. Each exits 2 with the reference and the designator list on stderr and
// nothing on stdout.
TEST_F(Cli, UnknownReferenceListsTheDesignators) {
  for (const char* ref : {"FOO1", "INV9", "INV1.1", "INV1.x", "M:1/INV1"}) {
    const Result r = Run("run " + Ring() + " --probe " + ref);
    EXPECT_EQ(r.Status, 2) << ref;
    EXPECT_NE(r.Err.find(ref), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("INV1 INV2 INV3"), std::string::npos) << r.Err;
    EXPECT_TRUE(r.Out.empty());
  }
}

TEST_F(Cli, ProbesReachIntoMacrosAndMacroFilesRun) {
  const std::string example = std::string(TELVARIN_SOURCE_DIR) + "/examples/macro_ring.prj";
  Result r = Run("run " + example + " --steps 7 --tick-every 1 --probe RING:1/INV3 --probe INV1");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The outer inverter reads the inner one through the macro pin, one step
  // late: inner circuits run after the sheet holding them.
  EXPECT_EQ(r.Out, "RING:1/INV3 5\nINV1 5\n");
  // RING:2 does not exist; the error lists the inner designators in their qualified form, such as
  // RING:1/INV3.
  r = Run("run " + example + " --probe RING:2/INV3");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("RING:1/INV3"), std::string::npos) << r.Err;

  // A macro file runs as its inner circuit.
  Project p;
  // A three-inverter ring plus a TBTPin is saved as a .mak file, which the run command then loads
  // as its inner circuit.
  gen::BuildInverterRing(p.Root, 3);
  gen::Place(p.Root, "TBTPin", 0, 1000);
  SaveMacro((dir_ / "ring.mak").string(), p.Root, p.Panel.MainPage, p.Panel);
  r = Run("run " + (dir_ / "ring.mak").string() + " --steps 1 --probe INV1");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "INV1 5\n");
  // In the JSON form the macro's name comes ahead of its objects, whose designators carry the
  // RING:1/ prefix.
  r = Run("info " + example + " --json");
  EXPECT_NE(r.Out.find("\"macro\":\"RING\",\"objects\":[\n{\"class\":\"TBTInverter\",\"designator\":\"RING:1/INV1\""),
            std::string::npos)
      << r.Out;
}

// With no --trace-every, every step gets a CSV row. In the VCD, level 5 is written as 1 and 0 as
// 0, so #4 shows INV1 0 and INV2 1, matching the row 4,0,5.
TEST_F(Cli, TraceAndValueChangeDump) {
  const std::string csv = (dir_ / "t.csv").string(), vcd = (dir_ / "t.vcd").string();
  const Result r =
      Run("run " + Ring() + " --steps 4 --tick-every 2 --probe INV1 --probe INV2 --trace " + csv + " --vcd " + vcd);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Slurp(csv), "step,INV1,INV2\n1,5,0\n2,0,5\n3,5,0\n4,0,5\n");
  const std::string dump = Slurp(vcd);
  EXPECT_NE(dump.find("$var wire 1 ! INV1 $end"), std::string::npos) << dump;
  EXPECT_NE(dump.find("$enddefinitions $end"), std::string::npos);
  EXPECT_NE(dump.find("#4\n0!\n1\"\n"), std::string::npos) << dump;
}

// The text form starts with the first object: its class, designator, position, pin counts and
// display name, then one indented line per input source and output target.
TEST_F(Cli, InfoListsObjectsAndJson) {
  const std::string ring = Ring();
  Result r = Run("info " + ring);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.find("TBTInverter INV1 at 400,400 in 1 out 1 (Inverter)\n"
                       "  in 0 <- INV3\n"
                       "  out 0 -> INV2 in 0\n"),
            0u)
      << r.Out;
  r = Run("info " + ring + " --json");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.front(), '[');
  // In JSON, "from" lists source designators and "to" lists targets as "designator in pin".
  EXPECT_NE(r.Out.find("{\"class\":\"TBTInverter\",\"designator\":\"INV2\",\"number\":2,\"x\":700,\"y\":400,"
                       "\"inputs\":1,\"outputs\":1,\"name\":\"Inverter\","
                       "\"input_pins\":[{\"number\":0,\"label\":\"\",\"from\":[\"INV1\"]}],"
                       "\"output_pins\":[{\"number\":0,\"label\":\"\",\"to\":[\"INV3 in 0\"]}]}"),
            std::string::npos)
      << r.Out;
}

// The gate chain is tidied before writing, and resave must reproduce it byte for byte, so a
// load-save round trip changes nothing.
TEST_F(Cli, ResaveIsByteIdentical) {
  Project p;
  gen::BuildGateChain(p.Root, 50, 9, true);
  p.Root.TidyAll();
  const std::string in = Write("chain.prj", p);
  const std::string out = (dir_ / "again.prj").string();
  const Result r = Run("resave " + in + " " + out);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Slurp(in), Slurp(out));
}

TEST_F(Cli, ErrorsNameTheFileAndTheReason) {
  const std::string ring = Ring();
  std::string bytes = Slurp(ring);
  {
    // Half the file, which must fail as a stream read error.
    std::ofstream(dir_ / "cut.prj", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::string renamed = [&] {
      std::string b = bytes;
      // The replacement has the same 11 characters as "TBTInverter", so the file stays aligned and
      // loading fails only at the class lookup.
      b.replace(b.find("TBTInverter"), 11, "TBTFooBarXY");
      return b;
    }();
    std::ofstream(dir_ / "foo.prj", std::ios::binary) << renamed;
  }
  struct Case {
    std::string Args, Message;
  } cases[] = {
      {"run " + (dir_ / "missing.prj").string(), "missing.prj: No such file or directory"},
      {"run " + (dir_ / "cut.prj").string(), "cut.prj: Stream-Read-Fehler"},
      {"info " + (dir_ / "foo.prj").string(), "foo.prj: Klasse TBTFooBarXY nicht gefunden"},
      {"run " + ring + " --steps -3", "--steps"},
      {"run " + ring + " --tick-every 0", "--tick-every"},
      {"run " + ring + " --bogus", "--bogus"},
      {"bench " + ring + " --seconds abc", "--seconds"},
      {"frobnicate", "frobnicate"},
      {"", "A subcommand is required"},
      {"run " + ring + " --steps 5x", "--steps: needs a whole number of at least 0, not \"5x\""},
      {"info " + ring + " --lang fr", "--lang"},
  };
  // Every case exits 2; only a fragment of stderr is checked, and the loader's messages are
  // matched in German as it prints them.
  for (const Case& c : cases) {
    const Result r = Run(c.Args);
    EXPECT_EQ(r.Status, 2) << c.Args;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << c.Args << " -> " << r.Err;
  }
}

TEST_F(Cli, AFailedResaveWritesNothing) {
  // The explicit length 12 keeps the embedded zero byte in the string.
  std::ofstream(dir_ / "bad.prj", std::ios::binary) << std::string("\x02\x3e\xbc\x03\x00\x02\x01\x06\x03TBX", 12);
  const fs::path out = dir_ / "out.prj";
  const Result r = Run("resave " + (dir_ / "bad.prj").string() + " " + out.string());
  EXPECT_EQ(r.Status, 2);
  // Neither the target nor its ".part" temporary may be left behind after the failure.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(out.string() + ".part"));
}

TEST_F(Cli, BenchPrintsRateAndPreparationTime) {
  // A run of 0.2 seconds; stdout must open with steps_per_second and contain a prepare_ms line.
  const Result r = Run("bench " + Ring() + " --seconds 0.2");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.find("steps_per_second "), 0u) << r.Out;
  EXPECT_NE(r.Out.find("\nprepare_ms "), std::string::npos) << r.Out;
}

// The committed example projects are exactly what the generator writes, and
// each runs.
TEST_F(Cli, ExamplesAreUpToDateAndRun) {
  // The generator writes fresh examples into the test folder, and each .prj there is compared byte
  // for byte with the committed copy of the same name.
  const std::string cmd = std::string(TELVARIN_MAKE_EXAMPLES) + " " + dir_.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().extension() != ".prj") continue;
    ++count;
    const fs::path committed = fs::path(TELVARIN_SOURCE_DIR) / "examples" / entry.path().filename();
    ASSERT_TRUE(fs::exists(committed)) << committed << " is missing: run make_examples examples";
    EXPECT_EQ(Slurp(entry.path()), Slurp(committed)) << committed << " is stale: run make_examples examples";
    // Files the examples write go to the test's folder, and nothing starts.
    const Result r = Run("run " + committed.string() + " --steps 100 --tick-every 10 --probe-all --no-exec" +
                         " --program-folder " + dir_.string());
    EXPECT_EQ(r.Status, 0) << committed << r.Err;
  }
  // Guards against the generator writing nothing, which would otherwise let the loop pass without
  // checking anything.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace telvarin
