// Periodic timers, the virtual clock and runs on virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/clock_service.h"
#include "core/grundbt.h"
#include "core/runner.h"
#include "core/schaltung.h"
#include "core/timer_service.h"

namespace telvarin {
namespace {

// One millisecond in the virtual clock's units: Advance takes them and PerformanceCounter reports
// them, so 210 * kMs is 210 ms.
constexpr int64_t kMs = 1'000'000;

// Installs a virtual clock for one test.
struct VirtualTimeGuard {
  explicit VirtualTimeGuard(LocalTime start = {}) : clock(start) { SetClock(&clock); }
  // Unsets the clock so that later tests do not read a clock that no longer exists.
  ~VirtualTimeGuard() { SetClock(nullptr); }
  VirtualClock clock;
};

// Steps of `stepMs` each; the steps after which the timer fired (one entry
// per firing).
std::vector<int> FiringSteps(int32_t intervalMs, int64_t stepMs, int steps, bool catchUp) {
  VirtualTimeGuard time;
  PeriodicTimer timer;
  int step = 0;
  std::vector<int> fired;
  timer.SetInterval(intervalMs);
  // The handler reads step by reference, so each firing records the step whose Poll it happened
  // in; the loop sets step before it advances the clock and polls.
  timer.SetHandler([&] { fired.push_back(step); });
  // Enabled at virtual time 0, so the first firing is due at intervalMs.
  timer.SetEnabled(true);
  for (step = 1; step <= steps; ++step) {
    time.clock.Advance(stepMs * kMs);
    Timers().Poll(catchUp);
  }
  return fired;
}

TEST(PeriodicTimer, FiresAfterTheStepThatReachesEachMultipleOfItsInterval) {
  struct Case {
    int32_t Interval;
    int64_t Step;
    int Steps;
    bool CatchUp;
    std::vector<int> Fired;
  } cases[] = {
      {10, 3, 14, true, {4, 7, 10, 14}},    // 12, 21, 30, 42 ms
      {10, 10, 3, true, {1, 2, 3}},         // exactly on the multiples
      {10, 25, 2, true, {1, 1, 2, 2, 2}},   // 10 20 | 30 40 50: every interval counts
      {10, 25, 3, false, {1, 2, 3}},        // busy desktop: once per poll, no burst
      {10, 4, 6, false, {3, 6}},            // 12 ms fired: the next period starts there, due at 22, polled at 24
      {1, 1, 3, true, {1, 2, 3}},
  };
  // With catch-up every multiple that was passed fires, which gives two firings at 25 ms and three
  // at 50 ms; without it a poll fires at most once, and the next period counts from that poll:
  // fired at 12 ms, next due at 22, first seen at 24.
  for (const Case& c : cases)
    EXPECT_EQ(FiringSteps(c.Interval, c.Step, c.Steps, c.CatchUp), c.Fired)
        << "interval " << c.Interval << " step " << c.Step << " catch-up " << c.CatchUp;
}

TEST(PeriodicTimer, EnablingStartsThePeriodAndHandlersMayDisableOrDestroyTimers) {
  VirtualTimeGuard time;
  // The clock stands at 7 ms when the timers are enabled, so they are first due at 12 ms, not at 5
  // or 10.
  time.clock.Advance(7 * kMs);
  auto a = std::make_unique<PeriodicTimer>();
  PeriodicTimer b, c;
  int fa = 0, fb = 0, fc = 0;
  a->SetInterval(5);
  b.SetInterval(5);
  c.SetInterval(5);
  a->SetHandler([&] { ++fa; });
  // b destroys a (listed before it) and disables c (listed after it).
  b.SetHandler([&] {
    ++fb;
    a.reset();
    c.SetEnabled(false);
  });
  c.SetHandler([&] { ++fc; });
  a->SetEnabled(true);
  b.SetEnabled(true);
  c.SetEnabled(true);
  time.clock.Advance(4 * kMs);  // 11 ms: not yet 7 + 5
  Timers().Poll(true);
  EXPECT_EQ(fa + fb + fc, 0);
  time.clock.Advance(1 * kMs);
  // At 12 ms a fires before b; b then destroys a and disables c, so c's handler is not called in
  // the same poll.
  Timers().Poll(true);
  EXPECT_EQ(fa, 1);
  EXPECT_EQ(fb, 1);
  EXPECT_EQ(fc, 0);
  // Only b is still enabled, because a is gone and c is disabled.
  EXPECT_TRUE(Timers().AnyEnabled());
  b.SetEnabled(false);
  EXPECT_FALSE(Timers().AnyEnabled());
  time.clock.Advance(100 * kMs);
  // 100 ms later nothing fires, b included, since no timer is enabled.
  Timers().Poll(true);
  EXPECT_EQ(fb, 1);
}

TEST(VirtualClock, CalendarFollowsTheElapsedTime) {
  const LocalTime start = *ParseLocalTime("2024-02-28T23:59:59");
  VirtualClock clock(start);
  // DayOfWeek counts Sunday as 1, which is why Wednesday is 4 and Tuesday is 3.
  EXPECT_EQ(clock.Now().DayOfWeek, 4);  // a Wednesday
  // 1.5 s after 23:59:59 is 00:00:00.500 of the next day, a Thursday.
  clock.Advance(1500 * kMs);
  const LocalTime t = clock.Now();
  EXPECT_EQ(t.Year, 2024);
  EXPECT_EQ(t.Month, 2);
  EXPECT_EQ(t.Day, 29);  // leap year
  EXPECT_EQ(t.Hour, 0);
  EXPECT_EQ(t.Second, 0);
  EXPECT_EQ(t.Millisecond, 500);
  EXPECT_EQ(t.DayOfWeek, 5);
  // 366 days after 29 February 2024 is one day past 28 February 2025.
  clock.Advance(int64_t{366} * 86400 * 1000 * kMs);
  EXPECT_EQ(clock.Now().Year, 2025);
  EXPECT_EQ(clock.Now().Month, 3);
  EXPECT_EQ(clock.Now().Day, 1);
}

TEST(VirtualClock, StartTimeText) {
  struct Case {
    const char* Text;
    bool Valid;
    int DayOfWeek;
  } cases[] = {
      {"2026-12-15T18:02:24", true, 3}, {"2000-02-29T00:00:00", true, 3}, {"1900-02-29T00:00:00", false, 0},
      {"2026-13-01T00:00:00", false, 0}, {"2026-04-31T00:00:00", false, 0}, {"2026-01-01T24:00:00", false, 0},
      {"2026-01-01 00:00:00", false, 0}, {"2026-1-01T00:00:00", false, 0}, {"2026-01-01T00:00:00Z", false, 0},
      {"", false, 0},
  };
  // Only exactly YYYY-MM-DDTHH:MM:SS with a real date and time parses: 1900 is no leap year, April
  // has 30 days and hours stop at 23, and a space, a one-digit month, a zone suffix or an empty
  // text all fail.
  for (const Case& c : cases) {
    const auto t = ParseLocalTime(c.Text);
    EXPECT_EQ(t.has_value(), c.Valid) << c.Text;
    if (t) EXPECT_EQ(t->DayOfWeek, c.DayOfWeek) << c.Text;
  }
}

class TickCounter : public TGrundBT {
 public:
  TickCounter() { WantsTimer = true; }
  void Calculate() override { ++steps; }
  // Calculate counts steps and TimerTick records that count, so tickSteps shows after which step
  // each tick came.
  void TimerTick() override { tickSteps.push_back(steps); }
  int steps = 0;
  std::vector<int> tickSteps;
};

TEST(Runner, VirtualTimeTicksAtEveryMultipleOf50msAndFiresTimersBetweenSteps) {
  VirtualTimeGuard time;
  TPlatine root;
  auto* c = root.Add(std::make_unique<TickCounter>());
  PeriodicTimer timer;
  std::vector<int> sampled;
  timer.SetInterval(20);
  timer.SetHandler([&] { sampled.push_back(c->steps); });
  SimulationRunner runner(root);
  runner.SetTickSource(SimulationRunner::TickSource::VirtualTime);
  // Each step advances the virtual clock by 7 ms.
  runner.UseVirtualTime(&time.clock, 7 * kMs);
  ASSERT_TRUE(runner.Start());
  timer.SetEnabled(true);
  runner.Loop(30);  // 210 ms
  runner.Stop();
  // A tick follows the first step that reaches each multiple of 50 ms: step 8 at 56 ms, 15 at 105,
  // 22 at 154, 29 at 203.
  EXPECT_EQ(c->tickSteps, (std::vector<int>{8, 15, 22, 29}));  // 56, 105, 154, 203 ms
  // The 20 ms timer fires after the step that reaches each multiple of 20 ms: step 3 at 21 ms, 6
  // at 42, down to step 20 at exactly 140; with 7 ms steps it never fires twice between two steps.
  EXPECT_EQ(sampled, (std::vector<int>{3, 6, 9, 12, 15, 18, 20, 23, 26, 29}));
  // 30 steps of 7 ms each, and the runner moved the clock by nothing else.
  EXPECT_EQ(time.clock.PerformanceCounter(), 210 * kMs);
}

}  // namespace
}  // namespace telvarin
