// Texts in files are Windows-1252 bytes; the model keeps them so. These
// convert at the edges (terminal, JSON, the user interface).
#pragma once

#include <string>
#include <string_view>

namespace telvarin {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters without a Windows-1252 form become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
bool IsValidUtf8(std::string_view s);
// Display names come from source texts (UTF-8) or from device tables and
// files kept in Windows-1252: either as UTF-8, never converted twice.
inline std::string AsUtf8(std::string_view s) { return IsValidUtf8(s) ? std::string(s) : Cp1252ToUtf8(s); }

}  // namespace telvarin

namespace telvarin {

// Capital letters of a Windows-1252 text (ASCII and the accented letters).
std::string Cp1252Upper(std::string_view bytes);

// ASCII letters in lower case, every other byte as it is: how INI names and
// file names compare without regard to case (folding other bytes would
// corrupt UTF-8 paths and Windows-1252 texts alike).
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string AsciiLowerCase(std::string_view s);
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace telvarin
