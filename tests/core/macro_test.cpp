// Macros: pins from the inner macro pins, transparent nets, nesting, the
// body in the stream and macro files.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/file_format.h"
#include "project/project_file.h"
#include "tests/support/circuit_fixture.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

void Seg(TPlatine& c, Point a, Point b) {
  auto s = std::make_unique<TSegment>();
  s->X1 = a.X, s->Y1 = a.Y, s->X2 = b.X, s->Y2 = b.Y;
  c.Add(std::move(s))->SetSelected(false);
}

TBTPin* AddPin(TMakro* m, const char* name, int32_t y) {
  auto* pin = static_cast<TBTPin*>(gen::Place(*m->InnerCircuit(), "TBTPin", 200, y));
  pin->Rename(name);
  return pin;
}

TEST(Macro, ThreeMacroPinsGiveTwoInputsAndTwoOutputs) {
  TPlatine root;
  TMakro* m = AddMacro(root, "ADD");
  AddPin(m, "A", 100);
  AddPin(m, "B", 200);
  AddPin(m, "SUM", 300);
  EXPECT_EQ(m->PinTotal, 4);
  ASSERT_EQ(m->InputCount, 2);
  ASSERT_EQ(m->OutputCount, 2);
  EXPECT_EQ(m->InputPins[0].Label, "A");
  EXPECT_EQ(m->InputPins[1].Label, "B");
  EXPECT_EQ(m->OutputPins[0].Label, "SUM");
  EXPECT_EQ(m->OutputPins[1].Label, "");  // the fourth pin has no inner pin
  // Every macro pin has a stub on the outer sheet.
  for (const TPin& p : m->InputPins) EXPECT_GE(root.IndexOf(p.Stub), 0);
  for (const TPin& p : m->OutputPins) EXPECT_GE(root.IndexOf(p.Stub), 0);
}

TEST(Macro, RemovingAMacroPinRenumbersAndRelabels) {
  TPlatine root;
  TMakro* m = AddMacro(root, "M");
  TBTPin* a = AddPin(m, "A", 100);
  TBTPin* b = AddPin(m, "B", 200);
  TBTPin* c = AddPin(m, "C", 300);
  m->InnerCircuit()->Remove(a);
  EXPECT_EQ(b->Number, 1);
  EXPECT_EQ(c->Number, 2);
  EXPECT_EQ(m->InputCount, 1);
  EXPECT_EQ(m->InputPins[0].Label, "B");
  EXPECT_EQ(m->OutputPins[0].Label, "C");
  c->Rename("Z");
  EXPECT_EQ(m->OutputPins[0].Label, "Z");
}

// Removing a macro: its siblings are renumbered, their pages carry the new
// captions, and the host hears of it only afterwards.
TEST(Macro, RemovingAMacroRenumbersBeforeTheHostIsTold) {
  struct Host : CircuitHost {
    std::vector<std::string> Heard;
    TPlatine* Sheet = nullptr;
    void NumberChanged(TIOBauteil& o) override {
      Heard.push_back("number " + static_cast<TMakro&>(o).Page->ElementName);
    }
    void ObjectRemoved(TIOBauteil* o) override {
      // Already renumbered when told.
      for (const auto& x : Sheet->Objects)
        if (x->IsMacro) Heard.push_back("removed, left " + static_cast<TMakro&>(*x).Page->ElementName);
    }
  } host;
  TPlatine root(&host);
  host.Sheet = &root;
  TMakro* alpha = AddMacro(root, "ALPHA");
  TMakro* beta = AddMacro(root, "BETA");
  EXPECT_EQ(beta->Page->ElementName, "Makro 2: BETA");
  root.Remove(alpha);
  EXPECT_EQ(beta->Number, 1);
  EXPECT_EQ(beta->Page->ElementName, "Makro 1: BETA");
  EXPECT_EQ(host.Heard, (std::vector<std::string>{"number Makro 1: BETA", "removed, left Makro 1: BETA"}));
  // The next macro placed continues from the new highest number.
  EXPECT_EQ(AddMacro(root, "GAMMA")->Page->ElementName, "Makro 2: GAMMA");
}

