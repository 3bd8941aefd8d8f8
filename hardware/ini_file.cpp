/*
 * Keeps an INI file as an ordered list of sections, each an ordered list of key/value pairs, and
 * converts it to and from text. Find, Set, Get and Has compare names with SameText and act on the
 * first match, so a name repeated with other case refers to one entry. Parse sends every key
 * through Set, Text writes CRLF lines in stored order, and Save writes that text to a temporary
 * file before renaming it over the target.
 */
#include "hardware/ini_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace telvarin::hw {

namespace {

// Case is ignored only for ASCII a to z; bytes above 127, such as Windows-1252 umlauts, must match
// exactly, so "ä" and "Ä" differ.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Strips spaces and tabs at both ends and a trailing '\r', so CRLF lines read the same as LF
// lines.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

IniFile::Section* IniFile::Find(const std::string& name) {
  for (Section& s : sections_)
    if (SameText(s.Name, name)) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::Find(const std::string& name) const {
  return const_cast<IniFile*>(this)->Find(name);
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = Find(section);
  // A new section is appended, so Text writes sections in the order they were first set or read.
  if (!s) s = &sections_.emplace_back(Section{section, {}});
  for (auto& kv : s->Keys)
    if (SameText(kv.first, key)) {
      // An existing key keeps its position and its first spelling; only the value is replaced.
      kv.second = value;
      return;
    }
  s->Keys.emplace_back(key, value);
}

void IniFile::SetInt(const std::string& section, const std::string& key, int32_t value) {
  Set(section, key, std::to_string(value));
}

std::string IniFile::Get(const std::string& section, const std::string& key, const std::string& def) const {
  if (const Section* s = Find(section))
    for (const auto& kv : s->Keys)
      if (SameText(kv.first, key)) return kv.second;
  return def;
}

bool IniFile::Has(const std::string& section, const std::string& key) const {
  if (const Section* s = Find(section))
    for (const auto& kv : s->Keys)
      if (SameText(kv.first, key)) return true;
  return false;
}

int32_t IniFile::GetInt(const std::string& section, const std::string& key, int32_t def) const {
  const std::string t = Get(section, key);
  if (t.empty()) return def;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(t.c_str(), &end, 10);
  // The whole text must be a base-10 number: "12abc", "0x10" and values beyond int32 all give def,
  // while strtol still accepts a leading sign, so "+7" reads 7.
  if (errno || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int32_t>(v);
}

std::string IniFile::Text() const {
  std::string out;
  for (const Section& s : sections_) {
    // Every line ends in CRLF, and each section is followed by one empty line.
    out += "[" + s.Name + "]\r\n";
    for (const auto& kv : s.Keys) out += kv.first + "=" + kv.second + "\r\n";
    out += "\r\n";
  }
  return out;
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile f;
  Section* current = nullptr;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = Trim(text.substr(0, nl));
    // A last line without a newline is still read; the empty view then ends the loop.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Blank lines and lines starting with ';' are skipped.
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name; the name is not trimmed, so "[
      // A ]" is section " A ".
      const std::string name(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      // A header seen again continues the earlier section, so its keys merge into one section.
      current = f.Find(name);
      if (!current) current = &f.sections_.emplace_back(Section{name, {}});
      continue;
    }
    const std::size_t eq = line.find('=');
    // Keys before the first header and lines without '=' are dropped; only the first '=' splits,
    // so "a=b=c" gives key "a" with value "b=c".
    if (!current || eq == std::string_view::npos) continue;
    f.Set(current->Name, std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
  }
  return f;
}

bool IniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *this = IniFile{};
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  *this = Parse(ss.str());
  return true;
}

std::string IniFile::Save(const std::string& path) const {
  const std::string temp = path + ".tmp";
  const std::string text = Text();
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  // If the temporary cannot be created the target is untouched; the result is the system's text
  // for errno.
  if (!f) return std::strerror(errno);
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  // The rename runs only after a complete write and a successful close; on any failure the
  // temporary is removed and the target is not replaced.
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    // errno is read before remove so that the removal cannot change the reported reason.
    const std::string reason = std::strerror(errno);
    std::remove(temp.c_str());
    return reason;
  }
  return {};
}

}  // namespace telvarin::hw
