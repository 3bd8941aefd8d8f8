// The serial meters: the decoding of every instrument family's answers,
// the exchange driven by the collect window and the watchdog (on a fake
// clock and a fake line), the model choice and the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <tuple>

#include "core/clock_service.h"
#include "core/ini_file.h"
#include "core/timer_service.h"
#include "hardware/meter_protocols.h"
#include "hardware/meters.h"
#include "hardware/serial_line_fake.h"
#include "tests/support/language_guard.h"

namespace telvarin::hw {
namespace {

// Marked puts this marker into every channel, so a channel that still reads it after Parse was not
// written. The exact comparison only works because no reading in the tables is -999.
constexpr double kNone = -999;  // "the channel keeps its value" in the tables

// A 14-character frame: mode (1-2), value (3-9), unit (10-13), CR.
std::string F(const std::string& mode, const std::string& value, const std::string& unit) {
  // The value is right-aligned in 7 characters and the unit in 4, so the value must be at most 7
  // characters and the unit at most 4. For example F("DC", "-1.234", "mV") gives "DC" + 1 blank +
  // "-1.234" + 2 blanks + "mV" + CR, 14 characters in all.
  return mode + std::string(7 - value.size(), ' ') + value + std::string(4 - unit.size(), ' ') + unit + "\r";
}

// A meter of a type whose channels all start at a marker value, so that a
// frame that is ignored shows as the marker.
std::unique_ptr<TSerialMultimeter> Marked(int type) {
  // CreateSerialMeter picks the protocol class from the type number; the same numbers are used in
  // every table below.
  auto m = CreateSerialMeter(type);
  for (double& v : m->Values) v = kNone;
  return m;
}

// One row of a decoding table. The length of channels must equal the meter's channel count,
// because CheckDecoding asserts on it.
struct DecodeCase {
  const char* what;
  int type;
  std::string answer;
  std::vector<double> channels;  // kNone: unchanged
  std::string display;           // empty: not checked
};

// Each case gets a fresh marked meter. The answer goes straight into RxText and Parse is called,
// so the line and the timers play no part here.
void CheckDecoding(const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    auto m = Marked(c.type);
    m->RxText = c.answer;
    m->Parse();
    // ASSERT_EQ returns from this helper, so a wrong channel count stops the whole table at that
    // case.
    ASSERT_EQ(m->KanalAnz(), static_cast<int>(c.channels.size())) << c.what;
    for (std::size_t i = 0; i < c.channels.size(); ++i)
      EXPECT_DOUBLE_EQ(m->Values[i], c.channels[i]) << c.what << ", channel " << i + 1;
    // An empty expected display skips the check. It does not claim that the display is empty.
    if (!c.display.empty()) EXPECT_EQ(m->DisplayText, c.display) << c.what;
  }
}

// ---- text frames --------------------------------------------------------------------------

TEST(MeterDecoding, FourteenCharacterFrames) {
  const std::string volts = F("DC", "-1.234", "mV");
  // Type 0 has two channels, the reading and the overrange pin. An overrange frame sets channel 2
  // to 5 and leaves the reading as it was. A frame with a bad value writes 0 to both channels. A
  // frame of the wrong length writes neither.
  CheckDecoding({
      {"a reading with a prefix", 0, volts, {-1.234e-3, 0}, volts},
      {"two frames to a one-channel meter", 0, volts + volts, {kNone, kNone}, ""},
      {"13 characters", 0, volts.substr(1), {kNone, kNone}, ""},
      {"overrange keeps channel 1", 0, F("DC", "O.L", "MOhm"), {kNone, 5}, F("DC", "O.L", "MOhm")},
      {"temperature gets its degree sign", 0, F("TE", "23.0", "C"), {23.0, 0}, "TE   23.0  \xB0" "C\r"},
      {"decibel written small", 0, F("DB", "-12.0", "DB"), {-12.0, 0}, "dB  -12.0  dB\r"},
      {"garbage in the value", 0, F("DC", "1x234", "mV"), {0, 0}, ""},
      // Four channels: a frame without a unit keeps the factor of the one before.
      {"four frames", 1,
       F("DC", "1.000", "V") + F("AC", "2.000", "mA") + F("OH", "3.000", "") + F("FR", "4.000", "kHz"),
       {1.0, 2e-3, 3e-3, 4000.0, 0}, F("DC", "1.000", "V")},
      {"kHz from the frequency mode", 7, "FR  1.234  Hz\r", {1234.0}, "FR  1.234 kHz\r"},
      {"Hz stays in the generator mode", 7, "FG  1.234  Hz\r", {1.234}, "FG  1.234  Hz\r"},
      {"the frequency meter has no overrange channel", 7, "DC  1.234  Hz\rDC", {kNone}, ""},
      {"request delayed, same frames", 5, volts, {-1.234e-3, 0}, volts},
  });
}

// Traces channel 1 across three frames in turn: 1.5, then still 1.5 while the overrange frame sets
// channel 2 to 5, then 2.5 with channel 2 back at 0.
TEST(MeterDecoding, OverrangeFrameLeavesChannelOneUntilTheNextReading) {
  auto m = CreateSerialMeter(0);
  for (const auto& [frame, ch1, ol] : std::vector<std::tuple<std::string, double, double>>{
           {F("DC", "1.500", "V"), 1.5, 0}, {F("DC", "OL", "V"), 1.5, 5}, {F("DC", "2.500", "V"), 2.5, 0}}) {
    m->RxText = frame;
    m->Parse();
    EXPECT_EQ(m->GetChannelValue(1), ch1) << frame;
    EXPECT_EQ(m->GetChannelValue(2), ol) << frame;
    // Asking for a channel beyond the meter's count gives 0 rather than failing. Channels are
    // numbered from 1 here, while Values is indexed from 0.
    EXPECT_EQ(m->GetChannelValue(3), 0) << "no third channel";
  }
}

TEST(MeterDecoding, WordsAndLines) {
  // In these layouts the positions are fixed, so a missing blank, a non-digit or a misplaced unit
  // leaves the channels unchanged. Several models decode the unit text for the display, for
  // example "Mohm" becomes "MOhm" and byte 0xEA becomes "Ohm".
  CheckDecoding({
      {"value and unit between blanks", 2, "DC -1.234 mV\r", {-1.234e-3, 0}, "-1.234 mV"},
      {"degree and Ohm spelled", 2, "TE 23.5 ^C\r", {23.5, 0}, " 23.5 \xB0" "C"},
      {"overrange by word", 2, "OH O.L Mohm\r", {kNone, 5}, " O.L MOhm"},
      {"too short", 2, "DC 1\r", {kNone, kNone}, ""},
      {"no blank at all", 2, "DC-1.234mV\r", {kNone, kNone}, ""},
      // Value 1-8, unit 9-11, and a blank or "z" as the 11th character.
      {"two-byte request meter", 6, "   -1.23 V \r", {-1.23, 0}, "   -1.23 V "},
      {"kHz", 6, "    1.23kHz\r", {1230.0, 0}, "    1.23kHz"},
      {"Ohm sign", 8, "    1.23k\xEA \r", {1230.0, 0}, "    1.23kOhm"},
      {"degree sign first", 6, "\xF8   12.3 C \r", {kNone, 0}, "\xB0   12.3 C "},
      {"no number", 6, "   1:23 V  \r", {kNone, 0}, ""},
      {"overrange anywhere", 6, "  O.L   V  \r", {kNone, 5}, ""},
      {"11th character not the end of the unit", 6, "   -1.23 Vx\r", {kNone, 0}, ""},
      // Anemometer: speed with its prefix in 1-7, temperature in 9-16.
      {"speed and temperature", 9, "  3.40k   23.5 C", {23.5, 3400.0}, ""},
      // Hygrometer: temperature before "C" in 1-9, humidity before "%" in 8-15.
      {"humidity and temperature", 10, " 23.4C  45.6%  ", {45.6, 23.4}, ""},
      {"no percent sign: nothing", 10, " 23.4C  45.6   ", {kNone, kNone}, ""},
      {"Fahrenheit", 10, " 74.1F  45.6%  ", {45.6, 74.1}, ""},
      // Scale: sign in 2, value 3-10, unit 12-13 (ready when there is one).
      {"negative weight, stable", 12, " -  12.345 g \r\n", {-12.345, 5}, ""},
      {"weight, unstable", 12, " +  12.345   \r\n", {12.345, 0}, ""},
      {"two thermometer channels", 18, "  23.4 C    -5.6 F        ", {23.4, -5.6}, ""},
      {"second channel without a unit", 18, "  23.4 C    -5.6          ", {23.4, kNone}, ""},
      {"one thermometer channel", 16, "  23.4 C ", {23.4}, ""},
      {"manometer", 17, "P= 1.013 bar\r", {1.013}, ""},
      // Lines: at most 14 characters before the CR; value from the 3rd to the last digit.
      {"line with a prefix", 13, "DC -1.234 mV\r\n", {-1.234e-3}, "DC -1.234 mV"},
      {"line with Ohm and a plus", 13, "OH +12.3 k\xEA\r\n", {12300.0}, "OH +12.3 kOhm"},
      {"line starting with CR", 13, "\rDC 1.0 V\r\n", {kNone}, ""},
      {"line too long", 13, "DC  -1.2345678 mV\r\n", {kNone}, ""},
      {"the plain meter reads 0", 20, "anything", {0}, ""},
  });
}

// Types 3 and 19 carry two displays in one frame. The second display is taken only when its fields
// are present; otherwise channel 2 keeps its value.
TEST(MeterDecoding, StreamBetweenFrameStarts) {
  // Value 3-8 and unit 9-12, then the second display in 15-20 and 21-24.
  CheckDecoding({
      {"two displays", 3, "xx 1.234  mVyy  50.0  Hz", {1.234e-3, 50.0}, "1.234 mV"},
      {"Ohm", 19, "xx  1.00 OHMyy  50.0  Hz", {1.0, 50.0}, "1.00 Ohm"},
      {"first display only", 3, "xx 1.234  mV", {1.234e-3, kNone}, ""},
      {"too short", 3, "xx 1.234", {kNone, kNone}, ""},
  });
}

// The two families treat an unusable number differently: type 17 writes 0, while type 0 leaves
// channel 1 as it was and still clears the overrange channel.
TEST(MeterDecoding, ValuesBeyondAnyReadingAreIgnored) {
  CheckDecoding({
      {"too large to hold reads 0", 17, "9E999", {0}, ""},
      {"beyond 1e99", 0, F("DC", "9e99", "GV"), {kNone, 0}, ""},
  });
}

// UnitPrefixFactor is called on a default-constructed const meter, so it needs no port and no
// model.
TEST(MeterDecoding, UnitPrefixFactors) {
  const TSerialMultimeter m;
  const std::map<std::string, double> cases = {
      {"psi", 1},    {"pF", 1e-12}, {"kOhm", 1e3}, {"", 1},     {"KHz", 1e3}, {"MOhm", 1e6},
      {"GHz", 1e9},  {"mV", 1e-3},  {"uA", 1e-6},  {"nF", 1e-9}, {"V", 1},     {"\xB0" "C", 1},
  };
  // Upper-case "K" counts as kilo just as "k" does, while "psi", "V", "\xB0C" and the empty unit
  // all give 1.
  for (const auto& [unit, factor] : cases) EXPECT_DOUBLE_EQ(m.UnitPrefixFactor(unit), factor) << unit;
}

// ---- segment frames -----------------------------------------------------------------------

// Segment codes of the digits (weights 1, 2, 4 ... 64 over the listed bits).
const std::map<char, int> kSegments = {{'0', 63}, {'1', 6},   {'2', 91},  {'3', 79}, {'4', 102},
                                       {'5', 109}, {'6', 125}, {'8', 127}, {'9', 111}};

// Bits are numbered from 1, most significant bit first within each byte. For example n = 13 gives
// byte (12 / 8) = 1 and mask 1 << (7 - 4) = 0x08.
void SetBit(std::string& frame, int n) { frame[(n - 1) / 8] |= static_cast<char>(1 << (7 - (n - 1) % 8)); }

// bits[k] is the frame bit for weight 2^k of the segment code. So the code 6 of '1' sets bits[1]
// and bits[2], which for the first four-digit position are bits 24 and 22.
void SetDigit(std::string& frame, const std::array<int, 7>& bits, int code) {
  for (int k = 0; k < 7; ++k)
    if (code & (1 << k)) SetBit(frame, bits[k]);
}

// Each digit's bit numbers are those of the digit before plus 16, that is two bytes further on.
const std::array<std::array<int, 7>, 4> kVc820Digits = {{
    {16, 24, 22, 21, 14, 15, 23}, {32, 40, 38, 37, 30, 31, 39}, {48, 56, 54, 53, 46, 47, 55}, {64, 72, 70, 69, 62, 63, 71}}};

// A 14-byte frame: each byte's number in its high nibble, the end byte
// given, then the digits (codes) and other set bits.
std::string Vc820Frame(char end, std::array<int, 4> codes, std::vector<int> bits) {
  std::string f(14, '\0');
  // Bytes 0 to 12 carry 0x10 to 0xD0 in their high nibble. Every bit number used with this frame
  // falls on positions 5 to 8 of its byte, so SetBit only touches low nibbles and never changes a
  // byte number.
  for (int i = 0; i < 13; ++i) f[i] = static_cast<char>((i + 1) << 4);
  f[13] = end;
  for (int d = 0; d < 4; ++d) SetDigit(f, kVc820Digits[d], codes[d]);
  for (int b : bits) SetBit(f, b);
  return f;
}

TEST(MeterDecoding, SegmentFramesOfTheFourDigitMeter) {
  const auto& s = kSegments;
  // End bytes 0xE8 and 0xE1 are accepted and 0xE5 is not (see the last case). The extra bit
  // numbers are taken as given and are only checked through the expected readings.
  const std::string dcMillivolts = Vc820Frame('\xE8', {s.at('1'), s.at('2'), s.at('3'), s.at('4')}, {13, 29, 85, 102, 6});
  const std::string celsius = Vc820Frame('\xE1', {s.at('0'), s.at('2'), s.at('3'), s.at('5')}, {61, 5});
  const std::string kiloOhm = Vc820Frame('\xE8', {s.at('0'), s.at('9'), s.at('8'), s.at('6')}, {29, 79, 94, 5});
  // On this meter the code 7 decodes as the digit 7, so "0700" reads 700. The code 46 is not a
  // digit here: the display shows O.L and the reading is 0.
  const std::string seven = Vc820Frame('\xE8', {s.at('0'), 7, s.at('0'), s.at('0')}, {102});
  const std::string invalid = Vc820Frame('\xE8', {s.at('0'), 46, s.at('0'), s.at('0')}, {102});
  const std::string percent = Vc820Frame('\xE8', {s.at('0'), s.at('0'), s.at('5'), s.at('0')}, {86, 102});
  // These are the last four bytes of an earlier frame plus an end byte. The case with this prefix
  // checks that the decoder uses the whole frame that follows them.
  const std::string tail = "\xA0\xB0\xC0\xD0\xE8";  // the end of a frame before
  CheckDecoding({
      {"DC millivolts", 14, dcMillivolts, {-1.234e-3}, "DC -1.234 mV"},
      {"degrees without AC/DC", 14, celsius, {23.5}, " 023.5 \xB0" "C"},
      {"AC kOhm", 14, kiloOhm, {986.0}, "AC  0.986 KOhm"},
      {"7 and the code that is none here", 14, seven, {700.0}, " 0700 V"},
      {"an invalid digit", 14, invalid, {0}, " O.L V"},
      {"percent", 14, percent, {50.0}, " 0050 %"},
      {"whole frame after a partial one", 14, tail + dcMillivolts, {-1.234e-3}, "DC -1.234 mV"},
      {"13 bytes", 14, dcMillivolts.substr(0, 13), {kNone}, ""},
      {"wrong end byte", 14, dcMillivolts.substr(0, 13) + "\xE5", {kNone}, ""},
  });
}

// The five digit positions are not evenly spaced, unlike those of the four-digit meter.
const std::array<std::array<int, 7>, 5> kVc608Digits = {{{117, 128, 126, 120, 118, 119, 127},
                                                         {133, 144, 142, 136, 134, 135, 143},
                                                         {157, 168, 166, 160, 158, 159, 167},
                                                         {213, 232, 230, 216, 214, 215, 231},
                                                         {237, 248, 246, 240, 238, 239, 247}}};

// 49 characters, the last "]"; the first is the filler byte before the
// instrument's own 48.
std::string Vc608Frame(std::array<int, 5> codes, std::vector<int> bits) {
  // Apart from the final ']' and the set bits, every byte is zero; no byte numbers are written.
  std::string f(49, '\0');
  f[48] = ']';
  for (int d = 0; d < 5; ++d) SetDigit(f, kVc608Digits[d], codes[d]);
  for (int b : bits) SetBit(f, b);
  return f;
}

TEST(MeterDecoding, SegmentFramesOfTheFiveDigitMeter) {
  const auto& s = kSegments;
  // On this meter the fifth code, 46, decodes as a 7 and gives -12.347. The plain code 7, used in
  // the next frame, is invalid here, which is the reverse of the four-digit meter.
  const std::string millivolts = Vc608Frame({s.at('1'), s.at('2'), s.at('3'), s.at('4'), 46}, {110, 141, 278, 271});
  const std::string zeros = Vc608Frame({0, 0, s.at('5'), 0, 0}, {269});
  const std::string invalid = Vc608Frame({s.at('1'), 7, 0, 0, 0}, {271});
  const std::string megaohm = Vc608Frame({0, s.at('1'), 0, 0, 0}, {125, 272, 280, 263});
  CheckDecoding({
      {"negative millivolts", 15, millivolts, {-12.347e-3}, "-12.347 mV"},
      {"the instrument's 48 characters", 15, millivolts.substr(1), {-12.347e-3}, "-12.347 mV"},
      {"no segments read 0", 15, zeros, {500.0}, "00500 \xB0" "C"},
      {"7 is no digit here", 15, invalid, {0}, " O.L V"},
      {"last prefix wins", 15, megaohm, {1.0e5}, "0.1000 MOhm"},
      {"47 characters", 15, millivolts.substr(2), {kNone}, ""},
  });
}

// ---- the exchange on a fake line and a fake clock -----------------------------------------

class MeterExchange : public ::testing::Test {
 protected:
  // Installs the fake clock for the timers. The destructor clears it again before clock_ itself is
  // destroyed.
  MeterExchange() { SetClock(&clock_); }
  ~MeterExchange() override { SetClock(nullptr); }

