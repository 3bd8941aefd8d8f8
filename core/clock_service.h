// Time for everything that measures it: the performance counter (a count
// and its frequency) and the wall clock. Tests install a fake.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace telvarin {

struct LocalTime {
  int Year = 2000, Month = 1, Day = 1;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  int DayOfWeek = 1;  // 1 Sunday ... 7 Saturday
};

class ClockService {
 public:
  virtual ~ClockService() = default;
  virtual int64_t PerformanceCounter() = 0;
  virtual int64_t PerformanceFrequency() = 0;
  virtual LocalTime Now() = 0;
};

// The clock in use: the system's unless a test installed another.
ClockService& Clock();
// Installs a clock (nullptr restores the system clock). Not owned.
void SetClock(ClockService* clock);

// A clock that only moves when told to.
class FakeClock : public ClockService {
 public:
  int64_t PerformanceCounter() override { return counter; }
  int64_t PerformanceFrequency() override { return frequency; }
  LocalTime Now() override { return now; }

  void AdvanceSeconds(double s) { counter += static_cast<int64_t>(s * static_cast<double>(frequency)); }

  int64_t counter = 0;
  int64_t frequency = 10'000'000;
  LocalTime now;
};

// Virtual time for deterministic runs: the counter (nanoseconds) moves only
// when the run advances it, and the wall clock is the start time plus the
// time that has passed, on a plain calendar (no time zone changes).
class VirtualClock : public ClockService {
 public:
  explicit VirtualClock(const LocalTime& start) : start_(start) {}
  int64_t PerformanceCounter() override { return ns_; }
  int64_t PerformanceFrequency() override { return 1'000'000'000; }
  LocalTime Now() override;
  void Advance(int64_t ns) { ns_ += ns; }

 private:
  LocalTime start_;
  int64_t ns_ = 0;
};

// Time inside a device's pause. A pause waits for the clock to move while
// the circuit keeps stepping; on virtual time nothing moves it but the run,
// so a run on virtual time installs a passage that advances its clock by
// one step's time, and each pass of a pause's wait lets it pass (nothing
// happens on the system clock). Empty: no passage.
void SetPauseTimePassage(std::function<void()> passage);
void LetPauseTimePass();

// "YYYY-MM-DDTHH:MM:SS" as a calendar time with its weekday; nothing when the
// text has another form or names no real date or time.
std::optional<LocalTime> ParseLocalTime(std::string_view text);

}  // namespace telvarin
