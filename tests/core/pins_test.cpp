// Pins of a component: reading inputs, writing outputs (also on shared
// nets), pin placement and changing the pin count.
#include <gtest/gtest.h>

#include <cmath>

#include "core/grundbt.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;
using test::TTestSource;

// A bare component with any pin counts.
class TProbe : public TGrundBT {
 public:
  // The counts go through the public setters, so the pin arrays, stubs and labels are sized the
  // same way a real component's are.
  TProbe(int32_t in, int32_t out) {
    SetInputCount(in);
    SetOutputCount(out);
  }
};

struct InputCase {
  const char* Name;
  bool Connected;
  Value Source;
  bool Inverted;
  bool Logic;
  Value Analog;
  Value Level;
  bool NegativeZero;
};

class InputReading : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputReading, LogicAnalogAndLevel) {
  const InputCase& c = GetParam();
  TProbe p(1, 0);
  ValueCell cell;
  cell.Set(c.Source);
  // Without a source the pin stays open. The cases expect an open pin to read as logic high with
  // level 5 and analog 0.
  if (c.Connected) p.SetInputSource(0, &cell);
  p.SetInputInverted(0, c.Inverted);
  EXPECT_EQ(p.GetInput(0), c.Logic) << c.Name;
  EXPECT_EQ(p.GetAnalogInput(0), c.Analog) << c.Name;
  EXPECT_EQ(std::signbit(p.GetAnalogInput(0)), c.NegativeZero) << c.Name;
  EXPECT_EQ(p.GetInputLevel(0), c.Level) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Pins, InputReading,
    ::testing::Values(InputCase{"open", false, 0, false, true, 0.0L, 5.0L, false},
                      InputCase{"open inverted", false, 0, true, false, 0.0L, 0.0L, true},
                      InputCase{"exactly 2.5", true, 2.5L, false, true, 2.5L, 2.5L, false},
                      // GetInput reads 2.5 as 1, the inverted level treats it as low
                      InputCase{"exactly 2.5 inverted", true, 2.5L, true, false, -2.5L, 5.0L, true},
                      InputCase{"just below 2.5", true, 2.4999L, false, false, 2.4999L, 2.4999L, false},
                      InputCase{"high inverted", true, 5.0L, true, false, -5.0L, 0.0L, true},
                      InputCase{"negative", true, -7.0L, false, false, -7.0L, -7.0L, true},
                      InputCase{"analog 3.7 inverted", true, 3.7L, true, false, -3.7L, 0.0L, true}));

TEST(Pins, NaNIsNotHigh) {
  TProbe p(1, 0);
  ValueCell cell;
  // A NaN source must not count as high, unlike an open pin, which does.
  cell.Set(std::numeric_limits<Value>::quiet_NaN());
  p.SetInputSource(0, &cell);
  EXPECT_FALSE(p.GetInput(0));
}

TEST(Pins, InvertedOutputs) {
  TProbe p(0, 2);
  p.SetOutputInverted(0, true);
  p.SetOutputInverted(1, true);
  // With inversion, writing logic true stores 0, and writing analog 3 stores -3. High() on the
  // output cell reports the stored, already inverted value.
  p.SetOutput(0, true);
  p.SetAnalogOutput(1, 3);
  EXPECT_EQ(p.OutputValue(0), 0.0L);
  EXPECT_EQ(p.OutputValue(1), -3.0L);
  EXPECT_FALSE(p.OutputCellOf(0).High());
}

// Outputs that share a net: wired OR for logic, sum for analog.
TEST(Pins, SharedNetsCombine) {
  CircuitFixture f;
  TTestSource* a = f.Source(1);
  TTestSource* b = f.Source(1);
  TTestSource* c = f.Source(1);
  TIOBauteil* reader = f.Add("TBTAnd");
  // All three outputs and the AND input share one net, so each source's OutputValue reports what
  // the net carries rather than what that source wrote.
  for (TTestSource* s : {a, b, c}) f.Wire(s, 0, reader, 0);
  a->SetLogic(0, false);
  b->SetLogic(0, true);
  c->SetLogic(0, false);
  f.Start();
  f.Step();
  // Wired OR: one source driving high is enough for every output on the net to read 5.
  for (TTestSource* s : {a, b, c}) EXPECT_EQ(s->OutputValue(0), 5.0L);
  EXPECT_TRUE(reader->GetInput(0));

  b->SetLogic(0, false);
  f.Step();
  for (TTestSource* s : {a, b, c}) EXPECT_EQ(s->OutputValue(0), 0.0L);

  a->SetAnalog(0, 1.5L);
  b->SetAnalog(0, 2.0L);
  c->SetAnalog(0, 0.0L);
  f.Step();
  // Analog outputs on a shared net add up: 1.5 + 2.0 + 0.0 = 3.5. Both the reader and every writer
  // see the sum.
  EXPECT_EQ(reader->GetAnalogInput(0), 3.5L);
  for (TTestSource* s : {a, b, c}) EXPECT_EQ(s->OutputValue(0), 3.5L);
}

