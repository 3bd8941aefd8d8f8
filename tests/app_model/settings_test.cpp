/*
 * Checks the program's settings files. LoadSettings and SaveSettings read and write TELVARIN.INI,
 * and the language file, the custom colours file, the history and the trusted folders have their
 * own read and write calls. A SettingsLocation names the program folder and the user folder and
 * says whether the program folder is writable; when it is not, writes go to the user folder. File
 * names, sections and keys are matched in any case. The final flag marks runtime mode, a compiled
 * program: saves then report success without writing, and loads skip the options and window
 * placements.
 */
#include "app/model/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/ini_file.h"
#include "core/language.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

namespace fs = std::filesystem;

// A program folder and a per-user folder of the test's own.
class SettingsTest : public ::testing::Test {
 protected:
  TempFolder program;
  TempFolder user;
  // The third argument says whether the program folder may be written; with false the location
  // turns to the user folder.
  SettingsLocation Writable() const { return SettingsLocation(program.Path(), user.Path(), true); }
  SettingsLocation ReadOnly() const { return SettingsLocation(program.Path(), user.Path(), false); }

  // Matches what a load gives with no file: the macro folder falls back to the program folder when
  // it holds no macro subfolder.
  Settings Defaults() const {
    Settings s;
    s.MacroFolder = program.Path();
    return s;
  }
};

TEST_F(SettingsTest, FirstStartGivesDefaults) {
  const Settings s = LoadSettings(Writable(), false);
  EXPECT_FALSE(s.Grid);
  EXPECT_TRUE(s.Hints);
  EXPECT_EQ(s.FrontPanel, (WindowPlacement{false, 60, 60, 220, 180}));
  // The main window starts maximised at 350,300 with 703x477 as its normal size.
  EXPECT_EQ(s.MainWindow, (WindowPlacement{true, 350, 300, 703, 477}));
  EXPECT_EQ(s.MacroFolder, program.Path());
  EXPECT_EQ(s.ProjectsFolder, "");
  EXPECT_EQ(s.History, (std::array<std::string, 4>{}));
  EXPECT_EQ(ReadLanguageIndex(Writable()), 0);
  // Loading creates no file, even in a writable folder.
  EXPECT_TRUE(program.Entries().empty());  // reading creates nothing
}

TEST_F(SettingsTest, GarbageFileKeepsDefaults) {
  // Binary bytes, keys outside any section, unparsable values and one mebibyte of '[' all have to
  // leave every setting at its default.
  const std::string cases[] = {
      std::string("\x00\xff\xfe[\x01\x02]]]==\n\r\x1a", 14),
      "RASTER=1\nMAX=0\nD1=x.prj\n",  // no sections
      "[OPTIONS]\nRASTER=on\nHINT=off\nFPX=links\nFPW=\n[HAUPTFENSTER]\nMAX=\nX=\xff" "1\n",
      std::string(1 << 20, '[') + "\n",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 40));
    program.Write("TELVARIN.INI", bytes);
    EXPECT_EQ(LoadSettings(Writable(), false), Defaults());
  }
}

// Damaged copies of a written settings file: whatever is read is written
// and reads back as the same settings.
TEST_F(SettingsTest, DamagedFilesReadWriteAndReadTheSame) {
  Settings s = Defaults();
  s.Grid = true;
  s.MainWindow = {false, 10, 20, 800, 600};
  s.ProjectsFolder = "/home/user/Projekte";
  s.History = {"/home/user/a.prj", "", "", ""};
  ASSERT_TRUE(SaveSettings(Writable(), s, false));
  ASSERT_TRUE(SaveHistory(Writable(), s, false));
  ASSERT_TRUE(AddTrustedFolder(Writable(), s, "/srv/projekte", false));
  // The good file holds options, history and a trusted folder, so the damaged copies hit every
  // section.
  const std::string good = program.Read("TELVARIN.INI");
  // Runs the check on up to 500 damaged variants. Whatever a damaged file yields must survive a
  // save and load unchanged, so load then save is a fixed point.
  test::ForEachDamagedCopy(
      good,
      [&](const std::string& bytes) {
        program.Write("TELVARIN.INI", bytes);
        const Settings read = LoadSettings(Writable(), false);
        ASSERT_TRUE(SaveSettings(Writable(), read, false));
        ASSERT_EQ(LoadSettings(Writable(), false), read) << bytes;
      },
      500);
}

