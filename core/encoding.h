// Texts in files are Windows-1252 bytes; the model keeps them so. These
// convert at the edges (terminal, JSON, the user interface).
#pragma once

#include <string>
#include <string_view>

namespace telvarin {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters without a Windows-1252 form become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace telvarin

namespace telvarin {

// Capital letters of a Windows-1252 text (ASCII and the accented letters).
std::string Cp1252Upper(std::string_view bytes);

}  // namespace telvarin
