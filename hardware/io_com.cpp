/*
 * Implements the serial devices: TComInterface holds one port chosen by its mode (send a byte, a
 * byte sequence or a formatted number, or receive a byte or a number), TCOM_D drives and reads
 * modem lines, TSerRelais drives relay cards over one COM port and TRelaiskarte a relay card on a
 * parallel port, together with their dialog models and the text helpers they share. Sending ports
 * fire on a falling edge of their send pin, framed by the interface's prefix and suffix bytes;
 * receiving ports are armed by a falling edge of the interface's clock input and report waiting on
 * a BSY pin. Stream records start with the mode or card count, so reading can build the ports
 * before their records are read.
 */
#include "hardware/io_com.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "core/canvas.h"
#include "core/encoding.h"
#include "core/language.h"
#include "core/ini_file.h"
#include "hardware/port_events.h"
#include "hardware/port_map.h"

namespace telvarin::hw {

// ---- text helpers ------------------------------------------------------------------------

int ParseByteText(std::string_view t, std::array<uint8_t, 256>& buf) {
  // Tokens are separated by spaces: "$hh" is hex (only the first two hex digits count, other
  // characters are skipped), text in double quotes gives its characters as bytes, and any other
  // token is decimal with non-digits ignored and values above 255 giving 0. Example: $41 66 "AB"
  // yields 65 66 65 66. At most 255 bytes are kept, and the count is returned.
  int n = 0;
  std::size_t i = 0;
  auto put = [&](uint8_t b) {
    if (n < 255) buf[static_cast<std::size_t>(n++)] = b;
  };
  while (i < t.size()) {
    if (t[i] == ' ') {
      ++i;
      continue;
    }
    if (t[i] == '"') {
      std::size_t j = i + 1;
      while (j < t.size() && t[j] != '"') put(static_cast<uint8_t>(t[j++]));
      i = j + 1;
      continue;
    }
    std::size_t j = i;
    while (j < t.size() && t[j] != ' ') ++j;
    const std::string_view tok = t.substr(i, j - i);
    i = j;
    if (tok[0] == '$') {
      int digits = 0, v = 0;
      for (char c : tok.substr(1)) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        // Hex digits past the second are ignored, so "$123" gives 0x12, and "$" alone gives 0.
        if (d < 0 || digits == 2) continue;
        v = v * 16 + d;
        ++digits;
      }
      put(static_cast<uint8_t>(v));
    } else {
      long v = 0;
      for (char c : tok)
        if (c >= '0' && c <= '9' && v <= 255) v = v * 10 + (c - '0');
      put(v <= 255 ? static_cast<uint8_t>(v) : 0);
    }
  }
  // put caps n at 255, so the terminator always lands inside the 256-byte buffer.
  buf[static_cast<std::size_t>(n)] = 0;
  return n;
}

std::vector<uint8_t> ParseByteText(std::string_view text) {
  std::array<uint8_t, 256> buf{};
  const int n = ParseByteText(text, buf);
  return {buf.begin(), buf.begin() + n};
}

// Flag value 1 selects fixed point (2 added suppresses leading zeros), 4 selects floating with
// width significant digits, anything else %.15G. Values that do not fit become the sign followed
// by '>' characters, and fixed and floating results show a comma for the point.
std::string FormatNumber(uint8_t flags, int width, int decimals, Value value) {
  const double v = static_cast<double>(value);
  const char sign = v < 0 ? '-' : ' ';
  width = std::clamp(width, 1, 30);
  decimals = std::clamp(decimals, 0, 30);
  char buf[512];
  if (flags & 1) {
    // Field size is width integer digits plus decimals plus one for the point; width 3 and
    // decimals 2 give 6, printed as "%7.2f" with one more column for the sign.
    const int n = width + decimals + (decimals > 0 ? 1 : 0);
    if (!std::isfinite(v) || std::fabs(v) > 1e100) return sign + std::string(static_cast<std::size_t>(n), '>');
    std::snprintf(buf, sizeof buf, "%*.*f", n + 1, decimals, v);
    std::string s = buf;
    // Too long, or a positive value filling column 0, means more integer digits than width: 1234.5
    // at width 3, decimals 2 gives " >>>>>>", and -1234.5 gives "->>>>>>".
    if (static_cast<int>(s.size()) > n + 1 || (v >= 0 && s[0] != ' '))
      return sign + std::string(static_cast<std::size_t>(n), '>');
    // The minus moves to column 0 so the sign always comes first: " -12.50" becomes "- 12.50".
    if (const std::size_t m = s.find('-'); m != std::string::npos) {
      s[m] = ' ';
      s[0] = '-';
    }
    if (!(flags & 2)) {
      // Without flag 2 the gap is zero-filled: 12.5 gives " 012,50" and -12.5 gives "-012,50".
      for (std::size_t k = 1; k < s.size(); ++k)
        if (s[k] == ' ') s[k] = '0';
    } else {
      std::string body;
      for (std::size_t k = 1; k < s.size(); ++k)
        if (s[k] != ' ') body += s[k];
      // With flag 2 the sign moves next to the digits and the padding goes in front at the same
      // length: -12.5 gives " -12.50".
      s = std::string(s.size() - 1 - body.size(), ' ') + s[0] + body;
    }
    for (char& c : s)
      if (c == '.') c = ',';
    return s;
  }
  if (flags & 4) {
    if (!std::isfinite(v) || std::fabs(v) > 1e12) return sign + std::string(static_cast<std::size_t>(width + 1), '>');
    // Prints with width decimals, then keeps characters until width digits are taken, so width
    // significant digits show: 3.14159 at width 4 prints "3.1416" and keeps "3.141", which ends as
    // " 3,141".
    std::snprintf(buf, sizeof buf, "%.*f", width, v);
    const std::string full = buf;
    int intDigits = 0;
    for (char c : full) {
      if (c == '.') break;
      if (c >= '0' && c <= '9') ++intDigits;
    }
    // An integer part longer than width cannot be shown: 12345 at width 4 gives " >>>>>".
    if (intDigits > width) return sign + std::string(static_cast<std::size_t>(width + 1), '>');
    std::string s;
    int kept = 0;
    for (char c : full) {
      if (kept == width) break;
      if (c >= '0' && c <= '9') ++kept;
      s += c;
    }
    // A cut right after the point drops it: 1234.5 at width 4 keeps "1234".
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (v >= 0) s = " " + s;
    bool comma = false;
    for (char& c : s)
      if (c == '.') c = ',', comma = true;
    // Without a comma a space is appended, so " 1234" becomes " 1234 " and takes as many columns
    // as " 3,141".
    if (!comma) s += ' ';
    return s;
  }
  // Any other flags, 8 among them, give up to 15 significant digits with a point and an upper-case
  // exponent.
  std::snprintf(buf, sizeof buf, "%.15G", v);
  return buf;
}