TEST_F(SettingsTest, FirstSaveWritesEveryCloseKey) {
  Settings s = Defaults();
  s.Grid = true;
  s.Hints = false;
  s.FrontPanel = {true, 10, -20, 300, 200};
  s.MainWindow = {false, 1, 2, 800, 600};
  s.MacroFolder = "/opt/m\xFC/";
  s.ProjectsFolder = "/home/p";
  ASSERT_TRUE(SaveSettings(Writable(), s, false));
  // Sections come in the order OPTIONS, HAUPTFENSTER, DIRECTORIES, with CRLF line ends and a blank
  // line between sections. Booleans are written as 1 and 0, and the macro folder's bytes are
  // written as given.
  EXPECT_EQ(program.Read("TELVARIN.INI"),
            "[OPTIONS]\r\nRASTER=1\r\nHINT=0\r\nFPMAX=1\r\nFPX=10\r\nFPY=-20\r\nFPW=300\r\nFPH=200\r\n"
            "\r\n[HAUPTFENSTER]\r\nMAX=0\r\nX=1\r\nY=2\r\nW=800\r\nH=600\r\n"
            "\r\n[DIRECTORIES]\r\nMACROS=/opt/m\xFC/\r\nPROJECTS=/home/p\r\n");
  EXPECT_EQ(LoadSettings(Writable(), false), s);
}

// The serial ports' devices are read in runtime mode too (a compiled
// program must open what the user chose); only chosen ones are written.
TEST_F(SettingsTest, SerialPortDevices) {
  Settings s = Defaults();
  // The array index is the port number: index 3 becomes key COM3 and index 19 becomes COM19. Only
  // ports with a device are written, in a PORTS section at the end.
  s.ComDevices[3] = "/dev/ttyUSB0";
  s.ComDevices[19] = "/dev/serial/by-id/usb-x-if00";
  ASSERT_TRUE(SaveSettings(Writable(), s, false));
  EXPECT_TRUE(program.Read("TELVARIN.INI")
                  .ends_with("\r\n[PORTS]\r\nCOM3=/dev/ttyUSB0\r\nCOM19=/dev/serial/by-id/usb-x-if00\r\n"));
  EXPECT_EQ(LoadSettings(Writable(), false), s);
  EXPECT_EQ(LoadSettings(Writable(), true).ComDevices, s.ComDevices);
  // Clearing a port's device removes its key on the next save.
  s.ComDevices[19].clear();  // back to the default: the key goes
  ASSERT_TRUE(SaveSettings(Writable(), s, false));
  EXPECT_FALSE(IniFile(program.File("TELVARIN.INI")).ValueExists("PORTS", "COM19"));
}

TEST_F(SettingsTest, SaveKeepsWhatElseIsInTheFile) {
  // A foreign comment, an extra section and an unknown key in OPTIONS must survive a save.
  program.Write("TELVARIN.INI", "; mine\r\n[History]\r\nD1=/a.prj\r\n[OPTIONS]\r\nHINT=1\r\nOWN=x\r\n[Extra]\r\nk=v\r\n");
  Settings s = LoadSettings(Writable(), false);
  EXPECT_EQ(s.History[0], "/a.prj");
  s.History[0] = "/changed.prj";  // history is written only when the list changes
  s.Hints = false;
  ASSERT_TRUE(SaveSettings(Writable(), s, false));
  const IniFile ini(program.File("TELVARIN.INI"));
  // D1 is unchanged because SaveSettings leaves the History section alone; SaveHistory writes it.
  EXPECT_EQ(ini.ReadString("History", "D1", ""), "/a.prj");
  EXPECT_EQ(ini.ReadString("OPTIONS", "OWN", ""), "x");
  EXPECT_EQ(ini.ReadString("Extra", "k", ""), "v");
  EXPECT_FALSE(ini.ReadBool("OPTIONS", "HINT", true));
  // HINT is rewritten in place, so the file's order is kept.
  EXPECT_TRUE(program.Read("TELVARIN.INI").starts_with("; mine\r\n[History]\r\nD1=/a.prj\r\n[OPTIONS]\r\nHINT=0\r\n"));
}

