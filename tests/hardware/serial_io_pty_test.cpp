// The serial I/O interfaces end to end: the program opens a pseudo-terminal
// as COM1, an instrument of the test's own sits on the other side and
// answers the requests as the device would.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "hardware/bt_hardware.h"
#include "hardware/serial_io_devices.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/pty_instrument.h"

namespace telvarin::hw {
namespace {

using test::CircuitFixture;
using test::Instrument;
using Bytes = std::vector<uint8_t>;

// Steps the circuit; every byte the program sends goes to `take`, which
// answers through the instrument. Ends when `done` holds or after five
// seconds.
bool Converse(CircuitFixture& f, Instrument& dev, const std::function<void(uint8_t)>& take,
              const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    f.Step();
    for (uint8_t b : dev.Receive(1, 1)) take(b);
    if (done()) return true;
  }
  return false;
}

// The component's in-pin i (its outputs show the in-pins in reverse order).
Value InPin(const TBTHardware* h, int i) { return CircuitFixture::Val(h, h->OutputCount - 1 - i); }

TBTHardware* Place(CircuitFixture& f, const char* registryName) {
  auto* h = f.AddAs<TBTHardware>(registryName);
  static_cast<TSerialInterface*>(h->Interface())->SetComNumber(1);
  return h;
}

// A CompuLAB: 48 and the output byte; 40 asks the inputs, 3C and 3A the
// analog channels.
struct CompuLabInstrument {
  Instrument& dev;
  uint8_t inputs = 0, analogA = 0, analogB = 0;
  int outputs = -1;
  bool outputNext = false;
  void operator()(uint8_t b) {
    if (outputNext) {
      outputs = b;
      outputNext = false;
      return;
    }
    switch (b) {
      case 0x48: outputNext = true; break;
      case 0x40: dev.Send(std::string(1, static_cast<char>(inputs))); break;
      case 0x3C: dev.Send(std::string(1, static_cast<char>(analogA))); break;
      case 0x3A: dev.Send(std::string(1, static_cast<char>(analogB))); break;
      default: break;
    }
  }
};

TEST(SerialIOPseudoTerminal, CompuLabOutputsAndReadings) {
  Instrument dev;
  CircuitFixture f;
  auto* src = f.Source(8);
  auto* h = Place(f, "TBTCompuLab");
  for (int i = 0; i < 8; ++i) f.Wire(src, i, h, i);
  src->SetLogic(1, true);
  src->SetLogic(6, true);
  f.Start();
  CompuLabInstrument clab{dev, 0x3C, 51, 204};
  EXPECT_TRUE(Converse(f, dev, std::ref(clab), [&] {
    return clab.outputs == 0x42 && InPin(h, 2) == 5 && InPin(h, 8) == 1 && InPin(h, 9) == 4;
  }));
  // New inputs reach the circuit with the next request.
  clab.inputs = 0x81;
  EXPECT_TRUE(Converse(f, dev, std::ref(clab), [&] { return InPin(h, 0) == 5 && InPin(h, 7) == 5 && InPin(h, 2) == 0; }));

  // The instrument goes away: the run goes on at once, the inputs keep
  // their last values.
  dev.CloseMaster();
  const auto t0 = std::chrono::steady_clock::now();
  f.Step(200);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(InPin(h, 0), 5);
  EXPECT_EQ(InPin(h, 8), 1);
  f.Stop();
}

// An M232: frames 01 ... 0D, each acknowledged with 06; "r" answers the
// line states, "a" n the channel's code, as hex digits before the 06.
struct M232Instrument {
  Instrument& dev;
  std::string lines = "00";
  std::string analog = "000";
  std::string written;
  std::string frame;
  int frames = 0;
  void operator()(uint8_t b) {
    if (b != 0x0D) {
      frame += static_cast<char>(b);
      return;
    }
    const std::string body = frame.size() > 1 ? frame.substr(1) : "";
    frame.clear();
    ++frames;
    if (body[0] == 'W') written = body.substr(1);
    if (body == "r") dev.Send(lines + "\x06");
    else if (body[0] == 'a') dev.Send(analog + "\x06");
    else dev.Send("\x06");
  }
};

TEST(SerialIOPseudoTerminal, M232LinesAnalogAndSilence) {
  Instrument dev;
  CircuitFixture f;
  auto* src = f.Source(2);
  auto* h = f.AddAs<TBTHardware>("TBTM232");
  auto* m = static_cast<TM232*>(h->Interface());
  m->SetComNumber(1);
  m->SetLineDirection(0, false);
  m->SetLineDirection(3, false);
  h->UpdatePins();
  f.GetProject().Root.RemovePinStubs(*h);
  f.GetProject().Root.CreatePinStubs(*h);
  ASSERT_EQ(h->InputCount, 2);
  f.Wire(src, 0, h, 0);
  f.Wire(src, 1, h, 1);
  src->SetLogic(1, true);  // line 3 high, line 0 low
  f.Start();
  M232Instrument m232{dev};
  m232.lines = "F0";
  m232.analog = "200";
  // In-pins: lines 1, 2, 4, 5, 6, 7, then the six analog channels.
  EXPECT_TRUE(Converse(f, dev, std::ref(m232), [&] {
    return m232.written == "FE" && InPin(h, 0) == 0 && InPin(h, 3) == 5 && InPin(h, 5) == 5 && InPin(h, 6) == 2.5L &&
           InPin(h, 7) == 2.5L;
  }));

  // A garbled answer reads as no line set; the pins follow it.
  m232.lines = "ZZ";
  EXPECT_TRUE(Converse(f, dev, std::ref(m232), [&] { return InPin(h, 3) == 0 && InPin(h, 5) == 0; }));

  // The instrument stops answering: after its request nothing else goes out.
  const int before = m232.frames;
  bool silent = false;
  auto mute = [&](uint8_t b) {
    if (b == 0x0D) ++m232.frames;
    silent = true;
  };
  Converse(f, dev, mute, [&] { return silent; });
  f.Step(100);
  EXPECT_TRUE(dev.Receive(1, 100).empty());
  EXPECT_EQ(m232.frames, before + 1);
  f.Stop();
}

}  // namespace
}  // namespace telvarin::hw
