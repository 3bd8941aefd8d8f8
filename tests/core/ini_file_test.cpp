/*
 * Exercises IniFile: parsing text into sections and keys, rewriting it after changes, and saving
 * it to disk. The reading tests hand text to FromText and check what ReadString, ReadInteger,
 * ReadBool and the section listings return. The writing tests apply one change and compare Text()
 * to exact expected bytes, where every line end becomes CRLF and untouched lines keep their
 * content. Round-trip tests check that written values and damaged inputs read back the same after
 * a rewrite. The disk tests build IniFile from a path, where Loaded() tells whether a file was
 * read, and check that Save replaces the file atomically in a fixture-managed TempFolder.
 */
#include "core/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/atomic_file.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

namespace fs = std::filesystem;

// --- Reading: what the Windows profile functions find in a file.

struct ReadCase {
  // Becomes the gtest parameter name through the lambda at the end of the suite, so it must be
  // unique and hold only letters, digits and underscores.
  const char* Name;
  // A std::string rather than const char*, so the NulKept case can carry an embedded NUL byte.
  std::string Text;
  const char* Section;
  const char* Key;
  // Passed through as given: DefaultLosesTrailingBlanks shows that " d  " comes back as " d",
  // keeping leading blanks but not trailing ones.
  const char* Default;
  std::string Expected;
};

class IniReadCase : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadCase, ReadString) {
  const ReadCase& c = GetParam();
  // FromText parses in memory, so no file is involved in any reading case.
  EXPECT_EQ(IniFile::FromText(c.Text).ReadString(c.Section, c.Key, c.Default), c.Expected);
}

