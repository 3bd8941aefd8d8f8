// The ASCII display's scrolling without a screen: following the end,
// staying put when scrolled up, the scroll bar's arrows, track, thumb and
// the wheel, held presses, trimming and clearing.
#include <gtest/gtest.h>

#include <string>

#include "core/recording_canvas.h"
#include "frontpanel/elements_display.h"

namespace telvarin {
namespace {

// A canvas whose lines are a fixed height, whatever the font.
class FixedLineCanvas : public RecordingCanvas {
 public:
  explicit FixedLineCanvas(int height) : height_(height) {}
  int TextHeight(std::string_view) override { return height_; }

 private:
  int height_;
};

void AppendText(TASCII_Display& d, const std::string& s) {
  for (char ch : s) d.Append(static_cast<uint8_t>(ch == '\n' ? 13 : ch));
}

// 120 x 64 with 12-pixel lines: five lines fit. The bar spans x 103..118;
// arrows 1..16 and 47..62, the track 17..46 (30 pixels).
struct AsciiScroll : ::testing::Test {
  void SetUp() override {
    d.SetBounds(0, 0, 120, 64);
    d.FontHeight = 9;  // 12-pixel font
    Lines(0, 20);
    Paint();
  }
  void Lines(int from, int to) {
    for (int i = from; i < to; ++i) AppendText(d, (i ? "\nL" : "L") + std::to_string(i));
  }
  RecordingCanvas& Paint() {
    canvas.Clear();
    d.Paint(canvas);
    return canvas;
  }
  TASCII_Display d;
  RecordingCanvas canvas;
};

TEST_F(AsciiScroll, FollowsTheEndAndShowsOnlyTheLinesInView) {
  EXPECT_EQ(d.LineHeight(), 12);
  EXPECT_EQ(d.VisibleLines(), 5);
  EXPECT_EQ(d.TopLine(), 15);
  EXPECT_TRUE(canvas.HasText("L15"));
  EXPECT_TRUE(canvas.HasText("L19"));
  EXPECT_FALSE(canvas.HasText("L14"));
  Lines(20, 22);  // new text scrolls into view
  EXPECT_EQ(d.TopLine(), 17);
  Paint();
  EXPECT_TRUE(canvas.HasText("L21"));
  EXPECT_FALSE(canvas.HasText("L16"));
}

TEST_F(AsciiScroll, ScrolledUpStaysWhileTextArrives) {
  d.ScrollTo(5);
  EXPECT_FALSE(d.FollowsEnd());
  Lines(20, 30);
  EXPECT_EQ(d.TopLine(), 5);
  Paint();
  // Lines 5 to 9, and line 10 partly below them.
  EXPECT_TRUE(canvas.HasText("L5"));
  EXPECT_TRUE(canvas.HasText("L10"));
  EXPECT_FALSE(canvas.HasText("L4"));
  EXPECT_FALSE(canvas.HasText("L11"));
  // Back at the end it follows again.
  d.ScrollBy(1000);
  EXPECT_TRUE(d.FollowsEnd());
  Lines(30, 31);
  EXPECT_EQ(d.TopLine(), 26);
}

TEST_F(AsciiScroll, TrimmedTextMovesTheViewUntilItClamps) {
  const std::string filler(98, 'x');
  for (int shown : {600, 10}) {
    d.ClearText();
    for (int i = 0; i < 660; ++i) AppendText(d, "\n" + filler);  // 65340 bytes: not trimmed yet
    d.ScrollTo(shown);
    const int lines = d.LineCount();
    AppendText(d, "\n" + filler + filler + filler);
    const int removed = lines + 1 - d.LineCount();
    ASSERT_GT(removed, 100);
    EXPECT_EQ(d.TopLine(), std::max(0, shown - removed)) << shown;
    EXPECT_FALSE(d.FollowsEnd());
  }
}

TEST_F(AsciiScroll, ScrollBarPartsAndMouse) {
  const auto bar = d.ScrollBar();
  EXPECT_TRUE(bar.Enabled);
  EXPECT_EQ(bar.Up, (Rect{103, 1, 119, 17}));
  EXPECT_EQ(bar.Down, (Rect{103, 47, 119, 63}));
  // 5 of 20 lines would give 7 pixels: the minimum length wins; at the end.
  EXPECT_EQ(bar.Thumb, (Rect{103, 39, 119, 47}));

  struct Case {
    const char* what;
    Point at;      // press, or (0, wheel steps) for the wheel
    bool wheel;
    int32_t top;   // from 5
  } cases[] = {
      {"up arrow", {110, 5}, false, 4},         {"down arrow", {110, 55}, false, 6},
      {"track above the thumb", {110, 18}, false, 0}, {"track below the thumb", {110, 45}, false, 10},
      {"wheel up", {0, 1}, true, 2},            {"wheel down", {0, -1}, true, 8},
      {"text area", {50, 30}, false, 5},
  };
  for (const Case& c : cases) {
    d.ScrollTo(5);
    if (c.wheel) {
      EXPECT_TRUE(d.TurnWheel(c.at.Y)) << c.what;
    } else {
      EXPECT_EQ(d.PressMouse(c.at, true), c.at.X > 100) << c.what;
      d.ReleaseMouse(c.at, true);
    }
    EXPECT_EQ(d.TopLine(), c.top) << c.what;
  }
  // A right press does nothing.
  d.ScrollTo(5);
  EXPECT_FALSE(d.PressMouse({110, 5}, false));
  EXPECT_EQ(d.TopLine(), 5);
}

TEST_F(AsciiScroll, ThumbDragScrollsProportionally) {
  d.ScrollTo(0);
  const Rect thumb = d.ScrollBar().Thumb;
  EXPECT_EQ(thumb.Top, 17);
  const Point grip{110, thumb.Top + 3};
  ASSERT_TRUE(d.PressMouse(grip, true));
  d.MoveMouse({110, grip.Y + 11});  // half the 22 pixels the thumb can travel
  EXPECT_EQ(d.TopLine(), 8);        // 7.5, rounded to even
  d.MoveMouse({110, grip.Y + 200});
  EXPECT_EQ(d.TopLine(), 15);
  EXPECT_TRUE(d.FollowsEnd());
  d.MoveMouse({110, grip.Y - 50});
  EXPECT_EQ(d.TopLine(), 0);
  d.ReleaseMouse({110, grip.Y - 50}, true);
  d.MoveMouse({110, grip.Y + 200});  // released: no more dragging
  EXPECT_EQ(d.TopLine(), 0);
}

TEST_F(AsciiScroll, HeldPressRepeatsAfterTheDelay) {
  d.ScrollTo(0);
  d.PressMouse({110, 55}, true);
  EXPECT_EQ(d.TopLine(), 1);
  for (int t = 50; t < TASCII_Display::kRepeatDelayMs; t += 50) d.Tick(50);
  EXPECT_EQ(d.TopLine(), 1);
  d.Tick(50);
  d.Tick(50);
  EXPECT_EQ(d.TopLine(), 3);
  d.MoveMouse({50, 55});  // off the arrow: held, but no repeats
  d.Tick(50);
  EXPECT_EQ(d.TopLine(), 3);
  d.ReleaseMouse({50, 55}, true);
  // The track pages until the thumb reaches the mouse.
  d.ScrollTo(0);
  d.PressMouse({110, 38}, true);
  EXPECT_EQ(d.TopLine(), 5);
  for (int i = 0; i < 20; ++i) d.Tick(50);
  EXPECT_EQ(d.TopLine(), 10);  // the thumb, 32..39, is under the mouse now
  d.ReleaseMouse({110, 38}, true);
}

TEST_F(AsciiScroll, EverythingFitsDisablesTheBar) {
  d.ClearText();
  EXPECT_EQ(d.TopLine(), 0);
  EXPECT_TRUE(d.FollowsEnd());
  Lines(0, 5);
  const auto bar = d.ScrollBar();
  EXPECT_FALSE(bar.Enabled);
  EXPECT_EQ(bar.Thumb, Rect{});
  EXPECT_FALSE(d.PressMouse({110, 55}, true));
  EXPECT_FALSE(d.TurnWheel(-1));
  // Disabled arrows are grey, enabled ones black.
  auto blackArrows = [&] {
    int n = 0;
    for (const auto* p : Paint().OfKind(RecordingCanvas::Op::Polygon)) n += p->With.Brush == colours::kBlack;
    return n;
  };
  EXPECT_EQ(blackArrows(), 0);
  Lines(5, 6);
  EXPECT_EQ(blackArrows(), 2);
}

TEST_F(AsciiScroll, ClearScrollsBackToTheStart) {
  d.ScrollTo(3);
  d.ClearText();
  EXPECT_TRUE(d.FollowsEnd());
  EXPECT_EQ(d.TopLine(), 0);
  EXPECT_EQ(d.Text, "");
  Lines(0, 8);
  EXPECT_EQ(d.TopLine(), 3);
}

TEST_F(AsciiScroll, LineHeightIsWhatTheLastPaintMeasured) {
  FixedLineCanvas tall(20);
  d.Paint(tall);
  EXPECT_EQ(d.LineHeight(), 20);
  EXPECT_EQ(d.VisibleLines(), 3);
  EXPECT_EQ(d.TopLine(), 17);
  EXPECT_TRUE(tall.HasText("L17"));
  EXPECT_EQ(tall.TextsEqual("L19")[0]->Points[0].Y, 2 + 2 * 20);
}

}  // namespace
}  // namespace telvarin
