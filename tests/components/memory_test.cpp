/*
 * Tests the RAM and ROM components and their editor. RamBench wires all 17 RAM inputs to a source
 * and drives one step per Cycle, so stored content and the byte shown carry over from step to
 * step. Other tests cover the saved field layout, records from format versions 1 and 2, refusal of
 * damaged records, and the two-hex-digit memory text files, including loading them on every Start.
 * The HexEditor dialog model is checked for its views, cell edits, address parsing, size, fill,
 * load and save, and for how OK or cancel hand its choices back to the component.
 */
#include <gtest/gtest.h>

#include <optional>

#include "components/memory.h"
#include "components/memory_editor.h"
#include "core/folders.h"
#include "tests/components/component_io.h"
#include "tests/components/sequence.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// Each ClassCase gives the class name, prefix, help topic and the input and output label lists
// that test::ExpectClassTexts compares.
class MemoryClasses : public ::testing::TestWithParam<test::ClassCase> {};

TEST_P(MemoryClasses, PrefixHelpAndLabels) { test::ExpectClassTexts(GetParam()); }

// The output labels run D7 to D0, so output 7 carries D0. OutputByte relies on this order.
INSTANTIATE_TEST_SUITE_P(
    Memory, MemoryClasses,
    ::testing::Values(test::ClassCase{"TBTRAM", "RAM", 18385,
                                      "A0 A1 A2 A3 A4 A5 A6 A7 Di0 Di1 Di2 Di3 Di4 Di5 Di6 Di7 |R/W",
                                      "D7 D6 D5 D4 D3 D2 D1 D0"},
                      test::ClassCase{"TBTROM", "ROM", 18390, "A0 A1 A2 A3 A4 A5 A6 A7 A8 A9",
                                      "D7 D6 D5 D4 D3 D2 D1 D0"}));

// The input count follows the address bits: a RAM has address, 8 data and R/W inputs (8+8+1=17,
// and 16+8+1=25 for 16 bits), while the content holds 2^bits bytes. The ROM defaults to 10 address
// inputs and 1024 bytes.
TEST(Memory, NewSizes) {
  TBTRAM ram;
  TBTROM rom;
  EXPECT_EQ(ram.InputCount, 17);
  EXPECT_EQ(ram.Content.size(), 256u);
  EXPECT_EQ(rom.InputCount, 10);
  EXPECT_EQ(rom.Content.size(), 1024u);
  ram.SetAddressBits(16);
  EXPECT_EQ(ram.InputCount, 25);
  EXPECT_EQ(ram.Content.size(), 65536u);
}

// The byte on the outputs, D0 (output 7) as bit 0.
int OutputByte(const TIOBauteil* m) {
  int b = 0;
  // Output 7-i gives bit i. For example, with only outputs 0 and 7 high the result is 0x81.
  for (int i = 0; i < 8; ++i) b |= CircuitFixture::High(m, 7 - i) << i;
  return b;
}

// A RAM with its 8 address inputs, 8 data inputs and R/W driven by a source.
struct RamBench {
  // The declaration order matters, because src and ram are created inside f and so f must be
  // constructed first.
  CircuitFixture f;
  test::TTestSource* src = f.Source(17);
  TBTRAM* ram = f.AddAs<TBTRAM>("TBTRAM");
  RamBench() {
    // Source outputs 0 to 7 drive the address, 8 to 15 the data and 16 R/W.
    for (int i = 0; i < 17; ++i) f.Wire(src, i, ram, i);
    f.Start();
  }
  // One step with the given address, data and R/W level; the byte shown.
  int Cycle(int address, int data, bool rw) {
    for (int i = 0; i < 8; ++i) {
      src->SetLogic(i, (address >> i) & 1);
      src->SetLogic(8 + i, (data >> i) & 1);
    }
    src->SetLogic(16, rw);
    f.Step();
    return OutputByte(ram);
  }
};

struct RamStep {
  int Address, Data;
  bool RW;
  // Shown is compared with OutputByte after the step's Cycle.
  int Shown;  // the byte on the outputs afterwards
};

struct RamCase {
  const char* Name;
  std::vector<RamStep> Steps;
};

class RamSequences : public ::testing::TestWithParam<RamCase> {};

// A single bench serves every step of a case, so writes and the byte shown persist between steps.
TEST_P(RamSequences, Outputs) {
  RamBench b;
  for (size_t k = 0; k < GetParam().Steps.size(); ++k) {
    const RamStep& s = GetParam().Steps[k];
    EXPECT_EQ(b.Cycle(s.Address, s.Data, s.RW), s.Shown) << "step " << k;
  }
}

