// File components on real files in a temporary folder, which also serves
// as the program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "components/files.h"
#include "core/clock_service.h"
#include "core/folders.h"
#include "core/system_formats.h"
#include "tests/components/component_io.h"
#include "tests/components/sequence.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

class FileClasses : public ::testing::TestWithParam<test::ClassCase> {};

TEST_P(FileClasses, PrefixHelpAndLabels) { test::ExpectClassTexts(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Files, FileClasses,
    ::testing::Values(test::ClassCase{"TBTFileRead", "FileRead", 18585, "|CLK /RST", "/EOF D7 D6 D5 D4 D3 D2 D1 D0"},
                      test::ClassCase{"TBTFileWrite", "FileWrite", 18590, "D0 D1 D2 D3 D4 D5 D6 D7 |CLK /RST", ""},
                      test::ClassCase{"TBTMesswertRecorder", "REC", 18560, "E1 |Add /RST", ""},
                      test::ClassCase{"TBTSampler", "SMP", 18575, "RUN P/R E1 E2 E3 E4", "A4 A3 A2 A1 PLY REC"}));

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() {
    Folders().Program = dir.Path();
    SetClock(&clock);
  }
  ~FilesTest() override {
    f.Stop();
    SetClock(nullptr);
    Folders().Program.clear();
  }
  test::TempDir dir;
  FakeClock clock;
  CircuitFixture f;
};

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

int DataByte(const TIOBauteil* c) {
  int b = 0;
  for (int i = 0; i < 8; ++i) b |= CircuitFixture::High(c, 8 - i) << i;
  return b;
}

// ---- byte reader ----

TEST_F(FilesTest, ReaderDeliversTheFileOnFallingEdges) {
  test::WriteFile(dir.File("in.bin"), "\x41\x42\xC3");
  auto* src = f.Source(2);
  auto* rd = f.AddAs<TBTFileRead>("TBTFileRead");
  rd->Path = "/somewhere/else/in.bin";  // found by name in the program folder
  f.Wire(src, 0, rd, 0);
  f.Wire(src, 1, rd, 1);
  src->SetLogic(1, true);
  f.Start();
  // (clock, reset) per step; the byte and /EOF after each falling edge.
  auto clockOnce = [&](bool reset) {
    src->SetLogic(1, reset);
    src->SetLogic(0, true);
    f.Step();
    src->SetLogic(0, false);
    f.Step();
    EXPECT_FALSE(rd->FileOpen());  // opened and closed around every read
    return std::pair{DataByte(rd), CircuitFixture::High(rd, 0)};
  };
  EXPECT_EQ(clockOnce(true), (std::pair{0x41, true}));
  EXPECT_EQ(rd->Path, dir.File("in.bin"));  // the resolved path replaces the stored one
  EXPECT_EQ(clockOnce(true), (std::pair{0x42, true}));
  EXPECT_EQ(clockOnce(true), (std::pair{0xC3, true}));
  EXPECT_EQ(clockOnce(true), (std::pair{0, false}));
  // /RST low: position back to 0, nothing read, /EOF still refreshed.
  EXPECT_EQ(clockOnce(false), (std::pair{0, true}));
  EXPECT_EQ(clockOnce(false), (std::pair{0, true}));
  EXPECT_EQ(clockOnce(true), (std::pair{0x41, true}));
}

TEST_F(FilesTest, ReaderWithoutAFileOrClock) {
  auto* src = f.Source(1);
  auto* missing = f.AddAs<TBTFileRead>("TBTFileRead");
  missing->Path = dir.File("none.bin");
  f.Wire(src, 0, missing, 0);
  test::WriteFile(dir.File("x.bin"), "\xFF");
  auto* open = f.AddAs<TBTFileRead>("TBTFileRead");  // clock open: one rising edge, never a read
  open->Path = dir.File("x.bin");
  f.Start();
  for (bool c : {true, false, true, false}) {
    src->SetLogic(0, c);
    f.Step();
  }
  EXPECT_FALSE(CircuitFixture::High(missing, 0));
  EXPECT_EQ(DataByte(missing), 0);
  EXPECT_EQ(DataByte(open), 0);
}

// ---- byte writer ----