// Subtle cases: in LaterDuplicateSectionUnseen, "[a]" repeats "[A]" case-insensitively, yet j in
// it is not found and "d" returns; in HeaderRunsToLastBracket, "[A]B]" names section "A]B".
INSTANTIATE_TEST_SUITE_P(
    IniFile, IniReadCase,
    ::testing::Values(
        ReadCase{"Plain", "[A]\r\nkey=value\r\n", "A", "key", "d", "value"},
        ReadCase{"CaseOfNames", "[Options]\nRaster=1\n", "OPTIONS", "rASTER", "d", "1"},
        ReadCase{"BlanksTrimmed", "  [ A ]  \n\t key  =   some  value \t \n", "A", "key", "d", "some  value"},
        ReadCase{"NameArgumentsTrimmed", "[A]\nkey=v\n", " A ", " key\t", "d", "v"},
        ReadCase{"EofByteTrimmed", "[A]\nkey=v\x1a\n", "A", "key", "d", "v"},
        ReadCase{"MissingKey", "[A]\nkey=v\n", "A", "other", "d", "d"},
        ReadCase{"MissingSection", "[A]\nkey=v\n", "B", "key", "d", "d"},
        ReadCase{"DefaultLosesTrailingBlanks", "", "A", "key", " d  ", " d"},
        ReadCase{"EmptyValueIsNoDefault", "[A]\nkey=\n", "A", "key", "d", ""},
        ReadCase{"DoubleQuotesStripped", "[A]\nkey=\"  x  \"\n", "A", "key", "d", "  x  "},
        ReadCase{"SingleQuotesStripped", "[A]\nkey='x'\n", "A", "key", "d", "x"},
        ReadCase{"EmptyQuotes", "[A]\nkey=\"\"\n", "A", "key", "d", ""},
        ReadCase{"UnmatchedQuotesKept", "[A]\nkey=\"x'\n", "A", "key", "d", "\"x'"},
        ReadCase{"LoneQuoteKept", "[A]\nkey=\"\n", "A", "key", "d", "\""},
        ReadCase{"InnerQuotesKept", "[A]\nkey=a\"b\"\n", "A", "key", "d", "a\"b\""},
        ReadCase{"EqualsInValue", "[A]\nkey=a=b\n", "A", "key", "d", "a=b"},
        ReadCase{"NoInlineComments", "[A]\nkey=1 ; note\n", "A", "key", "d", "1 ; note"},
        ReadCase{"BytesKept", "[A]\nkey=Gr\xFC\xDF\x80\n", "A", "key", "d", "Gr\xFC\xDF\x80"},
        ReadCase{"NulKept", std::string("[A]\nkey=a\0b\n", 11), "A", "key", "d", std::string("a\0b", 3)},
        ReadCase{"FirstDuplicateKeyWins", "[A]\nkey=1\nKEY=2\n", "A", "key", "d", "1"},
        ReadCase{"LaterDuplicateSectionUnseen", "[A]\nk=1\n[B]\n[a]\nj=2\n", "A", "j", "d", "d"},
        ReadCase{"CommentIsNoKey", "[A]\n;key=1\nkey=2\n", "A", ";key", "d", "d"},
        ReadCase{"CommentSkipped", "[A]\n;key=1\nkey=2\n", "A", "key", "d", "2"},
        ReadCase{"KeyBeforeAnySection", "key=1\n[A]\n", "A", "key", "d", "d"},
        ReadCase{"LineWithoutEquals", "[A]\nkey\n", "A", "key", "d", "d"},
        ReadCase{"CrLineEnds", "[A]\rkey=1\rnext=2\r", "A", "next", "d", "2"},
        ReadCase{"MixedLineEnds", "[A]\r\nk=1\nnext=2\rlast=3", "A", "last", "d", "3"},
        ReadCase{"TextAfterHeader", "[A] junk\nkey=1\n", "A", "key", "d", "1"},
        ReadCase{"HeaderRunsToLastBracket", "[A]B]\nkey=1\n", "A]B", "key", "d", "1"},
        ReadCase{"UnclosedHeaderIsNoSection", "[A]\nk=0\n[B\nkey=1\n", "A", "key", "d", "1"},
        ReadCase{"ByteOrderMarkIgnored", "\xEF\xBB\xBF[Sprache]\r\nSprache=1\r\n", "Sprache", "Sprache", "d", "1"},
        // ASCII case folding only: the Windows-1252 letters stay apart
        ReadCase{"OnlyAsciiFolds", "[\xC4]\nkey=1\n", "\xE4", "key", "d", "d"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct IntCase {
  const char* Value;
  int Expected;
};

class IniIntegerCase : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniIntegerCase, ReadInteger) {
  // The value lands after "k=" in section A; -99 is the default and so marks "no number taken".
  const IniFile ini = IniFile::FromText(std::string("[A]\nk=") + GetParam().Value + "\n");
  EXPECT_EQ(ini.ReadInteger("A", "k", -99), GetParam().Expected) << GetParam().Value;
}

// Hex reads as 32 bits, so "0xFFFFFFFF" gives -1, while "0x100000000" needs a 33rd bit and gives
// the default; decimal outside the int range also gives the default.
INSTANTIATE_TEST_SUITE_P(
    IniFile, IniIntegerCase,
    ::testing::Values(IntCase{"42", 42}, IntCase{"-17", -17}, IntCase{"+5", 5}, IntCase{"007", 7},
                      IntCase{" 8 ", 8}, IntCase{"\"9\"", 9},
                      // leading digits count, the rest is ignored
                      IntCase{"12abc", 12}, IntCase{"1.9", 1}, IntCase{"3 4", 3}, IntCase{"1e3", 1},
                      IntCase{"0x1F", 31}, IntCase{"0XfF", 255}, IntCase{"0x7fffffff", 2147483647},
                      IntCase{"0xFFFFFFFF", -1}, IntCase{"-0x10", -16}, IntCase{"0x00000000010", 16},
                      IntCase{"0x", 0}, IntCase{"0xg", 0}, IntCase{"0b101", 0},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", -2147483647 - 1},
                      // no digits, or out of range: the default
                      IntCase{"", -99}, IntCase{"abc", -99}, IntCase{"-", -99}, IntCase{"- 5", -99},
                      IntCase{"x1", -99}, IntCase{"2147483648", -99}, IntCase{"-2147483649", -99},
                      IntCase{"99999999999999999999999", -99}, IntCase{"0x100000000", -99}));

TEST(IniFile, ReadBoolTakesAnyNonZeroInteger) {
  // hex=0x0 parses to 0 and reads false; word=yes and empty= have no digits, so the loop shows
  // either default coming back unchanged.
  const IniFile ini = IniFile::FromText("[A]\nzero=0\none=1\ntwo=2\nminus=-1\nhex=0x0\nword=yes\nempty=\n");
  EXPECT_FALSE(ini.ReadBool("A", "zero", true));
  EXPECT_TRUE(ini.ReadBool("A", "one", false));
  EXPECT_TRUE(ini.ReadBool("A", "two", false));
  EXPECT_TRUE(ini.ReadBool("A", "minus", false));
  EXPECT_FALSE(ini.ReadBool("A", "hex", true));
  for (bool dflt : {false, true}) {
    EXPECT_EQ(ini.ReadBool("A", "word", dflt), dflt);
    EXPECT_EQ(ini.ReadBool("A", "empty", dflt), dflt);
    EXPECT_EQ(ini.ReadBool("A", "missing", dflt), dflt);
  }
}

TEST(IniFile, SectionListsInFileOrderEachOnce) {
  // Tests the listings. The key before any section and the keys in the repeated "[a]" lie outside
  // the first A section, ";c" is a comment, "noeq" has no '=', and "=5" gives an empty key name.
  const IniFile ini =
      IniFile::FromText("k=0\n[Beta]\n[A]\nk=1\nj=\"2\"\nK=3\n;c=4\nnoeq\n=5\n[B]\n[alpha]\n[a]\nz=9\n");
  // Names appear once, in the spelling of their first header, so "[a]" adds nothing after "A",
  // while "alpha" is a distinct name.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Beta", "A", "B", "alpha"}));
  // Lookup of "a" finds section "A"; the duplicate key K is not listed again.
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"k", "j", ""}));
  using Values = std::vector<std::pair<std::string, std::string>>;
  // Values come out as ReadString would give them, so "\"2\"" loses its quotes.
  EXPECT_EQ(ini.ReadSectionValues("A"), (Values{{"k", "1"}, {"j", "2"}, {"", "5"}}));
  // An existing section with no keys and a missing section both give an empty list.
  EXPECT_TRUE(ini.ReadSection("B").empty());
  EXPECT_TRUE(ini.ReadSection("none").empty());
  EXPECT_TRUE(ini.SectionExists("b"));
  EXPECT_FALSE(ini.SectionExists("C"));
  EXPECT_TRUE(ini.ValueExists("A", "K"));
  // z exists only in the later duplicate "[a]", which lookups never reach.
  EXPECT_FALSE(ini.ValueExists("A", "z"));
}

