// The program's settings: the language, the shared folders, "TELVARIN.INI"
// with its options, window placements, folders and project history, and the
// colour chooser's custom colours in "Colors.dat". No user interface here:
// the main window reads a Settings, applies it, and hands it back at close.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvarin {

class IniFile;

// File names as the program writes them when it creates the files.
inline constexpr std::string_view kSettingsFileName = "TELVARIN.INI";
inline constexpr std::string_view kLanguageFileName = "SPRACHE.INI";
inline constexpr std::string_view kColoursFileName = "Colors.dat";

// The folder holding the running program, with a trailing '/'.
std::string RunningProgramFolder();

// `folder`'s entry named `name` without regard to ASCII case, as a path:
// the exact spelling when it exists, else the first matching entry in byte
// order; empty when there is none. `name` may have several parts separated
// by '/' ("Makros/TTL"), each matched so.
std::string FindNoCase(const std::string& folder, std::string_view name);

// Where the settings files are read and written. Normally the program
// folder; where that is not writable, the per-user configuration folder
// ($XDG_CONFIG_HOME/telvarin/ or ~/.config/telvarin/), which is created on
// the first write. There, a file the user folder lacks is read from the
// program folder (an installation's own defaults).
class SettingsLocation {
 public:
  // Folders with or without a trailing '/'.
  SettingsLocation(std::string programFolder, std::string userFolder, bool programFolderWritable);
  // Decides with the environment and the file system.
  static SettingsLocation ForProgramFolder(const std::string& programFolder);
  // $XDG_CONFIG_HOME/telvarin/ when that variable holds an absolute path,
  // else $HOME/.config/telvarin/ (the password database's home without HOME).
  static std::string UserConfigFolder();

  const std::string& ProgramFolder() const { return program_; }
  // The folder files are written to.
  const std::string& WriteFolder() const { return write_; }
  bool InUserFolder() const { return write_ != program_; }

  // The existing file to read `name` from (see above), empty when none.
  std::string PathToRead(std::string_view name) const;
  // The file to write: the existing one in the write folder in whatever
  // case it is spelt, else a new one with the name as given.
  std::string PathToWrite(std::string_view name) const;

 private:
  std::string program_;
  std::string write_;
};

struct WindowPlacement {
  bool Maximized = false;
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const WindowPlacement&) const = default;
};

struct Settings {
  // "OPTIONS"
  bool Grid = false;   // "RASTER"
  bool Hints = true;   // "HINT"
  WindowPlacement FrontPanel{false, 60, 60, 220, 180};  // "FPMAX", "FPX", "FPY", "FPW", "FPH"
  // "HAUPTFENSTER": "MAX", "X", "Y", "W", "H" (the window's design size)
  WindowPlacement MainWindow{true, 350, 300, 703, 477};
  // "DIRECTORIES": "MACROS", "PROJECTS"
  std::string MacroFolder;
  std::string ProjectsFolder;
  // "History": "D1" (newest) to "D4"
  std::array<std::string, 4> History;
  // "TRUSTED": "F1", "F2", ... in the order they were trusted: folders whose
  // projects may load their user libraries and start their programs
  // without being asked (absolute, with a trailing '/').
  std::vector<std::string> TrustedFolders;
  // "PORTS": "COM1" to "COM19", the device file each COM number opens where
  // the user chose one (index 0 unused; empty: the default /dev/ttyS<n-1>).
  std::array<std::string, 20> ComDevices;

  bool operator==(const Settings&) const = default;
};

// The macro folder before the settings speak: the program folder's
// "Makros/TTL/" when that exists (in any case), else the program folder.
std::string DefaultMacroFolder(const std::string& programFolder);
// The macro palette's folder when `macroFolder` does not exist: the program
// folder's "Makros/" when it exists (in any case), else the program folder.
// An existing `macroFolder` is returned as it is.
std::string MacroPaletteFolder(const std::string& macroFolder, const std::string& programFolder);

// Start-up: the language index from the language file; 0 without one.
int ReadLanguageIndex(const SettingsLocation& where);
// Reads the language index and makes it the program's (LanguageIndex).
void ApplyLanguage(const SettingsLocation& where);

// The readings of start-up and first show, each on its own; they leave the
// fields they do not read as they are.
void ReadHistory(const IniFile& ini, Settings& settings);
// The defaults (DefaultMacroFolder, no projects folder) overridden by the file.
void ReadDirectories(const IniFile& ini, const std::string& programFolder, Settings& settings);
// "OPTIONS" and "HAUPTFENSTER".
void ReadOptions(const IniFile& ini, Settings& settings);

// "TRUSTED": "F1" onwards up to the first missing or empty key, at most
// kMaxTrustedFolders.
void ReadTrustedFolders(const IniFile& ini, Settings& settings);
inline constexpr size_t kMaxTrustedFolders = 100;

// Everything a start reads, in its order: the history, the folders, the
// trusted folders, the serial ports' devices, and outside runtime mode the options and window
// placements (in runtime mode these keep their defaults). A missing or
// garbled file gives the defaults.
Settings LoadSettings(const SettingsLocation& where, bool runtimeMode);

// Close: writes the options, window placements and folders into the settings
// file, keeping everything else in it (the file is read again first, so
// that entries written meanwhile survive). Nothing in runtime mode. False
// when the file could not be written; it is then as it was.
bool SaveSettings(const SettingsLocation& where, const Settings& settings, bool runtimeMode);

// After a project was opened or saved: a ".prj" path (extension in any case)
// that equals none of the entries ignoring case becomes the first, the others
// move down and the fourth is dropped. True when the list changed. Nothing in
// runtime mode.
bool RecordInHistory(Settings& settings, const std::string& path, bool runtimeMode);
// Writes "D1" to "D4" at once (not in runtime mode).
bool SaveHistory(const SettingsLocation& where, const Settings& settings, bool runtimeMode);
// Adds a folder to the trusted ones and writes the list at once (merged
// with the file's, so that a folder another instance trusted meanwhile
// stays). The folder is made absolute and gets a trailing '/'; beyond
// kMaxTrustedFolders the oldest are dropped. Nothing in runtime mode.
// False when the file could not be written (the folder is trusted for this
// session all the same).
bool AddTrustedFolder(const SettingsLocation& where, Settings& settings, const std::string& folder, bool runtimeMode);

// The File menu's entry for history index 0..3: "&1 " and the path in lower
// case; an entry shows only when its path is longer than one character.
std::string HistoryCaption(const Settings& settings, int index);
bool HistoryEntryVisible(const Settings& settings, int index);

// The 16 custom colours of the colour chooser, 0x00BBGGRR; empty slots have
// no value.
using CustomColours = std::array<std::optional<uint32_t>, 16>;

// "ColorA=ff8000" ... "ColorP=...": six hex digits (read in any case, written
// in lower case). A missing key or a value that is no colour leaves the slot
// empty; so does an unreadable file.
CustomColours ParseCustomColours(std::string_view bytes);
std::string FormatCustomColours(const CustomColours& colours);
CustomColours LoadCustomColours(const SettingsLocation& where);
bool SaveCustomColours(const SettingsLocation& where, const CustomColours& colours);

}  // namespace telvarin
