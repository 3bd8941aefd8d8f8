// INI files as the Windows profile functions read and write them: the
// program's settings, the language file, the hardware and front-panel
// settings.
//
// Reading
// - Lines end in CR LF, LF or CR. Blanks (space, tab, CR, VT, FF, and the
//   DOS end-of-file byte 0x1A) around a line, a key and a value are trimmed.
// - "[name]" starts a section (the name runs to the last ']' and is trimmed);
//   "key=value" is a key line (split at the first '='). Lines beginning with
//   ';', lines without '=', and key lines before the first section belong to
//   no key; they are kept when the file is written. A UTF-8 byte-order mark
//   in front of the first line is ignored.
// - Section and key names compare without regard to ASCII case. The first
//   section of a name and the first key of a name within it count; later
//   duplicates are kept in the file but not seen.
// - Values are bytes (Windows-1252 text), never re-encoded. ReadString strips
//   one pair of matching quotes (" or ') around a value of two or more
//   characters, as Windows does.
//
// Writing
// - Changes happen in memory; Save writes the file atomically with CR LF line
//   ends. Lines not changed keep their bytes, comments and order.
// - A changed key keeps its place and its spelling and becomes "key=value".
//   A new key goes after the last non-blank line of its section; a new
//   section goes at the end, after an empty line.
// - WriteString quotes a value whose blanks or quotes reading would strip,
//   so that every value reads back as written (Windows reads such a line the
//   same way). Names and values with line breaks, section names with ']',
//   and key names that are empty, contain '=' or begin with ';' or '[' cannot
//   be stored: the write does nothing and returns false.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telvarin {

class IniFile {
 public:
  IniFile() = default;
  // Reads `path`; a missing or unreadable file gives an empty one.
  explicit IniFile(std::string path);

  // An INI file read from bytes; it has no path until SaveAs.
  static IniFile FromText(std::string_view bytes);

  const std::string& Path() const { return path_; }
  // True when the file named at construction existed and was read.
  bool Loaded() const { return loaded_; }

  // Writes the file atomically (see WriteFileAtomically); false on failure,
  // the file as it was.
  bool Save(std::string* error = nullptr) const;
  bool SaveAs(const std::string& path, std::string* error = nullptr) const;
  // The bytes Save writes.
  std::string Text() const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  // Windows trims trailing blanks of the default as well.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // Decimal with an optional sign, or "0x" and hex digits up to 0xFFFFFFFF
  // (the 32-bit pattern, so 0xFFFFFFFF is -1); reading stops at the first
  // other character ("12abc" is 12, "1.9" is 1). A missing key, an empty
  // value, a value without leading digits and a decimal value outside the
  // 32-bit range give the default. (The Windows function gives 0 for a value
  // without digits; here a garbled file keeps its defaults.)
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // Any non-zero integer is true.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int value);
  // "1" or "0".
  bool WriteBool(std::string_view section, std::string_view key, bool value);

  // Removes every section of that name with all its lines.
  void EraseSection(std::string_view section);
  // Removes every line of that key in the (first) section.
  void DeleteKey(std::string_view section, std::string_view key);

  // Names in file order, each once.
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Keys with their values as ReadString gives them.
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    Kind kind = Kind::Other;
    std::string text;   // the bytes of the line, without its line end
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed, quotes kept
  };

  void Parse(std::string_view bytes);
  // Index of the first header of `section`, if any.
  std::optional<size_t> FindSection(std::string_view section) const;
  // End of the section that starts at `header`: the next header or the end.
  size_t SectionEnd(size_t header) const;
  std::optional<size_t> FindKey(std::string_view section, std::string_view key) const;

  std::string path_;
  bool loaded_ = false;
  std::vector<Line> lines_;
};

// The integer reading of IniFile::ReadInteger applied to a text.
std::optional<int> ParseProfileInteger(std::string_view text);

}  // namespace telvarin
