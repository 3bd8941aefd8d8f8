#include "hardware/bt_hardware.h"

#include "hardware/inert_devices.h"

#include "core/encoding.h"
#include "core/registry.h"
#include "core/schaltung.h"
#include "hardware/port_events.h"

namespace telvarin::hw {

namespace {

// Set while a port's wait runs the circuit's background step. A wait that
// starts inside that step (another port pausing) only passes events on:
// one level of nesting, however many ports wait.
thread_local bool g_inBackgroundStep = false;

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// Every device name creates a hardware component with its device, whatever
// the case of the stored name.
struct RegisterDevices {
  RegisterDevices() {
    auto& registry = ClassRegistry::Instance();
    for (const DeviceEntry& e : DeviceTable()) {
      if (!*e.InterfaceClass)
        registry.RegisterCaseless(e.RegistryName, [] { return std::make_unique<TBTHardware>(); });
      else
        registry.RegisterCaseless(e.RegistryName, [&e] { return std::make_unique<TBTHardware>(e); },
                                  DeviceLibrary(e.RegistryName));
    }
  }
};
const RegisterDevices registerDevices;

}  // namespace

const DeviceEntry* FindDevice(std::string_view name) {
  for (const DeviceEntry& e : DeviceTable())
    if (SameText(e.RegistryName, name)) return &e;
  return nullptr;
}

const DeviceEntry* FindDeviceByInterface(std::string_view cls) {
  if (cls.empty()) return nullptr;
  for (const DeviceEntry& e : DeviceTable())
    if (cls == e.InterfaceClass) return &e;
  return nullptr;
}

std::string TIOInterface::Praefix() const {
  const DeviceEntry* e = FindDeviceByInterface(ClassName());
  return e ? e->Prefix : "HW";
}

std::string TIOInterface::BiboName() const {
  const DeviceEntry* e = FindDeviceByInterface(ClassName());
  return e ? Text(e->PaletteDe, e->PaletteEn) : "Hardware";
}

std::string TIOInterface::Beschriftung() const {
  const DeviceEntry* e = FindDeviceByInterface(ClassName());
  return e ? Text(e->CaptionDe, e->CaptionEn) : "Interface";
}

TBTHardware::TBTHardware() {
  IsHardware = true;
  HasPropertiesDialog = true;
  HelpContext = 35500;
  BodyColor1 = Rgb(144, 144, 144);
  BodyColor2 = Rgb(208, 208, 208);
}

TBTHardware::TBTHardware(const DeviceEntry& entry) : TBTHardware() {
  auto device = InterfaceRegistry::Instance().Create(entry.InterfaceClass);
  if (!device) throw StreamError(ClassNotFoundMessage(entry.RegistryName));
  SetInterface(std::move(device));
}

TBTHardware::~TBTHardware() {
  if (interface_) interface_->FreePorts();
}

void TBTHardware::SetInterface(std::unique_ptr<TIOInterface> device) {
  interface_ = std::move(device);
  if (!interface_) return;
  Prefix = interface_->Praefix();
  Caption = interface_->Beschriftung().substr(0, 40);
  DisplayName = interface_->BiboName();
  UpdatePins();
}

void TBTHardware::UpdatePins() {
  if (!interface_) return;
  const int32_t in = interface_->RebuildPins();
  SetInputCount(interface_->OutPinCount);
  SetOutputCount(in);
  NameInputs();
  NameOutputs();
  HelpContext = interface_->HelpContext;
}

void TBTHardware::NameInputs() {
  if (!interface_) return;
  for (int32_t i = 0; i < InputCount; ++i) InputPins[i].Label = interface_->OutPinLabel(i);
}

void TBTHardware::NameOutputs() {
  if (!interface_) return;
  const int32_t n = interface_->InPinCount();
  for (int32_t j = 0; j < OutputCount; ++j) OutputPins[j].Label = interface_->InPinLabel(n - 1 - j);
}

void TBTHardware::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  // White on the grey body; DrawBodyText turns it black for print.
  DrawBodyText(canvas, Cp1252ToUtf8(Caption), Rgb(255, 255, 255));
}

void TBTHardware::SaveData(TWriter& w) const {
  TIOBauteil::SaveData(w);
  w.WriteString(interface_ ? interface_->ClassName() : "");
  if (interface_) interface_->WriteData(w);
}

void TBTHardware::LoadData(TReader& r, int version) {
  TIOBauteil::LoadData(r, version);
  if (!interface_) {
    const std::string cls = r.ReadString();
    if (cls.empty()) return;  // stored without a device
    auto device = InterfaceRegistry::Instance().Create(cls);
    if (!device) throw StreamError(ClassNotFoundMessage(cls));
    interface_ = std::move(device);
    Prefix = interface_->Praefix();
    Caption = interface_->Beschriftung().substr(0, 40);
    DisplayName = interface_->BiboName();
  }
  interface_->ReadData(r);
  UpdatePins();
}

void TBTHardware::EditProperties() {
  if (!interface_) return;
  std::unique_ptr<DialogModel> dialog = interface_->CreateDialog();
  if (!dialog) return;
  interface_->Dialog = dialog.get();
  interface_->getKonfigData();
  if (interface_->ShowDialog()) {
    interface_->ApplyDialog();
    UpdatePins();
  }
  interface_->Dialog = nullptr;
}

void TBTHardware::Calculate() {
  // Port events are handed over here when no user interface takes them.
  DrainPortEvents();
  if (!interface_) return;
  for (int32_t i = 0; i < InputCount; ++i) interface_->SetPinValue(i, GetInputLevel(i));
  interface_->MachEsJetzt();
  for (int32_t j = 0; j < OutputCount; ++j) SetAnalogOutput(j, interface_->ReadPinValue(OutputCount - 1 - j));
}

void TBTHardware::PrepareRun(TPlatine& root) {
  if (!interface_) return;
  TPlatine* circuit = &root;
  // A pausing port keeps the circuit running: each pass of its wait is one
  // step of the whole circuit (where the waiting port itself is skipped as
  // Busy), then a turn for the user interface, which may stop the run and
  // so end the wait.
  auto idle = [circuit] {
    DrainPortEvents();
    if (!g_inBackgroundStep) {
      struct Nested {
        Nested() { g_inBackgroundStep = true; }
        ~Nested() { g_inBackgroundStep = false; }
      } nested;
      circuit->Step();
    }
    circuit->Host().ProcessMessages();
  };
  interface_->OnIdle = idle;
  for (const auto& p : interface_->Ports) p->OnIdle = idle;
  interface_->BeforeRun();
}

void TBTHardware::ResetState() {
  if (interface_) interface_->SimStart();
}

void TBTHardware::SimulationStop() {
  if (interface_) interface_->SimStop();
}

std::string DeviceClassOf(const TIOBauteil& object) {
  const auto* hardware = object.IsHardware ? dynamic_cast<const TBTHardware*>(&object) : nullptr;
  return hardware && hardware->Interface() ? hardware->Interface()->ClassName() : std::string();
}

std::string TBTHardware::PaletteNote() const {
  if (interface_ && InterfaceRegistry::Instance().IsPlaceholder(interface_->ClassName())) return NoHardwareYetText();
  return {};
}

}  // namespace telvarin::hw
