// End to end through pseudo-terminals: the program opens the terminal side
// as its COM port, a small instrument of the test's own sits on the other
// side and sends at the line's byte rate, so frames arrive split over reads.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <dirent.h>
#include <time.h>

#include <chrono>
#include <set>
#include <thread>

#include "hardware/bt_hardware.h"
#include "hardware/io_com.h"
#include "hardware/port_events.h"
#include "hardware/port_map.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/pty_instrument.h"

namespace telvarin::hw {
namespace {

using test::CircuitFixture;
using test::Instrument;
using test::StepUntil;
using Bytes = std::vector<uint8_t>;

TEST(PseudoTerminal, SequenceAndValueAreSentOnFallingEdges) {
  Instrument dev;
  CircuitFixture f;
  auto* src = f.Source(9);
  auto* seq = f.AddAs<TBTHardware>("TBTCOM_SendText");
  auto* com = static_cast<TComInterface*>(seq->Interface());
  com->SetComNumber(1);
  static_cast<TComBytefolgeOutPort*>(com->ComPort())->Sequences[1 + 5] = "\"AB\" 13 $0d $1G5";
  auto* val = f.AddAs<TBTHardware>("TBTCOM_SendValue");
  static_cast<TComInterface*>(val->Interface())->SetComNumber(1);
  for (int i = 0; i < 9; ++i) f.Wire(src, i, seq, i);
  f.Wire(src, 0, val, 0);
  f.Wire(src, 8, val, 1);
  f.Start();
  src->SetLogic(0, true);  // code 5: bits 0 and 2; the value 5 from bit 0
  src->SetLogic(2, true);
  src->SetLogic(8, true);
  f.Step();
  src->SetLogic(8, false);
  f.Step();
  const std::string value = " 00005,000\r\n";
  Bytes expected = {0x41, 0x42, 0x0D, 0x0D, 0x15, 0x0D, 0x0A};
  expected.insert(expected.end(), value.begin(), value.end());
  EXPECT_EQ(dev.Receive(expected.size()), expected);
  f.Step(10);
  EXPECT_TRUE(dev.Receive(1, 100).empty());  // a steady low sends nothing more
  f.Stop();
}

TEST(PseudoTerminal, NumbersFromTheInstrumentReachTheCircuit) {
  Instrument dev;
  CircuitFixture f;
  auto* src = f.Source(1);
  auto* hw = f.AddAs<TBTHardware>("TBTCOM_ReceiveValue");
  static_cast<TComInterface*>(hw->Interface())->SetComNumber(1);
  f.Wire(src, 0, hw, 0);
  f.Start();
  // Replies that would put infinity or more than the pin's range into the
  // circuit are bad frames: the value drops to 0.
  const std::vector<std::pair<std::string, Value>> readings = {
      {"T=-12,5\r", -12.5L}, {"X=1e5000\r", 0}, {"U=230.25 V\r", 230.25L}, {"X=-2e99\r", 0}, {"9.5e98\r", 9.5e98L}};
  for (const auto& [text, v] : readings) {
    src->SetLogic(0, true);
    f.Step();
    src->SetLogic(0, false);
    f.Step();
    dev.SendPaced(text);
    EXPECT_TRUE(StepUntil(f, [&] { return CircuitFixture::Val(hw, 0) == 0; })) << text;
    dev.WaitSent();
    EXPECT_EQ(CircuitFixture::Val(hw, 1), v) << text;
  }
  f.Stop();
}

TEST(PseudoTerminal, SerialRelayCardProtocol) {
  Instrument dev;
  CircuitFixture f;
  auto* src = f.Source(16);
  auto* hw = f.AddAs<TBTHardware>("TBTRelaisSeriell");
  auto* rel = static_cast<TSerRelais*>(hw->Interface());
  rel->SetComNumber(1);
  rel->SetKartenAnz(2);
  hw->UpdatePins();
  f.GetProject().Root.RemovePinStubs(*hw);
  f.GetProject().Root.CreatePinStubs(*hw);
  for (int i = 0; i < 16; ++i) f.Wire(src, i, hw, i);
  src->SetLogic(8, true);  // card 2, relays 1 and 3
  src->SetLogic(10, true);
  f.Start();
  f.Step(3);
  const Bytes expected = {1, 1, 0, 0, 3, 2, 5, 4};
  EXPECT_EQ(dev.Receive(expected.size()), expected);
  src->SetLogic(0, true);
  f.Step();
  EXPECT_EQ(dev.Receive(4), (Bytes{3, 1, 1, 3}));
  f.Stop();
}

TEST(PseudoTerminal, InstrumentGoneMidRunGivesNeutralValues) {
  Instrument dev;
  CircuitFixture f;
  auto* src = f.Source(2);
  auto* recv = f.AddAs<TBTHardware>("TBTCOM_ReceiveByte");
  static_cast<TComInterface*>(recv->Interface())->SetComNumber(1);
  auto* send = f.AddAs<TBTHardware>("TBTCOM_SendByte");
  static_cast<TComInterface*>(send->Interface())->SetComNumber(1);
  f.Wire(src, 0, recv, 0);
  f.Wire(src, 1, send, 8);
  f.Start();
  src->SetLogic(0, true);
  f.Step();
  src->SetLogic(0, false);
  f.Step();
  dev.CloseMaster();
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < 200; ++k) {
    src->SetLogic(1, k % 2 == 0);
    f.Step();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_EQ(CircuitFixture::Val(recv, 0), 5);  // still waiting
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(CircuitFixture::Val(recv, j), 0);
  f.Stop();
}

// The ids of this process's threads.
std::set<pid_t> Threads() {
  std::set<pid_t> ids;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ids.insert(static_cast<pid_t>(std::atoi(e->d_name)));
    ::closedir(d);
  }
  return ids;
}

// The processor time one thread of this process has used, through its
// thread clock (the clock id that pthread_getcpuclockid makes of a thread id).
std::chrono::nanoseconds ThreadCpuTime(pid_t tid) {
  const auto clock = static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6u);
  timespec ts{};
  if (::clock_gettime(clock, &ts) != 0) return std::chrono::nanoseconds::max();
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

TEST(PseudoTerminal, HungUpLineLeavesTheEventThreadIdle) {
  using namespace std::chrono_literals;
  Instrument dev;
  auto comm = std::make_shared<TCate>();
  int errors = 0;
  comm->OnErr = [&](TCustomComm&, uint32_t) { ++errors; };
  const std::set<pid_t> before = Threads();
  comm->SetPort(1);
  std::vector<pid_t> fresh;
  for (pid_t t : Threads())
    if (!before.count(t)) fresh.push_back(t);
  ASSERT_EQ(fresh.size(), 1u);  // the port's event thread
  const pid_t events = fresh.front();
  ASSERT_NE(ThreadCpuTime(events), std::chrono::nanoseconds::max());

  dev.CloseMaster();  // unplugged
  const auto start = ThreadCpuTime(events);
  std::this_thread::sleep_for(1s);
  const auto used = ThreadCpuTime(events) - start;
  DrainPortEvents();
  EXPECT_EQ(errors, 1);  // the hang-up was seen and reported once
  EXPECT_LT(used, 50ms) << "event thread used " << used.count() / 1000000 << " ms of processor time in one second";
  comm->SetPort(0);  // ends the thread
  EXPECT_FALSE(Threads().count(events));
}

}  // namespace
}  // namespace telvarin::hw
