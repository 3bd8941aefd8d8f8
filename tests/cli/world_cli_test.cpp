// The memory, system, file and user-library examples through telvarin-cli.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "components/analog.h"
#include "components/system.h"
#include "project/project_file.h"
#include "tests/support/cli_run.h"
#include "tools/circuit_gen.h"

namespace {

namespace fs = std::filesystem;
using telvarin::test::RunCli;

std::string Example(const char* name) { return std::string(TELVARIN_SOURCE_DIR) + "/examples/" + name; }

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "telvarin-cli-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TEST(WorldExamples, MemoryContentsComeWithTheProject) {
  EXPECT_EQ(RunCli("run " + Example("memories.prj") + " --steps 1 --probe-all"),
            // 0x5A and 0xC3, D7 (output 0) first
            "ROM1.0 0\nROM1.1 5\nROM1.2 0\nROM1.3 5\nROM1.4 5\nROM1.5 0\nROM1.6 5\nROM1.7 0\n"
            "RAM1.0 5\nRAM1.1 5\nRAM1.2 0\nRAM1.3 0\nRAM1.4 0\nRAM1.5 0\nRAM1.6 5\nRAM1.7 5\n");
}

TEST(WorldExamples, StopBlockEndsTheRun) {
  // Ticks after steps 10 and 20: the clock falls in step 21.
  EXPECT_EQ(RunCli("run " + Example("system_stop.prj") + " --steps 1000 --tick-every 10 --probe G1"),
            "G1 0\ntelvarin-cli: the circuit stopped the run after 21 steps\n");
  EXPECT_EQ(RunCli("run " + Example("system_stop.prj") + " --steps 15 --tick-every 10 --probe G1"), "G1 5\n");
}

TEST(WorldExamples, FilesAreWrittenAndClosedByTheEndOfTheRun) {
  TempFolder program;
  EXPECT_EQ(RunCli("run " + Example("file_recorder.prj") + " --steps 60 --tick-every 10 --program-folder " +
                   program.Path().string()),
            "");
  // Falling clock edges in steps 21 and 41, rising ones in 11, 31 and 51.
  EXPECT_EQ(Slurp(program.Path() / "VALUES.LOG"), "1.25\r\n1.25\r\n");
  EXPECT_EQ(Slurp(program.Path() / "BYTES.BIN"), "\xFF\xFF\xFF");
}

// With LD_DEBUG the dynamic loader reports every library it opens.
std::string LoaderReport(const std::string& args) {
  const std::string command = "LD_DEBUG=files " + std::string(TELVARIN_CLI) + " " + args + " 2>&1";
  std::FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  return out;
}

TEST(WorldExamples, UserLibraryNextToTheProject) {
  TempFolder dir;
  fs::copy_file(Example("user_library.prj"), dir.Path() / "user_library.prj");
  fs::copy_file(USER_LIBRARY_FULL, dir.Path() / "example_full.so");
  const std::string project = (dir.Path() / "user_library.prj").string();
  EXPECT_EQ(RunCli("run " + project + " --steps 3 --probe DLL1.2 --probe DLL1.1 --probe DLL1.0"),
            "DLL1.2 3.5\nDLL1.1 10\nDLL1.0 3\n");
  // Listing and re-saving never load it.
  // The loader's own line ("file=.../example_full.so [0]; ..."), not the
  // file name that info lists among the component's settings.
  const std::string opened = "example_full.so [0]";
  EXPECT_NE(LoaderReport("run " + project + " --steps 1").find(opened), std::string::npos);
  EXPECT_EQ(LoaderReport("info " + project).find(opened), std::string::npos);
  const std::string out = (dir.Path() / "again.prj").string();
  EXPECT_EQ(LoaderReport("resave " + project + " " + out).find(opened), std::string::npos);
  EXPECT_EQ(Slurp(out), Slurp(project));
}

// A project from elsewhere that would start a program and message the
// companion: with --no-exec both are reported and neither happens.
TEST(WorldExamples, NoExecReportsWhatWouldHaveStarted) {
  using namespace telvarin;
  TempFolder dir;
  const std::string marker = (dir.Path() / "started").string();
  Project p;
  TIOBauteil* clock = gen::Place(p.Root, "TBTTaktgeber", 200, 300);
  auto* exe = static_cast<TBTEXE*>(gen::Place(p.Root, "TBTEXE", 700, 300));
  exe->CommandLineText = "\"/usr/bin/touch\" " + marker;
  auto* value = static_cast<TBTFest*>(gen::Place(p.Root, "TBTFest", 200, 600));
  value->Setting = 7;
  auto* send = static_cast<TBtSendMessage*>(gen::Place(p.Root, "TBtSendMessage", 700, 600));
  gen::Route(p.Root, clock, 0, exe, 0, 500);
  gen::Route(p.Root, value, 0, send, 0, 500);
  const std::string project = (dir.Path() / "elsewhere.prj").string();
  SaveProject(project, p);

  // The clock falls after its second tick.
  EXPECT_EQ(RunCli("run " + project + " --no-exec --steps 30 --tick-every 10"),
            "telvarin-cli: --no-exec: not sent to the companion program: function 33, value 7\n"
            "telvarin-cli: --no-exec: not started: /usr/bin/touch " + marker + "\n");
  EXPECT_FALSE(fs::exists(marker));
}

}  // namespace