Value ParseNumber(std::string_view text) {
  // Accepts a comma as the point, skips leading text up to the first digit and takes the sign only
  // from the character just before it. Example: "U=-1,5V" becomes "U=-1.5V", the run "1.5" reads
  // 1.5, and the '-' before it gives -1.5. Text without digits gives 0.
  std::string t(text);
  for (char& c : t)
    if (c == ',') c = '.';
  std::size_t first = 0;
  while (first < t.size() && !(t[first] >= '0' && t[first] <= '9')) ++first;
  if (first == t.size()) return 0;
  std::size_t end = first;
  while (end < t.size() && (std::isdigit(static_cast<unsigned char>(t[end])) || t[end] == '+' || t[end] == '-' ||
                            t[end] == '.' || t[end] == 'E' || t[end] == 'e'))
    ++end;
  // Converted as far as it forms a number ("1.2.3" reads 1.2).
  const std::string part = t.substr(first, end - first);
  Value v = std::strtold(part.c_str(), nullptr);
  // An exponent beyond what a value holds ("1e5000") is a garbled reply,
  // not infinity in the circuit.
  if (!std::isfinite(v)) return 0;
  if (first > 0 && t[first - 1] == '-') v = -v;
  return v;
}

// Each byte becomes a space and two upper-case hex digits: bytes 65 and 10 give " 41 0A".
std::string HexPreview(const std::vector<uint8_t>& bytes) {
  std::string s;
  char buf[8];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, " %02X", b);
    s += buf;
  }
  return s;
}

// ---- COM ports ----------------------------------------------------------------------------

namespace {

// Bound of the value pins in both directions, and of the values a receiving port accepts.
constexpr Value kBig = 1e99L;

void AddSendPin(TIOPort& p) { p.AddPin(Text("Senden bei neg. Flanke", "Send at neg. edge"), "|SND", 0, 5, false); }

// Sets a port's line (list indexes); a setting the port refuses leaves the
// rest as they were, and the device runs on with what it has.
void SetLineQuietly(TCate& c, int baud, int parity, int dataBits, int stopBits) {
  // Settings are applied in this order, so when one is refused those before it hold and those
  // after it are not tried.
  try {
    c.SetBaudRate(baud);
    c.SetParity(parity);
    c.SetDatabits(dataBits);
    c.SetStopbits(stopBits);
  } catch (const ECommError&) {
  }
}

}  // namespace

void TComPort::WriteData(TWriter& w) const {
  TIOPort::WriteData(w);
  w.WriteInteger(0);  // kept for older readers
}

void TComPort::ReadData(TReader& r) {
  // Skips the integer WriteData adds after the base record, keeping reads in step with writes.
  TIOPort::ReadData(r);
  (void)r.ReadInteger();
}

TComByteOutPort::TComByteOutPort() {
  Name = Text("Byte senden", "Send byte");
  AddDigitalPins(*this, "DO");
  AddSendPin(*this);
}

void TComByteOutPort::Send(TCate& comm) {
  // Bit i of the byte is digital pin i; the send pin at index 8 is not part of it.
  uint8_t b = 0;
  for (int i = 0; i < 8; ++i)
    if (High(i)) b |= static_cast<uint8_t>(1u << i);
  WriteQuietly(&comm, &b, 1);
}

// Entry 0 holds the table heading; entries 1 to 256 hold the sequences for codes 0 to 255, which
// Send looks up at code + 1.
TComBytefolgeOutPort::TComBytefolgeOutPort() : Sequences(257) {
  Name = Text("Bytefolge senden", "Send sequence");
  AddDigitalPins(*this, "DS");
  AddSendPin(*this);
  Sequences[0] = " Definition";
}

void TComBytefolgeOutPort::WriteData(TWriter& w) const {
  TComPort::WriteData(w);
  // Only the 256 sequences are stored; the heading in entry 0 comes from the constructor.
  for (int k = 1; k <= 256; ++k) w.WriteString(Sequences[static_cast<std::size_t>(k)]);
}

void TComBytefolgeOutPort::ReadData(TReader& r) {
  TComPort::ReadData(r);
  r.CheckCount(256, 2);
  for (int k = 1; k <= 256; ++k) Sequences[static_cast<std::size_t>(k)] = r.ReadString();
}

void TComBytefolgeOutPort::Send(TCate& comm) {
  int code = 0;
  for (int i = 0; i < 8; ++i)
    if (High(i)) code |= 1 << i;
  std::array<uint8_t, 256> buf{};
  // The eight digital pins form the code: with pins 0 and 2 high the code is 5 and entry 6 is
  // sent; an entry that parses to no bytes sends nothing.
  const int n = ParseByteText(Sequences[static_cast<std::size_t>(code + 1)], buf);
  if (n > 0) WriteQuietly(&comm, buf.data(), n);
}

TComZahlOutPort::TComZahlOutPort() {
  Name = Text("Zahlenwert senden", "Send value");
  AddPin(Text("Zahlenwert", "Value"), "Z", -kBig, kBig, false);
  AddSendPin(*this);
}

void TComZahlOutPort::WriteData(TWriter& w) const {
  TComPort::WriteData(w);
  w.WriteByte(FormatFlags);
  w.WriteInteger(Digits);
  w.WriteInteger(IntDigits);
  w.WriteInteger(Decimals);
}

void TComZahlOutPort::ReadData(TReader& r) {
  TComPort::ReadData(r);
  FormatFlags = r.ReadByte();
  // Widths beyond the dialog's limits are brought back into them.
  Digits = std::clamp(r.ReadInteger(), 2, 12);
  IntDigits = std::clamp(r.ReadInteger(), 1, 12);
  Decimals = std::clamp(r.ReadInteger(), 0, 12);
}

std::string TComZahlOutPort::Payload() const {
  const bool fixed = FormatFlags & 1;
  const bool floating = !fixed && (FormatFlags & 4);
  // Fixed point uses IntDigits as its width, every other format uses Digits.
  std::string s = FormatNumber(FormatFlags, fixed ? IntDigits : Digits, Decimals, Level(0));
  (void)floating;
  // The payload never exceeds 30 characters.
  if (s.size() > 30) s.resize(30);
  return s;
}

void TComZahlOutPort::Send(TCate& comm) {
  const std::string s = Payload();
  WriteQuietly(&comm, s.data(), static_cast<int>(s.size()));
}

TComByteInPort::TComByteInPort() {
  IsInput = true;
  Name = Text("Byte empfangen", "Receive byte");
  AddDigitalPins(*this, "DI");
  AddPin(Text("BSY - Warten auf Byte", "BSY - Wait for data"), "BSY", 0, 5, false);
}

bool TComByteInPort::SimStart() {
  // Starts disarmed with BSY low, so nothing is read until the first acknowledgment.
  Armed = false;
  Put(8, 0);
  return TComPort::SimStart();
}

