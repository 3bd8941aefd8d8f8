// The standard symbol, its drawing helpers, and the drawing of macros,
// macro pins, wires and text labels, recorded headless.
#include <gtest/gtest.h>

#include <string>

#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/grundbt.h"
#include "core/recording_canvas.h"
#include "core/runner.h"
#include "core/segment.h"
#include "core/text.h"
#include "tests/support/paint_check.h"

namespace telvarin {
namespace {

using namespace colours;
using test::Op;

// Sets the run flag for one test and clears it again.
struct RunningFlag {
  // Running is global, so the destructor clears it to keep later tests from painting in the
  // running state.
  explicit RunningFlag(bool on) { Running = on; }
  ~RunningFlag() { Running = false; }
};

// 4 inputs and 3 outputs at (300, 300): body (300, 300)-(400, 500); inputs
// at y 340, 380, 420, 460; outputs 0, 1, 2 at y 420, 380, 340.
class Symbol : public ::testing::Test {
 protected:
  Symbol() {
    c.SetInputCount(4);
    c.SetOutputCount(3);
    c.Prefix = "XY";
    c.Number = 12;
  }
  // Returns the first recorded line between the two points, or nullptr if there is none, so
  // EXPECT_TRUE on it checks the line exists.
  const RecordingCanvas::Item* FirstLine(Point a, Point b) {
    const auto lines = canvas.LinesBetween(a, b);
    return lines.empty() ? nullptr : lines.front();
  }
  TGrundBT c;
  RecordingCanvas canvas;
};

// Each pin line is 40 long, from its tip outside the body to the body edge. There is one line per
// pin, 4 + 3 = 7 in all.
TEST_F(Symbol, PinLinesRunFromTheTipsToTheBody) {
  ASSERT_EQ(c.BodyRect, (Rect{300, 300, 400, 500}));
  c.Paint(canvas);
  for (int y : {340, 380, 420, 460}) EXPECT_TRUE(FirstLine({260, y}, {300, y})) << y;
  for (int y : {340, 380, 420}) EXPECT_TRUE(FirstLine({440, y}, {400, y})) << y;
  EXPECT_EQ(canvas.OfKind(Op::Line).size(), 7u);  // nothing else draws lines here

  // Turned: inputs on the right, outputs on the left.
  canvas.Clear();
  // Turning swaps the sides but keeps the same y positions.
  c.SetRotated(true);
  c.Paint(canvas);
  for (int y : {340, 380, 420, 460}) EXPECT_TRUE(FirstLine({440, y}, {400, y})) << y;
  for (int y : {340, 380, 420}) EXPECT_TRUE(FirstLine({260, y}, {300, y})) << y;
}

// One pin state, given by the three flags, and the pen and label colours expected for it.
struct PinLookCase {
  bool Connected, Selected, Monochrome;
  Colour Line, Label;
};

class PinLook : public Symbol, public ::testing::WithParamInterface<PinLookCase> {};

// Input 0's line is width 3 and its label is italic at height 26, whatever the state.
TEST_P(PinLook, LineAndLabelColours) {
  const PinLookCase& p = GetParam();
  c.InputPins[0].Label = "AB";
  c.InputPins[0].Connected = p.Connected;
  c.Selected = p.Selected;
  c.Monochrome = p.Monochrome;
  c.Paint(canvas);
  const auto* line = FirstLine({260, 340}, {300, 340});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->With.Pen, p.Line);
  EXPECT_EQ(line->With.PenWidth, 3);
  const auto labels = canvas.TextsEqual("AB");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->With.TextColour, p.Label);
  EXPECT_EQ(labels[0]->With.FontHeight, 26);
  EXPECT_EQ(labels[0]->With.FontStyle, kFontItalic);
}

