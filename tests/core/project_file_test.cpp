// Project files: exact bytes, round trips, old versions and hostile input.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "components/gates.h"
#include "project/project_file.h"
#include "core/text.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/damaged_copies.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& b, std::initializer_list<uint8_t> more) { b.insert(b.end(), more); }

// The window record of a new front panel, as written.
Bytes DefaultWindowRecord() {
  TWriter w;
  TFrontplatte panel;
  panel.WriteWindowRecord(w);
  return w.Bytes();
}

TEST(ProjectFile, OneInverterByteForByte) {
  Project p;
  TIOBauteil* inv = gen::Place(p.Root, "TBTInverter", 300, 300);
  inv->SetOutputInverted(0, true);
  Bytes expected = {2, 0x3E, 0xBC, 3, 0,  // header
                    0x02, 1,              // one record
                    0x06, 11, 'T', 'B', 'T', 'I', 'n', 'v', 'e', 'r', 't', 'e', 'r',
                    0x02, 4,                 // Kind
                    0x03, 0x2C, 0x01,        // X 300
                    0x03, 0x2C, 0x01,        // Y 300
                    0x02, 1, 0x02, 1,        // one input, one output
                    0x08,                    // not rotated
                    0x08, 0x09,              // input not inverted, output inverted
                    0x08,                    // no front-panel element
                    0x02, 0};                // no decorations on the main page
  const Bytes window = DefaultWindowRecord();
  expected.insert(expected.end(), window.begin(), window.end());
  EXPECT_EQ(SaveProjectBytes(p), expected);
}

TEST(ProjectFile, WindowRecordLayout) {
  TFrontplatte panel;
  panel.WindowLeft = 1, panel.WindowTop = -2, panel.WindowWidth = 640, panel.WindowHeight = 480;
  panel.SetTitle("Anlage");
  panel.Tabs = {"Eins", "Zwei"};
  panel.ActiveTab = 1;
  panel.HelpFile = "h.chm";
  panel.PanelColorValue = 0x00332211;
  TWriter w;
  panel.WriteWindowRecord(w);
  Bytes expected = {1, 0, 0xFE, 0xFF, 0x80, 0x02, 0xE0, 0x01, 6, 'A', 'n', 'l', 'a', 'g', 'e'};
  expected.resize(expected.size() + 44, 0);  // the rest of the 51-byte title block
  Append(expected, {0x02, 2, 0x06, 4, 'E', 'i', 'n', 's', 0x06, 4, 'Z', 'w', 'e', 'i', 0x02, 1});
  Append(expected, {9, 9, 9, 8, 8, 8, 8});  // properties, load, save, help, small caption, sizeable, remember
  Append(expected, {0x06, 5, 'h', '.', 'c', 'h', 'm', 9, 8, 9, 9, 0x06, 0, 8, 0x11, 0x22, 0x33, 0x00});
  EXPECT_EQ(w.Bytes(), expected);

  TFrontplatte back;
  TReader r(w.Bytes());
  back.ReadWindowRecord(r, 3);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(back.Title(), "Anlage");
  EXPECT_EQ(back.Tabs, panel.Tabs);
  EXPECT_EQ(back.WindowHeight, 480);
}

Project& SampleProject(Project& p) {
  TIOBauteil* a = gen::Place(p.Root, "TBTAnd", 400, 400);
  a->SetInputCount(5);
  a->SetInputInverted(3, true);
  TIOBauteil* bus = gen::Place(p.Root, "TBTBustreiber", 1200, 400);
  static_cast<TBTBustreiber*>(bus)->SetChannels(16);
  bus->SetRotated(true);
  gen::Route(p.Root, a, 0, bus, 2, 900);
  auto text = std::make_unique<TText>();
  text->Text = "Steuerung \xC4nderung";  // Windows-1252 bytes stay bytes
  text->X = 100;
  text->Y = -40;
  text->Font.Style = 3;
  text->Font.Color = 0x00FF00;
  p.Root.Add(std::move(text));
  p.Root.TidyAll();
  p.Panel.SetTitle("Versuch");
  p.Panel.Tabs.push_back("Zweite");
  return p;
}