// Pasting into a macro's sheet (its tab) opens the progress window and
// closes it again, as loading a project does; nested macros keep it open
// until the outermost load ends.
TEST(Macro, PastingIntoAMacroSheetClosesTheProgressWindow) {
  struct Host : CircuitHost {
    int Shown = 0, Closed = 0;
    bool Open = false;
    void ShowProgress(const std::string&, bool) override { ++Shown, Open = true; }
    void CloseProgress() override { ++Closed, Open = false; }
  } host;
  TPlatine root(&host);
  TMakro* outer = AddMacro(root, "OUTER");
  AddMacro(*outer->InnerCircuit(), "INNER");
  gen::Place(*outer->InnerCircuit(), "TBTInverter", 600, 100);
  outer->InnerCircuit()->SelectAll(true);
  TWriter w;
  outer->InnerCircuit()->SaveCircuit(w, true);
  const std::vector<uint8_t> clip = w.Bytes();
  host.Shown = host.Closed = 0;
  TReader r(clip);
  outer->InnerCircuit()->LoadCircuit(r, kFormatVersion, false, false);
  EXPECT_GE(host.Shown, 2);  // the sheet and the macro inside it
  EXPECT_EQ(host.Closed, 1);
  EXPECT_FALSE(host.Open);
}

// A source outside, an inverter inside, and the inverter's output read
// outside again through a pin on the "input" side.
struct MacroCircuit {
  CircuitFixture f;
  test::TTestSource* src;
  TMakro* m;
  TIOBauteil* inner;
  TIOBauteil* reader;

  MacroCircuit() {
    src = f.Source(1);
    m = AddMacro(f.Root(), "INV");
    TBTPin* in = AddPin(m, "IN", 100);
    TBTPin* back = AddPin(m, "BACK", 300);  // pin 2 of 3: the macro's second input
    AddPin(m, "X", 500);
    inner = gen::Place(*m->InnerCircuit(), "TBTInverter", 600, 100);
    // A macro pin joins the net at the tip of its one input.
    Seg(*m->InnerCircuit(), in->InputPins[0].Tip, inner->InputPins[0].Tip);
    Seg(*m->InnerCircuit(), inner->OutputPins[0].Tip, back->InputPins[0].Tip);
    reader = f.Add("TBTAnd");  // its open second input reads 1: it follows the first
    Seg(f.Root(), src->OutputPins[0].Tip, m->InputPins[0].Tip);
    Seg(f.Root(), m->InputPins[1].Tip, reader->InputPins[0].Tip);
    f.Root().SelectAll(false);
  }
};

TEST(Macro, NetsPassMacroPinsInBothDirectionsWithoutDelay) {
  MacroCircuit c;
  c.f.Start();
  // The inner inverter reads the outer source's own cell.
  EXPECT_EQ(c.inner->InputSource(0), &c.src->OutputCellOf(0));
  // The outer reader reads the inner inverter's cell through the input-side pin.
  EXPECT_EQ(c.reader->InputSource(0), &c.inner->OutputCellOf(0));
  EXPECT_EQ(c.m->InnerInputSources[0], &c.src->OutputCellOf(0));
  EXPECT_EQ(c.m->InnerInputSources[1], &c.inner->OutputCellOf(0));
  c.src->SetLogic(0, true);
  c.f.Step();
  EXPECT_FALSE(CircuitFixture::High(c.inner, 0));
  c.src->SetLogic(0, false);
  c.f.Step();
  EXPECT_TRUE(CircuitFixture::High(c.inner, 0));
  // Inner circuits run after the objects of the sheet holding them: the
  // outer reader sees the inverter's new value in the next step.
  EXPECT_FALSE(CircuitFixture::High(c.reader, 0));
  c.f.Step();
  EXPECT_TRUE(CircuitFixture::High(c.reader, 0));
}

TEST(Macro, ThreeLevelsAreSteppedAndNumberedUniquely) {
  CircuitFixture f;
  TPlatine* level = &f.Root();
  std::vector<TIOBauteil*> rings;
  for (int depth = 0; depth < 3; ++depth) {
    TMakro* m = AddMacro(*level, "L" + std::to_string(depth));
    level = m->InnerCircuit();
    std::vector<TIOBauteil*> ring = gen::BuildInverterRing(*level, 3);
    rings.push_back(ring[0]);
  }
  f.Start();
  std::set<int32_t> nets;
  size_t segments = 0;
  std::vector<TPlatine*> circuits{&f.Root()};
  for (size_t i = 0; i < circuits.size(); ++i) {
    for (TSegment* s : circuits[i]->Wires) {
      ++segments;
      nets.insert(s->NetNumber);
    }
    for (TMakro* mm : circuits[i]->Macros) circuits.push_back(mm->InnerCircuit());
  }
  EXPECT_EQ(circuits.size(), 4u);
  EXPECT_EQ(nets.size(), 9u);  // three nets per ring, none shared between levels
  EXPECT_EQ(nets.count(0), 0u);
  f.Step();
  for (TIOBauteil* inv : rings) EXPECT_TRUE(CircuitFixture::High(inv, 0));
  f.Step();
  for (TIOBauteil* inv : rings) EXPECT_FALSE(CircuitFixture::High(inv, 0));
}

