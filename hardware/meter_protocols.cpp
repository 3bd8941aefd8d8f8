/*
 * Turns the answers of serial measuring instruments into channel values and display text, one
 * class per instrument family on top of TSerialMultimeter. Each constructor sets the line
 * parameters and the channel count. Some classes send a request in Poll, and each Parse reads the
 * received answer in RxText, then fills channels through SetChannel and DisplayText. Families with
 * an overrange channel keep it as the last channel, set to 5 when the display shows OL and to 0
 * otherwise. TGDM70x, TVC6x5 and THC608 cut frames out of the incoming stream themselves, and
 * CreateSerialMeter picks the class by type number.
 */
#include "hardware/meter_protocols.h"

#include <algorithm>

#include "hardware/meter_text.h"

namespace telvarin::hw {

namespace {

constexpr std::size_t npos = std::string::npos;
constexpr char kDegree = '\xB0';  // in Windows-1252

// Characters `from` (counted from 1) on, at most `count`; empty beyond the end.
std::string Copy(std::string_view s, std::size_t from, std::size_t count) {
  // Position 0 or a start past the end gives an empty text. A count running past the end is cut by
  // substr, so Copy("AB12", 3, 7) is "12".
  if (from < 1 || from > s.size()) return {};
  return std::string(s.substr(from - 1, count));
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != npos; }

bool ShowsOverrange(std::string_view s) { return Contains(s, "OL") || Contains(s, "O.L"); }

// Value and unit texts are cut as they are copied.
std::string ValueText(std::string_view s) { return TrimText(s).substr(0, 8); }
std::string UnitText(std::string_view s) { return TrimText(s).substr(0, 5); }

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that itself contains `from` is
  // not replaced again and the loop ends.
  for (std::size_t p = s.find(from); p != npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

// The Ohm sign of the instruments' character set as text: cut before it,
// "Ohm" after.
void SpellOhm(std::string& s) {
  // Everything from the sign on is dropped, so "1.23 k" followed by the sign becomes "1.23 kOhm".
  if (const auto e = s.find('\xEA'); e != npos) s = s.substr(0, e) + "Ohm";
}

constexpr MeterLine Line(int baud, int dataBits, int parity, int stopBits) { return {baud, dataBits, parity, stopBits}; }
constexpr int k600 = 2, k1200 = 3, k2400 = 4, k4800 = 5;

void AddOverrangeChannel(MeterChannels& m, int values) {
  // Channels count from 1, so the overrange channel is number values + 1, after all value
  // channels.
  m.SetKanalAnz(values + 1);
  m.NameChannel(values + 1, kOverrangeName, kOverrangeLabel);
}

}  // namespace

// ---- 14-character frames ----------------------------------------------------------------

TMetex::TMetex(int type) : TSerialMultimeter(type) {
  // Type 1 has four value channels, and so four frames per answer. Every other type has one.
  SetLine(Line(type == 1 ? kBaud9600 : k1200, _7, None, _2));
  AddOverrangeChannel(*this, type == 1 ? 4 : 1);
}

void TMetex::SetPort(int n) {
  TSerialMultimeter::SetPort(n);
  // Poll is virtual; TME32 makes it arm a delayed request instead of acting at once.
  Poll();
}

void TMetex::Parse() {
  // The last channel is the overrange one, so the frame count is one less. Type 1 expects exactly
  // 4 × 14 = 56 bytes; any other length is ignored.
  const int frames = KanalAnz() - 1;
  if (frames < 1 || RxText.size() != static_cast<std::size_t>(frames) * 14) return;
  ParseFrames(frames, true, false);
}

void TMetex::ParseFrames(int count, bool overrange, bool frequencyMode) {
  double factor = 1;
  for (int i = 0; i < count; ++i) {
    std::string shown = RxText.substr(0, 14);
    // Temperature frames (TM or TE with a C) show a degree sign in place of the character before
    // the C.
    if ((Contains(shown, "TM") || Contains(shown, "TE")) && Contains(shown, "C")) {
      if (const auto c = shown.find('C'); c > 0) shown[c - 1] = kDegree;
    }
    while (Contains(shown, "DB")) shown[shown.find('D')] = 'd';
    // Only the first frame decides the overrange channel.
    if (overrange && i == 0) SetChannel(KanalAnz(), ShowsOverrange(shown) ? 5 : 0);
    DisplayText = shown;
    // While the overrange channel reads 5, no value channel is written, so they keep their last
    // values.
    if (overrange && GetChannelValue(KanalAnz()) >= 2.5) continue;
    // Frame i starts at 14 × i. Characters 3 to 9 hold the value and 10 to 13 the unit.
    const std::string frame = RxText.substr(static_cast<std::size_t>(14 * i), 14);
    std::string unit = UnitText(Copy(frame, 10, 4));
    const std::string value = ValueText(Copy(frame, 3, 7));
    // In frequency mode a Hz reading whose first two characters are not "FG" is taken as kHz, both
    // for scaling and in the display.
    if (frequencyMode && unit == "Hz" && TrimText(Copy(frame, 1, 2)) != "FG") {
      unit = "kHz";
      if (const auto h = DisplayText.find("Hz"); h != npos && h > 0) DisplayText[h - 1] = 'k';
    }
    // A frame without a unit reuses the factor of the frame before it, and the first frame starts
    // from 1.
    if (!unit.empty()) factor = UnitPrefixFactor(unit);
    SetChannel(i + 1, MeterNumber(value) * factor);
  }
}

// Every ME32 type gets one value channel plus overrange. Type 4 runs at k2400, the others at k600.
TME32::TME32(int type) : TMetex(type) {
  SetLine(Line(type == 4 ? k2400 : k600, _7, None, _2));
  AddOverrangeChannel(*this, 1);
  if (type != 4) CollectTimer.SetInterval(400);
  PollDelay.SetInterval(400);
  // The timer works as a one-shot: each time it fires it switches itself off and sends "D" once.
  PollDelay.OnTimer = [this](TMMTimer& t) {
    t.SetEnabled(false);
    Send("D");
  };
}

// Only arms the timer, so the request follows one interval after each Poll.
void TME32::Poll() { PollDelay.SetEnabled(true); }

TVC6x0::TVC6x0() : TMetex(7) {
  SetLine(Line(k4800, _7, None, _2));
  // A single channel and no overrange channel, so the answer is one 14-byte frame.
  SetKanalAnz(1);
}

void TVC6x0::Parse() {
  const int frames = KanalAnz();
  if (RxText.size() != static_cast<std::size_t>(frames) * 14) return;
  // No overrange handling, but with frequency mode.
  ParseFrames(frames, false, true);
}

// ---- value and unit between blanks ------------------------------------------------------

TPR506::TPR506() : TSerialMultimeter(2) {
  SetLine(Line(k1200, _7, None, _2));
  AddOverrangeChannel(*this, 1);
}

void TPR506::Parse() {
  // The value is the text between the first and second blank, at most 8 characters. Answers
  // without a first blank are ignored.
  if (RxText.size() <= 5) return;
  const auto first = RxText.find(' ');
  if (first == npos) return;
  std::string rest = RxText.substr(first + 1);
  const auto second = rest.find(' ');
  std::string value = rest.substr(0, second).substr(0, 8);
  rest = second == npos ? std::string() : rest.substr(second + 1);
  // Non-negative values get a leading blank so they line up with negative ones.
  if (value.empty() || value[0] != '-') value = " " + value;
  // From the blank before the last word up to the last character (the
  // line end), which is left out.
  std::string unit;
  // Trace: with rest "DC mV\r", last = 5 and blank = 2. That gives unit = rest.substr(2, 3) = "
  // mV", blank included. With rest "mV\r" the unit starts at 0 and is "mV".
  if (const auto last = rest.find_last_not_of(' '); last != npos) {
    const auto blank = rest.rfind(' ', last);
    const std::size_t from = blank == npos ? 0 : blank;
    const std::size_t to = rest.size() - 1;
    if (to > from) unit = rest.substr(from, std::min<std::size_t>(to - from, 5));
  }
  std::string shown = value + " " + unit;
  // A caret in the answer is shown as the degree sign.
  ReplaceAll(shown, "^", std::string(1, kDegree));
  ReplaceAll(shown, "ohm", "Ohm");
  DisplayText = shown;
  // On overrange only channel 2 is written, and channel 1 keeps its last value.
  if (ShowsOverrange(shown)) {
    SetChannel(2, 5);
    return;
  }
  SetChannel(2, 0);
  // Scaled by the unit's prefix, as the other meters are (mV gives volts).
  SetChannel(1, MeterNumber(value) * UnitPrefixFactor(TrimText(unit)));
}

// ---- STX stream -------------------------------------------------------------------------

TGDM70x::TGDM70x(int type) : TSerialMultimeter(type) {
  SetLine(Line(kBaud9600, _8, None, _1));
  // If the port refuses the buffer sizes, its own sizes stay in use.
  try {
    Comm->SetReadBufferSize(2048);
    Comm->SetWriteBufferSize(2048);
  } catch (const ECommError&) {
  }
  Comm->BisteGDM = type == 3;
  Comm->OnRxChar = nullptr;  // the watchdog reads the stream
  SetKanalAnz(2);
  WatchdogTimer.SetInterval(10);
}

void TGDM70x::WatchdogTick() {
  // After more than 99 ticks without data the instrument counts as not receiving.
  if (QuietTicks > 99) Receiving = false;
  else ++QuietTicks;
  const std::string got = ReadWaiting(2000);
  if (got.empty()) return;
  QuietTicks = 0;
  StreamText += got;
  // Frames start with byte 0x02, and a frame is complete once the next start has arrived. b is the
  // last start and a the one before it. "\x02AAA\x02BB" gives a = 0, b = 4 and RxText "AAA".
  const auto b = StreamText.rfind('\x02');
  const auto a = b == npos || b == 0 ? npos : StreamText.rfind('\x02', b - 1);
  if (a != npos) {
    RxText = StreamText.substr(a + 1, b - a - 1);
    Parse();
    // The last start stays in the buffer as the beginning of the next frame.
    StreamText.erase(0, b);
    Receiving = true;
  } else if (StreamText.size() > kMaxText) {
    // No frame in sight: keep the last frame start, or nothing.
    StreamText.erase(0, b == npos ? StreamText.size() : b);
    // Even the text from the last start is too long: everything is dropped.
    if (StreamText.size() > kMaxText) StreamText.clear();
  }
}

void TGDM70x::Parse() {
  // Characters 3 to 8 hold the value and 9 to 12 the unit. A second reading at 15 to 20 and 21 to
  // 24 goes to channel 2, but only the first reading is displayed.
  if (RxText.size() < 12) return;
  const std::string value = ValueText(Copy(RxText, 3, 6));
  const std::string unit = UnitText(Copy(RxText, 9, 4));
  SetChannel(1, MeterNumber(value) * UnitPrefixFactor(unit));
  std::string shown = value + " " + unit;
  ReplaceAll(shown, "OHM", "Ohm");
  DisplayText = shown;
  if (RxText.size() >= 24)
    SetChannel(2, MeterNumber(ValueText(Copy(RxText, 15, 6))) * UnitPrefixFactor(UnitText(Copy(RxText, 21, 4))));
}

// ---- requested with two bytes -----------------------------------------------------------

TVC350::TVC350(int type) : TSerialMultimeter(type) {
  SetLine(Line(k1200, _8, None, _1));
  AddOverrangeChannel(*this, 1);
  // The line is 8 data bits, no parity, one stop bit, at k1200.
  WatchdogTimer.SetInterval(300);
}

// The second byte of the two-byte request depends on the type: type 8 sends one byte, types 6 and
// others the other.
void TVC350::Poll() { Send(Type() == 8 ? std::string_view("\xE0\x0D", 2) : std::string_view("\xE0\xFF", 2)); }

void TVC350::Parse() {
  // The whole answer is searched for OL. On overrange channel 1 keeps its last value.
  if (ShowsOverrange(RxText)) {
    SetChannel(2, 5);
    return;
  }
  SetChannel(2, 0);
  // The answer needs more than 11 characters, with a blank or 'z' as the 11th.
  if (RxText.size() <= 11 || (RxText[10] != ' ' && RxText[10] != 'z')) return;
  std::string shown = RxText.substr(0, 11);
  // A leading byte 0xF8 is displayed as the degree sign.
  if (shown[0] == '\xF8') shown[0] = kDegree;
  SpellOhm(shown);
  DisplayText = shown;
  const std::string unit = UnitText(Copy(RxText, 9, 3));
  const std::string value = ValueText(Copy(RxText, 1, 8));
  // Channel 1 is written only when the value holds just digits, points and minus signs and the
  // unit holds just letters, blanks or the two special bytes. An empty unit scales by 1.
  const bool number = std::all_of(value.begin(), value.end(), [](char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); });
  const bool unitText = std::all_of(unit.begin(), unit.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '\xEA' || c == '\xF8';
  });
  if (number && unitText) SetChannel(1, MeterNumber(value) * (unit.empty() ? 1 : UnitPrefixFactor(unit)));
}

