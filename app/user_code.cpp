/*
 * Walks every component of the hierarchy, keeping resolved library paths of library components not
 * yet loaded and the command lines of program components, each list without empties or exact
 * duplicates; libraries come first.
 */
#include "app/user_code.h"

#include <algorithm>

#include "components/bt_dll.h"
#include "core/folders.h"
#include "core/schaltung.h"

namespace telvarin {

std::vector<std::string> UserCodeOf(const TPlatine& root) {
  auto once = [](std::vector<std::string>& list, std::string entry) {
    if (!entry.empty() && std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(std::move(entry));
  };
  std::vector<TIOBauteil*> components;
  root.CollectComponents(components);
  std::vector<std::string> libraries, programs;
  // A library component whose library is loaded is skipped, never tested as a program component.
  for (const TIOBauteil* c : components)
    if (const auto* dll = dynamic_cast<const TBTDLL*>(c); dll && !dll->LibraryLoaded())
      once(libraries, ResolveNearProject(dll->LibraryPath, true));
    else if (const auto* exe = dynamic_cast<const TBTEXE*>(c))
      once(programs, exe->CommandLineText);
  libraries.insert(libraries.end(), programs.begin(), programs.end());
  return libraries;
}

}  // namespace telvarin
