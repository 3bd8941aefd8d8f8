/*
 * Keeps an INI file as a list of parsed lines, each holding its original bytes beside its kind,
 * trimmed name and value. Reads search this list, and writes replace, insert or remove whole
 * lines, so every line left alone is written back byte for byte. Parse fills the list, either from
 * the constructor or from FromText. FindSection, SectionEnd and FindKey turn a section and key
 * into line indexes for every read and write, and Text joins the lines for Save and SaveAs. A
 * section runs from its header to the next header, and only the first header and the first key of
 * a name are looked up.
 */
#include "core/ini_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <unordered_set>

#include "core/atomic_file.h"
#include "core/encoding.h"

namespace telvarin {

namespace {

// Besides whitespace, 0x1A counts as blank. A DOS end-of-file byte at a line's end is therefore
// trimmed, and a line holding only that byte counts as empty when WriteString places new keys.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Both ends must carry the same quote character, so a value opening with one kind and closing with
// the other is no pair. A lone quote character is too short to count.
bool HasQuotePair(std::string_view v) {
  return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

std::string Unquoted(std::string_view v) {
  return std::string(HasQuotePair(v) ? v.substr(1, v.size() - 2) : v);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The value as a key line stores it, quoted where reading would change it.
std::string StoredValue(std::string_view value) {
  const bool blankEdge = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  // A value with a leading or trailing space is stored wrapped in double quotes. A value already
  // wrapped in quotes gets a second pair, so that reading strips only the added pair.
  if (blankEdge || HasQuotePair(value)) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

// Parse strips the mark only from the body of the first line. The line's text keeps it, so Save
// writes the mark back.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

// Traces: "0x10" gives 16, and "-0x1" negates the 32-bit pattern to 0xFFFFFFFF, which is -1.
// "0x1FFFFFFFF" gives nothing, because the sum passes 0xFFFFFFFF. "0xg" fails the hex test and is
// read as decimal 0.
std::optional<int> ParseProfileInteger(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  auto hexDigit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && hexDigit(s[2]) >= 0) {
    uint64_t v = 0;
    size_t i = 2;
    for (; i < s.size() && hexDigit(s[i]) >= 0; ++i) {
      v = v * 16 + static_cast<uint64_t>(hexDigit(s[i]));
      // Checking after every digit keeps the 64-bit sum small, however long the run of digits is.
      if (v > 0xFFFFFFFFu) return std::nullopt;
    }
    const uint32_t bits = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    return static_cast<int32_t>(bits);
  }
  // Only a digit may follow the sign, so "-", "+x" and an empty text all give nothing.
  if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
  int64_t v = 0;
  for (size_t i = 0; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // The limit is one above INT32_MAX so that -2147483648 can be read. The check after the sign
    // then rejects 2147483648 itself.
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int>(v);
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  // Only a plain file: a folder reads as nothing and a pipe could block.
  std::error_code ec;
  // The error_code overload turns a failing status check into false instead of an exception, which
  // leaves the file empty and not loaded.
  if (!std::filesystem::is_regular_file(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A read error leaves loaded_ false and no lines, the same as a missing file.
  if (in.bad()) return;
  loaded_ = true;
  Parse(bytes);
}

// The result is not loaded and has no path, so Save fails until SaveAs names a file.
IniFile IniFile::FromText(std::string_view bytes) {
  IniFile ini;
  ini.Parse(bytes);
  return ini;
}

void IniFile::Parse(std::string_view bytes) {
  // Lines split at CR, LF or CR LF. A final line end adds no empty line, and empty bytes give no
  // lines at all.
  lines_.clear();
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", pos);
    Line line;
    line.text = std::string(bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) {
      pos = bytes.size();
    } else {
      pos = end + 1;
      // CR followed by LF is one line end. LF followed by CR is two, with an empty line between
      // them.
      if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }

    std::string_view body = line.text;
    // Only the first line can carry the mark, because lines_ is empty only while that line is
    // parsed.
    if (lines_.empty() && body.starts_with(kUtf8Mark)) body.remove_prefix(kUtf8Mark.size());
    body = Trim(body);
    if (body.starts_with('[')) {
      // The last ']' closes the name, so "[a]b]" names the section "a]b". A '[' with no ']' after
      // it is not a header and may still become a key line.
      const size_t close = body.rfind(']');
      if (close != std::string_view::npos) {
        line.kind = Kind::Section;
        line.name = std::string(Trim(body.substr(1, close - 1)));
      }
    }
    // Comments are tested after trimming, so an indented ';' still marks a comment line.
    if (line.kind == Kind::Other && !body.starts_with(';')) {
      // The split is at the first '=', so "a=b=c" is key a with value b=c.
      const size_t eq = body.find('=');
      if (eq != std::string_view::npos) {
        line.kind = Kind::Key;
        line.name = std::string(Trim(body.substr(0, eq)));
        line.value = std::string(Trim(body.substr(eq + 1)));
      }
    }
    lines_.push_back(std::move(line));
  }
}

// Every line gets CR LF, the last one included. The text of a non-empty file therefore always ends
// in a line break, whatever the loaded file had.
std::string IniFile::Text() const {
  std::string out;
  for (const Line& line : lines_) {
    out += line.text;
    out += "\r\n";
  }
  return out;
}

bool IniFile::Save(std::string* error) const { return SaveAs(path_, error); }

bool IniFile::SaveAs(const std::string& path, std::string* error) const {
  // A file from FromText or from the default constructor has an empty path_, so Save reaches this
  // branch.
  if (path.empty()) {
    if (error) *error = "no file name";
    return false;
  }
  return WriteFileAtomically(path, Text(), error);
}

std::optional<size_t> IniFile::FindSection(std::string_view section) const {
  // Trimming the argument lets it match names that Parse already trimmed.
  section = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && SameIgnoringAsciiCase(lines_[i].name, section)) return i;
  return std::nullopt;
}

// For the last section this is lines_.size(), so loops up to it cover the file's tail.
size_t IniFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

std::optional<size_t> IniFile::FindKey(std::string_view section, std::string_view key) const {
  const auto header = FindSection(section);
  if (!header) return std::nullopt;
  key = Trim(key);
  const size_t end = SectionEnd(*header);
  for (size_t i = *header + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key && SameIgnoringAsciiCase(lines_[i].name, key)) return i;
  return std::nullopt;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section).has_value(); }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(section, key).has_value();
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  const auto at = FindKey(section, key);
  if (!at) {
    while (!defaultValue.empty() && IsBlank(defaultValue.back())) defaultValue.remove_suffix(1);
    return std::string(defaultValue);
  }
  // Parse already trimmed the value, so only the quote pair is removed here.
  return Unquoted(lines_[*at].value);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const auto at = FindKey(section, key);
  if (!at) return defaultValue;
  // ReadString strips quotes first, so a number stored in quotes reads as the number inside.
  return ParseProfileInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // The default maps to 1 or 0, so a missing or unparsable value gives back defaultValue
  // unchanged.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  // A ']' in the name would end the header early, and a line break would split the line. Either
  // way the text would read back as a different section.
  if (HasLineBreak(section) || section.find(']') != std::string_view::npos) return false;
  // Keys like these would read back as a comment, as a header, split at a different '=', or as no
  // key at all.
  if (key.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos || key.front() == ';' ||
      key.front() == '[')
    return false;
  if (HasLineBreak(value)) return false;

  const std::string stored = StoredValue(value);
  // An existing key line is rewritten as name=value. Its original spelling stays, but its
  // indentation and the blanks around '=' are lost.
  if (const auto at = FindKey(section, key)) {
    Line& line = lines_[*at];
    line.value = stored;
    line.text = line.name + "=" + stored;
    return true;
  }
  Line line;
  line.kind = Kind::Key;
  line.name = std::string(key);
  line.value = stored;
  line.text = line.name + "=" + stored;

  if (const auto header = FindSection(section)) {
    size_t insertAt = *header + 1;
    const size_t end = SectionEnd(*header);
    // Comment lines count as non-blank, and trailing blank lines stay after the new key. Example:
    // a header at 0 followed by "a=1", "" and "" gives insertAt 2.
    for (size_t i = *header + 1; i < end; ++i)
      if (!Trim(lines_[i].text).empty()) insertAt = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
    return true;
  }
  // An empty line separates the new section from earlier text, unless the file is empty or already
  // ends in a blank line.
  if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{});
  Line head;
  head.kind = Kind::Section;
  head.name = std::string(section);
  head.text = "[" + head.name + "]";
  lines_.push_back(std::move(head));
  lines_.push_back(std::move(line));
  return true;
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

void IniFile::EraseSection(std::string_view section) {
  section = Trim(section);
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  bool erasing = false;
  // erasing changes only at a header. Lines before the first header are therefore always kept, and
  // each matching section is dropped up to the next header of another name.
  for (Line& line : lines_) {
    if (line.kind == Kind::Section) erasing = SameIgnoringAsciiCase(line.name, section);
    if (!erasing) kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const auto header = FindSection(section);
  if (!header) return;
  key = Trim(key);
  const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(*header + 1);
  const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(*header));
  // remove_if moves the section's kept lines forward in order, and erase then drops the leftover
  // tail, so other sections stay in place.
  const auto kept = std::remove_if(
      first, last, [&](const Line& line) { return line.kind == Kind::Key && SameIgnoringAsciiCase(line.name, key); });
  lines_.erase(kept, last);
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const Line& line : lines_)
    if (line.kind == Kind::Section && seen.insert(AsciiLowerCase(line.name)).second) names.push_back(line.name);
  return names;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  const auto header = FindSection(section);
  if (!header) return keys;
  std::unordered_set<std::string> seen;
  const size_t end = SectionEnd(*header);
  for (size_t i = *header + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key && seen.insert(AsciiLowerCase(lines_[i].name)).second) keys.push_back(lines_[i].name);
  return keys;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> values;
  const auto header = FindSection(section);
  if (!header) return values;
  std::unordered_set<std::string> seen;
  const size_t end = SectionEnd(*header);
  for (size_t i = *header + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key && seen.insert(AsciiLowerCase(lines_[i].name)).second)
      values.emplace_back(lines_[i].name, Unquoted(lines_[i].value));
  return values;
}

}  // namespace telvarin
