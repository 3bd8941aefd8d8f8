/*
 * Drives a run of one circuit. Start resets the counters and schedules the first 50 ms tick. Loop
 * steps the root circuit and, between steps, pumps events, polls timers and delivers ticks.
 * TimerTick reports the rate every 20 ticks, and Stop ends the run. g_stopRequested is global, so
 * RequestStop reaches whichever runner's Loop checks it next.
 */
#include "core/runner.h"

#include <cstdio>

#include "core/clock_service.h"
#include "core/language.h"
#include "core/schaltung.h"
#include "core/timer_service.h"

namespace telvarin {

namespace {
bool g_stopRequested = false;
}

void RequestStop() { g_stopRequested = true; }

std::string RateText(int32_t steps) {
  const char* unit = Tr("Schritte/s", "steps/s");
  char buf[48];
  if (steps < 1000)
    std::snprintf(buf, sizeof buf, "%d %s", steps, unit);
  else if (steps < 1'000'000)
    std::snprintf(buf, sizeof buf, "%.1f k %s", steps / 1e3, unit);
  else
    std::snprintf(buf, sizeof buf, "%.1f M %s", steps / 1e6, unit);
  // In language 0 every decimal point becomes a comma, so "12.3 k" reads "12,3 k".
  if (LanguageIndex == 0)
    for (char* c = buf; *c; ++c)
      if (*c == '.') *c = ',';
  return buf;
}

void SimulationRunner::SetTickSource(TickSource source, int64_t everySteps) {
  source_ = source;
  every_ = everySteps;
}

void SimulationRunner::UseVirtualTime(VirtualClock* clock, int64_t stepNanoseconds) {
  virtual_ = clock;
  stepNs_ = stepNanoseconds;
}

void SimulationRunner::AfterVirtualStep() {
  virtual_->Advance(stepNs_);
  if (source_ == TickSource::VirtualTime) {
    const int64_t now = Clock().PerformanceCounter();
    // One step of virtual time can pass several tick periods; one tick is delivered per period
    // passed, and none after running_ is cleared.
    while (running_ && now >= nextTick_) {
      TimerTick();
      nextTick_ += tickPeriod_;
    }
  }
  Timers().Poll(true);
}

bool SimulationRunner::Start() {
  if (running_) return false;
  // Before the components start: some pause already then.
  if (virtual_) SetPauseTimePassage([clock = virtual_, ns = stepNs_] { clock->Advance(ns); });
  root_.Prepare();
  root_.StepRate = 0;
  root_.StepCount = 0;
  tickCounter_ = 0;
  steps_ = 0;
  ticks_ = 0;
  // A twentieth of the counter frequency is 50 ms; at 10,000,000 counts per second the period is
  // 500,000 counts.
  tickPeriod_ = Clock().PerformanceFrequency() / 20;
  nextTick_ = Clock().PerformanceCounter() + tickPeriod_;
  running_ = Running = true;
  g_stopRequested = false;
  root_.RunLook = true;
  return true;
}

uint64_t SimulationRunner::Loop(uint64_t maxSteps) {
  uint64_t done = 0;
  while (running_ && done < maxSteps) {
    root_.Step();
    ++done;
    ++steps_;
    if (virtual_) AfterVirtualStep();
    if (g_stopRequested) {
      g_stopRequested = false;
      Stop();
      break;
    }
    // The test uses the circuit's StepCount, which TimerTick resets once a second, not steps_.
    if (root_.StepCount % 17 == 0) {
      if (Pump) Pump();
      if (!virtual_ && Timers().AnyEnabled()) Timers().Poll();
      if (source_ == TickSource::WallClock) {
        const int64_t now = Clock().PerformanceCounter();
        if (now >= nextTick_) {
          TimerTick();
          nextTick_ += tickPeriod_;
          // For example, with period 100, nextTick_ 200 and now 450, the tick moves nextTick_ to
          // 300, which is still not past now, so it becomes 550.
          if (nextTick_ <= now) nextTick_ = now + tickPeriod_;  // fell behind: no burst of ticks
        }
      }
    }
    if (source_ == TickSource::EveryKSteps && every_ > 0 && steps_ % static_cast<uint64_t>(every_) == 0)
      TimerTick();
  }
  return done;
}

void SimulationRunner::TimerTick() {
  ++ticks_;
  if (++tickCounter_ >= 20) {
    tickCounter_ = 0;
    // StepRate is taken only from the first second after Start, when it is still 0; later seconds
    // update only the shown text.
    if (root_.StepRate == 0) root_.StepRate = root_.StepCount;
    if (ShowRate) ShowRate(RateText(root_.StepCount));
    root_.StepCount = 0;
  }
  root_.TimerTick();
}

void SimulationRunner::Stop() {
  if (!running_) return;
  running_ = Running = false;
  if (virtual_) SetPauseTimePassage({});
  // In runtime mode only the running flags and the pause hook are reset; line states, StopAll and
  // RunLook are left untouched.
  if (RuntimeMode) return;
  if (root_.ShowLineStateOption) root_.ShowLineStates(false);
  root_.StopAll();
  root_.RunLook = false;
}

}  // namespace telvarin
