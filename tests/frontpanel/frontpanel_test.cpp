// The front panel model: elements made with their components, placement
// and snapping, tabs, storage of every element class, settings files and
// the change caches of the panel-linked components.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/registry.h"
#include "frontpanel/bt_front.h"
#include "frontpanel/elements_display.h"
#include "frontpanel/elements_misc.h"
#include "frontpanel/elements_operating.h"
#include "frontpanel/settings_ini.h"
#include "project/project_file.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/temp_folder.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

TEST(FrontPanelElements, ComponentMakesNamedElementOnShownPageAndTakesItAlong) {
  CircuitFixture f;
  TDesign& page = f.GetProject().Panel.MainPage;
  TIOBauteil* led1 = f.Add("TBTLed");
  TIOBauteil* led2 = f.Add("TBTLed");
  ASSERT_NE(led2->FrontElement, nullptr);
  EXPECT_EQ(led1->FrontElement->ElementName, "LED1");
  EXPECT_EQ(led2->FrontElement->ElementName, "LED2");
  EXPECT_EQ(led2->FrontElement->Left, 16);
  EXPECT_EQ(led2->FrontElement->Top, 16);
  EXPECT_EQ(led2->FrontElement->OwnerDesign, &page);
  EXPECT_EQ(page.ElementCount(), 2);
  f.Root().Remove(led1);
  EXPECT_EQ(page.ElementCount(), 1);
  EXPECT_EQ(page.Elements[0].get(), led2->FrontElement);
  // The remaining LED is renumbered and its element's name follows.
  EXPECT_EQ(led2->Number, 1);
  EXPECT_EQ(led2->FrontElement->ElementName, "LED1");
}

TEST(FrontPanelElements, PushButtonWiringAndDigitalModes) {
  CircuitFixture f;
  auto* pb = f.Add("TBTTaster");
  auto& sw = static_cast<TSchalter&>(*pb->FrontElement);
  EXPECT_TRUE(sw.Taster);
  sw.Press();
  EXPECT_TRUE(sw.Eingeschaltet);
  sw.Release();
  EXPECT_FALSE(sw.Eingeschaltet);
  EXPECT_TRUE(static_cast<TPoti&>(*f.Add("TBTDPoti")->FrontElement).Digital);
  EXPECT_TRUE(static_cast<TSlider&>(*f.Add("TBTDSlider")->FrontElement).BisteDigital);
  EXPECT_TRUE(static_cast<TNumDisplay&>(*f.Add("TBTTextDisplay")->FrontElement).TextMode);
}

// ---- placement, snapping, resizing -------------------------------------------

struct PageFixture {
  TDesign page;
  PageFixture() {
    page.Width = 400;
    page.Height = 300;
  }
  TFP_Element* Label(int32_t left, int32_t top) {
    TFP_Element* e = page.AddElement("TBeschriftung");
    e->Left = left;
    e->Top = top;
    return e;
  }
};

TEST(FrontPanelPage, MovesStopAtTheEdges) {
  struct Case {
    int32_t dx, dy, left, top;
  } cases[] = {
      {-100, 0, 0, 50},    // the left edge is reached exactly
      {0, -100, 50, 0},    // the top edge likewise
      {400, 0, 50, 50},    // more than 6 past the right edge: cancelled on that axis
      {10, 400, 60, 50},   // past the bottom: only x moves
  };
  for (const Case& c : cases) {
    PageFixture f;
    TFP_Element* e = f.Label(50, 50);
    f.page.Select(e);
    f.page.MoveSelection(c.dx, c.dy);
    EXPECT_EQ(e->Left, c.left) << c.dx << "," << c.dy;
    EXPECT_EQ(e->Top, c.top) << c.dx << "," << c.dy;
  }
}