TEST_F(SettingsTest, RuntimeModeWritesNothing) {
  Settings s = Defaults();
  s.Grid = true;
  // In runtime mode saves return true but write nothing, and RecordInHistory returns false and
  // leaves the list as it was.
  EXPECT_TRUE(SaveSettings(Writable(), s, true));
  EXPECT_FALSE(RecordInHistory(s, "/x.prj", true));
  EXPECT_TRUE(SaveHistory(Writable(), s, true));
  EXPECT_TRUE(program.Entries().empty());

  const std::string before = "[OPTIONS]\nRASTER=1\nFPX=5\n[History]\nD1=/old.prj\n";
  program.Write("TELVARIN.INI", before);
  // In runtime mode RASTER=1 and FPX=5 are ignored and the defaults remain; the history is still
  // read.
  s = LoadSettings(Writable(), true);
  // the history and folders are read, the options and placements are not
  EXPECT_EQ(s.History[0], "/old.prj");
  EXPECT_FALSE(s.Grid);
  EXPECT_EQ(s.FrontPanel.X, 60);
  s.MainWindow.Maximized = false;
  EXPECT_TRUE(SaveSettings(Writable(), s, true));
  EXPECT_FALSE(RecordInHistory(s, "/new.prj", true));
  EXPECT_TRUE(SaveHistory(Writable(), s, true));
  EXPECT_EQ(program.Read("TELVARIN.INI"), before);
  EXPECT_EQ(s.History[0], "/old.prj");
}

TEST_F(SettingsTest, FailedSaveKeepsOldFile) {
  const std::string before = "[OPTIONS]\r\nRASTER=0\r\n";
  program.Write("TELVARIN.INI", before);
  Settings s = Defaults();
  s.Grid = true;
  {
    // The new file would be larger than the limit, so the save fails.
    FileSizeLimit limit(30);
    EXPECT_FALSE(SaveSettings(Writable(), s, false));
  }
  EXPECT_EQ(program.Read("TELVARIN.INI"), before);
  // After the failed save only the old file is in the folder, unchanged, and no partial file is
  // left behind.
  EXPECT_EQ(program.Entries(), std::vector<std::string>{"TELVARIN.INI"});
}

TEST_F(SettingsTest, UnreadableSettingsFileIsNotReplaced) {
  // A directory stands where the file would be; the save fails and leaves that directory in place.
  fs::create_directory(program.File("TELVARIN.INI"));
  EXPECT_FALSE(SaveSettings(Writable(), Defaults(), false));
  EXPECT_TRUE(fs::is_directory(program.File("TELVARIN.INI")));
}

TEST_F(SettingsTest, FileNamesInAnyCase) {
  // Lower-case section and key names are read as well as lower-case file names.
  program.Write("telvarin.ini", "[options]\nraster=1\n");
  program.Write("Sprache.ini", "[SPRACHE]\nsprache=1\n");
  program.Write("colors.DAT", "colora=0000FF\n");
  EXPECT_TRUE(LoadSettings(Writable(), false).Grid);
  EXPECT_EQ(ReadLanguageIndex(Writable()), 1);
  EXPECT_EQ(LoadCustomColours(Writable())[0], 0x0000FFu);

  Settings s = Defaults();
  ASSERT_TRUE(SaveSettings(Writable(), s, false));
  ASSERT_TRUE(SaveCustomColours(Writable(), CustomColours{}));
  // The save writes into the files that already exist under their present spellings instead of
  // creating upper-case ones.
  EXPECT_EQ(program.Entries(), (std::vector<std::string>{"Sprache.ini", "colors.DAT", "telvarin.ini"}));
  EXPECT_FALSE(LoadSettings(Writable(), false).Grid);
}