TEST(Pins, LayoutOfFourInputsThreeOutputs) {
  TProbe p(4, 3);
  p.X = 1000;
  p.Y = 2000;
  p.LayoutPins();
  // X and Y are the body's top-left corner. The body is 100 wide, and 200 high for four input
  // rows: (4 + 1) × 40.
  EXPECT_EQ(p.BodyRect, (Rect{1000, 2000, 1100, 2200}));
  // Input tips sit 40 left of the body, the first one 40 below the top, with 40 between pins.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.InputPins[i].Tip, (Point{960, 2040 + 40 * i})) << i;
  // 10 / 4 = 2.5 rounds to 2: outputs 40, 80, 120 below the top, output 0 lowest
  EXPECT_EQ(p.OutputPins[0].Tip, (Point{1140, 2120}));
  EXPECT_EQ(p.OutputPins[2].Tip, (Point{1140, 2040}));

  // SetRotated relays the pins without a separate LayoutPins call. It swaps the sides and reverses
  // the vertical order of both pin lists.
  p.SetRotated(true);
  EXPECT_EQ(p.InputPins[0].Tip, (Point{1140, 2160}));  // input 0 lowest on the right
  EXPECT_EQ(p.InputPins[3].Tip, (Point{1140, 2040}));
  EXPECT_EQ(p.OutputPins[0].Tip, (Point{960, 2040}));  // output 0 topmost on the left
}

TEST(Pins, BodyWidthsAndBounds) {
  struct Case {
    int32_t In, Out, Width;
  } cases[] = {{0, 0, 100}, {4, 1, 100}, {5, 1, 140}, {8, 8, 140}, {9, 1, 160}, {1, 16, 160}};
  // The width follows the larger of the two pin counts: up to 4 gives 100, 5 to 8 gives 140, and 9
  // to 16 gives 160. For example, 1 input and 16 outputs give 160.
  for (const Case& c : cases) EXPECT_EQ(TProbe(c.In, c.Out).GetBodyWidth(), c.Width) << c.In << "/" << c.Out;

  TProbe both(1, 1);
  both.X = 0;
  both.Y = 0;
  both.LayoutPins();
  Rect r;
  both.GetBounds(r);
  // For a body 100 wide at the origin, the bounds reach 28 past the pin tips at -40 and 140, and 8
  // above and below the 80-high body.
  EXPECT_EQ(r, (Rect{-68, -8, 168, 88}));
  TProbe none(0, 0);
  none.X = 0;
  none.Y = 0;
  none.LayoutPins();
  none.GetBounds(r);
  // With no pins the right edge lies only 8 past the body, while the left edge stays at -68.
  EXPECT_EQ(r, (Rect{-68, -8, 108, 88}));  // a body is at least one pin row high
}

// OnChanging fires on every SetInputCount call. OnChanged fires only when the count actually
// changes, and that rebuilds every input.
TEST(Pins, SetInputCountRaisesEventsAndResetsFlags) {
  TProbe p(3, 1);
  int changing = 0, changed = 0;
  p.OnChanging = [&](TIOBauteil*) { ++changing; };
  p.OnChanged = [&](TIOBauteil*) { ++changed; };
  p.SetInputInverted(1, true);
  p.InputPins[1].Label = "X";

  p.SetInputCount(3);  // same count: OnChanging only, everything kept
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(p.InputInverted(1));
  EXPECT_EQ(p.InputPins[1].Label, "X");

  // The change rebuilds all four inputs, not just the added one. Inversion, the "X" label and the
  // source are lost on input 1 as well.
  p.SetInputCount(4);
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(p.InputInverted(i));
    EXPECT_EQ(p.InputPins[i].Label, "E" + std::to_string(i));
    EXPECT_EQ(p.InputSource(i), nullptr);
  }
}

}  // namespace
}  // namespace telvarin