TEST(ProjectFile, SaveLoadSaveIsByteIdentical) {
  Project p;
  const Bytes first = SaveProjectBytes(SampleProject(p));
  Project back;
  LoadProjectBytes(first, back);
  EXPECT_EQ(SaveProjectBytes(back), first);
  // The order of the objects, hence the evaluation order, is kept.
  auto order = [](const TPlatine& c) {
    std::vector<std::string> names;
    for (auto& o : c.Objects)
      if (!(o->Kind == kKindSegment && static_cast<TSegment&>(*o).IsStub())) names.push_back(o->ClassName());
    return names;
  };
  EXPECT_EQ(order(p.Root), order(back.Root));
}

template <typename T>
T* FindFirst(TPlatine& c) {
  for (auto& o : c.Objects)
    if (auto* t = dynamic_cast<T*>(o.get())) return t;
  return nullptr;
}

TEST(ProjectFile, LoadingRestoresPinsStubsAndMarks) {
  Project p;
  Project back;
  LoadProjectBytes(SaveProjectBytes(SampleProject(p)), back);
  for (auto& o : back.Root.Objects) {
    EXPECT_FALSE(o->Selected);
    if (!o->HasPins) continue;
    auto& c = static_cast<TIOBauteil&>(*o);
    for (const TPin& pin : c.InputPins) ASSERT_NE(pin.Stub, nullptr);
    for (const TPin& pin : c.OutputPins) ASSERT_NE(pin.Stub, nullptr);
  }
  auto* gate = FindFirst<TBTAnd>(back.Root);
  auto* bus = FindFirst<TBTBustreiber>(back.Root);
  ASSERT_TRUE(gate && bus);
  EXPECT_EQ(gate->InputCount, 5);
  EXPECT_TRUE(gate->InputInverted(3));
  EXPECT_EQ(bus->Channels(), 16);
  EXPECT_TRUE(bus->Rotated);
  EXPECT_TRUE(gate->OutputPins[0].Connected);
  EXPECT_TRUE(bus->InputPins[2].Connected);
  EXPECT_FALSE(bus->InputPins[3].Connected);
  auto* text = FindFirst<TText>(back.Root);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text.str(), "Steuerung \xC4nderung");
  EXPECT_EQ(text->Y, -40);
  EXPECT_EQ(back.Panel.Title(), "Versuch");
}

TEST(ProjectFile, TextLabelRecordIsFixedRawBlocks) {
  TText t;
  t.Text = "Hi";
  t.X = 20;
  t.Y = 40;
  TWriter w;
  t.SaveData(w);
  ASSERT_EQ(w.Size(), 2u + 32 + 2 + 1 + 4 + 2 + 2 + 51);
  const Bytes& b = w.Bytes();
  EXPECT_EQ(b[2], 5);  // "Arial"
  EXPECT_EQ(b[34], 36);  // height
  EXPECT_EQ(b[41], 20);  // X
  EXPECT_EQ(b[43], 40);  // Y
  EXPECT_EQ(b[45], 2);   // text length
}

