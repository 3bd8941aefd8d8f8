// Every fuzz target runs in a sandbox: the program and projects folders and
// the temporary folder are one fresh folder, emptied before each input and
// removed at the end, and the outside facilities (program start, companion
// messages, sound, serial ports) do nothing. So a circuit from the input can
// write its files and trigger its programs without touching anything.
#pragma once

#include <string>

namespace telvarin::fuzz {

// The sandbox folder (with a trailing '/').
const std::string& SandboxFolder();

// Empties the sandbox; each target's LLVMFuzzerTestOneInput starts with one.
struct Input {
  Input();
};

}  // namespace telvarin::fuzz
