#include "frontpanel/settings_ini.h"

#include <cstdlib>
#include <sstream>

#include "core/file_format.h"
#include <cstdio>

namespace telvarin {

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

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
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = &ini.FindOrAdd(line.substr(1, line.size() - 2));
      continue;
    }
    const size_t eq = line.find('=');
    if (!current || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    bool found = false;
    for (Entry& e : current->Entries)
      if (SameNoCase(e.Key, key)) found = true;
    if (!found) current->Entries.push_back({key, Trim(line.substr(eq + 1))});
  }
  return ini;
}

SettingsIni SettingsIni::Load(const std::string& path) {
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
  for (const Section& s : sections_)
    if (SameNoCase(s.Name, name)) return &s;
  return nullptr;
}

SettingsIni::Section& SettingsIni::FindOrAdd(const std::string& name) {
  for (Section& s : sections_)
    if (SameNoCase(s.Name, name)) return s;
  sections_.push_back({name, {}});
  return sections_.back();
}

std::optional<std::string> SettingsIni::Read(const std::string& section, const std::string& key) const {
  if (const Section* s = Find(section))
    for (const Entry& e : s->Entries)
      if (SameNoCase(e.Key, key)) return e.Value;
  return std::nullopt;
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
  return (end == v->c_str() || *end != '\0' || n < INT32_MIN || n > INT32_MAX) ? def : static_cast<int32_t>(n);
}

double SettingsIni::ReadFloat(const std::string& section, const std::string& key, double def) const {
  const auto v = Read(section, key);
  if (!v) return def;
  std::string t = *v;
  for (char& c : t)
    if (c == ',') c = '.';
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  return (end == t.c_str() || *end != '\0') ? def : d;
}

bool SettingsIni::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void SettingsIni::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Section& s = FindOrAdd(section);
  for (Entry& e : s.Entries)
    if (SameNoCase(e.Key, key)) {
      e.Value = value;
      return;
    }
  s.Entries.push_back({key, value});
}

void SettingsIni::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void SettingsIni::WriteFloat(const std::string& section, const std::string& key, double value) {
  char buf[40];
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
  for (auto it = sections_.begin(); it != sections_.end(); ++it)
    if (SameNoCase(it->Name, section)) {
      sections_.erase(it);
      return;
    }
}

}  // namespace telvarin