// --- Writing: golden bytes of the rewritten file.

struct WriteCase {
  const char* Name;
  std::string Before;
  // Applied to a copy parsed from Before; its return value is ignored except where the lambda
  // checks it itself.
  std::function<void(IniFile&)> Change;
  std::string After;
};

class IniWriteCase : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteCase, Text) {
  IniFile ini = IniFile::FromText(GetParam().Before);
  GetParam().Change(ini);
  // Compared byte for byte, so line ends and spacing in After are part of the expectation.
  EXPECT_EQ(ini.Text(), GetParam().After);
}

// Replacing a key drops its old blanks but keeps the key's spelling, and a new key goes after the
// last line of the section, even a comment, but before the blank line that separates it from the
// next section.
INSTANTIATE_TEST_SUITE_P(
    IniFile, IniWriteCase,
    ::testing::Values(
        WriteCase{"NewFile", "", [](IniFile& i) { i.WriteString("OPTIONS", "RASTER", "1"); },
                  "[OPTIONS]\r\nRASTER=1\r\n"},
        WriteCase{"UntouchedLinesKeepTheirBytes", "; head\n[A]\n  ; note  \nk = 1\ngarbage\xff\n\n",
                  [](IniFile&) {}, "; head\r\n[A]\r\n  ; note  \r\nk = 1\r\ngarbage\xff\r\n\r\n"},
        WriteCase{"ReplacedKeyKeepsPlaceAndSpelling", "[Options]\nRaster = 0 \nHint=1\n",
                  [](IniFile& i) { i.WriteBool("OPTIONS", "RASTER", true); },
                  "[Options]\r\nRaster=1\r\nHint=1\r\n"},
        WriteCase{"NewKeyAfterLastLineOfSection", "[A]\nk=1\n; end of A\n\n[B]\nj=2\n",
                  [](IniFile& i) { i.WriteInteger("a", "n", -3); },
                  "[A]\r\nk=1\r\n; end of A\r\nn=-3\r\n\r\n[B]\r\nj=2\r\n"},
        WriteCase{"NewKeyInEmptySection", "[A]\n\n[B]\n", [](IniFile& i) { i.WriteString("A", "k", "v"); },
                  "[A]\r\nk=v\r\n\r\n[B]\r\n"},
        WriteCase{"NewSectionAfterEmptyLine", "[A]\rk=1", [](IniFile& i) { i.WriteString("B", "j", "2"); },
                  "[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n"},
        WriteCase{"NoSecondEmptyLine", "[A]\nk=1\n\n", [](IniFile& i) { i.WriteString("B", "j", "2"); },
                  "[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n"},
        WriteCase{"FirstOfDuplicatesWritten", "[A]\nk=1\nK=2\n", [](IniFile& i) { i.WriteString("A", "k", "3"); },
                  "[A]\r\nk=3\r\nK=2\r\n"},
        WriteCase{"ValuesReadingWouldChangeAreQuoted", "",
                  [](IniFile& i) {
                    // A leading blank would be trimmed on reading, so the value is written inside
                    // double quotes.
                    i.WriteString("A", "lead", " x");
                    i.WriteString("A", "trail", "x\t");
                    // Matching outer quotes would be stripped on reading, so the value gets a
                    // further pair.
                    i.WriteString("A", "quoted", "'x'");
                    // A lone unmatched quote already survives reading, so no quotes are added
                    // here.
                    i.WriteString("A", "half", "\"x");
                  },
                  "[A]\r\nlead=\" x\"\r\ntrail=\"x\t\"\r\nquoted=\"'x'\"\r\nhalf=\"x\r\n"},
        WriteCase{"EraseSectionTakesDuplicates", "[A]\nk=1\n\n[B]\nj=2\n[a]\nx=1\n",
                  [](IniFile& i) { i.EraseSection("A"); }, "[B]\r\nj=2\r\n"},
        WriteCase{"DeleteKeyTakesDuplicates", "[A]\nk=1\nj=2\nK=3\n[B]\nk=4\n",
                  [](IniFile& i) { i.DeleteKey("A", "k"); }, "[A]\r\nj=2\r\n[B]\r\nk=4\r\n"},
        WriteCase{"UnstorableNamesAndValuesRefused", "[A]\nk=1\n",
                  [](IniFile& i) {
                    // Each refused write returns false and leaves the text as it was: empty names,
                    // '=' in a key, a leading ';' or '[', ']' in a section name, and line breaks
                    // anywhere.
                    EXPECT_FALSE(i.WriteString("A", "", "v"));
                    EXPECT_FALSE(i.WriteString("A", "a=b", "v"));
                    EXPECT_FALSE(i.WriteString("A", ";c", "v"));
                    EXPECT_FALSE(i.WriteString("A", "[d", "v"));
                    EXPECT_FALSE(i.WriteString("x]y", "k", "v"));
                    EXPECT_FALSE(i.WriteString("A\nB", "k", "v"));
                    // A line break in a value could inject a new header, here "[B]".
                    EXPECT_FALSE(i.WriteString("A", "k", "line\r\n[B]\r\nk=2"));
                  },
                  "[A]\r\nk=1\r\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(IniFile, WrittenValuesReadBackUnchanged) {
  // Covers empty, blank-edged, quoted, lone-quote and high-byte values, plus tab and 0x1A, which
  // would be trimmed unless quoted.
  for (const std::string value : {"", " a", "b ", "\"x\"", "'y'", "'", "\"", "a=b", "\xE4\xF6\xFC", "\t\x1a", "\"\""}) {
    IniFile ini;
    ASSERT_TRUE(ini.WriteString("S", "k", value));
    // "default" makes a lost key show up as a mismatch instead of matching an empty value.
    EXPECT_EQ(IniFile::FromText(ini.Text()).ReadString("S", "k", "default"), value) << ini.Text();
  }
}

// Damaged copies of a settings file: what is read is written back so that
// it reads the same, and every key reads as the section lists it.
TEST(IniFile, DamagedFilesReadAndWriteStably) {
  // Includes a byte order mark, mixed CR, LF and CRLF line ends, a padded quoted value, and two
  // History keys that differ only in case.
  const std::string good =
      "\xEF\xBB\xBF; Telvarin\r\n[OPTIONS]\r\nRASTER=1\r\nHINT = \"0\" \r\nFPX=0x3C\r\n\r\n[HAUPTFENSTER]\r\n"
      "MAX=0\nX=-12\rW=703\r\n[History]\r\nD1='/home/a b/x.prj'\r\nd1=second\r\n[DIRECTORIES]\r\nMACROS=/opt/M/\r\n";
  test::ForEachDamagedCopy(good, [](const std::string& bytes) {
    const IniFile ini = IniFile::FromText(bytes);
    const std::string text = ini.Text();
    // One rewrite must reach a fixed point: parsing the rewritten text and writing it again
    // changes nothing.
    ASSERT_EQ(IniFile::FromText(text).Text(), text) << bytes;
    // Every listed pair must match a direct lookup, so duplicates and odd spellings cannot make
    // the listing and lookup disagree.
    for (const std::string& section : ini.ReadSections())
      for (const auto& [key, value] : ini.ReadSectionValues(section))
        ASSERT_EQ(ini.ReadString(section, key, "?"), value) << bytes;
  });
}

// --- Files.

TEST(IniFileOnDisk, MissingFileIsEmptyAndCreatedOnSave) {
  TempFolder dir;
  IniFile ini(dir.File("TELVARIN.INI"));
  // Loaded() is false when nothing was read, yet reads still work and return the defaults.
  EXPECT_FALSE(ini.Loaded());
  EXPECT_EQ(ini.ReadInteger("OPTIONS", "FPX", 60), 60);
  ini.WriteInteger("OPTIONS", "FPX", 61);
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(dir.Read("TELVARIN.INI"), "[OPTIONS]\r\nFPX=61\r\n");
  // Only the ini file remains, so the save leaves no temporary file in the folder.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"TELVARIN.INI"});
}

TEST(IniFileOnDisk, FolderInPlaceOfFileReadsAsEmpty) {
  TempFolder dir;
  fs::create_directory(dir.File("x.ini"));
  IniFile ini(dir.File("x.ini"));
  EXPECT_FALSE(ini.Loaded());
  ini.WriteString("A", "k", "v");
  // Save fails because a folder stands at the path, and the folder is left in place.
  EXPECT_FALSE(ini.Save());
  EXPECT_TRUE(fs::is_directory(dir.File("x.ini")));
}

// Files no one should have to read: nothing crashes, the defaults stay.
TEST(IniFileOnDisk, GarbageKeepsDefaults) {
  std::string binary;
  uint32_t seed = 12345;
  // A fixed seed makes the 64 KiB of pseudo-random bytes the same on every run; each byte is the
  // top byte of the state.
  for (int i = 0; i < 1 << 16; ++i) {
    seed = seed * 1103515245u + 12345u;
    const char c = static_cast<char>(seed >> 24);
    binary += c == '[' ? ' ' : c;  // no accidental section headers
  }
  // None of these holds an OPTIONS key that reads as a number, so every read must fall back to its
  // default.
  const std::string cases[] = {
      binary,
      std::string(4 << 20, 'x') + "=" + std::string(1 << 20, 'y'),  // one overlong line
      "RASTER=1\nHINT=0\nFPX=1\n",                                   // keys but no sections
      std::string(1000, '\0'),
      "[OPTIONS\nRASTER=1\n",                                        // no closing bracket
      "[OPTIONS]\nRASTER=yes\nFPX=left\nFPW=\n",                     // values that are no numbers
      std::string(200000, '\n') + std::string(200000, '\r'),
  };
  for (const std::string& bytes : cases) {
    TempFolder dir;
    dir.Write("TELVARIN.INI", bytes);
    IniFile ini(dir.File("TELVARIN.INI"));
    // Loaded() reports that the file was read, not that its content made sense.
    EXPECT_TRUE(ini.Loaded());
    EXPECT_FALSE(ini.ReadBool("OPTIONS", "RASTER", false));
    EXPECT_TRUE(ini.ReadBool("OPTIONS", "HINT", true));
    EXPECT_EQ(ini.ReadInteger("OPTIONS", "FPX", 60), 60);
    EXPECT_EQ(ini.ReadInteger("OPTIONS", "FPW", 220), 220);
    // and a value written into it reads back
    ini.WriteInteger("OPTIONS", "FPX", 7);
    ASSERT_TRUE(ini.Save());
    // A fresh IniFile loads the saved file from disk, so the check goes through the bytes actually
    // written.
    EXPECT_EQ(IniFile(dir.File("TELVARIN.INI")).ReadInteger("OPTIONS", "FPX", 60), 7);
  }
}

// Each test gets its own folder, and old_ is the file content that must survive a failed save.
class AtomicSave : public ::testing::Test {
 protected:
  TempFolder dir;
  const std::string old_ = "[A]\r\nk=old\r\n";
  // Loads path, then sets a 100000-byte value, large enough to pass the 4096-byte limit in
  // FailedWriteKeepsOldFile.
  IniFile Changed(const std::string& path) {
    IniFile ini(path);
    ini.WriteString("A", "k", std::string(100000, 'n'));
    return ini;
  }
};

TEST_F(AtomicSave, KeepsPermissions) {
  dir.Write("x.ini", old_);
  ::chmod(dir.File("x.ini").c_str(), 0640);
  ASSERT_TRUE(Changed(dir.File("x.ini")).Save());
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("x.ini").c_str(), &st), 0);
  // The mask keeps the permission, setuid, setgid and sticky bits, so 0640 must come through the
  // replacement exactly.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.ini"});
}

