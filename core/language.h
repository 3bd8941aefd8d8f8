// The language index chosen at start-up: 0 German, 1 English.
#pragma once

namespace telvarin {

inline int LanguageIndex = 0;

inline const char* Tr(const char* german, const char* english) {
  return LanguageIndex == 1 ? english : german;
}

}  // namespace telvarin
