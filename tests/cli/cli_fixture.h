// The telvarin-cli test fixture: a temporary folder per test, the program
// run through the shell as users run it, its output and status collected.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "project/project_file.h"
#include "tools/circuit_gen.h"

namespace telvarin {

namespace fs = std::filesystem;

struct Result {
  int Status = -1;
  std::string Out, Err;
};

inline std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("cli_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Result Run(const std::string& args) {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string cmd = std::string(TELVARIN_CLI) + " " + args + " >" + out.string() + " 2>" + err.string();
    return Shell(cmd, out, err);
  }

  Result Shell(const std::string& cmd, const fs::path& out, const fs::path& err) {
    const int raw = std::system(cmd.c_str());
    Result r;
    r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.Out = Slurp(out);
    r.Err = Slurp(err);
    return r;
  }

  std::string Write(const std::string& name, Project& p) {
    const std::string path = (dir_ / name).string();
    SaveProject(path, p);
    return path;
  }

  std::string Ring() {
    Project p;
    gen::BuildInverterRing(p.Root, 3);
    return Write("ring.prj", p);
  }

  fs::path dir_;
};

}  // namespace telvarin
