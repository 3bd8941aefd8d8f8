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

}  // namespace telvarin