TEST_F(SettingsTest, ExactSpellingPreferred) {
  program.Write("TELVARIN.INI", "[OPTIONS]\nRASTER=1\n");
  program.Write("telvarin.ini", "[OPTIONS]\nRASTER=0\n");
  // An exact spelling wins. Otherwise the first match in byte order wins, and "TELVARIN.INI" sorts
  // before "telvarin.ini" because upper-case letters have smaller byte values. With no match the
  // result is an empty string.
  EXPECT_EQ(FindNoCase(program.Path(), "TELVARIN.INI"), program.File("TELVARIN.INI"));
  EXPECT_EQ(FindNoCase(program.Path(), "Telvarin.Ini"), program.File("TELVARIN.INI"));  // first in byte order
  EXPECT_EQ(FindNoCase(program.Path(), "other.ini"), "");
}

TEST_F(SettingsTest, UserFolderWhereProgramFolderIsNotWritable) {
  program.Write("TELVARIN.INI", "[OPTIONS]\r\nRASTER=1\r\n[Extra]\r\nk=v\r\n");
  program.Write("SPRACHE.INI", "[Sprache]\r\nSprache=1\r\n");
  const SettingsLocation where = ReadOnly();
  EXPECT_TRUE(where.InUserFolder());
  // the installation's files serve until the user has their own
  Settings s = LoadSettings(where, false);
  EXPECT_TRUE(s.Grid);
  EXPECT_EQ(ReadLanguageIndex(where), 1);

  // Removing the empty user folder shows that the save creates it.
  fs::remove(user.File(""));  // the user folder is made on the first write
  s.Hints = false;
  ASSERT_TRUE(SaveSettings(where, s, false));
  // The installation's file stays as it was. The user's copy starts from it, so it keeps the Extra
  // section.
  EXPECT_EQ(program.Read("TELVARIN.INI"), "[OPTIONS]\r\nRASTER=1\r\n[Extra]\r\nk=v\r\n");
  EXPECT_EQ(IniFile(user.File("TELVARIN.INI")).ReadString("Extra", "k", ""), "v");
  EXPECT_FALSE(LoadSettings(where, false).Hints);
  // The language file is not copied into the user folder.
  EXPECT_FALSE(user.Exists("SPRACHE.INI"));
}

TEST(SettingsLocation, RunningProgramFolderHoldsTheProgram) {
  const std::string folder = RunningProgramFolder();
  // The result ends in '/' and names the folder that holds the running test binary.
  ASSERT_TRUE(folder.ends_with('/'));
  EXPECT_TRUE(fs::exists(folder + "telvarin_app_model_tests"));
}

TEST(SettingsLocation, UserConfigFolderFromEnvironment) {
  // The variables are saved here and restored at the end, because setenv changes them for the
  // whole process.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::optional<std::string> savedXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
  const std::optional<std::string> savedHome = home ? std::optional<std::string>(home) : std::nullopt;

  ::setenv("HOME", "/home/u", 1);
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // An absolute XDG_CONFIG_HOME is used with "telvarin/" appended; otherwise HOME/.config is used.
  EXPECT_EQ(SettingsLocation::UserConfigFolder(), "/cfg/telvarin/");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(SettingsLocation::UserConfigFolder(), "/home/u/.config/telvarin/");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsLocation::UserConfigFolder(), "/home/u/.config/telvarin/");

  savedXdg ? ::setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  savedHome ? ::setenv("HOME", savedHome->c_str(), 1) : ::unsetenv("HOME");
}

struct LanguageCase {
  const char* FileName;
  std::string Text;
  int Expected;
};

