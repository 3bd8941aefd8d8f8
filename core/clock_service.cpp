/*
 * Gives the program one replaceable source of time: a pointer that starts at a chrono-based system
 * clock, and a virtual clock whose wall time is a start time plus elapsed nanoseconds. Calendar
 * helpers convert dates to day counts and back, so virtual time rolls over days, months and years
 * and parsed times get a weekday. A stored callback lets pauses advance virtual time; while empty,
 * it does nothing.
 */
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
    // localtime_r fills a local tm whose years count from 1900 and whose months and weekdays count
    // from 0, hence the offsets below.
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
// SetClock with nullptr points this back at g_system; an installed clock is not owned.
ClockService* g_clock = &g_system;

}  // namespace

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years start in March here, so months 1 and 2 belong to the previous year and the leap day
  // falls last; eras are 400-year cycles, rounded down for negative years.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil that also fills DayOfWeek: day -1 gives (-1 + 7 + 4) % 7 + 1 = 4, a
// Wednesday.
void CivilFromDays(int64_t z, LocalTime& t) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  t.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.Year = static_cast<int>(yoe + era * 400 + (t.Month <= 2));
  // 1970-01-01 was a Thursday (5 when Sunday is 1).
  t.DayOfWeek = static_cast<int>(((z - 719468) % 7 + 7 + 4) % 7) + 1;
}

// Month 2 has 29 days in years divisible by 4, except century years not divisible by 400, so 1900
// gets 28; m must be 1..12.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

}  // namespace

LocalTime VirtualClock::Now() {
  const int64_t ms = ns_ / 1'000'000;
  const int64_t startSeconds = DaysFromCivil(start_.Year, start_.Month, start_.Day) * 86400 + start_.Hour * 3600 +
                               start_.Minute * 60 + start_.Second;
  const int64_t totalMs = startSeconds * 1000 + start_.Millisecond + ms;
  // These divisions round down, not towards zero, so times before 1970 split correctly: totalMs =
  // -1 gives seconds -1, days -1, 23:59:59 and Millisecond 999.
  const int64_t seconds = totalMs >= 0 ? totalMs / 1000 : (totalMs - 999) / 1000;
  const int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const int64_t inDay = seconds - days * 86400;
  LocalTime t;
  CivilFromDays(days, t);
  t.Hour = static_cast<int>(inDay / 3600);
  t.Minute = static_cast<int>(inDay / 60 % 60);
  t.Second = static_cast<int>(inDay % 60);
  t.Millisecond = static_cast<int>(totalMs - seconds * 1000);
  return t;
}

std::optional<LocalTime> ParseLocalTime(std::string_view text) {
  // Exactly YYYY-MM-DDTHH:MM:SS.
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto number = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  LocalTime t;
  t.Year = number(0, 4);
  t.Month = number(5, 2);
  t.Day = number(8, 2);
  t.Hour = number(11, 2);
  t.Minute = number(14, 2);
  t.Second = number(17, 2);
  // The shape check still lets through values such as month 13 or day 31 of a 30-day month; these
  // bounds reject them.
  if (t.Year < 1 || t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > DaysInMonth(t.Year, t.Month) ||
      t.Hour > 23 || t.Minute > 59 || t.Second > 59)
    return std::nullopt;
  LocalTime withDay;
  // The round trip through a day count serves only to get the weekday.
  CivilFromDays(DaysFromCivil(t.Year, t.Month, t.Day), withDay);
  t.DayOfWeek = withDay.DayOfWeek;
  return t;
}

ClockService& Clock() { return *g_clock; }
void SetClock(ClockService* clock) { g_clock = clock ? clock : &g_system; }

namespace {
std::function<void()>& PauseTimePassage() {
  static std::function<void()> passage;
  return passage;
}
}  // namespace

void SetPauseTimePassage(std::function<void()> passage) { PauseTimePassage() = std::move(passage); }

// An empty std::function tests false, so nothing runs until SetPauseTimePassage installs a
// passage.
void LetPauseTimePass() {
  if (const auto& passage = PauseTimePassage()) passage();
}

}  // namespace telvarin
