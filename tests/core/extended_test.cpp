// The 10-byte float of the file format, checked against the host's own
// 80-bit layout where the host has one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/extended.h"

namespace telvarin {
namespace {

Extended10 HostBytes(Value v) {
  Extended10 b{};
  std::memcpy(b.data(), &v, 10);
  return b;
}

TEST(Extended, KnownEncodings) {
  struct Case {
    Value V;
    Extended10 Bytes;
  };
  const Case cases[] = {
      {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00}},
      {-0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80}},
      {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {5.0L, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x01, 0x40}},
      {-2.5L, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
      {std::numeric_limits<Value>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeExtended(c.V), c.Bytes) << static_cast<double>(c.V);
    const Value back = DecodeExtended(c.Bytes);
    EXPECT_EQ(back, c.V);
    EXPECT_EQ(std::signbit(back), std::signbit(c.V));
  }
}

TEST(Extended, NaNRoundTripsAsNaN) {
  EXPECT_TRUE(std::isnan(DecodeExtended(EncodeExtended(std::numeric_limits<Value>::quiet_NaN()))));
  // An "unnormal" (exponent set, integer bit clear) is not a number either.
  const Extended10 unnormal{0, 0, 0, 0, 0, 0, 0, 0x40, 0x01, 0x40};
  EXPECT_TRUE(std::isnan(DecodeExtended(unnormal)));
}

TEST(Extended, MatchesTheHostLayoutForRandomValues) {
  if (!kNativeExtended) GTEST_SKIP() << "host has no 80-bit long double";
  std::mt19937_64 rng(42);
  for (int i = 0; i < 20000; ++i) {
    // Random sign, exponent and mantissa with the integer bit set (normal)
    // or an exponent of 0 (denormal).
    uint64_t m = rng();
    uint16_t e = static_cast<uint16_t>(rng() % 0x7FFF);
    if (e != 0) m |= 0x8000000000000000ull;
    else m &= 0x7FFFFFFFFFFFFFFFull;
    const uint16_t se = static_cast<uint16_t>(e | ((rng() & 1) << 15));
    Extended10 b{};
    std::memcpy(b.data(), &m, 8);
    std::memcpy(b.data() + 8, &se, 2);
    const Value v = DecodeExtended(b);
    ASSERT_EQ(HostBytes(v), b) << i;
    ASSERT_EQ(EncodeExtended(v), b) << i;
  }
}

}  // namespace
}  // namespace telvarin
