// INI files as the hardware settings use them: sections and keys in file
// order, Windows-1252 text, keys compared without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telvarin::hw {

class IniFile {
 public:
  struct Section {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Keys;
  };

  void Set(const std::string& section, const std::string& key, const std::string& value);
  void SetInt(const std::string& section, const std::string& key, int32_t value);
  std::string Get(const std::string& section, const std::string& key, const std::string& def = {}) const;
  // A whole number, or def when the key is missing or not a number.
  int32_t GetInt(const std::string& section, const std::string& key, int32_t def) const;
  bool Has(const std::string& section, const std::string& key) const;

  const std::vector<Section>& Sections() const { return sections_; }

  std::string Text() const;
  static IniFile Parse(std::string_view text);

  // Reads a file; a missing file reads as empty (false).
  bool Load(const std::string& path);
  // Writes the file through a temporary beside it and a rename, so that a
  // reader never sees half a file. Returns the reason of a failure, or an
  // empty text.
  std::string Save(const std::string& path) const;

 private:
  Section* Find(const std::string& name);
  const Section* Find(const std::string& name) const;
  std::vector<Section> sections_;
};

}  // namespace telvarin::hw