class LanguageFileCase : public SettingsTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageFileCase, Index) {
  // An empty file name writes no file, which leaves the default index 0.
  if (GetParam().FileName[0]) program.Write(GetParam().FileName, GetParam().Text);
  EXPECT_EQ(ReadLanguageIndex(Writable()), GetParam().Expected) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LanguageFileCase,
    ::testing::Values(LanguageCase{"", "", 0}, LanguageCase{"SPRACHE.INI", "[Sprache]\r\nSprache=1\r\n", 1},
                      LanguageCase{"sprache.ini", "[sprache]\nSPRACHE = 1 \n", 1},
                      LanguageCase{"SPRACHE.INI", "[Sprache]\r\nSprache=0\r\n", 0},
                      LanguageCase{"SPRACHE.INI", "[Sprache]\r\nSprache=0x1\r\n", 1},
                      LanguageCase{"SPRACHE.INI", "[Sprache]\r\nSprache=\"1\"\r\n", 1},
                      // only two languages: other values are German
                      LanguageCase{"SPRACHE.INI", "[Sprache]\r\nSprache=2\r\n", 0},
                      LanguageCase{"SPRACHE.INI", "[Sprache]\r\nSprache=-1\r\n", 0},
                      LanguageCase{"SPRACHE.INI", "[Sprache]\r\nSprache=English\r\n", 0},
                      LanguageCase{"SPRACHE.INI", "[Language]\r\nSprache=1\r\n", 0},
                      LanguageCase{"SPRACHE.INI", std::string("\x00\x01\xff\xfe\n", 5), 0}));

// Tr returns the German or the English text depending on the language that was applied; the
// out-of-range value 7 falls back to German.
TEST_F(SettingsTest, LanguageFileSwitchesTexts) {
  program.Write("SPRACHE.INI", "[Sprache]\r\nSprache=1\r\n");
  ApplyLanguage(Writable());
  EXPECT_STREQ(Tr("Hauptschaltung", "Main circuit"), "Main circuit");
  program.Write("SPRACHE.INI", "[Sprache]\r\nSprache=7\r\n");
  ApplyLanguage(Writable());
  EXPECT_STREQ(Tr("Hauptschaltung", "Main circuit"), "Hauptschaltung");
}

TEST_F(SettingsTest, MacroFolderDefault) {
  EXPECT_EQ(DefaultMacroFolder(program.Path()), program.Path());
  // A file named Makros is not taken as a macro folder.
  program.Write("Makros", "a file, no folder");
  EXPECT_EQ(DefaultMacroFolder(program.Path()), program.Path());
  fs::remove(program.File("Makros"));
  fs::create_directories(program.File("makros/ttl"));
  // Once makros/ttl exists, that subfolder with a trailing '/' becomes the default.
  EXPECT_EQ(DefaultMacroFolder(program.Path()), program.File("makros/ttl/"));
  EXPECT_EQ(LoadSettings(Writable(), false).MacroFolder, program.File("makros/ttl/"));
  // the file's folder wins over the default
  program.Write("TELVARIN.INI", "[DIRECTORIES]\r\nMACROS=/elsewhere/\r\nPROJECTS=/p/\r\n");
  const Settings s = LoadSettings(Writable(), false);
  EXPECT_EQ(s.MacroFolder, "/elsewhere/");
  EXPECT_EQ(s.ProjectsFolder, "/p/");
}

TEST_F(SettingsTest, MacroPaletteFolderWhenTheFolderIsGone) {
  fs::create_directories(program.File("mine"));
  // An existing folder is returned as given. A missing one falls back to the program folder, or to
  // a MAKROS subfolder with a trailing '/' when one exists.
  EXPECT_EQ(MacroPaletteFolder(program.File("mine"), program.Path()), program.File("mine"));
  EXPECT_EQ(MacroPaletteFolder(program.File("gone/"), program.Path()), program.Path());
  fs::create_directories(program.File("MAKROS"));
  EXPECT_EQ(MacroPaletteFolder(program.File("gone/"), program.Path()), program.File("MAKROS/"));
}

