/*
 * Reads the process locale's decimal separator, time pattern and date pattern once into one
 * shared, writable SystemFormats, and formats a LocalTime through strftime. A value the locale
 * cannot give, or gives empty, keeps the default.
 */
#include "core/system_formats.h"

#include <langinfo.h>
#include <locale.h>

#include <ctime>

namespace telvarin {

namespace {

SystemFormats FromEnvironment() {
  SystemFormats f;
  // The empty name takes the locale from the environment's LC_* and LANG settings.
  locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return f;
  // Only a single-character radix replaces the default separator.
  if (const char* radix = nl_langinfo_l(RADIXCHAR, loc); radix && radix[0] && !radix[1]) f.DecimalSeparator = radix[0];
  if (const char* t = nl_langinfo_l(T_FMT, loc); t && *t) f.LongTime = t;
  if (const char* d = nl_langinfo_l(D_FMT, loc); d && *d) f.ShortDate = d;
  // Freed only after the texts were copied into std::string, since nl_langinfo_l's results belong
  // to the locale.
  freelocale(loc);
  return f;
}

}  // namespace

SystemFormats& Formats() {
  // Built on the first call; callers may assign through the returned reference.
  static SystemFormats formats = FromEnvironment();
  return formats;
}

std::string FormatLocalTime(const LocalTime& t, const std::string& pattern) {
  std::tm tm{};
  tm.tm_year = t.Year - 1900;
  tm.tm_mon = t.Month - 1;
  tm.tm_mday = t.Day;
  tm.tm_hour = t.Hour;
  tm.tm_min = t.Minute;
  tm.tm_sec = t.Second;
  // tm_mon and tm_wday count from 0, hence the shifts by one; tm_year counts from 1900.
  tm.tm_wday = t.DayOfWeek - 1;
  char buf[128];
  // strftime returns the characters written without the terminator, so only those are copied.
  const size_t n = std::strftime(buf, sizeof buf, pattern.c_str(), &tm);
  return std::string(buf, n);
}

}  // namespace telvarin
