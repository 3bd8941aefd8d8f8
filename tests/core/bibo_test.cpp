// The component palette: library table and menu, layout, clicking and the
// placement stream, painting, library files, the macro palette.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/bibo.h"
#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/language.h"
#include "project/project_file.h"
#include "core/recording_canvas.h"
#include "core/registry.h"
#include "core/text.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

namespace fs = std::filesystem;
using Op = RecordingCanvas::Op;

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A macro file whose inner circuit has the given macro pins.
std::vector<uint8_t> MacroFileBytes(const std::vector<std::string>& pinNames) {
  TPlatine inner;
  int32_t y = 100;
  for (const std::string& name : pinNames) {
    static_cast<TBTPin*>(gen::Place(inner, "TBTPin", 200, y))->Rename(name);
    y += 200;
  }
  gen::Place(inner, "TBTInverter", 600, 100);
  return SaveMacroBytes(inner, MacroPage{}, TFrontplatte{});
}

class Bibo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("bibo_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "temp");
    bibo_.ProgramFolder = dir_.string() + "/";
    bibo_.TempFolder = (dir_ / "temp").string() + "/";
  }
  void TearDown() override {
    fs::remove_all(dir_);
    LanguageIndex = 0;
  }

  // Loads a library of the given classes into the palette.
  void Load(const std::vector<std::string>& classes) {
    WriteBytes(dir_ / "test.bib", LibraryFileBytes(classes));
    ASSERT_TRUE(bibo_.LoadLibrary((dir_ / "test.bib").string()));
  }

  fs::path dir_;
  TBibo bibo_;
};

// ---- the table and the menu ----------------------------------------------------

TEST(BiboTable, EntriesFitTheirFieldsAndTheMenuReadsByCategory) {
  const auto& table = LibraryTable();
  ASSERT_EQ(table.size(), 29u);
  for (const LibraryEntry& e : table) {
    EXPECT_LE(std::string(e.File).size(), 12u) << e.File;
    EXPECT_LT(e.Category, kLibraryCategoryCount) << e.File;
  }
  EXPECT_STREQ(table[9].German, "Ram && Rom");
  EXPECT_STREQ(table[4].File, "zaehler.bib");
  // The duplicates 17 and 27 are not offered; every other entry is, once.
  EXPECT_EQ(LibraryMenuOrder().size(), 27u);
  EXPECT_EQ(LibraryFiles().size(), 28u);
  const std::vector<int> expected{16, 0,  1,  22,                                // controls
                                  2,  10, 3,  4,  5,  6,  7,  23, 8,  9,  14,    // logic
                                  15, 13,                                        // analogue
                                  11,                                            // miscellaneous
                                  24, 25, 18, 28, 19, 20, 21, 26, 12};           // hardware
  EXPECT_EQ(MenuSequence(table, LibraryMenuOrder()), expected);
}

