/*
 * Turns doubles into the texts of numeric displays, and typed text back into doubles.
 * FormatDisplayNumber uses the layout's format bits to choose one of three forms. Fixed pads to a
 * width set by Before and After. Floating fits a number of significant places. The general form is
 * the shortest text that reads back exactly. When a number does not fit, Fixed and Floating write
 * a sign followed by '>' marks of their usual width.
 */
#include "frontpanel/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/language.h"

namespace telvarin {

namespace {

std::string Overflow(double v, int marks) {
  return std::string(1, v < 0 ? '-' : ' ') + std::string(std::max(marks, 0), '>');
}

std::string Fixed(double v, const NumberLayout& l) {
  const int before = std::clamp(l.Before, 1, 30), after = std::clamp(l.After, 0, 30);
  // Sign, digits before, point, digits after: Before 6 and After 2 give 10, and 3.14159 prints as
  // "      3.14".
  const int w = before + after + (after > 0 ? 1 : 0) + 1;
  if (!std::isfinite(v) || std::fabs(v) >= 1e30) return Overflow(v, w - 1);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%*.*f", w, after, v);
  std::string s = buf;
  // A positive number must leave the sign position blank.
  if (static_cast<int>(s.size()) > w || (s[0] != ' ' && s[0] != '-') || (v >= 0 && s[0] != ' '))
    return Overflow(v, w - 1);
  // A result that is too wide or has a digit in the sign position did not fit: with Before 6 and
  // After 2, 1234567.0 prints as "1234567.00" and becomes " >>>>>>>>>".
  const bool negative = s.find('-') != std::string::npos;
  // Without zero suppression the blanks become zeros and the sign moves to the front, so "
  // -3.14" turns into "-000003,14".
  if (!(l.Format & kNumSuppressZeros)) {
    if (negative) s[s.find('-')] = ' ';
    for (std::size_t i = 1; i < s.size(); ++i)
      if (s[i] == ' ') s[i] = '0';
    s[0] = negative ? '-' : ' ';
  }
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

std::string Floating(double v, const NumberLayout& l) {
  const int places = std::clamp(l.Before, 1, 30);
  if (!std::isfinite(v) || std::fabs(v) > 1e12) return Overflow(v, places + 1);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  std::string s = buf;
  const bool negative = s[0] == '-';
  std::string digits = negative ? s.substr(1) : s;
  const std::size_t dot = digits.find('.');
  const int whole = static_cast<int>(dot == std::string::npos ? digits.size() : dot);
  // Integer digits beyond the places cannot be shown: 1234567 with 6 places overflows.
  if (whole > places) return Overflow(v, places + 1);
  std::string out = digits.substr(0, whole);
  // The decimals are cut to the places left after the integer part, so 3.14159 with 6 places gives
  // " 3,14159".
  if (places > whole) out += ',' + digits.substr(whole + 1, places - whole);
  out = (negative ? "-" : " ") + out;
  // A blank takes the comma's place, so every result, overflow included, is places + 2 wide:
  // 123456 with 6 places gives " 123456 ".
  if (out.find(',') == std::string::npos) out += ' ';
  return out;
}

}  // namespace

std::string GeneralNumber(double v, int digits) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", std::clamp(digits, 1, 17), v);
  return buf;
}

std::string FormatDisplayNumber(double v, const NumberLayout& layout, char separator) {
  if (layout.Format & kNumFixed) return Fixed(v, layout);
  if (layout.Format & kNumFloating) return Floating(v, layout);
  std::string s;
  if (!std::isfinite(v)) {
    s = GeneralNumber(v);
  } else {
    // The shortest text that reads back as the same number.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
    s.assign(buf, r.ptr);
  }
  std::replace(s.begin(), s.end(), '.', separator);
  return s;
}

// Language index 1 gives the point, every other index the comma.
char LanguageDecimalSeparator() { return LanguageIndex == 1 ? '.' : ','; }

ScaledValue AutoRange(double v, const std::string& unit) {
  // Prefix letters in Windows-1252 (0xB5 is the micro sign).
  static const struct {
    double Power;
    const char* Prefix;
  } kPrefixes[] = {{1e9, "G"}, {1e6, "M"}, {1e3, "k"}, {1, ""}, {1e-3, "m"}, {1e-6, "\xB5"}, {1e-9, "n"}, {1e-12, "p"}};
  const double m = std::fabs(v);
  if (!std::isfinite(v)) return {v, unit};
  if (m <= 1e-12) return {0, unit};
  for (const auto& p : kPrefixes)
    if (p.Power <= m * (1 + 1e-12)) return {v / p.Power, p.Prefix + unit};
  return {v / 1e-12, "p" + unit};
}

double ParseTypedNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // from_chars does not accept a leading plus, so it is dropped. Commas become points, so "1,5"
  // reads as 1.5, while "1.234,5" fails the whole-text check and gives 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::string t(text);
  std::replace(t.begin(), t.end(), ',', '.');
  double v = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (t.empty() || error != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return 0;
  return v;
}

}  // namespace telvarin
