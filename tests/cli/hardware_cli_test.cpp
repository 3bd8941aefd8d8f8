// telvarin-cli run --port: the serial example against a pseudo-terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "tests/support/cli_run.h"

namespace telvarin::test {
namespace {

// openpty yields a master and slave pair. The run opens the slave by its name as COM1, and the
// test reads what arrives on the master.
TEST(HardwareCli, SendValueExampleWritesFramesToThePort) {
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  const std::string example = std::string(TELVARIN_SOURCE_DIR) + "/examples/serial_send_value.prj";
  const std::string out = RunCli("run " + example + " --steps 40 --tick-every 1 --port COM1=" + name);
  EXPECT_EQ(out, "");
  std::string got;
  char buf[512];
  pollfd p{master, POLLIN, 0};
  // Reading stops once no data arrives for 200 ms or read returns zero or an error.
  while (::poll(&p, 1, 200) > 0) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  ::close(master);
  ::close(slave);
  const std::string frame = "\x02 005,00\r\n";
  ASSERT_GE(got.size(), frame.size());
  // The bytes must be a whole number of identical frames; a cut-off frame would leave a remainder.
  EXPECT_EQ(got.size() % frame.size(), 0u) << got;
  for (std::size_t k = 0; k + frame.size() <= got.size(); k += frame.size()) EXPECT_EQ(got.substr(k, frame.size()), frame);
}

// An unopenable device is reported but the run still succeeds, with no exit status printed. COM33
// is refused as an override and the run exits with an error status.
TEST(HardwareCli, MissingPortIsReportedAndBadOverridesRefused) {
  const std::string example = std::string(TELVARIN_SOURCE_DIR) + "/examples/serial_send_value.prj";
  const std::string out = RunCli("run " + example + " --steps 5 --port COM1=/nonexistent/tty");
  EXPECT_NE(out.find("COM1: Invalid device handle, access denied"), std::string::npos) << out;
  EXPECT_EQ(out.find("exit status"), std::string::npos) << out;
  const std::string bad = RunCli("run " + example + " --port COM33=/dev/null");
  EXPECT_NE(bad.find("--port needs COMn=PATH"), std::string::npos) << bad;
  EXPECT_NE(bad.find("exit status"), std::string::npos);
}

}  // namespace
}  // namespace telvarin::test
