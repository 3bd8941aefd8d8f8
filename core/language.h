// The language index chosen at start-up: 0 German, 1 English.
#pragma once

#include <string>

namespace telvarin {

inline int LanguageIndex = 0;

inline const char* Tr(const char* german, const char* english) {
  return LanguageIndex == 1 ? english : german;
}

// The index a language file ("SPRACHE.INI": section and key "Sprache")
// selects. A missing file or key, and any value but 1, give German (0).
int ReadLanguageFile(const std::string& path);

}  // namespace telvarin
