// The operating and display elements without a screen: value rules, mouse,
// wheel and keys, the display number formats, timed movement, what they
// paint, their dialogs and what their stored data keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "core/extended.h"
#include "core/language.h"
#include "core/recording_canvas.h"
#include "frontpanel/element_dialogs.h"
#include "frontpanel/element_paint.h"
#include "frontpanel/fp_designer.h"
#include "frontpanel/elements_display.h"
#include "frontpanel/elements_operating.h"
#include "frontpanel/number_format.h"
#include "tests/support/language_guard.h"

namespace telvarin {
namespace {

constexpr double kPi = 3.14159265358979323846;


// ---- number formatting ----------------------------------------------------------

TEST(DisplayNumberFormat, Table) {
  struct Case {
    double v;
    uint8_t format;
    int before, after;
    const char* shown;
  };
  const Case cases[] = {
      {123.456, kNumFixed, 2, 2, " >>>>>"},
      {3.14159, kNumFixed, 2, 2, " 03,14"},
      {-3.14159, kNumFixed, 2, 2, "-03,14"},
      {-3.14159, kNumFixed | kNumSuppressZeros, 2, 2, " -3,14"},
      {-123.4, kNumFixed, 2, 2, "->>>>>"},
      {5, kNumFixed, 3, 0, " 005"},
      {1234567, kNumFloating, 6, 2, " >>>>>>>"},
      {123456.7, kNumFloating, 6, 2, " 123456 "},
      {3.14159, kNumFloating, 6, 2, " 3,14159"},
      {-0.5, kNumFloating, 3, 2, "-0,50"},
      {2e13, kNumFloating, 6, 2, " >>>>>>>"},
      {0.1, kNumPlain, 6, 2, "0,1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDisplayNumber(c.v, {c.format, c.before, c.after}, ','), c.shown) << c.v << " format " << int(c.format);
}

// What a user types into a number field: comma or point, blanks around;
// anything that is not wholly a number gives 0.
TEST(TypedNumbers, WholeTextOrZero) {
  const struct {
    const char* Text;
    double Value;
  } cases[] = {{"1,5", 1.5},  {"1.5", 1.5},   {" -2,25 ", -2.25}, {"+3", 3},   {"1E3", 1000},
               {"12abc", 0},  {"0x1A", 0},    {"", 0},            {"  ", 0},   {"inf", 0},
               {"nan", 0},    {"1,5,2", 0},   {"1e999", 0},       {"--1", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseTypedNumber(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(DisplayNumberFormat, AutorangeAndLanguageSeparator) {
  const ScaledValue s = AutoRange(0.0047, "A");
  EXPECT_NEAR(s.Value, 4.7, 1e-12);
  EXPECT_EQ(s.Unit, "mA");
  EXPECT_EQ(AutoRange(2.5e6, "Hz").Unit, "MHz");
  EXPECT_EQ(AutoRange(1e-13, "V").Value, 0);
  EXPECT_EQ(AutoRange(1e-13, "V").Unit, "V");

  TNumDisplay d;
  d.NDFormat = kNumPlain;
  d.Autorange = 1;
  d.NDEinheit.Set("A");
  d.SetNDValue(0.0047);
  {
    LanguageGuard german(0);
    EXPECT_EQ(d.Shown(), "4,7");
  }
  {
    LanguageGuard english(1);
    EXPECT_EQ(d.Shown(), "4.7");
  }
  EXPECT_EQ(d.ShownUnit(), "mA");
  d.SetNDUserText("Hallo");
  EXPECT_EQ(d.Shown(), "Hallo");
  EXPECT_EQ(d.ShownUnit(), "");
}

// ---- switch ------------------------------------------------------------------------

TEST(SwitchInput, SwitchToggles_PushButtonFollowsMouseAndKeys) {
  TSchalter s;
  EXPECT_TRUE(s.PressMouse({5, 5}, true));
  s.ReleaseMouse({5, 5}, true);
  EXPECT_TRUE(s.Eingeschaltet);
  s.PressKey(PanelKey::Space, ' ');
  EXPECT_FALSE(s.Eingeschaltet);
  s.PressKey(PanelKey::End, 0);
  EXPECT_TRUE(s.Eingeschaltet);
  s.PressKey(PanelKey::Home, 0);
  EXPECT_FALSE(s.Eingeschaltet);
  s.TurnWheel(1);
  EXPECT_TRUE(s.Eingeschaltet);

  TSchalter t;
  t.SetTaster(true);
  t.PressMouse({1, 1}, true);
  EXPECT_TRUE(t.Eingeschaltet);
  t.ReleaseMouse({1, 1}, true);
  EXPECT_FALSE(t.Eingeschaltet);
  for (PanelKey k : {PanelKey::Space, PanelKey::PageUp, PanelKey::PageDown, PanelKey::End, PanelKey::Home}) {
    t.PressKey(k, 0);
    EXPECT_TRUE(t.Eingeschaltet);
    t.ReleaseKey(k);
    EXPECT_FALSE(t.Eingeschaltet);
  }
  EXPECT_FALSE(t.TurnWheel(1));
}

TEST(SwitchPaint, StyleZeroDrawsTheNumberedPicture) {
  TSchalter s;
  s.Farbe = 2;
  s.Typ = 3;
  s.SetEingeschaltet(true);
  RecordingCanvas c;
  s.Paint(c);
  const auto pics = c.OfKind(RecordingCanvas::Op::Picture);
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0]->Text, "12307");
  EXPECT_FALSE(s.Resizable());
  s.Typ = 6;
  EXPECT_TRUE(s.Resizable());
}

// ---- potentiometer -----------------------------------------------------------------------

TEST(PotiValue, CharacteristicsAndSettingBetweenSteps) {
  TPoti p;
  p.LeftValue = 0;
  p.RightValue = 10;
  p.Steps = 1000;
  EXPECT_DOUBLE_EQ(p.ValueAt(500), 5.0);
  p.Characteristic = 1;
  EXPECT_NEAR(p.ValueAt(500), 10 * (std::sqrt(10.0) - 1) / 9, 1e-12);
  p.Characteristic = 0;
  p.Steps = 10;
  p.SetValue(2.5);  // between steps 2 and 3: the first at or beyond
  EXPECT_EQ(p.Step, 3);
  p.SetValue(0.5);  // travelling down
  EXPECT_EQ(p.Step, 0);
  p.RightValue = 0;  // equal ends: ignored
  p.SetValue(7);
  EXPECT_EQ(p.Step, 0);
}

TEST(PotiInput, DragWheelKeysAndDetent) {
  TPoti p;  // 200 steps
  p.PressMouse({10, 10}, true);
  p.MoveMouse({20, 5});  // right 10, up 5: 15 steps clockwise
  EXPECT_EQ(p.Step, 15);
  p.MoveMouse({15, 5});
  EXPECT_EQ(p.Step, 10);
  p.ReleaseMouse({15, 5}, true);
  EXPECT_TRUE(p.ReturnsCursorOnRelease());
  p.MoveMouse({10, 10});  // the cursor put back where the press was: no turn
  p.MoveMouse({100, 5});  // not turning any more
  EXPECT_EQ(p.Step, 10);
  p.TurnWheel(1);
  EXPECT_EQ(p.Step, 11);
  p.PressKey(PanelKey::End, 0);
  EXPECT_EQ(p.Step, 200);
  p.PressKey(PanelKey::PageDown, 0);
  EXPECT_EQ(p.Step, 199);
  p.PressKey(PanelKey::Home, 0);
  EXPECT_EQ(p.Step, 0);

  p.Detent = true;
  p.SetStep(90);
  p.PressMouse({0, 0}, true);
  p.MoveMouse({20, 0});  // would pass 100: stops on the middle
  EXPECT_EQ(p.Step, 100);
  for (int i = 1; i <= 15; ++i) p.MoveMouse({20 + i, 0});
  EXPECT_EQ(p.Step, 100);
  p.MoveMouse({40, 0});
  EXPECT_EQ(p.Step, 105);
}

TEST(PotiPaint, DotFollowsTheKnob) {
  TPoti p;
  p.ScaleStyle = 0;
  p.SetStep(100);  // middle: straight up
  EXPECT_NEAR(p.PointerAngle(), -1.6, 1e-12);
  p.SetStep(200);
  EXPECT_NEAR(p.PointerAngle(), 0.8, 1e-12);
  RecordingCanvas c;
  p.Paint(c);
  EXPECT_EQ(c.OfKind(RecordingCanvas::Op::Picture)[0]->Text, "POTI0");
}

// ---- slider, numeric input, hex selector, keyboard, list ---------------------------------

TEST(SliderValue, PositionsValuesAndEqualEnds) {
  TSlider s;  // 0..255, vertical, whole values
  s.Height = 165;
  EXPECT_EQ(s.ValueAtPos(s.TrackStart()), 0);
  EXPECT_EQ(s.ValueAtPos(s.TrackEnd()), 255);
  s.SetWert(128);
  EXPECT_NEAR(s.ValueAtPos(s.HandlePos()), 128, 1);
  s.PressKey(PanelKey::End, 0);
  EXPECT_EQ(s.Wert, 255);
  s.MaxWert = s.MinWert = 7;  // equal ends: no division by zero
  s.SetWert(100);
  EXPECT_EQ(s.Wert, 7);
  EXPECT_EQ(s.PosOfValue(7), s.TrackStart());
  EXPECT_EQ(s.ValueAtPos(50), 7);
  // A minimum above the maximum runs the slider backwards.
  s.MinWert = 100;
  s.MaxWert = 0;
  EXPECT_EQ(s.ValueAtPos(s.TrackStart()), 100);
  EXPECT_EQ(s.ValueAtPos(s.TrackEnd()), 0);
  s.SetWert(25);
  EXPECT_EQ(s.Wert, 25);
  EXPECT_NEAR(s.ValueAtPos(s.HandlePos()), 25, 1);
  s.PressKey(PanelKey::End, 0);
  EXPECT_EQ(s.Wert, 0);
}

TEST(SliderInput, WheelStepsOneUnitWhenTheTrackIsLonger) {
  TSlider s;
  s.MinWert = 0;
  s.MaxWert = 10;
  s.SetWert(5);
  s.TurnWheel(1);
  EXPECT_EQ(s.Wert, 6);
  s.PressMouse({10, s.Height - s.TrackStart()}, true);  // drag to the bottom
  EXPECT_EQ(s.Wert, 0);
  s.ReleaseMouse({}, true);
}

TEST(NumericInput, GermanCommaIsTakenOnEnter) {
  LanguageGuard german(0);
  TNumEingabe n;
  double out = -1;
  n.OnSetWert = [&](double v) { out = v; };
  for (char ch : std::string("1,5")) n.PressKey(PanelKey::Other, ch);
  EXPECT_TRUE(n.Editing);
  EXPECT_EQ(n.Text, "1,5");
  n.PressKey(PanelKey::Enter, 0);
  EXPECT_EQ(out, 1.5);
  EXPECT_EQ(n.Text, "1.5");
  // The next key replaces the text.
  n.PressKey(PanelKey::Other, '7');
  EXPECT_EQ(n.Text, "7");
  n.Commit("abc");
  EXPECT_EQ(out, 0);
}

TEST(HexSelector, WrapsAtBothEnds) {
  THexInput h;
  h.SetStand(15);
  h.Plus();
  EXPECT_EQ(h.Stand, 0);
  h.Minus();
  EXPECT_EQ(h.Stand, 15);
  h.Decimal = true;
  h.SetStand(9);
  h.PressKey(PanelKey::PageUp, 0);
  EXPECT_EQ(h.Stand, 0);
  h.PressMouse({20, h.Height - 5}, true);  // "-" button
  EXPECT_EQ(h.Stand, 9);
}

TEST(KeyboardInput, KeyCodeAndHeldFlag) {
  TTastatur t;
  t.PressKey(PanelKey::Other, 'a');
  EXPECT_EQ(t.LastKey, 'a');
  EXPECT_TRUE(t.KeyHeld);
  t.ReleaseKey(PanelKey::Other);
  EXPECT_FALSE(t.KeyHeld);
  t.PressKey(PanelKey::Enter, 0);
  EXPECT_EQ(t.LastKey, 13);
}

TEST(SelectionList, DialogDropsEmptyRowsAtTheEnd) {
  TAuswahlliste l;
  AuswahllisteDialog d(l);
  d.Entries[0] = "eins";
  d.Entries[1] = "zwei";
  d.Default = 5;
  d.Apply();
  ASSERT_EQ(l.Entries.size(), 2u);
  EXPECT_EQ(l.DefaultIndex, 1);
  EXPECT_EQ(l.Selected, 1);
  l.PressKey(PanelKey::Home, 0);
  EXPECT_EQ(l.Selected, 0);
}

// ---- displays ------------------------------------------------------------------------------

TEST(DuoLed, StatusAboveThreeTurnsOff) {
  TDuoLED d;
  d.SetDuoLEDStatus(2);
  EXPECT_TRUE(d.Lit());
  EXPECT_EQ(d.LitColour(), d.Colour2);
  d.SetDuoLEDStatus(4);
  EXPECT_FALSE(d.Lit());
}

TEST(PlasticLamp, BrightnessFollowsVoltage) {
  TPLampe l;  // nominal 5 V
  l.BaseColour = Rgb(200, 100, 0);
  l.SetIstSpannung(2.5);
  EXPECT_EQ(l.ShownColour(), Rgb(100, 50, 0));
  l.SetIstSpannung(-5);
  EXPECT_EQ(l.ShownColour(), Rgb(200, 100, 0));
  l.SetIstSpannung(50);
  EXPECT_EQ(l.IstSpannung, 10);
  EXPECT_EQ(l.ShownColour(), Rgb(255, 155, 55));
  l.SetIstSpannung(std::nan(""));
  EXPECT_EQ(l.IstSpannung, 0);
}

TEST(LedBar, ValueLightsLedsFromTheStartWithPeak) {
  TLEDBAR b;  // 10 LEDs, 0..100, decay 50 ms, peak hold
  b.LEDDecay = 0;
  b.SetWert(80);
  b.SetWert(55);
  int lit = 0;
  for (int i = 1; i <= 10; ++i) lit += b.LedLit(i);
  EXPECT_EQ(lit, 7);  // LEDs 5..10 and the peak LED 3
  EXPECT_TRUE(b.LedLit(3));
  EXPECT_FALSE(b.LedLit(4));
  b.LEDPeakHold = 0;
  EXPECT_FALSE(b.LedLit(3));

  b.Von = b.Bis = 5;  // equal ends: empty, no division by zero
  b.SetWert(5);
  for (int i = 1; i <= 10; ++i) EXPECT_FALSE(b.LedLit(i));
}

TEST(LedBar, AttackAndDecayMoveWithTheClock) {
  TLEDBAR b;
  b.LEDAttack = 10;
  b.LEDDecay = 20;
  b.SetWert(100);  // target 1, shown still 11
  EXPECT_FALSE(b.LedLit(10));
  EXPECT_TRUE(b.Tick(10));
  EXPECT_TRUE(b.LedLit(10));
  EXPECT_FALSE(b.LedLit(9));
  while (b.Tick(10)) {
  }
  EXPECT_TRUE(b.LedLit(1));
  b.SetWertAtOnce(0);
  EXPECT_FALSE(b.LedLit(10));
}

TEST(LuminousBar, EqualEndsStayEmpty) {
  TLeuchtbalken l;
  l.Von = l.Bis = 3;
  l.SetWert(4);
  EXPECT_EQ(l.Level.Shown, TLeuchtbalken::kSteps + 1);
  RecordingCanvas c;
  l.Paint(c);  // paints without faults
  EXPECT_FALSE(c.Items().empty());
}

TEST(SevenSegment, SegmentPolygonsAndColours) {
  T7Segment s;  // 25 x 50: cell 21 x 46, t = 8, m = 23
  const auto a = s.SegmentPolygon(0);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0], (Point{2, 2}));
  EXPECT_EQ(a[1], (Point{22, 2}));
  EXPECT_EQ(a[2], (Point{15, 9}));
  EXPECT_EQ(s.SegmentPolygon(6).size(), 6u);
  s.SetSegments(0b0000110);  // "1": b and c
  RecordingCanvas c;
  s.Paint(c);
  const auto polys = c.OfKind(RecordingCanvas::Op::Polygon);
  ASSERT_EQ(polys.size(), 7u);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(polys[k]->With.Brush, k == 1 || k == 2 ? s.LitColour : s.UnlitColour) << k;
  s.SetSize(3, 3);
  EXPECT_EQ(s.Width, 10);
  EXPECT_EQ(s.Height, 16);
}

TEST(AsciiDisplay, ControlCodes) {
  TASCII_Display d;
  int beeps = 0;
  d.OnBeep = [&] { ++beeps; };
  for (int ch : {int('a'), int('b'), 8, 13, 10, int('c'), 7}) d.Append(static_cast<uint8_t>(ch));
  EXPECT_EQ(d.Text, "a\nc");
  EXPECT_EQ(beeps, 1);
  d.Append(13);
  d.Append(8);  // nothing to delete on an empty last line
  EXPECT_EQ(d.Text, "a\nc\n");
}

// Long scale ticks: tick i is long when i + 1 is the start, then every
// step-th tick after it; a start of 0 makes none long.
TEST(Scale, LongTicks) {
  const struct {
    int32_t Start, Every;
    std::vector<int32_t> Long;  // of ticks 0..20
  } cases[] = {{1, 5, {0, 5, 10, 15, 20}}, {3, 4, {2, 6, 10, 14, 18}}, {0, 5, {}}, {4, 0, {3}}, {21, 1, {20}}};
  for (const auto& c : cases) {
    std::vector<int32_t> got;
    for (int32_t i = 0; i <= 20; ++i)
      if (LongTick(i, c.Start, c.Every)) got.push_back(i);
    EXPECT_EQ(got, c.Long) << "start " << c.Start << ", every " << c.Every;
  }
}

TEST(Meter, AnglesOfTheEdgeCases) {
  TMeter m;  // 0..100
  m.MTraegheit = 0;
  m.SetMWert(50);
  EXPECT_NEAR(m.ShownAngle(), kPi, 1e-12);
  const auto [a, b] = m.Needle();
  EXPECT_EQ(a.X, b.X);  // straight up
  m.SetMWert(150);
  EXPECT_NEAR(m.ShownAngle(), 0.75 * kPi, 1e-12);
  m.SetMLinks(100);  // equal to the right end: ignored
  EXPECT_EQ(m.MLinks, 0);
  m.MLinks = 100;
  m.MRechts = 0;
  m.SetMWert(100);
  EXPECT_NEAR(m.ShownAngle(), 1.25 * kPi, 1e-12);
  m.MRechts = 100;  // equal ends: the value is stored, the needle stays
  m.SetMWert(30);
  EXPECT_EQ(m.MWert, 30);
  EXPECT_NEAR(m.ShownAngle(), 1.25 * kPi, 1e-12);
}

TEST(Meter, InertiaOneOvershootsInertiaTwoCreeps) {
  for (int inertia : {1, 2}) {
    TMeter m;
    m.MTraegheit = 0;
    m.SetMWert(50);
    m.MTraegheit = static_cast<int16_t>(inertia);
    m.SetMWert(60);  // a small jump clockwise: the angle falls
    const double target = m.TargetAngle();
    bool overshot = false;
    for (int i = 0; i < 200 && m.Tick(TMeter::kTickMs); ++i) overshot |= m.ShownAngle() < target - 1e-9;
    EXPECT_EQ(overshot, inertia == 1) << inertia;
    EXPECT_NEAR(m.ShownAngle(), target, 1e-3);
  }
}

// Range ends a file can hold: equal, not a number, infinite. The share is
// 0 where there is none, never an undefined conversion.
TEST(LedBar, PercentOfOddRanges) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double X, From, To;
    int32_t Percent;
  } cases[] = {{55, 0, 100, 55}, {150, 0, 100, 100}, {5, 5, 5, 0},  {5, nan, 100, 0},
               {5, 0, nan, 0},   {5, -inf, 100, 0}, {5, 0, inf, 0}, {5, -inf, inf, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(BarLevel::Percent(c.X, c.From, c.To), c.Percent) << c.X << " in " << c.From << ".." << c.To;
}

TEST(Displays, RepaintOnlyWhenTheShownPictureChanges) {
  TLEDBAR b;
  b.LEDDecay = 0;
  int requests = 0;
  b.OnInvalidate = [&](TFP_Element*) { ++requests; };
  b.SetWert(50);
  b.SetWert(50.2);  // same LEDs
  EXPECT_EQ(requests, 1);
  TMeter m;
  m.MTraegheit = 0;
  m.OnInvalidate = b.OnInvalidate;
  m.SetMWert(10);
  m.SetMWert(10);
  EXPECT_EQ(requests, 2);
}

// ---- dialogs -------------------------------------------------------------------------------

TEST(ElementDialogs, SixteenBitFieldsAreLimited) {
  TSlider s;
  SliderDialog d(s);
  DialogForm form;
  d.Describe(form);
  for (const DialogField& f : form.Fields)
    if (f.Number == &d.Max || f.Number == &d.Min) {
      EXPECT_GE(f.Min, -32768);
      EXPECT_LE(f.Max, 32767);
    }
  d.Max = 100000;
  d.Min = -5;
  d.Default = 40000;
  d.Apply();
  EXPECT_EQ(s.MaxWert, 32767);
  EXPECT_EQ(s.DefaultValue, 32767);

  TLEDBAR b;
  BarDialog bd(b, true);
  bd.Attack = 70000;
  bd.Count = 1000;
  bd.Apply();
  EXPECT_EQ(b.LEDAttack, 32767);
  EXPECT_EQ(b.LEDAnzahl, 100);
  EXPECT_EQ(b.Height, 15 * 100 + 2);

  TMeter m;
  MeterDialog md(m);
  md.Min = "5";
  md.Max = "5,0";  // equal ends refused
  md.Inertia = 99;
  md.Apply();
  EXPECT_EQ(m.MLinks, 0);
  EXPECT_EQ(m.MRechts, 100);
  EXPECT_EQ(m.MTraegheit, 10);
}

// ---- storage -------------------------------------------------------------------------------

template <typename T>
std::vector<uint8_t> Saved(const T& e) {
  TWriter w;
  e.SaveData(w);
  return w.Take();
}

TEST(ElementStorage, ReadAndWrittenBackUnchanged) {
  TMeter m;
  m.MLinks = -5;
  m.MEinheit.Set("V");
  m.DialStyle = 4;
  m.SetSize(120, 50);
  TLEDBAR b;
  b.LEDAnzahl = 12;
  b.FitSize();
  T7Segment s;
  s.SetSize(40, 70);
  TNumDisplay n;
  n.NDFormat = kNumFixed;
  TPoti p;
  p.Detent = true;
  TSlider sl;
  sl.MinWert = -20;
  const std::vector<TFP_Element*> all{&m, &b, &s, &n, &p, &sl};
  for (TFP_Element* e : all) {
    const std::vector<uint8_t> bytes = Saved(*e);
    auto copy = ElementRegistry::Instance().Create(e->ClassName());
    TReader r(bytes);
    copy->LoadData(r, 3);
    EXPECT_EQ(Saved(*copy), bytes) << e->ClassName();
  }
}

// Values beyond what the dialogs offer load as stored, so that a resave
// gives the same bytes, and the element still runs and draws with them.
TEST(ElementStorage, OutOfRangeValuesLoadAsStoredAndStillRun) {
  struct Case {
    const char* What;
    std::function<void(TMeter&)> Set;
  };
  const Case cases[] = {
      {"equal ends", [](TMeter& m) { m.MRechts = m.MLinks; }},
      {"inertia 500", [](TMeter& m) { m.MTraegheit = 500; }},
      {"negative inertia", [](TMeter& m) { m.MTraegheit = -4; }},
      {"no divisions", [](TMeter& m) { m.MSkalenteile = 0; }},
      {"500 divisions", [](TMeter& m) { m.MSkalenteile = 500; }},
      {"negative long-tick step", [](TMeter& m) { m.MGrossSchritt = -3; }},
      {"unknown dial style", [](TMeter& m) { m.DialStyle = 9; }},
      {"unknown characteristic", [](TMeter& m) { m.MCharacteristic = 7; }},
      {"unknown division law", [](TMeter& m) { m.ScaleDivision = -1; }},
      {"infinite end", [](TMeter& m) { m.MRechts = std::numeric_limits<double>::infinity(); }},
  };
  for (const Case& c : cases) {
    TMeter m;
    c.Set(m);
    const std::vector<uint8_t> bytes = Saved(m);
    TMeter copy;
    TReader r(bytes);
    copy.LoadData(r, 3);
    EXPECT_EQ(Saved(copy), bytes) << c.What;
    copy.SetMWert(42);
    while (copy.Tick(50)) {
    }
    RecordingCanvas canvas;
    copy.Paint(canvas);
    EXPECT_FALSE(canvas.Items().empty()) << c.What;
  }

  TAuswahlliste l;
  l.Entries.assign(3, "x");
  l.DefaultIndex = 10;
  const std::vector<uint8_t> bytes = Saved(l);
  TAuswahlliste copy;
  TReader r(bytes);
  copy.LoadData(r, 3);
  EXPECT_EQ(copy.DefaultIndex, 10);
  EXPECT_EQ(copy.Selected, 2) << "the nearest entry is shown";
  copy.Select(0);
  copy.RestoreInitialState();
  EXPECT_EQ(copy.Selected, 2);
  EXPECT_EQ(Saved(copy), bytes);
}

// The meter's colour preset takes effect as it is read: a version-2 file
// stores no colours, a later one stores its own, which win.
TEST(ElementStorage, MeterPresetAppliedOnReading) {
  // Version 2: base data (stacking number, not transparent), then the
  // meter's fields up to its width.
  TWriter w;
  const uint8_t base[] = {0x02, 1, 0x08};
  w.Write(base, sizeof base);
  const double lo = 0, hi = 10;
  w.Write(&lo, 8);
  w.Write(&hi, 8);
  const RawText<256> unit("V");
  const RawText<21> caption("U");
  w.Write(unit.Bytes.data(), unit.Bytes.size());
  w.Write(caption.Bytes.data(), caption.Bytes.size());
  const int16_t counts[] = {0, 20, 1, 5};
  w.Write(counts, sizeof counts);
  const uint8_t preset = 2;  // "gelb"
  w.Write(&preset, 1);
  const int16_t width = 150;
  w.Write(&width, 2);
  TMeter old;
  TReader r(w.Bytes());
  old.LoadData(r, 2);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(old.FarbStil, 2);
  EXPECT_EQ(old.BackColour, Rgb(255, 255, 172));
  EXPECT_EQ(old.TextColour, Rgb(0, 128, 128));
  EXPECT_EQ(old.Hint, "") << "a version-2 element has no hint";

  TMeter m;
  m.SetFarbStil(0);
  m.BackColour = Rgb(1, 2, 3);  // changed after the preset
  const std::vector<uint8_t> bytes = Saved(m);
  TMeter copy;
  TReader r3(bytes);
  copy.LoadData(r3, 3);
  EXPECT_EQ(copy.BackColour, Rgb(1, 2, 3));
  EXPECT_EQ(copy.TextColour, colours::kWhite);
}

TEST(ElementStorage, ListCountFromFileIsChecked) {
  TAuswahlliste l;
  l.Entries.assign(3, "x");
  std::vector<uint8_t> bytes = Saved(l);
  TAuswahlliste copy;
  {
    TReader r(bytes);
    copy.LoadData(r, 3);
    EXPECT_EQ(copy.Entries.size(), 3u);
  }
  // 17 entries: more than a list holds.
  l.Entries.assign(17, "y");
  bytes = Saved(l);
  TReader r(bytes);
  EXPECT_THROW(copy.LoadData(r, 3), StreamError);
}

}  // namespace
}  // namespace telvarin

namespace telvarin {
namespace {

// Every element dialog offers its colours as swatches bound to its copy;
// Apply gives each one to the element field it stands for.
struct ColourCase {
  const char* Kind;
  std::function<std::unique_ptr<TFP_Element>()> Make;
  std::function<std::unique_ptr<ElementDialog>(TFP_Element&)> Dialog;
  std::function<std::vector<Colour>(const TFP_Element&)> Colours;  // in the form's order
};

template <typename E>
std::unique_ptr<TFP_Element> Make() {
  return std::make_unique<E>();
}

TEST(ElementDialogs, ColourSwatchesReachTheElement) {
  const ColourCase cases[] = {
      {"switch", Make<TSchalter>, [](TFP_Element& e) { return std::make_unique<SchalterDialog>(static_cast<TSchalter&>(e)); },
       [](const TFP_Element& e) {
         auto& s = static_cast<const TSchalter&>(e);
         return std::vector<Colour>{s.BeginColour, s.EndColour, s.FontColour};
       }},
      {"potentiometer", Make<TPoti>, [](TFP_Element& e) { return std::make_unique<PotiDialog>(static_cast<TPoti&>(e)); },
       [](const TFP_Element& e) {
         auto& p = static_cast<const TPoti&>(e);
         return std::vector<Colour>{p.ScaleColor, p.DotColor};  // the scale page comes first
       }},
      {"slider", Make<TSlider>, [](TFP_Element& e) { return std::make_unique<SliderDialog>(static_cast<TSlider&>(e)); },
       [](const TFP_Element& e) { return std::vector<Colour>{static_cast<const TSlider&>(e).SkalenFarbe}; }},
      {"numeric input", Make<TNumEingabe>,
       [](TFP_Element& e) { return std::make_unique<NumEingabeDialog>(static_cast<TNumEingabe&>(e)); },
       [](const TFP_Element& e) {
         auto& n = static_cast<const TNumEingabe&>(e);
         return std::vector<Colour>{n.Background, n.TextColour};
       }},
      {"hex input", Make<THexInput>, [](TFP_Element& e) { return std::make_unique<HexInputDialog>(static_cast<THexInput&>(e)); },
       [](const TFP_Element& e) {
         auto& h = static_cast<const THexInput&>(e);
         return std::vector<Colour>{h.ZeichenFarbe, h.BKFarbe};
       }},
      {"list", Make<TAuswahlliste>,
       [](TFP_Element& e) { return std::make_unique<AuswahllisteDialog>(static_cast<TAuswahlliste&>(e)); },
       [](const TFP_Element& e) {
         auto& l = static_cast<const TAuswahlliste&>(e);
         return std::vector<Colour>{l.ZeichenFarbe, l.BKFarbe};
       }},
      {"keyboard", Make<TTastatur>,
       [](TFP_Element& e) {
         auto& t = static_cast<TTastatur&>(e);
         return std::make_unique<TextFieldDialog>(t, t.FontName, t.FontHeight, t.FontStyle, t.FontColour, t.FieldColour,
                                                  "TTastaturDlg", Text2{"x"});
       },
       [](const TFP_Element& e) {
         auto& t = static_cast<const TTastatur&>(e);
         return std::vector<Colour>{t.FontColour, t.FieldColour};
       }},
      {"LED", Make<TPLED>, [](TFP_Element& e) { return std::make_unique<LedDialog>(static_cast<TPLED&>(e)); },
       [](const TFP_Element& e) { return std::vector<Colour>{static_cast<const TPLED&>(e).Colour1}; }},
      {"duo LED", Make<TDuoLED>, [](TFP_Element& e) { return std::make_unique<LedDialog>(static_cast<TPLED&>(e)); },
       [](const TFP_Element& e) {
         auto& l = static_cast<const TPLED&>(e);
         return std::vector<Colour>{l.Colour1, l.Colour2, l.Colour3};
       }},
      {"LED bar", Make<TLEDBAR>, [](TFP_Element& e) { return std::make_unique<BarDialog>(e, true); },
       [](const TFP_Element& e) {
         auto& b = static_cast<const TLEDBAR&>(e);
         return std::vector<Colour>{b.Colour1, b.Colour2, b.Colour3, b.Colour4};
       }},
      {"luminous bar", Make<TLeuchtbalken>, [](TFP_Element& e) { return std::make_unique<BarDialog>(e, false); },
       [](const TFP_Element& e) {
         auto& b = static_cast<const TLeuchtbalken&>(e);
         return std::vector<Colour>{b.Colour1, b.Colour2, b.Colour3, b.Colour4};
       }},
      {"numeric display", Make<TNumDisplay>,
       [](TFP_Element& e) { return std::make_unique<NumDisplayDialog>(static_cast<TNumDisplay&>(e)); },
       [](const TFP_Element& e) {
         auto& n = static_cast<const TNumDisplay&>(e);
         return std::vector<Colour>{n.FontColour, n.Background};
       }},
      {"hex display", Make<THexDisplay>,
       [](TFP_Element& e) { return std::make_unique<HexDisplayDialog>(static_cast<THexDisplay&>(e)); },
       [](const TFP_Element& e) {
         auto& h = static_cast<const THexDisplay&>(e);
         return std::vector<Colour>{h.ZeichenFarbe, h.BKFarbe};
       }},
      {"7 segment", Make<T7Segment>,
       [](TFP_Element& e) { return std::make_unique<SevenSegmentDialog>(static_cast<T7Segment&>(e)); },
       [](const TFP_Element& e) {
         auto& s = static_cast<const T7Segment&>(e);
         return std::vector<Colour>{s.LitColour, s.UnlitColour};
       }},
      {"ASCII display", Make<TASCII_Display>,
       [](TFP_Element& e) {
         auto& t = static_cast<TASCII_Display&>(e);
         return std::make_unique<TextFieldDialog>(t, t.FontName, t.FontHeight, t.FontStyle, t.FontColour, t.FieldColour,
                                                  "TASCIIDlg", Text2{"x"});
       },
       [](const TFP_Element& e) {
         auto& t = static_cast<const TASCII_Display&>(e);
         return std::vector<Colour>{t.FontColour, t.FieldColour};
       }},
      {"meter", Make<TMeter>, [](TFP_Element& e) { return std::make_unique<MeterDialog>(static_cast<TMeter&>(e)); },
       [](const TFP_Element& e) {
         auto& m = static_cast<const TMeter&>(e);
         return std::vector<Colour>{m.TextColour, m.NeedleColour, m.MirrorColour, m.BackColour};
       }},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    auto element = c.Make();
    auto dialog = c.Dialog(*element);
    DialogForm form;
    dialog->Describe(form);
    std::vector<Colour> chosen;
    for (const DialogField& f : form.Fields)
      if (f.Type == DialogField::Kind::Colour) {
        ASSERT_NE(f.Paint, nullptr);
        *f.Paint = Rgb(static_cast<uint8_t>(chosen.size() + 1), 7, 9);
        chosen.push_back(*f.Paint);
      }
    dialog->Apply();
    EXPECT_EQ(c.Colours(*element), chosen);
  }
}

// A preset button sets three colours (the mirror stays) and a swatch
// changed after it keeps its colour; the hex selector's presets set text
// and background; the lamp switch takes a colour of its list.
TEST(ElementDialogs, PresetAndListColours) {
  TMeter m;  // preset "weiss"
  const Colour mirror = m.MirrorColour;
  MeterDialog d(m);
  DialogForm meterForm;
  d.Describe(meterForm);
  ASSERT_TRUE(meterForm.Press("Schwarz"));  // white text, black background
  d.BackColour = Rgb(0, 0, 128);            // changed by the user afterwards
  d.Apply();
  EXPECT_EQ(m.FarbStil, 0);
  EXPECT_EQ(m.TextColour, colours::kWhite);
  EXPECT_EQ(m.NeedleColour, Rgb(0, 128, 128));
  EXPECT_EQ(m.BackColour, Rgb(0, 0, 128));
  EXPECT_EQ(m.MirrorColour, mirror);

  THexInput h;
  HexInputDialog hd(h);
  DialogForm hexForm;
  hd.Describe(hexForm);
  ASSERT_TRUE(hexForm.Press("LC&D light"));
  hd.Apply();
  EXPECT_EQ(h.ZeichenFarbe, Rgb(0, 128, 128));
  EXPECT_EQ(h.BKFarbe, Rgb(183, 234, 9));

  TSchalter s;
  SchalterDialog sd(s);
  DialogForm form;
  sd.Describe(form);
  const auto lamp = std::find_if(form.Fields.begin(), form.Fields.end(),
                                 [&](const DialogField& f) { return f.Number == &sd.LampColourValue; });
  ASSERT_NE(lamp, form.Fields.end());
  ASSERT_EQ(lamp->Values.size(), lamp->Choices.size());
  sd.LampColourValue = lamp->Values[4];  // "blau"
  sd.Apply();
  EXPECT_EQ(s.LampColour, Rgb(0, 0, 255));
}

}  // namespace
}  // namespace telvarin

namespace telvarin {
namespace {

// A bitmap file of n bytes as its header gives them (pixel data zero).
std::vector<uint8_t> Bmp(uint32_t n, uint32_t declared = 0) {
  std::vector<uint8_t> b(n, 0);
  const uint32_t size = declared ? declared : n;
  b[0] = 'B';
  b[1] = 'M';
  for (int k = 0; k < 4; ++k) b[2 + k] = static_cast<uint8_t>(size >> (8 * k));
  b[10] = 54;
  return b;
}

TEST(SwitchPictures, OnlyCompleteBitmapFilesAreTaken) {
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
    size_t Kept;  // 0: refused
  };
  std::vector<uint8_t> png = Bmp(80);
  png[0] = 0x89;
  const Case cases[] = {
      {"whole file", Bmp(80), 80},
      {"bytes after the file are cut", Bmp(90, 80), 80},
      {"shorter than its header says", Bmp(60, 80), 0},
      {"no bitmap", png, 0},
      {"too short for a header", {'B', 'M', 3, 0, 0, 0}, 0},
      {"pixels beyond the end", Bmp(54), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TSchalter s;
    s.OffImage = Bmp(70);
    SchalterDialog d(s);
    d.Style = 2;
    EXPECT_EQ(d.LoadImage(false, c.Bytes), c.Kept != 0);
    d.Apply();
    EXPECT_EQ(s.OffImage.size(), c.Kept ? c.Kept : 70u);  // refused: the previous picture stays
  }
}

// Style 2 keeps both pictures in the stream; a switch without a picture
// still writes a file that can be read back.
TEST(SwitchPictures, StoredInTheStreamAndDrawn) {
  for (bool withPictures : {true, false}) {
    SCOPED_TRACE(withPictures ? "with pictures" : "without");
    TSchalter s;
    SchalterDialog d(s);
    d.Style = 2;
    if (withPictures) {
      ASSERT_TRUE(d.LoadImage(true, Bmp(60)));
      ASSERT_TRUE(d.LoadImage(false, Bmp(64)));
    }
    d.Apply();
    const std::vector<uint8_t> bytes = Saved(s);
    TSchalter copy;
    TReader r(bytes);
    ASSERT_NO_THROW(copy.LoadData(r, 3));
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(copy.Style, 2);
    EXPECT_EQ(copy.OnImage.size(), withPictures ? 60u : 58u);
    EXPECT_EQ(copy.OffImage.size(), withPictures ? 64u : 58u);

    // Drawn from the bytes, with a key that tells the two pictures apart.
    uint64_t keys[2] = {};
    for (bool on : {false, true}) {
      copy.SetEingeschaltet(on);
      RecordingCanvas c;
      copy.Paint(c);
      const auto picture = std::find_if(c.Items().begin(), c.Items().end(),
                                        [](const auto& i) { return i.Kind == RecordingCanvas::Op::Picture; });
      ASSERT_NE(picture, c.Items().end());
      ASSERT_NE(picture->Drawn.Data, nullptr);
      EXPECT_EQ(*picture->Drawn.Data, on ? copy.OnImage : copy.OffImage);
      keys[on] = picture->Drawn.Key;
    }
    EXPECT_NE(keys[0], 0u);
    if (withPictures) EXPECT_NE(keys[0], keys[1]);
  }
}

// The first picture a paint hands over.
const RecordingCanvas::Item* FirstPicture(const RecordingCanvas& c) {
  for (const auto& i : c.Items())
    if (i.Kind == RecordingCanvas::Op::Picture) return &i;
  return nullptr;
}

// A switch that cannot be resized takes the size of its turned pictures and
// draws them at that size whatever size a file gave it; a resizable one
// keeps its size and stretches them.
TEST(SwitchPictures, NaturalSizeFollowsTheRotation) {
  struct Case {
    int Typ, Rotation;
    int32_t Width, Height;  // after OK in the dialog (from 40 x 70)
  };
  const Case cases[] = {{4, 0, 30, 50}, {4, 1, 50, 30}, {0, 3, 50, 30}, {10, 2, 30, 50}, {5, 1, 40, 70}, {8, 0, 40, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.Typ << ", rotation " << c.Rotation);
    TSchalter s;
    s.SetSize(40, 70);
    SchalterDialog d(s);
    d.Typ = c.Typ;
    d.Rotation = c.Rotation;
    d.Apply();
    EXPECT_EQ(s.Width, c.Width);
    EXPECT_EQ(s.Height, c.Height);
    s.Width = 40;  // as a file may give it
    s.Height = 70;
    RecordingCanvas canvas;
    s.Paint(canvas);
    const auto* picture = FirstPicture(canvas);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Box.Right - picture->Box.Left, s.Resizable() ? 40 : c.Width);
    EXPECT_EQ(picture->Box.Bottom - picture->Box.Top, s.Resizable() ? 70 : c.Height);
  }
}

// The dialog's rotation buttons turn by a quarter either way, and the
// preview shows the chosen switch off and on in turn.
TEST(SwitchPictures, DialogPreviewAlternatesAndTurns) {
  TSchalter s;
  SchalterDialog d(s);
  DialogForm form;
  d.Describe(form);
  ASSERT_TRUE(form.Press("&Links drehen"));
  EXPECT_EQ(d.Rotation, 3);
  ASSERT_TRUE(form.Press("Turn &right"));
  ASSERT_TRUE(form.Press("Turn &right"));
  EXPECT_EQ(d.Rotation, 1);
  d.Farbe = 2;
  for (int tick : {0, 1, 2}) {
    RecordingCanvas c;
    const Point extent = d.PaintPreview(c, tick);
    EXPECT_EQ(extent, (Point{50, 30}));
    const auto* picture = FirstPicture(c);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Text, std::to_string(TSchalter::PictureNumber(2, d.Typ, tick % 2 == 1)));
    EXPECT_EQ(picture->Drawn.QuarterTurns, 1);
  }
  EXPECT_EQ(s.Rotation, 0) << "the preview leaves the element alone";
  // Each style shows its own group only while it is chosen.
  const auto bitmaps = std::find_if(form.Fields.begin(), form.Fields.end(),
                                    [](const DialogField& f) { return f.Type == DialogField::Kind::File; });
  ASSERT_NE(bitmaps, form.Fields.end());
  ASSERT_EQ(bitmaps->ShownWhile, &d.Style);
  EXPECT_EQ(bitmaps->ShownValue, 2);
}

// Style 2's pictures: the colour of the top-left pixel is left out when
// "transparent" is ticked; the bytes are handed over without copying them
// again on every paint, and a new picture is drawn once it is set.
TEST(SwitchPictures, UserPicturesTransparentAndNotCopiedPerPaint) {
  TSchalter s;
  SchalterDialog d(s);
  d.Style = 2;
  ASSERT_TRUE(d.LoadImage(false, Bmp(64)));
  d.Transparent = true;
  d.Apply();
  RecordingCanvas first, second;
  s.Paint(first);
  s.Paint(second);
  ASSERT_NE(FirstPicture(first), nullptr);
  EXPECT_TRUE(FirstPicture(first)->Drawn.TopLeftTransparent);
  EXPECT_EQ(FirstPicture(first)->Drawn.Data, FirstPicture(second)->Drawn.Data);
  s.OffImage = Bmp(70);
  s.SetBisteTransparent(false);
  RecordingCanvas third;
  s.Paint(third);
  EXPECT_EQ(FirstPicture(third)->Drawn.Data->size(), 70u);
  EXPECT_FALSE(FirstPicture(third)->Drawn.TopLeftTransparent);
}

// The gradient button runs its colours top to bottom ("Horizontal") or
// left to right ("Vertikal"), and swaps them while pressed.
TEST(SwitchPictures, GradientButtonDirection) {
  for (uint8_t style : {0, 1}) {
    for (bool on : {false, true}) {
      TSchalter s;
      s.Style = 1;
      s.GradientStyle = style;
      s.SetEingeschaltet(on);
      RecordingCanvas c;
      s.Paint(c);
      const auto g = c.OfKind(RecordingCanvas::Op::Gradient);
      ASSERT_EQ(g.size(), 1u);
      EXPECT_EQ(g[0]->Across, style == 1);
      EXPECT_EQ(g[0]->Top, on ? s.EndColour : s.BeginColour);
    }
  }
}

// The lamp's dialog: colour from the lamp list, border, shape, angle and
// the nominal voltage typed with a comma; a nominal voltage that is not
// positive is refused.
TEST(ElementDialogs, PlasticLampDesign) {
  TPLampe l;
  PLampeDialog d(l);
  DialogForm form;
  d.Describe(form);
  const auto colour = std::find_if(form.Fields.begin(), form.Fields.end(),
                                   [&](const DialogField& f) { return f.Number == &d.BaseColour; });
  ASSERT_NE(colour, form.Fields.end());
  d.BaseColour = colour->Values[4];  // "blau"
  d.Border = 5;
  d.Shape = 3;
  d.AngleIndex = 2;
  d.Nominal = "2,5";
  d.Apply();
  EXPECT_EQ(l.BaseColour, Rgb(0, 0, 255));
  EXPECT_EQ(l.BorderWidth, 5);
  EXPECT_EQ(l.Shape, 3);
  EXPECT_EQ(l.Angle, 180);
  EXPECT_DOUBLE_EQ(static_cast<double>(DecodeExtended(l.NennSpannung)), 2.5);
  PLampeDialog again(l);
  again.Nominal = "0";
  again.Apply();
  EXPECT_DOUBLE_EQ(static_cast<double>(DecodeExtended(l.NennSpannung)), 2.5);
}

// New initial values move the element at once only while the panel is
// edited; a display in the plain form keeps it through OK.
TEST(ElementDialogs, InitialValuesInEditModeOnly) {
  for (bool editing : {true, false}) {
    SCOPED_TRACE(editing ? "edit mode" : "run mode");
    TDesign page;
    page.isEditing = editing;
    auto& hex = static_cast<THexInput&>(*page.AddElement("THexInput"));
    hex.SetStand(3);
    HexInputDialog hd(hex);
    hd.Default = 9;
    hd.Apply();
    EXPECT_EQ(hex.Stand, editing ? 9 : 3);
    auto& poti = static_cast<TPoti&>(*page.AddElement("TPoti"));
    poti.SetValue(20);
    PotiDialog pd(poti);
    pd.Start = "70";
    pd.Apply();
    EXPECT_NEAR(poti.Value, editing ? 70 : 20, 0.5);
    HexInputDialog shown(hex);
    EXPECT_EQ(shown.ShowRuntimeEditable, editing);
  }
  TNumDisplay plain;
  plain.NDFormat = kNumPlain;
  NumDisplayDialog nd(plain);
  nd.Apply();
  EXPECT_EQ(plain.NDFormat, kNumPlain);
}

// The potentiometer's dialog opens on the page shown last.
TEST(ElementDialogs, PotentiometerRemembersItsPage) {
  TPoti p;
  p.DialogPage = 2;
  PotiDialog d(p);
  DialogForm form;
  d.Describe(form);
  EXPECT_EQ(form.ShownPage, &p.DialogPage);
  std::vector<std::string> pages;
  for (const DialogField& f : form.Fields)
    if (pages.empty() || pages.back() != f.Page.German) pages.push_back(f.Page.German);
  EXPECT_EQ(pages, (std::vector<std::string>{"Potentiometer", "Skale", "Knopf"}));
}

TEST(SwitchPictures, RotationTurnsTheBitmap) {
  for (uint8_t rotation : {0, 1, 2, 3}) {
    TSchalter s;
    s.Rotation = rotation;
    RecordingCanvas c;
    s.Paint(c);
    const auto picture = std::find_if(c.Items().begin(), c.Items().end(),
                                      [](const auto& i) { return i.Kind == RecordingCanvas::Op::Picture; });
    ASSERT_NE(picture, c.Items().end());
    EXPECT_EQ(picture->Drawn.QuarterTurns, rotation);
  }
}

}  // namespace
}  // namespace telvarin