TEST(BiboTable, PagingWrapsAcrossCategoriesAndSkipsEmptyOnes) {
  const std::vector<int> seq = MenuSequence(LibraryTable(), LibraryMenuOrder());
  struct Case {
    int From, Step, To;
  } cases[] = {
      {16, 1, 0},    // within a category
      {22, 1, 2},    // from the last control library to the first logic one
      {2, -1, 22},   // and back
      {12, 1, 16},   // wraps at the end
      {16, -1, 12},  // and at the start
      {-1, 1, 16},   // from the macro palette: the first
      {-1, -1, 12},  //   or the last
  };
  for (const Case& c : cases) EXPECT_EQ(StepMenuEntry(seq, c.From, c.Step), c.To) << c.From << " " << c.Step;

  // A category without libraries is passed over.
  const std::vector<LibraryEntry> table{
      {"A", "A", "a.bib", 0}, {"B", "B", "b.bib", 1}, {"D", "D", "d.bib", 3}, {"E", "E", "e.bib", 4}};
  const std::vector<int> sparse = MenuSequence(table, {3, 0, 2, 1});
  EXPECT_EQ(sparse, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(StepMenuEntry(sparse, 1, 1), 2);
  EXPECT_EQ(StepMenuEntry(sparse, 2, -1), 1);
}

TEST_F(Bibo, PagingLoadsTheNextLibraryWithItsCaptionAndPicture) {
  fs::create_directories(dir_ / "TELVARIN_BIBO");
  WriteBytes(dir_ / "TELVARIN_BIBO" / "bedien_d.bib", LibraryFileBytes({"TBTAnd"}));
  bibo_.ShowLibrary(kStartLibrary);
  EXPECT_TRUE(bibo_.Items.empty());  // anzeigen.bib does not exist
  EXPECT_EQ(bibo_.TakeMessages().size(), 1u);
  EXPECT_EQ(bibo_.Caption(), "Anzeigen");
  EXPECT_EQ(bibo_.Picture(), "LED");
  bibo_.NextPage();
  EXPECT_EQ(bibo_.CurrentEntry, 0);
  EXPECT_EQ(bibo_.Items.size(), 1u);
  bibo_.PreviousPage();
  bibo_.PreviousPage();
  EXPECT_EQ(bibo_.CurrentEntry, 12);
  EXPECT_EQ(bibo_.Picture(), "HARDWARE");
  LanguageIndex = 1;
  EXPECT_EQ(bibo_.Caption(), "Miscellaneous");
}

TEST_F(Bibo, LibraryFilesAreFoundWithoutRegardToCase) {
  fs::create_directories(dir_ / "telvarin_bibo");
  WriteBytes(dir_ / "telvarin_bibo" / "GATTER.BIB", LibraryFileBytes({"TBTAnd", "TBTOr"}));
  bibo_.ShowLibrary(2);
  EXPECT_EQ(bibo_.Items.size(), 2u);
  EXPECT_TRUE(bibo_.TakeMessages().empty());
}

// ---- layout and clicking -------------------------------------------------------

// An AND (2 inputs, 1 output: bounds 236 x 136), an inverter (1 and 1:
// 236 x 96) and Vcc (outputs only: 176 x 96), palette 600 units wide.
TEST_F(Bibo, LayoutPlacesItemsInSlots) {
  Load({"TBTAnd", "TBTInverter", "TBTVcc"});
  struct Expect {
    int32_t X, Y, Bottom;
  };
  const Expect graphic[] = {{232, 20, 231}, {232, 276, 447}, {232, 492, 663}};
  ASSERT_EQ(bibo_.Items.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bibo_.Items[i]->X, graphic[i].X) << i;
    EXPECT_EQ(bibo_.Items[i]->Y, graphic[i].Y) << i;
    EXPECT_EQ(bibo_.ItemBottoms[i], graphic[i].Bottom) << i;
    for (const TPin& p : bibo_.Items[i]->InputPins) EXPECT_TRUE(p.Connected);
    EXPECT_EQ(bibo_.Items[i]->InputPins.empty() ? 0 : bibo_.Items[i]->InputPins[0].Tip.X, i < 2 ? 192 : 0);
  }
  EXPECT_EQ(bibo_.LayoutY, 708);

  bibo_.SetTextOnly(true);
  EXPECT_EQ(bibo_.ItemBottoms, (std::vector<int32_t>{99, 198, 297}));
  EXPECT_EQ(bibo_.Items[1]->Y, 99);
  EXPECT_EQ(bibo_.LayoutY, 297);

  bibo_.SetTextOnly(false);
  bibo_.SetWidth(800);
  EXPECT_EQ(bibo_.Items[0]->X, 332);
}