// A connected pin has a black line and a dark red label. An open pin is silver throughout.
// Selection turns both red, but an open pin's line stays silver. Monochrome makes everything
// black, and it wins over selection.
INSTANTIATE_TEST_SUITE_P(States, PinLook,
                         ::testing::Values(PinLookCase{true, false, false, kBlack, kDarkRed},
                                           PinLookCase{false, false, false, kSilver, kSilver},
                                           PinLookCase{true, true, false, kRed, kRed},
                                           PinLookCase{false, true, false, kSilver, kRed},
                                           PinLookCase{false, false, true, kBlack, kBlack},
                                           PinLookCase{true, true, true, kBlack, kBlack}));

// Labels stand 26 above the pin line, ending 6 left of the body on the left
// and starting 6 right of it on the right. With the recording canvas's
// metrics a character at height 26 is 13 wide.
TEST_F(Symbol, PlainLabelsEndAndStartBesideTheBody) {
  // At 13 per character, "AB" is 26 wide. It therefore starts at 300 - 6 - 26 = 268, at height 340
  // - 26 = 314. "QQ" on output 2, at y 340, starts at 400 + 6.
  c.InputPins[0].Label = "AB";
  c.OutputPins[2].Label = "QQ";
  c.Paint(canvas);
  ASSERT_TRUE(canvas.HasText("AB"));
  EXPECT_EQ(canvas.TextsEqual("AB")[0]->Points[0], (Point{300 - 6 - 26, 340 - 26}));
  EXPECT_EQ(canvas.TextsEqual("QQ")[0]->Points[0], (Point{406, 340 - 26}));
}

// The bar is drawn at y 353, one above the text's top at 354. It runs from 3 right of the text's
// start to the text's end, 258 to 294, and is width 2. It takes the label colour, so silver for
// the open input.
TEST_F(Symbol, SlashLabelIsDrawnUnderABarInTheLabelColour) {
  c.InputPins[1].Label = "/RST";  // open pin: silver
  c.OutputPins[0].Label = "/Q";
  c.OutputPins[0].Connected = true;
  c.Paint(canvas);
  EXPECT_FALSE(canvas.HasText("/RST"));
  ASSERT_TRUE(canvas.HasText("RST"));
  // Left: the full label would start at 242; moved right by one "/" it
  // still ends 6 left of the body.
  EXPECT_EQ(canvas.TextsEqual("RST")[0]->Points[0], (Point{255, 354}));
  const auto* bar = FirstLine({258, 353}, {294, 353});
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->With.PenWidth, 2);
  EXPECT_EQ(bar->With.Pen, kSilver);
  // Right: output 0 at y 420.
  EXPECT_EQ(canvas.TextsEqual("Q")[0]->Points[0], (Point{406, 394}));
  const auto* right = FirstLine({409, 393}, {419, 393});
  ASSERT_TRUE(right);
  EXPECT_EQ(right->With.Pen, kDarkRed);
}

TEST_F(Symbol, BarLabelArrowStandsOnTheBodySide) {
  c.InputPins[0].Label = "|CK";
  c.OutputPins[1].Label = "|E";
  c.Paint(canvas);
  // Left: label would start at 300 - 6 - 39 = 255; the text moves by a "/"
  // less 12, the arrow stands 5 after its end.
  ASSERT_TRUE(canvas.HasText("CK"));
  // The arrow shaft stands at the text's end plus 5: "CK" from 256 is 26 wide, so 282 + 5 = 287.
  EXPECT_EQ(canvas.TextsEqual("CK")[0]->Points[0], (Point{256, 314}));
  EXPECT_TRUE(FirstLine({287, 321}, {287, 331}));  // 7 below the top, height 26 - 16
  // The head is a triangle 8 wide, hanging 4 below the shaft's end. Both heads are found among all
  // recorded polygons.
  bool leftHead = false, rightHead = false;
  for (const auto* p : canvas.OfKind(Op::Polygon)) {
    leftHead |= p->Points == std::vector<Point>{{283, 331}, {291, 331}, {287, 335}};
    rightHead |= p->Points == std::vector<Point>{{407, 371}, {415, 371}, {411, 375}};
  }
  EXPECT_TRUE(leftHead);
  // Right (output 1 at y 380): arrow 5 right of the start, text 12 right.
  EXPECT_EQ(canvas.TextsEqual("E")[0]->Points[0], (Point{418, 354}));
  EXPECT_TRUE(FirstLine({411, 361}, {411, 371}));
  EXPECT_TRUE(rightHead);
}