// ---- the Hygrotec instruments and the scale ---------------------------------------------

TAnemometer8903::TAnemometer8903() : TSerialMultimeter(9) {
  SetLine(Line(k2400, _8, None, _1));
  SetKanalAnz(2);
  WatchdogTimer.SetInterval(3000);
}

void TAnemometer8903::Parse() {
  // Channel 1 comes from characters 9 to 16. Channel 2 comes from characters 1 to 7, scaled by the
  // prefix in the seventh character.
  SetChannel(1, MeterNumber(ExtractNumber(Copy(RxText, 9, 8))));
  const std::string part = Copy(RxText, 1, 7);
  const std::string unit = UnitText(Copy(part, 7, 1));
  SetChannel(2, MeterNumber(ExtractNumber(part)) * (unit.empty() ? 1 : UnitPrefixFactor(unit)));
}

THygrometer8711::THygrometer8711() : TSerialMultimeter(10) {
  SetLine(Line(k1200, _7, None, _1));
  SetKanalAnz(2);
  CollectTimer.SetInterval(300);
  WatchdogTimer.SetInterval(3000);
}

void THygrometer8711::Parse() {
  // The humidity field is characters 8 to 15, and its number runs from its second character to the
  // '%'. Without '%' nothing is set.
  const std::string humidity = Copy(RxText, 8, 8);
  const auto percent = humidity.find('%');
  if (percent == npos) return;
  SetChannel(1, MeterNumber(percent > 1 ? humidity.substr(1, percent - 1) : std::string()));
  // The temperature number runs from the second character to the first C, or else the first F.
  // Without either, only humidity is set.
  const std::string temperature = Copy(RxText, 1, 9);
  auto unit = temperature.find('C');
  if (unit == npos) unit = temperature.find('F');
  if (unit == npos) return;
  SetChannel(2, MeterNumber(unit > 1 ? temperature.substr(1, unit - 1) : std::string()));
}

