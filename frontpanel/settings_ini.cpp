/*
 * Reads, queries, edits and writes settings INI text. Parse splits the text into trimmed lines,
 * turning "[name]" lines into sections and "key=value" lines into entries through FindOrAdd and
 * EntryOf. Those two keep maps from case-folded names to vector positions, so the vectors stay in
 * file order. Every reader goes through Read and falls back to its default on a missing key or an
 * unparsable value. Every writer goes through WriteString, which adds the section or key on first
 * use.
 */
#include "frontpanel/settings_ini.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/encoding.h"
#include "core/file_format.h"

namespace telvarin {

namespace {

// Strips spaces, tabs and CR from both ends, so CR LF files parse like LF ones; an all-blank line
// gives an empty string.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

SettingsIni SettingsIni::Parse(const std::string& text) {
  SettingsIni ini;
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(pos, end - pos));
    // On a last line without a newline, end equals the size, so pos passes the size and the loop
    // ends.
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    // The name between the brackets is kept untrimmed: "[ a ]" names the section " a ".
    if (line.front() == '[' && line.back() == ']') {
      current = &ini.FindOrAdd(line.substr(1, line.size() - 2));
      continue;
    }
    const size_t eq = line.find('=');
    // Key lines before any section header, and lines without '=', are dropped.
    if (!current || eq == std::string::npos) continue;
    // The first line of a key counts.
    bool added = false;
    Entry& e = EntryOf(*current, Trim(line.substr(0, eq)), added);
    if (added) e.Value = Trim(line.substr(eq + 1));
  }
  return ini;
}

SettingsIni SettingsIni::Load(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // The error_code form of file_size keeps a missing file from throwing; it and an oversized file
  // both give an empty ini.
  if (ec || size > kMaxFileBytes) return {};
  try {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    return Parse(std::string(bytes.begin(), bytes.end()));
  } catch (const FileError&) {
    return {};
  }
}

std::string SettingsIni::Text() const {
  std::string out;
  for (const Section& s : sections_) {
    // Each section is followed by a blank line, which Parse skips on reload.
    out += "[" + s.Name + "]\r\n";
    for (const Entry& e : s.Entries) out += e.Key + "=" + e.Value + "\r\n";
    out += "\r\n";
  }
  return out;
}

void SettingsIni::Save(const std::string& path) const {
  const std::string text = Text();
  WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()));
}

const SettingsIni::Section* SettingsIni::Find(const std::string& name) const {
  const auto it = index_.find(AsciiLowerCase(name));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

SettingsIni::Section& SettingsIni::FindOrAdd(const std::string& name) {
  // The stored position is taken before push_back, so it is the index the new section gets; a name
  // already present keeps its first spelling.
  const auto [it, added] = index_.emplace(AsciiLowerCase(name), sections_.size());
  if (added) sections_.push_back({name, {}, {}});
  return sections_[it->second];
}

SettingsIni::Entry& SettingsIni::EntryOf(Section& s, const std::string& key, bool& added) {
  const auto [it, isNew] = s.Index.emplace(AsciiLowerCase(key), s.Entries.size());
  added = isNew;
  if (isNew) s.Entries.push_back({key, {}});
  return s.Entries[it->second];
}

std::optional<std::string> SettingsIni::Read(const std::string& section, const std::string& key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  const auto it = s->Index.find(AsciiLowerCase(key));
  if (it == s->Index.end()) return std::nullopt;
  return s->Entries[it->second].Value;
}

bool SettingsIni::KeyExists(const std::string& section, const std::string& key) const {
  return Read(section, key).has_value();
}

std::string SettingsIni::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  return Read(section, key).value_or(def);
}

int32_t SettingsIni::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  const auto v = Read(section, key);
  if (!v) return def;
  char* end = nullptr;
  const long n = std::strtol(v->c_str(), &end, 10);
  // Trailing characters ("12x") and values outside int32 (such as "3000000000" where long is
  // 64-bit) give the default.
  return (end == v->c_str() || *end != '\0' || n < INT32_MIN || n > INT32_MAX) ? def : static_cast<int32_t>(n);
}

double SettingsIni::ReadFloat(const std::string& section, const std::string& key, double def) const {
  const auto v = Read(section, key);
  if (!v) return def;
  std::string t = *v;
  // Accepts a decimal comma: "1,5" reads as 1.5.
  for (char& c : t)
    if (c == ',') c = '.';
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  return (end == t.c_str() || *end != '\0') ? def : d;
}

bool SettingsIni::ReadBool(const std::string& section, const std::string& key, bool def) const {
  // Any nonzero integer is true; text such as "yes" gives the default.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void SettingsIni::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  bool added = false;
  EntryOf(FindOrAdd(section), key, added).Value = value;
}

void SettingsIni::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void SettingsIni::WriteFloat(const std::string& section, const std::string& key, double value) {
  char buf[40];
  // Fifteen significant digits, written with a dot, which ReadFloat reads back.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  WriteString(section, key, buf);
}

void SettingsIni::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> SettingsIni::Sections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.Name);
  return names;
}

void SettingsIni::EraseSection(const std::string& section) {
  const auto it = index_.find(AsciiLowerCase(section));
  if (it == index_.end()) return;
  // Erasing shifts every later section down one place, so the name index is rebuilt from the
  // vector.
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
  index_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) index_.emplace(AsciiLowerCase(sections_[i].Name), i);
}

}  // namespace telvarin
