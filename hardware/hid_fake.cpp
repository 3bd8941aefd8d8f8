/*
 * Provides an in-memory HID backend for tests. A FakeHid is the backend while it lives and keeps
 * its devices in shared pointers. Each Open hands out a FakeHandle that shares the device's state,
 * counts itself in Handles, serves the Pending queue and logs every write. A test sets Present,
 * Openable and WritesFail to steer what enumeration, open, read and write return.
 */
#include "hardware/hid_fake.h"

#include <algorithm>
#include <cstring>

namespace telvarin::hw {

namespace {

// Holds its device's state, so that a device the test forgets cannot
// leave a dangling handle behind.
class FakeHandle : public HidDevice {
 public:
  // Shared ownership keeps the device state alive as long as any handle lives, even after the
  // FakeHid is gone.
  explicit FakeHandle(std::shared_ptr<FakeHidDevice> d) : d_(std::move(d)) { ++d_->Handles; }
  ~FakeHandle() override { --d_->Handles; }
  FakeHandle(const FakeHandle&) = delete;
  FakeHandle& operator=(const FakeHandle&) = delete;

  bool Write(const uint8_t* data, std::size_t size) override {
    if (!d_->Present || d_->WritesFail) return false;
    d_->Written.emplace_back(data, data + size);
    return true;
  }

  int Read(uint8_t* buffer, std::size_t size) override {
    if (!d_->Present) return -1;
    if (d_->Pending.empty()) return 0;
    const std::vector<uint8_t> report = std::move(d_->Pending.front());
    d_->Pending.pop_front();
    // Reports are truncated to the buffer: a 12-byte report read into 9 bytes gives 9, and the
    // rest is lost.
    const std::size_t n = std::min(size, report.size());
    if (n > 0) std::memcpy(buffer, report.data(), n);
    return static_cast<int>(n);
  }

  void FlushInput() override {
    // Counted even with nothing pending, and also for an unplugged device.
    ++d_->Flushes;
    d_->Pending.clear();
  }

 private:
  std::shared_ptr<FakeHidDevice> d_;
};

}  // namespace

FakeHid::FakeHid() { SetHidBackend(this); }

// Restores hidapi as the backend; handles still open keep working on their shared state.
FakeHid::~FakeHid() { SetHidBackend(nullptr); }

FakeHidDevice& FakeHid::Add(uint16_t vendorId, uint16_t productId, std::string path, std::string product) {
  auto d = std::make_shared<FakeHidDevice>();
  d->VendorId = vendorId;
  d->ProductId = productId;
  d->Path = std::move(path);
  d->Product = std::move(product);
  devices_.push_back(d);
  return *d;
}

FakeHidDevice* FakeHid::Find(const std::string& path) {
  for (const auto& d : devices_)
    if (d->Path == path) return d.get();
  return nullptr;
}

std::vector<HidDeviceEntry> FakeHid::Enumerate() {
  std::vector<HidDeviceEntry> list;
  for (const auto& d : devices_)
    if (d->Present) list.push_back({d->VendorId, d->ProductId, d->Path, d->Product, d->Description});
  return list;
}

std::unique_ptr<HidDevice> FakeHid::Open(const std::string& path) {
  for (const auto& d : devices_)
    if (d->Path == path && d->Present && d->Openable) {
      // Counts only successful opens; an unlisted or unopenable path returns nullptr without
      // counting.
      ++d->Opens;
      return std::make_unique<FakeHandle>(d);
    }
  return nullptr;
}

}  // namespace telvarin::hw
