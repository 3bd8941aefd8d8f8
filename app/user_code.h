// What of a project runs code on this machine, and the program starter that
// starts nothing while the project's code may not run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "components/system.h"

namespace telvarin {

class TPlatine;

// The user libraries the project's components would load (paths as they
// would be loaded; those loaded already are left out) and then the command
// lines of its program starts, each once, from the whole hierarchy.
std::vector<std::string> UserCodeOf(const TPlatine& root);

// Hands program starts to another launcher while `allowed` says yes.
class GatedLauncher : public ProgramLauncher {
 public:
  GatedLauncher(ProgramLauncher& inner, std::function<bool()> allowed)
      : inner_(inner), allowed_(std::move(allowed)) {}
  void Open(const std::string& file, const std::string& parameters) override {
    if (allowed_()) inner_.Open(file, parameters);
  }

 private:
  ProgramLauncher& inner_;
  std::function<bool()> allowed_;
};

}  // namespace telvarin
