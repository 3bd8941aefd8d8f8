/*
 * Finds, reads and writes the program's settings files and turns them into a Settings value and
 * back. SettingsLocation picks the write folder and the folder to read from, and every file name
 * goes through FindNoCase, so existing files are found and reused in any ASCII case. LoadSettings
 * fills a Settings from the INI sections one reader at a time. Each INI write goes through
 * UpdateSettingsFile, which reloads the file, applies one change and saves it, so entries that a
 * call does not touch are kept. The custom colours live in a separate file that is replaced
 * atomically.
 */
#include "app/model/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/atomic_file.h"
#include "core/encoding.h"
#include "core/ini_file.h"
#include "core/language.h"
#include "hardware/port_map.h"

namespace telvarin {

namespace fs = std::filesystem;

namespace {

// Slot i of Settings::History is stored under kHistoryKeys[i], so both arrays must stay four long.
constexpr std::array<const char*, 4> kHistoryKeys = {"D1", "D2", "D3", "D4"};
constexpr const char* kTrustedSection = "TRUSTED";

// An empty folder stays empty rather than becoming "/", so a relative location never turns into
// the root.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The error_code overload makes a missing or unreadable path give false instead of throwing.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// One name in one folder.
std::string FindEntryNoCase(const std::string& folder, std::string_view name) {
  std::error_code ec;
  const fs::path exact = fs::path(folder) / std::string(name);
  // The exact spelling is tried first, so a name spelt as asked wins without listing the folder.
  if (fs::exists(exact, ec)) return exact.string();
  std::vector<std::string> matches;
  // An empty folder is listed as "." while the returned path keeps the folder as given, so the
  // result stays relative; an iteration error ends the scan and keeps the matches found so far.
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameIgnoringAsciiCase(entry, name)) matches.push_back(entry);
  }
  if (matches.empty()) return {};
  // With several casings, the smallest by byte comparison wins: uppercase ASCII sorts before
  // lowercase, so "Makros" beats "makros".
  return (fs::path(folder) / *std::min_element(matches.begin(), matches.end())).string();
}

IniFile ReadSettingsFile(const SettingsLocation& where) {
  const std::string path = where.PathToRead(kSettingsFileName);
  // With no file in either folder, a default-constructed IniFile is used and no empty path is
  // opened.
  return path.empty() ? IniFile() : IniFile(path);
}

// Writes the settings file after `change`. The file is read again first, so
// that what others wrote meanwhile stays; a file that exists but cannot be
// read is left alone rather than replaced by one without its entries.
template <typename Change>
bool UpdateSettingsFile(const SettingsLocation& where, Change change) {
  // The target is the existing file in the write folder in whatever case it is spelt, or a new
  // name there; loading it first keeps the entries the change leaves alone.
  const std::string target = where.PathToWrite(kSettingsFileName);
  IniFile ini(target);
  std::error_code ec;
  if (!ini.Loaded()) {
    if (fs::exists(target, ec)) return false;
    // First write into the user folder: start from the installation's file.
    if (const std::string source = where.PathToRead(kSettingsFileName); !source.empty()) ini = IniFile(source);
  }
  change(ini);
  // The folder is created only just before saving; a failure here is not checked separately and
  // shows up as SaveAs's result.
  fs::create_directories(where.WriteFolder(), ec);
  return ini.SaveAs(target);
}

// keys holds the X, Y, width and height names in that order, as both kFrontPanelKeys and
// kMainWindowKeys do.
void WritePlacement(IniFile& ini, const char* section, const WindowPlacement& p, const char* maxKey,
                    const std::array<const char*, 4>& keys) {
  ini.WriteBool(section, maxKey, p.Maximized);
  ini.WriteInteger(section, keys[0], p.X);
  ini.WriteInteger(section, keys[1], p.Y);
  ini.WriteInteger(section, keys[2], p.Width);
  ini.WriteInteger(section, keys[3], p.Height);
}

void ReadPlacement(const IniFile& ini, const char* section, WindowPlacement& p, const char* maxKey,
                   const std::array<const char*, 4>& keys) {
  // Each field is its own default, so a missing key keeps the initializer's value or an earlier
  // reading.
  p.Maximized = ini.ReadBool(section, maxKey, p.Maximized);
  p.X = ini.ReadInteger(section, keys[0], p.X);
  p.Y = ini.ReadInteger(section, keys[1], p.Y);
  p.Width = ini.ReadInteger(section, keys[2], p.Width);
  p.Height = ini.ReadInteger(section, keys[3], p.Height);
}