// The name generator turns each case's Name into the test name, so the names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Memory, RamSequences,
    ::testing::Values(
        // 0x5A to address 3: R/W 1 then 0 with address and data present;
        // the outputs keep the byte last read until R/W goes back to 1.
        RamCase{"WriteThenRead", {{3, 0x5A, true, 0}, {3, 0x5A, false, 0}, {3, 0, true, 0x5A}, {4, 0, true, 0}}},
        // While R/W stays 0 nothing more is written.
        RamCase{"OnlyTheFallingEdgeWrites",
                {{7, 0x11, true, 0}, {7, 0x11, false, 0}, {7, 0x22, false, 0}, {8, 0x33, false, 0}, {7, 0, true, 0x11},
                 {8, 0, true, 0}}},
        // Writing shows nothing new: the byte read before stays.
        RamCase{"WriteKeepsTheLastRead",
                {{1, 0xFF, false, 0}, {1, 0xFF, true, 0}, {2, 0xC3, false, 0}, {2, 0, true, 0xC3}, {1, 0, true, 0}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// With nothing wired, all address inputs read high, which selects address 255. Content[0] holds a
// different byte so that address 0 cannot pass the check by accident.
TEST(Memory, OpenRamReadsTheLastAddress) {
  CircuitFixture f;
  auto* ram = f.AddAs<TBTRAM>("TBTRAM");
  ram->Content[255] = 0x81;
  ram->Content[0] = 0x7E;
  f.Start();
  f.Step();
  EXPECT_EQ(OutputByte(ram), 0x81);
}

TEST(Memory, RomShowsItsContent) {
  CircuitFixture f;
  auto* src = f.Source(10);
  auto* rom = f.AddAs<TBTROM>("TBTROM");
  for (int i = 0; i < 10; ++i) f.Wire(src, i, rom, i);
  // Each byte is a*7+3 cut to 8 bits. For example, address 513 gives 3594, which stores 0x0A.
  for (int a = 0; a < 1024; ++a) rom->Content[a] = static_cast<uint8_t>(a * 7 + 3);
  f.Start();
  // Returning to 0 at the end checks that the outputs follow a falling address as well.
  for (int a : {0, 1, 513, 1023, 0}) {
    for (int i = 0; i < 10; ++i) src->SetLogic(i, (a >> i) & 1);
    f.Step();
    EXPECT_EQ(OutputByte(rom), (a * 7 + 3) & 0xFF) << a;
  }
}

TEST(Memory, RamContentChangedInARunIsSaved) {
  RamBench b;
  b.Cycle(9, 0xA5, true);
  b.Cycle(9, 0xA5, false);
  // The second Cycle is the R/W fall that writes 0xA5. RoundTrip then saves and reloads the whole
  // project, and the loop picks the RAM out of the copy's root objects.
  auto copy = test::RoundTrip(b.f.GetProject());
  TBTRAM* ram = nullptr;
  for (auto& o : copy->Root.Objects)
    if (auto* r = dynamic_cast<TBTRAM*>(o.get())) ram = r;
  ASSERT_NE(ram, nullptr);
  EXPECT_EQ(ram->Content[9], 0xA5);
}

// ---- stored fields ----

TEST(Memory, StoredFieldsInOrder) {
  TBTRAM ram;
  ram.LoadAtStart = true;
  ram.FileName = "m.txt";
  ram.Content[0] = 0x12;
  ram.Content[255] = 0x34;
  // A RAM's own fields are three leading bytes and the file name text, followed by all 256 content
  // bytes.
  std::vector<uint8_t> expected = {9, 6, 5, 'm', '.', 't', 'x', 't'};
  std::vector<uint8_t> content(256, 0);
  content[0] = 0x12;
  content[255] = 0x34;
  expected.insert(expected.end(), content.begin(), content.end());
  EXPECT_EQ(test::OwnFields(ram), expected);

  TBTROM rom;
  rom.SetAddressBits(8);
  rom.Content = content;
  std::vector<uint8_t> romExpected = content;
  // The ROM writes its content first and three bytes after it.
  romExpected.insert(romExpected.end(), {8, 6, 0});
  EXPECT_EQ(test::OwnFields(rom), romExpected);

  auto ram2 = test::Reload(ram);
  EXPECT_EQ(ram2->Content, ram.Content);
  EXPECT_TRUE(ram2->LoadAtStart);
  EXPECT_EQ(ram2->FileName, "m.txt");
  // Growing to 16 bits gives 65536 bytes, and Reload must keep the last byte as well.
  rom.SetAddressBits(16);
  rom.Content[65535] = 9;
  auto rom2 = test::Reload(rom);
  EXPECT_EQ(rom2->Content, rom.Content);
}

// A pin record as format versions 1 and 2 wrote it: without the
// inversion flags (one Boolean byte per pin).
TWriter OldPinRecord(const TIOBauteil& c) {
  TWriter w;
  c.TIOBauteil::SaveData(w);
  TWriter old;
  // The base SaveData writes the pin record. Dropping the last InputCount+OutputCount bytes, which
  // are one inversion flag per pin, gives the old layout; a RAM loses 17+8=25 bytes.
  old.Write(w.Bytes().data(), w.Size() - static_cast<size_t>(c.InputCount + c.OutputCount));
  return old;
}

TEST(Memory, OldFormatVersions) {
  // Version 1: nothing after the pin record of a RAM; a ROM has its
  // content but no file settings.
  TBTRAM ram;
  TWriter w = OldPinRecord(ram);
  TBTRAM loaded;
  TReader r(w.Bytes());
  // Version 1 is passed, so the loader reads no RAM fields after the pin record and the RAM keeps
  // 256 zero bytes.
  loaded.LoadData(r, 1);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(loaded.Content, std::vector<uint8_t>(256, 0));

  TBTROM rom;
  rom.Content[5] = 5;
  TWriter w2 = OldPinRecord(rom);
  // In version 1 the ROM record is the old pin record followed directly by the raw content.
  w2.Write(rom.Content.data(), rom.Content.size());
  TBTROM rom2;
  TReader r2(w2.Bytes());
  rom2.LoadData(r2, 1);
  EXPECT_TRUE(r2.AtEnd());
  EXPECT_EQ(rom2.Content[5], 5);
}

TEST(Memory, DamagedRecordsAreRefused) {
  // Content shorter than the size, and sizes the memories do not have.
  TBTROM rom;
  TWriter w;
  rom.TIOBauteil::SaveData(w);
  // Only 100 of the ROM's 1024 content bytes are written, so loading must throw StreamError.
  w.Write(rom.Content.data(), 100);
  TBTROM copy;
  TReader r(w.Bytes());
  EXPECT_THROW(copy.LoadData(r, 3), StreamError);
  // A ROM accepts 16 address inputs with 8 outputs but refuses 17 and 7. A RAM refuses 26 and 16
  // inputs.
  EXPECT_THROW(rom.RunnablePinCounts({17, 8}), StreamError);
  EXPECT_THROW(rom.RunnablePinCounts({7, 8}), StreamError);
  EXPECT_EQ(rom.RunnablePinCounts({16, 8}), (PinCounts{16, 8}));
  TBTRAM ram;
  EXPECT_THROW(ram.RunnablePinCounts({26, 8}), StreamError);
  EXPECT_THROW(ram.RunnablePinCounts({16, 8}), StreamError);
}

// ---- memory text files ----

struct TextCase {
  const char* Name;
  const char* Text;
  // First holds the expected leading bytes, and Count is the value ParseMemoryText returns.
  std::vector<uint8_t> First;  // the first bytes afterwards
  int32_t Count;
};

class MemoryText : public ::testing::TestWithParam<TextCase> {};

TEST_P(MemoryText, Parse) {
  // The buffer is prefilled with 0xEE, so the check at Count shows that the bytes after those read
  // are set to 0, not left as they were.
  std::vector<uint8_t> content(256, 0xEE);
  EXPECT_EQ(ParseMemoryText(GetParam().Text, content), GetParam().Count);
  std::vector<uint8_t> first(content.begin(), content.begin() + static_cast<long>(GetParam().First.size()));
  EXPECT_EQ(first, GetParam().First);
  EXPECT_EQ(content[GetParam().Count], 0);  // cleared beyond what was read
}

INSTANTIATE_TEST_SUITE_P(
    Memory, MemoryText,
    ::testing::Values(TextCase{"AddressCountsAsData", "0000: 12 34\r\nAB\r\n", {0, 0, 0x12, 0x34, 0xAB}, 5},
                      TextCase{"LowerCaseIgnored", "0a\nff\nFF\n", {0xFF, 0}, 1},
                      TextCase{"PairsLeftToRight", "ABC\nD", {0xAB, 0}, 1},
                      TextCase{"NoPairAcrossLines", "A\nB\n1\n2", {0}, 0},
                      TextCase{"SeparatorsSkipped", "$01,02;03-04", {1, 2, 3, 4}, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Memory, TextFileSaveAndLoad) {
  test::TempDir dir;
  std::vector<uint8_t> content(256);
  for (int i = 0; i < 256; ++i) content[i] = static_cast<uint8_t>(255 - i);
  ASSERT_TRUE(SaveMemoryText(dir.File("m.txt"), content));
  const std::string text = test::ReadFile(dir.File("m.txt"));
  // Each line is two hex digits and CR LF, 4 bytes, so 256 bytes make 1024 characters.
  EXPECT_EQ(text.size(), 256u * 4);  // 256 lines
  EXPECT_EQ(text.substr(0, 8), "FF\r\nFE\r\n");
  std::vector<uint8_t> back(1024, 1);
  // Loading into a 1024-byte buffer of 1s returns 256 and sets byte 256 to 0.
  EXPECT_EQ(LoadMemoryText(dir.File("m.txt"), back), 256);
  EXPECT_TRUE(std::equal(content.begin(), content.end(), back.begin()));
  EXPECT_EQ(back[256], 0);
  // More pairs than room: the rest is ignored.
  std::vector<uint8_t> small(256);
  std::vector<uint8_t> big(1024, 0x42);
  ASSERT_TRUE(SaveMemoryText(dir.File("big.txt"), big));
  // 1024 pairs into 256 bytes return 256, and a missing file returns -1.
  EXPECT_EQ(LoadMemoryText(dir.File("big.txt"), small), 256);
  EXPECT_EQ(LoadMemoryText(dir.File("missing.txt"), small), -1);
}

TEST(Memory, LoadAtStartReadsTheFileEveryRun) {
  test::TempDir dir;
  // The projects folder is global state, so it is cleared at the end of the test.
  Folders().Projects = dir.Path();
  CircuitFixture f;
  auto* rom = f.AddAs<TBTROM>("TBTROM");
  rom->SetAddressBits(8);
  rom->LoadAtStart = true;
  rom->FileName = "C:\\elsewhere\\rom.txt";  // found by its name in the projects folder
  test::WriteFile(dir.File("rom.txt"), "01\r\n");
  rom->Content[200] = 7;
  f.Start();
  EXPECT_EQ(rom->Content[0], 1);
  EXPECT_EQ(rom->Content[200], 0);  // the whole memory is cleared first
  f.Stop();
  test::WriteFile(dir.File("rom.txt"), "02\r\n");
  f.Start();
  EXPECT_EQ(rom->Content[0], 2);
  f.Stop();
  // After each Stop, the next Start reads the file again.
  rom->FileName = "gone.txt";  // a missing file leaves the content alone
  f.Start();
  EXPECT_EQ(rom->Content[0], 2);
  f.Stop();
  Folders().Projects.clear();
}

// ---- the editor ----

TEST(MemoryEditor, Views) {
  HexEditor e;
  e.Content.assign(512, 0);
  e.Content[9] = 0xA5;
  // The hex view shows 8 bytes per row, so 512 bytes make 64 rows and row 1, column 1 is address
  // 9.
  EXPECT_EQ(e.Rows(), 64);
  EXPECT_EQ(e.RowHeader(1), "$0008");
  EXPECT_EQ(e.ColumnHeader(7), "+7");
  EXPECT_EQ(e.CellText(1, 1), "A5");
  EXPECT_EQ(e.Note(), "");
  e.TopAddress = 9;
  e.SetView(MemoryView::Binary);
  EXPECT_EQ(e.TopAddress, 9u);  // the first visible address is kept
  EXPECT_EQ(e.Rows(), 512);
  EXPECT_EQ(e.RowHeader(9), "$0009");
  EXPECT_EQ(e.ColumnHeader(0), "bit 0");
  // The binary view shows one row per byte with a column per bit: 0xA5 has bit 0 set and bit 1
  // clear, and toggling bit 1 gives 0xA7.
  EXPECT_EQ(e.CellText(9, 0), "1");
  EXPECT_EQ(e.CellText(9, 1), "0");
  EXPECT_NE(e.Note(), "");
  e.ToggleBit(9, 1);
  EXPECT_EQ(e.Content[9], 0xA7);
  e.SetView(MemoryView::Decimal);
  // The decimal view uses 8-byte rows again, so TopAddress 9 falls back to the start of its row,
  // 8. Row 2 is headed 16, and 0xA7 is shown as 167.
  EXPECT_EQ(e.TopAddress, 8u);
  EXPECT_EQ(e.RowHeader(2), "16");
  EXPECT_EQ(e.CellText(1, 1), "167");
  e.GotoAddress(100000);
  // An address past the end goes to the start of the last row, 512-8 = 504.
  EXPECT_EQ(e.TopAddress, 504u);
}

struct CellCase {
  MemoryView View;
  const char* Typed;
  bool Ok;
  // Normal is the normalised cell text when the edit is accepted, and the error message when it is
  // refused.
  const char* Normal;
  uint8_t Stored;
};

class MemoryEditorCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(MemoryEditorCells, Check) {
  const CellCase& c = GetParam();
  HexEditor e;
  // The content is prefilled with 0x40, so a refused edit leaves that byte visible in Stored.
  e.Content.assign(256, 0x40);
  e.InitView(c.View);
  // In the hex and decimal views, row 0, column 2 is address 2. In the binary view it is bit 2 of
  // address 0, so "1" turns 0x40 into 0x44.
  const auto result = e.CommitCell(0, 2, c.Typed);
  EXPECT_EQ(result.Ok, c.Ok);
  if (c.Ok) {
    EXPECT_EQ(result.Text, c.Normal);
  } else {
    EXPECT_EQ(result.Title, "Fehleingabe");
    EXPECT_EQ(result.Message, c.Normal);
  }
  const uint32_t address = c.View == MemoryView::Binary ? 0 : 2;
  EXPECT_EQ(e.Content[address], c.Stored);
}

// "123" is refused as more than two hex digits, "256" as beyond a byte, and "0012" for its leading
// zeros even though its value would fit.
INSTANTIATE_TEST_SUITE_P(Memory, MemoryEditorCells,
                         ::testing::Values(CellCase{MemoryView::Hex, "7", true, "07", 0x07},
                                           CellCase{MemoryView::Hex, "", true, "00", 0},
                                           CellCase{MemoryView::Hex, "fe", true, "FE", 0xFE},
                                           CellCase{MemoryView::Hex, "1G", false, "Kein gültiger HEX-Wert", 0x40},
                                           CellCase{MemoryView::Hex, "123", false, "Kein gültiger HEX-Wert", 0x40},
                                           CellCase{MemoryView::Binary, "1", true, "1", 0x44},
                                           CellCase{MemoryView::Binary, "", true, "0", 0x40},
                                           CellCase{MemoryView::Binary, "2", false, "Kein gültiger Binärwert", 0x40},
                                           CellCase{MemoryView::Decimal, "255", true, "255", 255},
                                           CellCase{MemoryView::Decimal, "", true, "0", 0},
                                           CellCase{MemoryView::Decimal, "256", false, "Kein gültiger Dezimalwert", 0x40},
                                           CellCase{MemoryView::Decimal, "1a", false, "Kein gültiger Dezimalwert", 0x40},
                                           CellCase{MemoryView::Decimal, "0012", false, "Kein gültiger Dezimalwert", 0x40}));

TEST(MemoryEditor, SizeFillLoadSave) {
  test::TempDir dir;
  HexEditor e;
  e.Content.assign(1024, 3);
  // The size indices 0, 1, 2 and 4 give 256, 512, 1024 and 4096 bytes in these tests.
  EXPECT_EQ(e.SizeIndex(), 2);
  EXPECT_STREQ(HexEditor::SizeChoiceText(e.SizeIndex()), "1k");
  e.SetSizeIndex(0);
  EXPECT_EQ(e.Content.size(), 256u);
  e.SetSizeIndex(1);
  EXPECT_EQ(e.Content[255], 3);
  // Shrinking to 256 and growing to 512 keeps the first 256 bytes and fills the new ones with 0.
  EXPECT_EQ(e.Content[256], 0);
  e.Fill(0x99);
  EXPECT_EQ(std::count(e.Content.begin(), e.Content.end(), 0x99), 512);
  ASSERT_TRUE(e.Save(dir.File("e.txt")));
  test::WriteFile(dir.File("in.txt"), "0000:AB\n");
  e.TopAddress = 200;
  // "0000:AB" reads as 00 00 AB, 3 bytes, and a load resets TopAddress to 0.
  EXPECT_EQ(e.Load(dir.File("in.txt")), 3);
  EXPECT_EQ(e.TopAddress, 0u);
  EXPECT_EQ(HexEditor::LoadReport(3), "Es wurden 3 Bytes eingelesen.");
  // A failed load returns -1 and leaves the content untouched, so byte 2 is still 0xAB.
  EXPECT_EQ(e.Load(dir.File("none.txt")), -1);
  EXPECT_EQ(e.Content[2], 0xAB);
}

TEST(MemoryEditor, OkTakesSizeAndContentCancelNothing) {
  test::AnsweringHost host;
  TBTROM rom;
  rom.Content[1] = 1;
  host.Answer = [](DialogModel& m) {
    auto& e = dynamic_cast<HexEditor&>(m);
    EXPECT_EQ(e.SizeIndex(), 2);  // "1k" for a new ROM
    EXPECT_EQ(e.HelpTopic(), 18390);
    e.SetSizeIndex(4);
    e.Content[4000] = 4;
    e.LoadAtStart = true;
    e.FileName = "x.txt";
    e.SetView(MemoryView::Decimal);
    // Cancelling must leave the ROM exactly as it was, size and flags included.
    return false;
  };
  rom.EditProperties();
  EXPECT_EQ(rom.InputCount, 10);
  EXPECT_FALSE(rom.LoadAtStart);
  // The first answer is copied out, because the new lambda captures by reference and would call
  // itself if it used host.Answer directly.
  auto answer = host.Answer;
  host.Answer = [&](DialogModel& m) {
    answer(m);
    return true;
  };
  rom.EditProperties();
  // Index 4 gives 4096 bytes and so 12 address inputs, and the existing bytes are kept while the
  // new ones take the edit.
  EXPECT_EQ(rom.InputCount, 12);
  EXPECT_EQ(rom.Content.size(), 4096u);
  EXPECT_EQ(rom.Content[1], 1);
  EXPECT_EQ(rom.Content[4000], 4);
  EXPECT_TRUE(rom.LoadAtStart);
  EXPECT_EQ(rom.FileName, "x.txt");
  EXPECT_EQ(rom.View, MemoryView::Decimal);
}

}  // namespace
}  // namespace telvarin

namespace telvarin {
namespace {

// The go-to field: "$" always means hexadecimal; bare digits are read in the
// base of the view's row headers.
struct AddressCase {
  MemoryView View;
  const char* Typed;
  // The value is nullopt when the typed text is refused.
  std::optional<uint32_t> Address;
};

class MemoryEditorAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(MemoryEditorAddresses, Parse) {
  HexEditor e;
  e.Content.assign(65536, 0);
  e.InitView(GetParam().View);
  EXPECT_EQ(e.ParseAddress(GetParam().Typed), GetParam().Address) << GetParam().Typed;
}

// The binary view reads bare digits as hex and trims surrounding blanks. 65536 is past the 64k
// content, and a bare "$" or empty text is refused.
INSTANTIATE_TEST_SUITE_P(Memory, MemoryEditorAddresses,
                         ::testing::Values(AddressCase{MemoryView::Hex, "$abcd", 0xABCD},
                                           AddressCase{MemoryView::Hex, "10", 0x10},
                                           AddressCase{MemoryView::Binary, " FFFF ", 0xFFFF},
                                           AddressCase{MemoryView::Decimal, "10", 10},
                                           AddressCase{MemoryView::Decimal, "$10", 0x10},
                                           AddressCase{MemoryView::Decimal, "65536", std::nullopt},
                                           AddressCase{MemoryView::Hex, "1G", std::nullopt},
                                           AddressCase{MemoryView::Hex, "$", std::nullopt},
                                           AddressCase{MemoryView::Hex, "", std::nullopt}));

// What a form chose (size, view, fill byte) is what the component takes.
TEST(MemoryEditor, FormChoicesReachTheComponent) {
  test::AnsweringHost host;
  TBTRAM ram;
  host.Answer = [](DialogModel& m) {
    auto& e = dynamic_cast<HexEditor&>(m);
    // A new RAM starts at size choice 0. Choice 8 gives 65536 bytes and 16+8+1 inputs, view choice
    // 1 is Binary, and a fill byte of 300 is held to 255.
    EXPECT_EQ(e.SizeChoice, 0);
    e.SizeChoice = 8;
    e.ViewChoice = 1;
    e.FillByte = 300;  // beyond the spin field: held to it
    return true;
  };
  ram.EditProperties();
  EXPECT_EQ(ram.InputCount, 16 + 9);
  EXPECT_EQ(ram.Content.size(), 65536u);
  EXPECT_EQ(ram.View, MemoryView::Binary);
  EXPECT_EQ(ram.FillByte, 255);
}

}  // namespace
}  // namespace telvarin