void TComByteInPort::Acknowledge() {
  // Further edges are ignored while armed; BSY on pin 8 goes high to show the port waits.
  if (Armed) return;
  Armed = true;
  Put(8, kHigh);
}

void TComByteInPort::MachEsJetzt() {
  // Reads only when armed and at least one byte is queued, and only one byte per acknowledgment;
  // afterwards BSY drops and the port waits for the next edge.
  if (!Armed || !Comm || Comm->InQueCount() < 1) return;
  uint8_t b = 0;
  int n = 0;
  try {
    n = Comm->Read(&b, 1);
  } catch (const ECommError&) {
    return;
  }
  if (n != 1) return;
  // Bit i of the received byte drives pin i.
  for (int i = 0; i < 8; ++i) Put(i, (b >> i) & 1 ? kHigh : kLow);
  Put(8, 0);
  Armed = false;
}

TComZahlInPort::TComZahlInPort() {
  IsInput = true;
  Name = Text("Zahlenwert empfangen", "Receive value");
  AddPin(Text("Zahlenwert", "Value"), "Z", -kBig, kBig, false);
  AddPin(Text("BSY - Warten auf Zahl", "BSY - Wait for data"), "BSY", 0, 5, false);
}

void TComZahlInPort::SetSyncText(std::string text) {
  SyncText = std::move(text);
  // The parsed bytes are kept beside the text so Take does not parse them for every byte.
  SyncBytes = ParseByteText(SyncText);
}

void TComZahlInPort::WriteData(TWriter& w) const {
  TComPort::WriteData(w);
  w.WriteString(SyncText);
}

void TComZahlInPort::ReadData(TReader& r) {
  TComPort::ReadData(r);
  SetSyncText(r.ReadString());
}

bool TComZahlInPort::SimStart() {
  // Clears what an earlier run left in the buffer and sets the value pin and BSY to 0.
  Armed = false;
  Buffer.clear();
  Put(0, 0);
  Put(1, 0);
  return TComPort::SimStart();
}

void TComZahlInPort::Acknowledge() {
  if (Armed) return;
  Armed = true;
  // Each acknowledgment starts an empty buffer, so a number is read only from bytes that arrive
  // after it.
  Buffer.clear();
}

bool TComZahlInPort::Take(uint8_t b) {
  // The buffer is bounded: a device that never sends the sync bytes only
  // ever leaves the last 254 characters.
  if (Buffer.size() >= 254) Buffer.erase(0, 1);
  Buffer += static_cast<char>(b);
  // A zero byte ends either text for the search.
  std::string sync(SyncBytes.begin(), SyncBytes.end());
  if (const std::size_t z = sync.find('\0'); z != std::string::npos) sync.resize(z);
  std::string text = Buffer;
  if (const std::size_t z = text.find('\0'); z != std::string::npos) text.resize(z);
  // Empty sync bytes, including a sync entry whose first byte is 0, never match, so the port stays
  // armed.
  if (sync.empty()) return false;
  // Example with sync text "#": the bytes "23,5#" match at position 4, and the text before it
  // reads 23.5.
  const std::size_t at = text.find(sync);
  if (at == std::string::npos) return false;
  // A number beyond the value pin's range (the class's, not what a file
  // may carry) is a bad frame like a garbled one: the pin takes 0.
  const Value v = ParseNumber(text.substr(0, at));
  Put(0, v >= -kBig && v <= kBig ? v : 0);
  // A match disarms the port, which ends the read loop in MachEsJetzt; bytes after the sync stay
  // queued.
  Armed = false;
  return true;
}

void TComZahlInPort::MachEsJetzt() {
  // With no Comm or a port number of 0 nothing is read, but BSY below still follows Armed.
  if (Comm && Comm->Port() != 0) {
    try {
      // At most what was queued at the start: a fast sender cannot keep
      // the step here.
      int queued = Comm->InQueCount();
      while (Armed && queued-- > 0) {
        uint8_t b = 0;
        if (Comm->Read(&b, 1) != 1) break;
        Take(b);
      }
    } catch (const ECommError&) {
    }
  }
  // BSY stays high from the acknowledgment until a number has been taken.
  Put(1, Armed ? kHigh : kLow);
}

// ---- TComInterface ----------------------------------------------------------------------

TComInterface::TComInterface(int mode) {
  HelpContext = 41000;
  ComNumber = 0;
  SetMode(mode);
  PropagateAddress();
}

TComPort* TComInterface::ComPort() const {
  // The single port that SetMode creates, or null before any mode is set.
  return Ports.empty() ? nullptr : static_cast<TComPort*>(Ports.front().get());
}

void TComInterface::SetMode(int mode) {
  // Modes outside 0 to 4 are clamped, so a bad stored mode still yields a port: 0 byte, 1 sequence
  // and 2 value send; 3 byte and 4 value receive.
  mode_ = std::clamp(mode, 0, 4);
  // The previous port and its pins are freed before the new port is created.
  FreePorts();
  switch (mode_) {
    case 0: Ports.push_back(std::make_unique<TComByteOutPort>()); break;
    case 1: Ports.push_back(std::make_unique<TComBytefolgeOutPort>()); break;
    case 2: Ports.push_back(std::make_unique<TComZahlOutPort>()); break;
    case 3: Ports.push_back(std::make_unique<TComByteInPort>()); break;
    default: Ports.push_back(std::make_unique<TComZahlInPort>()); break;
  }
  // Sequence and value modes start with suffix "13 10", the others with none; ReadData then
  // replaces it with the stored suffix.
  SetSuffixText(mode_ == 1 || mode_ == 2 ? "13 10" : "");
  // A receiving interface gets one extra input, the clock handled in SetPinValue.
  ExtraInputs = Receiving() ? 1 : 0;
  RebuildPins();
}

void TComInterface::SetPrefixText(std::string text) {
  // Texts are cut to 255 characters before they are parsed.
  prefixText_ = text.substr(0, 255);
  prefixBytes_ = ParseByteText(prefixText_);
}

void TComInterface::SetSuffixText(std::string text) {
  suffixText_ = text.substr(0, 255);
  suffixBytes_ = ParseByteText(suffixText_);
}

void TComInterface::SetPinValue(int32_t index, Value v) {
  // Input 0 of a receiving interface is the clock: only a change from above kThreshold to not
  // above acknowledges the port, and the value reaches no pin.
  if (Receiving() && index == 0) {
    const bool level = v > kThreshold;
    if (lastLevel_ && !level) Acknowledge();
    lastLevel_ = level;
    return;
  }
  TSerialInterface::SetPinValue(index, v);
}

std::string TComInterface::OutPinLabel(int32_t i) const {
  if (Receiving() && i == 0) return "|CK";
  return TSerialInterface::OutPinLabel(i);
}

std::string TComInterface::OutPinName(int32_t i) const {
  if (Receiving() && i == 0) return "|CK";
  return TSerialInterface::OutPinName(i);
}

