// The base of every device on a COM port: the port binding, the shared
// table of port objects, opening at run start and closing at its end.
#pragma once

#include <memory>

#include "hardware/comm.h"
#include "hardware/dialogs.h"
#include "hardware/io_ports.h"

namespace telvarin::hw {

// The port objects by COM number (0 to 19). Devices on one number share
// one object and so one set of line settings. Ports hold shared
// references: an object dropped from the table while other devices still
// point at it stays alive until they let go.
std::shared_ptr<TCate>& PortTableEntry(int com);
void ClearPortTable();

class TSerialPort : public TIOPort {
 public:
  const char* ClassName() const override { return "TSerialPort"; }
  std::shared_ptr<TCate> Comm;
};

class TSerialDOutPort : public TSerialPort {
 public:
  TSerialDOutPort();
  const char* ClassName() const override { return "TSerialDOutPort"; }
};

class TSerialDInPort : public TSerialPort {
 public:
  TSerialDInPort();
  const char* ClassName() const override { return "TSerialDInPort"; }
};

class TSerialInterface : public TIOInterface {
 public:
  TSerialInterface();
  const char* ClassName() const override { return "TSerialInterface"; }

  void SetComNumber(int n);
  TCate& CommObject();
  std::shared_ptr<TCate> CommShared();
  virtual void InitPort();

  void PropagateAddress() override;
  bool SimStart() override;
  void SimStop() override;
  void Reset() override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;
  void Describe() override;
  void WriteIni(IniFile& file, const std::string& section) const override;
  void ReadIni(const IniFile& file, const std::string& section) override;

  int16_t ComNumber = 0;

 protected:
  // The COM list of the dialog: up to COM19 here, COM9 for the COM
  // components and relay cards.
  virtual int DialogComCount() const { return 19; }
  // Opens the port; a failure is reported to the problem receiver and the
  // device runs on without a port.
  void OpenPort();
};

// The dialog's device line for COM number `com` of the list's `count`.
void OfferDevicePath(TCLabDlg& d, int com, int count);
// A device the user typed or picked becomes the lasting choice of the COM
// number chosen; choosing another number alone remaps nothing.
void ApplyDevicePath(const TCLabDlg& d, int com);

// Writes bytes and swallows the failure of a port that went away: during a
// run a device never throws. Returns the bytes written (0 on failure).
int WriteQuietly(TCate* comm, const void* data, int count);

}  // namespace telvarin::hw
