// Meters end to end through pseudo-terminals: a small instrument of the
// test's own answers requests or streams readings; the readings reach the
// component's outputs, bad frames change nothing, and an instrument that
// goes away raises the error pin and then zeroes the channels. The timers
// run on the real clock here, so the tests step until things happen.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "hardware/bt_hardware.h"
#include "hardware/meters.h"
#include "hardware/port_events.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/pty_instrument.h"

namespace telvarin::hw {
namespace {

using test::CircuitFixture;
using test::Instrument;
using test::StepUntil;
using Bytes = std::vector<uint8_t>;

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A 14-character frame: mode, value, unit, CR.
std::string Frame(const std::string& mode, const std::string& value, const std::string& unit) {
  return mode + std::string(7 - value.size(), ' ') + value + std::string(4 - unit.size(), ' ') + unit + "\r";
}

// The device's pin `pin` as the component outputs it (outputs run in the
// opposite order).
Value Pin(const TBTHardware* h, int pin) { return CircuitFixture::Val(h, h->OutputCount - 1 - pin); }

// Readings are decoded in double precision.
bool Is(Value v, double expected) { return std::fabs(static_cast<double>(v) - expected) <= 1e-12 * (1 + std::fabs(expected)); }

struct MeterOnCom1 {
  explicit MeterOnCom1(const char* registryName, int model = -1, const char* name = nullptr) {
    hw = f.AddAs<TBTHardware>(registryName);
    dmm = static_cast<TDMMInterface*>(hw->Interface());
    dmm->SetComNumber(1);
    if (model >= 0) {
      dmm->SetModel(model);
      dmm->Name = name;
      hw->UpdatePins();
      f.Root().RemovePinStubs(*hw);
      f.Root().CreatePinStubs(*hw);
    }
  }
  Instrument dev;
  CircuitFixture f;
  TBTHardware* hw = nullptr;
  TDMMInterface* dmm = nullptr;
};

// A polled instrument answers at once, often before the port's event
// thread looks again after the previous answer was read; answers of the
// same length must still be announced.
TEST(MeterPseudoTerminal, AnswerArrivingRightAfterAReadIsAnnounced) {
  Instrument dev;
  auto comm = std::make_shared<TCate>();
  int announced = 0;
  comm->OnRxChar = [&](TCustomComm&, int) { ++announced; };
  comm->SetPort(1);
  auto waitForAnnouncement = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    const int before = announced;
    while (announced == before && std::chrono::steady_clock::now() < until) DrainPortEvents();
    return announced > before;
  };
  char buf[16];
  for (int k = 0; k < 5; ++k) {
    dev.Send("12345");
    ASSERT_TRUE(waitForAnnouncement()) << "answer " << k;
    // Read whatever has come so far, then the rest as soon as it is there.
    int got = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (got < 5 && std::chrono::steady_clock::now() < until) got += std::max(0, comm->Read(buf, 5 - got));
    ASSERT_EQ(got, 5);
  }
  comm->SetPort(0);
}

TEST(MeterPseudoTerminal, PolledMeterAnswersAndBadFramesChangeNothing) {
  MeterOnCom1 m("TBTDMM");
  ASSERT_EQ(m.hw->OutputCount, 3);
  m.f.Start();
  EXPECT_EQ(m.dev.Receive(2), AsBytes("DD"));
  m.dev.SendPaced(Frame("DC", "-1.234", "mV"), 1200);
  EXPECT_TRUE(StepUntil(m.f, [&] { return Is(Pin(m.hw, 0), -1.234e-3); }));
  EXPECT_EQ(Pin(m.hw, 2), 0);  // error pin
  m.dev.WaitSent();
  EXPECT_EQ(m.dev.Receive(1), AsBytes("D"));  // the next request once the answer is decoded

  // Each bad answer is followed by the next request; the reading stays.
  TSerialMultimeter& meter = m.dmm->Meter();
  for (const std::string& bad : {std::string("DC -1.2"), std::string("\xFF\x13garbage\x7F", 11),
                                 Frame("DC", "9.999", "V") + Frame("DC", "9.999", "V")}) {
    m.dev.Send(bad);
    EXPECT_TRUE(StepUntil(m.f, [&] { return meter.CollectTimer.Enabled(); })) << bad;
    EXPECT_TRUE(StepUntil(m.f, [&] { return !meter.CollectTimer.Enabled(); })) << bad;
    EXPECT_TRUE(Is(Pin(m.hw, 0), -1.234e-3)) << bad;
    EXPECT_EQ(Pin(m.hw, 1), 0) << bad;
    EXPECT_EQ(m.dev.Receive(1), AsBytes("D")) << bad;
  }

  m.dev.Send(Frame("DC", "O.L", "V"));
  EXPECT_TRUE(StepUntil(m.f, [&] { return Pin(m.hw, 1) == 5; }));
  EXPECT_TRUE(Is(Pin(m.hw, 0), -1.234e-3));
  m.dev.Send(Frame("AC", "230.0", "V"));
  EXPECT_TRUE(StepUntil(m.f, [&] { return Pin(m.hw, 0) == 230; }));
  EXPECT_EQ(Pin(m.hw, 1), 0);

  // Gone: the error pin first, the channels at the next silent tick.
  m.dmm->Meter().WatchdogTimer.SetInterval(50);
  m.dev.CloseMaster();
  EXPECT_TRUE(StepUntil(m.f, [&] { return Pin(m.hw, 2) == 5; }));
  EXPECT_EQ(Pin(m.hw, 0), 230);
  EXPECT_TRUE(StepUntil(m.f, [&] { return Pin(m.hw, 0) == 0; }));
  EXPECT_EQ(Pin(m.hw, 2), 5);
  m.f.Stop();
}

TEST(MeterPseudoTerminal, StreamingLineMeter) {
  MeterOnCom1 m("TBTDMM", 13, "VC 635");
  ASSERT_EQ(m.hw->OutputCount, 2);
  m.f.Start();
  m.dev.SendPaced("DC -1.234 mV\r\n\x01zz\r\nDC 0.5", 2400);
  EXPECT_TRUE(StepUntil(m.f, [&] { return Is(Pin(m.hw, 0), -1.234e-3); }));
  EXPECT_EQ(Pin(m.hw, 1), 0);
  m.dev.WaitSent();
  m.f.Step(1000);  // the line without digits and the half line change nothing
  EXPECT_TRUE(Is(Pin(m.hw, 0), -1.234e-3));
  m.dev.SendPaced("00 V\r\n", 2400);
  EXPECT_TRUE(StepUntil(m.f, [&] { return Is(Pin(m.hw, 0), 0.5); }));
  m.dev.WaitSent();
  m.f.Stop();
  EXPECT_TRUE(m.dev.Receive(1, 100).empty());  // nothing is requested
}

TEST(MeterPseudoTerminal, ScaleIsAskedForItsWeight) {
  MeterOnCom1 m("TBTSartorius");
  m.f.Start();
  const Bytes request = {0x1B, 0x50, 0x0D, 0x0A};
  EXPECT_EQ(m.dev.Receive(4), request);
  m.dev.SendPaced(" -  12.345 g \r\n", 1200);
  EXPECT_TRUE(StepUntil(m.f, [&] { return Is(Pin(m.hw, 0), -12.345); }));
  EXPECT_EQ(Pin(m.hw, 1), 5);  // ready
  EXPECT_EQ(Pin(m.hw, 2), 0);
  m.dev.WaitSent();
  EXPECT_EQ(m.dev.Receive(4), request);
  m.f.Stop();
}

}  // namespace
}  // namespace telvarin::hw