constexpr std::array<const char*, 4> kFrontPanelKeys = {"FPX", "FPY", "FPW", "FPH"};
constexpr std::array<const char*, 4> kMainWindowKeys = {"X", "Y", "W", "H"};

}  // namespace

std::string RunningProgramFolder() {
  std::error_code ec;
  // /proc/self/exe links to the running executable; if it cannot be read, the working directory is
  // used, and if that also fails the result is empty.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return WithSlash(fs::current_path(ec).string());
  return WithSlash(exe.parent_path().string());
}

std::string FindNoCase(const std::string& folder, std::string_view name) {
  std::string path = folder;
  // name is used up one '/'-separated part at a time, each looked up inside the path found so far;
  // "Makros//TTL/" resolves "Makros", then "TTL". An empty name returns the folder unchanged.
  while (!name.empty()) {
    const size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    // Empty parts from doubled or trailing slashes are skipped.
    if (part.empty()) continue;
    path = FindEntryNoCase(path, part);
    // A missing part ends the whole lookup with an empty result.
    if (path.empty()) return {};
  }
  return path;
}

// Members are initialised in declaration order, so program_ is already set when write_ copies it.
SettingsLocation::SettingsLocation(std::string programFolder, std::string userFolder, bool programFolderWritable)
    : program_(WithSlash(std::move(programFolder))),
      write_(programFolderWritable ? program_ : WithSlash(std::move(userFolder))) {}

SettingsLocation SettingsLocation::ForProgramFolder(const std::string& programFolder) {
  // access cannot test an empty path, so "." is tested while program_ stays empty.
  const std::string folder = programFolder.empty() ? "." : programFolder;
  return SettingsLocation(programFolder, UserConfigFolder(), ::access(folder.c_str(), W_OK) == 0);
}

std::string SettingsLocation::UserConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored. With neither HOME nor a password entry, home is empty
  // and the result is the relative ".config/telvarin/".
  if (config && config[0] == '/') return WithSlash(config) + "telvarin/";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return WithSlash(home) + ".config/telvarin/";
}

std::string SettingsLocation::PathToRead(std::string_view name) const {
  std::string path = FindNoCase(write_, name);
  // The program folder is a second place only when writes go elsewhere; otherwise it was already
  // searched.
  if (path.empty() && InUserFolder()) path = FindNoCase(program_, name);
  return path;
}

std::string SettingsLocation::PathToWrite(std::string_view name) const {
  const std::string existing = FindNoCase(write_, name);
  // Reusing the existing spelling overwrites "telvarin.ini" rather than creating a second file
  // beside it.
  return existing.empty() ? write_ + std::string(name) : existing;
}

std::string DefaultMacroFolder(const std::string& programFolder) {
  const std::string ttl = FindNoCase(programFolder, "Makros/TTL");
  return IsFolder(ttl) ? WithSlash(ttl) : WithSlash(programFolder);
}

std::string MacroPaletteFolder(const std::string& macroFolder, const std::string& programFolder) {
  // An existing macroFolder keeps its spelling and slash as given; only the fallbacks get a
  // trailing '/'.
  if (IsFolder(macroFolder)) return macroFolder;
  const std::string macros = FindNoCase(programFolder, "Makros");
  return IsFolder(macros) ? WithSlash(macros) : WithSlash(programFolder);
}

int ReadLanguageIndex(const SettingsLocation& where) { return ReadLanguageFile(where.PathToRead(kLanguageFileName)); }

void ApplyLanguage(const SettingsLocation& where) { LanguageIndex = ReadLanguageIndex(where); }

void ReadHistory(const IniFile& ini, Settings& settings) {
  for (size_t i = 0; i < kHistoryKeys.size(); ++i) settings.History[i] = ini.ReadString("History", kHistoryKeys[i], "");
}

void ReadDirectories(const IniFile& ini, const std::string& programFolder, Settings& settings) {
  // The default is computed before ReadString is called, so the file system is checked even when
  // the key exists.
  settings.MacroFolder = ini.ReadString("DIRECTORIES", "MACROS", DefaultMacroFolder(programFolder));
  settings.ProjectsFolder = ini.ReadString("DIRECTORIES", "PROJECTS", "");
}