TEST(FrontPanelPage, DraggingSnapsToTheGridUnlessCtrl) {
  PageFixture f;
  TFP_Element* e = f.Label(50, 50);  // frame at 44
  f.page.Select(e);
  f.page.FramePress(e, Point{100, 60}, false);  // inside, not on a handle
  f.page.FrameMove(e, Point{107, 63}, false);   // 44 + 7 = 51 -> 48
  EXPECT_EQ(e->Left, 54);
  EXPECT_EQ(e->Top, 50);  // 44 + 3 = 47 -> 44: no move
  f.page.FrameRelease(e);
  f.page.FramePress(e, Point{100, 60}, false);
  f.page.FrameMove(e, Point{103, 61}, true);
  EXPECT_EQ(e->Left, 57);
  EXPECT_EQ(e->Top, 51);
}

TEST(FrontPanelPage, TwoSelectedHaveNoUsableHandles) {
  PageFixture f;
  TFP_Element* a = f.Label(10, 10);
  TFP_Element* b = f.Label(100, 10);
  f.page.Select(a);
  EXPECT_TRUE(f.page.Selection[0].HandleUsable(8));
  f.page.Select(b);
  for (int k = 1; k <= 8; ++k) EXPECT_FALSE(f.page.Selection[0].HandleUsable(k));
}

TEST(FrontPanelPage, CornerResizeOfASquareElementStaysSquare) {
  TDesign page;
  page.Width = page.Height = 500;
  TFP_Element* poti = page.AddElement("TPoti");  // 50 x 50 at (16, 16)
  page.Select(poti);
  const Rect frame = page.Selection[0].FrameRect();
  page.FramePress(poti, Point{frame.Right - 2, frame.Bottom - 2}, false);  // handle 8
  ASSERT_EQ(page.Selection[0].Handle, 8);
  page.FrameMove(poti, Point{frame.Right - 2 + 40, frame.Bottom - 2 + 12}, false);
  page.FrameRelease(poti);
  EXPECT_EQ(poti->Width, poti->Height);
  EXPECT_EQ(poti->Width, 90);
}

TEST(FrontPanelPage, HitTestTopmostFirstAndRubberBand) {
  PageFixture f;
  TFP_Element* a = f.Label(10, 10);
  TFP_Element* b = f.Label(20, 15);
  EXPECT_EQ(f.page.HitTest(Point{25, 20}), 1);
  EXPECT_EQ(f.page.HitTest(Point{10, 10}), 0);  // edges inclusive
  EXPECT_EQ(f.page.HitTest(Point{300, 200}), -1);
  f.page.MousePress(Point{0, 0}, false);
  f.page.MouseMove(Point{25, 25}, true);
  f.page.MouseRelease(Point{25, 25});
  EXPECT_TRUE(f.page.IsSelected(a));
  EXPECT_TRUE(f.page.IsSelected(b));
}

TEST(FrontPanelPage, DuplicateAndStackingOrder) {
  PageFixture f;
  auto* label = static_cast<TBeschriftung*>(f.Label(30, 40));
  label->Text.Set("Hallo");
  label->SetBisteTransparent(true);
  f.page.Select(label);
  f.page.DuplicateSelection();
  ASSERT_EQ(f.page.ElementCount(), 2);
  auto* copy = static_cast<TBeschriftung*>(f.page.Elements[1].get());
  EXPECT_EQ(copy->Left, 34);
  EXPECT_EQ(copy->Top, 44);
  EXPECT_EQ(copy->Text.Get(), "Hallo");
  EXPECT_TRUE(copy->BisteTransparent);
  f.page.DeselectAll();
  f.page.Select(label);
  f.page.ToFront();
  EXPECT_EQ(f.page.Elements[1].get(), label);
  EXPECT_EQ(label->ZOrderNo, 2);
  std::swap(f.page.Elements[0], f.page.Elements[1]);
  f.page.RestoreZOrder();
  EXPECT_EQ(f.page.Elements[1].get(), label);
}

