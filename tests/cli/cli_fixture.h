// The telvarin-cli test fixture: a temporary folder per test, the program
// run through the shell as users run it, its output and status collected.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

  // Starts telvarin-cli with these arguments, reads the first `lines` lines
  // of its standard output, sends it `sig` and reads the rest. Status is the
  // exit status (-1 when it did not exit), Out all it printed.
  Result RunAndSignal(const std::vector<std::string>& args, int lines, int sig) {
    Result r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    const pid_t pid = ::fork();
    if (pid < 0) return r;
    if (pid == 0) {
      ::dup2(fds[1], 1);
      const int err = ::open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, 2);
      ::close(fds[0]);
      std::vector<char*> argv{const_cast<char*>(TELVARIN_CLI)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    std::FILE* p = ::fdopen(fds[0], "r");
    char line[256];
    for (int n = 0; n < lines && std::fgets(line, sizeof line, p); ++n) r.Out += line;
    ::kill(pid, sig);
    while (std::fgets(line, sizeof line, p)) r.Out += line;
    std::fclose(p);
    int raw = 0;
    if (::waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) r.Status = WEXITSTATUS(raw);
    r.Err = Slurp(dir_ / "err");
    return r;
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