TSartoriusWaage::TSartoriusWaage() : TSerialMultimeter(12) {
  SetLine(Line(k1200, _7, Odd, _1));
  SetKanalAnz(2);
  NameChannel(1, Text("Wert", "Value"), "Z");
  NameChannel(2, "Ready", "RDY");
}

// A fixed four-byte request for each reading.
void TSartoriusWaage::Poll() { Send("\x1B\x50\x0D\x0A"); }

void TSartoriusWaage::Parse() {
  // Character 2 is the sign and characters 3 to 10 the number. Channel 2 reads 5 when characters
  // 12 and 13 hold any text, and 0 when they are blank.
  const std::string text = RxText.substr(0, 13);
  const double weight = MeterNumber(ValueText(Copy(text, 3, 8)));
  SetChannel(1, Copy(text, 2, 1) == "-" ? -weight : weight);
  SetChannel(2, UnitText(Copy(text, 12, 2)).empty() ? 0 : 5);
  DisplayText = text;
}

TThermometer8851::TThermometer8851(int type) : TSerialMultimeter(type) {
  SetLine(Line(k2400, _8, None, _1));
  // Type 18 has two channels, type 16 one.
  SetKanalAnz(type == 18 ? 2 : 1);
}

void TThermometer8851::Parse() {
  // Channel 1 comes from characters 1 to 9 and channel 2 from 10 to 27. A part with neither C nor
  // F stops the loop, so channel 2 then keeps its last value.
  for (int ch = 1; ch <= KanalAnz() && ch <= 2; ++ch) {
    const std::string part = ch == 1 ? Copy(RxText, 1, 9) : Copy(RxText, 10, 18);
    if (!Contains(part, "C") && !Contains(part, "F")) return;
    SetChannel(ch, MeterNumber(ExtractNumber(part)));
  }
}