void TComInterface::SetLine(int baud, int parity, int dataBits, int stopBits) {
  // Stored indexes outside the lists are clamped to the nearest entry.
  baud_ = std::clamp(baud, 0, 12);
  parity_ = std::clamp(parity, 0, 4);
  data_ = std::clamp(dataBits, 0, 4);
  stop_ = std::clamp(stopBits, 0, 2);
  SetLineQuietly(CommObject(), baud_, parity_, data_, stop_);
}

// After the base set-up the stored line settings and line modes are applied again.
void TComInterface::InitPort() {
  TSerialInterface::InitPort();
  TCate& c = CommObject();
  SetLineQuietly(c, baud_, parity_, data_, stop_);
  c.Multimeter = true;
  c.BisteGDM = false;
}

bool TComInterface::SimStart() {
  // Cleared so that a level left from the last run cannot count as a falling edge at the first
  // step; sending and clock edges share this field.
  lastLevel_ = false;
  return TSerialInterface::SimStart();
}

void TComInterface::MachEsJetzt() {
  // ComNumber 0 means no port is chosen, and the interface does nothing.
  if (ComNumber < 1) return;
  TComPort* port = ComPort();
  if (!port) return;
  if (Receiving()) {
    port->MachEsJetzt();
    return;
  }
  // The send pin follows the data pins: index 1 on the value port, where pin 0 is the value, and
  // index 8 after the eight digital pins.
  const int trigger = mode_ == 2 ? 1 : 8;
  const bool level = port->High(trigger);
  // A falling edge sends prefix, payload and suffix in that order; without Comm the edge is only
  // recorded.
  if (lastLevel_ && !level && port->Comm) {
    TCate* comm = port->Comm.get();
    if (!prefixBytes_.empty()) WriteQuietly(comm, prefixBytes_.data(), static_cast<int>(prefixBytes_.size()));
    port->Send(*comm);
    if (!suffixBytes_.empty()) WriteQuietly(comm, suffixBytes_.data(), static_cast<int>(suffixBytes_.size()));
  }
  lastLevel_ = level;
}

void TComInterface::WriteData(TWriter& w) const {
  // The mode comes first so ReadData can build the matching port before the base reads its record.
  w.WriteInteger(mode_);
  TSerialInterface::WriteData(w);
  w.WriteInteger(ComNumber);
  w.WriteInteger(baud_);
  w.WriteInteger(parity_);
  w.WriteInteger(data_);
  w.WriteInteger(stop_);
  w.WriteString(prefixText_);
  w.WriteString(suffixText_);
}

void TComInterface::ReadData(TReader& r) {
  // Must stay before the base read: SetMode replaces the port and would discard anything already
  // read into the old one.
  SetMode(r.ReadInteger());
  TSerialInterface::ReadData(r);
  // Out-of-range numbers and indexes are clamped to the nearest usable one.
  SetComNumber(std::clamp(r.ReadInteger(), 0, 19));
  const int baud = r.ReadInteger(), parity = r.ReadInteger(), data = r.ReadInteger(), stop = r.ReadInteger();
  SetLine(baud, parity, data, stop);
  SetPrefixText(r.ReadString());
  SetSuffixText(r.ReadString());
  PropagateAddress();
}

namespace {

// Dialog captions indexed by mode_, German text first and English second.
const char* const kCaptions[5][2] = {
    {"serielle Schnittstelle - Byte senden", "Serial interface - Send byte"},
    {"serielle Schnittstelle - Bytefolge senden", "Serial interface - Send sequence"},
    {"serielle Schnittstelle - Zahlenwert senden", "Serial interface - Send value"},
    {"serielle Schnittstelle - Byte empfangen", "Serial interface - Receive byte"},
    {"serielle Schnittstelle - Zahlenwert empfangen", "Serial interface - Receive value"},
};

}  // namespace

namespace {
// The COM port choice every serial device's dialog offers: none or COM1 to
// COM9, and the device files that can stand for them.
void OfferComPorts(TCLabDlg& d) {
  d.GroupCaption = Text("Anschluß", "COM-Port");
  d.ComListe = NumberedList(Text("KEIN", "None").c_str(), "COM", 9);
}

}  // namespace

std::unique_ptr<DialogModel> TComInterface::CreateDialog() {
  auto d = std::make_unique<TComDlg>();
  OfferComPorts(*d);
  // The combos show these lists; baud_, parity_, data_ and stop_ are indexes into them.
  for (uint32_t b : kBaudRates) d->BaudList.push_back(std::to_string(b));
  d->ParityList = {"None", "Odd", "Even", "Mark", "Space"};
  d->DataBitsList = {"4", "5", "6", "7", "8"};
  d->StopBitsList = {"1", "1,5", "2"};
  return d;
}

void TComInterface::getKonfigData() {
  TSerialInterface::getKonfigData();
  auto* d = dynamic_cast<TComDlg*>(Dialog);
  if (!d) return;
  d->Help = 41000;
  d->Mode = mode_;
  d->Caption = Text(kCaptions[mode_][0], kCaptions[mode_][1]);
  // ComNumber may be up to 19 from a file, but the list ends at COM9, so higher numbers show as
  // COM9.
  d->ComIndex = std::min<int>(ComNumber, 9);
  d->Baud = baud_;
  d->Parity = parity_;
  d->DataBits = data_;
  d->StopBits = stop_;
  // Prefix and suffix are offered for the three sending modes, the sequence table for mode 1, the
  // format for mode 2 and the sync bytes for mode 4.
  d->FrameButton = mode_ <= 2;
  d->SequenceButton = mode_ == 1;
  d->FormatButton = mode_ == 2;
  d->SyncButton = mode_ == 4;
  d->PrefixText = prefixText_;
  d->SuffixText = suffixText_;
  if (auto* p = dynamic_cast<TComBytefolgeOutPort*>(ComPort())) d->Sequences = p->Sequences;
  if (auto* p = dynamic_cast<TComZahlOutPort*>(ComPort())) {
    d->FormatFlags = p->FormatFlags;
    d->Digits = p->Digits;
    d->IntDigits = p->IntDigits;
    d->Decimals = p->Decimals;
  }
  if (auto* p = dynamic_cast<TComZahlInPort*>(ComPort())) d->SyncText = p->SyncText;
}