// Each mark is a circle of radius 10 centred where the pin meets the body: input 1 at (300, 380)
// and output 0 at (400, 420). It is drawn in red at width 2 with white fill, even when not
// selected.
TEST_F(Symbol, InversionMarksSitWherePinsMeetTheBody) {
  c.SetInputInverted(1, true);
  c.SetOutputInverted(0, true);
  c.Paint(canvas);
  const auto circles = canvas.OfKind(Op::Ellipse);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0]->Box, (Rect{290, 370, 310, 390}));
  EXPECT_EQ(circles[1]->Box, (Rect{390, 410, 410, 430}));
  EXPECT_EQ(circles[0]->With.Pen, kRed);
  EXPECT_EQ(circles[0]->With.PenWidth, 2);
  EXPECT_EQ(circles[0]->With.Brush, kWhite);

  canvas.Clear();
  c.SetRotated(true);  // input 1 now on the right, second from the bottom
  c.Paint(canvas);
  // Turned, input 1 sits on the right at y 420, so its circle moves to the right body edge.
  EXPECT_EQ(canvas.OfKind(Op::Ellipse)[0]->Box, (Rect{390, 410, 410, 430}));
}

// For input 0 at y 340 the mark is a chevron 20 deep, from 10 above to 10 below the pin, with its
// tip inside the body at x 320. It is width 3, black when not selected.
TEST_F(Symbol, ClockMarkPointsIntoTheBody) {
  c.DrawClockMark(canvas, 0);
  EXPECT_TRUE(FirstLine({300, 330}, {320, 340}));
  EXPECT_TRUE(FirstLine({320, 340}, {300, 350}));
  EXPECT_EQ(canvas.Items()[0].With.PenWidth, 3);
  EXPECT_EQ(canvas.Items()[0].With.Pen, kBlack);

  canvas.Clear();
  c.SetRotated(true);  // input 0 lowest on the right
  c.Selected = true;
  c.DrawClockMark(canvas, 0);
  // Turned, input 0 is at (400, 460) and the chevron tip points left to x 380. Selection turns it
  // red.
  EXPECT_TRUE(FirstLine({400, 450}, {380, 460}));
  EXPECT_TRUE(FirstLine({380, 460}, {400, 470}));
  EXPECT_EQ(canvas.Items()[0].With.Pen, kRed);
}

// While running, a high source shows red and a low source black, and an open input reads high. An
// output shows its own cell's value. The state colour is on the last line drawn over each pin,
// hence back().
TEST_F(Symbol, LineStatesFollowTheDrivers) {
  const ValueCell high(kHigh, true), low(kLow, false);
  c.SetInputSource(0, &high);
  c.SetInputSource(1, &low);  // inputs 2 and 3 open
  c.Output(0).Cell.Set(kHigh);
  c.ShowLineState = true;
  auto lastPen = [&](Point a, Point b) { return canvas.LinesBetween(a, b).back()->With.Pen; };
  {
    RunningFlag run(true);
    c.Paint(canvas);
  }
  EXPECT_EQ(lastPen({260, 340}, {300, 340}), kRed);
  EXPECT_EQ(lastPen({260, 380}, {300, 380}), kBlack);
  EXPECT_EQ(lastPen({260, 420}, {300, 420}), kRed);  // open reads high
  EXPECT_EQ(lastPen({440, 420}, {400, 420}), kRed);  // output 0
  EXPECT_EQ(lastPen({440, 380}, {400, 380}), kBlack);

  // Stopped, every input shows black whatever its source, while output 0 keeps red from its cell.
  canvas.Clear();
  c.Paint(canvas);  // not running: inputs show low, outputs their value
  EXPECT_EQ(lastPen({260, 340}, {300, 340}), kBlack);
  EXPECT_EQ(lastPen({260, 420}, {300, 420}), kBlack);
  EXPECT_EQ(lastPen({440, 420}, {400, 420}), kRed);
}