TManometer82xxx::TManometer82xxx() : TSerialMultimeter(17) { SetLine(Line(k2400, _8, None, _1)); }

// The whole answer is one number.
void TManometer82xxx::Parse() { SetChannel(1, MeterNumber(ExtractNumber(RxText))); }

// ---- lines ending in a line feed --------------------------------------------------------

TVC6x5::TVC6x5() : TSerialMultimeter(13) { SetLine(Line(k2400, _8, None, _1)); }

void TVC6x5::RxChar(int) {
  // Reads at most 99 characters per call.
  RxText += ReadText(99);
  // Every whole line; what follows the last line feed begins the next one.
  for (auto lf = RxText.find('\n'); lf != npos; lf = RxText.find('\n')) {
    std::string rest = RxText.substr(lf + 1);
    // Parse sees exactly one line, its line feed included.
    RxText.resize(lf + 1);
    Receiving = true;
    Answered = true;
    Parse();
    RxText = std::move(rest);
  }
  if (RxText.size() > 256) RxText.erase(0, RxText.size() - 256);  // no line end in sight: the tail only
}

void TVC6x5::Parse() {
  const auto cr = RxText.find('\r');
  // Only a line whose CR sits at position 1 to 14 is used. Trace: "DC 12.34 mV" has its last digit
  // at 7. The unit is UnitText(" mV") = "mV" and the value is chars.substr(2, 6) = "12.34".
  if (cr == npos || cr == 0 || cr > 14) return;
  const std::string chars = RxText.substr(0, cr);
  std::string shown = chars;
  SpellOhm(shown);
  if (const auto f8 = shown.find('\xF8'); f8 != npos) shown[f8] = kDegree;
  DisplayText = shown;
  const auto digit = chars.find_last_of("0123456789");
  if (digit == npos) return;
  const std::string unit = UnitText(chars.substr(digit + 1));
  std::string value = digit >= 2 ? TrimText(chars.substr(2, digit - 1)) : std::string();
  value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
  // A plus sign is turned into a blank.
  if (const auto plus = value.find('+'); plus != npos) value[plus] = ' ';
  SetChannel(1, MeterNumber(value) * UnitPrefixFactor(unit));
}