void ReadOptions(const IniFile& ini, Settings& settings) {
  settings.Grid = ini.ReadBool("OPTIONS", "RASTER", settings.Grid);
  settings.Hints = ini.ReadBool("OPTIONS", "HINT", settings.Hints);
  ReadPlacement(ini, "OPTIONS", settings.FrontPanel, "FPMAX", kFrontPanelKeys);
  ReadPlacement(ini, "HAUPTFENSTER", settings.MainWindow, "MAX", kMainWindowKeys);
}

void ReadTrustedFolders(const IniFile& ini, Settings& settings) {
  settings.TrustedFolders.clear();
  // Numbering starts at F1, and the first empty or missing key ends the list, so a gap hides every
  // later entry.
  for (size_t i = 1; i <= kMaxTrustedFolders; ++i) {
    std::string folder = ini.ReadString(kTrustedSection, "F" + std::to_string(i), "");
    if (folder.empty()) break;
    settings.TrustedFolders.push_back(std::move(folder));
  }
}

Settings LoadSettings(const SettingsLocation& where, bool runtimeMode) {
  const IniFile ini = ReadSettingsFile(where);
  Settings settings;
  ReadHistory(ini, settings);
  ReadDirectories(ini, where.ProgramFolder(), settings);
  ReadTrustedFolders(ini, settings);
  // Slot 0 is skipped because COM numbers start at 1: COM1 goes into ComDevices[1].
  for (size_t n = 1; n < settings.ComDevices.size(); ++n)
    settings.ComDevices[n] = ini.ReadString(hw::kPortSection, "COM" + std::to_string(n), "");
  if (!runtimeMode) ReadOptions(ini, settings);
  return settings;
}

bool SaveSettings(const SettingsLocation& where, const Settings& settings, bool runtimeMode) {
  if (runtimeMode) return true;
  return UpdateSettingsFile(where, [&](IniFile& ini) {
    ini.WriteBool("OPTIONS", "RASTER", settings.Grid);
    ini.WriteBool("OPTIONS", "HINT", settings.Hints);
    WritePlacement(ini, "OPTIONS", settings.FrontPanel, "FPMAX", kFrontPanelKeys);
    WritePlacement(ini, "HAUPTFENSTER", settings.MainWindow, "MAX", kMainWindowKeys);
    ini.WriteString("DIRECTORIES", "MACROS", settings.MacroFolder);
    ini.WriteString("DIRECTORIES", "PROJECTS", settings.ProjectsFolder);
    // Erasing the section first makes a device the user cleared disappear from the file; empty
    // slots are not written back.
    ini.EraseSection(hw::kPortSection);
    for (size_t n = 1; n < settings.ComDevices.size(); ++n)
      if (!settings.ComDevices[n].empty())
        ini.WriteString(hw::kPortSection, "COM" + std::to_string(n), settings.ComDevices[n]);
  });
}

bool RecordInHistory(Settings& settings, const std::string& path, bool runtimeMode) {
  // Paths shorter than four characters are refused before substr, which could otherwise not take
  // the last four.
  if (runtimeMode || path.size() < 4 || !SameIgnoringAsciiCase(std::string_view(path).substr(path.size() - 4), ".prj"))
    return false;
  for (const std::string& entry : settings.History)
    if (SameIgnoringAsciiCase(entry, path)) return false;
  // Entries 0..2 move to 1..3, overwriting the last, and the new path takes slot 0: [a,b,c,d]
  // becomes [p,a,b,c].
  std::move_backward(settings.History.begin(), settings.History.end() - 1, settings.History.end());
  settings.History[0] = path;
  return true;
}

bool SaveHistory(const SettingsLocation& where, const Settings& settings, bool runtimeMode) {
  if (runtimeMode) return true;
  return UpdateSettingsFile(where, [&](IniFile& ini) {
    for (size_t i = 0; i < kHistoryKeys.size(); ++i) ini.WriteString("History", kHistoryKeys[i], settings.History[i]);
  });
}