// There is one triangle per pin, inputs 0..3 first and then outputs 0..2, so marks[4] is output 0.
// Each is 14 wide, centred on the pin's junction with the body and pointing in the signal's
// direction: into the body on the left, out of it on the right.
TEST_F(Symbol, PinStatusTrianglesPointAlongTheSignal) {
  const ValueCell low(kLow, false);
  c.SetInputSource(1, &low);
  c.ShowPinStatus = true;
  RunningFlag run(true);
  c.Paint(canvas);
  const auto marks = canvas.OfKind(Op::Polygon);
  ASSERT_EQ(marks.size(), 7u);
  EXPECT_EQ(marks[0]->Points, (std::vector<Point>{{293, 333}, {307, 340}, {293, 347}}));
  // A high pin is filled green with a grey pen, and a low pin silver with a black pen.
  EXPECT_EQ(marks[0]->With.Brush, kGreen);  // open input reads high
  EXPECT_EQ(marks[0]->With.Pen, kGrey);
  EXPECT_EQ(marks[1]->With.Brush, kSilver);
  EXPECT_EQ(marks[1]->With.Pen, kBlack);
  EXPECT_EQ(marks[4]->Points, (std::vector<Point>{{393, 413}, {407, 420}, {393, 427}}));  // output 0
  EXPECT_EQ(marks[4]->With.Brush, kSilver);                                               // its cell holds 0

  canvas.Clear();
  c.SetRotated(true);
  c.Paint(canvas);
  // Turned, input 0 is at (400, 460) and its triangle points left.
  EXPECT_EQ(canvas.OfKind(Op::Polygon)[0]->Points, (std::vector<Point>{{407, 467}, {393, 460}, {407, 453}}));
}

// While stopped every mark is silver, even for pins that would read high.
TEST_F(Symbol, PinStatusIsSilverWhileStopped) {
  c.ShowPinStatus = true;
  c.Paint(canvas);
  for (const auto* m : canvas.OfKind(Op::Polygon)) EXPECT_EQ(m->With.Brush, kSilver);
}

// On screen the body is filled with a vertical gradient and outlined in grey with no fill. In
// monochrome there is no gradient: a white filled rectangle comes first, and the designator turns
// black.
TEST_F(Symbol, BodyGradientOnScreenWhiteWhenMonochrome) {
  c.Paint(canvas);
  const auto g = canvas.OfKind(Op::Gradient);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0]->Box, c.BodyRect);
  EXPECT_EQ(g[0]->Top, Rgb(250, 250, 250));
  EXPECT_EQ(g[0]->Bottom, Rgb(224, 224, 224));
  const auto outline = canvas.OfKind(Op::Rectangle);
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_TRUE(outline[0]->With.BrushClear);
  EXPECT_EQ(outline[0]->With.Pen, kGrey);
  EXPECT_EQ(canvas.TextsEqual("XY12")[0]->With.TextColour, kGrey);

  canvas.Clear();
  c.Monochrome = true;
  c.Paint(canvas);
  EXPECT_TRUE(canvas.OfKind(Op::Gradient).empty());
  const auto fill = canvas.OfKind(Op::Rectangle);
  ASSERT_EQ(fill.size(), 2u);
  EXPECT_EQ(fill[0]->With.Brush, kWhite);
  EXPECT_FALSE(fill[0]->With.BrushClear);
  EXPECT_EQ(canvas.TextsEqual("XY12")[0]->With.TextColour, kBlack);

  canvas.Clear();
  c.Monochrome = false;
  c.Selected = true;
  c.Paint(canvas);
  // Selection turns the outline red.
  EXPECT_EQ(canvas.OfKind(Op::Rectangle)[0]->With.Pen, kRed);
}

