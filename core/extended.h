// The 10-byte extended float of the file format, independent of the host's
// long double layout.
#pragma once

#include <array>
#include <cstdint>

#include "core/value.h"

namespace telvarin {

using Extended10 = std::array<uint8_t, 10>;

Extended10 EncodeExtended(Value v);
Value DecodeExtended(const Extended10& bytes);
Value DecodeExtended(const uint8_t* bytes);

}  // namespace telvarin
