/*
 * Converts text between Windows-1252 bytes and UTF-8, upper-cases Windows-1252 text, compares
 * ignoring ASCII case and checks UTF-8 form. Both conversions share the one 32-entry table kHigh:
 * Cp1252ToUtf8 reads it by index for bytes 0x80..0x9F, and Utf8ToCp1252 searches it by value for
 * code points outside the ranges where byte and code point coincide.
 */
#include "core/encoding.h"

#include <cstdint>

namespace telvarin {

namespace {

// 0x80..0x9F of Windows-1252; 0 where the code page leaves a gap.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Encodes one code point in one to three bytes; callers pass only byte values and table entries,
// all below 0x10000. For example, 0xE9 gives 0xC3 0xA9, and 0x800 gives 0xE0 0xA0 0x80.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    // Only 0x80..0x9F need the table; every other byte equals its code point.
    if (b >= 0x80 && b < 0xA0)
      AppendUtf8(out, kHigh[b - 0x80] ? kHigh[b - 0x80] : b);  // gaps map to the C1 control
    else
      AppendUtf8(out, b);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    uint32_t cp;
    size_t len;
    if (b < 0x80) {
      cp = b, len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F, len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F, len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07, len = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text gives one '?' and ends the conversion.
    if (i + len > utf8.size()) {
      out += '?';
      break;
    }
    // Each continuation byte adds its low six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    i += len;
    // Below 0x80 and from 0xA0 to 0xFF the code point is the byte itself, so 0xE9 goes out as
    // 0xE9.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    // Otherwise the table position k gives byte 0x80 + k; no match leaves '?'.
    char mapped = '?';
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] == cp) mapped = static_cast<char>(0x80 + k);
    out += mapped;
  }
  return out;
}

}  // namespace telvarin

namespace telvarin {

std::string Cp1252Upper(std::string_view bytes) {
  std::string out(bytes);
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    // Letters a..z and 0xE0..0xFE, except 0xF7, move down by 0x20: 'a' (0x61) becomes 'A' (0x41).
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) ch = static_cast<char>(c - 0x20);
    else if (c == 0x9A || c == 0x9C || c == 0x9E) ch = static_cast<char>(c - 0x10);  // š œ ž
    else if (c == 0xFF) ch = static_cast<char>(0x9F);                               // ÿ
  }
  return out;
}

std::string AsciiLowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
    // extra counts continuation bytes from the lead byte's top bits, with 4 meaning no accepted
    // form; a sequence running past the end fails, e.g. a lone 0xC3 in a one-byte text gives 0 + 1
    // >= 1.
    if (extra == 4 || i + extra >= s.size() + (extra == 0)) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace telvarin