// "XY12" is 4 × 13 = 52 wide, centred on x 350, so it starts at (700 - 52) / 2 = 324. Its origin
// is 30 above the bottom edge at 500.
TEST_F(Symbol, DesignatorCentredThirtyAboveTheBottom) {
  c.Paint(canvas);
  const auto d = canvas.TextsEqual("XY12");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]->Points[0], (Point{(700 - 52) / 2, 470}));
  EXPECT_EQ(d[0]->With.FontHeight, 26);
  EXPECT_EQ(d[0]->With.FontStyle, kFontItalic);

  // Cut to 20 characters.
  canvas.Clear();
  c.Prefix = "ABCDEFGHIJ";
  // "ABCDEFGHIJ-2147483648" has 21 characters, so cutting to 20 drops the last digit.
  c.Number = INT32_MIN;
  c.Paint(canvas);
  EXPECT_TRUE(canvas.HasText("ABCDEFGHIJ-214748364"));

  // No prefix, no designator.
  canvas.Clear();
  c.Prefix = "";
  c.Paint(canvas);
  // Without a prefix, no text containing the number appears.
  for (const auto& t : test::Texts(canvas)) EXPECT_EQ(t.find("12"), std::string::npos) << t;
}

// DrawBodyText on the 200-high body: room 200 - 75 = 125.
struct BodyTextCase {
  const char* Text;
  // Zero means nothing may be drawn for this text.
  int Height;  // 0: not drawn
};

class BodyText : public Symbol, public ::testing::WithParamInterface<BodyTextCase> {};

// Width here is characters × height / 2. The text is drawn turned, at FontAngle 900, in ARIAL. It
// is centred on the body centre (350, 400).
TEST_P(BodyText, ShrinksToFitOrDrawsNothing) {
  const BodyTextCase& p = GetParam();
  c.DrawBodyText(canvas, p.Text, kBlack);
  const auto texts = canvas.OfKind(Op::Text);
  if (p.Height == 0) {
    EXPECT_TRUE(texts.empty());
    return;
  }
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->With.FontHeight, p.Height);
  EXPECT_EQ(texts[0]->With.FontAngle, 900);
  EXPECT_EQ(texts[0]->With.FontFamily, "ARIAL");
  // Centred: the turned cell spans height p.Height across and the text's
  // width upwards from its origin.
  const int w = static_cast<int>(std::string(p.Text).size()) * p.Height / 2;
  EXPECT_EQ(texts[0]->Points[0], (Point{350 - p.Height / 2, 400 + w / 2}));
  EXPECT_LE(w, 125);
}

// For "ABC", 3 × 32 / 2 = 48 already fits, yet it is drawn at 31. For "ABCDEFGH", 128 at 32 is too
// wide and 124 at 31 fits, so it is drawn at 30.
INSTANTIATE_TEST_SUITE_P(
    Texts, BodyText,
    ::testing::Values(BodyTextCase{"ABC", 31},       // fits at once, still one smaller
                      BodyTextCase{"ABCDEFGH", 30},  // 128 at 32, fits at 31
                      BodyTextCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 8},
                      // at the floor of 5 still too wide; one smaller it fits
                      BodyTextCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ012345678", 4},
                      // too wide even then
                      BodyTextCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEF", 0},
                      BodyTextCase{"", 0}));

// When selected the text is red, overriding the black colour passed in.
TEST_F(Symbol, BodyTextRedWhenSelectedAndAbsentFromALowBody) {
  c.Selected = true;
  c.DrawBodyText(canvas, "ABC", kBlack);
  EXPECT_EQ(canvas.TextsEqual("ABC")[0]->With.TextColour, kRed);

  // One pin a side: 80 high, 5 units of room: no text fits.
  TGrundBT low;
  low.SetInputCount(1);
  low.SetOutputCount(1);
  RecordingCanvas lowCanvas;
  low.DrawBodyText(lowCanvas, "DLY", kBlack);
  EXPECT_TRUE(lowCanvas.OfKind(Op::Text).empty());
}

// ---- macro symbol --------------------------------------------------------------

