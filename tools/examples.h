// The example projects of examples/, built in code. Each family file adds its
// own with a registration object next to the builder:
//   static const gen::RegisterExample reg{"counter.prj", BuildCounter};
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/schaltung.h"

namespace telvarin::gen {

struct Example {
  std::string File;
  std::function<void(TPlatine&)> Build;
};

// Every registered example, ordered by file name.
std::vector<Example> Examples();

struct RegisterExample {
  RegisterExample(std::string file, std::function<void(TPlatine&)> build);
};

}  // namespace telvarin::gen
