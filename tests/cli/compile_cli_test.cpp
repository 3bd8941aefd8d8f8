// telvarin-cli compile end to end: the compiled program is a copy of the
// desktop application that runs "comp.mod" beside it and writes it back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "project/project_file.h"
#include "core/stream.h"
#include "tests/support/cli_run.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

const std::string kExample = std::string(TELVARIN_SOURCE_DIR) + "/examples/file_recorder.prj";

// The bytes of "comp.mod" after its 59 integers.
std::vector<uint8_t> Body(const std::string& bytes) {
  std::vector<uint8_t> all(bytes.begin(), bytes.end());
  TReader r(all);
  for (int i = 0; i < kCompiledPrefixCount; ++i) {
    const int32_t v = r.ReadInteger();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, kCompiledPrefixMax);
  }
  return std::vector<uint8_t>(all.end() - static_cast<std::ptrdiff_t>(r.Remaining()), all.end());
}

int RunProgram(const std::string& command) {
  const int status = std::system(("QT_QPA_PLATFORM=offscreen " + command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CompileCliTest, CompiledProgramRunsItsProjectAndWritesItBack) {
  TempFolder dir;
  const std::string out = dir.Path() + "Out Folder/";
  const std::string printed = test::RunCli("compile " + kExample + " '" + out + "' --name Runner");
  EXPECT_NE(printed.find(out + " ... OK"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Runner ... OK"), std::string::npos) << printed;
  EXPECT_NE(printed.find("comp.mod ... OK"), std::string::npos) << printed;
  EXPECT_NE(printed.find("HARDWARE.INI ... OK"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("exit status"), std::string::npos) << printed;

  // The folder keeps its case, the program its executable bit.
  struct stat st {};
  ASSERT_EQ(::stat((out + "Runner").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);

  // The compiled project is the example after its prefix.
  std::vector<uint8_t> source;
  {
    Project p;
    LoadProject(kExample, p);
    source = SaveProjectBytes(p);
  }
  const std::string compiled = dir.Read("Out Folder/comp.mod");
  EXPECT_EQ(Body(compiled), source);

  // The runtime starts into the run, stops after the steps and writes the
  // project (with a fresh prefix) and the hardware settings back.
  std::remove((out + "HARDWARE.INI").c_str());
  EXPECT_EQ(RunProgram("'" + out + "Runner' --stop-after-steps 2000"), 0);
  const std::string back = dir.Read("Out Folder/comp.mod");
  Body(back);
  EXPECT_NE(back, compiled);  // 59 new random integers, the panel's window as it was
  {
    // The circuit comes back as it went in.
    Project original, written;
    LoadProject(kExample, original);
    LoadProject(out + "comp.mod", written);
    TWriter a, b;
    original.Root.SaveCircuit(a, false);
    written.Root.SaveCircuit(b, false);
    EXPECT_EQ(a.Bytes(), b.Bytes());
  }
  EXPECT_TRUE(dir.Exists("Out Folder/HARDWARE.INI"));
  EXPECT_FALSE(dir.Exists("Out Folder/TELVARIN.INI"));  // a runtime writes no settings

  // Without its project a runtime ends at once.
  std::remove((out + "comp.mod").c_str());
  EXPECT_EQ(RunProgram("'" + out + "Runner' --stop-after-steps 10"), 1);
}

TEST(CompileCliTest, RefusedNamesAndFoldersExitWithTheReason) {
  TempFolder dir;
  dir.Write("file", "x");
  const struct {
    std::string Args;
    std::string Reason;
  } cases[] = {
      {"'" + dir.Path() + "a' --name telvarin30.EXE", "--name telvarin30.EXE"},
      {"'" + dir.Path() + "a' --name sub/prog", "--name sub/prog"},
      {"'" + dir.Path() + "a' --name ''", "--name"},
      {"'" + dir.Path() + "file/x'", "file/x"},
  };
  for (const auto& c : cases) {
    const std::string printed = test::RunCli("compile " + kExample + " " + c.Args);
    EXPECT_NE(printed.find("exit status 512"), std::string::npos) << c.Args << "\n" << printed;
    EXPECT_NE(printed.find(c.Reason), std::string::npos) << c.Args << "\n" << printed;
  }
  EXPECT_FALSE(dir.Exists("a"));
}

}  // namespace
}  // namespace telvarin