class MacroSymbol : public ::testing::Test {
 protected:
  // Six pins give three per side, so the body is 160 high.
  MacroSymbol() {
    SetPinTotal(m, 6);  // 3 a side: body (300, 300)-(400, 460)
    m.InputPins[0].Label = "/IN";
    m.InputPins[0].Connected = true;
    m.OutputPins[2].Label = "|OUT";
    m.MacroName = "abcdefghij";
  }
  TMakro m;
  RecordingCanvas canvas;
};

// The macro draws labels exactly as written. "/IN" is 39 wide, so it starts at 300 - 6 - 39.
// Colours follow the connection: the connected input 0 is dark red with a black line, and the open
// pins are silver.
TEST_F(MacroSymbol, PinsBodyWithNotchAndUpperCaseName) {
  m.Paint(canvas);
  // Labels as they are, with no bar or arrow.
  ASSERT_TRUE(canvas.HasText("/IN"));
  ASSERT_TRUE(canvas.HasText("|OUT"));
  EXPECT_EQ(canvas.TextsEqual("/IN")[0]->Points[0], (Point{300 - 6 - 39, 314}));
  EXPECT_EQ(canvas.TextsEqual("/IN")[0]->With.TextColour, kDarkRed);
  EXPECT_EQ(canvas.TextsEqual("|OUT")[0]->With.TextColour, kSilver);
  EXPECT_EQ(canvas.LinesBetween({260, 340}, {300, 340})[0]->With.Pen, kBlack);
  EXPECT_EQ(canvas.LinesBetween({260, 380}, {300, 380})[0]->With.Pen, kSilver);

  // The body is one polygon with a notch 40 wide and 20 deep in the top edge, from 330 to 370. Its
  // bottom runs along y 459. It is drawn with pen width 8 and filled black.
  const auto body = canvas.OfKind(Op::Polygon);
  ASSERT_EQ(body.size(), 1u);
  EXPECT_EQ(body[0]->Points,
            (std::vector<Point>{
                {300, 300}, {330, 300}, {330, 320}, {370, 320}, {370, 300}, {400, 300}, {400, 459}, {300, 459}}));
  EXPECT_EQ(body[0]->With.PenWidth, 8);
  EXPECT_EQ(body[0]->With.Brush, kBlack);

  // Stored in capitals; characters are added while the text is narrower
  // than 160 - 32 = 128 (25 a character at height 50).
  EXPECT_EQ(m.MacroName.str(), "ABCDEFGHIJ");
  // At height 50 each character is 25 wide. Five characters give 125, still under 128, so a sixth
  // is added and "ABCDEF" is drawn.
  ASSERT_TRUE(canvas.HasText("ABCDEF"));
  const auto* name = canvas.TextsEqual("ABCDEF")[0];
  EXPECT_EQ(name->With.TextColour, kWhite);
  EXPECT_EQ(name->With.FontHeight, 50);
  EXPECT_EQ(name->With.FontAngle, 900);
}

// Turned, the notch moves to the bottom edge, 439 to 459. Selection fills the body red and turns
// labels red. Monochrome gives a white body with a black pen, a black name and black lines.
TEST_F(MacroSymbol, TurnedSelectedAndMonochrome) {
  m.SetRotated(true);
  m.Selected = true;
  m.Paint(canvas);
  EXPECT_EQ(canvas.OfKind(Op::Polygon)[0]->Points,
            (std::vector<Point>{
                {300, 300}, {400, 300}, {400, 459}, {370, 459}, {370, 439}, {330, 439}, {330, 459}, {300, 459}}));
  EXPECT_EQ(canvas.OfKind(Op::Polygon)[0]->With.Brush, kRed);
  EXPECT_EQ(canvas.TextsEqual("/IN")[0]->With.TextColour, kRed);

  canvas.Clear();
  m.Monochrome = true;
  m.Paint(canvas);
  const auto* body = canvas.OfKind(Op::Polygon)[0];
  EXPECT_EQ(body->With.Brush, kWhite);
  EXPECT_EQ(body->With.Pen, kBlack);
  EXPECT_EQ(canvas.TextsEqual("ABCDEF")[0]->With.TextColour, kBlack);
  for (const auto* l : canvas.OfKind(Op::Line)) EXPECT_EQ(l->With.Pen, kBlack);
}