TEST_F(Bibo, AClickTakesTheFirstSlotWhoseBottomIsBelowIt) {
  Load({"TBTAnd", "TBTInverter"});  // slots end at 231 and 447
  struct Case {
    int32_t Y;
    int Item;
  } cases[] = {{0, 0}, {230, 0}, {231, 1}, {250, 1} /* between the two: the lower one */, {446, 1}, {447, -1},
               {5000, -1}};
  for (const Case& c : cases) EXPECT_EQ(bibo_.ItemAt(c.Y), c.Item) << c.Y;
  EXPECT_EQ(bibo_.Click({10, 500}, false).What, TBibo::ClickResult::None);
  EXPECT_TRUE(bibo_.PlacementStream.empty());
  EXPECT_EQ(bibo_.Click({10, 500}, true).What, TBibo::ClickResult::Menu);
}

TEST_F(Bibo, AClickWritesTheItemAtTheOriginIntoAOneObjectStream) {
  Load({"TBTInverter", "TBTAnd"});
  bibo_.Items[1]->SetInputInverted(1, true);
  const TBibo::ClickResult r = bibo_.Click({0, 300}, false);
  EXPECT_EQ(r.What, TBibo::ClickResult::PlaceComponent);
  const std::vector<uint8_t> expected{
      0x02, 0x01,                                      // one object
      0x06, 0x06, 'T', 'B', 'T', 'A', 'n', 'd',        // its class
      0x02, 0x04,                                      // kind
      0x02, 0x00, 0x02, 0x00,                          // X, Y at the origin
      0x02, 0x02, 0x02, 0x01,                          // 2 inputs, 1 output
      0x08,                                            // not turned
      0x08, 0x09, 0x08,                                // inversion flags
      0x08,                                            // no element
  };
  EXPECT_EQ(bibo_.PlacementStream, expected);
  EXPECT_EQ(bibo_.Items[1]->X, 232);  // the palette item stays where it is
  EXPECT_EQ(bibo_.Items[1]->Y, 236);

  // Placed on a sheet it gets the sheet's next designator number.
  TPlatine sheet;
  gen::Place(sheet, "TBTAnd", 1000, 1000);
  TReader reader(bibo_.PlacementStream);
  sheet.LoadCircuit(reader, 3, false, false);
  auto& placed = static_cast<TIOBauteil&>(*sheet.Objects.back());
  EXPECT_EQ(placed.Designator(), "AND2");
  EXPECT_TRUE(placed.InputInverted(1));

  // A right click builds the stream too but asks for the menu.
  EXPECT_EQ(bibo_.Click({0, 10}, true).What, TBibo::ClickResult::Menu);
  EXPECT_EQ(bibo_.PlacementStream[8], 'n');  // "TBTInverter"
  EXPECT_TRUE(bibo_.DeleteMacroCaption().empty());
}

// ---- painting -------------------------------------------------------------------

