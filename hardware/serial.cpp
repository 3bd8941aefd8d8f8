/*
 * Keeps one shared port object per COM number in a table and runs each serial device's port
 * through it. The device's COM number picks its table slot, and InitPort leaves the object on port
 * 0, which is closed. SimStart hands the shared object to every serial port, then opens the real
 * COM number, and SimStop purges input and closes it again. SetComNumber carries the line settings
 * to the new slot's object and drops the old one from the table. The dialog and the INI section
 * handle both the number and, through the port map, the device path that number opens.
 */
#include "hardware/serial.h"

#include <array>

#include "core/ini_file.h"
#include "hardware/port_events.h"
#include "hardware/port_map.h"

namespace telvarin::hw {

namespace {

// Slot 0 means no port; slots 1 to kMaxComNumber are the COM numbers. Being a function-local
// static, the table is built on first use.
std::array<std::shared_ptr<TCate>, kMaxComNumber + 1>& Table() {
  static std::array<std::shared_ptr<TCate>, kMaxComNumber + 1> table;
  return table;
}

void Report(const TCate& comm, int com, const ECommError& e) {
  ReportPortProblem("COM" + std::to_string(com) + ": " + e.what() + (e.Detail.empty() ? "" : "- " + e.Detail));
}

}  // namespace

// Indexes without a range check, so callers must pass 0..kMaxComNumber; SetComNumber rejects other
// numbers before it gets here.
std::shared_ptr<TCate>& PortTableEntry(int com) { return Table()[static_cast<std::size_t>(com)]; }

void ClearPortTable() {
  // Only the table's references go; ports still holding a shared pointer keep their object alive.
  for (auto& e : Table()) e.reset();
}

int WriteQuietly(TCate* comm, const void* data, int count) {
  if (!comm) return 0;
  try {
    const int n = comm->Write(data, count);
    // A negative count from the port is reported as 0, so callers never see a negative result.
    return n < 0 ? 0 : n;
  } catch (const ECommError&) {
    return 0;
  }
}

TSerialDOutPort::TSerialDOutPort() {
  Name = Text("8-Bit Digital Ausgang", "8 bit digital output");
  AddDigitalPins(*this, "DO");
}

TSerialDInPort::TSerialDInPort() {
  IsInput = true;
  Name = Text("8-Bit Digital Eingang", "8 bit digital input");
  AddDigitalPins(*this, "DI");
}

TSerialInterface::TSerialInterface() { Name = Text("serielle Schnittstelle", "Serial interface"); }

void TSerialInterface::SetComNumber(int n) {
  // Zero is accepted and means no port.
  if (n < 0 || n > kMaxComNumber || n == ComNumber) return;
  const int from = ComNumber;
  // A copy of the shared pointer, so the old object outlives the reset of its slot while its
  // settings are copied.
  std::shared_ptr<TCate> current = PortTableEntry(from);
  auto& target = PortTableEntry(n);
  const bool created = !target;
  // Only a freshly made object is initialized; an object already in the target slot keeps its
  // state but still takes the old settings below.
  if (created) target = std::make_shared<TCate>();
  // Set before InitPort, which reaches the object through CommObject and so through the slot of
  // ComNumber.
  ComNumber = static_cast<int16_t>(n);
  if (created) InitPort();
  if (current) {
    // The settings move along; the old object leaves the table (devices
    // still holding it keep it until their next start).
    try {
      // A setting the target rejects ends the copy there; the settings after it keep their
      // previous values.
      target->SetBaudRate(current->BaudRate());
      target->SetParity(current->Parity());
      target->SetDatabits(current->Databits());
      target->SetStopbits(current->Stopbits());
    } catch (const ECommError&) {
    }
    PortTableEntry(from).reset();
  }
}

std::shared_ptr<TCate> TSerialInterface::CommShared() {
  auto& e = PortTableEntry(ComNumber);
  // The slot is filled before InitPort, because InitPort comes back through CommObject; this way
  // it finds the new object and creates no second one.
  if (!e) {
    e = std::make_shared<TCate>();
    InitPort();
  }
  return e;
}

TCate& TSerialInterface::CommObject() { return *CommShared(); }

void TSerialInterface::InitPort() {
  try {
    CommObject().SetPort(0);
  } catch (const ECommError&) {
  }
}

void TSerialInterface::PropagateAddress() {
  // Every serial port of this device gets the same object, so all its pins read and write one
  // port; ports of other types are skipped.
  auto comm = CommShared();
  for (const auto& p : Ports)
    if (auto* sp = dynamic_cast<TSerialPort*>(p.get())) sp->Comm = comm;
}

void TSerialInterface::OpenPort() {
  TCate& comm = CommObject();
  try {
    comm.SetPort(ComNumber);
  } catch (const ECommError& e) {
    Report(comm, ComNumber, e);
    try {
      // After a failed open the object is set back to port 0, so the device runs on without a
      // port.
      comm.SetPort(0);
    } catch (const ECommError&) {
    }
  }
}

bool TSerialInterface::SimStart() {
  // InitPort closes the port and applies the line settings before OpenPort, and the ports already
  // hold the object that is opened.
  InitPort();
  PropagateAddress();
  OpenPort();
  return TIOInterface::SimStart();
}

void TSerialInterface::SimStop() {
  TIOInterface::SimStop();
  TCate& comm = CommObject();
  comm.PurgeIn();
  try {
    comm.SetPort(0);
  } catch (const ECommError&) {
  }
}

void TSerialInterface::Reset() {
  PropagateAddress();
  TCate& comm = CommObject();
  // The open port number is remembered so the port can be closed and reopened with it.
  const int port = comm.Port();
  try {
    comm.SetPort(0);
    PropagateAddress();
    comm.SetPort(port);
  } catch (const ECommError& e) {
    Report(comm, port, e);
  }
  PropagateAddress();
  uint8_t b;
  try {
    // Bounded, in case a device keeps sending while we drain.
    for (int k = 0; k < 65536 && comm.InQueCount() > 0; ++k) comm.Read(&b, 1);
  } catch (const ECommError&) {
  }
  TIOInterface::Reset();
}

std::vector<std::string> NumberedList(const char* none, const char* prefix, int count) {
  std::vector<std::string> l{none};
  // Entry 0 is the "none" text, so a list index equals its COM number; count 3 gives {none, COM1,
  // COM2, COM3}.
  for (int i = 1; i <= count; ++i) l.push_back(prefix + std::to_string(i));
  return l;
}

std::unique_ptr<DialogModel> TSerialInterface::CreateDialog() {
  auto d = std::make_unique<TCLabDlg>();
  d->GroupCaption = Text("Anschluß", "COM-Port");
  d->ComListe = NumberedList(Text("KEIN", "None").c_str(), "COM", DialogComCount());
  return d;
}

void TSerialInterface::getKonfigData() {
  auto* d = dynamic_cast<TCLabDlg*>(Dialog);
  if (!d) return;
  d->Caption = Name;
  d->Help = HelpContext;
  d->ComIndex = ComNumber;
  OfferDevicePath(*d, ComNumber, DialogComCount());
  Describe();
  d->Memo1 = Info;
  d->PinEdit1.Attach(this);
}

void TSerialInterface::ApplyDialog() {
  auto* d = dynamic_cast<TCLabDlg*>(Dialog);
  Describe();
  if (d) {
    d->PinEdit1.WriteBack();
    // Clamped to the list, e.g. -1 gives 0, and 25 gives 19 when DialogComCount is 19.
    const int n = d->ComIndex < 0 ? 0 : d->ComIndex > DialogComCount() ? DialogComCount() : d->ComIndex;
    // The path is stored before the number changes, keyed on the number just chosen.
    ApplyDevicePath(*d, n);
    SetComNumber(n);
  }
  RebuildPins();
  Describe();
}

void TSerialInterface::Describe() {
  Info.clear();
  Info.push_back(Name + ": " + (ComNumber <= 0 ? std::string("keine") : "Com " + std::to_string(ComNumber)));
}

void TSerialInterface::WriteIni(IniFile& file, const std::string& section) const {
  file.WriteString(section, "Name", Name);
  file.WriteInteger(section, "COM", ComNumber);
  WriteDevicePathKey(file, section, ComNumber);
}

void TSerialInterface::ReadIni(const IniFile& file, const std::string& section) {
  const int n = file.ReadInteger(section, "COM", 0);
  // The path is looked up under the number read from the file, not under the current ComNumber.
  ReadDevicePathKey(file, section, n);
  SetComNumber(n);
}

void OfferDevicePath(TCLabDlg& d, int com, int count) {
  d.DeviceCandidates = SerialDeviceCandidates();
  // Slot 0 holds an empty path, so ComPaths lines up with the COM list.
  d.ComPaths.assign(1, std::string());
  for (int i = 1; i <= count; ++i) d.ComPaths.push_back(ComDevicePath(i));
  d.DevicePath = com > 0 ? ComDevicePath(com) : "";
  // The copy records what the dialog offered, so ApplyDevicePath can tell an edit from an
  // untouched line.
  d.DevicePathShown = d.DevicePath;
}

void ApplyDevicePath(const TCLabDlg& d, int com) {
  if (com <= 0 || d.DevicePath.empty()) return;
  // If the user picks COM4 without editing, DevicePath still equals DevicePathShown, which is the
  // old number's path, so nothing is remapped.
  if (d.DevicePath != d.DevicePathShown && d.DevicePath != ComDevicePath(com)) SetComDevicePath(com, d.DevicePath);
}

}  // namespace telvarin::hw