void TComInterface::ApplyDialog() {
  auto* d = dynamic_cast<TComDlg*>(Dialog);
  // The base applies its part even when the dialog is not a TComDlg; only the COM settings below
  // need d.
  TSerialInterface::ApplyDialog();
  if (!d) return;
  SetLine(d->Baud, d->Parity, d->DataBits, d->StopBits);
  TCate& c = CommObject();
  // The COM components drive the lines as the meters do: DTR on, RTS off.
  c.Multimeter = true;
  c.BisteGDM = false;
  SetPrefixText(d->PrefixText);
  SetSuffixText(d->SuffixText);
  // Sequences are taken only from a full 257-entry table; otherwise the port keeps its own.
  if (auto* p = dynamic_cast<TComBytefolgeOutPort*>(ComPort()); p && d->Sequences.size() == 257) p->Sequences = d->Sequences;
  // Turns the radio choice into FormatFlags before they are copied below.
  d->TakeFormatChoice();
  if (auto* p = dynamic_cast<TComZahlOutPort*>(ComPort())) {
    TFormat_Dlg f;
    f.FormatFlags = d->FormatFlags, f.Digits = d->Digits, f.IntDigits = d->IntDigits, f.Decimals = d->Decimals;
    // Ok clamps the widths and leaves a single format kind, so the port stores only a consistent,
    // in-range format.
    f.Ok();
    p->FormatFlags = f.FormatFlags, p->Digits = f.Digits, p->IntDigits = f.IntDigits, p->Decimals = f.Decimals;
  }
  if (auto* p = dynamic_cast<TComZahlInPort*>(ComPort())) p->SetSyncText(d->SyncText);
  PropagateAddress();
}

std::string TFrame_Dlg::Preview() const {
  // Prefix bytes, a placeholder for the value, then suffix bytes, in the order they are sent.
  return HexPreview(ParseByteText(PrefixText)) + Text(" <Wert>", " <Data>") + HexPreview(ParseByteText(SuffixText));
}

std::string TByte_Dlg::RowTitle(int code) {
  char buf[8];
  // Code 10 gives the row title " $0A".
  std::snprintf(buf, sizeof buf, " $%02X", code & 0xFF);
  return buf;
}

std::string TByte_Dlg::Preview(int code) const {
  // Row code + 1, as in TComBytefolgeOutPort::Send; codes beyond the table show nothing.
  const std::size_t row = static_cast<std::size_t>(code) + 1;
  return row < Sequences.size() ? HexPreview(ParseByteText(Sequences[row])) : "";
}

void TFormat_Dlg::Ok() {
  // A radio choice of 0 or more sets the kind, and the suppress bit is added only with fixed
  // point.
  if (FormatKind >= 0) FormatFlags = static_cast<uint8_t>(FormatKind | (FormatKind == 1 && SuppressZeros ? 2 : 0));
  IntDigits = std::clamp(IntDigits, 1, 12);
  Decimals = std::clamp(Decimals, 0, 12);
  Digits = std::clamp(Digits, 2, 12);
  const bool suppress = FormatFlags & 2;
  // Keeps one kind, trying fixed, then floating, then scientific; flags with none of them fall
  // back to fixed.
  if (FormatFlags & 1)
    FormatFlags = static_cast<uint8_t>(1 | (suppress ? 2 : 0));
  else if (FormatFlags & 4)
    FormatFlags = 4;
  else if (FormatFlags & 8)
    FormatFlags = 8;
  else
    FormatFlags = 1;
}

std::string TFormat_Dlg::RangeText() const {
  if (FormatFlags & 1) {
    // Largest value the fixed field holds: IntDigits 3 and Decimals 2 give 1000 - 0.01 = 999.99,
    // shown as "-999,99 ...  999,99".
    const double top = std::pow(10.0, IntDigits) - std::pow(10.0, -Decimals);
    return FormatNumber(FormatFlags, IntDigits, Decimals, -top) + " ... " + FormatNumber(FormatFlags, IntDigits, Decimals, top);
  }
  if (FormatFlags & 4) {
    // Floating shows at most Digits integer digits: Digits 4 gives -9999 to 9999.
    const double top = std::pow(10.0, Digits) - 1;
    return FormatNumber(4, Digits, 0, -top) + " ... " + FormatNumber(4, Digits, 0, top);
  }
  // Scientific has no field limit; the text shows the range of a double.
  return "-1,79769313486232E308 ... 1,79769313486232E308";
}

std::string TFormat_Dlg::ChosenRangeText() const {
  // Works on a copy so the range reflects the pending radio choice without changing this dialog's
  // fields.
  TFormat_Dlg chosen;
  chosen.FormatFlags = FormatFlags;
  chosen.FormatKind = FormatKind;
  chosen.SuppressZeros = SuppressZeros;
  chosen.IntDigits = IntDigits;
  chosen.Decimals = Decimals;
  chosen.Digits = Digits;
  chosen.Ok();
  return chosen.RangeText();
}

// ---- descriptions of the dialogs ------------------------------------------------------------

namespace {

// One line of text as a preview: the bytes a dialog's entry stands for, or
// the range of a number format.
Point PaintTextLine(Canvas& c, const std::string& text) {
  // An empty text is painted as one space so the preview keeps a height.
  const std::string shown = text.empty() ? " " : text;
  c.SetFont("Courier New", 13, 0);
  c.SetTextColour(Rgb(0, 0, 0));
  c.Text({0, 0}, shown);
  return {c.TextWidth(shown), c.TextHeight(shown)};
}

const Text2 kPreviewGroup{"Vorschau", "Preview"};

const std::vector<Text2> kFormatChoices = {{"Komma &fest:", "&Fixed"},
                                           {"&Komma fließend:", "&Float"},
                                           {"&wissenschaftliche Exponentialdarstellung", "&Scientific format"}};
// Flag values of the three radio entries, in the same order as kFormatChoices.
const std::vector<int32_t> kFormatValues = {1, 4, 8};

// Same priority as TFormat_Dlg::Ok, so the radio shows the kind Ok would keep.
int32_t KindOf(uint8_t flags) { return flags & 1 ? 1 : flags & 4 ? 4 : flags & 8 ? 8 : 1; }

void DescribeFormat(DialogForm& form, int32_t& kind, bool& suppress, int32_t& intDigits, int32_t& decimals,
                    int32_t& digits) {
  const Text2 group("Zahlenwert formatieren", "Format value");
  form.Radio(group, kind, kFormatChoices).Values = kFormatValues;
  form.Spin(group, "Vorkomma", intDigits, 1, 12);
  form.Spin(group, "Nachkomma", decimals, 0, 12);
  form.Check(group, {"führende &Nullen unterdrücken", "Suppress leading zero"}, suppress);
  form.Spin(group, "Stellen", digits, 2, 12);
}

const Text2 kPrefixLabel{"Präfix (wird vor dem Wert gesendet)", "Prefix (send before data)"};
const Text2 kSuffixLabel{"Suffix (wird nach dem Wert gesendet)", "Suffix (send after data)"};
const Text2 kSyncCaption{"Synchronzeichen definieren", "Define sync. bytes"};

}  // namespace

