/*
 * Brings USB HID devices into the hardware layer. THIDInterface lists the present devices and
 * finds the chosen one by vendor and product id plus its rank among devices with those ids. It
 * opens that device for a run and passes the handle to its ports. THID_DMM is such an interface
 * with one THIDDMMInPort that owns a meter; the meter's timer sends requests and gathers input
 * reports in RxText until an end mark, and TMetexHID decodes the frame into three display values
 * and an overrange flag. The port serves these as pins, plus an Error pin at 5 until a frame is
 * decoded.
 */
#include "hardware/hid_dmm.h"

#include <algorithm>

#include "core/clock_service.h"
#include "core/encoding.h"
#include "core/ini_file.h"
#include "hardware/meter_text.h"

namespace telvarin::hw {

namespace {

constexpr uint16_t kMeterVendor = 0x0925;
constexpr uint16_t kMeterProduct = 0x1234;
// One input report as Read delivers it, report id byte included.
constexpr int kReportSize = 9;
// Two reports; the frame offsets below count these 18 bytes, so the id bytes sit at 0 and 9.
constexpr int kFrameSize = 18;
// More than two reports without an end mark are no frame.
constexpr std::size_t kMaxRxBytes = 20;
constexpr uint8_t kFrameEnd = 0xFA;
// Reports taken per period: a request is answered with two, so a few more
// keep the queue from growing when periods are late.
constexpr int kReportsPerTick = 8;
constexpr int32_t kPollMs = 200;

const char* const kModelName = "Multimeter M-3890D USB";

}  // namespace

// ---- THIDInterface -----------------------------------------------------------------

THIDInterface::THIDInterface() {
  Name = Text("HID-Schnittstelle", "HID Interface");
  // The list is built where it is used (before a run and when the dialog
  // opens), so that loading a project asks the system for nothing.
  DeviceList.push_back({0, 0, "", "Kein", 0});
}

THIDInterface::~THIDInterface() { CloseHidDevice(); }

void THIDInterface::EnumerateDevices() {
  DeviceList.clear();
  // Entry 0 stands for no device, so real devices start at index 1, where FindDevice starts
  // counting and where a dialog index above 0 points to a device.
  DeviceList.push_back({0, 0, "", "Kein", 0});
  const std::vector<HidDeviceEntry> present = Hid().Enumerate();
  for (std::size_t m = 0; m < present.size(); ++m) {
    const HidDeviceEntry& e = present[m];
    TDeviceInfo d;
    d.VendorID = e.VendorId;
    d.ProductID = e.ProductId;
    d.DevicePath = e.Path;
    d.DeviceText = Utf8ToCp1252(e.Description + ": " + e.Product);
    if (e.VendorId == kMeterVendor && e.ProductId == kMeterProduct)
      d.DeviceText += "[" + std::to_string(m + 1) + "] = M-3890D USB";
    DeviceList.push_back(std::move(d));
  }
}

// Returns the Address-th entry with the chosen ids. Example: [Kein, A, M, M] with Address 2 gives
// 3. With Address 0 nothing matches, since seen is at least 1 when compared, so the result is 0.
int THIDInterface::FindDevice() const {
  int seen = 0;
  for (std::size_t k = 1; k < DeviceList.size(); ++k) {
    const TDeviceInfo& d = DeviceList[k];
    if (d.VendorID == Device.VendorID && d.ProductID == Device.ProductID && ++seen == Address)
      return static_cast<int>(k);
  }
  return 0;
}

void THIDInterface::OpenHidDevice(const std::string& path) {
  // A second open while a device is open is ignored, even for another path.
  if (handle_) return;
  handle_ = Hid().Open(path);
  // Ports get the new pointer, or nullptr when the open failed.
  PassHandle();
}

void THIDInterface::CloseHidDevice() {
  if (!handle_) return;
  // The ports let go of it before it closes.
  std::unique_ptr<HidDevice> closing = std::move(handle_);
  PassHandle();
}

void THIDInterface::PassHandle() {
  for (const auto& p : Ports)
    if (auto* h = dynamic_cast<THIDPort*>(p.get())) h->SetHandle(handle_.get());
}

void THIDInterface::SetDeviceIndex(uint16_t index) {
  Device.DeviceIndex = index;
  // Device.DeviceIndex and Address are always set together here.
  Address = index;
}

bool THIDInterface::SimStart() {
  const int k = FindDevice();
  // Opens only when the chosen device is in the current DeviceList; otherwise the run starts with
  // no handle, and the meter's Poll and ReadReport do nothing.
  if (k > 0 && !DeviceList[k].DevicePath.empty()) OpenHidDevice(DeviceList[k].DevicePath);
  return TIOInterface::SimStart();
}

void THIDInterface::SimStop() {
  TIOInterface::SimStop();
  CloseHidDevice();
}

void THIDInterface::BeforeRun() {
  TIOInterface::BeforeRun();
  EnumerateDevices();
}

void THIDInterface::Describe() {
  Info.clear();
  std::string device = "keine";
  // Address 0 means no device. A chosen device that is not present is shown by its ids in hex and
  // its rank.
  if (Address != 0) {
    const int k = FindDevice();
    device = k > 0 ? DeviceList[k].DeviceText
                   : WordToHex(Device.VendorID) + ":" + WordToHex(Device.ProductID) + " #" + std::to_string(Address);
  }
  Info.push_back(Name + ": " + device);
}

void THIDInterface::WriteIni(IniFile& file, const std::string& section) const {
  file.WriteString(section, "Name", Name);
  // Only the name and the rank go here, the rank as a hex word; the ids go into the project data
  // through WriteData.
  file.WriteString(section, "DeviceIndex", WordToHex(Address));
}

void THIDInterface::ReadIni(const IniFile& file, const std::string& section) {
  // A missing key gives rank 1, the first present device with the stored ids.
  SetDeviceIndex(HexToWord(file.ReadString(section, "DeviceIndex", "0001")));
  PropagateAddress();
}

// ---- THIDMultimeter ------------------------------------------------------------------

THIDMultimeter::THIDMultimeter() {
  SetKanalAnz(1);
  PollTimer.SetInterval(kPollMs);
  PollTimer.SetHandler([this] { PollTick(); });
}

void THIDMultimeter::SetKanalAnz(int n) {
  // A negative count gives no channels; the name loops also run zero times for it.
  Values.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
  ChannelNames.clear();
  ChannelLabels.clear();
  for (int i = 1; i <= n; ++i) {
    ChannelNames.push_back("Kanal " + std::to_string(i));
    ChannelLabels.push_back("K" + std::to_string(i));
  }
}

double THIDMultimeter::GetChannelValue(int n) const {
  // An out-of-range channel number reads as 0 rather than failing.
  return n >= 1 && n <= KanalAnz() ? Values[static_cast<std::size_t>(n - 1)] : 0.0;
}

void THIDMultimeter::ZeroValues() { std::fill(Values.begin(), Values.end(), 0.0); }

void THIDMultimeter::Start() {
  ZeroValues();
  Answered = false;
  RxText.clear();
  // This first request goes out at once, but its answer is among the reports the first timer
  // period drops.
  Poll();
  flushDue_ = true;
  PollTimer.SetEnabled(true);
}

void THIDMultimeter::Stop() {
  PollTimer.SetEnabled(false);
  flushDue_ = false;
}

void THIDMultimeter::PollTick() {
  if (flushDue_) {
    // The first period after the start replaces a pause: whatever the
    // device queued until now is dropped, and the exchange proper begins
    // with the next period. The run goes on meanwhile.
    flushDue_ = false;
    if (Handle) Handle->FlushInput();
    return;
  }
  Poll();
  // Stops at the first read that returns nothing or fails, so a quiet device costs one read per
  // period.
  for (int i = 0; i < kReportsPerTick; ++i)
    if (!ReadReport()) break;
}

void THIDMultimeter::Poll() {
  if (!Handle) return;
  static const uint8_t kRequest[] = {0x00, 0x41, 0x41};
  // A refused request also clears Answered, so the Error pin goes to 5 along with zeroed channels.
  if (!Handle->Write(kRequest, sizeof kRequest)) {
    Answered = false;
    ZeroValues();
  }
}

bool THIDMultimeter::ReadReport() {
  if (!Handle) return false;
  uint8_t report[kReportSize] = {};
  const int n = Handle->Read(report, sizeof report);
  // A failed device (-1) is handled like no pending report.
  if (n <= 0) return false;
  RxText.append(reinterpret_cast<const char*>(report), static_cast<std::size_t>(n));
  // The overflow clear comes before the end-mark test. Two reports make 18 bytes and pass; a third
  // without an end mark makes 27 and drops everything, and if that third report ends a frame,
  // Parse sees fewer than 18 bytes and decodes nothing.
  if (RxText.size() > kMaxRxBytes) RxText.clear();
  // The mark is tested at the last byte of the 9-byte buffer, not at byte n; the buffer starts
  // zeroed, so a short report never ends a frame.
  if (report[kReportSize - 1] == kFrameEnd) {
    Parse();
    RxText.clear();
  }
  return true;
}

// ---- TMetexHID ----------------------------------------------------------------------

namespace {

struct UnitRow {
  uint8_t Code;
  // Indexed by display number 0 to 2.
  const char* Unit[3];  // per display
};

// Units by function code; "\xB0" is the degree sign.
const UnitRow kUnits[] = {
    {0x00, {"mV", " ", "mV"}},        {0x01, {"V", " ", "V"}},
    {0x20, {"Ohm", " ", "Ohm"}},      {0x21, {"kOhm", " ", "kOhm"}},
    {0x22, {"MOhm", " ", "MOhm"}},    {0x30, {"uA", " ", "uA"}},
    {0x31, {"mA", " ", "mA"}},        {0x40, {"mA", " ", "mA"}},
    {0x50, {"A", " ", "A"}},          {0x60, {"uA", "uA", "kHz"}},
    {0x61, {"mA", "mA", "kHz"}},      {0x70, {"mA", "mA", "kHz"}},
    {0x80, {"A", "A", "kHz"}},        {0x90, {"kHz", "kHz", "V"}},
    {0x91, {"MHz", "MHz", "V"}},      {0xA0, {"nF", " ", "nF"}},
    {0xA1, {"uF", " ", "uF"}},        {0xB0, {"Hz", " ", "V"}},
    {0xE1, {"mV", "mV", " "}},        {0xE2, {"hFE", " ", "hFE"}},
    {0xE3, {"\xB0" "C", "\xB0" "C", "\xB0" "F"}},
    {0xE4, {" ", " ", "V"}},          {0xF6, {"V", "db", "kHz"}},
};

std::string UnitOf(uint8_t code, int display) {
  for (const UnitRow& r : kUnits)
    if (r.Code == code) return r.Unit[display];
  // An unknown function code gives an empty unit.
  return {};
}

struct DisplayBytes {
  int Flags;   // sign 01, P1 04, P2 02
  int Digits;  // two bytes, four nibbles
};
// Byte offsets in the whole frame of each display's flag byte and first digit byte.
constexpr DisplayBytes kDisplays[] = {{1, 3}, {5, 7}, {10, 12}};
constexpr int kFunctionByte = 6;
constexpr int kOverrangeChannel = 4;

// Parse reads nibble 15, shown as '?', as overrange.
char DigitChar(int nibble) { return nibble == 15 ? '?' : static_cast<char>('0' + nibble); }

}  // namespace

TMetexHID::TMetexHID() {
  SetKanalAnz(4);
  ChannelNames[3] = "Overrange";
  ChannelLabels[3] = "OL";
}

void TMetexHID::Parse() {
  // A short frame leaves values and Answered as they were.
  if (RxText.size() < kFrameSize) return;
  auto byte = [this](int i) { return static_cast<uint8_t>(RxText[static_cast<std::size_t>(i)]); };
  const uint8_t function = byte(kFunctionByte);
  for (int d = 0; d < 3; ++d) {
    const uint8_t flags = byte(kDisplays[d].Flags);
    // Decimal point example with digit bytes 0x12 0x34: P1 and P2 give "1.234", P1 alone "12.34",
    // P2 alone "123.4", neither "1234"; the sign bit adds a leading "-".
    const bool p1 = flags & 0x04, p2 = flags & 0x02;
    const uint8_t hi = byte(kDisplays[d].Digits), lo = byte(kDisplays[d].Digits + 1);
    std::string text = flags & 0x01 ? "-" : "";
    text += DigitChar(hi >> 4);
    if (p1 && p2) text += '.';
    text += DigitChar(hi & 15);
    if (p1 && !p2) text += '.';
    text += DigitChar(lo >> 4);
    if (p2 && !p1) text += '.';
    text += DigitChar(lo & 15);
    const std::string unit = UnitOf(function, d);
    // Four digits at most: the value stays finite and bounded.
    Values[static_cast<std::size_t>(d)] = MeterNumber(text) * UnitPrefixFactor(unit);
    if (d == 0) {
      DisplayText = text + " " + unit;
      // Only display 0 sets the display text and the overrange channel: 5 when any of its digits
      // is '?', otherwise 0.
      Values[kOverrangeChannel - 1] = text.find('?') != std::string::npos ? 5.0 : 0.0;
    }
  }
  Answered = true;
}

// ---- THIDDMMInPort ------------------------------------------------------------------

THIDDMMInPort::THIDDMMInPort() {
  IsInput = true;
  Name = Text("DMM-Kanäle", "DMM channels");
  // SetMeter clears this pin when it builds the pins from the meter's channels.
  AddPin(Text("DMM-Kanal", "DMM channel"), "Kx", 0, 5, true);
}

void THIDDMMInPort::SetHandle(HidDevice* handle) {
  THIDPort::SetHandle(handle);
  // The meter does the reads and writes, so it needs the same pointer as the port.
  if (Meter) Meter->Handle = handle;
}

void THIDDMMInPort::SetMeter(std::unique_ptr<THIDMultimeter> meter) {
  Meter = std::move(meter);
  // meter must not be null; it is dereferenced here.
  Meter->Handle = Handle;
  ClearPins();
  for (int i = 0; i < Meter->KanalAnz(); ++i)
    AddPin(Meter->ChannelNames[static_cast<std::size_t>(i)], Meter->ChannelLabels[static_cast<std::size_t>(i)], 0, 5,
           true);
  // The Error pin's index equals the channel count: 4 for TMetexHID, after pins 0 to 3.
  AddPin("Error", "ERR", 0, 5, true);
}

Value THIDDMMInPort::ReadPinValue(int32_t index) const {
  if (!Meter || index < 0) return 0;
  if (index < Meter->KanalAnz()) return Meter->GetChannelValue(index + 1);
  // Answered stays false until a full frame is parsed after Start.
  if (index == Meter->KanalAnz()) return Meter->Answered ? 0 : 5;
  return 0;
}

// Always the current counter, not the time the frame arrived.
int64_t THIDDMMInPort::GetPinTimestamp(int32_t) const { return Clock().PerformanceCounter(); }

// ---- THIDDlg ------------------------------------------------------------------------

void THIDDlg::Describe(DialogForm& form) {
  TCLabDlg::Describe(form);
  std::vector<Text2> models;
  for (const std::string& m : ModelList) models.emplace_back(Texts.Keep(m));
  form.Combo({"Modell", "Model"}, "", ModelIndex, std::move(models));
}

// ---- THID_DMM -----------------------------------------------------------------------

THID_DMM::THID_DMM() {
  Name = kModelName;
  HelpContext = 36000;
  FillModelList(ModelList);
  // Must stay Ports[0]: DmmPort casts that entry to THIDDMMInPort without a check.
  Ports.push_back(std::make_unique<THIDDMMInPort>());
  // Builds the meter and its pins, so Meter() is valid from construction on.
  SetModel(0);
}

std::unique_ptr<THIDMultimeter> THID_DMM::CreateMeter(int) const { return std::make_unique<TMetexHID>(); }

int THID_DMM::TypeOfModel(const std::string&) const { return 0; }

void THID_DMM::FillModelList(std::vector<std::string>& list) const { list = {kModelName}; }

void THID_DMM::SetModel(int type, bool rebuildPins) {
  ModelType = static_cast<uint8_t>(type);
  THIDDMMInPort& port = DmmPort();
  if (rebuildPins) {
    port.SetMeter(CreateMeter(type));
    RebuildPins();
    return;
  }
  // The pins are moved out, SetMeter rebuilds them for the new meter, and then the stored ones are
  // put back.
  std::vector<TPin> kept = std::move(port.Pins);
  port.SetMeter(CreateMeter(type));
  port.Pins = std::move(kept);
}

bool THID_DMM::SimStart() {
  const bool ok = THIDInterface::SimStart();
  // Starts even when no device opened; the Error pin then stays at 5.
  Meter().Start();
  return ok;
}

void THID_DMM::SimStop() {
  // The meter stops polling before the device closes and the handle is withdrawn.
  Meter().Stop();
  THIDInterface::SimStop();
}

std::unique_ptr<DialogModel> THID_DMM::CreateDialog() { return std::make_unique<THIDDlg>(); }

void THID_DMM::getKonfigData() {
  auto* d = dynamic_cast<THIDDlg*>(Dialog);
  if (!d) return;
  d->Caption = "HID-Interface";
  d->Help = HelpContext;
  d->GroupCaption = Text("Gerät", "Device");
  // The list is enumerated again each time the dialog opens.
  EnumerateDevices();
  d->ComListe.clear();
  for (const TDeviceInfo& e : DeviceList) d->ComListe.push_back(e.DeviceText);
  d->ComIndex = FindDevice();
  d->ModelList = ModelList;
  d->ModelIndex = ModelType < ModelList.size() ? ModelType : 0;
  const auto named = std::find(ModelList.begin(), ModelList.end(), Name);
  // A model list entry equal to Name overrides the stored ModelType.
  if (named != ModelList.end()) d->ModelIndex = static_cast<int32_t>(named - ModelList.begin());
  Describe();
  d->Memo1 = Info;
  d->PinEdit1.Attach(this);
}

void THID_DMM::ApplyDialog() {
  auto* d = dynamic_cast<THIDDlg*>(Dialog);
  if (!d) return;
  // Keeps the choice inside the list: with three entries, 5 becomes 2 and -1 becomes 0.
  const int k = std::clamp(d->ComIndex, 0, static_cast<int>(DeviceList.size()) - 1);
  const TDeviceInfo& chosen = DeviceList[static_cast<std::size_t>(k)];
  Device.VendorID = chosen.VendorID;
  Device.ProductID = chosen.ProductID;
  Device.DevicePath = chosen.DevicePath;
  Device.DeviceText = chosen.DeviceText;
  uint16_t index = 0;
  // Rank among entries with the chosen ids up to k. Example: [Kein, A, M, M] with k 3 gives 2;
  // choosing "Kein" gives rank 0 and ids 0:0.
  for (int i = 1; i <= k; ++i)
    if (DeviceList[i].VendorID == chosen.VendorID && DeviceList[i].ProductID == chosen.ProductID) ++index;
  SetDeviceIndex(index);
  if (d->ModelIndex >= 0 && d->ModelIndex < static_cast<int32_t>(d->ModelList.size())) {
    const std::string model = d->ModelList[static_cast<std::size_t>(d->ModelIndex)];
    Name = model;
    SetModel(TypeOfModel(model));
  }
  d->PinEdit1.WriteBack();
  PropagateAddress();
  Describe();
}

void THID_DMM::WriteData(TWriter& w) const {
  TIOInterface::WriteData(w);
  // Four bytes after the base data, vendor then product, low byte first; ReadData reads them in
  // the same order.
  for (const uint16_t id : {Device.VendorID, Device.ProductID}) {
    w.WriteByte(static_cast<uint8_t>(id & 0xFF));
    w.WriteByte(static_cast<uint8_t>(id >> 8));
  }
}

void THID_DMM::ReadData(TReader& r) {
  TIOInterface::ReadData(r);
  uint16_t ids[2] = {};
  for (uint16_t& id : ids) {
    const uint8_t lo = r.ReadByte();
    id = static_cast<uint16_t>(lo | (r.ReadByte() << 8));
  }
  // Path and text stay empty; FindDevice finds the device again from the ids and the Address the
  // base data restored.
  Device = TDeviceInfo{ids[0], ids[1], "", "", 0};
  SetDeviceIndex(Address);
  // The pins stay as read: they carry the user's texts and ranges.
  SetModel(TypeOfModel(Name), false);
}

namespace {
const RegisterInterface<THID_DMM> registerHidDmm;
}

}  // namespace telvarin::hw