bool AddTrustedFolder(const SettingsLocation& where, Settings& settings, const std::string& folder,
                      bool runtimeMode) {
  // An empty folder counts as success and changes neither the list nor the file.
  if (runtimeMode || folder.empty()) return true;
  std::error_code ec;
  // lexically_normal folds "." and ".." without consulting the file system, so links stay
  // unresolved: "/home/u/p/../q" becomes "/home/u/q/".
  const std::string absolute = WithSlash(fs::absolute(folder, ec).lexically_normal().string());
  if (ec) return false;
  // Duplicates are compared as exact strings. Past kMaxTrustedFolders the front entries, the
  // oldest, are erased, so 101 entries lose the first.
  auto appendOnce = [](std::vector<std::string>& list, const std::string& f) {
    if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
    if (list.size() > kMaxTrustedFolders) list.erase(list.begin(), list.end() - kMaxTrustedFolders);
  };
  // The list in memory changes before the write, so the folder is trusted even when the write
  // fails or the lambda never runs.
  appendOnce(settings.TrustedFolders, absolute);
  return UpdateSettingsFile(where, [&](IniFile& ini) {
    // The file's list first: a folder another instance trusted meanwhile stays.
    Settings merged;
    ReadTrustedFolders(ini, merged);
    for (const std::string& f : settings.TrustedFolders) appendOnce(merged.TrustedFolders, f);
    // The file's entries come first and this session's new ones follow, capped again; memory and
    // file then hold the same list.
    settings.TrustedFolders = std::move(merged.TrustedFolders);
    // Erasing first removes higher-numbered keys that the capped list no longer fills.
    ini.EraseSection(kTrustedSection);
    for (size_t i = 0; i < settings.TrustedFolders.size(); ++i)
      ini.WriteString(kTrustedSection, "F" + std::to_string(i + 1), settings.TrustedFolders[i]);
  });
}

std::string HistoryCaption(const Settings& settings, int index) {
  // at() throws std::out_of_range for an index outside 0..3.
  return "&" + std::to_string(index + 1) + " " + AsciiLowerCase(settings.History.at(static_cast<size_t>(index)));
}

bool HistoryEntryVisible(const Settings& settings, int index) {
  // An empty entry and an entry of one character are both hidden.
  return settings.History.at(static_cast<size_t>(index)).size() > 1;
}

CustomColours ParseCustomColours(std::string_view bytes) {
  CustomColours colours;
  // The key lines of an INI file without sections; blanks and CR trimmed.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // A section header is put in front so that IniFile can read the file's bare key lines.
  const IniFile ini = IniFile::FromText("[c]\n" + std::string(bytes));
  for (size_t i = 0; i < colours.size(); ++i) {
    // 'A' + i names slot 0 ColorA through slot 15 ColorP.
    const std::string key = std::string("Color") + static_cast<char>('A' + i);
    if (!ini.ValueExists("c", key)) continue;
    const std::string value = ini.ReadString("c", key, "");
    // More than six digits cannot be a 24-bit colour. One bad character rejects the whole value:
    // "12g456" leaves the slot empty, while "FF8000" gives 0xFF8000.
    if (value.empty() || value.size() > 6) continue;
    uint32_t v = 0;
    bool ok = true;
    for (const char c : value) {
      const char l = AsciiLower(c);
      if (l >= '0' && l <= '9') v = v * 16 + static_cast<uint32_t>(l - '0');
      else if (l >= 'a' && l <= 'f') v = v * 16 + static_cast<uint32_t>(l - 'a' + 10);
      else ok = false;
    }
    if (ok) colours[i] = v;
  }
  return colours;
}

std::string FormatCustomColours(const CustomColours& colours) {
  std::string out;
  for (size_t i = 0; i < colours.size(); ++i) {
    if (!colours[i]) continue;
    char value[16];
    // Only the low 24 bits are written, padded to six lower-case digits: 0xABC becomes "000abc".
    // Lines end with CRLF.
    std::snprintf(value, sizeof value, "%06x", static_cast<unsigned>(*colours[i] & 0xFFFFFFu));
    out += std::string("Color") + static_cast<char>('A' + i) + "=" + value + "\r\n";
  }
  return out;
}

CustomColours LoadCustomColours(const SettingsLocation& where) {
  const std::string path = where.PathToRead(kColoursFileName);
  std::error_code ec;
  // A missing file, or a path that is not a regular file, leaves every slot empty.
  if (path.empty() || !fs::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return ParseCustomColours(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

bool SaveCustomColours(const SettingsLocation& where, const CustomColours& colours) {
  std::error_code ec;
  // The write folder may be a user folder that does not exist yet, so it is created before the
  // atomic write; only the write's result is returned.
  fs::create_directories(where.WriteFolder(), ec);
  return WriteFileAtomically(where.PathToWrite(kColoursFileName), FormatCustomColours(colours));
}

}  // namespace telvarin
