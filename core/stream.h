// The tagged stream format shared by projects, macros, libraries and the
// clipboard: small typed values, each after a one-byte tag, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/extended.h"
#include "core/load_warnings.h"
#include "core/short_string.h"
#include "core/value.h"

namespace telvarin {

enum class Tag : uint8_t {
  EndOfList = 0,
  List = 1,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  Extended = 5,
  String = 6,
  False = 8,
  True = 9,
  LongString = 12,
  Single = 15,
};

// The reader's messages, as the user sees them when a load fails.
inline constexpr const char* kErrInvalidValue = "Ungültiger Wert der Eigenschaft";
inline constexpr const char* kErrReadError = "Stream-Read-Fehler";
std::string ClassNotFoundMessage(std::string_view className);

// A load that cannot go on. The message is one of the texts above.
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TWriter {
 public:
  void WriteInteger(int32_t v);
  void WriteBoolean(bool b);
  void WriteString(std::string_view s);
  void WriteFloat(Value v);
  void WriteExtendedBytes(const Extended10& bytes);  // tag 5 with stored bytes
  void WriteSingle(float v);
  void WriteListBegin();
  void WriteListEnd();
  void Write(const void* data, std::size_t n);  // raw bytes, no tag
  void WriteByte(uint8_t b) { bytes_.push_back(b); }
  void WriteInt16Raw(int16_t v);
  void WriteInt32Raw(int32_t v);

  // A ShortString buffer of capacity c: length byte, then c positions; the
  // unused ones are written as zeros.
  template <std::size_t C>
  void WriteShortString(const ShortString<C>& s) {
    WriteShortStringRaw(s.str(), C);
  }
  void WriteShortStringRaw(std::string_view s, std::size_t capacity);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads from a byte range it does not own. Every read is checked against
// what remains; nothing reads past the end.
class TReader {
 public:
  TReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit TReader(const std::vector<uint8_t>& bytes) : TReader(bytes.data(), bytes.size()) {}

  int32_t ReadInteger();
  bool ReadBoolean();
  std::string ReadString();
  Value ReadFloat();
  Extended10 ReadExtendedBytes();  // tag 5 and the raw bytes (integers are converted)
  float ReadSingle();
  void ReadListBegin();
  void ReadListEnd();
  void Read(void* data, std::size_t n);
  uint8_t ReadByte();
  int16_t ReadInt16Raw();
  int32_t ReadInt32Raw();

  template <std::size_t C>
  ShortString<C> ReadShortString() {
    return ShortString<C>(ReadShortStringRaw(C));
  }
  std::string ReadShortStringRaw(std::size_t capacity);

  // A count read from the file, checked to be non-negative and small enough
  // that count items of at least minBytesEach bytes fit in what remains.
  int32_t ReadCount(std::size_t minBytesEach);
  void CheckCount(int64_t count, std::size_t minBytesEach) const;

  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return size_; }
  std::size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  uint8_t PeekByte() const;

  // Settings the records read so far stored but could not be used as they
  // stood (see core/load_warnings.h): what LoadData adds to, what the caller
  // shows once the load is done.
  LoadWarnings& Warnings() { return warnings_; }
  const LoadWarnings& Warnings() const { return warnings_; }

 private:
  void Need(std::size_t n) const;
  int32_t IntegerAfterTag(uint8_t tag);

  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  LoadWarnings warnings_;
};

}  // namespace telvarin