// A frame drawn before the elements lies beneath them; decorations are read
// after the components' elements, so only the saved stacking numbers keep
// the frame beneath after a reload.
TEST(FrontPanelStorage, SavedProjectKeepsTheStackingOrder) {
  TempFolder dir;
  CircuitFixture f;
  Project& p = f.GetProject();
  TFP_Element* frame = p.Panel.AddElement("TRahmen");
  TIOBauteil* led = f.Add("TBTLed");
  ASSERT_EQ(p.Panel.MainPage.Elements.back().get(), led->FrontElement);
  SaveProject(dir.File("order.prj"), p);
  Project back;
  LoadProject(dir.File("order.prj"), back);
  ASSERT_EQ(back.Panel.MainPage.ElementCount(), 2);
  EXPECT_STREQ(back.Panel.MainPage.Elements.front()->ClassName(), frame->ClassName());
  EXPECT_STREQ(back.Panel.MainPage.Elements.back()->ClassName(), "TPLED");
}

// Run-mode tab order: operating elements in list order, a nested page's in
// its place; hidden, disabled and display elements are passed over.
TEST(FrontPanelPage, TabOrderDescendsIntoPagesAndWraps) {
  TDesign page;
  page.isEditing = false;
  EXPECT_EQ(NextInTabOrder(page, nullptr, true), nullptr);
  TFP_Element* s1 = page.AddElement("TSchalter");
  TFP_Element* led = page.AddElement("TPLED");
  auto* nested = static_cast<TDesign*>(page.AddElement("TDesign"));
  nested->isEditing = false;
  TFP_Element* p2 = nested->AddElement("TPoti");
  nested->AddElement("TSchalter")->Visible = false;
  page.AddElement("TSlider")->Enabled = false;
  TFP_Element* n3 = page.AddElement("TNumEingabe");
  auto* hiddenPage = static_cast<TDesign*>(page.AddElement("TDesign"));
  hiddenPage->isEditing = false;
  hiddenPage->AddElement("TSchalter");
  hiddenPage->IsVisible = false;

  struct Case {
    const TFP_Element* from;
    bool forward;
    const TFP_Element* to;
  } cases[] = {
      {nullptr, true, s1}, {s1, true, p2},  {p2, true, n3},  {n3, true, s1},       // forward, wrapping
      {nullptr, false, n3}, {n3, false, p2}, {p2, false, s1}, {s1, false, n3},     // backward, wrapping
      {led, true, s1},     {led, false, n3},                                        // from outside the order
  };
  for (const Case& c : cases) EXPECT_EQ(NextInTabOrder(page, c.from, c.forward), c.to);

  // One focusable element: it stays.
  TDesign single;
  single.isEditing = false;
  TFP_Element* only = single.AddElement("TPoti");
  EXPECT_EQ(NextInTabOrder(single, only, true), only);
  only->Enabled = false;
  EXPECT_EQ(NextInTabOrder(single, only, false), nullptr);
}

// ---- tabs -------------------------------------------------------------------

TEST(FrontPanelTabs, OnlyEmptyPagesAreDeletedAndLaterPagesMoveDown) {
  TFrontplatte panel;
  std::string shown;
  panel.OnMessage = [&](const PanelMessage& m) {
    shown = m.Text;
    return false;
  };
  panel.AddTab();
  panel.AddTab();
  TFP_Element* onThird = panel.AddElement("TBeschriftung");  // page 2
  EXPECT_EQ(onThird->FrontplattenNR, 2);
  EXPECT_FALSE(panel.DeleteTab());
  EXPECT_EQ(shown, "Es können nur leere Frontplatten gelöscht werden!");
  panel.SetActiveTab(1);
  EXPECT_TRUE(panel.DeleteTab());
  EXPECT_EQ(panel.Tabs.size(), 2u);
  EXPECT_EQ(onThird->FrontplattenNR, 1);
  EXPECT_EQ(panel.ActiveTab, 1);
  EXPECT_FALSE(panel.ActivatePage(5));  // from another program: checked
  EXPECT_TRUE(panel.ActivatePage(0));
}

TEST(FrontPanelTabs, ElementsBeyondTheLastTabGetTabs) {
  TFrontplatte panel;
  panel.AddElement("TRahmen")->SetFrontplattenNR(3);
  panel.CheckeFrontplattenNummern();
  EXPECT_EQ(panel.Tabs.size(), 4u);
  EXPECT_EQ(panel.Tabs[3], "Frontplatte 4");
  EXPECT_EQ(panel.ActiveTab, 3);
}

