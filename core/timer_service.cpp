#include "core/timer_service.h"

#include <algorithm>

#include "core/clock_service.h"

namespace telvarin {

namespace {

int64_t PeriodCounts(int32_t ms) {
  const int64_t f = Clock().PerformanceFrequency();
  return std::max<int64_t>(1, f / 1000 * ms + f % 1000 * ms / 1000);
}

}  // namespace

TimerService& Timers() {
  static TimerService service;
  return service;
}

void TimerService::Add(PeriodicTimer* t) { timers_.push_back(t); }

void TimerService::Remove(PeriodicTimer* t) {
  // Inside a poll the slot is only emptied: the poll walks the list by index.
  auto it = std::find(timers_.begin(), timers_.end(), t);
  if (it == timers_.end()) return;
  if (polling_)
    *it = nullptr;
  else
    timers_.erase(it);
}

void TimerService::Poll(bool catchUp) {
  if (enabled_ == 0 || polling_) return;
  polling_ = true;
  const int64_t now = Clock().PerformanceCounter();
  // Timers made by a handler wait for the next poll.
  const size_t count = timers_.size();
  for (size_t i = 0; i < count; ++i) {
    PeriodicTimer* t = timers_[i];
    while (t && t->enabled_ && now >= t->due_) {
      const int64_t period = PeriodCounts(t->intervalMs_);
      if (catchUp) {
        ++t->fired_;
        t->due_ = t->start_ + (t->fired_ + 1) * period;
      } else {
        // No burst after a busy spell: the period starts again from now.
        t->start_ = now;
        t->fired_ = 0;
        t->due_ = now + period;
      }
      if (t->handler_) t->handler_();
      t = timers_[i];  // the handler may have destroyed it
      if (!catchUp) break;
    }
  }
  timers_.erase(std::remove(timers_.begin(), timers_.end(), nullptr), timers_.end());
  polling_ = false;
}

PeriodicTimer::PeriodicTimer() { Timers().Add(this); }

PeriodicTimer::~PeriodicTimer() {
  if (enabled_) --Timers().enabled_;
  Timers().Remove(this);
}

void PeriodicTimer::Restart() {
  start_ = Clock().PerformanceCounter();
  fired_ = 0;
  due_ = start_ + PeriodCounts(intervalMs_);
}

void PeriodicTimer::SetInterval(int32_t ms) {
  intervalMs_ = std::max<int32_t>(1, ms);
  if (enabled_) Restart();
}

void PeriodicTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Timers().enabled_ += on ? 1 : -1;
  if (on) Restart();
}

}  // namespace telvarin
