// The recorders' chart: scale steps and labels, the window and its zooms,
// drawing about one point per pixel, comments and the mouse.
#include <gtest/gtest.h>

#include <cmath>

#include "core/recording_canvas.h"
#include "core/system_formats.h"
#include "frontpanel/graf.h"

namespace telvarin {
namespace {

// Each case gives a window, the strip width in pixels and whether X is a time axis, and expects
// the tick step that the case text names; for -10..0 over 251 pixels, the decade 10 is halved to
// 5.
TEST(GrafScale, TickSteps) {
  struct Case {
    const char* what;
    double from, to;
    int pixels;
    bool time;
    double step;
  };
  const Case cases[] = {
      {"decade, then halved above 100 px", -10, 0, 251, false, 5},
      {"divided by 5 above 250 px", 0, 1000, 501, false, 200},
      {"below one", 0, 0.5, 251, false, 0.1},
      {"time axis: a minute", -250, 0, 251, true, 60},
      {"time axis: divided by 3, then halved", -2500, 0, 251, true, 600},
      {"same window without time mode", -2500, 0, 251, false, 1000},
      {"time mode inside one minute uses decades", -50, 0, 251, true, 20},
      {"time axis beyond a minute at both ends: decades", 100, 350, 251, true, 100},
  };
  // The case text goes out with each failure, so a wrong row can be told apart from the others.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(XTickStep(c.from, c.to, c.pixels, c.time), c.step) << c.what;

  // The Y strip keeps 12 pixels above and below, 20 < c < 200, a fifth
  // above 100 pixels and a half above 40.
  EXPECT_DOUBLE_EQ(YTickStep(-10, 10, 224), 5);
  // 124 pixels less 12 above and 12 below leaves 100, which is not above 100, so only the halving
  // applies and the step of the range 1 becomes 0.5.
  EXPECT_DOUBLE_EQ(YTickStep(0, 1, 124), 0.5);
  EXPECT_DOUBLE_EQ(YTickStep(0, 500, 224), 100);
}

// Zero, vanishing, infinite and NaN ranges must still give a finite positive X step and a finite Y
// step, so that tick loops driven by the step end.
TEST(GrafScale, StepsOfUnusableRangesStayFinite) {
  for (double range : {0.0, 1e-300, double(INFINITY), double(NAN)}) {
    const double s = XTickStep(0, range, 200, true);
    EXPECT_TRUE(std::isfinite(s) && s > 0) << range;
    EXPECT_TRUE(std::isfinite(YTickStep(0, range, 200))) << range;
  }
}

// General labels round to four significant digits and switch to a mantissa with E and no padded
// exponent for large or tiny values, e.g. 123456 gives 1.235E5.
TEST(GrafScale, Labels) {
  const std::pair<double, const char*> general[] = {
      {0, "0"},           {2.5, "2.5"},    {-10, "-10"},        {0.001, "0.001"},
      {123456, "1.235E5"}, {0.00001, "1E-5"}, {1.23456, "1.235"}};
  for (const auto& [v, text] : general) EXPECT_EQ(ScaleNumber(v), text) << v;
  {
    // Formats() is shared global state, so the separator is saved here and put back below; EXPECT
    // failures do not leave the block early, so the restore always runs.
    const char saved = Formats().DecimalSeparator;
    Formats().DecimalSeparator = ',';
    EXPECT_EQ(ScaleNumber(2.5), "2,5");
    EXPECT_EQ(ScaleNumber(123456), "1,235E5");
    EXPECT_EQ(TimeForm(3725.5), "1:02:05.500");  // the time form keeps its point
    Formats().DecimalSeparator = saved;
  }
  // Below a minute the time form shows plain seconds, from a minute m:ss and from an hour h:mm:ss,
  // with three decimals only for fractions; 59.9996 rounds to a whole minute and shows as 1:00.
  const std::pair<double, const char*> times[] = {
      {5, "5"},           {65, "1:05"},       {-90, "-1:30"},  {3600, "1:00:00"},      {3725.5, "1:02:05.500"},
      {0.25, "0.250"},    {59.9996, "1:00"},  {0, "0"},        {36000.001, "10:00:00.001"}};
  for (const auto& [t, text] : times) EXPECT_EQ(TimeForm(t), text) << t;
}

// A huge value maps to 2147482647, which is 1000 below the largest int, so later pixel arithmetic
// stays in range; Y pixels grow downward, so the value 1 lies at the top margin of 12.
TEST(GrafScale, MappingIsLimited) {
  TGraf g;
  g.SetBounds({0, 0, 300, 200});
  g.SetWindow({0, 1, 0, 1});
  EXPECT_EQ(g.XScale.Map(1e30, 0, 1), 2147482647);
  EXPECT_EQ(g.XScale.Map(-1e30, 0, 1), -2147482647);
  EXPECT_EQ(g.YScale.Map(0, 0, 1), (200 - 20) - 12);  // the bottom margin of the strip
  EXPECT_EQ(g.YScale.Map(1, 0, 1), 12);
}

// Four empty curves on a 300 by 200 chart with a time base of 1 ms, so Fill puts sample i at i
// milliseconds.
class GrafWithData : public ::testing::Test {
 protected:
  void SetUp() override {
    g.Curves.resize(4);
    g.SetBounds({0, 0, 300, 200});
    g.TimeBase = 0.001;
  }
  void Fill(size_t curve, size_t n, double value) {
    for (size_t i = 0; i < n; ++i) g.Curves[curve].Samples.emplace_back(static_cast<double>(i) * g.TimeBase, value);
  }
  TGraf g;
};

// 100 samples of the constant 3 span no Y range, so Y is widened to 3 minus and plus 100000, while
// X runs from 0 to the last time, 99 times 0.001, which is 0.099.
TEST_F(GrafWithData, ZoomAllOverAConstantWidensY) {
  Fill(0, 100, 3);
  g.ZoomAll();
  EXPECT_DOUBLE_EQ(g.Window().YFrom, -99997);
  EXPECT_DOUBLE_EQ(g.Window().YTo, 100003);
  EXPECT_DOUBLE_EQ(g.Window().XFrom, 0);
  EXPECT_DOUBLE_EQ(g.Window().XTo, 0.099);
}

// Curve 0 lies at times 0 to 0.009 and value 1, inside curve 2's samples, so the window comes from
// curve 2 alone: -1..2 by -4..7.
TEST_F(GrafWithData, ZoomAllTakesTheExtremesOfAllCurves) {
  Fill(0, 10, 1);
  g.Curves[2].Samples = {{-1, -4}, {2, 7}};
  g.ZoomAll();
  EXPECT_EQ(g.Window().XFrom, -1);
  EXPECT_EQ(g.Window().XTo, 2);
  EXPECT_EQ(g.Window().YFrom, -4);
  EXPECT_EQ(g.Window().YTo, 7);
}

// Equal ends, NaN and infinity, reversed ends and a width that overflows to infinity must each
// come out as a finite window with ordered ends, and must paint.
TEST_F(GrafWithData, WindowsNeverHaveEqualEnds) {
  const GrafWindow cases[] = {
      {5, 5, 3, 3}, {0, 0, 0, 0}, {NAN, 1, 2, INFINITY}, {2, 1, 4, -4}, {-1e308, 1e308, 1e300, 1e300}};
  for (const GrafWindow& w : cases) {
    g.SetWindow(w);
    EXPECT_LT(g.Window().XFrom, g.Window().XTo);
    EXPECT_LT(g.Window().YFrom, g.Window().YTo);
    EXPECT_TRUE(std::isfinite(g.Window().XTo - g.Window().XFrom));
    RecordingCanvas c;
    g.Paint(c);  // no division by zero, no endless ticks
  }
  // Equal ends are spread by 1 on each side, so 5..5 becomes 4..6.
  g.SetWindow({5, 5, 3, 3});
  EXPECT_EQ(g.Window().XFrom, 4);
  EXPECT_EQ(g.Window().XTo, 6);
  // A single sample has no time width, and ZoomAll must still give XFrom below XTo.
  g.Curves[0].Samples = {{1, 2}};  // one sample: zero width in time
  g.ZoomAll();
  EXPECT_LT(g.Window().XFrom, g.Window().XTo);
}

// ZoomYIn halves the span around the centre 5, so 0..10 becomes 2.5..7.5; two ZoomYOut double it
// twice, to a span of 20 from -5 to 15.
TEST_F(GrafWithData, ZoomInAndOutAroundTheCentre) {
  g.SetWindow({0, 1, 0, 10});
  g.ZoomYIn();
  EXPECT_EQ(g.Window().YFrom, 2.5);
  EXPECT_EQ(g.Window().YTo, 7.5);
  g.ZoomYOut();
  g.ZoomYOut();
  EXPECT_EQ(g.Window().YFrom, -5);
  EXPECT_EQ(g.Window().YTo, 15);
}

// 72000 samples at 1 ms cover 72 seconds, far more than the pixels, so the drawn points are
// thinned to at most the grid width plus 3, from the grid's left edge to the pixel of the last
// sample at 71.999.
TEST_F(GrafWithData, AboutOnePointPerPixel) {
  Fill(0, 72000, 1);
  Fill(1, 1, 1);  // a single sample draws no curve
  g.ZoomAll();
  RecordingCanvas c;
  g.Paint(c);
  const auto& drawn = g.Curves[0].Drawn;
  ASSERT_GE(drawn.size(), 2u);
  EXPECT_LE(drawn.size(), static_cast<size_t>(g.GridWidth()) + 3);
  EXPECT_EQ(drawn.front().X, g.GridRect().Left);
  EXPECT_EQ(drawn.back().X, g.ToPixel(71.999, 1).X);
  EXPECT_TRUE(g.Curves[1].Drawn.empty());

  // Zoomed in to 50 samples, every sample is drawn.
  g.SetXWindow(10, 10.049);
  // The window 10..10.049 holds samples 10000 to 10049, 50 of them, so all are drawn together with
  // the one before the window.
  g.Paint(c);
  EXPECT_EQ(g.Curves[0].Drawn.size(), 51u);  // one before the window, then 10000..10049

  // A window after the data draws nothing.
  g.SetXWindow(100, 200);
  // The data ends at 71.999, so the window 100..200 holds no samples and the drawn list is empty.
  g.Paint(c);
  EXPECT_TRUE(g.Curves[0].Drawn.empty());
}

// In colour, curve 0 keeps its red pen; in Monochrome, all four curves are black and neighbouring
// curves differ in pen style.
TEST_F(GrafWithData, BlackAndWhiteTellsCurvesApartByPenStyle) {
  for (size_t k = 0; k < 4; ++k) Fill(k, 10, static_cast<double>(k));
  g.Curves[0].Farbe = colours::kRed;
  g.ZoomAll();
  // Only polylines of at least 10 points are kept, which the 10-sample curves give, so that other
  // lines of the chart are not counted as curves.
  auto curvePens = [&] {
    RecordingCanvas c;
    g.Paint(c);
    std::vector<std::pair<Colour, PenStyle>> pens;
    for (const auto& item : c.Items())
      if (item.Kind == RecordingCanvas::Op::Polyline && item.Points.size() >= 10)
        pens.emplace_back(item.With.Pen, item.With.Style);
    return pens;
  };
  EXPECT_EQ(curvePens().at(0).first, colours::kRed);
  g.Monochrome = true;
  const auto mono = curvePens();
  ASSERT_EQ(mono.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(mono[i].first, colours::kBlack);
  EXPECT_NE(mono[0].second, mono[1].second);
  EXPECT_NE(mono[2].second, mono[3].second);
}

// After scrolling, the window ends at the last sample, 0.499, and begins one grid width of pixels
// at 1 ms each before 0.5.
TEST_F(GrafWithData, ScrollShowsTheNewestSamples) {
  Fill(0, 500, 1);
  g.ScrollToEnd(0.001);
  EXPECT_DOUBLE_EQ(g.Window().XTo, 0.499);
  EXPECT_DOUBLE_EQ(g.Window().XFrom, 0.5 - 0.001 * g.GridWidth());
}

// Pressing, moving and releasing draws a rubber band, and on release the window becomes that
// rectangle and OnZoomChanged fires once.
TEST_F(GrafWithData, RubberBandZoomsToTheRectangle) {
  g.SetWindow({0, 10, 0, 10});
  int zoomed = 0;
  g.OnZoomChanged = [&] { ++zoomed; };
  const Rect grid = g.GridRect();
  const Point a{grid.Left + 20, grid.Top + 10}, b{grid.Left + 120, grid.Top + 90};
  // The data values are read before the zoom, because XAt and YAt depend on the window; b is lower
  // on screen, so it gives the lower Y end.
  const double x0 = g.XAt(a.X), x1 = g.XAt(b.X), y0 = g.YAt(b.Y), y1 = g.YAt(a.Y);
  ASSERT_TRUE(g.Press(a));
  g.Move(b);
  ASSERT_TRUE(g.RubberBand());
  g.Release(b);
  EXPECT_FALSE(g.RubberBand());
  EXPECT_EQ(zoomed, 1);
  EXPECT_DOUBLE_EQ(g.Window().XFrom, x0);
  EXPECT_DOUBLE_EQ(g.Window().XTo, x1);
  EXPECT_DOUBLE_EQ(g.Window().YFrom, y0);
  EXPECT_DOUBLE_EQ(g.Window().YTo, y1);

  // A click is no rectangle, and a recording chart ignores the mouse.
  const GrafWindow before = g.Window();
  // Pressing and releasing at the same point makes no rectangle and so no zoom; while Recording,
  // Press refuses and the release that follows changes nothing.
  g.Press(a);
  g.Release(a);
  g.Recording = true;
  EXPECT_FALSE(g.Press(a));
  g.Release(b);
  EXPECT_EQ(zoomed, 1);
  EXPECT_EQ(g.Window().XFrom, before.XFrom);
}

// A double-click outside the grid adds nothing; inside, it adds a comment at that point whose
// default text is the X and Y labels of the point.
TEST_F(GrafWithData, CommentsAddOnTheGridAndDrag) {
  g.SetWindow({0, 10, 0, 10});
  const Rect grid = g.GridRect();
  EXPECT_FALSE(g.DoubleClick({grid.Left - 5, grid.Top + 5})) << "outside the grid";
  const Point at{grid.Left + 50, grid.Top + 60};
  auto i = g.DoubleClick(at);
  ASSERT_TRUE(i);
  ASSERT_EQ(g.Comments.size(), 1u);
  const TKommentar& k = g.Comments[0];
  EXPECT_DOUBLE_EQ(k.X, g.XAt(at.X));
  EXPECT_EQ(k.Text, "x=" + ScaleNumber(k.X) + " ; " + ScaleNumber(k.Y));

  RecordingCanvas c;
  g.Paint(c);
  // Painted is only filled in by Paint, so the chart must be painted before the label can be hit
  // or dragged.
  const Rect label = g.Comments[0].Painted;
  const Point on{label.Left + 2, label.Top + 2};
  // A double-click on an existing label returns that label's index, 0, and adds no comment.
  EXPECT_EQ(g.DoubleClick(on), std::optional<size_t>(0)) << "a label is no new comment";
  EXPECT_EQ(g.Comments.size(), 1u);

  // Dragging the label by 30 and 20 pixels moves the painted label by just that much, while the
  // commented point X stays where it was.
  ASSERT_TRUE(g.Press(on));
  g.Move({on.X + 30, on.Y + 20});
  g.Release({on.X + 30, on.Y + 20});
  g.Paint(c);
  EXPECT_EQ(g.Comments[0].Painted.Left, label.Left + 30);
  EXPECT_EQ(g.Comments[0].Painted.Top, label.Top + 20);
  EXPECT_DOUBLE_EQ(g.Comments[0].X, k.X) << "the commented point stays";

  g.Recording = true;
  EXPECT_FALSE(g.DoubleClick(at));
}

// In a window of 300 seconds, X is written in the time form, so -90 gives -1:30; without TimeMode
// it stays -90.
TEST(GrafComments, TimeFormBeyondAMinute) {
  TGraf g;
  g.SetWindow({-300, 0, 0, 10});
  EXPECT_EQ(g.DefaultCommentText(-90, 2), "x=-1:30 ; 2");
  g.TimeMode = false;
  EXPECT_EQ(g.DefaultCommentText(-90, 2), "x=-90 ; 2");
}

// The centre of each button's rectangle must hit that same button, and the buttons' commands are
// checked in the order of the bar.
TEST(GrafControlBar, ButtonsAndTheirCommands) {
  const Point origin{0, 200};
  std::vector<int> commands;
  for (int i = 0; i < static_cast<int>(TYT_Control::Buttons().size()); ++i) {
    const Rect r = TYT_Control::ButtonRect(origin, i);
    const int hit = TYT_Control::ButtonAt(origin, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    ASSERT_EQ(hit, i);
    commands.push_back(TYT_Control::Buttons()[static_cast<size_t>(i)].Command);
  }
  EXPECT_EQ(commands, (std::vector<int>{1, 2, 11, 12, 9, 5, 10, 6, 8, 7}));
  // A point to the right of the bar's width hits no button, and ButtonAt gives -1.
  EXPECT_EQ(TYT_Control::ButtonAt(origin, {TYT_Control::Width() + 5, 210}), -1);
}

}  // namespace
}  // namespace telvarin