// Reading elements one at a time (a paste onto a panel showing its second
// tab) leaves the tabs, the shown tab and every element's visibility as the
// full check over the whole panel makes them.
TEST(FrontPanelTabs, ElementsReadOneAtATimeShowAsTheFullCheckShows) {
  CircuitFixture source;
  const int32_t pages[] = {0, 1, 1, 2, 0, 300};
  for (const int32_t page : pages) source.Add("TBTLed")->FrontElement->SetFrontplattenNR(page);
  TWriter clip;
  source.Root().SaveCircuit(clip, false, false);

  for (const int32_t shown : {0, 1}) {
    SCOPED_TRACE(shown);
    CircuitFixture target;
    TFrontplatte& panel = target.GetProject().Panel;
    panel.AddTab();
    panel.SetActiveTab(shown);
    target.Add("TBTSchalter");
    TReader r(clip.Bytes());
    target.Root().LoadCircuit(r, 3, false, false);
    std::vector<bool> read;
    for (const auto& e : panel.MainPage.Elements) read.push_back(e->Visible);
    const auto tabs = panel.Tabs.size();
    const int32_t active = panel.ActiveTab;

    panel.CheckeFrontplattenNummern();
    std::vector<bool> full;
    for (const auto& e : panel.MainPage.Elements) full.push_back(e->Visible);
    EXPECT_EQ(read, full);
    EXPECT_EQ(tabs, panel.Tabs.size());
    EXPECT_EQ(active, panel.ActiveTab);
    EXPECT_EQ(tabs, 256u);  // page 300 asks for more tabs than there may be
  }
}

// ---- storage ------------------------------------------------------------------

TEST(FrontPanelStorage, BaseDataBytesAndVersionTwo) {
  TRahmen frame;
  frame.ZOrderNo = 3;
  frame.FrontplattenNR = 1;
  frame.Hint = "H";
  TWriter w;
  frame.SaveData(w);
  const std::vector<uint8_t> expected = {0x02, 3, 0x08, 0x02, 1, 0x06, 1, 'H', 0x08,
                                         185, 0, 41, 0, 0, 0};
  EXPECT_EQ(w.Bytes(), expected);

  // Version 2: stacking number and transparency only.
  const std::vector<uint8_t> old = {0x02, 5, 0x09, 10, 0, 20, 0, 1, 1};
  TRahmen back;
  TReader r(old);
  back.LoadData(r, 2);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(back.ZOrderNo, 5);
  EXPECT_TRUE(back.BisteTransparent);
  EXPECT_EQ(back.FrontplattenNR, 0);
  EXPECT_EQ(back.Hint, "");
  EXPECT_FALSE(back.RuntimeEditable);
  EXPECT_EQ(back.Width, 10);
  EXPECT_EQ(back.Shape, 1);
}

// A project with a component of every panel-linked class, a decoration of
// every kind and a macro page holding a label.
std::vector<uint8_t> EveryClassProject() {
  Project p;
  const std::vector<std::string> classes = ClassRegistry::Instance().Names();
  int placed = 0;
  for (const std::string& name : classes) {
    std::unique_ptr<TBauteil> object;
    try {
      object = ClassRegistry::Instance().Create(name);
    } catch (const StreamError&) {
      continue;  // a device name whose device is not built
    }
    auto* front = dynamic_cast<TBTFront*>(object.get());
    if (!front || front->FrontClassName.empty()) continue;
    auto* c = p.Root.Add(std::move(object));
    static_cast<TIOBauteil*>(c)->X = 300 + 200 * placed++;
  }
  EXPECT_GE(placed, 36);
  for (const char* d : {"TBeschriftung", "TRahmen", "TFlaeche", "TLogo", "TSkale"})
    p.Panel.MainPage.AddElement(d)->Hint = d;
  return SaveProjectBytes(p);
}

TEST(FrontPanelStorage, EveryElementClassLoadsAndResavesByteForByte) {
  const std::vector<uint8_t> first = EveryClassProject();
  Project loaded;
  LoadProjectBytes(first, loaded);
  EXPECT_EQ(loaded.Panel.MainPage.ElementCount(), 36 + 5);
  EXPECT_EQ(SaveProjectBytes(loaded), first);
}

