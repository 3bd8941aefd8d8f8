// Sets the language for a test and gives back the one before, whatever an
// earlier test left set and however the test ends.
#pragma once

#include "core/language.h"

namespace telvarin {

struct LanguageGuard {
  int saved = LanguageIndex;
  explicit LanguageGuard(int index) { LanguageIndex = index; }
  ~LanguageGuard() { LanguageIndex = saved; }
  LanguageGuard(const LanguageGuard&) = delete;
  LanguageGuard& operator=(const LanguageGuard&) = delete;
};

}  // namespace telvarin