TEST_F(FilesTest, WriterAppendsOneBytePerRisingEdge) {
  test::WriteFile(dir.File("out.bin"), "old");
  auto* src = f.Source(3);  // clock, reset, data bit 1
  auto* wr = f.AddAs<TBTFileWrite>("TBTFileWrite");
  wr->Name = "out.bin";
  f.Wire(src, 0, wr, 8);
  f.Wire(src, 1, wr, 9);
  f.Wire(src, 2, wr, 1);
  auto pulse = [&](bool reset, bool bit1) {
    src->SetLogic(1, reset);
    src->SetLogic(2, bit1);
    src->SetLogic(0, false);
    f.Step();
    src->SetLogic(0, true);
    f.Step();
  };
  src->SetLogic(1, true);
  f.Start();
  pulse(true, true);    // open data inputs read 1: 0xFF
  pulse(true, false);   // 0xFD
  EXPECT_EQ(test::ReadFile(dir.File("out.bin")), "old\xFF\xFD");  // a new run appends
  pulse(false, true);   // /RST low on the falling edge: emptied, nothing written
  EXPECT_EQ(test::ReadFile(dir.File("out.bin")), "");
  EXPECT_TRUE(wr->FileOpen());
  f.Stop();  // an open file is closed when the run stops
  EXPECT_FALSE(wr->FileOpen());
  f.Start();
  pulse(true, true);
  EXPECT_EQ(test::ReadFile(dir.File("out.bin")), "\xFF");
}

TEST_F(FilesTest, WriterKeepsToTheProgramFolder) {
  TBTFileWrite wr;
  wr.Name = "../../etc/evil";
  EXPECT_EQ(test::OwnFields(wr), (std::vector<uint8_t>{6, 14, '.', '.', '/', '.', '.', '/', 'e', 't', 'c', '/', 'e',
                                                       'v', 'i', 'l'}));
  EXPECT_EQ(test::Reload(wr)->Name, "evil");
  test::AnsweringHost host;
  host.Answer = [](DialogModel& m) {
    dynamic_cast<OutputFileDialog&>(m).Name = "C:\\Daten\\log.bin";
    return true;
  };
  wr.EditProperties();
  EXPECT_EQ(wr.Name, "log.bin");
  EXPECT_EQ(wr.FilePath(), dir.File("log.bin"));
}

// ---- data recorder ----

TEST_F(FilesTest, RecorderWritesOneLinePerFallingEdge) {
  Formats() = SystemFormats{'.', "%H:%M:%S", "%d.%m.%Y"};
  clock.now = LocalTime{2024, 3, 9, 14, 3, 7};
  auto* src = f.Source(4);  // E1, E2, Add, RST
  auto* rec = f.AddAs<TBTMesswertRecorder>("TBTMesswertRecorder");
  rec->SetInputCount(4);
  rec->FilePrefix = "DATEI";
  for (int i = 0; i < 4; ++i) f.Wire(src, i, rec, i);
  src->SetAnalog(0, 1.5L);
  src->SetAnalog(1, 2);
  src->SetLogic(3, true);
  f.Start();
  for (bool add : {true, false, false, true, false}) {
    src->SetLogic(2, add);
    f.Step();
  }
  EXPECT_EQ(test::ReadFile(dir.File("DATEI.LOG")), "1.5;2;14:03:07\r\n1.5;2;14:03:07\r\n");
  f.Stop();
  EXPECT_EQ(test::ReadFile(dir.File("DATEI.LOG")).size(), 32u);  // the stop keeps the log
  rec->RecordDate = true;
  rec->RecordTime = false;
  Formats().DecimalSeparator = ',';
  f.Start();  // overwrite: emptied at every start
  EXPECT_EQ(test::ReadFile(dir.File("DATEI.LOG")), "");
  src->SetLogic(2, true);
  f.Step();
  src->SetLogic(2, false);
  f.Step();
  EXPECT_EQ(test::ReadFile(dir.File("DATEI.LOG")), "1,5;2;09.03.2024\r\n");
  src->SetLogic(3, false);  // /RST low empties the log
  f.Step();
  EXPECT_EQ(test::ReadFile(dir.File("DATEI.LOG")), "");
  Formats() = SystemFormats{};
}

