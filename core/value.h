// Signal values: every pin value is an 80-bit extended float. Logic 1 is
// written as 5.0, logic 0 as 0.0, and anything from 2.5 up reads as 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace telvarin {

using Value = long double;

inline constexpr Value kHigh = 5.0L;
inline constexpr Value kLow = 0.0L;
inline constexpr Value kThreshold = 2.5L;

// On x86-64 a long double is the 80-bit format itself, stored in the first
// ten bytes of its sixteen.
inline constexpr bool kNativeExtended =
    std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10 &&
    std::numeric_limits<long double>::is_iec559;

// Logic reading of a value: at least 2.5 (NaN is not).
inline bool IsHigh(Value v) { return v >= kThreshold; }

// The value cell an output owns and inputs on its net read. Besides the
// value it keeps the value's logic reading, written with every value, so
// that a logic input costs one byte load: gates read cells far more often
// than anything writes an analog value into one.
class alignas(16) ValueCell {
 public:
  static constexpr std::size_t kValueBytes = kNativeExtended ? 10 : sizeof(Value);

  constexpr ValueCell() = default;
  ValueCell(Value v, bool high) {
    std::memcpy(bytes_, &v, kValueBytes);
    high_ = high;
  }

  Value Get() const {
    Value v;
    std::memcpy(&v, bytes_, kValueBytes);
    return v;
  }
  void Set(Value v) {
    std::memcpy(bytes_, &v, kValueBytes);
    high_ = IsHigh(v);
  }
  bool High() const { return high_; }
  // 5.0 or 0.0 with its reading, in one 16-byte copy.
  void SetLogic(bool high);

  static const ValueCell kHighCell;
  static const ValueCell kLowCell;
  // What an open input reads: logic 1, analog 0.0.
  static const ValueCell kOpenCell;

 private:
  unsigned char bytes_[kValueBytes] = {};
  bool high_ = false;
  // Filled out to the full 16 bytes so that copying a cell is one aligned
  // 16-byte store, which a following byte load can take its value from.
  unsigned char padding_[16 - (kValueBytes + 1) % 16] = {};
};

inline const ValueCell ValueCell::kHighCell{kHigh, true};
inline const ValueCell ValueCell::kLowCell{kLow, false};
inline const ValueCell ValueCell::kOpenCell{kLow, true};

inline void ValueCell::SetLogic(bool high) {
  if constexpr (kNativeExtended) {
    // A branch, not a select: the stored data is then a constant, so a gate
    // reading this cell later in the step does not wait for the gates that
    // computed it (signal levels repeat from step to step, so the branch is
    // predicted well). Plain 8-byte stores, which a byte load can take its
    // value from directly.
    uint64_t mantissa = 0, upper = 0;
    if (high) {
      asm volatile("");  // a side effect: the compiler keeps the branch
      mantissa = 0xA000000000000000ull;
      upper = 0x4001ull | (1ull << 16);  // exponent of 5.0, then the flag
    }
    asm("" : "+r"(mantissa), "+r"(upper));  // keep the two stores apart
    std::memcpy(reinterpret_cast<unsigned char*>(this), &mantissa, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(this) + 8, &upper, 8);
  } else {
    *this = high ? kHighCell : kLowCell;
  }
}

}  // namespace telvarin
