// The device model every hardware component uses: a device (TIOInterface)
// owns its ports (TIOPort), each port its connections (TPin). Device
// families derive from these and only add what their device needs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dialog_seam.h"
#include "core/stream.h"
#include "core/value.h"

namespace telvarin {
class IniFile;
}

namespace telvarin::hw {

// A device text in the chosen language, as Windows-1252 bytes (names and
// descriptions are stored in project files).
std::string Text(const char* german, const char* english);

// One connection of a port.
struct TPin {
  std::string Description;  // long text, editable by the user
  std::string Label;        // short label at the component's pin
  int32_t PortIndex = 0;    // only in an interface's combined list
  int32_t PinIndex = 0;
  ::telvarin::Value RangeMin = 0;
  ::telvarin::Value RangeMax = 5;
  bool RangeEditable = false;
  ::telvarin::Value Value = 0;
  uint16_t RawMin = 0;
  uint16_t RawMax = 255;
  int64_t Timestamp = 0;
};

// Copies what a dialog edits (not the value, time or indexes).
void CopyPin(TPin& target, const TPin& source);
Value RawStep(const TPin& pin);
// The pin's value as a device code: clamped to RawMin..RawMax, rounded
// half to even.
uint16_t ValueToRaw(const TPin& pin);
void RawToValue(TPin& pin, int32_t raw);
// At most the last four characters as hex digits; anything else counts 0.
uint16_t HexToWord(std::string_view text);
// Four upper-case hex digits.
std::string WordToHex(uint16_t w);

class TIOPort {
 public:
  TIOPort() = default;
  virtual ~TIOPort() = default;
  TIOPort(const TIOPort&) = delete;
  TIOPort& operator=(const TIOPort&) = delete;

  virtual const char* ClassName() const { return "TIOPort"; }

  virtual int32_t PinCount() const { return static_cast<int32_t>(Pins.size()); }
  virtual void MachEsJetzt() {}
  virtual void SetPinValue(int32_t index, Value v);
  virtual Value GetPinValue(int32_t index) const;
  virtual Value ReadPinValue(int32_t index) const;
  virtual int64_t GetPinTimestamp(int32_t index) const;
  virtual void Reset();
  virtual void ApplyDialog() { Describe(); }
  virtual void getKonfigData() {}
  virtual void WriteData(TWriter& w) const;
  virtual void ReadData(TReader& r);
  virtual void ClearPins() { Pins.clear(); }
  virtual bool SimStart();
  virtual void SimStop() { Running = false; }
  virtual void BeforeRun() {}
  virtual void Describe();
  virtual void Acknowledge() {}
  virtual int EnablePortAccess() { return 0; }

  void AddPin(std::string description, std::string label, Value rangeMin, Value rangeMax, bool rangeEditable);
  // Pauses a bus operation; ends early when the run stops. A negative time
  // waits its absolute value without the idle calls.
  void Wait(int32_t milliseconds);

  // Checked pin access for device code: a file may carry fewer pins than
  // the class makes; missing ones read 0 and take no writes.
  Value Level(int32_t i) const { return i >= 0 && i < PinCount() ? Pins[i].Value : 0; }
  bool High(int32_t i) const { return Level(i) > kThreshold; }
  void Put(int32_t i, Value v) {
    if (i >= 0 && i < static_cast<int32_t>(Pins.size())) Pins[i].Value = v;
  }

  std::vector<std::string> Info;
  std::vector<TPin> Pins;
  uint16_t Address = 0;
  std::string Name;
  DialogModel* Dialog = nullptr;
  bool Running = false;
  bool IsInput = false;
  bool Busy = false;
  std::function<void()> OnIdle;
  bool NoMessages = false;