TEST_F(AtomicSave, ReplacesTheTargetOfALink) {
  TempFolder elsewhere;
  elsewhere.Write("real.ini", old_);
  fs::create_symlink(elsewhere.File("real.ini"), dir.File("x.ini"));
  // Saving through the link must write the link's target and leave the link itself as a link.
  ASSERT_TRUE(Changed(dir.File("x.ini")).Save());
  EXPECT_TRUE(fs::is_symlink(dir.File("x.ini")));
  EXPECT_EQ(IniFile(elsewhere.File("real.ini")).ReadString("A", "k", ""), std::string(100000, 'n'));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.ini"});
  // Neither folder may keep a temporary file.
  EXPECT_EQ(elsewhere.Entries(), std::vector<std::string>{"real.ini"});
}

TEST_F(AtomicSave, DanglingRelativeLinkCreatesItsTarget) {
  fs::create_directory(dir.File("sub"));
  // The target is relative to the link's folder and does not exist yet; saving must create it in
  // sub.
  fs::create_symlink("sub/real.ini", dir.File("x.ini"));
  ASSERT_TRUE(Changed(dir.File("x.ini")).Save());
  EXPECT_TRUE(fs::is_symlink(dir.File("x.ini")));
  EXPECT_TRUE(fs::is_regular_file(dir.File("sub/real.ini")));
}

