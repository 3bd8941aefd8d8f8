/*
 * Converts between values and the text of edit fields. NumberLength finds the longest number at
 * the start of a text, and Convert turns that prefix into a value with from_chars. TextToValue
 * joins the two after trimming blanks and turning the first comma into a point. ValueToText takes
 * an eight-digit scientific rendering apart and lays its digits out in plain or exponent form.
 */
#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace telvarin {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a number NumberLength accepted; false when it lies beyond
// the range of a value. One too small to tell from zero is zero.
bool Convert(std::string_view s, Value& out) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  Value v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars reports out of range both for overflow and underflow, so the magnitude tells them
    // apart: a first digit above the units place means too large (false), while "1E-400" has
    // magnitude -400 and becomes 0.
    if (DecimalMagnitude(s) > 0) return false;
    v = 0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  out = negative ? -v : v;
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::size_t NumberLength(std::string_view s, bool lowerCaseExponent) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'E' || (lowerCaseExponent && s[i] == 'e'))) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t expStart = j;
    while (j < s.size() && IsDigit(s[j])) ++j;
    // An exponent letter without digits is not taken: in "2E" only "2" counts, length 1.
    if (j > expStart) i = j;
  }
  return i;
}

long DecimalMagnitude(std::string_view s) {
  const std::size_t e = s.find_first_of("Ee");
  const std::string_view mantissa = s.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = s.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 100000L);  // saturates
    if (negative) exponent = -exponent;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  // Digits before the point count down from it: in "123.4" point is 3 and first 0, giving 2. After
  // the point the value goes negative: in "0.05" first is 3 and point 1, giving -2.
  const long position = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
  return position + exponent;
}

std::string ValueToText(Value v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";

  // Eight significant digits, correctly rounded: "d.dddddddE±x".
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 7);
  const std::string_view sci(buf, r.ptr - buf);
  const std::size_t ePos = sci.find('e');
  int exponent = 0;
  // A "+" after the "e" is skipped because from_chars accepts no plus sign.
  std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+'), sci.data() + sci.size(), exponent);
  std::string digits;  // the eight digits without the point
  for (char c : sci.substr(0, ePos))
    if (IsDigit(c)) digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = v < 0 ? "-" : "";
  // 1.5e20 has digits "15" and exponent 20, giving "1.5E+20"; 2e-7 gives "2E-7".
  if (exponent < -4 || exponent >= 8) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    out += std::to_string(exponent < 0 ? -exponent : exponent);
  } else if (exponent < 0) {
    // 0.00125 has digits "125" and exponent -3, so "0." is followed by two zeros and then "125".
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      // 1500 has digits "15" and exponent 3, so four whole digits are needed and two zeros pad it
      // to "1500".
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return out;
}

bool TextToValue(std::string_view text, Value& out) {
  std::string s(TrimBlanks(text));
  if (const std::size_t comma = s.find(','); comma != std::string::npos) s[comma] = '.';
  const std::size_t n = NumberLength(s);
  out = 0;
  if (n == 0) return false;
  Value v = 0;
  if (!Convert(std::string_view(s).substr(0, n), v)) return false;
  out = v;
  return n == s.size();
}

}  // namespace telvarin