TEST_F(Bibo, PaintingDrawsItemsSeparatorsAndCentredNames) {
  Load({"TBTAnd", "TBTBustreiber"});  // "Bustreiber\rdigital" has two lines
  RecordingCanvas c;
  bibo_.Paint(c, true, 2000);
  const auto rects = c.OfKind(Op::Rectangle);
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0]->Box, (Rect{0, 0, 600, 2000}));
  EXPECT_EQ(rects[0]->With.Brush, kPaletteBackground);
  // The AND's body is painted at its place.
  EXPECT_FALSE(c.OfKind(Op::Gradient).empty());
  EXPECT_EQ(c.OfKind(Op::Gradient)[0]->Box.Top, 20);

  const int32_t sep0 = bibo_.ItemBottoms[0] + 4, sep1 = bibo_.ItemBottoms[1] + 4;
  for (int32_t sep : {sep0, sep1}) {
    const auto lines = c.LinesBetween({0, sep}, {600, sep});
    ASSERT_EQ(lines.size(), 1u) << sep;
    EXPECT_EQ(lines[0]->With.Pen, colours::kGrey);
    EXPECT_EQ(lines[0]->With.PenWidth, 3);
  }
  // Recording text: each character half the height (22) wide.
  const auto and_ = c.TextsEqual("AND");
  ASSERT_FALSE(and_.empty());
  const RecordingCanvas::Item* name = and_.back();  // the designator "AND0" is not "AND"
  EXPECT_EQ(name->Points[0], (Point{(600 - 66 - 40) / 2, sep0 - 70}));
  EXPECT_EQ(name->With.FontFamily, "ARIAL");
  EXPECT_EQ(name->With.FontHeight, 44);
  EXPECT_EQ(name->With.TextColour, colours::kGrey);
  ASSERT_EQ(c.TextsEqual("Bustreiber").size(), 1u);
  EXPECT_EQ(c.TextsEqual("Bustreiber")[0]->Points[0], (Point{(600 - 220 - 40) / 2, sep1 - 85}));
  EXPECT_EQ(c.TextsEqual("digital")[0]->Points[0], (Point{(600 - 154 - 40) / 2, sep1 - 50}));

  // Disabled: silver; text only: names in black on the slot lines, no symbols.
  c.Clear();
  bibo_.SetTextOnly(true);
  bibo_.Paint(c, false, 0);
  EXPECT_EQ(c.OfKind(Op::Rectangle)[0]->With.Brush, colours::kSilver);
  EXPECT_EQ(c.OfKind(Op::Rectangle)[0]->Box, (Rect{0, 0, 600, 198}));
  EXPECT_TRUE(c.OfKind(Op::Gradient).empty());
  EXPECT_EQ(c.LinesBetween({0, 99}, {600, 99}).size(), 1u);
  EXPECT_EQ(c.LinesBetween({0, 198}, {600, 198}).size(), 1u);
  EXPECT_EQ(c.TextsEqual("AND")[0]->Points[0].Y, 29);
  EXPECT_EQ(c.TextsEqual("AND")[0]->With.TextColour, colours::kBlack);
}

TEST_F(Bibo, TextOnlyNamesStayInTheirSlotsFarDownALongLibrary) {
  Load(std::vector<std::string>(30, "TBTOr"));
  bibo_.SetTextOnly(true);
  RecordingCanvas c;
  bibo_.Paint(c, true, 0);
  const auto names = c.TextsEqual("OR");
  ASSERT_EQ(names.size(), 30u);
  for (size_t i = 0; i < names.size(); ++i) {
    const int32_t top = names[i]->Points[0].Y;
    EXPECT_EQ(bibo_.ItemAt(top), static_cast<int>(i)) << i;
    EXPECT_EQ(bibo_.ItemAt(top + 43), static_cast<int>(i)) << i;
  }
}

TEST_F(Bibo, NothingIsPaintedWhilePaintingIsSuspended) {
  Load({"TBTAnd"});
  bibo_.NoPaint = true;
  RecordingCanvas c;
  bibo_.Paint(c, true, 100);
  EXPECT_TRUE(c.Items().empty());
}

// ---- library files ----------------------------------------------------------------

