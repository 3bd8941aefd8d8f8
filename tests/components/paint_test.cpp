// The body marks of the component classes, painted on a recording canvas,
// and what every registered class must keep to when it paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/grundbt.h"
#include "core/language.h"
#include "core/recording_canvas.h"
#include "core/registry.h"
#include "core/runner.h"
#include "tests/support/paint_check.h"

namespace telvarin {
namespace {

using namespace colours;
using test::ItemsOutside;
using test::Op;

// Returns nullptr when the created object is not a TGrundBT (or nothing was created); o then
// deletes it. Ownership is released from o only after the cast succeeds, so the object is never
// freed twice.
std::unique_ptr<TGrundBT> Make(const std::string& cls) {
  std::unique_ptr<TBauteil> o = ClassRegistry::Instance().Create(cls);
  auto* c = dynamic_cast<TGrundBT*>(o.get());
  if (!c) return nullptr;
  o.release();
  return std::unique_ptr<TGrundBT>(c);
}

// The shapes besides text that make a mark.
enum class Shape { None, Negation, Ground, Pulse, Triangle, Loop, Contact };

// Expected marks for one class, checked in both orientations.
struct MarkCase {
  const char* Class;
  std::vector<std::string> Texts;  // drawn inside the body
  int Height;                      // their font height; 0: shrunk to fit, turned upwards
  std::vector<int> Clocks;         // inputs with the clock triangle
  Shape Extra = Shape::None;
};

// Lets gtest print a case by its class name.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.Class; }

class BodyMark : public ::testing::TestWithParam<MarkCase> {
 protected:
  // The texts listed in the cases are the ones for language 0.
  void SetUp() override { LanguageIndex = 0; }
};

// Lines of a clock triangle at input i of c.
bool HasClockMark(const RecordingCanvas& canvas, const TGrundBT& c, int i) {
  // The triangle runs from 10 above the pin to a point 20 inside the body edge and back to 10
  // below. That is the left edge upright and the right edge when rotated. With the left edge at
  // 100 and y at 50, the lines are (100,40)-(120,50) and (120,50)-(100,60).
  const int32_t y = c.InputPins[i].Tip.Y;
  const int32_t edge = c.Rotated ? c.BodyRect.Right : c.BodyRect.Left;
  const int32_t tip = c.Rotated ? edge - 20 : edge + 20;
  return !canvas.LinesBetween({edge, y - 10}, {tip, y}).empty() &&
         !canvas.LinesBetween({tip, y}, {edge, y + 10}).empty();
}

int ClockMarkCount(const RecordingCanvas& canvas, const TGrundBT& c) {
  int n = 0;
  // Each input whose mark is present adds 1 to the count.
  for (int i = 0; i < c.InputCount; ++i) n += HasClockMark(canvas, c, i);
  return n;
}

// m is the body centre. A negation circle is detected by a line from 16 beyond the output edge at
// centre height to the edge 16 above the centre. Its presence must match Shape::Negation exactly,
// so no other shape may draw that line.
void CheckShape(const RecordingCanvas& canvas, const TGrundBT& c, Shape shape) {
  const Point m{(c.BodyRect.Left + c.BodyRect.Right) / 2, (c.BodyRect.Top + c.BodyRect.Bottom) / 2};
  const int32_t out = c.Rotated ? c.BodyRect.Left : c.BodyRect.Right;
  const int32_t outside = c.Rotated ? out - 16 : out + 16;
  const bool negation = !canvas.LinesBetween({outside, m.Y}, {out, m.Y - 16}).empty();
  EXPECT_EQ(negation, shape == Shape::Negation);
  auto polylines = canvas.OfKind(Op::Polyline);
  switch (shape) {
    case Shape::Ground: {
      // Exactly two filled black rectangles, in this order: a stem 6 wide from m.Y-24 to m.Y+6,
      // and a bar 50 wide from m.Y+6 to m.Y+22.
      std::vector<Rect> filled;
      for (const auto* r : canvas.OfKind(Op::Rectangle))
        if (!r->With.BrushClear && r->With.Brush == kBlack) filled.push_back(r->Box);
      EXPECT_EQ(filled,
                (std::vector<Rect>{{m.X - 3, m.Y - 24, m.X + 3, m.Y + 6}, {m.X - 25, m.Y + 6, m.X + 25, m.Y + 22}}));
      break;
    }
    case Shape::Pulse:
      // Exactly one polyline, with six points and pen width 4.
      ASSERT_EQ(polylines.size(), 1u);
      EXPECT_EQ(polylines[0]->Points.size(), 6u);
      EXPECT_EQ(polylines[0]->With.PenWidth, 4);
      break;
    case Shape::Triangle: {
      // Pointing at the output side.
      std::vector<const RecordingCanvas::Item*> triangles;
      // Only unfilled, three-point, black-outlined polygons count. The apex is the point furthest
      // toward the output side (largest X upright, smallest X rotated), and it must lie at centre
      // height.
      for (const auto* p : canvas.OfKind(Op::Polygon))
        if (p->Points.size() == 3 && p->With.Pen == kBlack && p->With.BrushClear) triangles.push_back(p);
      ASSERT_EQ(triangles.size(), 1u);
      const auto& pts = triangles[0]->Points;
      const auto apex =
          std::max_element(pts.begin(), pts.end(), [&](Point a, Point b) { return c.Rotated ? a.X > b.X : a.X < b.X; });
      EXPECT_EQ(apex->Y, m.Y);
      break;
    }
    case Shape::Loop:
      EXPECT_EQ(polylines.size(), 2u);
      break;
    // Besides the two polylines, exactly one unfilled rectangle lies strictly inside the body
    // horizontally.
    case Shape::Contact: {
      EXPECT_EQ(polylines.size(), 2u);
      int boxes = 0;
      for (const auto* r : canvas.OfKind(Op::Rectangle))
        boxes += r->Box.Left > c.BodyRect.Left && r->Box.Right < c.BodyRect.Right && r->With.BrushClear;
      EXPECT_EQ(boxes, 1);
      break;
    }
    // Covers None and Negation: neither may draw a polyline.
    default:
      EXPECT_TRUE(polylines.empty());
  }
}

// Each listed text must appear exactly once inside the body, which leaves pin labels out. With a
// fixed Height it is upright at that height; with 0 its angle is 900, the upward turn. The number
// of clock marks must equal the list, so no unlisted input has a triangle. ItemsOutside returns an
// empty string when nothing is drawn beyond the bounds.
TEST_P(BodyMark, DrawnInTheBody) {
  const MarkCase& p = GetParam();
  for (bool rotated : {false, true}) {
    SCOPED_TRACE(rotated ? "turned" : "upright");
    auto c = Make(p.Class);
    ASSERT_TRUE(c);
    c->SetRotated(rotated);
    RecordingCanvas canvas;
    c->Paint(canvas);
    for (const std::string& t : p.Texts) {
      std::vector<const RecordingCanvas::Item*> found;  // not the pin labels
      for (const auto* i : canvas.TextsEqual(t))
        if (test::Inside(test::ExtentOf(*i), c->BodyRect)) found.push_back(i);
      ASSERT_EQ(found.size(), 1u) << t;
      const auto& with = found[0]->With;
      if (p.Height > 0) {
        EXPECT_EQ(with.FontHeight, p.Height) << t;
        EXPECT_EQ(with.FontAngle, 0) << t;
      } else {
        EXPECT_EQ(with.FontAngle, 900) << t;
      }
      EXPECT_EQ(with.TextColour, kBlack) << t;
      EXPECT_TRUE(test::Inside(test::ExtentOf(*found[0]), c->BodyRect)) << t;
    }
    for (int i : p.Clocks) EXPECT_TRUE(HasClockMark(canvas, *c, i)) << "clock at input " << i;
    EXPECT_EQ(ClockMarkCount(canvas, *c), static_cast<int>(p.Clocks.size()));
    CheckShape(canvas, *c, p.Extra);
    Rect bounds;
    c->GetBounds(bounds);
    EXPECT_EQ(ItemsOutside(canvas, bounds), "");
  }
}

// Selected, the sign turns red like the rest of the symbol.
TEST_P(BodyMark, RedWhenSelected) {
  // Unlike DrawnInTheBody, c is used without checking it, so a class that is not a TGrundBT would
  // fail here by dereferencing nullptr.
  const MarkCase& p = GetParam();
  auto c = Make(p.Class);
  c->Selected = true;
  RecordingCanvas canvas;
  c->Paint(canvas);
  for (const std::string& t : p.Texts)
    for (const auto* i : canvas.TextsEqual(t))
      if (test::Inside(test::ExtentOf(*i), c->BodyRect)) EXPECT_EQ(i->With.TextColour, kRed) << t;
  for (const auto* l : canvas.OfKind(Op::Polyline)) EXPECT_EQ(l->With.Pen, kRed);
}

INSTANTIATE_TEST_SUITE_P(Gates, BodyMark,
                         ::testing::Values(MarkCase{"TBTInverter", {"1"}, 60, {}, Shape::Negation},
                                           MarkCase{"TBTAnd", {"&"}, 60, {}},
                                           MarkCase{"TBTNand", {"&"}, 60, {}, Shape::Negation},
                                           MarkCase{"TBTOr", {"1"}, 60, {}},  // the ">" and "=" are checked below
                                           MarkCase{"TBTNor", {"1"}, 60, {}, Shape::Negation},
                                           MarkCase{"TBTExor", {"1"}, 60, {}},  // the "=" is checked below
                                           MarkCase{"TBTVcc", {"+"}, 80, {}},
                                           MarkCase{"TBTMasse", {}, 0, {}, Shape::Ground},
                                           MarkCase{"TBTBustreiber", {"DBus"}, 0, {}}));

// Clocks holds input indices: the edge-triggered flip-flops carry the triangle at input 2.
INSTANTIATE_TEST_SUITE_P(FlipFlops, BodyMark,
                         ::testing::Values(MarkCase{"TBTRSFF", {}, 0, {}}, MarkCase{"TBTRSFFZ", {}, 0, {}},
                                           MarkCase{"TBTDFFZ", {}, 0, {}}, MarkCase{"TBTRSFFF", {}, 0, {2}},
                                           MarkCase{"TBTJKFF", {}, 0, {2}}, MarkCase{"TBTDFFF", {}, 0, {2}},
                                           MarkCase{"TBTMonoFlop", {"MoFlop"}, 0, {}},
                                           // 80 high: the body leaves no room for "DLY"
                                           MarkCase{"TBTOnOffDelay", {}, 0, {}},
                                           MarkCase{"TBTVerzoegerung", {"..."}, 60, {}},
                                           MarkCase{"TBTPowerOnReset", {"R"}, 40, {}}));

// Counters and shift registers carry the clock triangle at input 0, registers at input 1, and
// latches carry none.
INSTANTIATE_TEST_SUITE_P(
    Counters, BodyMark,
    ::testing::Values(MarkCase{"TBTCNT4", {"Zähler (4)"}, 0, {0}}, MarkCase{"TBTCNT16", {"Zähler (16)"}, 0, {0}},
                      MarkCase{"TBTCNT4D", {"Zähler (Dez)"}, 0, {0}},
                      MarkCase{"TBTCNTLD", {"Zähler, ladbar (Dez)"}, 0, {0}},
                      MarkCase{"TBTCNTL8", {"Zähler, ladbar (8)"}, 0, {0}}, MarkCase{"TBTREG2", {"Regist.(2)"}, 0, {1}},
                      MarkCase{"TBTREG16", {"Register (16)"}, 0, {1}}, MarkCase{"TBTREG2_T", {"Latch (2)"}, 0, {}},
                      MarkCase{"TBTREG8_T", {"Latch (8)"}, 0, {}}, MarkCase{"TBTSREG", {"Shift (4)"}, 0, {0}},
                      MarkCase{"TBTSREGL16", {"Shift (16)"}, 0, {0}}));

INSTANTIATE_TEST_SUITE_P(
    MuxArith, BodyMark,
    ::testing::Values(MarkCase{"TBTMUX2", {"Mux (2)"}, 0, {}}, MarkCase{"TBTMUX16", {"Mux (16)"}, 0, {}},
                      MarkCase{"TBTDMUX2", {"DMux"}, 0, {}}, MarkCase{"TBTDMUX8", {"DMux (8)"}, 0, {}},
                      MarkCase{"TBTAdressdekoder", {"ADEC"}, 0, {}}, MarkCase{"TBTBCDDekoder", {"BCD-Dekoder"}, 0, {}},
                      MarkCase{"TBTSeg7Decoder", {"Seg7-Dekoder"}, 0, {}}, MarkCase{"TBTADD2", {"Addierer (2)"}, 0, {}},
                      MarkCase{"TBTVGL8", {"Vergleicher (8)"}, 0, {}}));

// Every clock generator here is marked by the single pulse polyline.
INSTANTIATE_TEST_SUITE_P(
    Clocks, BodyMark,
    ::testing::Values(MarkCase{"TBTTaktgeber", {}, 0, {}, Shape::Pulse}, MarkCase{"TBTHiTakt", {}, 0, {}, Shape::Pulse},
                      MarkCase{"TBTTaktgeber_ES", {}, 0, {}, Shape::Pulse}, MarkCase{"TBTVCO", {}, 0, {}, Shape::Pulse},
                      MarkCase{"TBTFreqCount", {"f"}, 80, {}}, MarkCase{"TBTSysTime", {"T"}, 80, {}},
                      MarkCase{"TBTSysDate", {"D"}, 80, {}}, MarkCase{"TBTRandom", {"?"}, 80, {}}));

INSTANTIATE_TEST_SUITE_P(
    Analog, BodyMark,
    ::testing::Values(MarkCase{"TBTAdd", {"+"}, 80, {}}, MarkCase{"TBTSub", {"-"}, 80, {}},
                      MarkCase{"TBTMul", {"*"}, 80, {}}, MarkCase{"TBTDiv", {"/"}, 80, {}},
                      MarkCase{"TBTVerstaerker", {}, 0, {}, Shape::Triangle},
                      MarkCase{"TBTLimiter", {"Limiter"}, 0, {}}, MarkCase{"TBTAnalogVgl", {"Vergl."}, 0, {}},
                      MarkCase{"TBTTrigger", {}, 0, {}, Shape::Loop}, MarkCase{"TBTSample", {"S&H"}, 40, {}},
                      MarkCase{"TBTRelais", {}, 0, {}, Shape::Contact},
                      MarkCase{"TBTRelais_2", {}, 0, {}, Shape::Contact}, MarkCase{"TBTFest", {"W"}, 50, {}},
                      MarkCase{"TBTAnalogMux", {"AMUX"}, 0, {}}, MarkCase{"TBTAnalogDemux", {"ADMX"}, 0, {}}));

INSTANTIATE_TEST_SUITE_P(
    FormulaAndTimedAnalog, BodyMark,
    ::testing::Values(MarkCase{"TBTFormel", {"F"}, 80, {}}, MarkCase{"TBTIntegrierer", {"d(+)"}, 40, {}},
                      MarkCase{"TBTDifferenzierer", {"d(-)"}, 40, {}}, MarkCase{"TBTMittelwert", {"MW"}, 40, {}},
                      MarkCase{"TBTFktGenerator", {"SG"}, 40, {}}, MarkCase{"TBTADC", {"A/D"}, 40, {}},
                      MarkCase{"TBTDAC", {"D/A"}, 40, {}}, MarkCase{"TBTKorrekturtabelle", {"KT"}, 40, {}}));

// ">=1" and "=1": the small signs at height 40 stand left of the "1" at 60.
TEST(GateSign, SmallSignsLeftOfTheOne) {
  // Points[0] is each text's drawing position, used for the left-of and above comparisons.
  for (const char* cls : {"TBTOr", "TBTExor"}) {
    SCOPED_TRACE(cls);
    auto c = Make(cls);
    RecordingCanvas canvas;
    c->Paint(canvas);
    const auto one = canvas.TextsEqual("1");
    const auto eq = canvas.TextsEqual("=");
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(eq.size(), 1u);
    EXPECT_EQ(one[0]->With.FontHeight, 60);
    EXPECT_EQ(eq[0]->With.FontHeight, 40);
    EXPECT_LT(eq[0]->Points[0].X, one[0]->Points[0].X);
    const auto gt = canvas.TextsEqual(">");
    if (std::string(cls) == "TBTOr") {
      ASSERT_EQ(gt.size(), 1u);
      EXPECT_EQ(gt[0]->Points[0].X, eq[0]->Points[0].X);
      EXPECT_LT(gt[0]->Points[0].Y, eq[0]->Points[0].Y);  // ">" above "="
    } else {
      EXPECT_TRUE(gt.empty());
    }
  }
}

// Texts that follow the language index when painted.
TEST(BodyMarkLanguage, EnglishTexts) {
  // The language index is set to 1 only around Paint and put back to 0 right after, so later tests
  // see language 0 again.
  struct Case {
    const char* Class;
    const char* English;
  };
  for (const Case& k :
       {Case{"TBTAnalogVgl", "Comp."}, Case{"TBTFest", "FV"}, Case{"TBTMittelwert", "MV"},
        Case{"TBTKorrekturtabelle", "CT"}, Case{"TBTCNT4D", "D-counter"}, Case{"TBTBCDDekoder", "BCD Decoder"}}) {
    auto c = Make(k.Class);
    LanguageIndex = 1;
    RecordingCanvas canvas;
    c->Paint(canvas);
    LanguageIndex = 0;
    EXPECT_TRUE(canvas.HasText(k.English)) << k.Class;
  }
}

// Monochrome overrides the red of selection, so every text must be black. Texts at font height 26
// are left out of this check.
TEST(BodyMarkLook, MonochromeSignsAreBlack) {
  for (const char* cls : {"TBTAnd", "TBTVcc", "TBTCNT4"}) {
    auto c = Make(cls);
    c->Selected = true;
    c->Monochrome = true;
    RecordingCanvas canvas;
    c->Paint(canvas);
    for (const auto* t : canvas.OfKind(Op::Text))
      if (t->With.FontHeight != 26) EXPECT_EQ(t->With.TextColour, kBlack) << cls << " " << t->Text;
  }
}

// ---- over the whole registry ---------------------------------------------------------------

// Sets the run flag for one test and clears it again.
struct RunningFlag {
  // The destructor clears the flag even when an ASSERT ends the test early.
  RunningFlag() { Running = true; }
  ~RunningFlag() { Running = false; }
};

// Every pinned class paints in every look without leaving its bounds: the
// editor repaints only the bounds, so anything outside would smear.
TEST(EveryClass, PaintsInsideItsBounds) {
  // Device classes are added to the registry names. Classes that are not TIOBauteil are skipped.
  // Looks 1 and 3 are rotated, look 1 is selected and look 2 is monochrome. Look 3 is busy: it
  // shows line and pin state, and every pin is inverted and connected. Each look resets these
  // fields on the same object, so a look does not inherit the one before.
  ClassRegistry& registry = ClassRegistry::Instance();
  int painted = 0;
  std::vector<std::string> names = registry.Names();
  for (const std::string& device : registry.DeviceNames()) names.push_back(device);
  for (const std::string& name : names) {
    std::unique_ptr<TBauteil> o = registry.Create(name);
    auto* c = dynamic_cast<TIOBauteil*>(o.get());
    if (!c) continue;
    ++painted;
    for (int look = 0; look < 4; ++look) {
      SCOPED_TRACE(name + " look " + std::to_string(look));
      c->SetRotated(look & 1);
      c->Selected = look == 1;
      c->Monochrome = look == 2;
      const bool busy = look == 3;
      c->ShowLineState = c->ShowPinStatus = busy;
      for (int i = 0; i < c->InputCount; ++i) {
        c->SetInputInverted(i, busy);
        c->InputPins[i].Connected = busy;
      }
      for (int j = 0; j < c->OutputCount; ++j) {
        c->SetOutputInverted(j, busy);
        c->OutputPins[j].Connected = busy;
      }
      RunningFlag run;
      RecordingCanvas canvas;
      ASSERT_NO_THROW(c->Paint(canvas));
      // Only components and macros must draw something; other kinds may paint nothing.
      if (c->Kind == kKindComponent || c->IsMacro) EXPECT_FALSE(canvas.Items().empty());
      Rect bounds;
      c->GetBounds(bounds);
      EXPECT_EQ(ItemsOutside(canvas, bounds), "");
    }
  }
  EXPECT_GT(painted, 90);  // the component library is linked in
}

// The palette offers every component class in one of its libraries.
TEST(EveryClass, HasAPaletteLibrary) {
  const std::set<std::string> known = {
      "bedien_d.bib", "bedien_a.bib", "gatter.bib",   "flipflop.bib", "zaehler.bib",  "register.bib", "schieber.bib",
      "mux.bib",      "arithm.bib",   "ramrom.bib",   "timer.bib",    "diverses.bib", "hardware.bib", "formeln.bib",
      "wandler.bib",  "analog.bib",   "anzeigen.bib", "digital.bib",  "kolter.bib",   "elv.bib",      "modulbus.bib",
      "com.bib",      "uhren.bib",    "dekoder.bib",  "dmm.bib",      "relais.bib",   "ports.bib",    "bmc.bib"};
  // The sheet's own objects and the base classes are not offered, nor
  // the tests' own signal source, nor the hardware component without a
  // device.
  const std::set<std::string> unoffered = {"TBauteil", "TIOBauteil", "TSegment",   "TGrundBT",
                                           "TText",    "TMakro",     "TTestSource", "TBTHardware"};
  ClassRegistry& registry = ClassRegistry::Instance();
  std::set<std::string> offered;
  // Every library must be a known one, and insert fails on a repeat, so no class appears in two
  // libraries.
  for (const std::string& lib : registry.Libraries()) {
    EXPECT_TRUE(known.count(lib)) << lib;
    for (const std::string& name : registry.NamesInLibrary(lib)) EXPECT_TRUE(offered.insert(name).second) << name;
  }
  // The counts are 0 or 1, so each name must be either offered or unoffered, never both and never
  // neither.
  for (const std::string& name : registry.Names()) EXPECT_NE(offered.count(name), unoffered.count(name)) << name;
  for (const std::string& name : registry.DeviceNames())
    EXPECT_NE(offered.count(name), unoffered.count(name)) << name;

  // A few by family.
  struct Case {
    const char* Class;
    const char* Library;
  };
  // Each sampled class must be listed in the library named for it.
  for (const Case& k :
       {Case{"TBTAnd", "gatter.bib"}, Case{"TBTJKFF", "flipflop.bib"}, Case{"TBTCNT4", "zaehler.bib"},
        Case{"TBTREG8_T", "register.bib"}, Case{"TBTSREGL", "schieber.bib"}, Case{"TBTMUX4", "mux.bib"},
        Case{"TBTBCDDekoder", "dekoder.bib"}, Case{"TBTADD4", "arithm.bib"}, Case{"TBTTaktgeber", "timer.bib"},
        Case{"TBTSysDate", "timer.bib"}, Case{"TBTFormel", "formeln.bib"}, Case{"TBTADC", "wandler.bib"},
        Case{"TBTDAC", "wandler.bib"}, Case{"TBTIntegrierer", "analog.bib"}, Case{"TBTMul", "analog.bib"},
        Case{"TBTPin", "diverses.bib"}, Case{"TBTCOM_SendByte", "com.bib"}, Case{"TBTRelaisSeriell", "relais.bib"},
        Case{"TBTDMM", "dmm.bib"}, Case{"TBTLPT", "ports.bib"}, Case{"TBTVModul", "kolter.bib"},
        Case{"TBTM232", "elv.bib"}, Case{"TBTSERAI812", "modulbus.bib"}, Case{"TBTMemPIO", "bmc.bib"},
        Case{"TBTJoystick", "hardware.bib"}}) {
    const auto names = registry.NamesInLibrary(k.Library);
    EXPECT_NE(std::find(names.begin(), names.end(), k.Class), names.end()) << k.Class;
  }
}

}  // namespace
}  // namespace telvarin
