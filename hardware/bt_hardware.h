// TBTHardware: the circuit component of every hardware device. It hands
// its inputs to the device, lets it work, and copies the device's results
// to its outputs, once per step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/grundbt.h"
#include "hardware/io_ports.h"

namespace telvarin {
class TPlatine;
}

namespace telvarin::hw {

struct DeviceEntry {
  const char* RegistryName;
  const char* InterfaceClass;  // empty: no device
  const char* PaletteDe;
  const char* PaletteEn;
  const char* Prefix;
  const char* CaptionDe;
  const char* CaptionEn;
  int32_t Help;
};

const std::vector<DeviceEntry>& DeviceTable();
// The entry of a registry name (without regard to case) or of an interface
// class name; nullptr when none.
const DeviceEntry* FindDevice(std::string_view registryName);
const DeviceEntry* FindDeviceByInterface(std::string_view interfaceClass);
// The palette library a device is offered in.
const char* DeviceLibrary(std::string_view registryName);

class TBTHardware : public TGrundBT {
 public:
  // A component without a device, as projects store it.
  TBTHardware();
  // A component with the device of a registry name. An interface class
  // that is not built into this program raises the loader's
  // "class not found" error.
  explicit TBTHardware(const DeviceEntry& entry);
  ~TBTHardware() override;

  const char* ClassName() const override { return "TBTHardware"; }

  void Paint(Canvas& canvas) override;
  std::string PaletteNote() const override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  void EditProperties() override;
  void Calculate() override;
  void ResetState() override;
  void SimulationStop() override;
  void NameInputs() override;
  void NameOutputs() override;
  void PrepareRun(TPlatine& root) override;
  // The counts come from the device after its record is read.
  PinCounts RunnablePinCounts(PinCounts stored) const override { return stored; }
  bool OutputIsAnalog(int32_t i) const override { return true; }

  // Takes a new device (or none) and everything the component shows of it.
  void SetInterface(std::unique_ptr<TIOInterface> device);
  // Pin counts and labels from the device (after loading or editing).
  void UpdatePins();

  TIOInterface* Interface() const { return interface_.get(); }
  std::string Caption;  // at most 40 characters

 private:
  std::unique_ptr<TIOInterface> interface_;
};

// The device class of a hardware component (its interface's class name);
// empty for any other object and for a component without a device.
std::string DeviceClassOf(const TIOBauteil& object);

}  // namespace telvarin::hw
