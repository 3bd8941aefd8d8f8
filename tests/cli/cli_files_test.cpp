// telvarin-cli and the files it reads and writes: odd inputs give one clear
// line, outputs never destroy what they should not.
#include <sys/stat.h>

#include "tests/cli/cli_fixture.h"

namespace telvarin {
namespace {

// Each input that is a directory, a FIFO or a missing path must make every reading command exit
// with status 2 and print exactly one stderr line of the form "telvarin-cli: <path>: <reason>".
TEST_F(Cli, InputsThatAreNotRegularFilesAreNamedWithTheReason) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo.prj").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder.prj");
  struct Case {
    std::string Path, Reason;
  } cases[] = {
      {(dir_ / "folder.prj").string(), "is a directory"},
      {(dir_ / "fifo.prj").string(), "not a regular file"},
      {(dir_ / "missing.prj").string(), "No such file or directory"},
  };
  for (const Case& c : cases)
    for (const std::string command : {"run ", "info ", "bench ", "export "}) {
      // Only export takes an output path after the input, so only it gets one; the other commands
      // read the input alone.
      const std::string extra = command == "export " ? " " + (dir_ / "out.json").string() : "";
      const Result r = Run(command + c.Path + extra);
      EXPECT_EQ(r.Status, 2) << command << c.Path;
      // A directory gets the longer ", not a project file" reason; the other two reasons are
      // expected as they stand.
      EXPECT_EQ(r.Err, "telvarin-cli: " + c.Path + ": " + (c.Reason == "is a directory"
                                                                 ? "is a directory, not a project file"
                                                                 : c.Reason) + "\n")
          << command;
    }
  // A failed resave must not create its output file.
  const Result r = Run("resave " + (dir_ / "folder.prj").string() + " " + (dir_ / "out.prj").string());
  EXPECT_EQ(r.Status, 2);
  EXPECT_FALSE(fs::exists(dir_ / "out.prj"));
}

TEST_F(Cli, ALoadErrorNamesTheByteAndTheObject) {
  std::string bytes = Slurp(Ring());
  // The kind of the second inverter gets a tag no integer has.
  const size_t second = bytes.find("TBTInverter", bytes.find("TBTInverter") + 1);
  // The tag byte follows the 11-character kind name; the assertion stops the test early if the
  // saved layout moves.
  const size_t tag = second + 11;
  ASSERT_EQ(bytes[tag], 2);
  bytes[tag] = 7;
  std::ofstream(dir_ / "bad.prj", std::ios::binary) << bytes;
  const Result r = Run("info " + (dir_ / "bad.prj").string());
  EXPECT_EQ(r.Status, 2);
  // The error must report the changed byte's own offset and the object that holds it.
  EXPECT_EQ(r.Err, "telvarin-cli: " + (dir_ / "bad.prj").string() + ": Ungültiger Wert der Eigenschaft at byte " +
                       std::to_string(tag) + ", object 2 (TBTInverter)\n");
}

TEST_F(Cli, ResaveFollowsLinksKeepsPermissionsAndRefusesSpecialFiles) {
  const std::string ring = Ring();
  // A link: its target is replaced, the link stays a link.
  fs::create_directory(dir_ / "real");
  std::ofstream(dir_ / "real" / "target.prj") << "old";
  // The mode is set before the resave so the check below shows it is carried over to the replaced
  // file.
  fs::permissions(dir_ / "real" / "target.prj", fs::perms(0640));
  // The link target is relative, so it resolves against dir_.
  fs::create_symlink("real/target.prj", dir_ / "link.prj");
  Result r = Run("resave " + ring + " " + (dir_ / "link.prj").string());
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.prj"));
  EXPECT_EQ(Slurp(dir_ / "real" / "target.prj"), Slurp(ring));
  EXPECT_EQ(fs::status(dir_ / "real" / "target.prj").permissions(), fs::perms(0640));

  // A FIFO, a device and a directory are refused and left alone.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  for (const std::string& out : {(dir_ / "fifo").string(), std::string("/dev/full"), (dir_ / "folder").string()}) {
    r = Run("resave " + ring + " " + out);
    EXPECT_EQ(r.Status, 2) << out;
    // Each refusal names the output and its kind, as in "<out>: is a ...".
    EXPECT_NE(r.Err.find(out + ": is a"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("refusing to replace it"), std::string::npos) << r.Err;
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  // Nothing half-written is left beside the targets.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

// The literal path, a symlink to it and a path with a "." component all name t.csv; each pair is
// refused before anything is written, so t.csv is never created.
TEST_F(Cli, TwoOutputsOnOneFileAreRefused) {
  const std::string ring = Ring();
  fs::create_symlink("t.csv", dir_ / "alias.vcd");
  const std::string csv = (dir_ / "t.csv").string();
  for (const std::string& vcd : {csv, (dir_ / "alias.vcd").string(), (dir_ / "." / "t.csv").string()}) {
    const Result r = Run("run " + ring + " --trace " + csv + " --vcd " + vcd);
    EXPECT_EQ(r.Status, 2) << vcd;
    EXPECT_NE(r.Err.find("name the same file"), std::string::npos) << r.Err;
    EXPECT_FALSE(fs::exists(csv));
  }
  // Two "-" outputs both mean standard output and count as the same file.
  const Result r = Run("run " + ring + " --trace - --vcd -");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("name the same file"), std::string::npos) << r.Err;
}

TEST_F(Cli, WriteErrorsOnStandardOutputFail) {
  const std::string ring = Ring();
  for (const std::string& args : {"run " + ring + " --probe-all --trace -", "info " + ring, "export " + ring + " -"}) {
    // std::system is called directly so that standard output goes to /dev/full, where every write
    // fails with "No space left on device".
    const std::string cmd = std::string(TELVARIN_CLI) + " " + args + " >/dev/full 2>" + (dir_ / "err").string();
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << args;
    EXPECT_NE(Slurp(dir_ / "err").find("No space left on device"), std::string::npos) << args << Slurp(dir_ / "err");
  }
}

TEST_F(Cli, DashMeansStandardOutputForTracesAndInfo) {
  const std::string ring = Ring();
  Result r = Run("run " + ring + " --steps 2 --tick-every 1 --trace - --quiet");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The trace has a header of step and probe names, then one CSV row per step; the three ring
  // inverters alternate between 5 and 0.
  EXPECT_EQ(r.Out, "step,INV1,INV2,INV3\n1,5,0,5\n2,0,5,0\n");
  r = Run("info " + ring + " -o -");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out.find("TBTInverter INV1"), 0u);
  // Resave refuses "-" as an output and creates no file of that name.
  r = Run("resave " + ring + " -");
  EXPECT_EQ(r.Status, 2);
  EXPECT_FALSE(fs::exists("-"));
}

}  // namespace
}  // namespace telvarin
