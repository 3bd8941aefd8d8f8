// The run loop: event-loop turns, the 50 ms tick, the rate display, start
// and stop.
#include <gtest/gtest.h>

#include "core/bt_makro.h"
#include "core/clock_service.h"
#include "core/runner.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/language_guard.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

// For each case the language is switched first, so the same count gives different texts: language
// 1 yields "steps/s" with a decimal point, language 0 yields "Schritte/s" with a comma. Counts
// below 1000 are shown whole. From 1000 they are shown in k with one decimal, and from millions in
// M. For example, 123456 becomes "123.5 k", so the decimal is rounded, not cut off.
TEST(Runner, RateText) {
  struct Case {
    int Language;
    int32_t Steps;
    const char* Text;
  } cases[] = {{1, 0, "0 steps/s"},           {1, 999, "999 steps/s"},          {1, 1000, "1.0 k steps/s"},
               {1, 123456, "123.5 k steps/s"}, {1, 24100000, "24.1 M steps/s"}, {0, 999, "999 Schritte/s"},
               {0, 12345, "12,3 k Schritte/s"}, {0, 24100000, "24,1 M Schritte/s"}};
  for (const Case& c : cases) {
    const LanguageGuard lang(c.Language);
    EXPECT_EQ(RateText(c.Steps), c.Text);
  }
}

// Each hook the runner may call bumps its own counter, so a test can check how often the runner
// reached a component in each phase.
class CountingComponent : public TGrundBT {
 public:
  CountingComponent() { WantsTimer = true; }
  void Calculate() override { ++calculated; }
  void TimerTick() override { ++ticks; }
  void ResetState() override { ++resets; }
  void SimulationStop() override { ++stops; }
  int calculated = 0, ticks = 0, resets = 0, stops = 0;
};

// With a pump every 17 steps, 100 steps give pumps after steps 17, 34, 51, 68 and 85, which is 100
// / 17 = 5. With a tick every 10 steps, the same 100 steps give 10 ticks. Start resets each
// component once, and a second Start returns false without a second reset.
TEST(Runner, PumpsEvery17StepsAndTicksEveryKSteps) {
  TPlatine root;
  auto* c = root.Add(std::make_unique<CountingComponent>());
  SimulationRunner runner(root);
  int pumps = 0;
  runner.Pump = [&] { ++pumps; };
  runner.SetTickSource(SimulationRunner::TickSource::EveryKSteps, 10);
  ASSERT_TRUE(runner.Start());
  EXPECT_EQ(c->resets, 1);
  EXPECT_FALSE(runner.Start());  // starting while running does nothing
  EXPECT_EQ(runner.Loop(100), 100u);
  EXPECT_EQ(c->calculated, 100);
  EXPECT_EQ(pumps, 100 / 17);
  EXPECT_EQ(c->ticks, 10);
  runner.Stop();
  EXPECT_EQ(c->stops, 1);
  runner.Stop();  // stopping while stopped does nothing
  EXPECT_EQ(c->stops, 1);
  // Running is a global flag; Stop must clear it as well as calling SimulationStop once.
  EXPECT_FALSE(Running);
}

// Twenty 50 ms timer ticks make one second. Only on the 20th tick is the rate passed to ShowRate,
// and StepCount is then reset to 0 so the next second counts afresh. StepRate keeps the first
// second's count, 12345, even after a later second measures 500.
TEST(Runner, ShowsTheRateOncePerSecondAndMeasuresTheFirstSecond) {
  TPlatine root;
  root.Add(std::make_unique<CountingComponent>());
  SimulationRunner runner(root);
  std::vector<std::string> shown;
  runner.ShowRate = [&](const std::string& s) { shown.push_back(s); };
  runner.Start();
  runner.Loop(12345);
  for (int i = 0; i < 19; ++i) runner.TimerTick();
  EXPECT_TRUE(shown.empty());
  runner.TimerTick();  // the 20th tick: one second
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], RateText(12345));
  EXPECT_EQ(root.StepRate, 12345);
  EXPECT_EQ(root.StepCount, 0);
  runner.Loop(500);
  for (int i = 0; i < 20; ++i) runner.TimerTick();
  EXPECT_EQ(shown.back(), RateText(500));
  EXPECT_EQ(root.StepRate, 12345);  // only the first second sets it
  runner.Stop();
}

// The first pump comes after step 17 and stops the runner at once. Loop then returns after that
// step, so only 17 of the 1000 steps are calculated, and SimulationStop is called once.
TEST(Runner, StopFromInsideAPumpEndsTheLoopAfterTheCurrentStep) {
  TPlatine root;
  auto* c = root.Add(std::make_unique<CountingComponent>());
  SimulationRunner runner(root);
  runner.Pump = [&] { runner.Stop(); };
  runner.Start();
  EXPECT_EQ(runner.Loop(1000), 17u);
  EXPECT_EQ(c->calculated, 17);
  EXPECT_EQ(c->stops, 1);
}

// Time here comes only from the fake clock installed through SetClock. Each pump, one per 17
// steps, moves it on by 30 ms, so ten pumps cover 300 ms. Ticks are counted against 50 ms
// boundaries as the clock jumps in 30 ms steps. The result is six ticks, not one per pump.
TEST(Runner, WallClockTicksComeFromTheClockService) {
  FakeClock fake;
  SetClock(&fake);
  TPlatine root;
  auto* c = root.Add(std::make_unique<CountingComponent>());
  SimulationRunner runner(root);
  runner.SetTickSource(SimulationRunner::TickSource::WallClock);
  runner.Pump = [&] { fake.AdvanceSeconds(0.030); };  // 30 ms per 17 steps
  runner.Start();
  runner.Loop(17 * 10);  // 300 ms: a tick at 60, 120, 150, 210, 270 and 300 ms
  EXPECT_EQ(c->ticks, 6);
  runner.Stop();
  // The clock service is pointed away from the local fake before the fake goes out of scope.
  SetClock(nullptr);
}

// The components sit at the top level, inside one macro, and inside a macro within that macro.
// Each of them must see exactly one reset, three calculations, one tick and one stop. This shows
// the runner walks into inner circuits at every depth.
TEST(Runner, MacrosAreSteppedTickedStartedAndStopped) {
  TPlatine root;
  auto* outer = root.Add(std::make_unique<CountingComponent>());
  TMakro* m = AddMacro(root, "INNER");
  TMakro* deeper = AddMacro(*m->InnerCircuit(), "DEEPER");
  auto* inner = m->InnerCircuit()->Add(std::make_unique<CountingComponent>());
  auto* deepest = deeper->InnerCircuit()->Add(std::make_unique<CountingComponent>());
  SimulationRunner runner(root);
  runner.Start();
  runner.Loop(3);
  runner.TimerTick();
  runner.Stop();
  for (CountingComponent* c : {outer, inner, deepest}) {
    EXPECT_EQ(c->resets, 1);
    EXPECT_EQ(c->calculated, 3);
    EXPECT_EQ(c->ticks, 1);
    EXPECT_EQ(c->stops, 1);
  }
}

}  // namespace
}  // namespace telvarin
