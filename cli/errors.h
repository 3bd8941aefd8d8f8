// How a command fails: one line on standard error and an exit status.
#pragma once

#include <string>

namespace telvarin::cli {

inline constexpr int kExitMismatch = 1;  // --expect found differences
inline constexpr int kExitError = 2;     // bad arguments, unreadable or unwritable files

struct CliError {
  std::string Message;
  int Status = kExitError;
};

}  // namespace telvarin::cli
