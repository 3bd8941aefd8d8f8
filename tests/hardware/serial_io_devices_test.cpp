// The serial I/O interfaces through the fake serial line: the bytes each
// sends for given pins, the pins after given answers, stuffing, pacing,
// silent devices and the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/clock_service.h"
#include "hardware/bt_hardware.h"
#include "hardware/serial_io_devices.h"
#include "hardware/serial_line_fake.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin::hw {
namespace {

using Bytes = std::vector<uint8_t>;

// Each character becomes one byte, so Str("A5\x06") gives the hex digits of an M232 answer
// followed by its acknowledge byte 06.
Bytes Str(const std::string& s) { return {s.begin(), s.end()}; }
// Value is compared as a double within 1e-9, so scaled readings such as 5 * 128 / 255 can be
// checked without exact equality.
void ExpectNear(Value v, double expected) { EXPECT_NEAR(static_cast<double>(v), expected, 1e-9); }
// Parts are joined in the order given; M232("r") below becomes 01 'r' 0D.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One step of a script: what the device answers before it, and what the
// program sends in it.
struct Turn {
  // Bytes queued on the fake line just before the step, so the device can read them during that
  // same step.
  Bytes reply;
  // Everything the program wrote during the step, compared as a whole; an empty list means the
  // step must send nothing.
  Bytes sent;
};

// Each test talks to devices only through the fake serial ports and the fake clock; the case-table
// tests call SetUp and TearDown themselves around every case, so both must be safe to run more
// than once.
class SerialIO : public ::testing::Test {
 protected:
  // Both buffers are emptied under the fake's lock, so a case never sees bytes left over from the
  // previous one.
  void SetUp() override {
    ClearPortTable();
    SetClock(&clock);
    std::lock_guard<std::mutex> g(fake.World->Lock);
    fake.World->Written.clear();
    fake.World->Incoming.clear();
  }
  // Every started device is stopped while the port table and clock are still in place; only then
  // are both cleared.
  void TearDown() override {
    for (auto& d : devices_) d->SimStop();
    devices_.clear();
    ClearPortTable();
    SetClock(nullptr);
  }

  // A device on COM1, started and kept until the test ends; whatever its
  // start sent is in Sent().
  template <typename T>
  T* Start(const std::function<void(T&)>& before = {}) {
    // COM1 is fixed for every device started here; the closed-port test depends on that when it
    // marks a device path missing.
    auto d = std::make_unique<T>();
    d->SetComNumber(1);
    // The hook runs before SimStart, so settings such as M232 line directions or Ravar outputs
    // already shape the start frame.
    if (before) before(*d);
    d->SimStart();
    // The raw pointer stays valid until TearDown, because devices_ keeps ownership.
    T* raw = d.get();
    devices_.push_back(std::move(d));
    return raw;
  }
  // The written bytes are moved out and the buffer cleared again, because a moved-from vector is
  // valid but unspecified; each call returns only what was written since the previous call.
  Bytes Sent() {
    std::lock_guard<std::mutex> g(fake.World->Lock);
    Bytes w = std::move(fake.World->Written);
    fake.World->Written.clear();
    return w;
  }
  // Bytes are appended, not replaced, so anything the device has not yet read stays queued ahead
  // of them.
  void Reply(const Bytes& b) {
    std::lock_guard<std::mutex> g(fake.World->Lock);
    fake.World->Incoming.insert(fake.World->Incoming.end(), b.begin(), b.end());
  }
  // Each turn queues its reply, runs exactly one MachEsJetzt step, then compares that step's
  // output; a failure names the class and the turn index.
  void Play(TIOInterface& d, const std::vector<Turn>& turns) {
    for (std::size_t i = 0; i < turns.size(); ++i) {
      Reply(turns[i].reply);
      d.MachEsJetzt();
      EXPECT_EQ(Sent(), turns[i].sent) << d.ClassName() << " turn " << i;
    }
  }
  // Output pins of the combined list from the bits of a word.
  static void SetOutputs(TIOInterface& d, uint32_t bits, int count, int first = 0) {
    // Bit i sets pin first+i to 5 or 0; for example bits 0x05 with count 8 puts pins 0 and 2 high
    // and the other six low.
    for (int i = 0; i < count; ++i) d.SetPinValue(first + i, (bits >> i) & 1 ? 5 : 0);
  }
  static Value Pin(const TIOInterface& d, std::size_t port, std::size_t pin) { return d.Ports[port]->Pins[pin].Value; }
  static uint32_t InBits(const TIOInterface& d, std::size_t port) {
    uint32_t bits = 0;
    const auto& pins = d.Ports[port]->Pins;
    // Only values strictly above 2.5 count as set, so a pin at exactly 2.5 reads as 0.
    for (std::size_t i = 0; i < pins.size(); ++i)
      if (pins[i].Value > 2.5L) bits |= 1u << i;
    return bits;
  }