TEST(FrontPanelStorage, HostileElementRecordsFailWithTheStreamMessageAndKeepWhatWasRead) {
  const std::vector<uint8_t> good = EveryClassProject();
  // Truncated in the middle of the element data.
  for (size_t cut : {good.size() / 3, good.size() / 2, good.size() - 200}) {
    Project p;
    const std::vector<uint8_t> part(good.begin(), good.begin() + cut);
    try {
      LoadProjectBytes(part, p);
      ADD_FAILURE() << "loaded a truncated file, cut " << cut;
    } catch (const StreamError& e) {
      EXPECT_STREQ(e.what(), kErrReadError);
    }
  }
  // An unknown element class in the main page's decoration list.
  Project empty;
  std::vector<uint8_t> bytes = SaveProjectBytes(empty);
  // header (5), no objects (2), then the decoration count (2)
  bytes.erase(bytes.begin() + 7, bytes.begin() + 9);
  const std::vector<uint8_t> list = {0x02, 1, 0x06, 5, 'T', 'N', 'o', 'n', 'e'};
  bytes.insert(bytes.begin() + 7, list.begin(), list.end());
  Project q;
  try {
    LoadProjectBytes(bytes, q);
    ADD_FAILURE();
  } catch (const StreamError& e) {
    EXPECT_EQ(std::string(e.what()), ClassNotFoundMessage("TNone"));
  }
}

// ---- settings files ---------------------------------------------------------------

TEST(FrontPanelSettings, SaveLoadAndCheckOnly) {
  const auto dir = std::filesystem::temp_directory_path() / "telvarin_fp_settings";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "a.EST").string();
  CircuitFixture f;
  auto& sw = static_cast<TSchalter&>(*f.Add("TBTSchalter")->FrontElement);
  auto& poti = static_cast<TPoti&>(*f.Add("TBTPoti")->FrontElement);
  TFrontplatte& panel = f.GetProject().Panel;
  sw.SetEingeschaltet(true);
  poti.SetValue(42);
  panel.SaveSettingsFile(file, "/x/anlage.prj");
  const SettingsIni ini = SettingsIni::Load(file);
  EXPECT_EQ(ini.ReadString("Telvarin", "Project", ""), "ANLAGE");
  EXPECT_EQ(ini.ReadString("MainModul.S1", "Status", ""), "1");
  EXPECT_TRUE(panel.SettingsMatch(ini));

  sw.SetEingeschaltet(false);
  poti.SetValue(0);
  EXPECT_EQ(panel.LoadSettingsFile(file), TFrontplatte::LoadResult::Loaded);
  EXPECT_TRUE(sw.Eingeschaltet);
  EXPECT_DOUBLE_EQ(poti.Value, 42);

  // Another project's file: asked, and No changes nothing.
  SettingsIni other = ini;
  other.WriteBool("MainModul.S7", "Status", false);
  other.Save(file);
  sw.SetEingeschaltet(false);
  std::vector<std::string> asked;
  panel.OnMessage = [&](const PanelMessage& m) {
    asked.push_back(m.Title.German);
    return false;
  };
  EXPECT_EQ(panel.LoadSettingsFile(file), TFrontplatte::LoadResult::Declined);
  EXPECT_FALSE(sw.Eingeschaltet);
  EXPECT_EQ(asked, std::vector<std::string>{"Warnung"});

  std::ofstream(file) << "[Other]\nx=1\n";
  EXPECT_EQ(panel.LoadSettingsFile(file), TFrontplatte::LoadResult::NotASettingsFile);
  std::filesystem::remove_all(dir);
}