TEST_F(SettingsTest, HistoryNewestFirst) {
  Settings s = Defaults();
  // Each path that is new goes to the front, and true says the list changed.
  for (const char* path : {"/p/a.prj", "/p/b.prj", "/p/C.PRJ"}) EXPECT_TRUE(RecordInHistory(s, path, false));
  EXPECT_EQ(s.History, (std::array<std::string, 4>{"/p/C.PRJ", "/p/b.prj", "/p/a.prj", ""}));
  // present already (ignoring case): stays where it is
  EXPECT_FALSE(RecordInHistory(s, "/P/A.prj", false));
  // only project files
  EXPECT_FALSE(RecordInHistory(s, "/p/m.mak", false));
  // A bare "prj" with no file name and extension is refused.
  EXPECT_FALSE(RecordInHistory(s, "prj", false));
  EXPECT_TRUE(RecordInHistory(s, "/p/d.prj", false));
  EXPECT_TRUE(RecordInHistory(s, "/p/e.prj", false));
  // There are four slots, so the fifth new entry pushes the oldest, a.prj, out.
  EXPECT_EQ(s.History, (std::array<std::string, 4>{"/p/e.prj", "/p/d.prj", "/p/C.PRJ", "/p/b.prj"}));

  ASSERT_TRUE(SaveHistory(Writable(), s, false));
  // Saving only the history writes just the History section, with keys D1 to D4.
  EXPECT_EQ(program.Read("TELVARIN.INI"), "[History]\r\nD1=/p/e.prj\r\nD2=/p/d.prj\r\nD3=/p/C.PRJ\r\nD4=/p/b.prj\r\n");
  EXPECT_EQ(LoadSettings(Writable(), false).History, s.History);

  // The caption numbers the entries from 1 with an accelerator mark and shows the path in lower
  // case.
  EXPECT_EQ(HistoryCaption(s, 2), "&3 /p/c.prj");
  EXPECT_TRUE(HistoryEntryVisible(s, 0));
  s.History[3] = "x";
  EXPECT_FALSE(HistoryEntryVisible(s, 3));
}

TEST_F(SettingsTest, TrustedFoldersWrittenAtOnceAndMerged) {
  program.Write("TELVARIN.INI", "[History]\r\nD1=/p/a.prj\r\n");
  Settings s = LoadSettings(Writable(), false);
  EXPECT_TRUE(s.TrustedFolders.empty());
  ASSERT_TRUE(AddTrustedFolder(Writable(), s, "/work/a", false));
  // The ".." is resolved and exactly one trailing '/' is kept.
  ASSERT_TRUE(AddTrustedFolder(Writable(), s, "/work/b/../c/", false));  // normalised, with one '/'
  ASSERT_TRUE(AddTrustedFolder(Writable(), s, "/work/a/", false));  // present: stays where it is
  EXPECT_EQ(s.TrustedFolders, (std::vector<std::string>{"/work/a/", "/work/c/"}));
  // Each added folder is written at once, in a TRUSTED section after what the file already holds,
  // with keys F1, F2 and so on.
  EXPECT_EQ(program.Read("TELVARIN.INI"),
            "[History]\r\nD1=/p/a.prj\r\n\r\n[TRUSTED]\r\nF1=/work/a/\r\nF2=/work/c/\r\n");
  EXPECT_EQ(LoadSettings(Writable(), false).TrustedFolders, s.TrustedFolders);

  // Another instance trusted a folder meanwhile: it stays, the new one follows.
  Settings other = LoadSettings(Writable(), false);
  ASSERT_TRUE(AddTrustedFolder(Writable(), other, "/elsewhere", false));
  // Adding first reads the file's list, so the folder the other instance wrote comes before the
  // new one.
  ASSERT_TRUE(AddTrustedFolder(Writable(), s, "/work/d", false));
  EXPECT_EQ(s.TrustedFolders, (std::vector<std::string>{"/work/a/", "/work/c/", "/elsewhere/", "/work/d/"}));
  EXPECT_EQ(LoadSettings(Writable(), false).TrustedFolders, s.TrustedFolders);

  // Closing writes its keys and leaves the list alone.
  ASSERT_TRUE(SaveSettings(Writable(), other, false));
  EXPECT_EQ(LoadSettings(Writable(), false).TrustedFolders, s.TrustedFolders);

  // A compiled program writes nothing.
  const std::string before = program.Read("TELVARIN.INI");
  // In runtime mode the call returns true and the file stays byte for byte the same.
  EXPECT_TRUE(AddTrustedFolder(Writable(), s, "/runtime", true));
  EXPECT_EQ(program.Read("TELVARIN.INI"), before);
}

