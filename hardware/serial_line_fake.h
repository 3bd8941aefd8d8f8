// A serial line in memory, for tests: what the device "sends" is put into
// Incoming, what the program writes lands in Written.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "hardware/serial_line.h"

namespace telvarin::hw {

// Shared between the test and the lines it creates (one per open).
struct FakeSerialWorld {
  std::mutex Lock;
  std::set<std::string> Missing;  // paths that do not exist
  std::set<std::string> Busy;     // paths another program holds
  std::deque<uint8_t> Incoming;
  std::vector<uint8_t> Written;
  std::vector<std::string> Opened;  // every successful open, in order
  LineSettings Settings;
  uint32_t Modem = 0;
  bool Dtr = false, Rts = false, Break = false;
  bool ModemLinesWork = true;  // false: answer ENOTTY like a pseudo-terminal
  bool HungUp = false;         // the device went away: writes fail
};

std::unique_ptr<SerialLine> CreateFakeSerialLine(std::shared_ptr<FakeSerialWorld> world);

// Installs fakes for every port opened until the object ends.
class FakeSerialPorts {
 public:
  FakeSerialPorts();
  ~FakeSerialPorts();
  std::shared_ptr<FakeSerialWorld> World = std::make_shared<FakeSerialWorld>();
};

}  // namespace telvarin::hw