TEST_F(Bibo, DamagedLibrariesLeaveThePaletteEmptyWithAMessageNamingTheFile) {
  const std::vector<uint8_t> good = LibraryFileBytes({"TBTAnd", "TBTOr"});
  std::vector<uint8_t> unknown = FileHeader();
  for (uint8_t b : {0x02, 0x01, 0x06, 0x04, 0x54 /*T*/, 0x46 /*F*/, 0x6F, 0x6F}) unknown.push_back(b);
  std::vector<uint8_t> hugeCount = FileHeader();
  for (uint8_t b : {0x04, 0xFF, 0xFF, 0xFF, 0x7F}) hugeCount.push_back(b);
  std::vector<uint8_t> badPins = good;
  // Header, count, class name, kind, X and Y (300 each), then the AND's
  // input count 2, made 1.
  const size_t inputs = 5 + 2 + 8 + 2 + 3 + 3 + 1;
  ASSERT_EQ(badPins[inputs], 2);
  badPins[inputs] = 1;

  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::string Reason;
  } cases[] = {
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 3), kErrReadError},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 3), kErrReadError},
      {"unknown class", unknown, ClassNotFoundMessage("TFoo")},
      {"huge count", hugeCount, kErrReadError},
      {"bad pin count", badPins, kErrInvalidValue},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, ""},
  };
  for (const Case& c : cases) {
    const fs::path p = dir_ / (std::string(c.Name) + ".bib");
    WriteBytes(p, c.Bytes);
    Load({"TBTAnd"});  // something to lose
    EXPECT_FALSE(bibo_.LoadLibrary(p.string())) << c.Name;
    EXPECT_TRUE(bibo_.Items.empty()) << c.Name;
    EXPECT_EQ(bibo_.LayoutY, 20) << c.Name;
    const auto messages = bibo_.TakeMessages();
    ASSERT_EQ(messages.size(), 1u) << c.Name;
    EXPECT_EQ(messages[0].rfind(p.string() + ": ", 0), 0u) << messages[0];
    if (!c.Reason.empty()) {
      EXPECT_EQ(messages[0], p.string() + ": " + c.Reason);
    }
  }

  // A missing file says why; a file of at most one byte is just empty.
  EXPECT_FALSE(bibo_.LoadLibrary((dir_ / "none.bib").string()));
  EXPECT_EQ(bibo_.TakeMessages().size(), 1u);
  WriteBytes(dir_ / "one.bib", {0x02});
  EXPECT_TRUE(bibo_.LoadLibrary((dir_ / "one.bib").string()));
  EXPECT_TRUE(bibo_.Items.empty());
  EXPECT_TRUE(bibo_.TakeMessages().empty());
}

TEST_F(Bibo, LibrariesTakeTheHeadersVersionAndSkipObjectsWithoutPins) {
  TWriter w;
  w.Write(FileHeader().data(), 3);
  w.WriteByte(2);  // version 2: no inversion flags
  w.WriteByte(0);
  w.WriteInteger(3);
  TText text;
  w.WriteString("TText");
  text.SaveData(w);
  TPlatine sheet;
  auto* gate = gen::Place(sheet, "TBTAnd", 0, 0);
  w.WriteString("TBTAnd");
  TWriter gateRecord;
  gate->SaveData(gateRecord);
  // Without the three flags a version-2 record ends after "turned".
  w.Write(gateRecord.Bytes().data(), gateRecord.Size() - 3);
  TMakro macro;
  macro.MacroName = "M";
  w.WriteString("TMakro");
  macro.SaveData(w);  // no body: a library macro ends after its name
  WriteBytes(dir_ / "v2.bib", w.Bytes());
  ASSERT_TRUE(bibo_.LoadLibrary((dir_ / "v2.bib").string()));
  EXPECT_EQ(bibo_.Version, 2);
  ASSERT_EQ(bibo_.Items.size(), 2u);
  EXPECT_STREQ(bibo_.Items[0]->ClassName(), "TBTAnd");
  EXPECT_EQ(bibo_.Items[0]->Number, 0);
  EXPECT_EQ(bibo_.Items[0]->InputPins[0].Stub, nullptr);
  EXPECT_STREQ(bibo_.Items[1]->ClassName(), "TMakro");
}

// Every class with pins goes through a library file and back: its record is
// read exactly as written, so any of them can be offered.
TEST_F(Bibo, EveryRegisteredClassWithPinsLoadsFromALibrary) {
  std::vector<std::string> names;
  for (const std::string& name : ClassRegistry::Instance().Names())
    if (ClassRegistry::Instance().Create(name)->HasPins) names.push_back(name);
  ASSERT_GT(names.size(), 50u);
  ASSERT_TRUE(bibo_.LoadLibraryBytes(LibraryFileBytes(names)));
  std::vector<std::string> loaded;
  for (const auto& item : bibo_.Items) loaded.push_back(item->ClassName());
  EXPECT_EQ(loaded, names);
}

