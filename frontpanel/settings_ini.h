// The INI files of front-panel settings (".EST" and "_Default.set"):
// sections of key=value lines, looked up without regard to case, kept in
// file order. Written through a temporary file and renamed over the target.
// Each section keeps an index of its case-folded keys, so that reading a
// file of many keys takes time in proportion to its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace telvarin {

class SettingsIni {
 public:
  // Parses text as read from a file (CR LF or LF lines).
  static SettingsIni Parse(const std::string& text);
  // Reads a file; a missing file, and one larger than kMaxFileBytes (far
  // beyond what the elements of any panel write), gives an empty one.
  static SettingsIni Load(const std::string& path);
  static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
  std::string Text() const;
  // Throws FileError when the file cannot be written.
  void Save(const std::string& path) const;

  std::optional<std::string> Read(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  double ReadFloat(const std::string& section, const std::string& key, double def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  bool KeyExists(const std::string& section, const std::string& key) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteFloat(const std::string& section, const std::string& key, double value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  std::vector<std::string> Sections() const;
  void EraseSection(const std::string& section);
  void Clear() {
    sections_.clear();
    index_.clear();
  }

 private:
  struct Entry {
    std::string Key, Value;
  };
  struct Section {
    std::string Name;
    std::vector<Entry> Entries;
    std::unordered_map<std::string, size_t> Index;  // folded key -> entry
  };
  const Section* Find(const std::string& name) const;
  Section& FindOrAdd(const std::string& name);
  // The entry of that key, added with an empty value when it is new.
  static Entry& EntryOf(Section& s, const std::string& key, bool& added);
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> index_;  // folded name -> section
};

}  // namespace telvarin
