// Text rules the meters' decoders share: unit prefixes, trimming, the
// number inside a text, and value texts converted without regard to the
// locale.
#pragma once

#include <string>
#include <string_view>

namespace telvarin::hw {

// 1 for an empty unit and "psi"; else by the first character: G M K/k m u
// n p; any other 1.
double UnitPrefixFactor(std::string_view unit);
// Without leading and trailing blanks (character 32 only).
std::string TrimText(std::string_view text);
// From the first of "+-.0123456789E" on, the run of such characters.
std::string ExtractNumber(std::string_view text);
// A decimal number with a point, optional sign and exponent; 0 for a text
// that is no number (" O.L") and for results that are not finite.
double MeterNumber(std::string_view text);

}  // namespace telvarin::hw
