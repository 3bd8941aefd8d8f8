// The number text of property dialogs: how a value is shown in an edit
// field and how what the user typed is read back.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

namespace telvarin {

// General format with 8 significant digits: plain decimals from 0.0001 up
// to below 100000000, otherwise a mantissa and an exponent ("1.5E+20",
// "2E-7"); trailing zeros dropped, "." as separator. Not-a-number and the
// infinities read "NAN", "INF", "-INF".
std::string ValueToText(Value v);

// Reads a decimal number (blanks around it, optional sign, digits with an
// optional fraction, optional exponent); the first "," counts as ".".
// True when the whole text is such a number. Otherwise false, and out is
// the value of the number the text begins with, or 0 when it begins with
// none (or the number lies beyond the value range).
bool TextToValue(std::string_view text, Value& out);

// Scanning number texts, shared with the formula evaluator.
//
// Length of the decimal number at the start of s (sign, digits with an
// optional fraction, an exponent only when digits follow it); 0 when s does
// not begin with one. lowerCaseExponent: "e" counts as "E" too.
std::size_t NumberLength(std::string_view s, bool lowerCaseExponent = true);
// Power of ten of the first significant digit of a number text without
// sign ("123.4E5" gives 7); only asked for numbers that are not zero. The
// exponent saturates far beyond any floating range.
long DecimalMagnitude(std::string_view s);

}  // namespace telvarin