// Devices are written as hardware components with their device and come
// back as the same device.
TEST_F(Bibo, EveryDeviceNameLoadsFromALibrary) {
  std::vector<std::string> names, shown;
  for (const std::string& name : ClassRegistry::Instance().DeviceNames()) {
    names.push_back(name);
    shown.push_back(static_cast<TIOBauteil&>(*ClassRegistry::Instance().Create(name)).DisplayName);
  }
  ASSERT_GT(names.size(), 70u);
  ASSERT_TRUE(bibo_.LoadLibraryBytes(LibraryFileBytes(names)));
  std::vector<std::string> loaded;
  for (const auto& item : bibo_.Items) loaded.push_back(static_cast<TIOBauteil&>(*item).DisplayName);
  EXPECT_EQ(loaded, shown);
}

// ---- the macro palette --------------------------------------------------------------

TEST_F(Bibo, MacroPaletteListsTheFolderAlphabeticallyAndSkipsDamagedFiles) {
  const fs::path folder = dir_ / "macros";
  fs::create_directories(folder);
  WriteBytes(folder / "zeta.mak", MacroFileBytes({"A"}));
  WriteBytes(folder / "Alpha.MAK", MacroFileBytes({"IN", "OUT", "CLK"}));
  std::vector<uint8_t> broken = MacroFileBytes({"X"});
  broken.resize(30);  // inside the inner circuit
  WriteBytes(folder / "broken.mak", broken);
  WriteBytes(folder / "notes.txt", {'x'});
  int progressCalls = 0;
  bibo_.OnProgress = [&](int done, int total) {
    ++progressCalls;
    EXPECT_EQ(total, 3);
  };

  ASSERT_TRUE(bibo_.SetMacroFolder(folder.string()));
  EXPECT_TRUE(bibo_.ShowingMacros());
  EXPECT_EQ(bibo_.Caption(), "Makros");
  EXPECT_EQ(bibo_.Picture(), "MAKRO");
  EXPECT_EQ(progressCalls, 3);
  ASSERT_EQ(bibo_.Items.size(), 2u);
  auto& alpha = static_cast<TMakro&>(*bibo_.Items[0]);
  auto& zeta = static_cast<TMakro&>(*bibo_.Items[1]);
  EXPECT_EQ(alpha.DisplayName, "Alpha");
  EXPECT_EQ(alpha.MacroName, "Alpha");
  EXPECT_EQ(alpha.FilePath, folder.string() + "/Alpha.MAK");
  EXPECT_EQ(alpha.PinTotal, 4);
  EXPECT_EQ(alpha.InputPins[0].Label, "IN");
  EXPECT_EQ(alpha.InputPins[1].Label, "OUT");
  EXPECT_EQ(alpha.OutputPins[0].Label, "CLK");
  EXPECT_EQ(zeta.DisplayName, "zeta");
  EXPECT_EQ(zeta.InputCount, 1);
  EXPECT_EQ(bibo_.ItemBottoms.size(), 2u);
  EXPECT_FALSE(bibo_.NoPaint);

  const auto messages = bibo_.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind((folder / "broken.mak").string() + ": ", 0), 0u) << messages[0];
  EXPECT_FALSE(fs::exists(dir_ / "temp" / "Temp.bib"));

  // A left click asks for the macro's file to be imported.
  const TBibo::ClickResult r = bibo_.Click({0, bibo_.ItemBottoms[0] + 1}, false);
  EXPECT_EQ(r.What, TBibo::ClickResult::PlaceMacro);
  EXPECT_EQ(r.MacroPath, folder.string() + "/zeta.mak");
  EXPECT_EQ(bibo_.ClickedMacro, &zeta);
  EXPECT_TRUE(bibo_.DeleteMacroCaption().empty());  // offered after a right click only

  // Another library forgets the clicked macro with the items.
  bibo_.ShowLibrary(2);
  EXPECT_EQ(bibo_.ClickedMacro, nullptr);
}

