// Qt takes the desktop's locale when the application object is made, and
// with it the C library's number notation: "1,5" in a German session.
// Project files, settings files and the displays choose their separators
// themselves, so the C library must stay with "1.5". Call right after the
// application object is made.
#pragma once

#include <clocale>

namespace telvarin {

inline void KeepCNumberNotation() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace telvarin
