// The weather sensor receiver and the DIGI 35 supply end to end through
// pseudo-terminals: the program opens the terminal side as its COM port, a
// small instrument of the test's own sits on the other side.
#include <gtest/gtest.h>

#include <chrono>

#include "core/clock_service.h"
#include "hardware/bt_hardware.h"
#include "hardware/serial_instruments.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/pty_instrument.h"

namespace telvarin::hw {
namespace {

using test::CircuitFixture;
using test::Instrument;
using test::StepUntil;
using Bytes = std::vector<uint8_t>;

std::string Record(int address, std::array<int, 5> data) {
  std::string r = {'\x02', static_cast<char>(address)};
  for (int b : data) r += static_cast<char>(b);
  return r + '\x03';
}

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A record at the line's byte rate reaches the pins; half a record, bytes
// that form none and a receiver that went away leave them as they were.
TEST(SerialInstrumentsPty, WeatherRecordsReachThePins) {
  Instrument dev;
  CircuitFixture f;
  auto* hw = f.AddAs<TBTHardware>("TBTWetter");
  auto& sensor = static_cast<TWettersensor&>(*hw->Interface());
  sensor.SetComNumber(1);
  sensor.SetSensorID(17);  // temperature and humidity
  hw->UpdatePins();
  f.GetProject().Root.RemovePinStubs(*hw);
  f.GetProject().Root.CreatePinStubs(*hw);
  ASSERT_EQ(hw->OutputCount, 2);
  // The outputs count the device's readings from the last: 0 humidity, 1 temperature.
  using Readings = std::pair<Value, Value>;
  auto readings = [&] { return Readings(CircuitFixture::Val(hw, 1), CircuitFixture::Val(hw, 0)); };
  const Readings first(21.5L, 55);
  f.Start();
  dev.SendPaced(Record(17, {0x01, 0x57, 55, 0, 0}), 19200);
  ASSERT_TRUE(StepUntil(f, [&] { return readings() == first; }));
  dev.WaitSent();

  dev.Send(std::string("\x02\x11\x01\x10", 4));
  dev.Send(std::string(300, '\x55'));
  dev.Send(Record(18, {0x00, 0x10, 20, 0, 0}));  // another sensor
  f.Step(400);
  EXPECT_EQ(readings(), first);

  dev.CloseMaster();
  const auto t0 = std::chrono::steady_clock::now();
  f.Step(200);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_EQ(readings(), first);
  f.Stop();
}

// A clock that moves one millisecond at every reading: the supply's pauses
// take no real time.
struct TickingClock : FakeClock {
  TickingClock() { frequency = 1000; }
  int64_t PerformanceCounter() override { return counter++; }
};

// The supply gets exactly its commands, once per change; when it is gone
// the run goes on.
TEST(SerialInstrumentsPty, Digi35GetsItsCommands) {
  TickingClock clock;
  SetClock(&clock);
  {
    Instrument dev;
    CircuitFixture f;
    auto* src = f.Source(3);
    auto* hw = f.AddAs<TBTHardware>("TBTVoltcraft_DIGI_35_CPU");
    static_cast<TSerialInterface&>(*hw->Interface()).SetComNumber(1);
    for (int i = 0; i < 3; ++i) f.Wire(src, i, hw, i);
    src->SetAnalog(0, 12.34L);
    src->SetAnalog(1, 0.5L);
    src->SetLogic(2, true);
    f.Start();
    f.Step();
    const std::string first = "V123\r\nC050\r\nE\r";
    EXPECT_EQ(dev.Receive(first.size()), AsBytes(first));
    f.Step(5);
    EXPECT_TRUE(dev.Receive(1, 100).empty());
    src->SetAnalog(0, 40);
    src->SetLogic(2, false);
    f.Step(3);
    const std::string second = "V350\r\nL\r";
    EXPECT_EQ(dev.Receive(second.size()), AsBytes(second));

    dev.CloseMaster();
    src->SetAnalog(0, 1);
    const auto t0 = std::chrono::steady_clock::now();
    f.Step(50);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    f.Stop();
  }
  SetClock(nullptr);
}

}  // namespace
}  // namespace telvarin::hw
