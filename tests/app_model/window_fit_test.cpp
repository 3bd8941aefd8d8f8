#include "app/model/window_fit.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace telvarin {

void PrintTo(const WindowRect& r, std::ostream* os) {
  *os << "{" << r.X << ", " << r.Y << ", " << r.Width << " x " << r.Height << "}";
}

namespace {

// One screen of 1920 x 1040 (a panel below), and a second one to the right
// of it, 1280 x 1024, placed lower.
const WindowRect kLeft{0, 0, 1920, 1040};
const WindowRect kRight{1920, 200, 1280, 1024};
const WindowRect kFallback{350, 300, 703, 477};
constexpr int kMinW = 400, kMinH = 300;

struct FitCase {
  const char* Name;
  WindowRect Wanted;
  std::vector<WindowRect> Screens;
  WindowRect Expected;
};

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, Placement) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitWindow(c.Wanted, c.Screens, kFallback, kMinW, kMinH), c.Expected);
}

const std::vector<WindowRect> kOne{kLeft};
const std::vector<WindowRect> kTwo{kLeft, kRight};

INSTANTIATE_TEST_SUITE_P(
    WindowFit, WindowFit,
    ::testing::Values(
        FitCase{"FitsAndIsKept", {100, 50, 800, 600}, kOne, {100, 50, 800, 600}},
        FitCase{"FillsTheScreenExactly", {0, 0, 1920, 1040}, kOne, {0, 0, 1920, 1040}},
        FitCase{"SmallerThanTheMinimumGrows", {10, 10, 50, 20}, kOne, {10, 10, 400, 300}},
        FitCase{"SpanningTwoScreensIsKept", {1800, 300, 400, 300}, kTwo, {1800, 300, 400, 300}},
        // Partly off: moved back just far enough.
        FitCase{"HangingOverTheRightEdge", {1700, 100, 800, 600}, kOne, {1120, 100, 800, 600}},
        FitCase{"HangingOverTheTopLeft", {-100, -50, 800, 600}, kOne, {0, 0, 800, 600}},
        // Spanning two screens but partly off both: onto the one it overlaps most.
        FitCase{"PartlyOffTwoScreens", {1800, 100, 800, 600}, kTwo, {1920, 200, 800, 600}},
        // Larger than its screen: shrunk to it.
        FitCase{"LargerThanTheScreen", {100, 100, 4000, 3000}, kOne, {0, 0, 1920, 1040}},
        FitCase{"LargestValues", {350, 300, INT_MAX, INT_MAX}, kOne, {0, 0, 1920, 1040}},
        FitCase{"LargestValuesOnTheSecondScreen", {2000, 300, INT_MAX, INT_MAX}, kTwo, {1920, 200, 1280, 1024}},
        // Absurd or on no screen: the fallback.
        FitCase{"NoArea", {100, 100, 0, 600}, kOne, kFallback},
        FitCase{"NegativeSize", {100, 100, -800, -600}, kOne, kFallback},
        FitCase{"FarAway", {INT_MAX, INT_MAX, 800, 600}, kOne, kFallback},
        FitCase{"FarAwayNegative", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kOne, kFallback},
        FitCase{"InTheGapBelowTheFirstScreen", {100, 1100, 800, 600}, kTwo, kFallback},
        FitCase{"JustTouchingTheEdge", {1920, 0, 800, 100}, kOne, kFallback},
        // No usable screen: nothing to measure against.
        FitCase{"NoScreens", {100, 50, 800, 600}, {}, kFallback},
        FitCase{"OnlyEmptyScreens", {100, 50, 800, 600}, {{0, 0, 0, 0}}, kFallback}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WindowFit, FallbackIsFittedToo) {
  // A small screen: the fallback itself is shrunk onto it.
  EXPECT_EQ(FitWindow({0, 0, -1, -1}, {{0, 0, 640, 480}}, kFallback, kMinW, kMinH), (WindowRect{0, 3, 640, 477}));
  // A fallback on no screen goes to the primary screen's corner.
  EXPECT_EQ(FitWindow({0, 0, 0, 0}, {{5000, 0, 1024, 768}}, kFallback, kMinW, kMinH), (WindowRect{5000, 0, 703, 477}));
}

}  // namespace
}  // namespace telvarin
