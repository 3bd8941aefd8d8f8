// The INI reader and writer every settings file goes through: what it reads
// it writes back the same, every key reads as the reader listed it, and a
// value written reads back as written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ini_file.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniFile ini = IniFile::FromText(bytes);
  const std::string text = ini.Text();
  fuzz::Check(IniFile::FromText(text).Text() == text, "what the writer writes reads and writes the same");

  for (const std::string& section : ini.ReadSections()) {
    fuzz::Check(ini.SectionExists(section), "a listed section exists");
    for (const auto& [key, value] : ini.ReadSectionValues(section)) {
      fuzz::Check(ini.ValueExists(section, key), "a listed key exists");
      fuzz::Check(ini.ReadString(section, key, "") == value, "a listed key reads as listed");
      (void)ini.ReadInteger(section, key, 0);
    }
  }

  // Writing: the value of the first key of the first section, and a new
  // key, each read back as written (when the names can be stored).
  const std::string value(bytes.substr(0, std::min<size_t>(bytes.size(), 24)));
  for (const std::string& section : ini.ReadSections()) {
    for (const std::string& key : ini.ReadSection(section)) {
      if (ini.WriteString(section, key, value)) fuzz::Check(ini.ReadString(section, key, "?") == value, "rewritten");
      break;
    }
    break;
  }
  if (ini.WriteString("Fuzz Section", "fuzz key", value)) {
    fuzz::Check(ini.ReadString("FUZZ SECTION", "FUZZ KEY", "?") == value, "a new key reads back");
    const IniFile again = IniFile::FromText(ini.Text());
    fuzz::Check(again.ReadString("fuzz section", "fuzz key", "?") == value, "a new key survives writing");
  }
  return 0;
}
