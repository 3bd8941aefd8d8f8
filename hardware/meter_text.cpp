/*
 * Implements the text rules the meter decoders share: a scale factor from a unit's first
 * character, trimming of blanks, picking the first numeric run out of a text, and a number
 * conversion that ignores the locale and yields 0 for anything that is not one complete, finite
 * number.
 */
#include "hardware/meter_text.h"

#include <charconv>
#include <cmath>

namespace telvarin::hw {

double UnitPrefixFactor(std::string_view unit) {
  // "psi" is checked before the switch because its first letter would otherwise give the pico
  // factor 1e-12.
  if (unit.empty() || unit == "psi") return 1;
  switch (unit[0]) {
    case 'G': return 1e9;
    case 'M': return 1e6;
    case 'K':
    case 'k': return 1e3;
    case 'm': return 1e-3;
    case 'u': return 1e-6;
    case 'n': return 1e-9;
    case 'p': return 1e-12;
    default: return 1;
  }
}

std::string TrimText(std::string_view text) {
  const auto a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const auto b = text.find_last_not_of(' ');
  return std::string(text.substr(a, b - a + 1));
}

std::string ExtractNumber(std::string_view text) {
  // Only an uppercase E counts, so "1.5e3" yields "1.5".
  constexpr std::string_view kNumberChars = "+-.0123456789E";
  const auto a = text.find_first_of(kNumberChars);
  if (a == std::string_view::npos) return {};
  auto b = text.find_first_not_of(kNumberChars, a);
  if (b == std::string_view::npos) b = text.size();
  return std::string(text.substr(a, b - a));
}

double MeterNumber(std::string_view text) {
  std::string t = TrimText(text);
  // from_chars rejects a leading plus, so it is removed first: " +2.5 " becomes "2.5".
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  // from_chars: a point whatever the locale, and no "inf" or "nan".
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // The whole text must be consumed, so a trailing unit gives 0: "2.5V" yields 0, not 2.5.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return 0;
  return v;
}

}  // namespace telvarin::hw