// A write that fails half-way (the file size limit stands in for a full
// disk) leaves the old file whole and no temporary file.
TEST_F(AtomicSave, FailedWriteKeepsOldFile) {
  dir.Write("x.ini", old_);
  const IniFile changed = Changed(dir.File("x.ini"));
  std::string error;
  {
    // The limit holds only inside this block, so the checks below run without it.
    FileSizeLimit limit(4096);
    EXPECT_FALSE(changed.Save(&error));
  }
  // The error message must name the file that could not be written.
  EXPECT_NE(error.find("x.ini"), std::string::npos) << error;
  EXPECT_EQ(dir.Read("x.ini"), old_);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.ini"});
}

TEST_F(AtomicSave, ReadOnlyFolderKeepsOldFile) {
  dir.Write("x.ini", old_);
  // Built before the folder turns read-only, so loading the old file still succeeds.
  const IniFile changed = Changed(dir.File("x.ini"));
  ::chmod(dir.Path().c_str(), 0555);
  // The superuser writes anywhere: the save runs as an ordinary user then.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
        ::_exit(changed.Save() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  ::chmod(dir.Path().c_str(), 0755);
  // Save failed in the child, so the old bytes are intact and no temporary file was left behind.
  EXPECT_EQ(dir.Read("x.ini"), old_);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.ini"});
}

TEST_F(AtomicSave, MissingFolderFails) {
  // A missing parent folder makes the atomic write fail rather than create the folders.
  EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/x.ini"), "x"));
  // A default-constructed IniFile has no path, so Save has nowhere to write and returns false.
  EXPECT_FALSE(IniFile().Save());
}

}  // namespace
}  // namespace telvarin