  FakeSerialPorts fake;
  FakeClock clock;

 private:
  // Owns every device made by Start; TearDown stops them in order and releases them.
  std::vector<std::unique_ptr<SerialIODevice>> devices_;
};

// ---- CompuLAB and SIOS -------------------------------------------------------------------------

TEST_F(SerialIO, CompuLabAlternatesDigitalAndAnalogRequests) {
  auto d = Start<TCompuLab>();
  // Starting a CompuLAB sends nothing; the first bytes go out on the first step.
  EXPECT_EQ(Sent(), Bytes{});
  clock.counter = 4711;  // readings carry the time they were taken
  // Pins 0 and 2 high give the output byte 05, which is repeated after every 48.
  SetOutputs(*d, 0x05, 8);
  // Each step resends 48 05 followed by one request, cycling through 40 (digital), 3C, 40, 3A. A
  // new request goes out only once the previous one has been answered by a single byte.
  Play(*d, {
               {{}, {0x48, 0x05, 0x40}},
               {{}, {}},  // no answer yet: nothing more goes out
               {{0xA5}, {}},
               {{}, {0x48, 0x05, 0x3C}},
               {{0x80}, {}},
               {{}, {0x48, 0x05, 0x40}},
               {{0x5A}, {}},
               {{}, {0x48, 0x05, 0x3A}},
               {{0xFF}, {}},
               {{}, {0x48, 0x05, 0x40}},
           });
  // The digital answers were A5 and then 5A; the later one wins.
  EXPECT_EQ(InBits(*d, 1), 0x5Au);
  EXPECT_EQ(d->Ports[1]->Pins[0].Timestamp, 4711);
  // Channel 0 answered 0x80 = 128, giving 5 * 128 / 255 ≈ 2.51 V; channel 1 answered FF, giving
  // full scale.
  ExpectNear(Pin(*d, 2, 0), 5 * 128 / 255.0);
  ExpectNear(Pin(*d, 2, 1), 5);
}

TEST_F(SerialIO, SiosServesBothOutputPortsAndFourChannels) {
  auto d = Start<TSios>();
  // The start sends three two-byte frames, 10 00, 40 00 and 41 00, before any step runs.
  EXPECT_EQ(Sent(), (Bytes{0x10, 0x00, 0x40, 0x00, 0x41, 0x00}));
  // Pins 0 and 7 high make the digital output byte 0x81.
  SetOutputs(*d, 0x81, 8);
  d->SetPinValue(8, 2.5L);  // AOA: code 128 (ties to even from 127.5)
  d->SetPinValue(9, 5);     // AOB: 255
  // Digital frames 10 81 20 alternate with analog frames; 40 (code 128) and 41 (code 255) take
  // turns, and the third byte walks the ASCII channel digits '0', '1', '2'.
  Play(*d, {
               {{}, {0x10, 0x81, 0x20}},
               {{0x3C}, {}},
               {{}, {0x40, 128, '0'}},
               {{0x33}, {}},
               {{}, {0x10, 0x81, 0x20}},
               {{0x00}, {}},
               {{}, {0x41, 255, '1'}},
               {{0x66}, {}},
               {{}, {0x10, 0x81, 0x20}},
               {{0x01}, {}},
               {{}, {0x40, 128, '2'}},
               {{0xFF}, {}},
           });
  // The digital answers were 3C, 00 and 01; the last one stands.
  EXPECT_EQ(InBits(*d, 2), 0x01u);
  ExpectNear(Pin(*d, 3, 0), 5 * 0x33 / 255.0);
  ExpectNear(Pin(*d, 3, 1), 5 * 0x66 / 255.0);
  ExpectNear(Pin(*d, 3, 2), 2.5);  // C and D go to 2.5
}

// ---- M232 -------------------------------------------------------------------------------

Bytes M232(const std::string& body) { return Cat({{0x01}, Str(body), {0x0D}}); }

TEST_F(SerialIO, M232WithAllLinesAsInputsStillSendsFFAndWaitsForTheAcknowledge) {
  auto d = Start<TM232>();
  // The start frame body is "M0"; since every line is an input, output port 0 has no pins.
  EXPECT_EQ(Sent(), M232("M0"));
  EXPECT_EQ(d->Ports[0]->PinCount(), 0);
  // Nothing goes out until the start frame's 06 arrives. After that, write, "r" and "a0" follow
  // one another, each waiting for its own 06; the 15 byte does not end the wait.
  Play(*d, {
               {{}, {}},  // the start frame's acknowledge comes first
               {{0x06}, M232("WFF")},
               {{}, {}},
               {{0x15}, {}},  // not the acknowledge
               {{0x06}, {}},
               {{}, M232("r")},
               {Str("A5\x06"), {}},
               {{}, {}},
               {{}, {}},
               {{}, M232("a0")},
               {Str("3FF\x06"), {}},
               {{}, {}},
               {{}, {}},
               {{}, {}},
               {{}, M232("WFF")},
               {{0x06}, {}},
               {{}, M232("r")},
           });
  EXPECT_EQ(InBits(*d, 1), 0xA5u);
  // "3FF" is 1023, scaled against 1024: 5 * 1023 / 1024 ≈ 4.995 V.
  ExpectNear(Pin(*d, 2, 0), 5 * 1023 / 1024.0);
  EXPECT_EQ(d->Ports[2]->Pins[0].Timestamp, clock.counter);
}

TEST_F(SerialIO, M232WithoutAStartAcknowledgeGoesOnAfterAWhile) {
  auto d = Start<TM232>();
  // Drops the start frame so that only later steps are checked.
  Sent();
  Play(*d, {{{}, {}}});
  // One millisecond before kStartAckMs the device still waits; 2 ms later it gives up on the
  // acknowledge and sends the write frame.
  clock.AdvanceSeconds((TM232::kStartAckMs - 1) / 1000.0);
  Play(*d, {{{}, {}}});
  clock.AdvanceSeconds(0.002);
  Play(*d, {{{}, M232("WFF")}});
}

TEST_F(SerialIO, M232LinesMoveBetweenPortsInLineOrder) {
  // Lines are switched to outputs in the order 6, 1, before the start frame is built.
  auto d = Start<TM232>([](TM232& m) {
    m.SetLineDirection(6, false);
    m.SetLineDirection(1, false);
  });
  Sent();
  auto labels = [&](std::size_t port) {
    std::string s;
    for (const TPin& p : d->Ports[port]->Pins) s += p.Label + " ";
    return s;
  };
  // Output pins are listed in line order (1, then 6), whatever order the calls came in.
  EXPECT_EQ(labels(0), "I01 I06 ");
  EXPECT_EQ(labels(1), "I00 I02 I03 I04 I05 I07 ");
  EXPECT_EQ(d->OutPinCount, 2);
  d->SetPinValue(0, 5);  // line 1 high, line 6 low
  d->SetPinValue(1, 0);
  Play(*d, {{{0x06}, M232("WBF")}, {{0x06}, {}}, {{}, M232("r")}, {Str("A5\x06"), {}}, {{}, {}}, {{}, {}}});
  // A5: lines 0, 2, 5, 7.
  EXPECT_EQ(InBits(*d, 1), 0b110011u);
  d->SetLineDirection(1, true);
  EXPECT_EQ(labels(0), "I06 ");
  EXPECT_EQ(labels(1), "I00 I01 I02 I03 I04 I05 I07 ");
}

TEST_F(SerialIO, M232AnswerCollectionIsBounded) {
  auto d = Start<TM232>();
  Sent();
  Play(*d, {{{0x06}, M232("WFF")}, {{0x06}, {}}, {{}, M232("r")}});
  // 43 bytes: two hex digits, forty extra digits, then the acknowledge; one step per byte.
  Reply(Cat({Str("3C"), Bytes(40, 'F'), {0x06}}));
  for (int k = 0; k < 43; ++k) {
    d->MachEsJetzt();
    EXPECT_LE(d->Port(1).Answer.size(), SerialIOPort::kAnswerLimit);
  }
  // No new request goes out during these steps, and the first two digits still decide the lines
  // (3C) even though the answer overran kAnswerLimit.
  EXPECT_EQ(Sent(), Bytes{});
  EXPECT_EQ(InBits(*d, 1), 0x3Cu);
}

// A dialog host that plays the user's part and then answers OK or Cancel.
struct ScriptedHost : DialogHost {
  // Plays the user's part; its return value stands for OK (true) or Cancel (false).
  std::function<bool(DialogModel&)> Run;
  bool Execute(DialogModel& m) override { return Run(m); }
};

TEST_F(SerialIO, M232DialogAppliesAtOnceAndCancelMovesLinesBack) {
  TM232 d;
  ScriptedHost host;
  SetDialogHost(&host);
  // Creates the dialog, fills it from the device, installs the user script, and applies the dialog
  // only when ShowDialog returns true. The pointer is cleared afterwards because the dialog dies
  // with this lambda.
  auto open = [&d](const std::function<bool(TM232Dlg&)>& user) {
    auto dialog = d.CreateDialog();
    d.Dialog = dialog.get();
    d.getKonfigData();
    ScriptedHost& h = static_cast<ScriptedHost&>(*GetDialogHost());
    h.Run = [&user](DialogModel& m) { return user(static_cast<TM232Dlg&>(m)); };
    if (d.ShowDialog()) d.ApplyDialog();
    d.Dialog = nullptr;
  };
  open([&d](TM232Dlg& m) {
    EXPECT_EQ(m.Memo1.front(), Text("Das M232 wird über eine", "The M232 is connected"));
    struct Case {
      int tag;
      int outputs;  // output pins right after the click
    } clicks[] = {{4, 1}, {16, 2}, {15, 1}, {3, 0}, {6, 1}, {12, 2}};  // lines 1 out, 7 out, 7 in, 1 in, 2 out, 5 out
    for (const Case& c : clicks) {
      m.Click(c.tag);
      EXPECT_EQ(d.Ports[0]->PinCount(), c.outputs) << "tag " << c.tag;
    }
    // This edit and all the clicks must be undone by the Cancel below.
    d.Ports[0]->Pins[0].Description = "edited";
    return false;
  });
  EXPECT_EQ(d.Ports[0]->PinCount(), 0);
  EXPECT_EQ(d.Ports[1]->Pins[2].Description, "Digital I/O 2");
  EXPECT_EQ(d.LineDirections(), (std::array<bool, 8>{true, true, true, true, true, true, true, true}));
  // OK takes the radio states.
  open([](TM232Dlg& m) {
    m.Input[3] = false;
    return true;
  });
  EXPECT_EQ(d.OutPinLabel(0), "I03");
  SetDialogHost(nullptr);
}

// ---- PC-IO 16 and CSI 7002 ------------------------------------------------------------------------

TEST_F(SerialIO, StuffedOutputFramesTakeTheirCheckByteFromUnstuffedValues) {
  struct Case {
    bool pcio;
    uint32_t word;
    Bytes frame;
  } cases[] = {
      {true, 0x0001, {0x01, 'C', 0x10, 0x81, 0x00, 0x43, 0x04}},
      {true, 0x0004, {0x01, 'C', 0x10, 0x84, 0x00, 0x46, 0x04}},
      {true, 0x1000, {0x01, 'C', 0x00, 0x10, 0x90, 0x52, 0x04}},
      {true, 0x0043, {0x01, 'C', 0x43, 0x00, 0x10, 0x81, 0x04}},  // check byte 01 is stuffed too
      {true, 0xA55A, {0x01, 'C', 0x5A, 0xA5, 0xBD, 0x04}},
      {false, 0x01, {0x01, 'A', 0x10, 0x11, 0x41, 0x04}},
      {false, 0x04, {0x01, 'A', 0x10, 0x14, 0x44, 0x04}},
      {false, 0x10, {0x01, 'A', 0x10, 0x20, 0x50, 0x04}},
      {false, 0x50, {0x01, 'A', 0x50, 0x10, 0x20, 0x04}},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty fake line and a clean port table.
    SetUp();
    if (c.pcio) {
      auto d = Start<TELVInterface>();
      // The PC-IO start frame must be acknowledged with 04; only then does the input request 01 F
      // G 04 go out, and the output frame follows after the answer.
      EXPECT_EQ(Sent(), (Bytes{0x01, 'S', 'R', 0x04}));
      SetOutputs(*d, c.word, 16);
      // The start's 04, then one input round.
      Play(*d, {{{0x04}, {}}, {{}, {0x01, 'F', 'G', 0x04}}, {{0x01, 0, 0, 0x04}, {}}, {{}, {}}, {{}, {}}, {{}, {}},
                {{}, c.frame}, {{}, {}}});
    } else {
      auto d = Start<TCSI7002>();
      EXPECT_EQ(Sent(), Bytes{});
      SetOutputs(*d, c.word, 8);
      Play(*d, {{{}, c.frame}, {{}, {}}});
    }
    TearDown();
  }
}

TEST_F(SerialIO, StuffedInputAnswersAreUnstuffed) {
  struct Case {
    bool pcio;
    Bytes answer;
    uint32_t bits;
  } cases[] = {
      {true, {0x01, 0x10, 0x81, 0x10, 0x90, 0x04}, 0x1001},
      {true, {0x01, 0x34, 0x12, 0x04}, 0x1234},
      {true, {0x01, 0x10, 0x84, 0x04}, 0xFFFF},  // too short: the pins stay
      {false, {0x01, 0x10, 0x14, 0x04}, 0x04},
      {false, {0x55, 0x01, 0x10, 0x20, 0x77, 0x04}, 0x10},  // bytes before the 01 are dropped
      {false, {0x10, 0x04}, 0xFF},  // no 01: the pins stay
  };
  for (const Case& c : cases) {
    SetUp();
    SerialIODevice* d = c.pcio ? static_cast<SerialIODevice*>(Start<TELVInterface>()) : Start<TCSI7002>();
    // Inputs are preset high, so an answer that is rejected leaves all ones (FFFF or FF).
    for (TPin& p : d->Ports[1]->Pins) p.Value = 5;
    Reply({0x04});  // the start's or the first output's acknowledge
    // Four steps with the 04 queued bring either device to its input request.
    for (int k = 0; k < 4; ++k) d->MachEsJetzt();  // to the input request
    Reply(c.answer);
    // One step per answer byte; for example 10 81 10 90 unstuffs to low 01 and high 10, giving
    // 0x1001.
    for (std::size_t k = 0; k < c.answer.size(); ++k) d->MachEsJetzt();
    // Even a rejected answer ends the exchange at its 04, so the port stops waiting.
    EXPECT_FALSE(d->Port(1).Waiting);
    EXPECT_EQ(InBits(*d, 1), c.bits) << testing::PrintToString(c.answer);
    TearDown();
  }
}

TEST_F(SerialIO, StuffedCollectionIsBoundedAndOutputsGoOnlyOnChange) {
  auto d = Start<TCSI7002>();
  SetOutputs(*d, 0x81, 8);
  // Output 81 gives check 01 ^ 'A' ^ 81 = C1; after the 04 the input request 01 D E 04 follows.
  Play(*d, {{{}, {0x01, 'A', 0x81, 0xC1, 0x04}}, {{0x04}, {}}, {{}, {0x01, 'D', 'E', 0x04}}});
  // Thirty bytes with no 04, so the answer never completes and must stay within kAnswerLimit.
  Reply(Bytes(30, 0x55));
  for (int k = 0; k < 30; ++k) {
    d->MachEsJetzt();
    EXPECT_LE(d->Port(1).Answer.size(), SerialIOPort::kAnswerLimit);
  }
  Play(*d, {{{0x04}, {}}, {{}, {}},  // unchanged outputs are not sent again
            {{}, {0x01, 'D', 'E', 0x04}}});
}

// ---- silent devices ----------------------------------------------------------------------------

TEST_F(SerialIO, AnAnswerThatNeverComesKeepsThePortWaitingAndSendsNothingElse) {
  struct Case {
    std::function<SerialIODevice*()> start;
    std::size_t waitingPort;
  } cases[] = {
      {[this] { return static_cast<SerialIODevice*>(Start<TCompuLab>()); }, 1},
      {[this] { return static_cast<SerialIODevice*>(Start<TSios>()); }, 2},
      {[this] { return static_cast<SerialIODevice*>(Start<TM232>()); }, 0},
      {[this] { return static_cast<SerialIODevice*>(Start<TELVInterface>()); }, 0},
      {[this] { return static_cast<SerialIODevice*>(Start<TCSI7002>()); }, 0},
      {[this] { return static_cast<SerialIODevice*>(Start<TRavar_USB_IO24>()); }, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    auto d = c.start();
    // One second is beyond any start-acknowledge wait, so each device has sent its first request.
    clock.AdvanceSeconds(1);  // past any wait for a start acknowledge
    d->MachEsJetzt();
    Sent();
    // Changing an output while the port waits must not produce any frame of its own.
    for (int k = 0; k < 50; ++k) d->SetPinValue(0, k % 2 ? 5 : 0), d->MachEsJetzt();
    EXPECT_EQ(Sent(), Bytes{}) << d->ClassName();
    EXPECT_TRUE(d->Port(c.waitingPort).Waiting) << d->ClassName();
    TearDown();
  }
}

TEST_F(SerialIO, AClosedPortMakesEveryExchangeDoNothing) {
  // The fake refuses to open this path, so COM1 stays closed for the CompuLAB.
  fake.World->Missing.insert("/dev/ttyS0");
  auto d = Start<TCompuLab>();
  d->SetPinValue(0, 5);
  Reply({0x12});
  for (int k = 0; k < 5; ++k) d->MachEsJetzt();
  EXPECT_EQ(Sent(), Bytes{});
  // With the port closed nothing is sent, and no request is left pending either.
  EXPECT_FALSE(d->Port(1).Waiting);
}

// ---- fischertechnik --------------------------------------------------------------------------------

TEST_F(SerialIO, IntelligentInterfacePacesAndFilesAnalogByTheLastCommand) {
  auto d = Start<TFT_Intelligent>();
  // The output byte is 0x81.
  SetOutputs(*d, 0b10000001, 8);  // M1L and M4R
  auto after = [this](double ms) { clock.AdvanceSeconds(ms / 1000); };
  // The first step sends C5 81; the commands alternate C5 and C9, each followed by the output
  // byte.
  Play(*d, {{{}, {0xC5, 0x81}}});
  after(10);
  // The next command waits until 20 ms have passed since the last one.
  Play(*d, {{{}, {}}});  // within 20 ms: nothing
  after(10);
  Play(*d, {{{0x0F, 0x01, 0xFF}, {0xC9, 0x81}}});
  EXPECT_EQ(InBits(*d, 1), 0x0Fu);
  // The answer is the input byte followed by a two-byte code, high byte first: 01 FF = 511, scaled
  // 100 * 511 / 1023 ≈ 49.95.
  ExpectNear(Pin(*d, 2, 0), 100 * 511 / 1023.0);  // after C9: EX
  after(20);
  Play(*d, {{{0xF0, 0x03, 0xFF}, {0xC5, 0x81}}});
  EXPECT_EQ(InBits(*d, 1), 0xF0u);
  ExpectNear(Pin(*d, 2, 1), 100);  // after C5: EY
  after(20);
  Play(*d, {{{0x00, 0x7F}, {0xC9, 0x81}}});  // half an answer stays queued
  EXPECT_EQ(InBits(*d, 1), 0xF0u);
  after(20);
  // The queued 00 7F plus this 00 completes the answer: inputs 00 and code 0x7F00 = 32512, which
  // is above 1023.
  Play(*d, {{{0x00}, {0xC5, 0x81}}});
  EXPECT_EQ(InBits(*d, 1), 0x00u);
  ExpectNear(Pin(*d, 2, 1), 100);  // code 0x7F00 lies beyond the range: clamped
}

TEST_F(SerialIO, IntelligentInterfaceWithExtension) {
  auto d = Start<TFT_IntelligentExtension>();
  // Pins 0 to 7 give output byte 03 and pins 8 to 15 give 30; both follow the command.
  SetOutputs(*d, 0x03, 8);
  SetOutputs(*d, 0x30, 8, 8);
  Play(*d, {{{}, {0xC6, 0x03, 0x30}}});
  clock.AdvanceSeconds(0.02);
  // Four answer bytes: two input bytes, then the code 00 0A = 10.
  Play(*d, {{{0x11, 0x22, 0x00, 0x0A}, {0xCA, 0x03, 0x30}}});
  EXPECT_EQ(InBits(*d, 2), 0x11u);
  EXPECT_EQ(InBits(*d, 3), 0x22u);
  ExpectNear(Pin(*d, 4, 1), 100 * 10 / 1023.0);  // after CA: EY
  clock.AdvanceSeconds(0.02);
  Play(*d, {{{0, 0, 0x01, 0x00}, {0xC6, 0x03, 0x30}}});
  // Code 01 00 = 256.
  ExpectNear(Pin(*d, 4, 0), 100 * 256 / 1023.0);  // after C6: EX
}

// ---- Ravar USB I/O 24 ------------------------------------------------------------------------------

TEST_F(SerialIO, RavarPortsTakeTurnsAndOutputsGoOnChange) {
  // Port B is made an output before the start, so the direction frames send FF for A and C and 00
  // for B.
  auto d = Start<TRavar_USB_IO24>([](TRavar_USB_IO24& r) { r.SetOutput(1, true); });
  EXPECT_EQ(Sent(), (Bytes{0x21, 'A', 0xFF, 0x21, 'B', 0x00, 0x21, 'C', 0xFF}));
  EXPECT_EQ(d->OutPinCount, 8);
  EXPECT_EQ(d->OutPinLabel(0), "B0");
  // All eight B pins high make 21 B FF, followed by the read request 'a'.
  SetOutputs(*d, 0xFF, 8);
  // Port A is read first; of the two answer bytes only 34 is kept. B is skipped because it is an
  // output, C's answer 80 follows, and the turn returns to A.
  Play(*d, {
               {{}, {0x21, 'B', 0xFF, 'a'}},
               {{}, {}},
               {{0x12, 0x34}, {}},  // the last byte counts
               {{}, {}},            // B is an output: the turn passes
               {{}, {'c'}},
               {{0x80}, {}},
               {{}, {'a'}},
           });
  EXPECT_EQ(InBits(*d, 0), 0x34u);
  EXPECT_EQ(InBits(*d, 2), 0x80u);
  // Only the change sends a frame: FF with bit 3 cleared is F7.
  d->SetPinValue(3, 0);
  Play(*d, {{{}, {0x21, 'B', 0xF7}}});
}

TEST_F(SerialIO, RavarDialogChecksSetTheDirections) {
  TRavar_USB_IO24 d;
  auto dialog = d.CreateDialog();
  d.Dialog = dialog.get();
  d.getKonfigData();
  auto& m = static_cast<TRavarDlg&>(*dialog);
  // A new device starts with all three ports as inputs.
  EXPECT_EQ(m.Output, (std::array<bool, 3>{false, false, false}));
  DialogForm form;
  m.Describe(form);
  const auto checks = std::count_if(form.Fields.begin(), form.Fields.end(),
                                    [](const DialogField& f) { return f.Type == DialogField::Kind::Check; });
  EXPECT_EQ(checks, 3);
  // Checking A and C makes 16 output pins, with C0 right after A7 at index 8, and leaves B as the
  // only input port.
  m.Output = {true, false, true};
  d.ApplyDialog();
  EXPECT_EQ(d.OutPinCount, 16);
  EXPECT_EQ(d.OutPinLabel(8), "C0");
  EXPECT_EQ(d.InPinLabel(0), "B0");
  d.Dialog = nullptr;
}

// ---- stored form, line settings, memo ---------------------------------------------------------------

TEST_F(SerialIO, LineSettingsAndStoredTail) {
  struct Case {
    std::function<std::unique_ptr<SerialIODevice>()> make;
    uint32_t baud;
    int parity, stopBits;
    std::size_t tailBooleans;
  } cases[] = {
      {[] { return std::make_unique<TCompuLab>(); }, 19200, 0, 2, 0},
      {[] { return std::make_unique<TSios>(); }, 19200, 0, 2, 0},
      {[] { return std::make_unique<TM232>(); }, 2400, 0, 0, 8},
      {[] { return std::make_unique<TELVInterface>(); }, 38400, 1, 2, 0},
      {[] { return std::make_unique<TCSI7002>(); }, 38400, 1, 2, 0},
      {[] { return std::make_unique<TFT_Intelligent>(); }, 9600, 0, 0, 0},
      {[] { return std::make_unique<TFT_IntelligentExtension>(); }, 9600, 0, 0, 0},
      {[] { return std::make_unique<TRavar_USB_IO24>(); }, 9600, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    auto d = c.make();
    // COM7 is chosen so that its byte can be found in the stored form below.
    d->SetComNumber(7);
    d->SimStart();
    EXPECT_EQ(fake.World->Settings.BaudRate, c.baud) << d->ClassName();
    EXPECT_EQ(fake.World->Settings.Parity, c.parity) << d->ClassName();
    EXPECT_EQ(fake.World->Settings.StopBits, c.stopBits) << d->ClassName();
    EXPECT_EQ(fake.World->Settings.DataBits, 8) << d->ClassName();
    // Every device asks for 8 data bits and leaves the control lines as they are; baud rate,
    // parity and stop bits come from the case.
    EXPECT_EQ(fake.World->Settings.LineControl, LineSettings::Lines::Keep) << d->ClassName();
    d->SimStop();
    EXPECT_EQ(d->Memo().size() > 4, true) << d->ClassName();

    TWriter w;
    d->WriteData(w);
    const Bytes& b = w.Bytes();
    ASSERT_GT(b.size(), 1 + c.tailBooleans);  // a Boolean is one tag byte
    // The com number is the last byte written before the device's own Booleans; only the M232 has
    // any, its eight line directions.
    EXPECT_EQ(b[b.size() - 1 - c.tailBooleans], 7) << d->ClassName();
    // Read into a fresh one and written again: the same bytes.
    auto again = c.make();
    TReader r(b);
    // Reading into a fresh device and writing it again must give the same bytes and must restore
    // COM7.
    again->ReadData(r);
    TWriter w2;
    again->WriteData(w2);
    EXPECT_EQ(w2.Bytes(), b) << d->ClassName();
    EXPECT_EQ(static_cast<TSerialInterface&>(*again).ComNumber, 7);
    TearDown();
  }
}

TEST_F(SerialIO, M232StoresItsDirectionsAfterTheComNumber) {
  TM232 d;
  d.SetComNumber(3);
  d.SetLineDirection(2, false);
  TWriter w;
  d.WriteData(w);
  TWriter tail;
  tail.WriteByte(3);
  for (int n = 0; n < 8; ++n) tail.WriteBoolean(n != 2);
  const Bytes& b = w.Bytes();
  EXPECT_EQ(Bytes(b.end() - static_cast<long>(tail.Bytes().size()), b.end()), tail.Bytes());
  TM232 back;
  TReader r(b);
  back.ReadData(r);
  EXPECT_FALSE(back.LineDirections()[2]);
  EXPECT_EQ(back.OutPinLabel(0), "I02");
}

TEST_F(SerialIO, EveryDeviceIsRegisteredUnderItsClassName) {
  for (const char* cls : {"TCompuLab", "TSios", "TM232", "TELVInterface", "TCSI7002", "TFT_Intelligent",
                          "TFT_IntelligentExtension", "TRavar_USB_IO24"}) {
    // Each name must map to a real device rather than a placeholder, must report the same class
    // name, and must be a serial I/O device.
    EXPECT_FALSE(InterfaceRegistry::Instance().IsPlaceholder(cls)) << cls;
    auto d = InterfaceRegistry::Instance().Create(cls);
    ASSERT_NE(d, nullptr) << cls;
    EXPECT_STREQ(d->ClassName(), cls);
    EXPECT_NE(dynamic_cast<SerialIODevice*>(d.get()), nullptr) << cls;
  }
}

}  // namespace
}  // namespace telvarin::hw
