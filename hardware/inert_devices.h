// The devices whose exchange with the hardware is not built yet: port
// I/O cards and registers, the Kolter modules, the modem-line converters
// and the devices behind vendor drivers. Each has its ports, pins and stored settings, so that every
// project loads, runs (its outputs stay at 0) and is saved again as it
// was read; at run time it talks to nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "hardware/serial.h"

namespace telvarin::hw {

// A setting stored beside the device records, kept as read.
struct StoredField {
  enum Kind : uint8_t {
    Integer,   // tagged integer
    Boolean,   // tagged Boolean
    RawWord,   // two raw bytes, least significant first
    ComByte,   // the COM number as one raw byte (serial devices)
    ComInteger // the COM number as a tagged integer (meters)
  };
  Kind Type;
  int32_t Value = 0;
};

struct InertDeviceSpec;

// A port that may carry settings after its record.
class TInertPort : public TIOPort {
 public:
  explicit TInertPort(const char* className) : className_(className) {}
  const char* ClassName() const override { return className_; }
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  std::vector<StoredField> Fields;

 private:
  const char* className_;
};

// A device reached through a port address, a device number or its own COM
// handle.
class TInertInterface : public TIOInterface {
 public:
  explicit TInertInterface(const InertDeviceSpec& spec);
  const char* ClassName() const override;
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  std::string OutPinLabel(int32_t i) const override;
  std::string OutPinName(int32_t i) const override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;
  void WriteIni(IniFile& file, const std::string& section) const override;
  void ReadIni(const IniFile& file, const std::string& section) override;
  void Describe() override;

  std::vector<StoredField> Before, After;

 protected:
  bool KeepsStoredName() const override;

 private:
  const InertDeviceSpec& spec_;
};

// A device on a COM port of the shared table. It never opens the port.
class TInertSerialInterface : public TSerialInterface {
 public:
  explicit TInertSerialInterface(const InertDeviceSpec& spec);
  const char* ClassName() const override;
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  bool SimStart() override { return TIOInterface::SimStart(); }
  void SimStop() override { TIOInterface::SimStop(); }
  void Reset() override { TIOInterface::Reset(); }
  void Describe() override;

  std::vector<StoredField> Before, After;

 protected:
  bool KeepsStoredName() const override;

 private:
  const InertDeviceSpec& spec_;
};

// The class names still served by a placeholder (a real class replaces
// its row when it is linked in).
std::vector<const char*> InertDeviceClasses();

// The first line of their description, shown in their dialogs: they load,
// store and run, but do not reach their hardware yet.
std::string NoHardwareYetText();

}  // namespace telvarin::hw