// The room is 80 - 32 = 48. "" gives 0 and "X" gives 25, both under 48, so characters are added
// until "XY", at 50, stops it.
TEST_F(MacroSymbol, ShortNameOnASmallBody) {
  TMakro small;
  SetPinTotal(small, 2);  // 80 high: room 48
  small.MacroName = "xyz";
  small.Paint(canvas);
  // "" and "X" are narrower than 48, so a second character is still added.
  EXPECT_TRUE(canvas.HasText("XY"));
}

// The inner sources are indexed by pin, and nullptr means no driver. In the status marks, marks[0]
// is the body, 1..3 are inputs and 4..6 are outputs. An input without a driver reads high, so it
// is green. An output without one reads low, so it is silver.
TEST_F(MacroSymbol, LineStateAndPinStatusFromTheInnerDrivers) {
  const ValueCell high(kHigh, true), low(kLow, false);
  m.InnerInputSources = {&high, &low, nullptr};
  m.InnerOutputSources = {nullptr, &high, &low};
  m.ShowLineState = true;
  m.ShowPinStatus = true;
  RunningFlag run(true);
  m.Paint(canvas);
  auto lastPen = [&](Point a, Point b) { return canvas.LinesBetween(a, b).back()->With.Pen; };
  EXPECT_EQ(lastPen({260, 340}, {300, 340}), kRed);
  EXPECT_EQ(lastPen({260, 380}, {300, 380}), kBlack);
  EXPECT_EQ(lastPen({260, 420}, {300, 420}), kRed);  // no driver
  const auto marks = canvas.OfKind(Op::Polygon);
  ASSERT_EQ(marks.size(), 7u);  // body, then three inputs and three outputs
  EXPECT_EQ(marks[1]->Points, (std::vector<Point>{{293, 333}, {307, 340}, {293, 347}}));
  EXPECT_EQ(marks[1]->With.Brush, kGreen);
  EXPECT_EQ(marks[2]->With.Brush, kSilver);
  EXPECT_EQ(marks[3]->With.Brush, kGreen);   // input without driver reads 1
  EXPECT_EQ(marks[4]->With.Brush, kSilver);  // output without driver reads 0
  EXPECT_EQ(marks[5]->With.Brush, kGreen);
}

// ---- macro pin -------------------------------------------------------------------

TEST(MacroPinSymbol, NameCentredNoStatusAndLineShowsLow) {
  // "CLK" is 39 wide and centred on x 350, with its top 13 above the pin line. The pin shows no
  // status triangles, and its line shows low even while running.
  TBTPin pin;
  pin.PinName = "CLK";
  pin.Number = 2;
  pin.ShowPinStatus = true;
  pin.ShowLineState = true;
  RecordingCanvas canvas;
  {
    RunningFlag run(true);
    pin.Paint(canvas);
  }
  const auto name = canvas.TextsEqual("CLK");
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0]->Points[0], (Point{(700 - 39) / 2, 340 - 13}));
  EXPECT_EQ(name[0]->With.TextColour, kBlack);
  EXPECT_TRUE(canvas.HasText("Pin2"));
  EXPECT_TRUE(canvas.OfKind(Op::Polygon).empty());
  EXPECT_EQ(canvas.LinesBetween({260, 340}, {300, 340}).back()->With.Pen, kBlack);

  canvas.Clear();
  pin.Selected = true;
  pin.Paint(canvas);
  EXPECT_EQ(canvas.TextsEqual("CLK")[0]->With.TextColour, kRed);
}

// ---- wires and text labels ------------------------------------------------------------

