#include "core/language.h"

#include "core/ini_file.h"

namespace telvarin {

int ReadLanguageFile(const std::string& path) {
  if (path.empty()) return 0;
  // Only two languages exist; anything else is German.
  return IniFile(path).ReadInteger("Sprache", "Sprache", 0) == 1 ? 1 : 0;
}

}  // namespace telvarin
