/*
 * Implements the tagged, little-endian value format. TWriter appends to its own byte vector; each
 * write opens a Note, and since writes call one another, only the outermost one lands in an
 * attached journal with the byte range it took. TReader walks a byte range it does not own, checks
 * every read through Need before touching data, and throws a StreamError carrying the offset where
 * it stood. Where a float or single is expected, the reader also accepts any integer tag and
 * converts the value.
 */
#include "core/stream.h"

#include <cstring>

#include "core/encoding.h"

namespace telvarin {

std::string ClassNotFoundMessage(std::string_view className) {
  // The name comes from the file (Windows-1252); the message is shown.
  return "Klasse " + Cp1252ToUtf8(className) + " nicht gefunden";
}

// ---- writer ---------------------------------------------------------------

void TWriter::Write(const void* data, std::size_t n) {
  // Like every write, this is listed in the journal only when no other write is already under way.
  Note note(this, Written::Raw);
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + n);
}

void TWriter::WriteInt16Raw(int16_t v) {
  Note note(this, Written::Int16Raw);
  const auto u = static_cast<uint16_t>(v);
  // Low byte first: -2 becomes 0xFE then 0xFF.
  WriteByte(static_cast<uint8_t>(u));
  WriteByte(static_cast<uint8_t>(u >> 8));
}

void TWriter::WriteInt32Raw(int32_t v) {
  Note note(this, Written::Int32Raw);
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(u >> (8 * i)));
}

void TWriter::WriteInteger(int32_t v) {
  Note note(this, Written::Integer);
  // The smallest form that holds the value: 100 takes the Int8 tag and one byte, 1000 the Int16
  // tag and two, 70000 the Int32 tag and four.
  if (v >= -128 && v <= 127) {
    WriteByte(static_cast<uint8_t>(Tag::Int8));
    WriteByte(static_cast<uint8_t>(static_cast<int8_t>(v)));
  } else if (v >= -32768 && v <= 32767) {
    WriteByte(static_cast<uint8_t>(Tag::Int16));
    WriteInt16Raw(static_cast<int16_t>(v));
  } else {
    WriteByte(static_cast<uint8_t>(Tag::Int32));
    WriteInt32Raw(v);
  }
}

void TWriter::WriteBoolean(bool b) {
  Note note(this, Written::Boolean);
  WriteByte(static_cast<uint8_t>(b ? Tag::True : Tag::False));
}

void TWriter::WriteString(std::string_view s) {
  Note note(this, Written::String);
  // A length up to 255 fits in one byte; longer strings take the LongString tag and a four-byte
  // length.
  if (s.size() <= 255) {
    WriteByte(static_cast<uint8_t>(Tag::String));
    WriteByte(static_cast<uint8_t>(s.size()));
  } else {
    WriteByte(static_cast<uint8_t>(Tag::LongString));
    WriteInt32Raw(static_cast<int32_t>(s.size()));
  }
  Write(s.data(), s.size());
}

// Converts first and writes through WriteExtendedBytes, so the journal lists one Float value.
void TWriter::WriteFloat(Value v) { WriteExtendedBytes(EncodeExtended(v)); }

void TWriter::WriteExtendedBytes(const Extended10& bytes) {
  Note note(this, Written::Float);
  WriteByte(static_cast<uint8_t>(Tag::Extended));
  Write(bytes.data(), bytes.size());
}

void TWriter::WriteSingle(float v) {
  Note note(this, Written::Single);
  WriteByte(static_cast<uint8_t>(Tag::Single));
  uint32_t u;
  // The float's bit pattern is copied unchanged and written as four little-endian bytes.
  std::memcpy(&u, &v, 4);
  WriteInt32Raw(static_cast<int32_t>(u));
}

void TWriter::WriteListBegin() {
  Note note(this, Written::ListBegin);
  WriteByte(static_cast<uint8_t>(Tag::List));
}

void TWriter::WriteListEnd() {
  Note note(this, Written::ListEnd);
  WriteByte(static_cast<uint8_t>(Tag::EndOfList));
}

void TWriter::WriteShortStringRaw(std::string_view s, std::size_t capacity) {
  Note note(this, Written::ShortString, capacity);
  // Longer text is cut to the capacity, and the padding below makes every buffer exactly capacity
  // + 1 bytes: "ARIAL" at capacity 31 is one length byte, five characters and 26 zeros.
  const std::size_t n = s.size() < capacity ? s.size() : capacity;
  WriteByte(static_cast<uint8_t>(n));
  Write(s.data(), n);
  for (std::size_t i = n; i < capacity; ++i) WriteByte(0);
}

// ---- reader ---------------------------------------------------------------

StreamError TReader::Error(const char* message, std::size_t back) const {
  StreamError e(message);
  // back moves the offset onto a tag already consumed, so the error points at the byte that was
  // wrong.
  e.Offset = pos_ - back;
  return e;
}

