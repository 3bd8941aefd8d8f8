// Time for everything that measures it: the performance counter (a count
// and its frequency) and the wall clock. Tests install a fake.
#pragma once

#include <cstdint>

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

}  // namespace telvarin
