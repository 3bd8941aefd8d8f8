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

// A load that cannot go on. The message is one of the texts above; where
// the load stood is filled in as the error passes the reader and the loader
// (a headless runner shows it, the message box needs only the text).
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);
  std::size_t Offset = kNoOffset;  // where the reader stood
  int32_t Record = 0;              // the record being read, counted from 1 in stream order; 0 for none
  std::string ClassName;           // that record's class name, once read
};

// What a writer wrote, value by value: the text form of projects lists a
// record as the values its class wrote. Filled only while attached.
enum class Written : uint8_t {
  Integer, Boolean, String, Float, Single, ListBegin, ListEnd, Raw, Byte, Int16Raw, Int32Raw, ShortString
};
struct WrittenValue {
  Written What;
  std::size_t Begin, End;  // the bytes it took
  std::size_t Capacity = 0;  // of a ShortString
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
  void WriteByte(uint8_t b) {
    Note n(this, Written::Byte);
    bytes_.push_back(b);
  }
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

  // Every value written from now on is listed here (none: stop listing).
  void SetJournal(std::vector<WrittenValue>* journal) { journal_ = journal; }

 private:
  // Lists the outermost write only: a string's length byte is part of it.
  struct Note {
    Note(TWriter* w, Written what, std::size_t capacity = 0) : w_(w) {
      if (w_->journal_ && w_->depth_++ == 0) w_->journal_->push_back({what, w_->bytes_.size(), 0, capacity});
    }
    ~Note() {
      if (w_->journal_ && --w_->depth_ == 0) w_->journal_->back().End = w_->bytes_.size();
    }
    TWriter* w_;
  };
  std::vector<uint8_t> bytes_;
  std::vector<WrittenValue>* journal_ = nullptr;
  int depth_ = 0;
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

  // The loader counts the records it begins, through nested circuits, so
  // that an error can name the record it happened in.
  int32_t BeginRecord() { return ++records_; }

  // Settings the records read so far stored but could not be used as they
  // stood (see core/load_warnings.h): what LoadData adds to, what the caller
  // shows once the load is done.
  LoadWarnings& Warnings() { return warnings_; }
  const LoadWarnings& Warnings() const { return warnings_; }

 private:
  void Need(std::size_t n) const;
  // back: how far the fault lies before the position (1 for a tag just read).
  StreamError Error(const char* message, std::size_t back = 0) const;
  int32_t IntegerAfterTag(uint8_t tag);

  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  int32_t records_ = 0;

  LoadWarnings warnings_;
};

}  // namespace telvarin