void TReader::Need(std::size_t n) const {
  // Compared against what remains rather than pos_ + n, so a huge n from a file cannot wrap the
  // sum.
  if (n > size_ - pos_) throw Error(kErrReadError);
}

uint8_t TReader::PeekByte() const {
  Need(1);
  return data_[pos_];
}

uint8_t TReader::ReadByte() {
  Need(1);
  return data_[pos_++];
}

void TReader::Read(void* data, std::size_t n) {
  Need(n);
  if (n) std::memcpy(data, data_ + pos_, n);
  pos_ += n;
}

int16_t TReader::ReadInt16Raw() {
  Need(2);
  const auto u = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return static_cast<int16_t>(u);
}

int32_t TReader::ReadInt32Raw() {
  Need(4);
  uint32_t u = 0;
  // Built from the last byte down, so the first byte ends up lowest.
  for (int i = 3; i >= 0; --i) u = (u << 8) | data_[pos_ + i];
  pos_ += 4;
  return static_cast<int32_t>(u);
}

int32_t TReader::IntegerAfterTag(uint8_t tag) {
  switch (static_cast<Tag>(tag)) {
    case Tag::Int8:
      // The cast sign-extends: a stored 0xFF reads as -1.
      return static_cast<int8_t>(ReadByte());
    case Tag::Int16:
      return ReadInt16Raw();
    case Tag::Int32:
      return ReadInt32Raw();
    default:
      throw Error(kErrInvalidValue, 1);
  }
}

int32_t TReader::ReadInteger() { return IntegerAfterTag(ReadByte()); }

// Any byte other than the True tag reads as false; no tag is rejected here.
bool TReader::ReadBoolean() { return ReadByte() == static_cast<uint8_t>(Tag::True); }

std::string TReader::ReadString() {
  const uint8_t tag = ReadByte();
  std::size_t n;
  if (tag == static_cast<uint8_t>(Tag::String)) {
    n = ReadByte();
  } else if (tag == static_cast<uint8_t>(Tag::LongString)) {
    const int32_t len = ReadInt32Raw();
    // A negative length is refused before it could turn into a huge size_t.
    if (len < 0) throw Error(kErrReadError);
    n = static_cast<std::size_t>(len);
  } else {
    throw Error(kErrInvalidValue, 1);
  }
  // The whole length must be present before the string is built.
  Need(n);
  std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  return s;
}

Extended10 TReader::ReadExtendedBytes() {
  const uint8_t tag = ReadByte();
  if (tag == static_cast<uint8_t>(Tag::Extended)) {
    Extended10 b;
    Read(b.data(), b.size());
    return b;
  }
  // An integer tag where a float is expected is accepted and converted, so callers get stored
  // bytes either way.
  return EncodeExtended(static_cast<Value>(IntegerAfterTag(tag)));
}

Value TReader::ReadFloat() { return DecodeExtended(ReadExtendedBytes()); }

float TReader::ReadSingle() {
  const uint8_t tag = ReadByte();
  if (tag == static_cast<uint8_t>(Tag::Single)) {
    const auto u = static_cast<uint32_t>(ReadInt32Raw());
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  // Integer tags are accepted here too and converted to float.
  return static_cast<float>(IntegerAfterTag(tag));
}

void TReader::ReadListBegin() {
  if (ReadByte() != static_cast<uint8_t>(Tag::List)) throw Error(kErrInvalidValue, 1);
}

void TReader::ReadListEnd() {
  if (ReadByte() != static_cast<uint8_t>(Tag::EndOfList)) throw Error(kErrInvalidValue, 1);
}

std::string TReader::ReadShortStringRaw(std::size_t capacity) {
  // The whole buffer must be present, since the writer always pads to capacity + 1 bytes.
  Need(capacity + 1);
  std::size_t n = data_[pos_];
  if (n > capacity) n = capacity;  // a corrupt length byte cannot reach past the buffer
  std::string s(reinterpret_cast<const char*>(data_ + pos_ + 1), n);
  // Moves past the full buffer whatever the length byte said.
  pos_ += capacity + 1;
  return s;
}

void TReader::CheckCount(int64_t count, std::size_t minBytesEach) const {
  if (count < 0) throw Error(kErrReadError);
  // Dividing what remains avoids overflowing count × size: with 100 bytes left and 4 per item, 25
  // passes and 26 throws. A minBytesEach of 0 skips the size check.
  if (minBytesEach > 0 && static_cast<uint64_t>(count) > Remaining() / minBytesEach)
    throw Error(kErrReadError);
}

int32_t TReader::ReadCount(std::size_t minBytesEach) {
  const int32_t n = ReadInteger();
  CheckCount(n, minBytesEach);
  return n;
}

}  // namespace telvarin
