#include "app/user_code.h"

#include <algorithm>

#include "components/bt_dll.h"
#include "core/bt_makro.h"
#include "core/folders.h"
#include "core/schaltung.h"

namespace telvarin {

namespace {

void Collect(const TPlatine& circuit, std::vector<std::string>& libraries, std::vector<std::string>& programs) {
  auto once = [](std::vector<std::string>& list, std::string entry) {
    if (!entry.empty() && std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(std::move(entry));
  };
  for (const auto& o : circuit.Objects) {
    if (const auto* dll = dynamic_cast<const TBTDLL*>(o.get()); dll && !dll->LibraryLoaded())
      once(libraries, ResolveNearProject(dll->LibraryPath, true));
    else if (const auto* exe = dynamic_cast<const TBTEXE*>(o.get()))
      once(programs, exe->CommandLineText);
    else if (o->IsMacro)
      if (const TPlatine* inner = static_cast<const TMakro*>(o.get())->InnerCircuit())
        Collect(*inner, libraries, programs);
  }
}

}  // namespace

std::vector<std::string> UserCodeOf(const TPlatine& root) {
  std::vector<std::string> libraries, programs;
  Collect(root, libraries, programs);
  libraries.insert(libraries.end(), programs.begin(), programs.end());
  return libraries;
}

}  // namespace telvarin
