// The serial receivers, instruments and power supplies through the fake
// serial line: records and lines in, readings on the pins; pin values in,
// commands on the line; stored forms; the weather sensor's dialog.
#include <gtest/gtest.h>

#include <functional>

#include "core/clock_service.h"
#include "core/dialog_seam.h"
#include "core/encoding.h"
#include "core/language.h"
#include "core/timer_service.h"
#include "hardware/bt_hardware.h"
#include "hardware/serial_instruments.h"
#include "hardware/serial_line_fake.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin::hw {
namespace {

using Bytes = std::vector<uint8_t>;

// A clock that moves one millisecond at every reading, so that a pause
// ends after a known number of looks and no real time.
struct TickingClock : FakeClock {
  TickingClock() { frequency = 1000; }
  int64_t PerformanceCounter() override { return counter++; }
};

struct ClockGuard {
  explicit ClockGuard(ClockService& c) { SetClock(&c); }
  ~ClockGuard() { SetClock(nullptr); }
};

struct LanguageGuard {
  explicit LanguageGuard(int index) : saved(LanguageIndex) { LanguageIndex = index; }
  ~LanguageGuard() { LanguageIndex = saved; }
  int saved;
};

// A device of the family on COM1 of the fake line, started.
template <typename Device>
struct Rig {
  explicit Rig(const char* cls) {
    ClearPortTable();
    owned = InterfaceRegistry::Instance().Create(cls);
    device = dynamic_cast<Device*>(owned.get());
    device->SetComNumber(1);
    device->SimStart();
  }
  ~Rig() {
    device->SimStop();
    ClearPortTable();
  }
  void Feed(std::string_view bytes) {
    std::lock_guard<std::mutex> g(fake.World->Lock);
    fake.World->Incoming.insert(fake.World->Incoming.end(), bytes.begin(), bytes.end());
  }
  void Cycles(int n) {
    for (int k = 0; k < n; ++k) device->MachEsJetzt();
  }
  std::string Sent() {
    std::lock_guard<std::mutex> g(fake.World->Lock);
    std::string s(fake.World->Written.begin(), fake.World->Written.end());
    fake.World->Written.clear();
    return s;
  }
  Value In(int i) { return device->ReadPinValue(i); }
  FakeSerialPorts fake;
  std::unique_ptr<TIOInterface> owned;
  Device* device = nullptr;
};

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

std::vector<uint8_t> Stored(const TIOInterface& d) {
  TWriter w;
  d.WriteData(w);
  return w.Bytes();
}

// ---- stored forms ------------------------------------------------------------------------

// The bytes each device stores with its first settings are those earlier
// versions wrote for it (length and checksum of those bytes), in both
// languages.
TEST(SerialInstruments, FreshDevicesStoreTheEarlierBytes) {
  struct Case {
    int language;
    const char* cls;
    std::size_t size;
    uint64_t hash;
  } cases[] = {
      {0, "TWettersensor", 166, 0x4f969076fd23d2b2ull},      {0, "TP500", 167, 0xc022fa80b7584a93ull},
      {0, "THT_Temp16", 1958, 0xe067169ccd6eeedfull},        {0, "THT_Feuchte", 274, 0x7b806b0ef94bdddaull},
      {0, "TMotech_LPS305", 2650, 0x5c94813b814a66a3ull},    {0, "TVoltcraft_MXG9810A", 602, 0x3b7401b07c959125ull},
      {0, "TVoltcraft_Digi35CPU", 330, 0xdb82e15b2f28b661ull}, {1, "TWettersensor", 172, 0x07b60da00d3a43d6ull},
      {1, "TP500", 170, 0x7e15b551e3c882a1ull},              {1, "THT_Temp16", 1959, 0xc4943fa5257c8b31ull},
      {1, "THT_Feuchte", 280, 0xacc59ec10ca2e7eeull},        {1, "TMotech_LPS305", 2650, 0x1c59d93eba72ad51ull},
      {1, "TVoltcraft_MXG9810A", 608, 0x13f591c1e394dc4bull}, {1, "TVoltcraft_Digi35CPU", 332, 0x3332cf6c59ca3e60ull},
  };
  ClearPortTable();
  for (const Case& c : cases) {
    LanguageGuard language(c.language);
    ASSERT_FALSE(InterfaceRegistry::Instance().IsPlaceholder(c.cls)) << c.cls;
    const auto bytes = Stored(*InterfaceRegistry::Instance().Create(c.cls));
    EXPECT_EQ(bytes.size(), c.size) << c.cls << " " << c.language;
    EXPECT_EQ(Fnv1a(bytes), c.hash) << c.cls << " " << c.language;
  }
  ClearPortTable();
}

// Settings come back from the stored form and are written again as read:
// the sensor number as an integer before the record, the COM number as one
// byte after it.
TEST(SerialInstruments, SettingsComeBackAndResaveByteIdentical) {
  FakeSerialPorts fake;
  ClearPortTable();
  for (const char* cls : {"TWettersensor", "TP500", "THT_Temp16", "THT_Feuchte", "TMotech_LPS305",
                          "TVoltcraft_MXG9810A", "TVoltcraft_Digi35CPU"}) {
    auto d = InterfaceRegistry::Instance().Create(cls);
    static_cast<TSerialInterface&>(*d).SetComNumber(7);
    if (auto* w = dynamic_cast<TWettersensor*>(d.get())) w->SetSensorID(0x42);
    d->Ports.front()->Pins.front().Description = "edited";
    d->RebuildPins();
    const auto first = Stored(*d);
    EXPECT_EQ(first.back(), 7) << cls;
    auto again = InterfaceRegistry::Instance().Create(cls);
    TReader r(first);
    again->ReadData(r);
    EXPECT_EQ(static_cast<TSerialInterface&>(*again).ComNumber, 7) << cls;
    EXPECT_EQ(again->Ports.front()->Pins.front().Description, "edited") << cls;
    EXPECT_EQ(Stored(*again), first) << cls;
  }
  TWriter sensorId;
  sensorId.WriteInteger(0x42);
  auto weather = InterfaceRegistry::Instance().Create("TWettersensor");
  static_cast<TWettersensor&>(*weather).SetSensorID(0x42);
  const auto bytes = Stored(*weather);
  EXPECT_TRUE(std::equal(sensorId.Bytes().begin(), sensorId.Bytes().end(), bytes.begin()));
  ClearPortTable();
}

// ---- weather sensor receiver -------------------------------------------------------------

std::string Record(int address, std::array<int, 5> data, bool topBits = false) {
  std::string r;
  const int mark = topBits ? 0x80 : 0;
  r += static_cast<char>(0x02 | mark);
  r += static_cast<char>(address | mark);
  for (int b : data) r += static_cast<char>(b | mark);
  r += static_cast<char>(0x03 | mark);
  return r;
}

// Each sensor's bytes through its formulas onto its pins, clamped into the
// pins' ranges; the top bit of every byte is ignored.
TEST(WeatherSensor, RecordsDecodeByAddressRange) {
  struct Case {
    int id;
    std::array<int, 5> data;
    std::vector<Value> pins;
  } cases[] = {
      {3, {0x01, 0x10, 0, 0, 0}, {14.4L}},                          // (1*128+16)/10
      {8, {0x7F, 0x4E, 0, 0, 0}, {-5.0L}},                          // sign bit: 8142-8192
      {5, {0x05, 0x6E, 0, 0, 0}, {70}},                             // 75.0 beyond the range
      {17, {0x01, 0x57, 55, 0, 0}, {21.5L, 55}},                    // humidity from b3
      {40, {0x13, 0x05, 0, 0, 0}, {389}},                           // (3)*128+5
      {48, {0x00, 0x7B, 0x07, 0x01, 0x0D}, {12.3L, 141, 3}},        // velocity, direction, variation
      {48, {0x00, 0x7B, 0x00, 0x7F, 0x7F}, {12.3L, 360, 0}},        // a direction beyond 360
      {66, {0x01, 0x57, 40, 0x00, 0x64}, {21.5L, 40, 10}},          // pressure from b4, b5
      {90, {0x01, 0x04, 0x06, 0, 0}, {13200}},                      // 132 * 10^(6 AND 3)
      {104, {0x00, 0x32, 0x00, 0, 0}, {50}},
  };
  for (const Case& c : cases)
    for (bool topBits : {false, true}) {
      Rig<TWettersensor> rig("TWettersensor");
      rig.device->SetSensorID(c.id);
      rig.Feed(Record(c.id, c.data, topBits));
      rig.Cycles(8);
      ASSERT_EQ(rig.device->InPinCount(), static_cast<int>(c.pins.size())) << c.id;
      for (std::size_t i = 0; i < c.pins.size(); ++i)
        EXPECT_DOUBLE_EQ(static_cast<double>(rig.In(static_cast<int>(i))), static_cast<double>(c.pins[i]))
            << "sensor " << c.id << " pin " << i << (topBits ? " with top bits" : "");
      EXPECT_GT(rig.device->GetPinTimestamp(0), 0);
    }
}

// Only a whole record for this sensor counts: another address, a record
// whose end byte is not at position 8, and stray bytes after a record
// leave the readings as they were.
TEST(WeatherSensor, OnlyWholeRecordsForItsAddressCount) {
  const std::string good = Record(3, {0x01, 0x10, 0, 0, 0});  // 14.4
  struct Case {
    const char* what;
    std::string after;
  } cases[] = {
      {"another address", Record(4, {0x02, 0x00, 0, 0, 0})},
      {"end byte at 7", std::string("\x02\x03\x01\x00\x00\x00\x03", 7)},
      {"no end byte", std::string("\x02\x03\x01\x00\x00\x00\x00\x04", 8)},
      {"stray bytes", std::string("\x05\x03\x01\x00", 4)},
      {"end byte without start", std::string("\x01\x03\x01\x00\x00\x00\x00\x03", 8)},
  };
  for (const Case& c : cases) {
    Rig<TWettersensor> rig("TWettersensor");
    rig.device->SetSensorID(3);
    rig.Feed(good);
    rig.Cycles(8);
    ASSERT_DOUBLE_EQ(static_cast<double>(rig.In(0)), 14.4) << c.what;
    rig.Feed(c.after);
    rig.Cycles(static_cast<int>(c.after.size()) + 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(rig.In(0)), 14.4) << c.what;
  }
  // The remote control's pins take nothing.
  Rig<TWettersensor> remote("TWettersensor");
  remote.device->SetSensorID(255);
  remote.Feed(Record(0x7F, {1, 4, 5, 6, 7}));
  remote.Cycles(10);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(remote.In(i), 0);
}

// Two interfaces on one COM number share the record: whichever reads the
// last byte, each finds the record of its sensor.
TEST(WeatherSensor, InterfacesOnOnePortShareTheRecord) {
  FakeSerialPorts fake;
  ClearPortTable();
  TWettersensor outdoor, rain;
  outdoor.SetComNumber(1);
  rain.SetComNumber(1);
  rain.SetSensorID(40);
  outdoor.SimStart();
  rain.SimStart();
  for (const std::string& record : {Record(0, {0x01, 0x10, 0, 0, 0}), Record(40, {0x13, 0x05, 0, 0, 0})}) {
    {
      std::lock_guard<std::mutex> g(fake.World->Lock);
      fake.World->Incoming.insert(fake.World->Incoming.end(), record.begin(), record.end());
    }
    for (int k = 0; k < 6; ++k) {
      outdoor.MachEsJetzt();  // each takes one byte per cycle
      rain.MachEsJetzt();
    }
  }
  EXPECT_DOUBLE_EQ(static_cast<double>(outdoor.ReadPinValue(0)), 14.4);
  EXPECT_EQ(rain.ReadPinValue(0), 389);
  outdoor.SimStop();
  rain.SimStop();
  ClearPortTable();
}

// The port and its pins follow the sensor number; the same number again
// keeps what the user edited.
TEST(WeatherSensor, PinsFollowTheSensorNumberOnlyWhenItChanges) {
  struct Case {
    int id;
    const char* name;
    std::vector<std::string> labels;
  } cases[] = {
      {0, "Aussensensor V1.1", {"T"}},
      {25, "Aussensensor V1.2 mit Feuchte", {"T", "F"}},
      {33, "Regensensor V1.1", {"Z"}},
      {60, "Windsensor V1.2", {"V", "W", "D"}},
      {64, "Innensensor V1.1", {"T", "F", "P"}},
      {88, "Helligkeitssensor V1.2", {"H"}},
      {107, "Pyranometer V1.2", {"P"}},
      {255, "Fernbedienung", {"C", "T", "G", "A", "B"}},
      {85, "Unbekannter Sensor", {}},
  };
  LanguageGuard german(0);
  for (const Case& c : cases) {
    TWettersensor w;
    w.SetSensorID(c.id);
    EXPECT_EQ(w.Ports.front()->Name, Utf8ToCp1252(c.name)) << c.id;
    ASSERT_EQ(w.InPinCount(), static_cast<int>(c.labels.size())) << c.id;
    for (std::size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(w.InPinLabel(static_cast<int>(i)), c.labels[i]) << c.id;
  }
  TWettersensor w;
  w.SetSensorID(16);
  w.Ports.front()->Pins[1].Description = "Keller";
  w.SetSensorID(16);
  EXPECT_EQ(w.Ports.front()->Pins[1].Description, "Keller");
  w.SetSensorID(17);
  EXPECT_EQ(w.Ports.front()->Pins[1].Description, Utf8ToCp1252("Feuchte"));
}

struct AnsweringHost : DialogHost {
  std::function<bool(DialogModel&)> Answer;
  bool Execute(DialogModel& m) override { return Answer(m); }
};

void EditWeatherSensor(TBTHardware* hw, std::function<bool(TWetterDlg&)> answer) {
  AnsweringHost host;
  host.Answer = [&](DialogModel& m) { return answer(dynamic_cast<TWetterDlg&>(m)); };
  SetDialogHost(&host);
  hw->EditProperties();
  SetDialogHost(nullptr);
}

// The dialog shows the number as type and address, the label in hex, and
// no address for the remote control; OK takes a new choice, Cancel brings
// back the number and pins the dialog started with.
TEST(WeatherSensor, DialogChoosesTypeAndAddress) {
  FakeSerialPorts fake;
  test::CircuitFixture f;
  auto* hw = f.AddAs<TBTHardware>("TBTWetter");
  auto& sensor = static_cast<TWettersensor&>(*hw->Interface());
  sensor.SetSensorID(0x11);
  sensor.Ports.front()->Pins[0].Description = "Garten";
  hw->UpdatePins();

  EditWeatherSensor(hw, [](TWetterDlg& d) {
    EXPECT_EQ(d.TypeIndex, 3);  // outdoor sensor II V1.1 starts at 16
    EXPECT_EQ(d.AddressIndex, 1);
    EXPECT_EQ(d.IdText, "Sensor-ID: $11 hex");
    EXPECT_TRUE(d.AddressEnabled());
    d.TypeIndex = 5;  // rain sensor V1.1, address 2: live
    d.Choose();
    EXPECT_EQ(d.IdText, "Sensor-ID: $21 hex");
    d.TypeIndex = 0;
    d.Choose();
    EXPECT_FALSE(d.AddressEnabled());
    EXPECT_EQ(d.IdText, "Sensor-ID: $FF hex");
    return false;
  });
  EXPECT_EQ(sensor.SensorID(), 0x11);
  EXPECT_EQ(sensor.Ports.front()->Pins[0].Description, "Garten");
  EXPECT_EQ(hw->OutputCount, 2);

  // A view that hands the choice over only on OK.
  EditWeatherSensor(hw, [](TWetterDlg& d) {
    d.TypeIndex = 7;  // wind sensor V1.1
    d.AddressIndex = 7;
    return true;
  });
  EXPECT_EQ(sensor.SensorID(), 48 + 7);
  EXPECT_EQ(hw->OutputCount, 3);
  // OK without a change keeps a number the types do not hold.
  sensor.SetSensorID(85);
  EditWeatherSensor(hw, [](TWetterDlg&) { return true; });
  EXPECT_EQ(sensor.SensorID(), 85);
}

// ---- thermometer -------------------------------------------------------------------------

TEST(Thermometer, AsksEverySecondAndReadsLines) {
  FakeClock clock;
  ClockGuard guard(clock);
  Rig<TP500> rig("TP500");
  EXPECT_TRUE(rig.fake.World->Rts);
  EXPECT_FALSE(rig.fake.World->Dtr);
  clock.AdvanceSeconds(0.999);
  Timers().Poll();
  EXPECT_EQ(rig.Sent(), "");
  clock.AdvanceSeconds(0.002);
  Timers().Poll();
  clock.AdvanceSeconds(1.0);
  Timers().Poll();
  EXPECT_EQ(rig.Sent(), "AA");
  struct Case {
    std::string text;
    Value value;
  } cases[] = {{"+023.4 C\r\n", 23.4L},  // beyond the pin's default range 0 to 5: as read
               {"-5,5\n", -5.5L},
               {"1e5000\n", 0},
               {std::string(600, 'x') + "7\n", 7}};
  for (const Case& c : cases) {
    rig.Feed(c.text);
    rig.Cycles(static_cast<int>(c.text.size()));
    EXPECT_EQ(rig.In(0), c.value) << c.text.substr(0, 20);
  }
  rig.device->SimStop();
  clock.AdvanceSeconds(5);
  Timers().Poll();
  EXPECT_EQ(rig.Sent(), "");
}

// ---- Hygrotec ------------------------------------------------------------------------------

TEST(Hygrotec, TemperatureLines) {
  Rig<THT_Temp16> rig("THT_Temp16");
  struct Case {
    const char* lines;
    int pin;
    Value value;
  } cases[] = {
      {"V010898\r", 0, 22},           // 2200 / 100
      {"V10FF9C\r\n", 15, -1},        // -100 / 100, a line feed after the carriage return
      {"V027FFF\r", 1, 125},          // 327.67 beyond the range
      {"V11FFFF\rV03XXXX\r", 2, 0},   // sensor 17 and no hex: nothing
      {"V0", 2, 0},                   // half a line waits ...
      {"30064\r", 2, 1},              // ... for its end
  };
  for (const Case& c : cases) {
    rig.Feed(c.lines);
    rig.Cycles(1);
    EXPECT_EQ(rig.In(c.pin), c.value) << c.lines;
  }
  // An identification names the sensor once.
  rig.Feed("I05xxxxAB12345678901234\rI05xxxxZZZZ\r");
  rig.Cycles(1);
  EXPECT_EQ(rig.device->InPinName(4), "Sensor 5 #AB1234567890");
  // At most 1000 bytes a cycle; text without an end is dropped.
  rig.Feed(std::string(1500, '7'));
  rig.Cycles(1);
  EXPECT_EQ(rig.fake.World->Incoming.size(), 500u);
  rig.Cycles(1);
  EXPECT_LE(rig.device->Received.Pending().size(), 1000u);
}

TEST(Hygrotec, HumidityLines) {
  Rig<THT_Feuchte> rig("THT_Feuchte");
  rig.Feed("V011234\rV021F40\rV030001\rI01abc\r");
  rig.Cycles(1);
  EXPECT_DOUBLE_EQ(static_cast<double>(rig.In(0)), 46.6);  // 4660 / 100
  EXPECT_EQ(rig.In(1), 40);                                 // 8000 / 200
}

// ---- Motech LPS-300 --------------------------------------------------------------------------

struct MotechRig : Rig<TMotech_LPS305> {
  MotechRig() : Rig("TMotech_LPS305") {}
  // Output pins: V1+ V2- OE I1+ I2- TR1 TR2 VD3 VD5 BPE LOW.
  void Set(int pin, Value v) { device->SetPinValue(pin, v); }
};

TEST(Motech, ControlCommandsOnlyOnChangeWithTheirPauses) {
  TickingClock clock;
  ClockGuard guard(clock);
  MotechRig rig;
  rig.Set(0, 12.5L);
  rig.Set(3, 1);
  const int64_t before = clock.counter;
  rig.Cycles(1);  // the control port's turn: everything once
  EXPECT_GE(clock.counter - before, 4 * 100 + 5 * 80);
  EXPECT_EQ(rig.Sent(), "VSET1 12.5\rVSET2 0\rISET1 1\rISET2 0\rOUT0\rTRACK0\rVDD0\rBEEP0\rLOWA0\r");
  struct Case {
    std::vector<std::pair<int, Value>> set;
    const char* sent;
  } cases[] = {
      {{}, ""},
      {{{0, 1e-7L}}, "VSET1 \r"},  // a number in exponent form goes out empty
      {{{0, 45}}, "VSET1 30\r"},   // within the pin's range
      {{{2, 5}}, "OUT1\rVDD0\r"},  // switched on: the setting again
      {{{5, 5}}, "TRACK1\r"},
      {{{6, 5}}, "TRACK0\r"},      // both: neither
      {{{5, 0}}, "TRACK2\r"},
      {{{8, 5}, {9, 5}, {10, 5}}, "VDD5\rBEEP1\rLOWA1\r"},
      {{{4, 0.25L}, {1, 3.3L}}, "VSET2 3.3\rISET2 0.25\r"},
  };
  for (const Case& c : cases) {
    for (const auto& [pin, v] : c.set) rig.Set(pin, v);
    rig.Cycles(1);  // the status port's turn
    rig.Sent();
    rig.Cycles(1);
    EXPECT_EQ(rig.Sent(), c.sent);
  }
}

TEST(Motech, StatusAnswers) {
  TickingClock clock;
  ClockGuard guard(clock);
  LanguageGuard german(0);  // the German texts' range: 0 to 30
  MotechRig rig;
  rig.Cycles(1);
  rig.Sent();
  // Input pins: V1+ V2- CC1 CC2 TR1 TR2 VDE VD3 OE DOL FAN BPE CCC.
  struct Case {
    const char* answer;
    const char* request;
    std::vector<Value> pins;
  } cases[] = {
      {"OK\r\n12.34\r\n", "VOUT1\r", {12.34L, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"\r\nERROR\r\n", "VOUT2\r", {12.34L, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"877\r\n", "STATUS\r", {12.34L, 0, 5, 0, 0, 5, 0, 5, 5, 0, 5, 5, 0}},  // 0b01101101101
      {"99.5\r", "VOUT1\r", {30, 0, 5, 0, 0, 5, 0, 5, 5, 0, 5, 5, 0}},
      {"4.5\r", "VOUT2\r", {30, 4.5L, 5, 0, 0, 5, 0, 5, 5, 0, 5, 5, 0}},
      {"8\r", "STATUS\r", {30, 4.5L, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x1\r", "VOUT1\r", {1, 4.5L, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"7 up\r", "VOUT2\r", {1, 7, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"twelve\r", "STATUS\r", {1, 7, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}},  // no status word
  };
  for (const Case& c : cases) {
    rig.Feed(c.answer);
    rig.Cycles(1);  // status: request, pause, answer
    EXPECT_EQ(rig.Sent(), c.request) << c.answer;
    for (std::size_t i = 0; i < c.pins.size(); ++i)
      EXPECT_DOUBLE_EQ(static_cast<double>(rig.In(static_cast<int>(i))), static_cast<double>(c.pins[i]))
          << c.answer << " pin " << i;
    rig.Cycles(1);  // control: nothing changed
    EXPECT_EQ(rig.Sent(), "");
  }
}

// A supply that went away: the run goes on without its pauses.
TEST(Motech, VanishedSupplyCostsNoPauses) {
  TickingClock clock;
  ClockGuard guard(clock);
  MotechRig rig;
  rig.fake.World->HungUp = true;
  const int64_t before = clock.counter;
  rig.Cycles(20);
  EXPECT_LT(clock.counter - before, 100);
}

TEST(Motech, NumberText) {
  struct Case {
    Value v;
    const char* text;
  } cases[] = {{12.5L, "12.5"}, {0, "0"}, {30, "30"}, {0.001L, "0.001"}, {1e-7L, ""}, {1e20L, ""}, {-2.25L, "-2.25"}};
  for (const Case& c : cases) EXPECT_EQ(MotechNumber(c.v), c.text) << static_cast<double>(c.v);
}

// ---- function generator's counter -------------------------------------------------------------

TEST(Mxg, ReadingLines) {
  struct Case {
    std::string line;
    bool reading;
    MxgReading r;
  } cases[] = {
      {"  1.234567K  A 10FRQH B", true, {1234.567L, 10, true, true, true}},
      {"  2.5     M    01FRQ  A", true, {2.5e6L, 1, false, false, false}},  // "A" at 23 is no channel mark
      {"  0.1     G    01FRQ A ", true, {1e8L, 1, false, false, true}},
      {"     50.0 X    01FRQ   ", true, {50, 1, false, false, false}},
      {"  1.234567K  A 10FRQH ", false, {}},    // 22 characters
      {"  1.234567K  A 10FRQH BB", false, {}},  // 24
      {"  1.234567K  A 10PER  B", false, {}},
  };
  for (const Case& c : cases) {
    MxgReading r;
    ASSERT_EQ(ParseMxgLine(c.line, r), c.reading) << c.line;
    if (!c.reading) continue;
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Frequency), static_cast<double>(c.r.Frequency)) << c.line;
    EXPECT_EQ(r.GateTime, c.r.GateTime) << c.line;
    EXPECT_EQ(r.Att, c.r.Att) << c.line;
    EXPECT_EQ(r.Hold, c.r.Hold) << c.line;
    EXPECT_EQ(r.ChannelAB, c.r.ChannelAB) << c.line;
  }
}

// One request until a 23-character line answers it; the answer is read at
// most every 200 ms.
TEST(Mxg, AsksAgainOnlyAfterAnAnswer) {
  FakeClock clock;
  ClockGuard guard(clock);
  Rig<TVoltcraft_MXG9810A> rig("TVoltcraft_MXG9810A");
  EXPECT_TRUE(rig.fake.World->Dtr);
  rig.Cycles(3);
  EXPECT_EQ(rig.Sent(), "D");
  rig.Feed("  1.234567K  A 10FRQH B\r");
  clock.AdvanceSeconds(0.15);
  rig.Cycles(1);
  EXPECT_EQ(rig.In(0), 0);
  clock.AdvanceSeconds(0.06);
  rig.Cycles(1);
  EXPECT_DOUBLE_EQ(static_cast<double>(rig.In(0)), 1234.567);
  EXPECT_EQ(rig.In(1), 10);
  EXPECT_EQ(rig.In(4), 5);
  EXPECT_EQ(rig.device->GetPinTimestamp(0), rig.device->GetPinTimestamp(4));
  rig.Cycles(1);
  EXPECT_EQ(rig.Sent(), "D");
  // Lines of another length do not answer.
  rig.Feed("  1.234567K  A 10FRQH \r  1.234567K  A 10FRQH BB\r");
  clock.AdvanceSeconds(0.3);
  rig.Cycles(5);
  EXPECT_EQ(rig.Sent(), "");
  EXPECT_DOUBLE_EQ(static_cast<double>(rig.In(0)), 1234.567);
}

// ---- DIGI 35 -----------------------------------------------------------------------------------

TEST(Digi35, CommandsAreClampedRoundedAndSentOnChange) {
  struct Case {
    Value u, i;
    bool enable;
    const char* sent;
  } cases[] = {
      {40, 0.125L, false, "V350\r\nC012\r\nL\r"},  // clamped; 12.5 rounds to even
      {0.5L, 0.125L, false, "V005\r\n"},
      {0.25L, 3, true, "V002\r\nC250\r\nE\r"},
      {0.25L, 2.7L, true, ""},                   // beyond the limit as before
      {-1, 1.234L, true, "V000\r\nC123\r\n"},
      {12.375L, 1.234L, false, "V124\r\nL\r"},
  };
  TickingClock clock;
  ClockGuard guard(clock);
  Rig<TVoltcraft_Digi35CPU> rig("TVoltcraft_Digi35CPU");
  EXPECT_FALSE(rig.fake.World->Dtr);
  EXPECT_FALSE(rig.fake.World->Rts);
  for (const Case& c : cases) {
    rig.device->SetPinValue(0, c.u);
    rig.device->SetPinValue(1, c.i);
    rig.device->SetPinValue(2, c.enable ? kHigh : kLow);
    const int64_t before = clock.counter;
    rig.Cycles(1);
    const std::string sent = rig.Sent();
    EXPECT_EQ(sent, c.sent) << static_cast<double>(c.u);
    const int commands = static_cast<int>(std::count(sent.begin(), sent.end(), '\r'));
    EXPECT_GE(clock.counter - before, 75 * commands);
  }
}

}  // namespace
}  // namespace telvarin::hw
