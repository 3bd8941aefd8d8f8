// telvarin-cli run --port with a serial multimeter on a pseudo-terminal: an
// instrument of the test's own answers every request while the run goes on.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "hardware/bt_hardware.h"
#include "hardware/serial.h"
#include "tests/cli/cli_fixture.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

class MetersCli : public Cli {};

TEST_F(MetersCli, MultimeterReadingReachesTheProbes) {
  Project p;
  auto* h = dynamic_cast<hw::TBTHardware*>(gen::Place(p.Root, "TBTDMM", 300, 300));
  ASSERT_NE(h, nullptr);
  static_cast<hw::TSerialInterface*>(h->Interface())->SetComNumber(1);
  const std::string path = Write("dmm.prj", p);

  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios t{};
  if (tcgetattr(slave, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
  }
  // Every "D" gets a 14-character frame: -1.234 mV.
  std::atomic<bool> stop{false};
  std::atomic<int> requests{0};
  std::thread instrument([&] {
    const std::string frame = "DC -1.234  mV\r";
    while (!stop) {
      pollfd pf{master, POLLIN, 0};
      if (::poll(&pf, 1, 20) <= 0) continue;
      char buf[64];
      const ssize_t n = ::read(master, buf, sizeof buf);
      for (ssize_t k = 0; k < n; ++k)
        if (buf[k] == 'D') {
          ++requests;
          (void)!::write(master, frame.data(), frame.size());
        }
    }
  });
  // Virtual time, 1 us a step: the 200 ms collect window is 200000 steps,
  // and the run ends before the first watchdog tick (2 s), so a busy
  // machine that answers late cannot make the error pin flicker.
  const Result r = Run("run " + path + " --steps 1900000 --step-time 0.001 --quiet --port COM1=" + name +
                       " --probe DMM1.0 --probe DMM1.1 --probe DMM1.2");
  stop = true;
  instrument.join();
  ::close(master);
  ::close(slave);
  EXPECT_EQ(r.Status, 0) << r.Err;
  // Outputs run from the error pin to channel 1.
  EXPECT_EQ(r.Out, "DMM1.0 0\nDMM1.1 0\nDMM1.2 -0.001234\n") << r.Err;
  EXPECT_GE(requests, 3);  // two on opening, one after each decoded answer
}

}  // namespace
}  // namespace telvarin
