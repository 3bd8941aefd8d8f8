// The front panel's window record from files of older format versions:
// what they left out of the window's height is added on reading.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/stream.h"
#include "frontpanel/frontpl.h"

namespace telvarin {
namespace {

using Bytes = std::vector<uint8_t>;

// The part of a record every version has: left, top, width, height as raw
// words, then the 51-byte title block.
Bytes OldRecord(int16_t height) {
  Bytes b = {10, 0, 20, 0, 0x58, 0x02, static_cast<uint8_t>(height & 0xFF), static_cast<uint8_t>(height >> 8 & 0xFF),
             3,  'O', 'l', 'd'};
  b.resize(8 + 51, 0);
  return b;
}

Bytes CurrentRecord(int16_t height) {
  TFrontplatte panel;
  panel.WindowLeft = 10, panel.WindowTop = 20, panel.WindowWidth = 600, panel.WindowHeight = height;
  TWriter w;
  panel.WriteWindowRecord(w);
  return w.Bytes();
}

TEST(WindowRecord, OlderVersionsGrowByTheBarsTheyLeftOut) {
  constexpr int16_t kStatus = TFrontplatte::kStatusBarHeight, kTools = TFrontplatte::kToolPanelHeight;
  const struct Case {
    int Version;
    Bytes Record;
    int16_t Height;
  } cases[] = {
      {1, OldRecord(400), static_cast<int16_t>(400 + kStatus + kTools)},  // without status bar and tool panel
      {2, OldRecord(400), static_cast<int16_t>(400 + kTools)},            // without the tool panel
      {3, CurrentRecord(400), 400},                                       // as stored
      {2, OldRecord(32760), 32767},                                       // no wrap past the largest word
  };
  for (const Case& c : cases) {
    TFrontplatte panel;
    TReader r(c.Record);
    panel.ReadWindowRecord(r, c.Version);
    EXPECT_TRUE(r.AtEnd()) << c.Version;
    EXPECT_EQ(panel.WindowHeight, c.Height) << "version " << c.Version;
    EXPECT_EQ(panel.WindowLeft, 10);
    EXPECT_EQ(panel.WindowTop, 20);
    EXPECT_EQ(panel.WindowWidth, 600);
  }
}

}  // namespace
}  // namespace telvarin