// ---- display segments -------------------------------------------------------------------

bool FrameBit(std::string_view frame, int n) {
  // Bits count from 1, bit 1 being the top bit of the first byte. Bit 13 is bit (7 − 4) = 3 of
  // byte 1. A bit past the frame reads false.
  if (n < 1) return false;
  const auto byte = static_cast<std::size_t>((n - 1) / 8);
  if (byte >= frame.size()) return false;
  return (static_cast<uint8_t>(frame[byte]) >> (7 - (n - 1) % 8)) & 1;
}

namespace {

// The code of a digit from seven segment bits weighted 1, 2, 4 ... 64.
int SegmentCode(std::string_view frame, const std::array<int, 7>& bits) {
  int code = 0;
  // bits[k] is the frame bit of the segment with weight 2^k.
  for (std::size_t k = 0; k < bits.size(); ++k)
    if (FrameBit(frame, bits[k])) code |= 1 << k;
  return code;
}

// The digit a segment code shows, or '/' for none; the two instrument
// families differ in 0 and 7.
char SegmentDigit(int code, bool vc608) {
  switch (code) {
    case 63: return '0';
    // Code 0, with no segment set, reads as '0' in the VC608 table.
    case 0: return vc608 ? '0' : '/';
    case 6: return '1';
    case 91: return '2';
    case 79: return '3';
    case 102: return '4';
    case 109: return '5';
    case 125: return '6';
    case 7: return vc608 ? '/' : '7';
    case 46: return vc608 ? '7' : '/';
    case 127: return '8';
    case 111: return '9';
    default: return '/';
  }
}

struct SegmentDigitBits {
  int Point;  // the decimal point before the digit (0: none)
  std::array<int, 7> Segments;
};

// The value text of a segment display; " O.L" when a digit is not one.
std::string SegmentValue(std::string_view frame, bool vc608, int minusBit, const std::vector<SegmentDigitBits>& digits) {
  // A minus bit first, then for each digit its point and its digit. The first digit that is not
  // one ends the text as " O.L".
  std::string text = FrameBit(frame, minusBit) ? "-" : "";
  for (const SegmentDigitBits& d : digits) {
    if (d.Point && FrameBit(frame, d.Point)) text += '.';
    const char c = SegmentDigit(SegmentCode(frame, d.Segments), vc608);
    if (c == '/') return " O.L";
    text += c;
  }
  return text;
}

struct UnitBit {
  int Bit;
  const char* Text;
};

// The prefix of the last set bit among the prefix bits, then every unit
// part whose bit is set.
std::string SegmentUnit(std::string_view frame, const std::vector<UnitBit>& prefixes, const std::vector<UnitBit>& parts) {
  std::string unit;
  // Among the prefixes the last set bit wins. The unit parts follow in list order.
  for (const UnitBit& p : prefixes)
    if (FrameBit(frame, p.Bit)) unit = p.Text;
  for (const UnitBit& p : parts)
    if (FrameBit(frame, p.Bit)) unit += p.Text;
  return unit;
}

// Either byte ends a frame. 0xE1 also marks a °C reading.
bool IsVc8x0End(char c) { return c == '\xE8' || c == '\xE1'; }

}  // namespace

