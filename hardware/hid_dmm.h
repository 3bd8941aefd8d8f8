// USB HID devices as hardware interfaces, and the multimeter among them:
// a device chosen by its ids and which of the present devices with those
// ids it is; a meter object that asks for a reading every 200 ms and
// decodes the answer into channels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/timer_service.h"
#include "hardware/dialogs.h"
#include "hardware/hid.h"
#include "hardware/io_ports.h"

namespace telvarin::hw {

struct TDeviceInfo {
  uint16_t VendorID = 0;
  uint16_t ProductID = 0;
  std::string DevicePath;  // empty: no device
  std::string DeviceText;  // the line of the device list (Windows-1252)
  // Which of the present devices with these ids is meant, from 1; 0 none.
  uint16_t DeviceIndex = 0;
};

// A port that talks through its interface's open device.
class THIDPort : public TIOPort {
 public:
  const char* ClassName() const override { return "THIDPort"; }
  virtual void SetHandle(HidDevice* handle) { Handle = handle; }
  HidDevice* Handle = nullptr;  // not owned
};

class THIDInterface : public TIOInterface {
 public:
  THIDInterface();
  ~THIDInterface() override;
  const char* ClassName() const override { return "THIDInterface"; }

  // Entry 0 is "Kein"; then every device present, in the system's order.
  void EnumerateDevices();
  // The list entry of the chosen device (the Address-th present device with
  // its ids); 0 when it is not there.
  int FindDevice() const;
  // Only when no device is open; a path that does not open leaves none.
  void OpenHidDevice(const std::string& path);
  void CloseHidDevice();
  HidDevice* Handle() const { return handle_.get(); }

  bool SimStart() override;
  void SimStop() override;
  void BeforeRun() override;
  void Describe() override;
  void WriteIni(IniFile& file, const std::string& section) const override;
  void ReadIni(const IniFile& file, const std::string& section) override;

  std::vector<TDeviceInfo> DeviceList;
  // The chosen device; its DeviceIndex is kept in Address as well, which
  // is what the project file and HARDWARE.INI store.
  TDeviceInfo Device;

 protected:
  void SetDeviceIndex(uint16_t index);

 private:
  void PassHandle();
  std::unique_ptr<HidDevice> handle_;
};

// The channels of a HID meter and its exchange: every PollTimer period a
// request, then at most one input report, never waiting for one.
class THIDMultimeter {
 public:
  THIDMultimeter();
  virtual ~THIDMultimeter() = default;
  THIDMultimeter(const THIDMultimeter&) = delete;
  THIDMultimeter& operator=(const THIDMultimeter&) = delete;

  // n channels "Kanal i" / "Ki", all 0.
  void SetKanalAnz(int n);
  int KanalAnz() const { return static_cast<int>(Values.size()); }
  // Channel n counted from 1; 0 beyond the last.
  double GetChannelValue(int n) const;
  void ZeroValues();

  // A request, then the reports pending (a few at most).
  void PollTick();
  // Writes the request; a refused write zeroes the channels.
  void Poll();
  // One pending report into RxText; a report ending FA completes a frame.
  // False when none was pending.
  bool ReadReport();
  virtual void Parse() {}

  // The start of a run: the request goes out, the reports that were
  // pending are dropped one period later, and the exchange begins after
  // another period (nothing waits in between).
  void Start();
  void Stop();

  std::string DisplayText;  // Windows-1252
  std::vector<double> Values;
  std::vector<std::string> ChannelNames;
  std::vector<std::string> ChannelLabels;
  HidDevice* Handle = nullptr;  // not owned
  std::string RxText;
  bool Answered = false;
  PeriodicTimer PollTimer;

 private:
  bool flushDue_ = false;
};

// Three displays of four digits each; channel 4 is the overrange flag.
class TMetexHID : public THIDMultimeter {
 public:
  TMetexHID();
  void Parse() override;
};

class THIDDMMInPort : public THIDPort {
 public:
  THIDDMMInPort();
  const char* ClassName() const override { return "THIDDMMInPort"; }
  void SetHandle(HidDevice* handle) override;
  // Takes the meter and builds the pins from its channels, then "Error".
  void SetMeter(std::unique_ptr<THIDMultimeter> meter);
  Value ReadPinValue(int32_t index) const override;
  int64_t GetPinTimestamp(int32_t index) const override;

  std::unique_ptr<THIDMultimeter> Meter;
};

// The device dialog: the device list as the connection, and the model box.
// Laid out as the device settings dialog, so that the same view shows it
// with its pin editor.
struct THIDDlg : TCLabDlg {
  void Describe(DialogForm& form) override;
  std::vector<std::string> ModelList;
  int32_t ModelIndex = 0;
};

class THID_DMM : public THIDInterface {
 public:
  THID_DMM();
  const char* ClassName() const override { return "THID_DMM"; }

  std::unique_ptr<THIDMultimeter> CreateMeter(int type) const;
  int TypeOfModel(const std::string& name) const;
  void FillModelList(std::vector<std::string>& list) const;
  // A new meter of the type; rebuildPins false keeps the pins (as read from
  // a file, with the user's texts and ranges).
  void SetModel(int type, bool rebuildPins = true);
  THIDDMMInPort& DmmPort() const { return static_cast<THIDDMMInPort&>(*Ports[0]); }
  THIDMultimeter& Meter() const { return *DmmPort().Meter; }

  bool SimStart() override;
  void SimStop() override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;

  std::vector<std::string> ModelList;
  uint8_t ModelType = 0;

 protected:
  bool KeepsStoredName() const override { return true; }
};

}  // namespace telvarin::hw