// The reader keeps the first line of a key and of a section, finds both
// without regard to case, and writes back what it kept.
TEST(FrontPanelSettings, ReaderKeepsTheFirstOfEachNameInAnyCase) {
  const SettingsIni ini = SettingsIni::Parse(
      "; comment\r\nstray=1\r\n[Telvarin]\r\nProject=A\r\nproject=B\r\n  Left = 12 \r\n"
      "[MainModul.S1]\nStatus=1\n[TELVARIN]\nTop=7\nPROJECT=C\n");
  EXPECT_EQ(ini.ReadString("telvarin", "PROJECT", ""), "A");
  EXPECT_EQ(ini.ReadInteger("Telvarin", "left", 0), 12);
  EXPECT_EQ(ini.ReadInteger("Telvarin", "Top", 0), 7);  // a later header of the same section adds to it
  EXPECT_FALSE(ini.KeyExists("Telvarin", "stray"));
  EXPECT_EQ(ini.Text(), "[Telvarin]\r\nProject=A\r\nLeft=12\r\nTop=7\r\n\r\n[MainModul.S1]\r\nStatus=1\r\n\r\n");

  SettingsIni edited = ini;
  edited.WriteInteger("TELVARIN", "LEFT", 3);
  edited.EraseSection("mainmodul.s1");
  edited.WriteString("New", "k", "v");
  EXPECT_EQ(edited.Text(), "[Telvarin]\r\nProject=A\r\nLeft=3\r\nTop=7\r\n\r\n[New]\r\nk=v\r\n\r\n");
  EXPECT_EQ(edited.ReadString("new", "K", ""), "v");
}

TEST(FrontPanelSettings, AFileBeyondTheSizeLimitReadsAsEmpty) {
  TempFolder dir;
  std::string big = "[Telvarin]\r\nProject=A\r\n";
  big.resize(SettingsIni::kMaxFileBytes + 1, ';');
  dir.Write("big.EST", big);
  EXPECT_TRUE(SettingsIni::Load(dir.File("big.EST")).Sections().empty());
  big.resize(SettingsIni::kMaxFileBytes);
  dir.Write("big.EST", big);
  EXPECT_EQ(SettingsIni::Load(dir.File("big.EST")).ReadString("Telvarin", "Project", ""), "A");
}

// Damaged copies of a saved settings file: the reader writes back what it
// read so that it reads the same, and a panel loads each without harm and
// saves what it took so that a fresh panel takes the same.
TEST(FrontPanelSettings, DamagedFilesLoadAndSaveStably) {
  TempFolder dir;
  auto panelWithElements = [](CircuitFixture& f) {
    for (const char* c : {"TBTSchalter", "TBTPoti", "TBTTaster", "TBTSlider", "TBTNumEingabe", "TBTHexInput",
                          "TBTAuswahlliste", "TBTDPoti"})
      f.Add(c);
    f.GetProject().Panel.OnMessage = [](const PanelMessage&) { return true; };
    return &f.GetProject().Panel;
  };
  CircuitFixture original;
  panelWithElements(original)->SaveSettingsFile(dir.File("good.EST"), "/x/anlage.prj");
  const std::string good = dir.Read("good.EST");
  test::ForEachDamagedCopy(
      good,
      [&](const std::string& bytes) {
        const SettingsIni ini = SettingsIni::Parse(bytes);
        ASSERT_EQ(SettingsIni::Parse(ini.Text()).Text(), ini.Text()) << bytes;
        dir.Write("in.EST", bytes);
        CircuitFixture once, twice;
        panelWithElements(once)->LoadSettingsFile(dir.File("in.EST"));
        once.GetProject().Panel.SaveSettingsFile(dir.File("once.EST"), "/x/anlage.prj");
        panelWithElements(twice)->LoadSettingsFile(dir.File("once.EST"));
        twice.GetProject().Panel.SaveSettingsFile(dir.File("twice.EST"), "/x/anlage.prj");
        ASSERT_EQ(dir.Read("twice.EST"), dir.Read("once.EST")) << bytes;
      },
      300);
}

// ---- change caches ------------------------------------------------------------------

TEST(PanelLinked, SwitchOnAtStartDrivesItsOutputBeforeTheFirstCycle) {
  CircuitFixture f;
  TIOBauteil* s = f.Add("TBTSchalter");
  static_cast<TSchalter&>(*s->FrontElement).DefaultOn = true;
  f.GetProject().Panel.RememberLastSetting = true;
  static_cast<TSchalter&>(*s->FrontElement).SetEingeschaltet(true);
  f.Start();
  EXPECT_EQ(s->OutputValue(0), kHigh);
  f.Stop();
}

