// HID devices in memory, for tests: each has its ids, path and product
// string, records the output reports written to it and delivers the input
// reports queued for it. While a FakeHid lives, it is the HID backend.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "hardware/hid.h"

namespace telvarin::hw {

struct FakeHidDevice {
  uint16_t VendorId = 0;
  uint16_t ProductId = 0;
  std::string Path;
  std::string Product;
  std::string Description = "USB input device";
  bool Present = true;     // false: unplugged (not listed; open handles fail)
  bool Openable = true;    // false: listed, but opening fails
  bool WritesFail = false;
  std::vector<std::vector<uint8_t>> Written;  // every output report, in order
  std::deque<std::vector<uint8_t>> Pending;   // input reports, report id first
  int Opens = 0;    // successful opens
  int Handles = 0;  // handles open now
  int Flushes = 0;
};

class FakeHid : public HidBackend {
 public:
  FakeHid();
  ~FakeHid() override;
  FakeHid(const FakeHid&) = delete;
  FakeHid& operator=(const FakeHid&) = delete;

  // Listed in the order added.
  FakeHidDevice& Add(uint16_t vendorId, uint16_t productId, std::string path, std::string product);
  FakeHidDevice* Find(const std::string& path);

  std::vector<HidDeviceEntry> Enumerate() override;
  std::unique_ptr<HidDevice> Open(const std::string& path) override;

 private:
  std::vector<std::shared_ptr<FakeHidDevice>> devices_;
};

}  // namespace telvarin::hw
