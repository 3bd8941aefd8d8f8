// The example projects of examples/, built in code. Each family file adds its
// own with a registration object next to the builder:
//   static const gen::RegisterExample reg{"counter.prj", BuildCounter};
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/schaltung.h"

namespace telvarin {
struct Project;
}

namespace telvarin::gen {

// Most examples are a circuit; one that arranges its front panel too (pages,
// decorations) builds the whole project.
struct Example {
  std::string File;
  std::function<void(TPlatine&)> Build;
  std::function<void(Project&)> BuildProject;
};

// Every registered example, ordered by file name.
std::vector<Example> Examples();

struct RegisterExample {
  RegisterExample(std::string file, std::function<void(TPlatine&)> build);
  RegisterExample(std::string file, std::function<void(Project&)> build);
};

}  // namespace telvarin::gen