TEST(Macro, NestedProjectRoundTripsByteForByte) {
  MacroCircuit c;
  TMakro* deeper = AddMacro(*c.m->InnerCircuit(), "DEEP");
  AddPin(deeper, "X", 100);
  gen::BuildInverterRing(*deeper->InnerCircuit(), 5);
  c.m->Page->ZOrderNo = 3;
  c.m->Page->BisteTransparent = true;
  c.m->Page->FrontplattenNR = 2;
  // The page is on the third front panel: the panel has three.
  c.f.GetProject().Panel.Tabs = {"A", "B", "C"};
  const auto bytes = SaveProjectBytes(c.f.GetProject());
  Project back;
  LoadProjectBytes(bytes, back);
  EXPECT_EQ(SaveProjectBytes(back), bytes);
  TMakro* loaded = nullptr;
  for (auto& o : back.Root.Objects)
    if (o->IsMacro) loaded = static_cast<TMakro*>(o.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->MacroName.str(), "INV");
  EXPECT_EQ(loaded->InputCount, 1 + 1);
  EXPECT_EQ(loaded->Page->ElementName, "Makro 1: INV");
  EXPECT_EQ(loaded->Page->ZOrderNo, 3);
  EXPECT_TRUE(loaded->Page->BisteTransparent);
  EXPECT_EQ(loaded->Page->FrontplattenNR, 2);
  EXPECT_EQ(loaded->InnerCircuit()->ParentCircuit, &back.Root);
  EXPECT_EQ(loaded->InnerCircuit()->Root, &back.Root);
}

// A macro record with the given body layout around an empty inner circuit.
std::vector<uint8_t> MacroRecord(int layout, const std::vector<uint8_t>& innerStream) {
  TWriter w;
  w.WriteInteger(1);
  w.WriteString("TMakro");
  w.WriteInteger(3);                  // Kind
  for (int v : {100, 200, 0, 0}) w.WriteInteger(v);  // X, Y, no pins
  w.WriteBoolean(false);              // not rotated
  w.WriteString("OLD");
  if (layout == -2 || layout == -1) {
    w.WriteInteger(layout);
    w.WriteInteger(7);                // stacking number
    w.WriteBoolean(true);             // transparent
  }
  for (int v : {11, 12, 13, 14}) w.WriteInteger(v);  // left, top, width, height
  if (layout == -2) w.WriteInteger(5);  // front panel page
  w.Write(innerStream.data(), innerStream.size());
  w.WriteInteger(0);                  // the page's decorations
  w.WriteBoolean(false);              // no element
  return w.Take();
}

TEST(Macro, BodyLayouts) {
  const std::vector<uint8_t> empty = {0x02, 0};
  struct Case {
    int Layout;
    bool FromFile;
    int32_t ZOrder;
    bool Transparent;
    int32_t Page;
  } cases[] = {{-2, true, 7, true, 5}, {-2, false, 7, true, 0}, {-1, true, 7, true, 0}, {11, true, 0, false, 0}};
  for (const Case& c : cases) {
    TPlatine sheet;
    const auto bytes = MacroRecord(c.Layout, empty);
    TReader r(bytes);
    sheet.LoadCircuit(r, 3, false, c.FromFile);
    ASSERT_EQ(sheet.Objects.size(), 1u) << c.Layout;
    auto& m = static_cast<TMakro&>(*sheet.Objects[0]);
    EXPECT_EQ(m.Page->Left, 11) << c.Layout;
    EXPECT_EQ(m.Page->Height, 14) << c.Layout;
    EXPECT_EQ(m.Page->ZOrderNo, c.ZOrder) << c.Layout;
    EXPECT_EQ(m.Page->BisteTransparent, c.Transparent) << c.Layout;
    EXPECT_EQ(m.Page->FrontplattenNR, c.Page) << c.Layout;
    EXPECT_FALSE(m.Page->IsVisible);  // no elements
  }
}

TEST(Macro, AbsurdNestingIsRefusedWithAMessage) {
  std::vector<uint8_t> stream = {0x02, 0};
  for (int depth = 0; depth < 200; ++depth) stream = MacroRecord(-2, stream);
  TPlatine sheet;
  TReader r(stream);
  try {
    sheet.LoadCircuit(r, 3);
    FAIL();
  } catch (const StreamError& e) {
    EXPECT_NE(std::string(e.what()).find("64"), std::string::npos) << e.what();
  }
}