void TComDlg::Describe(DialogForm& form) {
  TCLabDlg::Describe(form);
  auto list = [this](const std::vector<std::string>& items) {
    std::vector<Text2> choices;
    for (const std::string& c : items) choices.emplace_back(Texts.Keep(c));
    return choices;
  };
  const Text2 line("Parameter", "Parameter");
  form.Combo(line, "Baud:", Baud, list(BaudList));
  form.Combo(line, "Parity:", Parity, list(ParityList));
  form.Combo(line, "Data-Bits:", DataBits, list(DataBitsList));
  form.Combo(line, "Stop-Bits:", StopBits, list(StopBitsList));
  if (FrameButton) {
    const Text2 frame("Übertragung einrahmen", "Frame parameters");
    form.Edit(frame, kPrefixLabel, PrefixText, 255);
    form.Edit(frame, kSuffixLabel, SuffixText, 255);
  }
  if (FormatButton) {
    // The radio and check fields are derived from FormatFlags before the form binds to them;
    // TakeFormatChoice turns them back into flags.
    FormatKind = KindOf(FormatFlags);
    SuppressZeros = FormatFlags & 2;
    DescribeFormat(form, FormatKind, SuppressZeros, IntDigits, Decimals, Digits);
  }
  if (SyncButton) form.Edit(kSyncCaption, "", SyncText, 255);
  std::string memo;
  // Help lines are joined with newlines into one note; with no lines no note is added.
  for (const std::string& l : HelpMemo) memo += (memo.empty() ? "" : "\n") + l;
  if (!memo.empty()) form.Note("", Texts.Keep(memo));
}

void TComDlg::TakeFormatChoice() {
  // A negative kind means no radio choice was made, and FormatFlags stays as it is.
  if (FormatKind < 0) return;
  FormatFlags = static_cast<uint8_t>(FormatKind | (FormatKind == 1 && SuppressZeros ? 2 : 0));
}

void TFrame_Dlg::Describe(DialogForm& form) {
  form.Caption = {"Übertragung einrahmen", "Frame parameters"};
  form.Edit("", kPrefixLabel, PrefixText, 255).Focus = true;
  form.Edit("", kSuffixLabel, SuffixText, 255);
  form.Preview(kPreviewGroup, {300, 18}, [this](Canvas& c, int32_t) { return PaintTextLine(c, Preview()); });
}

void TByte_Dlg::Describe(DialogForm& form) { form.Caption = {"Bytefolgen definieren", "Byte sequences"}; }

void TFormat_Dlg::Describe(DialogForm& form) {
  form.Caption = {"Zahlenwert formatieren", "Format value"};
  FormatKind = KindOf(FormatFlags);
  SuppressZeros = FormatFlags & 2;
  DescribeFormat(form, FormatKind, SuppressZeros, IntDigits, Decimals, Digits);
  form.Preview({"Bereich", "Range"}, {360, 18}, [this](Canvas& c, int32_t) { return PaintTextLine(c, ChosenRangeText()); });
}

void TSync_Dlg::Describe(DialogForm& form) {
  form.Caption = kSyncCaption;
  form.Edit("", "", SyncText, 255).Focus = true;
  form.Preview(kPreviewGroup, {300, 18}, [this](Canvas& c, int32_t) { return PaintTextLine(c, Preview()); });
}

void TsRelDlg::Describe(DialogForm& form) {
  TCLabDlg::Describe(form);
  // Same 1 to 60 range as TSerRelais::SetKartenAnz.
  form.Spin("", {"Anzahl der Relaiskarten:", "Number of relay cards:"}, CardCount, 1, 60);
}

// ---- TCOM_D ------------------------------------------------------------------------------

TCOM_DOutPort::TCOM_DOutPort() {
  Name = Text("COM-Ausgänge", "COM outputs");
  AddPin("Data terminal ready", "DTR", 0, 5, false);
  AddPin("Ready to send", "RTS", 0, 5, false);
  AddPin("Transmit data", "TXD", 0, 5, false);
}

void TCOM_DOutPort::MachEsJetzt() {
  // Address 0 means no COM port chosen; with no open line nothing is set.
  if (Address == 0 || !Line || !Line->IsOpen()) return;
  try {
    Line->SetDTR(High(0));
    Line->SetRTS(High(1));
    // TXD is driven by holding a break on the line.
    Line->SetBreak(High(2));
  } catch (const ECommError&) {
  }
}

TCOM_DInPort::TCOM_DInPort() {
  IsInput = true;
  Name = Text("COM-Eingänge", "COM inputs");
  AddPin("Clear to send", "CTS", 0, 5, false);
  AddPin("Data set ready", "DSR", 0, 5, false);
  AddPin("Ring indicator", "RI", 0, 5, false);
  AddPin("Data carrier detect", "DCD", 0, 5, false);
}

void TCOM_DInPort::MachEsJetzt() {
  if (Address == 0) return;
  // Modem lines are numbered from 1; without a line every input reads low.
  for (int k = 0; k < 4; ++k) Put(k, Line && Line->ModemLine(k + 1) ? kHigh : kLow);
}

TCOM_D::TCOM_D() {
  Name = "COM-Port";
  HelpContext = 18755;
  Ports.push_back(std::make_unique<TCOM_DOutPort>());
  Ports.push_back(std::make_unique<TCOM_DInPort>());
  RebuildPins();
}

TCOM_D::~TCOM_D() { handle_.reset(); }

bool TCOM_D::SimStart() {
  TIOInterface::SimStart();
  // A new handle is made on every start, and the ports get a plain pointer only when it opened.
  handle_ = std::make_shared<TCate>();
  handle_->Multimeter = false;
  handle_->SetEvents(0);
  if (Address >= 1 && Address <= 9) {
    try {
      handle_->SetPort(Address);
    } catch (const ECommError& e) {
      // A failure is reported and the device runs on with its ports holding no line.
      ReportPortProblem("COM" + std::to_string(Address) + ": " + e.what() + (e.Detail.empty() ? "" : "- " + e.Detail));
    }
  }
  PropagateAddress();
  for (const auto& p : Ports) {
    if (auto* o = dynamic_cast<TCOM_DOutPort*>(p.get())) o->Line = handle_->IsOpen() ? handle_.get() : nullptr;
    if (auto* i = dynamic_cast<TCOM_DInPort*>(p.get())) i->Line = handle_->IsOpen() ? handle_.get() : nullptr;
  }
  // Returns true even when the port could not be opened.
  return true;
}

void TCOM_D::SimStop() {
  TIOInterface::SimStop();
  for (const auto& p : Ports) {
    // The ports' pointers are cleared before the handle is released, so none is left pointing at
    // it.
    if (auto* o = dynamic_cast<TCOM_DOutPort*>(p.get())) o->Line = nullptr;
    if (auto* i = dynamic_cast<TCOM_DInPort*>(p.get())) i->Line = nullptr;
  }
  handle_.reset();
}

void TCOM_D::MachEsJetzt() {
  for (const auto& p : Ports)
    if (p->Busy) return;
  for (const auto& p : Ports) p->MachEsJetzt();
}

void TCOM_D::Reset() {
  // Reset restarts the device so its port is opened again; a device that was not running is
  // stopped again afterwards.
  const bool wasRunning = Running;
  if (wasRunning) SimStop();
  SimStart();
  TIOInterface::Reset();
  if (!wasRunning) SimStop();
}