TEST(PanelLinked, LedFollowsGateAndIsClearedAtStop) {
  CircuitFixture f;
  TIOBauteil* s = f.Add("TBTSchalter");
  TIOBauteil* inv = f.Add("TBTInverter");
  TIOBauteil* led = f.Add("TBTLed");
  f.Wire(s, 0, inv, 0);
  f.Wire(inv, 0, led, 0);
  auto& sw = static_cast<TSchalter&>(*s->FrontElement);
  auto& lamp = static_cast<TPLED&>(*led->FrontElement);
  f.Start();
  f.Step(2);
  EXPECT_TRUE(lamp.Eingeschaltet);
  sw.Press();
  f.Step(2);
  EXPECT_FALSE(lamp.Eingeschaltet);
  sw.Press();
  f.Step(2);
  EXPECT_TRUE(lamp.Eingeschaltet);
  f.Stop();
  EXPECT_FALSE(lamp.Eingeschaltet);
}

TEST(PanelLinked, FirstCycleAfterAStartAlwaysSends) {
  CircuitFixture f;
  TIOBauteil* poti = f.Add("TBTPoti");
  auto& e = static_cast<TPoti&>(*poti->FrontElement);
  e.SetValue(0);  // the element holds 0, like a fresh output
  f.Start();
  poti->SetAnalogOutput(0, 7);  // something else in the cell
  f.Step();
  EXPECT_EQ(poti->OutputValue(0), 0);
  f.Stop();
}

TEST(PanelLinked, DisplaysWithOpenInputs) {
  CircuitFixture f;
  auto* hex = f.Add("THexDisplay" == std::string() ? "" : "TBTHexDisplay");
  auto* proj = f.Add("TBTProjektor");
  // Enough slides for the open input's level: the index is held to their number.
  static_cast<TProjektor&>(*proj->FrontElement).Pictures.assign(6, "missing.bmp");
  auto* co = f.Add("TBTCounter");
  auto* src = f.Source(1);
  f.Wire(src, 0, co, 1);  // DN driven, UP and /RST open (high)
  f.Start();
  f.Step();
  EXPECT_EQ(static_cast<THexDisplay&>(*hex->FrontElement).Stand, 15);
  EXPECT_EQ(static_cast<TProjektor&>(*proj->FrontElement).PictureIndex, 5);
  src->SetLogic(0, true);
  f.Step();
  src->SetLogic(0, false);
  f.Step();
  EXPECT_EQ(static_cast<fp::TCounter&>(*co->FrontElement).CZaehlerstand, 9999);
  f.Stop();
}

TEST(PanelLinked, AsciiDisplayAppendsOnFallingClock) {
  CircuitFixture f;
  auto* ascii = f.Add("TBTASCII_Display");
  auto* src = f.Source(9);
  for (int i = 0; i < 9; ++i) f.Wire(src, i, ascii, i);
  auto& e = static_cast<TASCII_Display&>(*ascii->FrontElement);
  f.Start();
  auto pulse = [&](int code) {
    for (int b = 0; b < 8; ++b) src->SetLogic(b, (code >> b) & 1);
    src->SetLogic(8, true);
    f.Step();
    src->SetLogic(8, false);
    f.Step();
  };
  pulse('H');
  pulse(0);
  pulse('i');
  EXPECT_EQ(e.Text, "Hi");
  f.Stop();
}

TEST(PanelLinked, PotentiometerSteps) {
  TPoti p;
  p.Steps = 1000;
  p.RightValue = 10;
  p.SetStep(500);
  EXPECT_DOUBLE_EQ(p.Value, 5.0);
  p.Characteristic = 1;
  EXPECT_NEAR(p.ValueAt(500), 10 * (std::sqrt(10.0) - 1) / 9, 1e-12);
  p.Characteristic = 0;
  p.SetValue(5.005);  // between two steps: the first step beyond
  EXPECT_EQ(p.Step, 501);
}

}  // namespace
}  // namespace telvarin