TVC8x0::TVC8x0() : TSerialMultimeter(14) { SetLine(Line(k2400, _8, None, _1)); }

void TVC8x0::Parse() {
  constexpr std::size_t kLength = 14;
  if (RxText.size() < kLength) return;
  // The window may open in the middle of a frame: the first whole one
  // (each byte carries its number, 1 to 14, in its high nibble).
  std::size_t at = npos;
  // The frame is at the start when its 14th byte is an end byte. Otherwise the first position k ≥
  // 1 whose byte is numbered 1 and whose byte 13 places on is an end byte.
  if (IsVc8x0End(RxText[kLength - 1])) at = 0;
  for (std::size_t k = 1; at == npos && k + kLength <= RxText.size(); ++k)
    if ((static_cast<uint8_t>(RxText[k]) >> 4) == 1 && IsVc8x0End(RxText[k + kLength - 1])) at = k;
  if (at == npos) return;
  const std::string frame = RxText.substr(at, kLength);
  static const std::vector<SegmentDigitBits> digits = {
      {0, {16, 24, 22, 21, 14, 15, 23}},
      {29, {32, 40, 38, 37, 30, 31, 39}},
      {45, {48, 56, 54, 53, 46, 47, 55}},
      {61, {64, 72, 70, 69, 62, 63, 71}},
  };
  // Bit 13 is the minus sign. A result starting with '-' or ' ', including " O.L", gets no extra
  // blank.
  std::string value = SegmentValue(frame, false, 13, digits);
  if (value[0] != '-' && value[0] != ' ') value = " " + value;
  std::string unit = SegmentUnit(frame, {{77, "u"}, {85, "m"}, {79, "K"}, {87, "M"}, {78, "n"}},
                                 {{101, "A"}, {102, "V"}, {103, "Hz"}, {94, "Ohm"}, {93, "F"}});
  // The percent bit replaces any unit built so far, and a °C frame replaces even that.
  if (FrameBit(frame, 86)) unit = "%";
  const bool celsius = frame[kLength - 1] == '\xE1';
  if (celsius) unit = "\xB0" "C";
  SetChannel(1, MeterNumber(value) * UnitPrefixFactor(unit));
  std::string shown = value + " " + unit;
  // AC and DC are shown only for non-temperature readings. With both bits set the text reads "DC
  // AC ...".
  if (!celsius) {
    if (FrameBit(frame, 5)) shown = "AC " + shown;
    if (FrameBit(frame, 6)) shown = "DC " + shown;
  }
  DisplayText = shown;
}

