// The example projects of examples/, built in code.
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

const std::vector<Example>& Examples();

}  // namespace telvarin::gen
