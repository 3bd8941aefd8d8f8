// One function per element kind lists its stored fields in file order; the
// same list reads and writes them (FieldIO), so that reader and writer can
// never drift apart. Raw fields are unformatted little-endian bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/extended.h"
#include "core/stream.h"

namespace telvarin {

// A length-prefixed text in a raw block of N bytes (length byte, N - 1
// characters). A block read from a file is kept whole and written back as
// it came; a text set by the program fills the unused bytes with zeros.
template <std::size_t N>
struct RawText {
  std::array<uint8_t, N> Bytes{};
  RawText() = default;
  RawText(std::string_view s) { Set(s); }  // NOLINT: implicit by design
  std::string Get() const {
    const std::size_t n = std::min<std::size_t>(Bytes[0], N - 1);
    return std::string(reinterpret_cast<const char*>(Bytes.data()) + 1, n);
  }
  void Set(std::string_view s) {
    Bytes.fill(0);
    const std::size_t n = std::min(s.size(), N - 1);
    Bytes[0] = static_cast<uint8_t>(n);
    std::memcpy(Bytes.data() + 1, s.data(), n);
  }
};

class FieldIO {
 public:
  explicit FieldIO(TWriter& w) : w_(&w) {}
  FieldIO(TReader& r, int version) : r_(&r), version_(version) {}

  bool Reading() const { return r_ != nullptr; }
  int Version() const { return version_; }
  TReader& Reader() { return *r_; }
  TWriter& Writer() { return *w_; }

  // Tagged values.
  void Integer(int32_t& v) { Reading() ? void(v = r_->ReadInteger()) : w_->WriteInteger(v); }
  void Boolean(bool& v) { Reading() ? void(v = r_->ReadBoolean()) : w_->WriteBoolean(v); }
  void String(std::string& v) { Reading() ? void(v = r_->ReadString()) : w_->WriteString(v); }
  // An extended float kept as its ten bytes, so that it is written back
  // exactly as read.
  void Float(Extended10& v) { Reading() ? void(v = r_->ReadExtendedBytes()) : w_->WriteExtendedBytes(v); }

  // Raw values.
  template <typename T>
  void Raw(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (Reading())
      r_->Read(&v, sizeof v);
    else
      w_->Write(&v, sizeof v);
  }
  template <std::size_t N>
  void Raw(RawText<N>& t) {
    Raw(t.Bytes);
  }
  // A 16-bit raw field held in a wider model field (sizes, counts).
  void Raw16(int32_t& v) {
    int16_t s = static_cast<int16_t>(v);
    Raw(s);
    if (Reading()) v = s;
  }
  void Raw8(int32_t& v) {
    uint8_t b = static_cast<uint8_t>(v);
    Raw(b);
    if (Reading()) v = b;
  }
  void Raw8(bool& v) {
    uint8_t b = v ? 1 : 0;
    Raw(b);
    if (Reading()) v = b != 0;
  }

 private:
  TWriter* w_ = nullptr;
  TReader* r_ = nullptr;
  int version_ = kStreamVersion;

 public:
  static constexpr int kStreamVersion = 3;
};

}  // namespace telvarin
