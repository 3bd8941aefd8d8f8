// A small instrument of the test's own on the master side of a
// pseudo-terminal: the program opens the terminal side as its COM port
// (COM1 unless told otherwise), the test sends and receives bytes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "hardware/port_map.h"
#include "tests/support/circuit_fixture.h"

namespace telvarin::test {

class Instrument {
 public:
  explicit Instrument(int com = 1) : com_(com) {
    char name[256];
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    Path = name;
    hw::SetComDevicePath(com_, Path);
    // Raw: no echo, no line editing, bytes pass as they are.
    termios t{};
    if (tcgetattr(slave_, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(slave_, TCSANOW, &t);
    }
  }
  ~Instrument() {
    if (sender_.joinable()) sender_.join();
    CloseMaster();
    if (slave_ >= 0) ::close(slave_);
    hw::ResetComDevicePaths();
  }
  // Sends one byte per byte time (10 bits at `baud`), on a thread of its
  // own; WaitSent ends it.
  void SendPaced(std::string text, int baud = 9600) {
    WaitSent();
    const auto byteTime = std::chrono::microseconds(10'000'000 / baud);
    sender_ = std::thread([this, text, byteTime] {
      for (char c : text) {
        (void)!::write(master_, &c, 1);
        std::this_thread::sleep_for(byteTime);
      }
    });
  }
  // Sends at once, as one write.
  void Send(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }
  void WaitSent() {
    if (sender_.joinable()) sender_.join();
  }
  // What the program sent, until count bytes or the time-out.
  std::vector<uint8_t> Receive(std::size_t count, int timeoutMs = 2000) {
    std::vector<uint8_t> got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < count && std::chrono::steady_clock::now() < until) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      uint8_t buf[256];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.insert(got.end(), buf, buf + n);
    }
    return got;
  }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  std::string Path;

 private:
  int com_;
  int master_ = -1, slave_ = -1;
  std::thread sender_;
};

// Steps until the predicate holds or two seconds pass.
template <typename F>
bool StepUntil(CircuitFixture& f, F done, int seconds = 2) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    f.Step();
    if (done()) return true;
  }
  return false;
}

}  // namespace telvarin::test
