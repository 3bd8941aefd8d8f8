// The tagged value primitives, byte for byte, and the reader's refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "core/stream.h"

namespace telvarin {
namespace {

using Bytes = std::vector<uint8_t>;

// Each case pairs a value with the exact bytes the writer must produce for it.
struct IntegerCase {
  int32_t Value;
  Bytes Encoded;
};

class WriteIntegerGolden : public ::testing::TestWithParam<IntegerCase> {};

// Writing and reading back must both round-trip, and AtEnd proves the reader used every written
// byte and no more.
TEST_P(WriteIntegerGolden, SmallestTagThatHoldsTheValue) {
  TWriter w;
  w.WriteInteger(GetParam().Value);
  EXPECT_EQ(w.Bytes(), GetParam().Encoded);
  TReader r(w.Bytes());
  EXPECT_EQ(r.ReadInteger(), GetParam().Value);
  EXPECT_TRUE(r.AtEnd());
}

// Tag 0x02 holds one signed byte (-128..127), 0x03 two bytes and 0x04 four bytes, all
// little-endian. The edges show the switch points. 128 no longer fits a byte, so it becomes 0x03
// 0x80 0x00. -129 is 0xFF7F as a 16-bit value, written low byte first. INT32_MIN needs the full
// four bytes.
INSTANTIATE_TEST_SUITE_P(Stream, WriteIntegerGolden,
                         ::testing::Values(IntegerCase{0, {0x02, 0x00}}, IntegerCase{127, {0x02, 0x7F}},
                                           IntegerCase{-128, {0x02, 0x80}}, IntegerCase{128, {0x03, 0x80, 0x00}},
                                           IntegerCase{-129, {0x03, 0x7F, 0xFF}},
                                           IntegerCase{32767, {0x03, 0xFF, 0x7F}},
                                           IntegerCase{32768, {0x04, 0x00, 0x80, 0x00, 0x00}},
                                           IntegerCase{-32769, {0x04, 0xFF, 0x7F, 0xFF, 0xFF}},
                                           IntegerCase{INT32_MIN, {0x04, 0x00, 0x00, 0x00, 0x80}}));

// Tags: 0x09 true, 0x08 false, 0x06 a string with a one-byte length, 0x05 a 10-byte extended
// float, 0x0F a 4-byte single, 0x01 list begin and 0x00 list end. The single 1.0f is the IEEE
// pattern 0x3F800000, stored low byte first.
TEST(Stream, OtherPrimitivesGolden) {
  TWriter w;
  w.WriteBoolean(true);
  w.WriteBoolean(false);
  w.WriteString("AB");
  w.WriteFloat(5.0L);
  w.WriteSingle(1.0f);
  w.WriteListBegin();
  w.WriteListEnd();
  const Bytes expected = {0x09, 0x08, 0x06, 0x02, 'A', 'B',
                          // 5.0 as an 80-bit float: mantissa A000..., exponent 0x4001
                          0x05, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x01, 0x40,
                          // 1.0f
                          0x0F, 0x00, 0x00, 0x80, 0x3F, 0x01, 0x00};
  EXPECT_EQ(w.Bytes(), expected);
}

// A string of 255 bytes still fits tag 6 with a one-byte length, taking 2 + n bytes. From 256 it
// switches to tag 12 with a four-byte length, taking 5 + n bytes. The reader must accept both
// forms.
TEST(Stream, LongStringsTakeAFourByteLength) {
  for (const size_t n : {size_t{255}, size_t{256}, size_t{70000}}) {
    TWriter w;
    w.WriteString(std::string(n, 'x'));
    if (n <= 255) {
      ASSERT_EQ(w.Bytes()[0], 6);
      EXPECT_EQ(w.Size(), 2 + n);
    } else {
      ASSERT_EQ(w.Bytes()[0], 12);
      uint32_t len;
      std::memcpy(&len, w.Bytes().data() + 1, 4);
      EXPECT_EQ(len, n);
      EXPECT_EQ(w.Size(), 5 + n);
    }
    TReader r(w.Bytes());
    EXPECT_EQ(r.ReadString().size(), n);
  }
}

// Only tag 0x09 reads as true. Each of the next three reads takes just the one tag byte and
// returns false, whatever the tag. That is why a fifth read on the now empty stream throws.
TEST(Stream, ReadBooleanTakesAnyOtherTagAsFalse) {
  const Bytes b = {0x09, 0x08, 0x02, 0x06};
  TReader r(b);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_THROW(r.ReadBoolean(), StreamError);
}

// Integer tags are accepted where a float is read: 0x03 0xE8 0x03 is 1000, and 0x02 0xFE is the
// signed byte -2.
TEST(Stream, FloatAndSingleAcceptIntegers) {
  const Bytes b = {0x03, 0xE8, 0x03, 0x02, 0xFE};  // 1000, -2
  TReader r(b);
  EXPECT_EQ(r.ReadFloat(), 1000.0L);
  EXPECT_EQ(r.ReadSingle(), -2.0f);
}

// One input that the reader must refuse, the read to try on it, and the exact message it must
// throw.
struct RefusalCase {
  const char* Name;
  Bytes Input;
  int Op;  // 0 integer, 1 string, 2 float, 3 list begin, 4 raw 10 bytes, 5 count
  const char* Message;
};

class ReaderRefuses : public ::testing::TestWithParam<RefusalCase> {};

// The test fails if the read returns normally, or if the message differs from the named constant.
TEST_P(ReaderRefuses, WithTheReadersMessage) {
  const RefusalCase& c = GetParam();
  TReader r(c.Input);
  try {
    switch (c.Op) {
      case 0:
        r.ReadInteger();
        break;
      case 1:
        r.ReadString();
        break;
      case 2:
        r.ReadFloat();
        break;
      case 3:
        r.ReadListBegin();
        break;
      case 4: {
        uint8_t buf[10];
        r.Read(buf, 10);
        break;
      }
      case 5:
        r.ReadCount(1);
        break;
    }
    FAIL() << c.Name << " was accepted";
  } catch (const StreamError& e) {
    EXPECT_STREQ(e.what(), c.Message) << c.Name;
  }
}

// A tag of the wrong kind gives kErrInvalidValue. Running out of bytes gives kErrReadError, and so
// does a length or count that cannot fit in the remaining stream, including negative ones such as
// 0x80000000 or the byte 0xFF read as -1.
INSTANTIATE_TEST_SUITE_P(
    Stream, ReaderRefuses,
    ::testing::Values(RefusalCase{"string tag for integer", {0x06, 0x00}, 0, kErrInvalidValue},
                      RefusalCase{"boolean tag for integer", {0x09}, 0, kErrInvalidValue},
                      RefusalCase{"integer tag for string", {0x02, 0x01}, 1, kErrInvalidValue},
                      RefusalCase{"unknown tag for float", {0x07}, 2, kErrInvalidValue},
                      RefusalCase{"wrong list tag", {0x00}, 3, kErrInvalidValue},
                      RefusalCase{"empty stream", {}, 0, kErrReadError},
                      RefusalCase{"truncated int16", {0x03, 0x01}, 0, kErrReadError},
                      RefusalCase{"truncated int32", {0x04, 0x01, 0x02, 0x03}, 0, kErrReadError},
                      RefusalCase{"string longer than the stream", {0x06, 0x05, 'a', 'b'}, 1, kErrReadError},
                      RefusalCase{"huge long string", {0x0C, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, 1, kErrReadError},
                      RefusalCase{"negative long string", {0x0C, 0x00, 0x00, 0x00, 0x80}, 1, kErrReadError},
                      RefusalCase{"truncated float", {0x05, 1, 2, 3}, 2, kErrReadError},
                      RefusalCase{"raw block past the end", {1, 2, 3}, 4, kErrReadError},
                      RefusalCase{"count beyond the stream", {0x04, 0x00, 0x00, 0x00, 0x10}, 5, kErrReadError},
                      RefusalCase{"negative count", {0x02, 0xFF}, 5, kErrReadError}));

// A ShortString<5> is written as its length byte followed by all five buffer bytes, with unused
// bytes zero.
TEST(Stream, ShortStringBuffersKeepTheirSizeAndClampTheLength) {
  TWriter w;
  w.WriteShortString(ShortString<5>("abc"));
  EXPECT_EQ(w.Bytes(), (Bytes{3, 'a', 'b', 'c', 0, 0}));
  // A corrupt length byte larger than the capacity reads only the buffer.
  const Bytes corrupt = {200, 'a', 'b', 'c', 'd', 'e', 0x02, 0x07};
  // The reader still takes exactly 1 + 5 bytes despite the length byte 200. That keeps it aligned,
  // so the following integer 0x02 0x07 reads as 7.
  TReader r(corrupt);
  EXPECT_EQ(r.ReadShortString<5>().str(), "abcde");
  EXPECT_EQ(r.ReadInteger(), 7);
}

}  // namespace
}  // namespace telvarin
