// telvarin-cli run --port with a weather sensor receiver and a DIGI 35
// supply on two pseudo-terminals: the supply's commands show that the run
// has opened its ports, then a weather record goes in and the probe prints
// its temperature.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hardware/bt_hardware.h"
#include "hardware/serial.h"
#include "project/project_file.h"
#include "tests/support/circuit_fixture.h"
#include "tests/support/temp_folder.h"

namespace telvarin::test {
namespace {

struct Pty {
  Pty() {
    char name[256];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    Path = name;
    termios t{};
    if (tcgetattr(slave, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(slave, TCSANOW, &t);
    }
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  // What the program wrote, until `end` arrived or the time is up.
  std::string ReadUntil(const std::string& end, int timeoutMs) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.find(end) == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  int master = -1, slave = -1;
  std::string Path;
};

TEST(SerialInstrumentsCli, WeatherReadingAndSupplyCommandsThroughPorts) {
  Pty weatherLine, supplyLine;
  ASSERT_FALSE(weatherLine.Path.empty());
  ASSERT_FALSE(supplyLine.Path.empty());
  TempFolder dir;
  const std::string project = dir.Path() + "instruments.prj";
  std::string ref;
  {
    CircuitFixture f;
    auto* weather = f.AddAs<hw::TBTHardware>("TBTWetter");  // an outdoor sensor at address 0
    static_cast<hw::TSerialInterface&>(*weather->Interface()).SetComNumber(1);
    auto* supply = f.AddAs<hw::TBTHardware>("TBTVoltcraft_DIGI_35_CPU");  // open inputs: 5
    static_cast<hw::TSerialInterface&>(*supply->Interface()).SetComNumber(2);
    ref = weather->Designator();
    SaveProject(project, f.GetProject());
    hw::ClearPortTable();
  }

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    const std::vector<std::string> args = {TELVARIN_CLI, "run", project, "--steps", "100000000000", "--quiet",
                                           "--port", "COM1=" + weatherLine.Path, "--port",
                                           "COM2=" + supplyLine.Path, "--probe", ref};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);

  const std::string commands = supplyLine.ReadUntil("E\r", 10000);
  // The receiver is open now; records go in until the run is stopped.
  const std::string record("\x02\x00\x01\x10\x00\x00\x00\x03", 8);  // 14.4 degrees
  for (int k = 0; k < 10; ++k) {
    (void)!::write(weatherLine.master, record.data(), record.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGINT);
  std::string printed;
  char buf[256];
  ssize_t n = 0;
  while ((n = ::read(out[0], buf, sizeof buf)) > 0) printed.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);

  EXPECT_EQ(commands, "V050\r\nC250\r\nE\r");
  EXPECT_EQ(printed, ref + " 14.4\n");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
}

}  // namespace
}  // namespace telvarin::test