  // Moves the clock on and fires what is due.
  void Pass(int ms) {
    // frequency / 1000 is ticks per millisecond. After moving the counter on, Poll fires every
    // timer that has fallen due.
    clock_.counter += ms * (clock_.frequency / 1000);
    Timers().Poll(true);
  }
  // The serial fake's world is shared behind its mutex. Arrive appends to the bytes the meter will
  // read.
  void Arrive(const std::string& bytes) {
    std::lock_guard<std::mutex> guard(fake_.World->Lock);
    fake_.World->Incoming.insert(fake_.World->Incoming.end(), bytes.begin(), bytes.end());
  }
  std::string Written() {
    std::lock_guard<std::mutex> guard(fake_.World->Lock);
    std::string s(fake_.World->Written.begin(), fake_.World->Written.end());
    // Clearing what was written makes each call return only the bytes written since the call
    // before, which is how the tests count requests.
    fake_.World->Written.clear();
    return s;
  }

  // clock_ is declared first, so it is built before the constructor body passes its address to
  // SetClock.
  FakeClock clock_;
  FakeSerialPorts fake_;
};

TEST_F(MeterExchange, SilentInstrumentFirstRaisesErrorThenZeroesAndAnAnswerRestores) {
  TDMMInterface dmm;
  TSerialMultimeter& m = dmm.Meter();
  TDMMInPort& port = dmm.ChannelPort();
  // Opening the port sends the first request at once: "DD" for this family.
  m.SetPort(1);
  EXPECT_EQ(Written(), "DD");  // the Metex family asks twice on opening
  Arrive(F("DC", "1.500", "V"));
  // Calls the receive handler directly, as a port event would. This starts the 200 ms collect
  // window instead of parsing right away.
  m.RxChar(15);
  EXPECT_TRUE(m.CollectTimer.Enabled());
  Pass(200);
  EXPECT_FALSE(m.CollectTimer.Enabled());
  // Closing the window parses the answer, fills the channels and sends the next request.
  EXPECT_EQ(Written(), "D");  // the next request goes out at once
  EXPECT_EQ(port.ReadPinValue(0), 1.5);
  EXPECT_EQ(port.ReadPinValue(2), 0);  // error pin

  // Each row is one 2000 ms watchdog period. The first silent tick only raises the error pin. The
  // second silent tick and the ones after it zero the channel while the pin stays at 5.
  struct Tick {
    const char* what;
    Value channel, error;
  } ticks[] = {
      {"answered since the last tick", 1.5, 0},
      {"first silent tick", 1.5, 5},
      {"second silent tick", 0, 5},
      {"third silent tick", 0, 5},
  };
  for (const Tick& t : ticks) {
    Pass(2000);
    EXPECT_EQ(port.ReadPinValue(0), t.channel) << t.what;
    EXPECT_EQ(port.ReadPinValue(2), t.error) << t.what;
  }
  // There were three silent ticks; the tick after an answer sent nothing more.
  EXPECT_EQ(Written(), "DDD");  // each silent tick asks again
  Arrive(F("DC", "2.500", "V"));
  m.RxChar(15);
  // The error pin drops as soon as bytes arrive, while the channel is only updated when the window
  // closes 200 ms later.
  EXPECT_EQ(port.ReadPinValue(2), 0);
  Pass(200);
  EXPECT_EQ(port.ReadPinValue(0), 2.5);
  EXPECT_TRUE(m.Receiving);
}

// 56 bytes arrive in two parts of 20 and 36. The second announcement falls inside the open window
// and does not restart it.
TEST_F(MeterExchange, CollectWindowJoinsAnAnswerThatArrivesInParts) {
  auto m = CreateSerialMeter(1);
  m->SetPort(1);
  const std::string answer = F("DC", "1.000", "V") + F("AC", "2.000", "mA") + F("OH", "3.000", "") + F("FR", "4.000", "kHz");
  Arrive(answer.substr(0, 20));
  m->RxChar(20);
  Arrive(answer.substr(20));
  // After 100 ms the window is still open and channel 4 is unread. At 200 ms from the first
  // announcement all four frames are decoded together.
  m->RxChar(36);  // inside the window: left to its end
  Pass(100);
  EXPECT_EQ(m->GetChannelValue(4), 0);
  Pass(100);
  EXPECT_EQ(m->GetChannelValue(4), 4000);
  EXPECT_EQ(m->GetChannelValue(1), 1);
}

// Types with an empty request stream their readings unasked. Types 5 and 4 send their first
// request only after 400 ms.
TEST_F(MeterExchange, RequestsAndTimersPerFamily) {
  struct Case {
    int type;
    std::string request;  // after opening
    int delayMs;          // before the request goes out
    int collectMs, watchdogMs;
  } cases[] = {
      {0, "DD", 0, 200, 2000},          {5, "D", 400, 400, 2000},   {4, "D", 400, 200, 2000},
      {6, "\xE0\xFF", 0, 200, 300},     {8, "\xE0\x0D", 0, 200, 300}, {12, "\x1B\x50\x0D\x0A", 0, 200, 2000},
      {10, "", 0, 300, 3000},           {9, "", 0, 200, 3000},      {3, "", 0, 200, 10},
      {20, "D", 0, 200, 2000},
  };
  // Each case opens port 1 on the same fake world. The port is closed and Written is drained at
  // the end of the case, so the next case starts with nothing written.
  for (const Case& c : cases) {
    auto m = CreateSerialMeter(c.type);
    m->SetPort(1);
    if (c.delayMs) {
      EXPECT_EQ(Written(), "") << c.type;
      Pass(c.delayMs);
    }
    EXPECT_EQ(Written(), c.request) << c.type;
    EXPECT_EQ(m->CollectTimer.Interval(), c.collectMs) << c.type;
    EXPECT_EQ(m->WatchdogTimer.Interval(), c.watchdogMs) << c.type;
    m->SetPort(0);
    Written();
  }
}

TEST_F(MeterExchange, LineSettingsPerFamily) {
  struct Case {
    int type;
    uint32_t baud;
    int dataBits, parity, stopBits;
  } cases[] = {
      {0, 1200, 7, None, _2}, {1, 9600, 7, None, _2},  {4, 2400, 7, None, _2}, {5, 600, 7, None, _2},
      {7, 4800, 7, None, _2}, {3, 9600, 8, None, _1},  {6, 1200, 8, None, _1}, {10, 1200, 7, None, _1},
      {12, 1200, 7, Odd, _1}, {15, 9600, 7, None, _1}, {17, 2400, 8, None, _1},
  };
  for (const Case& c : cases) {
    auto m = CreateSerialMeter(c.type);
    m->SetPort(1);
    std::lock_guard<std::mutex> guard(fake_.World->Lock);
    const LineSettings& s = fake_.World->Settings;
    EXPECT_EQ(s.BaudRate, c.baud) << c.type;
    EXPECT_EQ(s.DataBits, c.dataBits) << c.type;
    EXPECT_EQ(s.Parity, c.parity) << c.type;
    EXPECT_EQ(s.StopBits, c.stopBits) << c.type;
    // Type 3 is the only one in the table expected to raise RTS with DTR off; every other case
    // expects DTR on with RTS off.
    EXPECT_EQ(s.LineControl, c.type == 3 ? LineSettings::Lines::RtsOnDtrOff : LineSettings::Lines::DtrOnRtsOff) << c.type;
  }
}

// Type 3 sends no request; its watchdog runs every 10 ms and reads the stream itself.
TEST_F(MeterExchange, StreamIsReadByTheWatchdogBetweenFrameStarts) {
  auto m = CreateSerialMeter(3);
  auto& gdm = static_cast<TGDM70x&>(*m);
  m->SetPort(1);
  // Bytes before the first 0x02 are dropped. Each 0x02 starts a frame, and the trailing "xx 3.3"
  // is kept until its frame is complete.
  Arrive("junk\x02xx 1.111   Vyy  10.0  Hz\x02xx 2.222   Vyy  20.0  Hz\x02xx 3.3");
  Pass(10);
  // Only the last complete frame counts, so 1.111 is overwritten by 2.222 within the same tick.
  EXPECT_EQ(m->GetChannelValue(1), 2.222);  // the last whole frame
  EXPECT_EQ(m->GetChannelValue(2), 20.0);
  EXPECT_TRUE(m->Receiving);
  Arrive("33   Vyy  30.0  Hz\x02");
  Pass(10);
  EXPECT_EQ(m->GetChannelValue(1), 3.333);
  // Bytes without a frame start do not pile up; a long silence clears Receiving.
  Arrive(std::string(5000, 'x'));
  // Three ticks of 5000 bytes without a 0x02 must still leave the kept text within kMaxText.
  for (int k = 0; k < 3; ++k) Pass(10);
  EXPECT_LE(gdm.StreamText.size(), TSerialMultimeter::kMaxText);
  // Receiving is cleared only after a longer run of silent ticks; here it takes 101 more ticks of
  // 10 ms.
  for (int k = 0; k < 101; ++k) Pass(10);
  EXPECT_FALSE(m->Receiving);
  EXPECT_EQ(m->GetChannelValue(1), 3.333);  // values stay
}

// These meters read in their own receive handler. Each call takes every byte that has arrived,
// although it is told of just one, and only complete lines ending in CR LF are decoded.
TEST_F(MeterExchange, OwnReceptionOfLinesAndSegmentFrames) {
  auto vc635 = CreateSerialMeter(13);
  vc635->SetPort(1);
  struct Part {
    const char* bytes;
    double reading;
  } parts[] = {{"DC -1.2", 0}, {"34 mV\r", 0}, {"\nDC 5.0", -1.234e-3}, {" V\r\nDC 6.0 V\r\nDC 7", 6.0}};
  for (const Part& p : parts) {
    Arrive(p.bytes);
    // The reading lags by a part: "DC -1.234 mV" only counts once its LF arrives with the third
    // part. The fourth part completes two lines, and 6.0, the last of them, wins.
    vc635->RxChar(1);
    EXPECT_DOUBLE_EQ(vc635->GetChannelValue(1), p.reading) << p.bytes;
  }
  EXPECT_EQ(vc635->RxText, "DC 7");
  Arrive(std::string(1000, 'x'));
  // 1000 bytes without a line end, taken over 11 calls, must still leave RxText at no more than
  // 256 characters.
  for (int k = 0; k < 11; ++k) vc635->RxChar(1);
  EXPECT_LE(vc635->RxText.size(), 256u);
  vc635->SetPort(0);

  auto vc608 = CreateSerialMeter(15);
  EXPECT_FALSE(vc608->WatchdogTimer.Enabled());  // until the interface starts
  vc608->SetPort(1);
  const std::string frame = Vc608Frame({kSegments.at('4'), kSegments.at('2'), 0, 0, 0}, {271});
  // The rest of a frame, then one in two reads, then the start of another.
  Arrive("abc]" + frame.substr(1, 30));
  // "abc]" is read as the end of an earlier frame. The frame that follows is sent without its
  // filler byte, as the instrument's own 48 characters.
  vc608->RxChar(1);
  Arrive(frame.substr(31) + "\x01\x02");
  vc608->RxChar(1);
  // The second part completes the frame, giving digits 4 and 2 with three blank positions, read as
  // 42000. The two bytes after it stay in RxText as the start of the next frame.
  EXPECT_EQ(vc608->GetChannelValue(1), 42000);
  EXPECT_EQ(vc608->RxText, "\x01\x02");
  EXPECT_TRUE(vc608->Answered);
}

// The timer runs on the fake clock through Pass, like the meters' timers.
TEST_F(MeterExchange, MultimediaTimerRestartsItsPeriodWhenChanged) {
  TMMTimer t;
  int fired = 0;
  t.OnTimer = [&](TMMTimer&) { ++fired; };
  EXPECT_EQ(t.Interval(), 100);
  EXPECT_EQ(t.Resolution(), 10);
  t.SetEnabled(true);
  Pass(60);
  // Setting the same interval still restarts the period. So the timer fires 100 ms after this line
  // (60 + 40), not at 100 ms after SetEnabled.
  t.SetInterval(100);  // restarts: 60 ms already passed do not count
  Pass(60);
  EXPECT_EQ(fired, 0);
  Pass(40);
  EXPECT_EQ(fired, 1);
  t.SetEnabled(false);
  Pass(500);
  EXPECT_EQ(fired, 1);
  EXPECT_STREQ(EMMTimer().what(), "Unable to start multimedia timer.");
}

// ---- the interfaces -----------------------------------------------------------------------

TEST(MeterInterfaces, ModelNamesGiveTheirProtocol) {
  // Each model name is applied in turn to the same interface, so each case also checks that
  // SetModel rebuilds the channel port from whatever the case before left.
  TDMMInterface dmm;
  struct Case {
    const char* name;
    int type, channels;
  } cases[] = {
      {"M 3610 D", 0, 2},   {"M 4660", 1, 5},     {"Protek 506", 2, 2},   {"GDM 704", 3, 2},
      {"ME-22", 4, 2},      {"ME-42", 11, 2},     {"VC 350 (neu)", 8, 2}, {"VC 670", 7, 1},
      {"VC 675", 13, 1},    {"VC 840", 14, 1},    {"VC 608", 15, 1},      {"DMM 750", 19, 2},
      {"no such model", 0, 2}, {"", 0, 2},
  };
  for (const Case& c : cases) {
    // An unknown name and the empty name both give type 0, the first entry of the list.
    EXPECT_EQ(dmm.TypeOfModel(c.name), c.type) << c.name;
    dmm.SetModel(dmm.TypeOfModel(c.name));
    EXPECT_EQ(dmm.Meter().KanalAnz(), c.channels) << c.name;
    // The port always has one pin more than the meter has channels, and the last pin is the error
    // pin.
    EXPECT_EQ(dmm.ChannelPort().PinCount(), c.channels + 1) << c.name;
    EXPECT_EQ(dmm.ChannelPort().Pins.back().Label, "ERR") << c.name;
    EXPECT_EQ(dmm.InPinCount(), c.channels + 1) << c.name;
  }
  EXPECT_EQ(dmm.ModelList.size(), 31u);
  EXPECT_EQ(dmm.ModelList.front(), "M 3610 D");
  EXPECT_EQ(dmm.ModelList.back(), "DMM 750");

  THygrotecInterface hygrotec;
  EXPECT_EQ(hygrotec.TypeOfModel("Thermometer 8856"), 18);
  EXPECT_EQ(hygrotec.TypeOfModel("pH/mV-Meter 86..."), 17);
  // Each interface class answers TypeOfModel with its own mapping: the hygrometer one gives 0 for
  // this name, and the scale gives 12 for any name.
  EXPECT_EQ(hygrotec.TypeOfModel("VC 820"), 0);
  TSartoriusInterface scale;
  EXPECT_EQ(scale.TypeOfModel("anything"), 12);
}

// What the three classes are when made, and what they store after the
// interface record: the model type and the COM number as integers.
TEST(MeterInterfaces, DefaultsAndStoredTail) {
  FakeSerialPorts fake;
  // The expected descriptions and port names are in language 0, which the guard holds while the
  // cases run.
  LanguageGuard german(0);
  struct Case {
    std::unique_ptr<TDMMInterface> device;
    const char* name;
    const char* port;
    std::vector<std::pair<std::string, std::string>> pins;
    int type, help;
  };
  Case cases[] = {
      {std::make_unique<TDMMInterface>(), "M 3610 D", "DMM-Kan\xE4le",
       {{"Kanal 1", "K1"}, {"Overrange", "OL"}, {"Error", "ERR"}}, 0, 36000},
      {std::make_unique<THygrotecInterface>(), "Hygrometer 8711", "Kan\xE4le",
       {{"Kanal 1", "K1"}, {"Kanal 2", "K2"}, {"Error", "ERR"}}, 10, 18785},
      {std::make_unique<TSartoriusInterface>(), "Sartorius-Waage", "Sartorius-Waage",
       {{"Wert", "Z"}, {"Ready", "RDY"}, {"Error", "ERR"}}, 12, 18765},
  };
  for (Case& c : cases) {
    TDMMInterface& d = *c.device;
    EXPECT_EQ(d.Name, c.name);
    EXPECT_EQ(d.ChannelPort().Name, c.port);
    EXPECT_EQ(d.ModelType, c.type);
    EXPECT_EQ(d.HelpContext, c.help);
    ASSERT_EQ(d.ChannelPort().Pins.size(), c.pins.size()) << c.name;
    for (std::size_t i = 0; i < c.pins.size(); ++i) {
      EXPECT_EQ(d.ChannelPort().Pins[i].Description, c.pins[i].first) << c.name;
      EXPECT_EQ(d.ChannelPort().Pins[i].Label, c.pins[i].second) << c.name;
      EXPECT_TRUE(d.ChannelPort().Pins[i].RangeEditable);
    }
    // COM 7 differs from every default, so the last integer of the record proves that it was
    // stored.
    d.SetComNumber(7);
    TWriter w, tail;
    d.WriteData(w);
    tail.WriteInteger(c.type);
    tail.WriteInteger(7);
    const auto& b = w.Bytes();
    // Compares only the end of the record: the bytes that a separate writer produces for the type
    // and the COM number.
    EXPECT_TRUE(std::equal(tail.Bytes().begin(), tail.Bytes().end(), b.end() - static_cast<long>(tail.Bytes().size())))
        << c.name;
  }
}

TEST(MeterInterfaces, ReadingFollowsTheNameAndKeepsTheUsersPinTexts) {
  FakeSerialPorts fake;
  LanguageGuard german(0);
  TDMMInterface written;
  written.Name = "GDM 705";
  // With type 0 the pins are those of the first model, 2 channels plus ERR. The user's description
  // and range are then set on pin 0.
  written.SetModel(0);  // a stored type that disagrees with the name
  written.ChannelPort().Pins[0].Description = "Spannung";
  written.ChannelPort().Pins[0].RangeMax = 10;
  written.RebuildPins();
  written.SetComNumber(3);
  TWriter w;
  written.WriteData(w);

  TDMMInterface read;
  TReader r(w.Bytes());
  read.ReadData(r);
  EXPECT_EQ(read.Name, "GDM 705");
  // The type is derived again from the stored name, here 3 for "GDM 705", and not taken from the
  // stored 0. The meter object is replaced to match.
  EXPECT_EQ(read.ModelType, 3);
  EXPECT_NE(dynamic_cast<TGDM70x*>(&read.Meter()), nullptr);
  EXPECT_EQ(read.ComNumber, 3);
  EXPECT_EQ(read.ChannelPort().Pins[0].Description, "Spannung");
  EXPECT_EQ(read.ChannelPort().Pins[0].RangeMax, 10);
  // Written again, only the type has changed.
  TWriter again;
  // The rewritten record must equal the first one except for its two trailing integers, type 3 and
  // COM 3. So the pin texts and ranges come back unchanged.
  read.WriteData(again);
  TWriter expectTail;
  expectTail.WriteInteger(3);
  expectTail.WriteInteger(3);
  std::vector<uint8_t> expected = w.Bytes();
  expected.resize(expected.size() - expectTail.Bytes().size());
  expected.insert(expected.end(), expectTail.Bytes().begin(), expectTail.Bytes().end());
  EXPECT_EQ(again.Bytes(), expected);

  // Pins that do not fit the model are made anew.
  TDMMInterface vc;
  vc.Name = "VC 820";
  TWriter w2;
  // The record still holds the three pins of model 0. "VC 820" has one channel, so reading
  // rebuilds two pins with their default labels.
  written.Name = "VC 820";
  written.WriteData(w2);
  TReader r2(w2.Bytes());
  vc.ReadData(r2);
  EXPECT_EQ(vc.ModelType, 14);
  EXPECT_EQ(vc.ChannelPort().PinCount(), 2);
  EXPECT_EQ(vc.ChannelPort().Pins[0].Label, "K1");
}

TEST(MeterInterfaces, DialogShowsTheModelsSortedAndAppliesTheChoice) {
  FakeSerialPorts fake;
  LanguageGuard german(0);
  struct Case {
    std::unique_ptr<TDMMInterface> device;
    const char* caption;
  } cases[] = {{std::make_unique<TDMMInterface>(), "Multimeter-Interface"},
               {std::make_unique<THygrotecInterface>(), "HYGROTEC"},
               {std::make_unique<TSartoriusInterface>(), "Sartorius-Waage"}};
  for (Case& c : cases) {
    auto dialog = c.device->CreateDialog();
    // The interface fills and reads the dialog through this raw pointer. It is cleared before the
    // unique_ptr destroys the dialog.
    c.device->Dialog = dialog.get();
    c.device->getKonfigData();
    auto& d = dynamic_cast<TDMMDlg&>(*dialog);
    EXPECT_EQ(d.Caption, c.caption);
    EXPECT_TRUE(std::is_sorted(d.Models.begin(), d.Models.end())) << c.caption;
    EXPECT_EQ(d.SelectedModel(), c.device->Name) << c.caption;
    c.device->Dialog = nullptr;
  }

  TDMMInterface dmm;
  dmm.SetComNumber(2);
  auto dialog = dmm.CreateDialog();
  dmm.Dialog = dialog.get();
  dmm.getKonfigData();
  auto& d = dynamic_cast<TDMMDlg&>(*dialog);
  // The dialog's COM index equals the COM number itself, here 2.
  EXPECT_EQ(d.ComIndex, 2);
  const auto vc = std::find(d.Models.begin(), d.Models.end(), "VC 635");
  ASSERT_NE(vc, d.Models.end());
  d.ModelIndex = static_cast<int32_t>(vc - d.Models.begin());
  d.ComIndex = 5;
  // ApplyDialog takes the model from ModelIndex in the sorted list, sets the name, type and pins
  // from it, and takes the COM number from ComIndex.
  dmm.ApplyDialog();
  dmm.Dialog = nullptr;
  EXPECT_EQ(dmm.Name, "VC 635");
  EXPECT_EQ(dmm.ModelType, 13);
  EXPECT_EQ(dmm.ComNumber, 5);
  EXPECT_EQ(dmm.InPinCount(), 2);

  // An unknown stored name selects the first entry of the box.
  dmm.Name = "gone";
  // A fresh dialog is filled for the unknown name "gone", and the selection falls back to index 0.
  auto again = dmm.CreateDialog();
  dmm.Dialog = again.get();
  dmm.getKonfigData();
  EXPECT_EQ(dynamic_cast<TDMMDlg&>(*again).ModelIndex, 0);
  dmm.Dialog = nullptr;
}

TEST(MeterInterfaces, HardwareIniHoldsNameAndCom) {
  FakeSerialPorts fake;
  IniFile ini;
  TSartoriusInterface scale;
  scale.SetComNumber(4);
  // The ini section stores only the name and the COM number; the model type is not written there.
  scale.WriteIni(ini, "HW1");
  EXPECT_EQ(ini.ReadString("HW1", "Name", ""), scale.Name);
  EXPECT_EQ(ini.ReadInteger("HW1", "COM", 0), 4);
  TSartoriusInterface other;
  other.ReadIni(ini, "HW1");
  EXPECT_EQ(other.ComNumber, 4);
}

}  // namespace
}  // namespace telvarin::hw
