// The HID layer on hidapi (hidraw). The library is initialised at the first
// use, so that programs and tests that never touch a HID device never ask
// the system for one.
#include <hidapi/hidapi.h>

#include <cwchar>
#include <mutex>

#include "core/language.h"
#include "hardware/hid.h"

namespace telvarin::hw {

namespace {

std::string WideToUtf8(const wchar_t* text) {
  std::string out;
  if (!text) return out;
  for (; *text; ++text) {
    auto c = static_cast<uint32_t>(*text);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = '?';
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool LibraryReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = hid_init() == 0; });
  return ready;
}

class HidapiDevice : public HidDevice {
 public:
  explicit HidapiDevice(hid_device* handle) : handle_(handle) {}
  ~HidapiDevice() override { hid_close(handle_); }
  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  bool Write(const uint8_t* data, std::size_t size) override { return hid_write(handle_, data, size) >= 0; }

  // hidraw hands over reports of devices without numbered reports without
  // their id; the callers count report bytes with the id first, so the 0
  // goes in front.
  int Read(uint8_t* buffer, std::size_t size) override {
    if (size < 2) return 0;
    const int n = hid_read_timeout(handle_, buffer + 1, size - 1, 0);
    if (n <= 0) return n < 0 ? -1 : 0;
    buffer[0] = 0;
    return n + 1;
  }

  void FlushInput() override {
    // Bounded, so that a device that reports without pause cannot hold the run.
    uint8_t scratch[256];
    for (int i = 0; i < 1024; ++i)
      if (hid_read_timeout(handle_, scratch, sizeof scratch, 0) <= 0) break;
  }

 private:
  hid_device* handle_;
};

class HidapiBackend : public HidBackend {
 public:
  std::vector<HidDeviceEntry> Enumerate() override {
    std::vector<HidDeviceEntry> list;
    if (!LibraryReady()) return list;
    hid_device_info* all = hid_enumerate(0, 0);
    for (const hid_device_info* d = all; d; d = d->next) {
      HidDeviceEntry e;
      e.VendorId = d->vendor_id;
      e.ProductId = d->product_id;
      e.Path = d->path ? d->path : "";
      e.Product = WideToUtf8(d->product_string);
      e.Description = d->bus_type == HID_API_BUS_USB ? Tr("USB-Eingabegerät", "USB input device")
                                                      : Tr("HID-Eingabegerät", "HID input device");
      const std::string maker = WideToUtf8(d->manufacturer_string);
      if (!maker.empty()) e.Description += " (" + maker + ")";
      list.push_back(std::move(e));
    }
    hid_free_enumeration(all);
    return list;
  }

  std::unique_ptr<HidDevice> Open(const std::string& path) override {
    if (path.empty() || !LibraryReady()) return nullptr;
    hid_device* h = hid_open_path(path.c_str());
    if (!h) return nullptr;
    return std::make_unique<HidapiDevice>(h);
  }
};

HidBackend* g_backend = nullptr;

}  // namespace

HidBackend& Hid() {
  static HidapiBackend system;
  return g_backend ? *g_backend : system;
}

void SetHidBackend(HidBackend* backend) { g_backend = backend; }

}  // namespace telvarin::hw
