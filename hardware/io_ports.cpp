/*
 * Implements the shared layer under the I/O devices: mapping a pin's value onto its raw code range
 * and back, four-digit hex address text, each port's pin list with its stream format, and
 * TIOInterface, which owns several ports and flattens their pins into one combined list.
 * RebuildPins builds that list with every output port's pins first and every input port's pins
 * after, each entry recording its port and pin index. Interface calls by pin number go through
 * Entry and PortOf to the owning port. Anything that changes the ports' pins must call RebuildPins
 * afterwards, as ReadData and CancelDialog do. InterfaceRegistry maps names to factories.
 */
#include "hardware/io_ports.h"

#include <cmath>

#include "core/clock_service.h"
#include "core/encoding.h"
#include "core/language.h"
#include "core/ini_file.h"

namespace telvarin::hw {

namespace {

// A stored pin is at least its two strings, two integers, two floats, a
// Boolean, a float and two integers, each with its tag.
constexpr std::size_t kMinPinBytes = 2 + 2 + 2 + 2 + 11 + 11 + 1 + 11 + 2 + 2;

// Clamps into 0..65535: -5 gives 0, 70000 gives 65535.
uint16_t ClampWord(int32_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

}  // namespace

// Passes both texts to Tr and converts its UTF-8 result to CP1252.
std::string Text(const char* german, const char* english) { return Utf8ToCp1252(Tr(german, english)); }

// Copies only the descriptive and range fields; PortIndex, PinIndex and Value in t are left alone,
// so RebuildPins keeps its own indexes and CancelDialog keeps the live value.
void CopyPin(TPin& t, const TPin& s) {
  t.Description = s.Description;
  t.Label = s.Label;
  t.RangeMin = s.RangeMin;
  t.RangeMax = s.RangeMax;
  t.RangeEditable = s.RangeEditable;
  t.RawMin = s.RawMin;
  t.RawMax = s.RawMax;
}

// Value per raw code, e.g. range 0..5 over raw 0..255 gives 5/255, about 0.0196. Divides by zero
// when RawMax equals RawMin, so callers test that first.
Value RawStep(const TPin& p) {
  return (p.RangeMax - p.RangeMin) / (static_cast<Value>(p.RawMax) - static_cast<Value>(p.RawMin));
}

uint16_t ValueToRaw(const TPin& p) {
  // A pin whose raw range is one code has nothing to map onto.
  if (p.RawMax == p.RawMin) return p.RawMin;
  // With range 0..5, raw 0..255 and value 2.5: 2.5 / 0.0196 = 127.5, which nearbyint rounds to 128
  // under the default round-to-even mode.
  const Value raw = (p.Value - p.RangeMin) / RawStep(p) + static_cast<Value>(p.RawMin);
  // NaN fails both comparisons below, so it is caught here.
  if (std::isnan(raw)) return p.RawMin;
  if (raw > p.RawMax) return p.RawMax;
  if (raw < p.RawMin) return p.RawMin;
  return static_cast<uint16_t>(std::nearbyint(static_cast<double>(raw)));
}

// The inverse of ValueToRaw, without clamping: raw 255 on range 0..5 gives 5, and a one-code raw
// range always gives RangeMin.
void RawToValue(TPin& p, int32_t raw) {
  const Value step = p.RawMax == p.RawMin ? 0 : RawStep(p);
  p.Value = step * (static_cast<Value>(raw) - static_cast<Value>(p.RawMin)) + p.RangeMin;
}

uint16_t HexToWord(std::string_view text) {
  // Only the last four characters count: "12345" reads as 0x2345.
  if (text.size() > 4) text = text.substr(text.size() - 4);
  uint16_t w = 0;
  for (char c : text) {
    int d = 0;
    // A character that is not a hex digit counts as 0 instead of stopping: "1G" gives 0x10. Empty
    // text gives 0.
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    w = static_cast<uint16_t>(w * 16 + d);
  }
  return w;
}

// Always four uppercase digits, most significant first: 0x2A gives "002A".
std::string WordToHex(uint16_t w) {
  static const char* digits = "0123456789ABCDEF";
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i, w >>= 4) s[i] = digits[w & 15];
  return s;
}

// ---- TIOPort -------------------------------------------------------------------

void TIOPort::SetPinValue(int32_t index, Value v) { Put(index, v); }
Value TIOPort::GetPinValue(int32_t index) const { return Level(index); }
Value TIOPort::ReadPinValue(int32_t index) const { return Level(index); }
int64_t TIOPort::GetPinTimestamp(int32_t index) const {
  // Out-of-range indexes read timestamp 0.
  return index >= 0 && index < PinCount() ? Pins[index].Timestamp : 0;
}

void TIOPort::Reset() {
  // Goes through SetPinValue, not the pins directly, so a subclass's override sees each reset.
  for (int32_t i = 0; i < PinCount(); ++i) SetPinValue(i, 0);
}

bool TIOPort::SimStart() {
  Running = true;
  return true;
}

void TIOPort::Describe() {
  Info.clear();
  // Addresses below 255 are shown as "keine", others as four hex digits.
  Info.push_back(Name + ": " + (Address < 255 ? std::string("keine") : WordToHex(Address)));
}

void TIOPort::AddPin(std::string description, std::string label, Value rangeMin, Value rangeMax, bool editable) {
  TPin p;
  p.Description = std::move(description);
  p.Label = std::move(label);
  p.RangeMin = rangeMin;
  p.RangeMax = rangeMax;
  p.RangeEditable = editable;
  Pins.push_back(std::move(p));
}

void AddDigitalPins(TIOPort& port, const char* labelPrefix) {
  for (int b = 0; b < 8; ++b)
    port.AddPin("Bit " + std::to_string(b), labelPrefix + std::to_string(b), 0, 5, false);
}

// The field order here must match ReadData exactly; nothing marks where one pin ends.
void TIOPort::WriteData(TWriter& w) const {
  w.WriteString(Name);
  w.WriteInteger(Address);
  w.WriteBoolean(IsInput);
  w.WriteInteger(static_cast<int32_t>(Pins.size()));
  for (const TPin& p : Pins) {
    w.WriteString(p.Description);
    w.WriteString(p.Label);
    w.WriteInteger(p.PortIndex);
    w.WriteInteger(p.PinIndex);
    w.WriteFloat(p.RangeMin);
    w.WriteFloat(p.RangeMax);
    w.WriteBoolean(p.RangeEditable);
    w.WriteFloat(p.Value);
    w.WriteInteger(p.RawMin);
    w.WriteInteger(p.RawMax);
  }
}

void TIOPort::ReadData(TReader& r) {
  std::string name = r.ReadString();
  // The stored name is always consumed, to stay in step with the stream, but kept only when
  // KeepsStoredName allows.
  if (KeepsStoredName()) Name = std::move(name);
  // A stored address beyond 16 bits is clamped, as the field holds no more.
  Address = ClampWord(r.ReadInteger());
  IsInput = r.ReadBoolean();
  // kMinPinBytes is passed to ReadCount as the least space each stored pin takes.
  const int32_t n = r.ReadCount(kMinPinBytes);
  std::vector<TPin> pins(static_cast<std::size_t>(n));
  for (TPin& p : pins) {
    p.Description = r.ReadString();
    p.Label = r.ReadString();
    p.PortIndex = r.ReadInteger();
    p.PinIndex = r.ReadInteger();
    p.RangeMin = r.ReadFloat();
    p.RangeMax = r.ReadFloat();
    p.RangeEditable = r.ReadBoolean();
    p.Value = r.ReadFloat();
    p.RawMin = ClampWord(r.ReadInteger());
    p.RawMax = ClampWord(r.ReadInteger());
  }
  // Pins is replaced only after every pin has been read.
  Pins = std::move(pins);
}

// Busy-waits on the performance counter for |ms| milliseconds. A negative ms waits as long but
// never calls OnIdle. Zero returns at once, and clearing Running ends the wait early. Busy makes
// TIOInterface::MachEsJetzt skip this port meanwhile.
void TIOPort::Wait(int32_t ms) {
  if (ms == 0) return;
  Busy = true;
  ClockService& clock = Clock();
  const int64_t freq = clock.PerformanceFrequency();
  const int64_t start = clock.PerformanceCounter();
  const double limit = std::abs(static_cast<double>(ms));
  for (;;) {
    const double elapsed = static_cast<double>(clock.PerformanceCounter() - start) / static_cast<double>(freq) * 1000.0;
    if (elapsed >= limit || !Running) break;
    if (ms > 0 && OnIdle) OnIdle();
    LetPauseTimePass();
  }
  Busy = false;
}

TDOutPort::TDOutPort() {
  Name = Text("Digital Ausgänge", "Digital outputs");
  AddDigitalPins(*this, "DO");
}

TDInPort::TDInPort() {
  IsInput = true;
  Name = Text("Digital Eingänge", "Digital inputs");
  AddDigitalPins(*this, "DI");
}

TAOutPort::TAOutPort() { Name = Text("Analogausgänge", "Analogue outputs"); }

TAInPort::TAInPort() {
  IsInput = true;
  Name = Text("Analogeingänge", "Analogue inputs");
}

// ---- TIOInterface ------------------------------------------------------------------

TIOInterface::TIOInterface() {}

int32_t TIOInterface::PinCount() const {
  // The count includes ExtraInputs, which no port owns.
  int32_t n = ExtraInputs;
  for (const auto& p : Ports) n += p->PinCount();
  return n;
}

void TIOInterface::MachEsJetzt() {
  // A port still in Wait is skipped for this tick, not queued.
  for (const auto& p : Ports)
    if (!p->Busy) p->MachEsJetzt();
}

const TPin* TIOInterface::Entry(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(Pins.size()) ? &Pins[index] : nullptr;
}

TIOPort* TIOInterface::PortOf(const TPin& e) const {
  return e.PortIndex >= 0 && e.PortIndex < static_cast<int32_t>(Ports.size()) ? Ports[e.PortIndex].get() : nullptr;
}

void TIOInterface::SetPinValue(int32_t index, Value v) {
  // Combined indexes are offset by ExtraInputs; an index below it gives a negative entry, so
  // nothing is set.
  if (const TPin* e = Entry(index - ExtraInputs))
    if (TIOPort* p = PortOf(*e)) p->SetPinValue(e->PinIndex, v);
}

Value TIOInterface::GetPinValue(int32_t index) const {
  if (const TPin* e = Entry(index - ExtraInputs))
    if (TIOPort* p = PortOf(*e)) return p->GetPinValue(e->PinIndex);
  return 0;
}

Value TIOInterface::ReadPinValue(int32_t index) const {
  if (index < 0 || index >= InPinCount()) return 0;
  // Input i is combined entry OutPinCount - ExtraInputs + i: with no extra inputs and 8 outputs,
  // input 2 is entry 10.
  if (const TPin* e = Entry(OutPinCount - ExtraInputs + index))
    if (TIOPort* p = PortOf(*e)) return p->ReadPinValue(e->PinIndex);
  return 0;
}

int64_t TIOInterface::GetPinTimestamp(int32_t index) const {
  if (index < 0 || index >= InPinCount()) return 0;
  if (const TPin* e = Entry(OutPinCount - ExtraInputs + index))
    if (TIOPort* p = PortOf(*e)) return p->GetPinTimestamp(e->PinIndex);
  return 0;
}

void TIOInterface::Reset() {
  for (const auto& p : Ports) p->Reset();
}

void TIOInterface::WriteData(TWriter& w) const {
  TIOPort::WriteData(w);
  for (const auto& p : Ports) p->WriteData(w);
}

void TIOInterface::ReadData(TReader& r) {
  TIOPort::ReadData(r);
  for (const auto& p : Ports) p->ReadData(r);
  RebuildPins();
}

bool TIOInterface::SimStart() {
  // Direct port access needs no driver here; EnablePortAccess is still
  // asked so that devices can prepare theirs.
  EnablePortAccess();
  Running = true;
  for (const auto& p : Ports) p->SimStart();
  return true;
}

void TIOInterface::SimStop() {
  Running = false;
  for (const auto& p : Ports) p->SimStop();
}

void TIOInterface::BeforeRun() {}

void TIOInterface::Describe() {
  Info.clear();
  for (const auto& p : Ports) {
    p->Describe();
    Info.insert(Info.end(), p->Info.begin(), p->Info.end());
  }
}

void TIOInterface::Acknowledge() {
  for (const auto& p : Ports) p->Acknowledge();
}

namespace {
const char* kNoPin = "Pin nicht vorhanden!";
}

std::string TIOInterface::InPinName(int32_t i) const {
  // A negative input index is refused here, since the offset could otherwise land on an output
  // entry.
  const TPin* e = i >= 0 ? Entry(OutPinCount - ExtraInputs + i) : nullptr;
  return e ? e->Description : kNoPin;
}
std::string TIOInterface::OutPinName(int32_t i) const {
  // The OutPinCount bound keeps input entries from being returned as outputs.
  const TPin* e = i < OutPinCount ? Entry(i - ExtraInputs) : nullptr;
  return e ? e->Description : kNoPin;
}
std::string TIOInterface::InPinLabel(int32_t i) const {
  const TPin* e = i >= 0 ? Entry(OutPinCount - ExtraInputs + i) : nullptr;
  return e ? e->Label : kNoPin;
}
std::string TIOInterface::OutPinLabel(int32_t i) const {
  const TPin* e = i < OutPinCount ? Entry(i - ExtraInputs) : nullptr;
  return e ? e->Label : kNoPin;
}

bool TIOInterface::ShowDialog() {
  // What Cancel restores. The pin editor works on a copy, but a dialog may
  // rebuild the ports while it is open (a card count), which also rebuilds
  // the combined list.
  dialogPins_.clear();
  // One snapshot per port, by position, for CancelDialog.
  for (const auto& p : Ports) dialogPins_.push_back(p->Pins);
  DialogHost* host = GetDialogHost();
  // No host or no dialog counts as cancelled, so the snapshot is restored then too.
  const bool ok = host && Dialog && host->Execute(*Dialog);
  if (!ok) CancelDialog();
  dialogPins_.clear();
  return ok;
}

void TIOInterface::CancelDialog() {
  // Pairs ports and pins by position up to the shorter count, so pins added while the dialog was
  // open keep their new settings; only the fields CopyPin copies are restored.
  for (std::size_t k = 0; k < Ports.size() && k < dialogPins_.size(); ++k) {
    std::vector<TPin>& pins = Ports[k]->Pins;
    for (std::size_t i = 0; i < pins.size() && i < dialogPins_[k].size(); ++i) CopyPin(pins[i], dialogPins_[k][i]);
  }
  RebuildPins();
}

void TIOInterface::PropagateAddress() {
  for (const auto& p : Ports) p->Address = Address;
}

void TIOInterface::FreePorts() {
  ClearPins();
  Ports.clear();
}

int32_t TIOInterface::RebuildPins() {
  ClearPins();
  // Two passes put every output pin before every input pin.
  for (int pass = 0; pass < 2; ++pass) {
    const bool inputs = pass == 1;
    // OutPinCount includes ExtraInputs: with 2 extra inputs and 8 output pins it is 10.
    if (inputs) OutPinCount = ExtraInputs + static_cast<int32_t>(Pins.size());
    for (std::size_t k = 0; k < Ports.size(); ++k) {
      const TIOPort& port = *Ports[k];
      if (port.IsInput != inputs) continue;
      for (std::size_t i = 0; i < port.Pins.size(); ++i) {
        TPin e;
        e.PortIndex = static_cast<int32_t>(k);
        e.PinIndex = static_cast<int32_t>(i);
        CopyPin(e, port.Pins[i]);
        Pins.push_back(std::move(e));
      }
    }
  }
  // With 8 outputs, 8 inputs and no extra inputs, PinCount() is 16 and OutPinCount 8, so 8 input
  // pins are returned.
  return PinCount() - OutPinCount;
}

void TIOInterface::WriteIni(IniFile& file, const std::string& section) const {
  file.WriteString(section, "Name", Name);
  file.WriteString(section, "Basisadresse", WordToHex(Address));
}

void TIOInterface::ReadIni(const IniFile& file, const std::string& section) {
  // Only the address is read back, defaulting to "0000", and then copied to every port.
  Address = HexToWord(file.ReadString(section, "Basisadresse", "0000"));
  PropagateAddress();
}

// ---- registry ---------------------------------------------------------------------

InterfaceRegistry& InterfaceRegistry::Instance() {
  static InterfaceRegistry r;
  return r;
}

InterfaceRegistry::Entry* InterfaceRegistry::Find(std::string_view name) {
  for (auto& e : entries_)
    if (e.Name == name) return &e;
  return nullptr;
}

const InterfaceRegistry::Entry* InterfaceRegistry::Find(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.Name == name) return &e;
  return nullptr;
}

void InterfaceRegistry::Register(std::string name, Factory f) {
  // A real registration replaces a placeholder of the same name; a second real registration of a
  // name is ignored, so the first one wins.
  if (Entry* e = Find(name)) {
    if (e->Placeholder) *e = Entry{std::move(name), std::move(f), false};
    return;
  }
  entries_.push_back(Entry{std::move(name), std::move(f), false});
}

void InterfaceRegistry::RegisterPlaceholder(std::string name, Factory f) {
  // A placeholder is added only under a name not yet known.
  if (!Find(name)) entries_.push_back(Entry{std::move(name), std::move(f), true});
}

bool InterfaceRegistry::Contains(std::string_view name) const { return Find(name) != nullptr; }

bool InterfaceRegistry::IsPlaceholder(std::string_view name) const {
  const Entry* e = Find(name);
  return e && e->Placeholder;
}

std::unique_ptr<TIOInterface> InterfaceRegistry::Create(std::string_view name) const {
  const Entry* e = Find(name);
  // Unknown names give nullptr.
  return e ? e->Make() : nullptr;
}

}  // namespace telvarin::hw
