// Projects the fuzz targets and their seeds share: one with every
// registered class that has pins (so that every element kind is on the
// panel), one with every hardware device.
#pragma once

#include <string>

#include "core/registry.h"
#include "project/project_file.h"
#include "tools/circuit_gen.h"

namespace telvarin::fuzz {

// Every class that is made from its own name, in rows of ten.
inline void PlaceEveryClass(Project& p) {
  int32_t k = 0;
  for (const std::string& name : ClassRegistry::Instance().Names()) {
    auto probe = ClassRegistry::Instance().Create(name);
    if (!probe->HasPins || probe->IsMacro || std::string(probe->ClassName()) != name) continue;
    gen::Place(p.Root, name, 400 * (k % 10), 600 * (k / 10));
    ++k;
  }
}

// Every hardware device once, in rows of ten.
inline void PlaceEveryDevice(Project& p) {
  int32_t k = 0;
  for (const std::string& name : ClassRegistry::Instance().DeviceNames()) {
    gen::Place(p.Root, name, 400 * (k % 10), 600 * (k / 10));
    ++k;
  }
}

}  // namespace telvarin::fuzz
