// Running telvarin-cli from a test, the way users run it.
#pragma once

#include <cstdio>
#include <string>

namespace telvarin::test {

// Runs telvarin-cli with the arguments (a shell command line); returns what
// it printed on standard output and standard error, followed by
// "exit status N" when it did not exit with 0. A run leaves out its summary
// line (--quiet).
inline std::string RunCli(const std::string& args) {
  const bool run = args.rfind("run ", 0) == 0;
  const std::string command = std::string(TELVARIN_CLI) + " " + args + (run ? " --quiet" : "") + " 2>&1";
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return "popen failed";
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  if (status != 0) out += "exit status " + std::to_string(status);
  return out;
}

}  // namespace telvarin::test