TEST_F(SettingsTest, TrustedFoldersReadUpToAGapAndAtMostTheLimit) {
  // Reading stops at the first empty key, F3, so F4 is never read.
  program.Write("TELVARIN.INI", "[TRUSTED]\nF1=/a/\nF2=/b/\nF3=\nF4=/after/a/gap/\n");
  EXPECT_EQ(LoadSettings(Writable(), false).TrustedFolders, (std::vector<std::string>{"/a/", "/b/"}));

  std::string many = "[TRUSTED]\n";
  for (size_t i = 1; i <= kMaxTrustedFolders + 5; ++i)
    many += "F" + std::to_string(i) + "=/f" + std::to_string(i) + "/\n";
  program.Write("TELVARIN.INI", many);
  Settings s = LoadSettings(Writable(), false);
  // Only the first kMaxTrustedFolders entries of the longer file are taken.
  ASSERT_EQ(s.TrustedFolders.size(), kMaxTrustedFolders);
  // Full: the oldest gives way to the newest.
  ASSERT_TRUE(AddTrustedFolder(Writable(), s, "/new", false));
  ASSERT_EQ(s.TrustedFolders.size(), kMaxTrustedFolders);
  // With the list full, adding drops the oldest entry, /f1/, so /f2/ comes first.
  EXPECT_EQ(s.TrustedFolders.front(), "/f2/");
  EXPECT_EQ(s.TrustedFolders.back(), "/new/");
  EXPECT_EQ(LoadSettings(Writable(), false).TrustedFolders, s.TrustedFolders);
}

struct ColourCase {
  std::string Text;
  CustomColours Expected;
};

class ColoursFileCase : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColoursFileCase, Parse) { EXPECT_EQ(ParseCustomColours(GetParam().Text), GetParam().Expected); }

// Builds a colours array with only the given slots set.
CustomColours Slots(std::initializer_list<std::pair<int, uint32_t>> set) {
  CustomColours c;
  for (auto [i, v] : set) c[static_cast<size_t>(i)] = v;
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ColoursFileCase,
    ::testing::Values(ColourCase{"", {}},
                      ColourCase{"ColorA=0000ff\r\nColorP=ffffff\r\n", Slots({{0, 0x0000FF}, {15, 0xFFFFFF}})},
                      ColourCase{"ColorC=FF8000\nColorB=00ff00\n", Slots({{1, 0x00FF00}, {2, 0xFF8000}})},
                      ColourCase{"\xEF\xBB\xBF" "colora = 12\n", Slots({{0, 0x12}})},
                      // not colours: the slot stays empty
                      ColourCase{"ColorA=red\nColorB=1000000\nColorC=\nColorD=-1\nColorQ=000000\n", {}},
                      ColourCase{std::string("\x00\xff\n=\n[x]\n", 9), {}}));

TEST_F(SettingsTest, ColoursWrittenInLowerCase) {
  const CustomColours colours = Slots({{0, 0xABCDEF}, {3, 0x000001}, {15, 0}});
  // Values are written as six lower-case hex digits with leading zeros; the slot set to zero is
  // still written.
  EXPECT_EQ(FormatCustomColours(colours), "ColorA=abcdef\r\nColorD=000001\r\nColorP=000000\r\n");
  ASSERT_TRUE(SaveCustomColours(Writable(), colours));
  // With no colours file present, the new file is named Colors.dat.
  EXPECT_EQ(program.Entries(), std::vector<std::string>{"Colors.dat"});
  EXPECT_EQ(LoadCustomColours(Writable()), colours);
}

TEST_F(SettingsTest, UnreadableColoursFileLeavesSlotsEmpty) {
  // A directory in the file's place yields empty slots instead of an error.
  fs::create_directory(program.File("Colors.dat"));
  EXPECT_EQ(LoadCustomColours(Writable()), CustomColours{});
}

}  // namespace
}  // namespace telvarin