THC608::THC608() : TSerialMultimeter(15) {
  SetLine(Line(kBaud9600, _7, None, _1));
  // This meter does its own receiving in RxChar, so both timers stay off.
  WatchdogTimer.SetEnabled(false);
  CollectTimer.SetEnabled(false);
}

void THC608::RxChar(int) {
  Receiving = true;
  Answered = true;
  for (char c : ReadWaiting(99)) {
    RxText += c;
    // ']' ends a frame, which is parsed and cleared. Text growing past kMaxText without one is
    // dropped.
    if (c == ']') {
      Parse();
      RxText.clear();
    } else if (RxText.size() > kMaxText) {
      RxText.clear();
    }
  }
}

void THC608::Parse() {
  // The frame is counted from one filler byte before the instrument's 48
  // characters; a frame that brings its own 49th is taken as it comes.
  std::string frame = RxText;
  if (frame.size() == kFrameLength - 1) frame.insert(frame.begin(), '\0');
  if (frame.size() != kFrameLength) return;
  static const std::vector<SegmentDigitBits> digits = {
      {0, {117, 128, 126, 120, 118, 119, 127}},
      {125, {133, 144, 142, 136, 134, 135, 143}},
      {141, {157, 168, 166, 160, 158, 159, 167}},
      {165, {213, 232, 230, 216, 214, 215, 231}},
      {229, {237, 248, 246, 240, 238, 239, 247}},
  };
  // Bit 110 is the minus sign, and the VC608 digit table is used.
  const std::string value = SegmentValue(frame, true, 110, digits);
  const std::string unit =
      SegmentUnit(frame, {{279, "u"}, {278, "m"}, {272, "K"}, {280, "M"}, {277, "n"}},
                  {{262, "A"}, {271, "V"}, {255, "Hz"}, {263, "Ohm"}, {261, "F"}, {270, "S"}, {269, "\xB0" "C"}, {254, "\xB0" "F"}});
  SetChannel(1, MeterNumber(value) * UnitPrefixFactor(unit));
  DisplayText = value + " " + unit;
}

// ---- by type ----------------------------------------------------------------------------

std::unique_ptr<TSerialMultimeter> CreateSerialMeter(int type) {
  // Types served by the same class pass their number on so the class can tell them apart. Unknown
  // types get the plain base class.
  switch (type) {
    case 0:
    case 1: return std::make_unique<TMetex>(type);
    case 2: return std::make_unique<TPR506>();
    case 3:
    case 19: return std::make_unique<TGDM70x>(type);
    case 4:
    case 5:
    case 11: return std::make_unique<TME32>(type);
    case 6:
    case 8: return std::make_unique<TVC350>(type);
    case 7: return std::make_unique<TVC6x0>();
    case 9: return std::make_unique<TAnemometer8903>();
    case 10: return std::make_unique<THygrometer8711>();
    case 12: return std::make_unique<TSartoriusWaage>();
    case 13: return std::make_unique<TVC6x5>();
    case 14: return std::make_unique<TVC8x0>();
    case 15: return std::make_unique<THC608>();
    case 16:
    case 18: return std::make_unique<TThermometer8851>(type);
    case 17: return std::make_unique<TManometer82xxx>();
    default: return std::make_unique<TSerialMultimeter>(type);
  }
}

}  // namespace telvarin::hw