void TCOM_D::ReadData(TReader& r) {
  TIOInterface::ReadData(r);
  // Older versions stored the base address of COM1 to COM4.
  switch (Address) {
    case 1016: Address = 1; break;
    case 760: Address = 2; break;
    case 1000: Address = 3; break;
    case 744: Address = 4; break;
    default:
      // Any other value of 20 or more is not a COM number and becomes 0, meaning none.
      if (Address >= 20) Address = 0;
  }
  PropagateAddress();
  // An output port read with only two pins gets TXD appended before the pins are rebuilt.
  if (auto* out = dynamic_cast<TCOM_DOutPort*>(Ports[0].get()); out && out->Pins.size() == 2)
    out->AddPin("Transmit data", "TXD", 0, 5, false);
  RebuildPins();
}

std::unique_ptr<DialogModel> TCOM_D::CreateDialog() {
  auto d = std::make_unique<TCLabDlg>();
  OfferComPorts(*d);
  return d;
}

void TCOM_D::getKonfigData() {
  auto* d = dynamic_cast<TCLabDlg*>(Dialog);
  if (!d) return;
  d->Caption = Name;
  d->Help = HelpContext;
  // Addresses above 9 show as none.
  d->ComIndex = Address <= 9 ? Address : 0;
  OfferDevicePath(*d, d->ComIndex, 9);
  if (LanguageIndex == 0)
    d->Memo1 = {"An einem COM-Port haben Sie", "drei digitale Ausgänge und", "vier digitale Eingänge zur",
                "Verfügung. +/-3...+/-15 V!"};
  else
    d->Memo1 = {"The COM port offers three", "digital outputs and four", "digital inputs.", "+/-3...+/-15 V!"};
  // The memo lines are converted to Windows-1252 for the dialog.
  for (auto& line : d->Memo1) line = Utf8ToCp1252(line);
  d->PinEdit1.Attach(this);
}

void TCOM_D::ApplyDialog() {
  auto* d = dynamic_cast<TCLabDlg*>(Dialog);
  if (d) {
    d->PinEdit1.WriteBack();
    // List index 0 to 9 is the COM number itself, 0 meaning none.
    Address = static_cast<uint16_t>(std::clamp(d->ComIndex, 0, 9));
    ApplyDevicePath(*d, Address);
  }
  PropagateAddress();
  Describe();
  // Reset reopens the port with the new number at once.
  Reset();
}

void TCOM_D::Describe() {
  Info.clear();
  Info.push_back(Name + ": " + (Address == 0 ? std::string("keine") : "Com " + std::to_string(Address)));
}

void TCOM_D::WriteIni(IniFile& file, const std::string& section) const {
  file.WriteString(section, "Name", Name);
  file.WriteInteger(section, "COM", Address);
  WriteDevicePathKey(file, section, Address);
}

void TCOM_D::ReadIni(const IniFile& file, const std::string& section) {
  Address = static_cast<uint16_t>(std::clamp(file.ReadInteger(section, "COM", 0), 0, 9));
  ReadDevicePathKey(file, section, Address);
  PropagateAddress();
}

// ---- serial relay cards ------------------------------------------------------------------

std::array<uint8_t, 4> RelayFrame(uint8_t command, uint8_t card, uint8_t data) {
  // The fourth byte is the XOR of the other three: command 3, card 2 and data 5 give 3 ^ 2 ^ 5 =
  // 4.
  return {command, card, data, static_cast<uint8_t>(command ^ card ^ data)};
}

TSerRelaisOutPort::TSerRelaisOutPort(int card) : CardNumber(card) {
  Name = Text("Relaiskarte ", "Relay card ") + std::to_string(card);
  // Pin names carry the card number, so card 2 has 2K1 to 2K8.
  for (int k = 1; k <= 8; ++k)
    AddPin(Text("Relais ", "Relay ") + std::to_string(k), std::to_string(card) + "K" + std::to_string(k), 0, 5, false);
}

void TSerRelaisOutPort::MachEsJetzt() {
  if (!Comm || Comm->Port() == 0) return;
  uint8_t b = 0;
  for (int i = 0; i < 8; ++i)
    if (High(i)) b |= static_cast<uint8_t>(1u << i);
  // A frame goes out only when the relay pattern differs from the last one sent.
  if (b == LastSent) return;
  try {
    // The baud rate is set before each frame; a refused setting is ignored and the frame is still
    // written.
    Comm->SetBaudRate(kBaud19200);
  } catch (const ECommError&) {
  }
  const auto frame = RelayFrame(3, static_cast<uint8_t>(CardNumber), b);
  WriteQuietly(Comm.get(), frame.data(), 4);
  LastSent = b;
  Wait(10);
}

TSerRelais::TSerRelais() {
  Name = Text("serielle Relaiskarten", "Relay cards (COM)");
  HelpContext = 18610;
  SetKartenAnz(1);
}

void TSerRelais::InitPort() {
  TCate& c = CommObject();
  try {
    c.SetPort(0);
  } catch (const ECommError&) {
  }
  SetLineQuietly(c, kBaud19200, None, _8, _1);
  c.Multimeter = false;
  c.BisteGDM = false;
}

bool TSerRelais::SimStart() {
  const bool r = TSerialInterface::SimStart();
  // After the base start one frame with command 1 to card 1 and data 0 is sent, even if the base
  // start failed.
  const auto init = RelayFrame(1, 1, 0);
  WriteQuietly(&CommObject(), init.data(), 4);
  return r;
}

void TSerRelais::SetKartenAnz(int n) {
  // Clamped to 1 to 60; all ports are recreated, numbered 1 to the new count.
  karten_ = std::clamp(n, 1, 60);
  FreePorts();
  for (int k = 1; k <= karten_; ++k) Ports.push_back(std::make_unique<TSerRelaisOutPort>(k));
  RebuildPins();
  PropagateAddress();
}

void TSerRelais::WriteData(TWriter& w) const {
  // The card count comes first so ReadData can create the ports before the base reads their
  // records.
  w.WriteInteger(karten_);
  TSerialInterface::WriteData(w);
  w.WriteInteger(ComNumber);
}

void TSerRelais::ReadData(TReader& r) {
  SetKartenAnz(r.ReadInteger());
  TSerialInterface::ReadData(r);
  SetComNumber(std::clamp(r.ReadInteger(), 0, 19));
  PropagateAddress();
}

std::unique_ptr<DialogModel> TSerRelais::CreateDialog() {
  auto d = std::make_unique<TsRelDlg>();
  OfferComPorts(*d);
  return d;
}

