// The family's shared parts, the weather sensor receiver with its dialog,
// the thermometer and the Hygrotec sensors.
#include "hardware/serial_instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/clock_service.h"
#include "hardware/bt_hardware.h"
#include "hardware/io_com.h"
#include "hardware/port_map.h"

namespace telvarin::hw {

namespace {

// Pin timestamps come from the clock's performance counter.
int64_t Now() { return Clock().PerformanceCounter(); }

void AddRangePin(TIOPort& port, const std::string& description, const std::string& label, Value lo, Value hi,
                 uint16_t rawMax = 255) {
  port.AddPin(description, label, lo, hi, true);
  // RawMax defaults to 255; the Hygrotec pins pass 65535.
  port.Pins.back().RawMax = rawMax;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The hex number of these characters; -1 when one is no hex digit.
int HexNumber(std::string_view digits) {
  // For example, "1F" gives 1*16+15 = 31, and an empty string gives 0; callers pass at most four
  // digits, so the result never exceeds 65535.
  int v = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

// ---- shared parts ----------------------------------------------------------------------

Value ClampToPin(const TPin& pin, Value v) {
  // Works even when the range is stored reversed; with a range of 70..-30, an input of 80 gives
  // 70, and NaN or infinity gives the lower bound.
  const Value lo = std::min(pin.RangeMin, pin.RangeMax), hi = std::max(pin.RangeMin, pin.RangeMax);
  if (!std::isfinite(v)) return lo;
  return v < lo ? lo : v > hi ? hi : v;
}

void LineCollector::Append(std::string_view bytes) {
  text_.append(bytes);
  // A buffer that grows past limit_ with no carriage return in it is thrown away, which drops a
  // runaway partial line.
  if (text_.size() > limit_ && text_.find('\r') == std::string::npos) text_.clear();
}

bool LineCollector::Next(std::string& line) {
  const std::size_t end = text_.find('\r');
  if (end == std::string::npos) return false;
  // The line feed of a carriage return and line feed pair may have come
  // with the line before.
  const std::size_t start = !text_.empty() && text_[0] == '\n' ? 1 : 0;
  // From "\n21.5\rV01" this yields "21.5" and leaves "V01" for the next call.
  line = text_.substr(start, end - start);
  text_.erase(0, end + 1);
  return true;
}

std::string ReadWaiting(TCate* comm, int limit) {
  std::string got;
  if (!comm) return got;
  try {
    // Reads no more than limit bytes of what is waiting.
    const int waiting = std::min(comm->InQueCount(), limit);
    if (waiting <= 0) return got;
    got.resize(static_cast<std::size_t>(waiting));
    const int n = comm->Read(got.data(), waiting);
    // The string is shrunk to the count Read returned; a negative count leaves it empty.
    got.resize(static_cast<std::size_t>(std::max(n, 0)));
  } catch (const ECommError&) {
    got.clear();
  }
  return got;
}

TSerialInstrument::TSerialInstrument(const char* nameDe, const char* nameEn, InstrumentLine line) : line_(line) {
  Name = Text(nameDe, nameEn);
}

void TSerialInstrument::TakeHelpFromTable() {
  // The derived constructors call this, so ClassName resolves to their own class; if no table
  // entry matches, HelpContext is left as it was.
  if (const DeviceEntry* e = FindDeviceByInterface(ClassName())) HelpContext = e->Help;
}

void TSerialInstrument::InitPort() {
  TCate& c = CommObject();
  try {
    // Closes first, then sets the line flags and settings from line_; failures while applying
    // settings are ignored.
    c.SetPort(0);
  } catch (const ECommError&) {
  }
  c.Multimeter = line_.Multimeter;
  c.BisteGDM = false;
  try {
    c.SetBaudRate(line_.Baud);
    c.SetParity(line_.Parity);
    c.SetDatabits(line_.DataBits);
    c.SetStopbits(line_.StopBits);
  } catch (const ECommError&) {
  }
}

// A port number of 0 means the port is closed.
bool TSerialInstrument::PortOpen() { return CommObject().Port() != 0; }

void TSerialInstrument::WriteData(TWriter& w) const {
  TSerialInterface::WriteData(w);
  // The COM number is stored as one byte after the base data; ReadData reads it back at the same
  // place.
  w.WriteByte(static_cast<uint8_t>(ComNumber));
}

void TSerialInstrument::ReadData(TReader& r) {
  TSerialInterface::ReadData(r);
  // Capped, so a stored byte of 200 gives COM19.
  SetComNumber(std::min<int>(r.ReadByte(), kMaxComNumber));
}

void TSerialInstrument::getKonfigData() {
  TSerialInterface::getKonfigData();
  // The device's own memo text replaces the info text that the base put in the dialog.
  if (auto* d = dynamic_cast<TCLabDlg*>(Dialog)) d->Memo1 = Memo();
}

// ---- weather sensor receiver -----------------------------------------------------------

void WeatherRecord::Take(uint8_t byte) {
  // The high bit is dropped, so only seven bits of each byte count.
  byte &= 0x7F;
  // The start byte always restarts the record at position 1.
  if (byte == 0x02) Position = 1;
  Bytes[static_cast<std::size_t>(Position)] = byte;
  // Only a record that began with its start byte and ends in place counts;
  // any other byte leaves the record unfinished, so that stray bytes after
  // a record never mix into the one already decoded.
  Complete = byte == 0x03 && Position == 8 && Bytes[1] == 0x02;
  // Position stays in 1..8: 5 moves to 6, and 8 wraps to 1.
  Position = Position % 8 + 1;
}

WeatherRecord& SharedWeatherRecord(int com) {
  // One record per COM number, shared by every sensor port on that number; numbers out of range
  // are clamped into 0..kMaxComNumber.
  static std::array<WeatherRecord, kMaxComNumber + 1> records;
  return records[static_cast<std::size_t>(std::clamp(com, 0, kMaxComNumber))];
}

Value WeatherTemperature(uint8_t x, uint8_t y) {
  // A 13-bit value with 0x40 of x as its sign, counted in tenths; x=0x01, y=0x59 gives 128+89 =
  // 217, so 21.7, while x=0x41 with the same y gives 217-8192, so -797.5.
  int v = (x & 0x3F) * 128 + y;
  if (x & 0x40) v -= 8192;
  return static_cast<Value>(v) / 10;
}

namespace {

enum class WeatherKind { Outdoor, OutdoorHumidity, Rain, Wind, Indoor, Brightness, Pyranometer, Remote, Unknown };

WeatherKind KindOf(int address) {
  // Blocks of 16 addresses per kind and of 8 for brightness and pyranometer; 255 is the remote
  // control, and addresses in the gaps are unknown.
  if (address == 255) return WeatherKind::Remote;
  if (address >= 0 && address <= 15) return WeatherKind::Outdoor;
  if (address >= 16 && address <= 31) return WeatherKind::OutdoorHumidity;
  if (address >= 32 && address <= 47) return WeatherKind::Rain;
  if (address >= 48 && address <= 63) return WeatherKind::Wind;
  if (address >= 64 && address <= 79) return WeatherKind::Indoor;
  if (address >= 88 && address <= 95) return WeatherKind::Brightness;
  if (address >= 104 && address <= 111) return WeatherKind::Pyranometer;
  return WeatherKind::Unknown;
}

// The second of each pair of address blocks is the newer sensor version.
bool Version12(int address) {
  const WeatherKind kind = KindOf(address);
  // Address 8 gives (8/8)%2 = 1, so V1.2, and address 3 gives 0, so V1.1; brightness and
  // pyranometer always count as V1.2.
  return (address / 8) % 2 == 1 || kind == WeatherKind::Brightness || kind == WeatherKind::Pyranometer;
}

Value Brightness(const WeatherRecord& r) {
  // Data 1 = 1, data 2 = 0 and data 3 = 2 give 128 * 100 = 12800.
  const int mantissa = (r.Data(1) & 0x7F) * 128 + r.Data(2);
  static const int scale[4] = {1, 10, 100, 1000};
  return static_cast<Value>(mantissa) * scale[r.Data(3) & 3];
}

// The largest reading the brightness form can give.
constexpr Value kBrightnessTop = 16383000;

}  // namespace

std::vector<Value> WeatherValues(int address, const WeatherRecord& r) {
  const Value temperature = WeatherTemperature(r.Data(1), r.Data(2));
  switch (KindOf(address)) {
    // Values are matched to the port's pins by position, in the order BuildFor adds them.
    case WeatherKind::Outdoor: return {temperature};
    case WeatherKind::OutdoorHumidity: return {temperature, static_cast<Value>(r.Data(3))};
    case WeatherKind::Rain: return {static_cast<Value>((r.Data(1) & 0x0F) * 128 + r.Data(2))};
    case WeatherKind::Wind:
      // For wind, the two-byte form of data 1 and 2 fills the velocity pin, data 4 and 5 fill
      // direction, and the low two bits of data 3 fill variation.
      return {temperature, static_cast<Value>((r.Data(4) & 0x7F) * 128 + r.Data(5)), static_cast<Value>(r.Data(3) & 3)};
    case WeatherKind::Indoor:
      // The third value decodes data 4 and 5 with the same signed form as the temperature; it
      // feeds the pressure pin.
      return {temperature, static_cast<Value>(r.Data(3)), WeatherTemperature(r.Data(4), r.Data(5))};
    case WeatherKind::Brightness:
    case WeatherKind::Pyranometer: return {Brightness(r)};
    // Remote and unknown sensors give no values, so MachEsJetzt leaves their pins untouched.
    default: return {};
  }
}

const std::vector<WeatherSensorType>& WeatherSensorTypes() {
  // The dialog's type index is a position in this list; Show falls back to position 1 when an id
  // matches no entry.
  static const std::vector<WeatherSensorType> types = {
      {255, "Fernbedienung", "Remote control"},
      {0, "Aussensensor I   V1.1", "Outdoor sensor I   V1.1"},
      {8, "Aussensensor I   V1.2", "Outdoor sensor I   V1.2"},
      {16, "Aussensensor II  V1.1", "Outdoor sensor II  V1.1"},
      {24, "Aussensensor II  V1.2", "Outdoor sensor II  V1.2"},
      {32, "Regensensor V1.1", "Rain sensor V1.1"},
      {40, "Regensensor V1.2", "Rain sensor V1.2"},
      {48, "Windsensor V1.1", "Wind sensor V1.1"},
      {56, "Windsensor V1.2", "Wind sensor V1.2"},
      {64, "Innensensor V1.1", "Indoor sensor V1.1"},
      {72, "Innensensor V1.2", "Indoor sensor V1.2"},
      {88, "Helligkeitssensor V1.2", "Luminocity sensor V1.2"},
      {104, "Pyranometer V1.2", "Pyranometer V1.2"},
  };
  return types;
}

TWettersensorInPort::TWettersensorInPort() {
  IsInput = true;
  // A new port starts as the sensor at address 0.
  BuildFor(0);
}

void TWettersensorInPort::BuildFor(int id) {
  SensorID = id;
  // The pins are rebuilt from scratch, so values from the previous sensor are lost.
  Pins.clear();
  const std::string version = Version12(id) ? " V1.2" : " V1.1";
  auto temperature = [this] { AddRangePin(*this, Text("Temperatur", "Temperature"), "T", -30, 70); };
  auto humidity = [this] { AddRangePin(*this, Text("Feuchte", "Humidity"), Text("F", "H"), 0, 100); };
  switch (KindOf(id)) {
    case WeatherKind::Outdoor:
      Name = Text("Aussensensor", "Outdoor sensor") + version;
      temperature();
      break;
    case WeatherKind::OutdoorHumidity:
      Name = Text("Aussensensor", "Outdoor sensor") + version + Text(" mit Feuchte", " with humidity");
      temperature();
      humidity();
      break;
    case WeatherKind::Rain:
      Name = Text("Regensensor", "Rain sensor") + version;
      AddRangePin(*this, Text("Zählerstand", "Counter"), "Z", 0, 4095);
      break;
    case WeatherKind::Wind:
      Name = Text("Windsensor", "Wind sensor") + version;
      AddRangePin(*this, Text("Geschwindigkeit", "Velocity"), "V", 0, 500);
      AddRangePin(*this, Text("Richtung", "Direction"), Text("W", "D"), 0, 360);
      AddRangePin(*this, Text("Schwankungsbreite", "Variation"), Text("D", "R"), 0, 3);
      break;
    case WeatherKind::Indoor:
      Name = Text("Innensensor", "Indoor sensor") + version;
      temperature();
      humidity();
      // The whole reach of the two-byte form.
      AddRangePin(*this, Text("Luftdruck", "Pressure"), "P", -819.2L, 819.1L);
      break;
    case WeatherKind::Brightness:
      Name = Text("Helligkeitssensor V1.2", "Luminocity sensor V1.2");
      AddRangePin(*this, Text("Helligkeit", "Luminocity"), Text("H", "L"), 0, kBrightnessTop);
      break;
    case WeatherKind::Pyranometer:
      Name = "Pyranometer V1.2";
      AddRangePin(*this, Text("Strahlungsleistung", "Radiation"), "P", 0, kBrightnessTop);
      break;
    case WeatherKind::Remote:
      Name = Text("Fernbedienung", "Remote control");
      AddRangePin(*this, Text("Hauscode", "ID"), Text("C", "I"), 0, 7);
      AddRangePin(*this, Text("Typ", "Type"), "T", 0, 7);
      AddRangePin(*this, Text("Gruppe", "Group"), "G", 0, 7);
      AddRangePin(*this, Text("Adresse", "Address"), "A", 0, 7);
      AddRangePin(*this, Text("Befehl", "Command"), Text("B", "C"), 0, 7);
      break;
    case WeatherKind::Unknown: Name = Text("Unbekannter Sensor", "Unknown sensor"); break;
  }
}

void TWettersensorInPort::MachEsJetzt() {
  if (!Comm) return;
  // Com is set by TWettersensor::SimStart.
  WeatherRecord& record = SharedWeatherRecord(Com);
  try {
    if (Comm->InQueCount() > 0) {
      uint8_t b = 0;
      // Each call feeds at most one byte, so a record of eight bytes needs at least eight calls.
      if (Comm->Read(&b, 1) == 1) record.Take(b);
    }
  } catch (const ECommError&) {
    return;
  }
  // Several sensors share one receiver by picking only records with their own address. The last
  // complete record stays complete until the next byte, so its values are written again with a
  // fresh timestamp.
  if (!record.Complete || record.Address() != SensorID) return;
  const std::vector<Value> values = WeatherValues(SensorID, record);
  const int64_t now = Now();
  for (std::size_t i = 0; i < values.size() && i < Pins.size(); ++i) {
    // Any values beyond the port's pins are ignored.
    Pins[i].Value = ClampToPin(Pins[i], values[i]);
    Pins[i].Timestamp = now;
  }
}

TWettersensor::TWettersensor()
    : TSerialInstrument("ELV Wettersensor", "ELV weather sensor", {kBaud19200, Odd, _8, _2, false}) {
  // Always a single port, which port() and SetSensorID work on.
  Ports.push_back(std::make_unique<TWettersensorInPort>());
  TakeHelpFromTable();
  RebuildPins();
}

void TWettersensor::SetSensorID(int id) {
  // The same id leaves the pins, and any values they hold, as they are.
  if (id == SensorID()) return;
  port().BuildFor(id);
  RebuildPins();
}

bool TWettersensor::SimStart() {
  const bool r = TSerialInterface::SimStart();
  port().Com = ComNumber;
  // Clearing the shared record stops a half record from the previous run from being completed.
  SharedWeatherRecord(ComNumber).Clear();
  return r;
}

void TWettersensor::MachEsJetzt() {
  if (PortOpen()) port().MachEsJetzt();
}

void TWettersensor::WriteData(TWriter& w) const {
  // The sensor id comes before the base data, and ReadData must read in the same order.
  w.WriteInteger(SensorID());
  TSerialInstrument::WriteData(w);
}

void TWettersensor::ReadData(TReader& r) {
  SetSensorID(r.ReadInteger());
  TSerialInstrument::ReadData(r);
}

std::vector<std::string> TWettersensor::Memo() const {
  return {Text("Der Empfänger für die ELV-", "The receiver for the ELV"),
          Text("Wettersensoren wird über eine", "weather sensors is connected"),
          Text("COM-Schnittstelle angeschlossen.", "to a COM port."),
          "",
          Text("Gewählter Sensor:", "Chosen sensor:"),
          "- " + port().Name};
}

std::unique_ptr<DialogModel> TWettersensor::CreateDialog() {
  auto d = std::make_unique<TWetterDlg>();
  auto base = TSerialInterface::CreateDialog();
  auto* lab = static_cast<TCLabDlg*>(base.get());
  d->GroupCaption = lab->GroupCaption;
  d->ComListe = lab->ComListe;
  d->DeviceCandidates = lab->DeviceCandidates;
  return d;
}

void TWettersensor::getKonfigData() {
  TSerialInstrument::getKonfigData();
  // Choose changes the sensor while the dialog is open, so the id at opening is kept for
  // CancelDialog to restore.
  dialogStartId_ = SensorID();
  if (auto* d = dynamic_cast<TWetterDlg*>(Dialog)) {
    d->Device = this;
    d->Preset(SensorID());
  }
}

void TWettersensor::ApplyDialog() {
  auto* d = dynamic_cast<TWetterDlg*>(Dialog);
  if (d && d->ChoiceChanged() && d->ChosenId() != SensorID()) {
    // A view that does not follow the choice at once hands it over here;
    // the new sensor's pins have nothing to take from the old one's edits.
    SetSensorID(d->ChosenId());
    d->PinEdit1.Attach(this);
  }
  // Once applied, there is nothing left to restore.
  dialogStartId_.reset();
  TSerialInterface::ApplyDialog();
}

void TWettersensor::CancelDialog() {
  if (dialogStartId_) SetSensorID(*dialogStartId_);
  dialogStartId_.reset();
  TSerialInterface::CancelDialog();
}

void TWetterDlg::Preset(int id) {
  Show(id);
  // The opening indexes are kept apart from the ones the user changes.
  PresetType = TypeIndex;
  PresetAddress = AddressIndex;
}

void TWetterDlg::Show(int id) {
  const auto& types = WeatherSensorTypes();
  TypeIndex = 1;
  AddressIndex = 0;
  for (std::size_t k = 0; k < types.size(); ++k) {
    const int first = types[k].FirstAddress;
    // The last matching entry wins; id 27 matches entry 24 (24 < 27 < 32), giving TypeIndex 4 and
    // AddressIndex 3, while 255 matches only exactly.
    if (id == first || (first != 255 && id > first && id < first + 8)) {
      TypeIndex = static_cast<int32_t>(k);
      AddressIndex = first == 255 ? 0 : id - first;
    }
  }
  char buf[32];
  // Id 27 shows as "Sensor-ID: $1B hex".
  std::snprintf(buf, sizeof buf, "Sensor-ID: $%02X hex", static_cast<unsigned>(id) & 0xFFu);
  IdText = buf;
}

int TWetterDlg::ChosenId() const {
  const auto& types = WeatherSensorTypes();
  const int type = std::clamp<int>(TypeIndex, 0, static_cast<int>(types.size()) - 1);
  const int first = types[static_cast<std::size_t>(type)].FirstAddress;
  // Type 4 with address 3 gives 24+3 = 27; the remote control ignores the address.
  return first == 255 ? 255 : first + std::clamp<int>(AddressIndex, 0, 7);
}

void TWetterDlg::Choose() {
  const int id = ChosenId();
  // Show recomputes both indexes from the id, so the user's picks are saved here and put back
  // afterwards while IdText follows the id.
  const int32_t type = TypeIndex, address = AddressIndex;
  Show(id);
  TypeIndex = type;
  AddressIndex = address;
  if (Device) {
    Device->SetSensorID(id);
    // The pins were rebuilt, so the pin editor is attached to the device again.
    PinEdit1.Attach(Device);
  }
}

void TWetterDlg::Describe(DialogForm& form) {
  TCLabDlg::Describe(form);
  const Text2 group("Sensor", "Sensor");
  std::vector<Text2> types;
  for (const WeatherSensorType& t : WeatherSensorTypes()) types.emplace_back(t.De, t.En);
  // Every change of type or address takes effect at once through Choose.
  form.Combo(group, {"Sensortyp:", "Sensor type:"}, TypeIndex, types).OnChange = [this] { Choose(); };
  DialogField& address =
      form.Combo(group, {"Adresse:", "Address:"}, AddressIndex, {"1", "2", "3", "4", "5", "6", "7", "8"});
  address.OnChange = [this] { Choose(); };
  address.EnabledWhen = [this] { return AddressEnabled(); };
  form.Edit(group, "", IdText).Disabled = true;
}

// ---- thermometer -------------------------------------------------------------------------

TP500InPort::TP500InPort() {
  IsInput = true;
  Name = hw::Text("Temperatur", "Temperature");
  // The stored range is 0 to 5, and MachEsJetzt writes readings past it unclamped.
  AddRangePin(*this, hw::Text("Temperatur 1", "Temperature 1"), "T1", 0, 5);
}

bool TP500InPort::SimStart() {
  // A partial reading left from the previous run is dropped.
  Reading.clear();
  return TSerialPort::SimStart();
}

void TP500InPort::MachEsJetzt() {
  if (!Comm || Pins.empty()) return;
  uint8_t b = 0;
  try {
    // Reads one byte per call.
    if (Comm->InQueCount() <= 0 || Comm->Read(&b, 1) != 1) return;
  } catch (const ECommError&) {
    return;
  }
  // A line feed ends a reading.
  if (b != 0x0A) {
    // Longer than any reading: garbage, dropped.
    if (Reading.size() >= 254) Reading.clear();
    Reading += static_cast<char>(b);
    return;
  }
  // The temperature as read: the pin's stored range (0 to 5 by default)
  // would cut every room temperature. What no value can hold reads 0.
  const Value v = ParseNumber(Reading);
  Pins[0].Value = std::isfinite(v) && std::fabs(v) <= 1e99L ? v : 0;
  Pins[0].Timestamp = Now();
  // Cleared, so the next reading starts empty.
  Reading.clear();
}

TP500::TP500() : TSerialInstrument("Dostmann Thermometer", "Dostmann thermometer", {4, None, _8, _2, false}) {
  Ports.push_back(std::make_unique<TP500InPort>());
  TakeHelpFromTable();
  RebuildPins();
  RequestTimer.SetInterval(1000);
  RequestTimer.SetHandler([this] {
    // Each timer tick sends "A" while the port is open, and the memo speaks of one temperature a
    // second.
    if (PortOpen()) WriteQuietly(&CommObject(), "A", 1);
  });
}

bool TP500::SimStart() {
  const bool r = TSerialInterface::SimStart();
  if (PortOpen()) {
    try {
      // RTS is raised and DTR lowered once the port is open; failures here are ignored.
      CommObject().SetRTS(true);
      CommObject().SetDTR(false);
    } catch (const ECommError&) {
    }
    RequestTimer.SetEnabled(true);
  }
  return r;
}

void TP500::SimStop() {
  // The timer stops before the port closes, so no tick writes to a closing port.
  RequestTimer.SetEnabled(false);
  TSerialInterface::SimStop();
}

void TP500::MachEsJetzt() {
  if (PortOpen()) Ports.front()->MachEsJetzt();
}

std::vector<std::string> TP500::Memo() const {
  return {Text("Das Dostmann-Thermometer wird", "The Dostmann thermometer is"),
          Text("über eine COM-Schnittstelle", "connected to a COM port and"),
          Text("angeschlossen und liefert:", "delivers:"), "",
          Text("- 1 Temperatur (jede Sekunde)", "- 1 temperature (every second)")};
}

// ---- Hygrotec ------------------------------------------------------------------------------

bool ParseHygrotecValue(std::string_view line, int& channel, int16_t& value) {
  // The form is 'V', two hex digits of channel and four hex digits of value: "V0108FC" gives
  // channel 1 and 0x08FC = 2300.
  if (line.size() < 7 || line[0] != 'V') return false;
  const int c = HexNumber(line.substr(1, 2)), v = HexNumber(line.substr(3, 4));
  if (c < 0 || v < 0) return false;
  channel = c;
  // Passing through uint16_t makes values from 0x8000 up negative; 0xFF38 becomes -200.
  value = static_cast<int16_t>(static_cast<uint16_t>(v));
  return true;
}

THT_Temp16AInPort::THT_Temp16AInPort() {
  IsInput = true;
  Name = Text("Temperatursensoren", "Temperature sensors");
  for (int n = 1; n <= 16; ++n) AddRangePin(*this, "Sensor " + std::to_string(n), "T" + std::to_string(n), -55, 125, 65535);
}

THT_FeuchteAInPort::THT_FeuchteAInPort() {
  IsInput = true;
  Name = Text("Temperatur und Feuchte", "Temperature and humidity");
  AddRangePin(*this, Text("Temperatur", "Temperature"), "T", -55, 125, 65535);
  AddRangePin(*this, Text("Feuchte", "Humidity"), Text("F", "H"), 0, 100, 65535);
}

// Delegating constructor that adds no port; THT_Feuchte uses it to bring its own.
THT_Temp16::THT_Temp16(const char* nameDe, const char* nameEn)
    : TSerialInstrument(nameDe, nameEn, {5, None, _8, _1, false}) {}

THT_Temp16::THT_Temp16() : THT_Temp16("Temp (16)", "Temp (16)") {
  Ports.push_back(std::make_unique<THT_Temp16AInPort>());
  TakeHelpFromTable();
  RebuildPins();
}

bool THT_Temp16::SimStart() {
  // Bytes left from the previous run are dropped.
  Received.Clear();
  return TSerialInterface::SimStart();
}

void THT_Temp16::MachEsJetzt() {
  if (!PortOpen()) return;
  // Takes up to 1000 waiting bytes per call, then parses every complete line.
  Received.Append(ReadWaiting(&CommObject(), 1000));
  std::string line;
  while (Received.Next(line)) ParseLine(line);
}

void THT_Temp16::ParseLine(std::string_view line) {
  TIOPort& port = *Ports.front();
  int channel = 0;
  int16_t value = 0;
  if (ParseHygrotecValue(line, channel, value)) {
    // Channels outside 1 to the pin count are ignored.
    if (channel < 1 || channel > static_cast<int>(port.Pins.size())) return;
    TPin& pin = port.Pins[static_cast<std::size_t>(channel - 1)];
    // Hundredths, so 2300 gives 23.00 and -200 gives -2.00, clamped to -55..125.
    pin.Value = ClampToPin(pin, static_cast<Value>(value) / 100);
    pin.Timestamp = Now();
    return;
  }
  // An identification: the sensor's name goes into its pin's description,
  // once.
  if (line.size() < 3 || line[0] != 'I') return;
  // 'I' followed by the sensor number in two hex digits; the name is taken from character 7
  // onward, at most 12 characters.
  const int n = HexNumber(line.substr(1, 2));
  if (n < 1 || n > static_cast<int>(port.Pins.size())) return;
  TPin& pin = port.Pins[static_cast<std::size_t>(n - 1)];
  // A '#' marks a pin that was already named, so later identifications change nothing.
  if (pin.Description.find('#') != std::string::npos) return;
  pin.Description += " #" + std::string(line.size() > 7 ? line.substr(7, 12) : std::string_view());
  // Rebuilt so that the changed description is shown.
  RebuildPins();
}

std::vector<std::string> THT_Temp16::Memo() const {
  return {Text("Das Hygrotec-Temperatursystem", "The Hygrotec temperature system"),
          Text("wird über eine COM-Schnittstelle", "is connected to a COM port"),
          Text("angeschlossen und besitzt:", "and is equipped with:"), "",
          Text("- 16 Temperatursensoren", "- 16 temperature sensors"), Text("  -55..125 °C", "  -55..125 °C")};
}

THT_Feuchte::THT_Feuchte() : THT_Temp16("HTF", "HTF") {
  // The delegating constructor added no port, so this is the only one.
  Ports.push_back(std::make_unique<THT_FeuchteAInPort>());
  TakeHelpFromTable();
  RebuildPins();
}

void THT_Feuchte::ParseLine(std::string_view line) {
  TIOPort& port = *Ports.front();
  int channel = 0;
  int16_t value = 0;
  if (!ParseHygrotecValue(line, channel, value) || channel < 1 || channel > 2) return;
  if (channel > static_cast<int>(port.Pins.size())) return;
  TPin& pin = port.Pins[static_cast<std::size_t>(channel - 1)];
  // Humidity comes in two-hundredths, so 9000 gives 45.0 %; the temperature comes in hundredths
  // like the Temp (16).
  pin.Value = ClampToPin(pin, static_cast<Value>(value) / (channel == 1 ? 100 : 200));
  pin.Timestamp = Now();
}

std::vector<std::string> THT_Feuchte::Memo() const {
  return {Text("Der Hygrotec-Feuchte- und", "The Hygrotec humidity and"),
          Text("Temperatursensor wird über eine", "temperature sensor is"),
          Text("COM-Schnittstelle angeschlossen", "connected to a COM port"),
          Text("und liefert:", "and delivers:"), "",
          Text("- 1 Temperatur -55..125 °C", "- 1 temperature -55..125 °C"),
          Text("- 1 Feuchte 0..100 %", "- 1 humidity 0..100 %")};
}

namespace {
// These objects are built during static initialization and register the four devices.
const RegisterInterface<TWettersensor> registerWeather;
const RegisterInterface<TP500> registerThermometer;
const RegisterInterface<THT_Temp16> registerTemp16;
const RegisterInterface<THT_Feuchte> registerHumidity;
}  // namespace

}  // namespace telvarin::hw