TEST(Macro, SaveAsMacroRefusals) {
  TPlatine root;
  gen::Place(root, "TBTAnd", 0, 0);
  ASSERT_TRUE(SaveAsMacroRefusal(root, 1).has_value());
  EXPECT_EQ(SaveAsMacroRefusal(root, 1)->rfind("Diese Schaltung hat keine Pins", 0), 0u);
  gen::Place(root, "TBTPin", 0, 400);
  EXPECT_FALSE(SaveAsMacroRefusal(root, 1).has_value());
  ASSERT_TRUE(SaveAsMacroRefusal(root, 2).has_value());
  EXPECT_EQ(SaveAsMacroRefusal(root, 2)->rfind("Diese Schaltung verwendet mehr als eine Frontplatte.\r", 0), 0u);
  // An open macro's inner circuit is never refused for the panel's pages.
  TMakro* m = AddMacro(root, "M");
  AddPin(m, "P", 0);
  EXPECT_FALSE(SaveAsMacroRefusal(*m->InnerCircuit(), 3).has_value());
  EXPECT_EQ(SaveAsMacroTitle("Hauptschaltung"), "Als Makro speichern (Hauptschaltung)");
}

TEST(Macro, SaveAndImportAMacroFile) {
  Project p;
  TIOBauteil* pinIn = gen::Place(p.Root, "TBTPin", 0, 0);
  TIOBauteil* pinOut = gen::Place(p.Root, "TBTPin", 0, 400);
  static_cast<TBTPin*>(pinIn)->Rename("IN");
  static_cast<TBTPin*>(pinOut)->Rename("OUT");
  TIOBauteil* inv = gen::Place(p.Root, "TBTInverter", 400, 0);
  Seg(p.Root, pinIn->InputPins[0].Tip, inv->InputPins[0].Tip);
  const std::string dir = ::testing::TempDir();
  SaveMacro(dir + "/Verstaerker_lang.txt", p.Root, p.Panel.MainPage, p.Panel);
  ASSERT_TRUE(std::filesystem::exists(dir + "/Verstaerker_lang.mak"));

  TPlatine target;
  gen::Place(target, "TBTAnd", 0, 0);
  TMakro* m = ImportMacro(dir + "/Verstaerker_lang.mak", target);
  EXPECT_EQ(m->MacroName.str(), "Verstaerke");  // base name cut to 10
  EXPECT_TRUE(m->Selected);
  EXPECT_EQ(m->InputPins[0].Label, "IN");
  EXPECT_EQ(m->OutputPins[0].Label, "OUT");
  EXPECT_EQ(m->InputCount, 1);
  EXPECT_EQ(PinCount(*m->InnerCircuit()), 2);
  EXPECT_EQ(m->Page->ElementName, "Makro 1: Verstaerke");
  // A macro file also loads as a project of its own (its inner circuit).
  Project asProject;
  LoadProject(dir + "/Verstaerker_lang.mak", asProject);
  EXPECT_EQ(PinCount(asProject.Root), 2);
}

TEST(Macro, NameDialogRenamesAndCaptionsThePage) {
  class Host : public DialogHost {
   public:
    bool Execute(DialogModel& m) override {
      auto& d = dynamic_cast<MacroNameDialog&>(m);
      EXPECT_EQ(d.Name, "OLD");
      d.Name = "STEUERUNG1";
      return true;
    }
  } host;
  TPlatine root;
  TMakro* m = AddMacro(root, "OLD");
  int told = 0;
  m->OnNameChanged = [&](TMakro*) { ++told; };
  SetDialogHost(&host);
  m->EditProperties();
  SetDialogHost(nullptr);
  EXPECT_EQ(m->MacroName.str(), "STEUERUNG1");
  EXPECT_EQ(m->Page->ElementName, "Makro: STEUERUNG1");
  EXPECT_EQ(told, 1);
}

TEST(Macro, AChainSplitOverNestedMacrosComputesLikeTheFlatOne) {
  CircuitFixture flat, nested;
  const auto a = gen::BuildNestedGateChain(flat.Root(), 200, 10, 4, false);
  const auto b = gen::BuildNestedGateChain(nested.Root(), 200, 10, 4, true);
  ASSERT_EQ(a.size(), b.size());
  flat.Start();
  nested.Start();
  for (int step = 0; step < 6; ++step) {
    flat.Step();
    nested.Step();
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i]->OutputValue(0), b[i]->OutputValue(0)) << step << " " << i;
  }
}

}  // namespace
}  // namespace telvarin
