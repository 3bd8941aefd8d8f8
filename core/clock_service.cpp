#include "core/clock_service.h"

#include <chrono>
#include <ctime>

namespace telvarin {

namespace {

class SystemClock : public ClockService {
 public:
  int64_t PerformanceCounter() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  int64_t PerformanceFrequency() override { return 1'000'000'000; }
  LocalTime Now() override {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    lt.Year = tm.tm_year + 1900;
    lt.Month = tm.tm_mon + 1;
    lt.Day = tm.tm_mday;
    lt.Hour = tm.tm_hour;
    lt.Minute = tm.tm_min;
    lt.Second = tm.tm_sec;
    lt.Millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    lt.DayOfWeek = tm.tm_wday + 1;
    return lt;
  }
};

SystemClock g_system;
ClockService* g_clock = &g_system;

}  // namespace

ClockService& Clock() { return *g_clock; }
void SetClock(ClockService* clock) { g_clock = clock ? clock : &g_system; }

}  // namespace telvarin
