// How numeric displays write a number: fixed point, floating with a number
// of significant places, or the shortest general form, with overflow marks
// and SI prefixes. No user interface; texts are Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace telvarin {

// Option bits of a numeric display's format byte.
enum : uint8_t { kNumFixed = 1, kNumSuppressZeros = 2, kNumFloating = 4, kNumPlain = 8 };

struct NumberLayout {
  uint8_t Format = kNumFloating;
  int32_t Before = 6;  // places before the separator; floating: significant places
  int32_t After = 2;   // decimals in fixed mode
};

// The digits as the display shows them, without unit. Fixed and floating
// write the separator as a comma; the plain form uses `separator`.
std::string FormatDisplayNumber(double v, const NumberLayout& layout, char separator);

// The separator of the language: comma for German, point for English.
char LanguageDecimalSeparator();

// Autorange: the value scaled to an SI prefix, which is put before the unit.
struct ScaledValue {
  double Value;
  std::string Unit;
};
ScaledValue AutoRange(double v, const std::string& unit);

// A number as the user types it into a field: "1,5" or "1.5", blanks
// around it allowed. Text that is not wholly a number gives 0.
double ParseTypedNumber(std::string_view text);

// The general form with at most `digits` significant places and "." as the
// separator (the numeric input field's text, meter labels).
std::string GeneralNumber(double v, int digits = 15);

}  // namespace telvarin