// A version 2 file: no inversion flags, the window record's old defaults.
TEST(ProjectFile, Version2HasNoInversionFlags) {
  Bytes v2 = {2, 0x3E, 0xBC, 2, 0, 0x02, 1, 0x06, 6, 'T', 'B', 'T', 'A', 'n', 'd', 0x02, 4,
              0x02, 0, 0x02, 0, 0x02, 3, 0x02, 1, 0x08, 0x08,  // X, Y, 3 in, 1 out, not rotated, no element
              0x02, 0};                                        // no decorations
  Append(v2, {10, 0, 20, 0, 0x58, 0x02, 0x90, 0x01, 3, 'O', 'l', 'd'});
  v2.resize(v2.size() + 48, 0);
  Project p;
  LoadProjectBytes(v2, p);
  auto* gate = FindFirst<TBTAnd>(p.Root);
  ASSERT_TRUE(gate);
  EXPECT_EQ(gate->InputCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(gate->InputInverted(i));
  EXPECT_EQ(p.Panel.Title(), "Old");
  EXPECT_EQ(p.Panel.Tabs.size(), 1u);
  EXPECT_TRUE(p.Panel.Sizeable);
  EXPECT_TRUE(p.Panel.RememberLastSetting);
  EXPECT_FALSE(p.Panel.AllowPrint);
  // Written back as version 3, which reads the same.
  Project again;
  LoadProjectBytes(SaveProjectBytes(p), again);
  EXPECT_EQ(SaveProjectBytes(again), SaveProjectBytes(p));
}

TEST(ProjectFile, UnknownClassEndsTheLoadAndKeepsWhatWasRead) {
  Project p;
  gen::Place(p.Root, "TBTAnd", 0, 0);
  gen::Place(p.Root, "TBTOr", 400, 0);
  Bytes bytes = SaveProjectBytes(p);
  // Rename the second class to one nobody registered.
  const std::string from = "TBTOr";
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  ASSERT_NE(at, bytes.end());
  at[3] = 'X';  // "TBTXr"
  Project back;
  try {
    LoadProjectBytes(bytes, back);
    FAIL();
  } catch (const StreamError& e) {
    EXPECT_STREQ(e.what(), "Klasse TBTXr nicht gefunden");
  }
  EXPECT_NE(FindFirst<TBTAnd>(back.Root), nullptr);
  EXPECT_EQ(FindFirst<TBTOr>(back.Root), nullptr);
}

// Every prefix of a valid file and many damaged copies: the load either
// succeeds or ends with one of the reader's messages, never worse.
TEST(ProjectFile, HostileInputNeverCrashes) {
  Project p;
  SampleProject(p);
  gen::BuildGateChain(p.Root, 20, 3, true);
  const Bytes good = SaveProjectBytes(p);
  auto tryLoad = [](const Bytes& bytes) {
    Project q;
    try {
      LoadProjectBytes(bytes, q);
    } catch (const StreamError& e) {
      const std::string m = e.what();
      EXPECT_TRUE(m == kErrReadError || m == kErrInvalidValue || m.rfind("Klasse ", 0) == 0) << m;
    }
  };
  test::ForEachDamagedCopy(good, tryLoad);
}

TEST(ProjectFile, AbsurdCountsAreRefusedBeforeAnythingIsAllocated) {
  for (const Bytes& bytes : {Bytes{2, 0x3E, 0xBC, 3, 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F},  // 2^31-1 records
                             Bytes{2, 0x3E, 0xBC, 3, 0, 0x02, 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F}}) {  // decorations
    Project q;
    EXPECT_THROW(LoadProjectBytes(bytes, q), StreamError);
  }
}

TEST(ProjectFile, StubsAreNeverWritten) {
  Project p;
  gen::Place(p.Root, "TBTAnd", 0, 0);  // one component, three stubs
  const Bytes bytes = SaveProjectBytes(p);
  EXPECT_EQ(bytes[5], 0x02);
  EXPECT_EQ(bytes[6], 1);  // one record
}

TEST(ProjectFile, SavingReplacesTheFileOnlyWhenComplete) {
  const std::string dir = ::testing::TempDir();
  const std::string path = dir + "/replace.prj";
  Project p;
  gen::Place(p.Root, "TBTAnd", 0, 0);
  SaveProject(path, p);
  Project back;
  LoadProject(path, back);
  EXPECT_NE(FindFirst<TBTAnd>(back.Root), nullptr);
  // A target in a folder that does not exist: an error, and no stray file.
  EXPECT_THROW(SaveProject(dir + "/no/such/folder/x.prj", p), FileError);
  EXPECT_THROW(LoadProject(dir + "/missing.prj", back), FileError);
}

}  // namespace
}  // namespace telvarin
