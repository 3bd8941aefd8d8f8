// The system's number, time and date formats, as texts written for the user
// (log lines) use them. Taken from the environment's locale once; tests and
// the application may set them.
#pragma once

#include <string>

#include "core/clock_service.h"

namespace telvarin {

struct SystemFormats {
  char DecimalSeparator = '.';
  std::string LongTime = "%H:%M:%S";  // strftime patterns
  std::string ShortDate = "%d.%m.%Y";
};

SystemFormats& Formats();

// A local time in a strftime pattern.
std::string FormatLocalTime(const LocalTime& t, const std::string& pattern);

}  // namespace telvarin
