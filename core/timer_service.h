// Periodic timers for components and elements (a recorder's sampling, an
// instrument's refresh): an interval in milliseconds, on/off and a handler.
// They never fire on their own: the run loop polls the service between
// steps, so a handler never runs beside a step, and every due time is read
// from the clock service, so a run on virtual time fires them
// deterministically.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace telvarin {

class PeriodicTimer;

class TimerService {
 public:
  // Fires every enabled timer that is due at the clock's current reading.
  // catchUp: a timer fires once for every interval that has passed (virtual
  // time, where the run decides how much time a step takes); otherwise at
  // most once per poll, and a timer that fell behind restarts its period
  // from now (as a message-based timer of a busy desktop does).
  void Poll(bool catchUp = false);
  // Cheap check for the run loop: whether any timer could be due.
  bool AnyEnabled() const { return enabled_ > 0; }

 private:
  friend class PeriodicTimer;
  void Add(PeriodicTimer* t);
  void Remove(PeriodicTimer* t);
  std::vector<PeriodicTimer*> timers_;
  int enabled_ = 0;
  bool polling_ = false;
};

// The service every timer registers with.
TimerService& Timers();

// Registered with Timers() for its lifetime; disabled when made.
class PeriodicTimer {
 public:
  PeriodicTimer();
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // Interval in ms (at least 1). Changing it while enabled restarts the
  // period from now.
  void SetInterval(int32_t ms);
  int32_t Interval() const { return intervalMs_; }
  void SetHandler(std::function<void()> handler) { handler_ = std::move(handler); }
  // Enabling starts the period at the clock's current reading: the first
  // firing is one interval later. Enabling an enabled timer changes nothing.
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }

 private:
  friend class TimerService;
  int32_t intervalMs_ = 1000;
  bool enabled_ = false;
  int64_t start_ = 0;   // clock counter when the period started
  int64_t fired_ = 0;   // periods completed since start_
  int64_t due_ = 0;     // counter of the next firing
  std::function<void()> handler_;
  void Restart();
};

}  // namespace telvarin
