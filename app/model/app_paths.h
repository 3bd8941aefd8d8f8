// Folders the application shares between its parts.
#pragma once

#include <string>

namespace telvarin {

// The folder of the program file, with a trailing '/'; set at start-up.
std::string& ProgramFolder();

}  // namespace telvarin