void TSerRelais::getKonfigData() {
  TSerialInterface::getKonfigData();
  auto* d = dynamic_cast<TsRelDlg*>(Dialog);
  if (!d) return;
  d->ComIndex = std::min<int>(ComNumber, 9);
  d->CardCount = karten_;
  d->Device = this;
  // Remembered so CancelDialog can bring back the count the dialog started with.
  dialogStartCount_ = karten_;
  d->Memo1 = {Text("Sie können mehrere serielle", "Several serial relay cards"),
              Text("Relaiskarten (Conrad) an EINER", "may be connected to a single"),
              Text("seriellen Schnittstelle betreiben.", "COM port. (CONRAD)")};
}

void TsRelDlg::SetCardCount(int n) {
  CardCount = std::clamp(n, 1, 60);
  if (!Device) return;
  // The cards follow at once so that the form can show the new ones; the
  // pin editor keeps its edits of the cards that stay, and Cancel brings
  // back the starting count with the pins as they were.
  Device->SetKartenAnz(CardCount);
  PinEdit1.FollowPorts();
}

void TSerRelais::ApplyDialog() {
  // A form that does not rebuild on every change hands the count over here.
  if (auto* d = dynamic_cast<TsRelDlg*>(Dialog); d && d->CardCount != karten_) SetKartenAnz(d->CardCount);
  TSerialInterface::ApplyDialog();
}

void TSerRelais::CancelDialog() {
  // The cards the dialog started with come back before their pins do.
  if (karten_ != dialogStartCount_) SetKartenAnz(dialogStartCount_);
  TSerialInterface::CancelDialog();
}

// ---- parallel relay card -----------------------------------------------------------------

namespace {

// Indexed by LPT number 1 to 3, entry 0 unused; an empty entry means the default device path.
std::array<std::string, 4>& LptPaths() {
  static std::array<std::string, 4> p;
  return p;
}

}  // namespace

std::string LptDevicePath(int lpt) {
  if (lpt < 1 || lpt > 3) return {};
  const std::string& p = LptPaths()[static_cast<std::size_t>(lpt)];
  // LPT1 defaults to /dev/usb/lp0, LPT2 to lp1 and LPT3 to lp2.
  return p.empty() ? "/dev/usb/lp" + std::to_string(lpt - 1) : p;
}

void SetLptDevicePath(int lpt, std::string path) {
  if (lpt >= 1 && lpt <= 3) LptPaths()[static_cast<std::size_t>(lpt)] = std::move(path);
}

TRelaiskarteOutPort::TRelaiskarteOutPort() {
  Name = Text("Relais der Relaiskarte", "Relay outputs");
  for (int b = 0; b < 8; ++b)
    AddPin(Text("Relais an D", "Relay at D") + std::to_string(b), "RL" + std::to_string(b + 1), 0, 5, false);
}

void TRelaiskarteOutPort::MachEsJetzt() {
  // Address 0, meaning none, or above 3 writes nothing.
  if (Address == 0 || Address > 3) return;
  int b = 0;
  for (int i = 0; i < 8; ++i)
    if (High(i)) b |= 1 << i;
  // Written only when the pattern changed; Reset sets LastSent to -1, which no pattern equals, so
  // the first step after it writes.
  if (b == LastSent) return;
  LastSent = b;
  // Opened for each byte, as a printer is: the card may be switched off
  // between writes. Non-blocking, so that a stuck printer port cannot hold
  // the step.
  const int fd = ::open(LptDevicePath(Address).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  // A device that cannot be opened is skipped, and because LastSent is already updated the same
  // pattern is not tried again.
  if (fd < 0) return;
  const uint8_t byte = static_cast<uint8_t>(b);
  (void)!::write(fd, &byte, 1);
  ::close(fd);
  if (OnIdle) OnIdle();
}

void TRelaiskarteOutPort::Reset() {
  LastSent = -1;
  TIOPort::Reset();
}

TRelaiskarte::TRelaiskarte() {
  Name = Text("LPT-Relaiskarte", "Relay card (LPT)");
  HelpContext = 18600;
  Ports.push_back(std::make_unique<TRelaiskarteOutPort>());
  RebuildPins();
}

void TRelaiskarte::Reset() {
  // Same restart as TCOM_D::Reset, so the card's state is rebuilt with the current address.
  const bool wasRunning = Running;
  if (wasRunning) SimStop();
  SimStart();
  TIOInterface::Reset();
  if (!wasRunning) SimStop();
}

void TRelaiskarte::Describe() {
  Info.clear();
  Info.push_back(Name + ": " + (Address >= 1 && Address <= 3 ? "LPT " + std::to_string(Address) : std::string("keine")));
}

std::unique_ptr<DialogModel> TRelaiskarte::CreateDialog() {
  auto d = std::make_unique<TCLabDlg>();
  d->GroupCaption = "LPT";
  // List index equals the LPT number; index 0 is none.
  d->ComListe = {Text("KEIN", "NONE"), "LPT1", "LPT2", "LPT3"};
  return d;
}

void TRelaiskarte::getKonfigData() {
  auto* d = dynamic_cast<TCLabDlg*>(Dialog);
  if (!d) return;
  d->Caption = Name;
  d->Help = HelpContext;
  d->ComIndex = Address <= 3 ? Address : 0;
  if (LanguageIndex == 0)
    d->Memo1 = {"Die Conrad-Relaiskarte wird ", "wie ein Drucker über einen", "LPT-Port angesprochen. ", "", "",
                "Klicken Sie auf ERWEITERT", "um Informationen zu den Relais", "zu erhalten oder einzugeben."};
  else
    d->Memo1 = {"The relay card is connected ", "to a LPT port."};
  for (auto& line : d->Memo1) line = Utf8ToCp1252(line);
  d->PinEdit1.Attach(this);
}

void TRelaiskarte::ApplyDialog() {
  if (auto* d = dynamic_cast<TCLabDlg*>(Dialog)) {
    d->PinEdit1.WriteBack();
    Address = static_cast<uint16_t>(std::clamp(d->ComIndex, 0, 3));
  }
  PropagateAddress();
  Describe();
  Reset();
}

void TRelaiskarte::WriteIni(IniFile& file, const std::string& section) const {
  file.WriteString(section, "Name", Name);
  file.WriteInteger(section, "LPT", Address);
}

void TRelaiskarte::ReadIni(const IniFile& file, const std::string& section) {
  // Values outside 0 to 3 are clamped.
  Address = static_cast<uint16_t>(std::clamp(file.ReadInteger(section, "LPT", 0), 0, 3));
  PropagateAddress();
}

namespace {
const RegisterInterface<TComByteSenden> r0;
const RegisterInterface<TComBytefolgeSenden> r1;
const RegisterInterface<TComZahlSenden> r2;
const RegisterInterface<TComByteEmpfangen> r3;
const RegisterInterface<TComZahlEmpfangen> r4;
const RegisterInterface<TCOM_D> r5;
const RegisterInterface<TSerRelais> r6;
const RegisterInterface<TRelaiskarte> r7;
}  // namespace

}  // namespace telvarin::hw
