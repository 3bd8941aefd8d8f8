#include "core/extended.h"

#include <cmath>

namespace telvarin {

namespace {

constexpr int kBias = 16383;

void Put(Extended10& out, uint64_t mantissa, uint16_t signExp) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  out[8] = static_cast<uint8_t>(signExp);
  out[9] = static_cast<uint8_t>(signExp >> 8);
}

}  // namespace

Extended10 EncodeExtended(Value v) {
  Extended10 out{};
  const uint16_t sign = std::signbit(v) ? 0x8000 : 0;
  if (std::isnan(v)) {
    Put(out, 0xC000000000000000ull, sign | 0x7FFF);
    return out;
  }
  if (std::isinf(v)) {
    Put(out, 0x8000000000000000ull, sign | 0x7FFF);
    return out;
  }
  if (v == 0) {
    Put(out, 0, sign);
    return out;
  }
  int e = 0;
  const long double f = std::frexp(std::fabs(v), &e);  // |v| = f * 2^e, f in [0.5, 1)
  int biased = e - 1 + kBias;
  if (biased >= 0x7FFF) {  // wider hosts only: beyond the format's range
    Put(out, 0x8000000000000000ull, sign | 0x7FFF);
    return out;
  }
  long double scaled;
  if (biased <= 0) {  // denormal: exponent field 0 means 2^(1 - bias)
    scaled = std::ldexp(std::fabs(v), kBias - 1 + 63);
    biased = 0;
  } else {
    scaled = std::ldexp(f, 64);
  }
  long double rounded = std::nearbyint(scaled);
  if (rounded >= 18446744073709551616.0L) {  // rounding carried into a new bit
    rounded = std::ldexp(rounded, -1);
    ++biased;
  }
  Put(out, static_cast<uint64_t>(rounded), static_cast<uint16_t>(sign | biased));
  return out;
}

Value DecodeExtended(const uint8_t* b) {
  uint64_t m = 0;
  for (int i = 7; i >= 0; --i) m = (m << 8) | b[i];
  const uint16_t se = static_cast<uint16_t>(b[8] | (b[9] << 8));
  const bool negative = (se & 0x8000) != 0;
  const int exp = se & 0x7FFF;
  Value v;
  if (exp == 0x7FFF) {
    // Infinity only with exactly the integer bit set; every other pattern
    // (NaN, pseudo-infinity) is not a number.
    v = (m == 0x8000000000000000ull) ? std::numeric_limits<Value>::infinity()
                                     : std::numeric_limits<Value>::quiet_NaN();
  } else if (exp != 0 && (m >> 63) == 0) {
    v = std::numeric_limits<Value>::quiet_NaN();  // unnormal: invalid operand
  } else {
    const int e = (exp == 0 ? 1 : exp) - kBias - 63;
    v = std::ldexp(static_cast<Value>(m), e);
  }
  return negative ? -v : v;
}

Value DecodeExtended(const Extended10& bytes) { return DecodeExtended(bytes.data()); }

}  // namespace telvarin
