// The program's own settings files through the settings model. The first
// byte chooses the file: 0 "TELVARIN.INI" (read, written, read again: the
// same settings), 1 "SPRACHE.INI" (a language index), 2 "Colors.dat" (the
// custom colours, formatted and parsed again: the same colours).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "app/model/settings.h"
#include "core/language.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

namespace {

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  if (size < 1) return 0;
  const std::string& folder = fuzz::SandboxFolder();
  const SettingsLocation where(folder, folder, true);
  switch (data[0] % 3) {
    case 0: {
      WriteFile(folder + std::string(kSettingsFileName), data + 1, size - 1);
      const Settings read = LoadSettings(where, false);
      fuzz::Check(SaveSettings(where, read, false) && SaveHistory(where, read, false), "the settings are written");
      fuzz::Check(LoadSettings(where, false) == read, "written settings read back the same");
      (void)LoadSettings(where, true);
      break;
    }
    case 1: {
      WriteFile(folder + std::string(kLanguageFileName), data + 1, size - 1);
      const int index = ReadLanguageIndex(where);
      fuzz::Check(index == 0 || index == 1, "a language index is German or English");
      break;
    }
    default: {
      const CustomColours colours =
          ParseCustomColours(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
      fuzz::Check(ParseCustomColours(FormatCustomColours(colours)) == colours, "colours read back the same");
      break;
    }
  }
  return 0;
}