TEST_F(FilesTest, RecorderNumbersItsLogsWithoutOverwrite) {
  test::WriteFile(dir.File("DATEI1.LOG"), "a");
  test::WriteFile(dir.File("DATEI2.LOG"), "b");
  auto* rec = f.AddAs<TBTMesswertRecorder>("TBTMesswertRecorder");
  rec->FilePrefix = "DATEI";
  rec->Overwrite = false;
  f.Start();
  EXPECT_EQ(rec->LogPath(), dir.File("DATEI3.LOG"));
  EXPECT_TRUE(std::filesystem::exists(dir.File("DATEI3.LOG")));
  EXPECT_EQ(test::ReadFile(dir.File("DATEI1.LOG")), "a");
}

struct PrefixCase {
  const char* Typed;
  bool Refused;
  const char* Stored;
};

class RecorderPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(RecorderPrefix, DialogCheck) {
  test::AnsweringHost host;
  TBTMesswertRecorder rec;
  std::string refusal, label;
  host.Answer = [&](DialogModel& m) {
    auto& d = dynamic_cast<RecorderDialog&>(m);
    d.Prefix = GetParam().Typed;
    d.Channels = 3;
    d.Overwrite = false;
    refusal = d.Refusal();
    label = d.FileNameLabel();
    return true;
  };
  rec.EditProperties();
  EXPECT_EQ(!refusal.empty(), GetParam().Refused);
  EXPECT_EQ(rec.FilePrefix, GetParam().Stored);
  if (!GetParam().Refused) {
    EXPECT_EQ(label, "Dateiname: " + std::string(GetParam().Stored) + "xxx.LOG");
    EXPECT_EQ(rec.InputCount, 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, RecorderPrefix,
                         ::testing::Values(PrefixCase{"ABC1", true, "Datei"}, PrefixCase{"abc", false, "ABC"},
                                           PrefixCase{"", false, ""}, PrefixCase{"../X", true, "Datei"}));

TEST_F(FilesTest, RecorderStoredFields) {
  TBTMesswertRecorder rec;
  rec.SetInputCount(4);
  rec.Channels = 2;
  rec.FilePrefix = "AB";
  rec.RecordDate = true;
  EXPECT_EQ(test::OwnFields(rec), (std::vector<uint8_t>{2, 2, 6, 2, 'A', 'B', 9, 9, 9}));
  // A prefix from a file that would leave the program folder keeps only
  // its letters; the channel count follows the pins.
  TWriter w;
  rec.TIOBauteil::SaveData(w);
  w.WriteInteger(9);
  w.WriteString("../../tmp/x");
  w.WriteBoolean(false);
  w.WriteBoolean(true);
  w.WriteBoolean(false);
  TBTMesswertRecorder loaded;
  TReader r(w.Bytes());
  loaded.LoadData(r, 3);
  EXPECT_EQ(loaded.FilePrefix, "tmpx");
  EXPECT_EQ(loaded.Channels, 2);
  EXPECT_FALSE(loaded.Overwrite);
}

// ---- sampler ----

class SamplerTest : public FilesTest {
 protected:
  SamplerTest() {
    smp = f.AddAs<TBTSampler>("TBTSampler");
    smp->SetChannels(2);
    src = f.Source(4);  // RUN, P/R, E1, E2
    for (int i = 0; i < 4; ++i) f.Wire(src, i, smp, i);
  }
  // One step after the given time.
  void StepAfter(double seconds) {
    clock.AdvanceSeconds(seconds);
    f.Step();
  }
  std::vector<float> WorkFloats() {
    const std::string bytes = test::ReadFile(smp->WorkFile());
    std::vector<float> v(bytes.size() / 4);
    std::memcpy(v.data(), bytes.data(), v.size() * 4);
    return v;
  }
  Value A(int k) { return CircuitFixture::Val(smp, 2 - k); }
  bool Playing() { return CircuitFixture::High(smp, 2); }
  bool Recording() { return CircuitFixture::High(smp, 3); }
  TBTSampler* smp;
  test::TTestSource* src;
};

TEST_F(SamplerTest, RecordsAFrameEveryInterval) {
  f.Start();
  src->SetLogic(0, true);
  src->SetLogic(1, true);
  // 3.5 s in steps of 0.25 s: samples at 0, 1, 2 and 3 s.
  for (int i = 0; i < 15; ++i) {
    src->SetAnalog(2, i);
    src->SetAnalog(3, -i);
    StepAfter(i == 0 ? 0 : 0.25);
    EXPECT_TRUE(Recording());
    EXPECT_EQ(A(1), i);  // the inputs pass through while recording
  }
  src->SetLogic(0, false);
  f.Step();
  EXPECT_FALSE(Recording());
  EXPECT_EQ(WorkFloats(), (std::vector<float>{0, 0, 4, -4, 8, -8, 12, -12}));
}

TEST_F(SamplerTest, PlaysBackWithAndWithoutLoop) {
  const float frames[] = {1, 2, 3, 4};
  test::WriteFile(smp->WorkFile(), std::string(reinterpret_cast<const char*>(frames), sizeof frames));
  for (bool loop : {true, false}) {
    smp->Loop = loop;
    f.Start();
    src->SetAnalog(2, 50);
    src->SetAnalog(3, 60);
    src->SetLogic(0, true);
    src->SetLogic(1, false);
    std::vector<std::pair<Value, Value>> seen;
    std::vector<bool> playing;
    for (int i = 0; i < 5; ++i) {
      StepAfter(i == 0 ? 0 : 1);
      seen.push_back({A(1), A(2)});
      playing.push_back(Playing());
    }
    if (loop) {
      // frame 1, frame 2, the end (rewinds, outputs keep frame 2), frame 1, frame 2
      EXPECT_EQ(seen, (std::vector<std::pair<Value, Value>>{{1, 2}, {3, 4}, {3, 4}, {1, 2}, {3, 4}}));
      EXPECT_EQ(playing, (std::vector<bool>{true, true, true, true, true}));
    } else {
      // the third sample instant ends the playback; then the inputs pass through
      EXPECT_EQ(seen, (std::vector<std::pair<Value, Value>>{{1, 2}, {3, 4}, {3, 4}, {50, 60}, {50, 60}}));
      EXPECT_EQ(playing, (std::vector<bool>{true, true, false, false, false}));
    }
    EXPECT_TRUE(smp->FileOpen());
    f.Stop();
    EXPECT_FALSE(smp->FileOpen());
    EXPECT_FALSE(Playing());
  }
}

TEST_F(SamplerTest, SaveFileCopies) {
  smp->Save = true;
  smp->SavePath = dir.File("SAVED.SMP");
  f.Start();
  src->SetLogic(0, true);
  src->SetLogic(1, true);
  src->SetAnalog(2, 7);
  f.Step();
  src->SetLogic(0, false);  // the end of a recording copies it to the save file
  f.Step();
  EXPECT_EQ(test::ReadFile(dir.File("SAVED.SMP")).size(), 8u);
  // Playback starts from the save file.
  const float other[] = {9, 9};
  test::WriteFile(dir.File("SAVED.SMP"), std::string(reinterpret_cast<const char*>(other), sizeof other));
  src->SetLogic(1, false);
  src->SetLogic(0, true);
  f.Step();
  EXPECT_EQ(A(1), 9);
  // A recording still running at the stop stays in the work file only.
  src->SetLogic(0, false);
  f.Step();
  src->SetLogic(1, true);
  src->SetLogic(0, true);
  f.Step();
  f.Stop();
  EXPECT_EQ(test::ReadFile(dir.File("SAVED.SMP")).size(), 8u);
  EXPECT_EQ(WorkFloats(), (std::vector<float>{7, 0}));
}

TEST_F(SamplerTest, StoredFieldsAndDialog) {
  smp->Interval = 250;
  smp->SavePath = "S.SMP";
  EXPECT_EQ(test::OwnFields(*smp), (std::vector<uint8_t>{2, 2, 3, 0xFA, 0, 8, 9, 6, 5, 'S', '.', 'S', 'M', 'P'}));
  auto copy = test::Reload(*smp);
  EXPECT_EQ(copy->InputCount, 4);
  EXPECT_EQ(copy->Interval, 250);
  // A stored channel count beyond 16 becomes 16.
  TWriter w;
  smp->TIOBauteil::SaveData(w);
  w.WriteInteger(40);
  w.WriteInteger(1);
  w.WriteBoolean(false);
  w.WriteBoolean(true);
  w.WriteString("");
  TBTSampler loaded;
  TReader r(w.Bytes());
  loaded.LoadData(r, 3);
  EXPECT_EQ(loaded.Channels, 16);
  EXPECT_EQ(loaded.OutputCount, 18);

  test::AnsweringHost host;
  host.Answer = [&](DialogModel& m) {
    auto& d = dynamic_cast<SamplerDialog&>(m);
    d.Channels = 3;
    d.Interval = 5000;
    d.Save = true;
    d.SavePath = dir.File("NEW.SMP");
    return true;
  };
  test::WriteFile(smp->WorkFile(), "abcd");
  smp->EditProperties();
  EXPECT_EQ(test::Labels(smp->OutputPins), "A3 A2 A1 PLY REC");
  EXPECT_EQ(smp->Interval, 1000);
  EXPECT_EQ(test::ReadFile(dir.File("NEW.SMP")), "abcd");  // the recording goes to the new file
}

// Every component that writes a file keeps to the program folder, whatever
// path or name a project stores: the file lands there under its bare name.
TEST_F(FilesTest, WritingComponentsKeepToTheProgramFolder) {
  test::TempDir elsewhere;
  struct Case {
    const char* ClassName;
    std::function<void(TWriter&, const std::string& path)> Own;  // the record after the base
    int32_t Inputs;
    std::function<void(test::TTestSource&, CircuitFixture&)> Drive;  // makes it write
    const char* Written;  // the file expected in the program folder
  };
  const Case cases[] = {
      {"TBTFileWrite", [](TWriter& w, const std::string& path) { w.WriteString(path + "/OUT.BIN"); }, 10,
       [](test::TTestSource& src, CircuitFixture& c) {
         src.SetLogic(9, true);
         src.SetLogic(8, true);  // a rising clock writes a byte
         c.Step();
       },
       "OUT.BIN"},
      {"TBTMesswertRecorder",
       [](TWriter& w, const std::string& path) {
         w.WriteInteger(1);
         w.WriteString(path + "/LOG");
         w.WriteBoolean(false);
         w.WriteBoolean(false);
         w.WriteBoolean(true);
       },
       3, [](test::TTestSource&, CircuitFixture&) {}, nullptr},
      {"TBTSampler",
       [](TWriter& w, const std::string& path) {
         w.WriteInteger(1);
         w.WriteInteger(1);
         w.WriteBoolean(true);  // save the recording
         w.WriteBoolean(true);
         w.WriteString(path + "/REC.SMP");
       },
       3,
       [](test::TTestSource& src, CircuitFixture& c) {
         src.SetLogic(0, true);
         src.SetLogic(1, true);  // record
         c.Step();
         src.SetLogic(0, false);  // the end of the recording copies it to the save file
         c.Step();
       },
       "REC.SMP"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ClassName);
    CircuitFixture c;
    TIOBauteil* made = c.Add(k.ClassName);
    made->SetInputCount(k.Inputs);
    TWriter w;
    made->TIOBauteil::SaveData(w);
    k.Own(w, elsewhere.Path());
    TReader r(w.Bytes());
    made->LoadData(r, 3);
    auto* src = c.Source(k.Inputs);
    for (int32_t i = 0; i < k.Inputs; ++i) c.Wire(src, i, made, i);
    const auto before = Entries(dir.Path());
    c.Start();
    k.Drive(*src, c);
    c.Stop();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
    std::vector<std::string> added;
    for (const std::string& name : Entries(dir.Path()))
      if (std::find(before.begin(), before.end(), name) == before.end()) added.push_back(name);
    ASSERT_EQ(added.size(), 1u);
    // The recorder names its log after the letters of its prefix (at most 40).
    if (k.Written)
      EXPECT_EQ(added[0], k.Written);
    else
      EXPECT_TRUE(added[0].ends_with(".LOG")) << added[0];
  }
}

TEST(Sampler, WorkFileGoesWithTheComponent) {
  std::string work;
  {
    TBTSampler smp;
    work = smp.WorkFile();
    EXPECT_EQ(BareFileName(work).substr(0, 3), "SMP");
    EXPECT_TRUE(std::filesystem::exists(work));
  }
  EXPECT_FALSE(std::filesystem::exists(work));
}

}  // namespace
}  // namespace telvarin
