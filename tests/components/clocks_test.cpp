#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "components/clocks.h"
#include "core/clock_service.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin {
namespace {

using test::CircuitFixture;

// A circuit whose time stands still unless the test moves it.
class ClockFixture : public ::testing::Test {
 protected:
  ClockFixture() { SetClock(&clock); }
  ~ClockFixture() override {
    f.Stop();
    SetClock(nullptr);
  }

  // Steps that each take the given time, returning the outputs' toggles.
  int StepsToggling(TIOBauteil* c, int steps, double secondsPerStep) {
    int toggles = 0;
    bool last = CircuitFixture::High(c, 0);
    for (int i = 0; i < steps; ++i) {
      clock.AdvanceSeconds(secondsPerStep);
      f.Step();
      if (CircuitFixture::High(c, 0) != last) ++toggles, last = !last;
    }
    return toggles;
  }

  // Ticks (one step each) until the output changes; 0 when it never does.
  int TicksToChange(TIOBauteil* c, int limit) {
    const bool start = CircuitFixture::High(c, 0);
    for (int t = 1; t <= limit; ++t) {
      f.Tick();
      f.Step();
      if (CircuitFixture::High(c, 0) != start) return t;
    }
    return 0;
  }

  FakeClock clock;
  CircuitFixture f;
};

TEST_F(ClockFixture, SlowClockChangesEveryNTicks) {
  auto* g = f.AddAs<TBTTaktgeber>("TBTTaktgeber");
  ASSERT_EQ(g->HalfPeriod, 1);
  f.Start();
  f.Step();
  EXPECT_FALSE(CircuitFixture::High(g, 0));
  EXPECT_EQ(TicksToChange(g, 10), 1);  // N = 1: every 50 ms tick
  EXPECT_EQ(TicksToChange(g, 10), 1);
  f.Stop();
  g->HalfPeriod = 3;
  f.Start();
  EXPECT_EQ(TicksToChange(g, 10), 3);
}

struct AdjustableCase {
  Value Input;
  int32_t N;
};

class AdjustableSlowClock : public ClockFixture, public ::testing::WithParamInterface<AdjustableCase> {};

// The input is a period in seconds: N = round(10 x input) within 1..10000,
// and a half period lasts N + 1 ticks.
TEST_P(AdjustableSlowClock, HalfPeriod) {
  auto* src = f.Source(1);
  auto* g = f.AddAs<TBTTaktgeber_ES>("TBTTaktgeber_ES");
  f.Wire(src, 0, g, 0);
  src->SetAnalog(0, GetParam().Input);
  f.Start();
  f.Step();
  EXPECT_EQ(g->HalfPeriod(), GetParam().N);
  if (GetParam().N <= 20) {
    EXPECT_EQ(TicksToChange(g, 50), GetParam().N + 1);
    EXPECT_EQ(TicksToChange(g, 50), GetParam().N + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, AdjustableSlowClock,
                         ::testing::Values(AdjustableCase{1.0L, 10}, AdjustableCase{0, 1}, AdjustableCase{-3, 1},
                                           AdjustableCase{0.25L, 2},  // 2.5 rounds to even
                                           AdjustableCase{2000, 10000},
                                           // huge and not-a-number inputs are limited before they become integers
                                           AdjustableCase{1e300L, 10000},
                                           AdjustableCase{std::numeric_limits<Value>::quiet_NaN(), 1}));

TEST_F(ClockFixture, FastClockFollowsTheCounter) {
  auto* g = f.AddAs<TBTHiTakt>("TBTHiTakt");
  ASSERT_EQ(g->Frequency, 1000);
  f.Start();
  // 100 000 cycles per second: a toggle every 50 cycles.
  EXPECT_EQ(StepsToggling(g, 5000, 1e-5), 100);
  // Fewer cycles per second than 2 f: at most one toggle per cycle.
  EXPECT_EQ(StepsToggling(g, 300, 1e-3), 300);
}

TEST_F(ClockFixture, FastClockKeepsItsPhaseOverManyPeriods) {
  auto* g = f.AddAs<TBTHiTakt>("TBTHiTakt");
  g->Frequency = 3;  // a half period that is no whole number of 10 us steps
  f.Start();
  // About 400 s at 1 ms per cycle: 2400 toggles, the reference re-based
  // twice on the way (after every 999), which may cost a cycle each time.
  EXPECT_EQ(StepsToggling(g, 400100, 1e-3), 2400);
}

TEST_F(ClockFixture, VcoFrequencyFromItsInput) {
  auto* src = f.Source(1);
  auto* vco = f.AddAs<TBTVCO>("TBTVCO");
  f.Wire(src, 0, vco, 0);
  src->SetAnalog(0, 10);
  f.Start();
  // 10 Hz: a half period just under 50 ms.
  EXPECT_EQ(StepsToggling(vco, 1000, 1e-3), 20);
}

TEST_F(ClockFixture, VcoUnconnectedRunsAtTheLowestFrequency) {
  auto* vco = f.AddAs<TBTVCO>("TBTVCO");
  f.Start();
  // 0.01 Hz: the half period is 50 s (a little less by the correction).
  EXPECT_EQ(StepsToggling(vco, 49, 1.0), 0);
  EXPECT_EQ(StepsToggling(vco, 2, 1.0), 1);
}

struct CounterCase {
  double Hz;
  double Expected;
  double Tolerance;
};

class FrequencyCounter : public ClockFixture, public ::testing::WithParamInterface<CounterCase> {};

// Below 100 Hz the period is measured, above it the edges of one second
// are counted; the output changes once per second.
TEST_P(FrequencyCounter, Reports) {
  auto* src = f.Source(1);
  auto* fc = f.AddAs<TBTFreqCount>("TBTFreqCount");
  f.Wire(src, 0, fc, 0);
  f.Start();
  const double dt = 1 / (GetParam().Hz * 20);  // 20 cycles per period
  bool level = false;
  for (int i = 0; i < static_cast<int>(3.5 / dt); ++i) {
    if (i % 10 == 0) src->SetLogic(0, level = !level);
    clock.AdvanceSeconds(dt);
    f.Step();
  }
  EXPECT_NEAR(static_cast<double>(CircuitFixture::Val(fc, 0)), GetParam().Expected, GetParam().Tolerance);
}

INSTANTIATE_TEST_SUITE_P(Clocks, FrequencyCounter,
                         ::testing::Values(CounterCase{10, 10, 0.01}, CounterCase{1000, 1000, 2},
                                           CounterCase{50, 50, 0.05}));

TEST_F(ClockFixture, SystemTimeAndDate) {
  clock.now = LocalTime{2024, 3, 17, 13, 45, 30, 250, 1};  // a Sunday
  auto* tm = f.Add("TBTSysTime");
  auto* dt = f.Add("TBTSysDate");
  f.Start();
  f.Step();
  EXPECT_EQ(CircuitFixture::Val(tm, 0), 250);
  EXPECT_EQ(CircuitFixture::Val(tm, 1), 30);
  EXPECT_EQ(CircuitFixture::Val(tm, 2), 45);
  EXPECT_EQ(CircuitFixture::Val(tm, 3), 13);
  EXPECT_EQ(CircuitFixture::Val(dt, 0), 1);
  EXPECT_EQ(CircuitFixture::Val(dt, 1), 17);
  EXPECT_EQ(CircuitFixture::Val(dt, 2), 3);
  EXPECT_EQ(CircuitFixture::Val(dt, 3), 2024);
  clock.now.Second = 31;
  f.Step();
  EXPECT_EQ(CircuitFixture::Val(tm, 1), 31);
}

// Reads the digital outputs as the value they carry (bit k on "Bk").
int64_t DigitalValue(const TIOBauteil* r) {
  int64_t v = 0;
  for (int32_t j = 0; j < r->OutputCount; ++j)
    if (CircuitFixture::High(r, j)) v |= int64_t{1} << (r->OutputCount - 1 - j);
  return v;
}

TEST_F(ClockFixture, RandomDigitalChangesEveryFifthCycleWithinItsBounds) {
  auto* r = f.AddAs<TBTRandom>("TBTRandom");
  r->Apply(RandomDlgOk(0, 255, true));
  ASSERT_EQ(r->OutputCount, 8);
  EXPECT_EQ(r->OutputPins[0].Label.str(), "B7");
  EXPECT_EQ(r->OutputPins[7].Label.str(), "B0");
  f.Start();
  std::vector<int64_t> draws;
  for (int cycle = 1; cycle <= 500; ++cycle) {
    const int64_t before = DigitalValue(r);
    f.Step();
    if (cycle % 5 != 0) ASSERT_EQ(DigitalValue(r), before) << cycle;
    else
      draws.push_back(DigitalValue(r));
  }
  int distinct = 0;
  for (std::size_t i = 1; i < draws.size(); ++i) distinct += draws[i] != draws[i - 1];
  EXPECT_GT(distinct, 80);  // a generator that draws, not a constant
  // Seeded from the clock: the same time gives the same values.
  f.Stop();
  f.Start();
  for (int cycle = 0; cycle < 5; ++cycle) f.Step();
  EXPECT_EQ(DigitalValue(r), draws[0]);
}

TEST_F(ClockFixture, RandomAnalogStaysBelowTheUpperBound) {
  auto* r = f.AddAs<TBTRandom>("TBTRandom");
  r->Apply(RandomDlgOk(-3, 2, false));
  ASSERT_TRUE(r->OutputIsAnalog(0));
  f.Start();
  for (int cycle = 0; cycle < 1000; ++cycle) {
    f.Step();
    const Value v = CircuitFixture::Val(r, 0);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 2);
  }
}

// Bounds a hand-made file may hold: an empty range gives the lower bound,
// negative values their two's complement bits.
TEST_F(ClockFixture, RandomWithCrossedBoundsFromAFile) {
  auto* r = f.AddAs<TBTRandom>("TBTRandom");
  r->Apply(RandomDlgOk(0, 3, true));
  r->Von = 4;  // |3 - 4 + 1| = 0 values to choose from
  f.Start();
  for (int cycle = 0; cycle < 5; ++cycle) f.Step();
  EXPECT_EQ(DigitalValue(r), 0);  // 4 in two bits
  r->Von = -1;
  r->Bis = -1;
  for (int cycle = 0; cycle < 5; ++cycle) f.Step();
  EXPECT_EQ(DigitalValue(r), 3);
}

TEST(RandomStorage, OutputCountMustMatchTheMode) {
  TBTRandom r;
  r.Apply(RandomDlgOk(0, 255, true));
  TWriter w;
  r.SaveData(w);
  TBTRandom back;
  TReader ok(w.Bytes());
  back.LoadData(ok, 3);
  EXPECT_TRUE(back.Digital);
  EXPECT_EQ(back.Bis, 255);
  EXPECT_EQ(back.OutputPins[0].Label.str(), "B7");

  // The same record claiming analog mode: eight outputs do not match it, yet
  // the generator runs with them (it writes output 0), so they are kept.
  std::vector<uint8_t> bytes = w.Bytes();
  const std::size_t modeAt = bytes.size() - 2 /* von */ - 3 /* bis */ - 1;
  ASSERT_EQ(bytes[modeAt], 9);  // the true tag
  bytes[modeAt] = 8;
  TReader odd(bytes);
  TBTRandom kept;
  kept.LoadData(odd, 3);
  EXPECT_TRUE(odd.AtEnd());
  EXPECT_FALSE(kept.Digital);
  EXPECT_EQ(kept.OutputCount, 8);
  EXPECT_TRUE(odd.Warnings().Empty());
}

struct RandomDialogCase {
  int32_t Von, Bis;
  bool Digital;
  RandomSettings Expected;
};

class RandomDialogOk : public ::testing::TestWithParam<RandomDialogCase> {};

TEST_P(RandomDialogOk, Settings) {
  const RandomDialogCase& c = GetParam();
  const RandomSettings s = RandomDlgOk(c.Von, c.Bis, c.Digital);
  EXPECT_EQ(s.Von, c.Expected.Von);
  EXPECT_EQ(s.Bis, c.Expected.Bis);
  EXPECT_EQ(s.Digital, c.Expected.Digital);
  EXPECT_EQ(s.Outputs, c.Expected.Outputs);
}

INSTANTIATE_TEST_SUITE_P(Clocks, RandomDialogOk,
                         ::testing::Values(RandomDialogCase{5, 2, true, {2, 5, true, 3}},
                                           RandomDialogCase{0, 255, true, {0, 255, true, 8}},
                                           RandomDialogCase{0, 256, true, {0, 256, true, 9}},
                                           RandomDialogCase{0, 1, true, {0, 1, true, 1}},
                                           RandomDialogCase{-10, -5, true, {-10, -5, true, 1}},
                                           RandomDialogCase{0, 2000000, false, {0, 999999, false, 1}}));

TEST(ClockDialogs, SpinRanges) {
  EXPECT_EQ(TaktDlgOk(0), 1);
  EXPECT_EQ(TaktDlgOk(25), 25);
  EXPECT_EQ(TaktDlgOk(10000), 9999);
  EXPECT_EQ(HiTaktDlgOk(-5), 1);
  EXPECT_EQ(HiTaktDlgOk(440), 440);
  EXPECT_EQ(HiTaktDlgOk(5000), 1000);
}

TEST(ClockStorage, SettingsSurviveAProject) {
  CircuitFixture f;
  f.AddAs<TBTTaktgeber>("TBTTaktgeber")->HalfPeriod = 37;
  f.AddAs<TBTHiTakt>("TBTHiTakt")->Frequency = 440;
  auto copy = test::RoundTrip(f.GetProject());
  int found = 0;
  for (auto& o : copy->Root.Objects) {
    if (auto* g = dynamic_cast<TBTTaktgeber*>(o.get())) {
      EXPECT_EQ(g->HalfPeriod, 37);
      ++found;
    }
    if (auto* h = dynamic_cast<TBTHiTakt*>(o.get())) {
      EXPECT_EQ(h->Frequency, 440);
      ++found;
    }
  }
  EXPECT_EQ(found, 2);
}

}  // namespace
}  // namespace telvarin