 protected:
  // Whether a stored name replaces the constructor's (meters keep the
  // chosen model in it).
  virtual bool KeepsStoredName() const { return false; }
};

// Eight digital pins "Bit n" labelled prefix + n.
void AddDigitalPins(TIOPort& port, const char* labelPrefix);

class TDOutPort : public TIOPort {
 public:
  TDOutPort();
  const char* ClassName() const override { return "TDOutPort"; }
};
class TDInPort : public TIOPort {
 public:
  TDInPort();
  const char* ClassName() const override { return "TDInPort"; }
};
class TAOutPort : public TIOPort {
 public:
  TAOutPort();
  const char* ClassName() const override { return "TAOutPort"; }
};
class TAInPort : public TIOPort {
 public:
  TAInPort();
  const char* ClassName() const override { return "TAInPort"; }
};

class TIOInterface : public TIOPort {
 public:
  TIOInterface();
  const char* ClassName() const override { return "TIOInterface"; }

  int32_t PinCount() const override;
  void MachEsJetzt() override;
  void SetPinValue(int32_t index, Value v) override;
  Value GetPinValue(int32_t index) const override;
  Value ReadPinValue(int32_t index) const override;
  int64_t GetPinTimestamp(int32_t index) const override;
  void Reset() override;
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  bool SimStart() override;
  void SimStop() override;
  void BeforeRun() override;
  void Describe() override;
  void Acknowledge() override;

  virtual std::string InPinName(int32_t i) const;
  virtual std::string OutPinName(int32_t i) const;
  virtual std::string InPinLabel(int32_t i) const;
  virtual std::string OutPinLabel(int32_t i) const;
  // Shows the open dialog through the dialog host; a non-OK result
  // restores the pins as they were before it. True on OK.
  virtual bool ShowDialog();
  virtual std::unique_ptr<DialogModel> CreateDialog() { return nullptr; }
  // Puts back the pins that ShowDialog kept (a device that changed its
  // ports in the dialog restores them first).
  virtual void CancelDialog();
  virtual void PropagateAddress();
  virtual void FreePorts();
  virtual void WriteIni(IniFile& file, const std::string& section) const;
  virtual void ReadIni(const IniFile& file, const std::string& section);
  // By default from the device table entry of the class; "HW",
  // "Hardware" and "Interface" for a class without one.
  virtual std::string Praefix() const;
  virtual std::string BiboName() const;
  virtual std::string Beschriftung() const;

  // Builds the combined list (out-pins first); returns the in-pin count.
  int32_t RebuildPins();
  int32_t InPinCount() const { return PinCount() - OutPinCount; }

  std::vector<std::unique_ptr<TIOPort>> Ports;
  int32_t OutPinCount = 8;
  int32_t HelpContext = 35500;

 protected:
  // Component inputs that belong to no port (they come first; the device
  // handles them in its SetPinValue).
  int32_t ExtraInputs = 0;
  // The combined entry, when index names one.
  const TPin* Entry(int32_t index) const;
  TIOPort* PortOf(const TPin& entry) const;

 private:
  std::vector<std::vector<TPin>> dialogPins_;  // each port's pins while a dialog is open
};

// The interface classes by class name, so that a stored interface is made
// again from its name.
class InterfaceRegistry {
 public:
  using Factory = std::function<std::unique_ptr<TIOInterface>()>;
  static InterfaceRegistry& Instance();
  // A real class replaces a placeholder of the same name, whichever of the
  // two registers first (static registration has no order across files).
  void Register(std::string name, Factory f);
  // A stand-in that loads, stores and runs at 0 until the real class exists.
  void RegisterPlaceholder(std::string name, Factory f);
  bool Contains(std::string_view name) const;
  bool IsPlaceholder(std::string_view name) const;
  // Unknown names: nullptr.
  std::unique_ptr<TIOInterface> Create(std::string_view name) const;

 private:
  struct Entry {
    std::string Name;
    Factory Make;
    bool Placeholder;
  };
  Entry* Find(std::string_view name);
  const Entry* Find(std::string_view name) const;
  std::vector<Entry> entries_;
};

template <typename T>
struct RegisterInterface {
  RegisterInterface() {
    InterfaceRegistry::Instance().Register(T().ClassName(), [] { return std::make_unique<T>(); });
  }
};

}  // namespace telvarin::hw
