// The run loop, free of any user interface: it steps the root circuit,
// gives the event loop a turn every 17 steps, delivers the 50 ms timer tick,
// fires the periodic timers between steps and stops between steps when
// asked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace telvarin {

class TPlatine;
class VirtualClock;

// True from the start of a run until it stops; components and drawing test
// it. (Each runner also keeps its own state, so that tests may run two
// circuits side by side.)
inline bool Running = false;

// Asks the run to stop after the current step (a component that stops the
// simulation calls this from its Calculate; stopping inside a step would end
// the run of components that are still to be calculated in it).
void RequestStop();

// The step-rate text of the status line, as a rate rather than a frequency
// that reads like a clock's: "999 Schritte/s", "12,3 k Schritte/s",
// "24,1 M Schritte/s" ("steps/s" and a point in English).
std::string RateText(int32_t stepsPerSecond);

class SimulationRunner {
 public:
  // Where the 50 ms tick comes from.
  enum class TickSource {
    WallClock,    // checked at every event-loop turn against the clock service
    EveryKSteps,  // one tick after every K-th step: deterministic, for tests
    External,     // the host's own timer calls TimerTick()
    VirtualTime,  // whenever the virtual clock passes a multiple of 50 ms
  };

  explicit SimulationRunner(TPlatine& root) : root_(root) {}

  void SetTickSource(TickSource source, int64_t everySteps = 0);
  // Runs on virtual time: after every step the clock advances by
  // stepNanoseconds and the periodic timers fire for every interval that
  // has passed. The clock must be the one installed (SetClock) and outlive
  // the run. Takes effect at Start.
  void UseVirtualTime(VirtualClock* clock, int64_t stepNanoseconds);

  // Called every 17 steps: the host processes pending events here.
  std::function<void()> Pump;
  // Called once per second with the rate text.
  std::function<void(const std::string&)> ShowRate;
  // Runtime mode: Stop leaves the components as they are.
  bool RuntimeMode = false;

  // Prepares the run and sets Running. Does nothing (false) when running.
  bool Start();
  // Steps while Running, at most maxSteps steps; returns the steps done.
  uint64_t Loop(uint64_t maxSteps = UINT64_MAX);
  // The 50 ms timer: once a second the rate, then the sheet's tick.
  void TimerTick();
  // Clears Running (the loop ends after the current step) and, outside
  // runtime mode, ends the run of every component. Nothing when stopped.
  void Stop();

  uint64_t StepsSinceStart() const { return steps_; }
  uint64_t TicksSinceStart() const { return ticks_; }
  bool IsRunning() const { return running_; }

 private:
  TPlatine& root_;
  bool running_ = false;
  TickSource source_ = TickSource::External;
  int64_t every_ = 0;
  int tickCounter_ = 0;
  uint64_t steps_ = 0;
  uint64_t ticks_ = 0;
  int64_t nextTick_ = 0;
  int64_t tickPeriod_ = 0;
  VirtualClock* virtual_ = nullptr;
  int64_t stepNs_ = 0;
  void AfterVirtualStep();
};

}  // namespace telvarin