TEST_F(Bibo, MacroFolders) {
  // None set: the program folder, or its macro folder whatever its case.
  bibo_.ShowMacros();
  EXPECT_EQ(bibo_.MacroFolder, bibo_.ProgramFolder);
  EXPECT_TRUE(bibo_.Items.empty());
  EXPECT_TRUE(bibo_.TakeMessages().empty());
  fs::create_directories(dir_ / "makros");
  bibo_.MacroFolder.clear();
  bibo_.ShowMacros();
  EXPECT_EQ(bibo_.MacroFolder, bibo_.ProgramFolder + "makros/");

  // An empty folder gives an empty palette; a folder that does not exist
  // is not taken.
  fs::create_directories(dir_ / "empty");
  EXPECT_TRUE(bibo_.SetMacroFolder((dir_ / "empty").string()));
  EXPECT_TRUE(bibo_.Items.empty());
  EXPECT_EQ(bibo_.LayoutY, 20);
  EXPECT_FALSE(bibo_.SetMacroFolder((dir_ / "nowhere").string()));
  EXPECT_EQ(bibo_.MacroFolder, (dir_ / "empty").string() + "/");

  // An unwritable temporary folder: the palette is still built.
  WriteBytes(dir_ / "empty" / "m.mak", MacroFileBytes({"P"}));
  bibo_.TempFolder = (dir_ / "nowhere").string() + "/";
  bibo_.ShowMacros();
  EXPECT_EQ(bibo_.Items.size(), 1u);
  EXPECT_EQ(bibo_.TakeMessages().size(), 1u);
}

TEST_F(Bibo, DeletingAPaletteMacroAsksThenRemovesOnlyItsFile) {
  const fs::path folder = dir_ / "macros";
  fs::create_directories(folder);
  WriteBytes(folder / "keep.mak", MacroFileBytes({"A"}));
  WriteBytes(folder / "ring.mak", MacroFileBytes({"A", "B"}));
  ASSERT_TRUE(bibo_.SetMacroFolder(folder.string()));
  // A copy on a sheet, imported before.
  TPlatine sheet;
  TMakro* copy = ImportMacro((folder / "ring.mak").string(), sheet);

  // Without a right click on a macro nothing is offered.
  EXPECT_FALSE(bibo_.DeleteClickedMacro());
  bibo_.Click({0, bibo_.ItemBottoms[0] + 10}, true);
  EXPECT_EQ(bibo_.DeleteMacroCaption(), "Makro löschen: ring");

  std::string title, question;
  bool answer = false;
  bibo_.Confirm = [&](const std::string& t, const std::string& q) {
    title = t, question = q;
    return answer;
  };
  EXPECT_FALSE(bibo_.DeleteClickedMacro());  // cancelled
  EXPECT_EQ(title, "Makro löschen");
  EXPECT_EQ(question, "Möchten Sie das Makro \"ring\" wirklich löschen?");
  EXPECT_TRUE(fs::exists(folder / "ring.mak"));

  answer = true;
  EXPECT_TRUE(bibo_.DeleteClickedMacro());
  EXPECT_FALSE(fs::exists(folder / "ring.mak"));
  EXPECT_TRUE(fs::exists(folder / "keep.mak"));
  ASSERT_EQ(bibo_.Items.size(), 1u);
  EXPECT_EQ(bibo_.Items[0]->DisplayName, "keep");
  EXPECT_EQ(bibo_.ClickedMacro, nullptr);
  // The sheet's copy is its own.
  EXPECT_EQ(copy->InputCount, 1);
  EXPECT_EQ(PinCount(*copy->InnerCircuit()), 2);

  LanguageIndex = 1;
  bibo_.Click({0, 10}, true);
  EXPECT_EQ(bibo_.DeleteMacroCaption(), "Delete macro: keep");
  answer = false;
  bibo_.DeleteClickedMacro();
  EXPECT_EQ(title, "Delete macro");
  EXPECT_EQ(question, "OK to delete macro \"keep\" ?");
}

}  // namespace
}  // namespace telvarin