TEST(WirePaint, LineAndDots) {
  // The wire is black at width 3. The end dot spans 6 before to 7 after the end point (300, 200),
  // filled black at pen width 1.
  TSegment s;
  s.X1 = 100, s.Y1 = 200, s.X2 = 300, s.Y2 = 200;
  s.DotAtEnd = true;
  RecordingCanvas canvas;
  s.Paint(canvas);
  ASSERT_EQ(canvas.LinesBetween({100, 200}, {300, 200}).size(), 1u);
  EXPECT_EQ(canvas.Items()[0].With.Pen, kBlack);
  EXPECT_EQ(canvas.Items()[0].With.PenWidth, 3);
  const auto dots = canvas.OfKind(Op::Ellipse);
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_EQ(dots[0]->Box, (Rect{294, 194, 307, 207}));
  EXPECT_EQ(dots[0]->With.Brush, kBlack);
  EXPECT_EQ(dots[0]->With.PenWidth, 1);

  // Selection turns the wire red. So does line state with a high shown state.
  for (auto [selected, lineState, shown] : {std::tuple{true, false, false}, std::tuple{false, true, true}}) {
    canvas.Clear();
    s.Selected = selected;
    s.ShowLineState = lineState;
    s.ShownState = shown;
    s.Paint(canvas);
    EXPECT_EQ(canvas.Items()[0].With.Pen, kRed);
  }
  canvas.Clear();
  s.Selected = false;
  s.ShownState = false;  // line state on, net low
  s.Paint(canvas);
  EXPECT_EQ(canvas.Items()[0].With.Pen, kBlack);

  // A pin stub draws nothing.
  TIOBauteil owner;
  // A segment owned by a component whose two ends coincide is a pin stub and records nothing.
  TSegment stub;
  stub.Owner = &owner;
  stub.X2 = stub.X1, stub.Y2 = stub.Y1;
  canvas.Clear();
  stub.Paint(canvas);
  EXPECT_TRUE(canvas.Items().empty());
}

TEST(TextLabelPaint, SizeFromTheTextAndRedFrameWhenSelected) {
  // The label draws its text converted to "Größe" at X + 10, in Arial with its own font settings.
  // Width is counted per character: at height 20 each is 10 wide, so 5 × 10 + 30 = 80.
  TText t;
  t.X = 100;
  t.Y = 60;
  t.Text =
      "Gr\xF6\xDF"
      "e";  // Windows-1252 in the model
  t.Font.Height = 20;
  t.Font.Style = kFontBold;
  t.Font.Color = Rgb(0, 0, 255);
  RecordingCanvas canvas;
  t.Paint(canvas);
  ASSERT_TRUE(canvas.HasText("Größe"));
  const auto* text = canvas.TextsEqual("Größe")[0];
  EXPECT_EQ(text->Points[0], (Point{110, 60}));
  EXPECT_EQ(text->With.FontFamily, "Arial");
  EXPECT_EQ(text->With.FontHeight, 20);
  EXPECT_EQ(text->With.FontStyle, kFontBold);
  EXPECT_EQ(text->With.TextColour, Rgb(0, 0, 255));
  EXPECT_EQ(t.Width, 5 * 10 + 30);  // five characters, not seven bytes
  EXPECT_EQ(t.Height, 20);
  EXPECT_TRUE(canvas.OfKind(Op::Rectangle).empty());

  canvas.Clear();
  // When selected, the frame is inset 2 from each side of the X, Y, Width, Height box, giving
  // 102..178 by 62..78. It is red at width 2 with no fill, and the text turns red too.
  t.Selected = true;
  t.Paint(canvas);
  const auto frame = canvas.OfKind(Op::Rectangle);
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0]->Box, (Rect{102, 62, 178, 78}));
  EXPECT_EQ(frame[0]->With.Pen, kRed);
  EXPECT_EQ(frame[0]->With.PenWidth, 2);
  EXPECT_TRUE(frame[0]->With.BrushClear);
  EXPECT_EQ(canvas.TextsEqual("Größe")[0]->With.TextColour, kRed);
}

}  // namespace
}  // namespace telvarin
