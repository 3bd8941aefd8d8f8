// USB HID devices behind one small interface: hidapi over the kernel's
// hidraw nodes, and an in-process fake for tests (hardware/hid_fake.h).
// Nothing above this layer knows which one it talks to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace telvarin::hw {

// One device present, as the system lists it.
struct HidDeviceEntry {
  uint16_t VendorId = 0;
  uint16_t ProductId = 0;
  std::string Path;         // what Open takes
  std::string Product;      // the device's product string, UTF-8
  std::string Description;  // what kind of device it is, UTF-8
};

// An open device; closed when destroyed.
class HidDevice {
 public:
  virtual ~HidDevice() = default;
  // One output report, report id first. False when the device refused it.
  virtual bool Write(const uint8_t* data, std::size_t size) = 0;
  // One pending input report, report id first, at most `size` bytes. Never
  // waits: 0 when none is pending, -1 when the device failed (unplugged).
  virtual int Read(uint8_t* buffer, std::size_t size) = 0;
  // Drops every input report that is pending.
  virtual void FlushInput() = 0;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;
  // The devices present; empty when the system offers no HID access.
  virtual std::vector<HidDeviceEntry> Enumerate() = 0;
  // nullptr when the path cannot be opened.
  virtual std::unique_ptr<HidDevice> Open(const std::string& path) = 0;
};

// The backend in use: hidapi unless a test installed another.
HidBackend& Hid();
// Installs a backend (nullptr restores hidapi). Not owned.
void SetHidBackend(HidBackend* backend);

}  // namespace telvarin::hw
