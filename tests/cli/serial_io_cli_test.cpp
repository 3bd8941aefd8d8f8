// telvarin-cli run --port with a CompuLAB on a pseudo-terminal: an
// instrument of the test's own answers the requests while the run goes on.
#include <gtest/gtest.h>
#include <fcntl.h>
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

class SerialIOCli : public Cli {};

TEST_F(SerialIOCli, CompuLabReadingsReachTheProbes) {
  Project p;
  auto* h = dynamic_cast<hw::TBTHardware*>(gen::Place(p.Root, "TBTCompuLab", 300, 300));
  ASSERT_NE(h, nullptr);
  static_cast<hw::TSerialInterface*>(h->Interface())->SetComNumber(1);
  const std::string path = Write("compulab.prj", p);

  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios t{};
  if (tcgetattr(slave, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
  }
  // Digital inputs A5, analog A 51 (1 V), analog B 204 (4 V); the output
  // byte the program sends is kept.
  std::atomic<bool> stop{false};
  std::atomic<int> outputs{-1};
  std::thread instrument([&] {
    bool outputNext = false;
    while (!stop) {
      pollfd pf{master, POLLIN, 0};
      if (::poll(&pf, 1, 20) <= 0) continue;
      uint8_t buf[256];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) continue;
      for (ssize_t k = 0; k < n; ++k) {
        const uint8_t b = buf[k];
        if (outputNext) {
          outputs = b;
          outputNext = false;
          continue;
        }
        const uint8_t answer = b == 0x40 ? 0xA5 : b == 0x3C ? 51 : b == 0x3A ? 204 : 0;
        if (b == 0x48) outputNext = true;
        else if (answer || b == 0x40) (void)!::write(master, &answer, 1);
      }
    }
  });
  // Outputs 0 and 1 show analog B and A, outputs 2 to 9 the digital inputs
  // 7 down to 0.
  const Result r = Run("run " + path + " --steps 300000 --quiet --port COM1=" + name +
                       " --probe CLAB1.0 --probe CLAB1.1 --probe CLAB1.2 --probe CLAB1.9");
  stop = true;
  instrument.join();
  ::close(master);
  ::close(slave);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "CLAB1.0 4\nCLAB1.1 1\nCLAB1.2 5\nCLAB1.9 5\n") << r.Err;
  EXPECT_EQ(outputs, 0xFF);  // open inputs read high
}

}  // namespace
}  // namespace telvarin
