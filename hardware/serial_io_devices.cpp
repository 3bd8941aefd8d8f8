/*
 * Drives three serial I/O interfaces that trade single command bytes or short framed texts: the
 * CompuLab, the SIOS and the M232, all built on SerialIODevice. InitPort applies the line
 * settings, SimStart calls StartExchange on an open port or ResetExchange otherwise, and each
 * cycle with a COM port chosen runs one Exchange step. An Exchange step sends the request for the
 * port that Phase selects and marks it Waiting, takes answer bytes on later cycles until the reply
 * is complete, then moves Phase on to the next port. The serial_io helpers turn port errors into
 * empty reads so a vanished port just stays silent. The M232 also moves pins between its output
 * and input ports whenever a line changes direction, from the dialog while it is open and back on
 * Cancel.
 */
#include "hardware/serial_io_devices.h"

#include <algorithm>
#include <cmath>

#include "core/clock_service.h"
#include "hardware/bt_hardware.h"
#include "hardware/port_map.h"
#include "hardware/serial_io_line.h"

namespace telvarin::hw {

// ---- shared line helpers ------------------------------------------------------------------

namespace serial_io {

// Raw ticks; MillisecondsSince converts differences of them.
int64_t Tick() { return Clock().PerformanceCounter(); }

// A frequency of 0 gives 0 instead of dividing; for example 30 000 ticks at 10 000 000 per second
// give 3 ms.
int64_t MillisecondsSince(int64_t start) {
  const int64_t f = Clock().PerformanceFrequency();
  return f > 0 ? (Tick() - start) * 1000 / f : 0;
}

// Negative counts and port errors both give 0, so callers only see "nothing waiting".
int Queued(TCate& comm) {
  try {
    const int n = comm.InQueCount();
    return n > 0 ? n : 0;
  } catch (const ECommError&) {
    return 0;
  }
}

// A port error counts as idle, so a failing port never holds back the next request.
bool OutputIdle(TCate& comm) {
  try {
    return comm.OutQueCount() <= 0;
  } catch (const ECommError&) {
    return true;
  }
}

// True only when exactly one byte came back; errors read as no byte.
bool ReadOne(TCate& comm, uint8_t& b) {
  try {
    return comm.Read(&b, 1) == 1;
  } catch (const ECommError&) {
    return false;
  }
}

void Send(TCate& comm, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) WriteQuietly(&comm, bytes.data(), static_cast<int>(bytes.size()));
}

// Pin first + i becomes bit i: pins 0 and 2 high give 5.
uint32_t BitsOf(const TIOPort& port, int first, int count) {
  uint32_t bits = 0;
  for (int i = 0; i < count; ++i)
    if (port.High(first + i)) bits |= 1u << i;
  return bits;
}

// Bit i goes to pin i, stopping at the port's pin count; all pins share one time stamp.
void PutBits(TIOPort& port, uint32_t bits, int count, int64_t time) {
  for (int i = 0; i < count && i < port.PinCount(); ++i) {
    port.Pins[static_cast<std::size_t>(i)].Value = (bits >> i) & 1 ? kHigh : kLow;
    port.Pins[static_cast<std::size_t>(i)].Timestamp = time;
  }
}

// Pins outside the port are ignored; a value that is not finite takes the lower bound.
void PutCode(TIOPort& port, int pin, int32_t code, int64_t time) {
  if (pin < 0 || pin >= port.PinCount()) return;
  TPin& p = port.Pins[static_cast<std::size_t>(pin)];
  RawToValue(p, code);
  // A code beyond the pin's raw range would leave the pin's range: it is
  // clamped to the range's end.
  const Value lo = std::min(p.RangeMin, p.RangeMax), hi = std::max(p.RangeMin, p.RangeMax);
  p.Value = std::isfinite(static_cast<double>(p.Value)) ? std::clamp(p.Value, lo, hi) : lo;
  p.Timestamp = time;
}

// Characters that are not hex digits read as 0, so a garbled answer turns into zero states or
// codes.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace serial_io

using namespace serial_io;

// ---- SerialIOPort --------------------------------------------------------------------------

SerialIOPort::SerialIOPort(const char* className, const char* de, const char* en, bool input)
    : className_(className) {
  Name = Text(de, en);
  IsInput = input;
}

// Bytes past kAnswerLimit are dropped, but callers still test each byte for the terminator, so a
// long reply still ends.
void SerialIOPort::Collect(uint8_t b) {
  if (Answer.size() < kAnswerLimit) Answer += static_cast<char>(b);
}

// ---- SerialIODevice ------------------------------------------------------------------------

SerialIODevice::SerialIODevice(const char* de, const char* en, SerialLineParams line) : line_(line) {
  Name = Text(de, en);
}

// The unique_ptr keeps the port at a fixed address, so the returned reference stays valid while
// Ports grows.
SerialIOPort& SerialIODevice::AddPort(const char* className, const char* de, const char* en, bool input) {
  auto p = std::make_unique<SerialIOPort>(className, de, en, input);
  SerialIOPort& ref = *p;
  Ports.push_back(std::move(p));
  return ref;
}

// Errors while setting the line are ignored; both port flags are cleared after the settings.
void SerialIODevice::InitPort() {
  TSerialInterface::InitPort();
  TCate& c = CommObject();
  try {
    c.SetBaudRate(line_.Baud);
    c.SetParity(line_.Parity);
    c.SetDatabits(line_.DataBits);
    c.SetStopbits(line_.StopBits);
  } catch (const ECommError&) {
  }
  c.Multimeter = false;
  c.BisteGDM = false;
}

// StartExchange runs only on a port with a COM number; otherwise the exchange state is just reset.
bool SerialIODevice::SimStart() {
  const bool r = TSerialInterface::SimStart();
  TCate& comm = CommObject();
  if (comm.Port() != 0) StartExchange(comm);
  else ResetExchange();
  return r;
}

void SerialIODevice::Reset() {
  TSerialInterface::Reset();
  ResetExchange();
}

void SerialIODevice::MachEsJetzt() {
  TCate& comm = CommObject();
  if (comm.Port() == 0) return;
  Exchange(comm);
}

// The COM number follows the interface record as one byte; ReadData must read it in the same
// place.
void SerialIODevice::WriteData(TWriter& w) const {
  TSerialInterface::WriteData(w);
  w.WriteByte(static_cast<uint8_t>(ComNumber));
}

void SerialIODevice::ReadData(TReader& r) {
  TSerialInterface::ReadData(r);
  // A stored number outside 0 … kMaxComNumber is clamped into that range.
  SetComNumber(std::clamp<int>(r.ReadByte(), 0, kMaxComNumber));
}

void SerialIODevice::FillComChoice(TCLabDlg& d) const {
  d.GroupCaption = Text("Anschluß", "COM-Port");
  d.ComListe = NumberedList(Text("KEIN", "None").c_str(), "COM", DialogComCount());
  d.DeviceCandidates = SerialDeviceCandidates();
}

void SerialIODevice::getKonfigData() {
  TSerialInterface::getKonfigData();
  // The memo is filled after the base data, and only when the dialog is a TCLabDlg.
  if (auto* d = dynamic_cast<TCLabDlg*>(Dialog)) d->Memo1 = Memo();
}

namespace {

// Classes missing from the device table get the fixed topic 35500.
int32_t HelpOf(const char* cls) {
  const DeviceEntry* e = FindDeviceByInterface(cls);
  return e ? e->Help : 35500;
}

// Eight pins "Bit 0" … "Bit 7" labelled with the prefix and the bit number, for example "DO3".
void DigitalPins(TIOPort& port, const char* label) {
  for (int n = 0; n < 8; ++n) port.AddPin("Bit " + std::to_string(n), label + std::to_string(n), 0, 5, false);
}

// An analog pin whose range the user may change.
void AnalogPin(TIOPort& port, const std::string& description, const std::string& label, Value hi, uint16_t rawMax) {
  port.AddPin(description, label, 0, hi, true);
  port.Pins.back().RawMax = rawMax;
}

// Picks one language's text from each pair, in order.
std::vector<std::string> Lines(std::initializer_list<std::pair<const char*, const char*>> lines) {
  std::vector<std::string> out;
  for (const auto& [de, en] : lines) out.push_back(Text(de, en));
  return out;
}

}  // namespace

// ---- TCompuLab -----------------------------------------------------------------------------

TCompuLab::TCompuLab() : SerialIODevice("CompuLAB (RS232)", "CompuLAB (RS232)", {kBaud19200, None, _8, _2}) {
  HelpContext = HelpOf("TCompuLab");
  // Port order is what Exchange indexes: 0 digital outputs, 1 digital inputs, 2 analogue inputs.
  DigitalPins(AddPort("TCompuLabDOutPort", "Digital-Ausgänge", "Digital outputs", false), "DO");
  DigitalPins(AddPort("TCompuLabDInPort", "Digital-Eingänge", "Digital inputs", true), "DI");
  auto& a = AddPort("TCompuLabAInPort", "Analog-Eingänge", "Analogue inputs", true);
  AnalogPin(a, Text("Analog A", "Analogue A"), "AIA", 5, 255);
  AnalogPin(a, Text("Analog B", "Analogue B"), "AIB", 5, 255);
  RebuildPins();
}

std::vector<std::string> TCompuLab::Memo() const {
  return Lines({{"Das CompuLab-Interface wird", "The CompuLab is connected"},
                {"über eine COM-Schnittstelle", "to a COM port and is equipped"},
                {"angeschlossen und besitzt:", "with:"},
                {"", ""},
                {"- 8 digitale Ausgänge", "- 8 digital outputs"},
                {"- 8 digitale Eingänge", "- 8 digital inputs"},
                {"- 2 analoge Eingänge 0..5 V", "- 2 analogue inputs 0..5 V"}});
}

// Phase 1 polls the digital inputs, so each start begins with them and with analogue channel A.
void TCompuLab::ResetExchange() {
  Phase = 1;
  for (std::size_t k = 0; k < Ports.size(); ++k) {
    Port(k).Waiting = false;
    Port(k).Channel = 0;
  }
}

// Phase 1 polls port 1 with 0x40, Phase 2 polls port 2 with 0x3C for channel A or 0x3A for channel
// B, each request preceded by 0x48 and the output byte; the turns run digital, A, digital, B,
// digital, A.
void TCompuLab::Exchange(TCate& comm) {
  SerialIOPort& in = Port(Phase == 1 ? 1 : 2);
  if (OutputIdle(comm)) {
    if (!in.Waiting) Send(comm, {0x48, static_cast<uint8_t>(BitsOf(Port(0), 0, 8))});
    if (!in.Waiting) {
      Send(comm, {static_cast<uint8_t>(Phase == 1 ? 0x40 : in.Channel == 0 ? 0x3C : 0x3A)});
      in.Waiting = true;
    }
  }
  // Only one byte is read per cycle, and it is taken as the reply of whichever input port is
  // waiting.
  if (Queued(comm) < 1) return;
  uint8_t b = 0;
  if (!ReadOne(comm, b)) return;
  const int64_t now = Tick();
  if (Phase == 1) {
    PutBits(in, b, 8, now);
    Phase = 2;
  } else {
    // The byte is the raw code 0 … 255 that RawMax 255 maps onto the pin's range.
    PutCode(in, in.Channel, b, now);
    in.Channel ^= 1;
    Phase = 1;
  }
  in.Waiting = false;
}

// ---- TSios -----------------------------------------------------------------------------------

namespace {
// Indexes into Ports; they match the order in which the constructor adds the ports.
enum SiosPort { kSiosDOut, kSiosAOut, kSiosDIn, kSiosAIn };
}

TSios::TSios() : SerialIODevice("SIOS", "SIOS", {kBaud19200, None, _8, _2}) {
  HelpContext = HelpOf("TSios");
  DigitalPins(AddPort("TSiosDOutPort", "Digital-Ausgänge", "Digital outputs", false), "DO");
  auto& ao = AddPort("TSiosAOutPort", "Analog-Ausgänge", "Analogue outputs", false);
  AnalogPin(ao, Text("Analog Ausgang A", "Analogue output A"), "AOA", 5, 255);
  AnalogPin(ao, Text("Analog Ausgang B", "Analogue output B"), "AOB", 5, 255);
  DigitalPins(AddPort("TSiosDInPort", "Digital-Eingänge", "Digital inputs", true), "DI");
  auto& ai = AddPort("TSiosAInPort", "Analog-Eingänge", "Analogue inputs", true);
  const char* letter[] = {"A", "B", "C", "D"};
  // Inputs A and B cover 0 … 5 V, C and D 0 … 2.5 V, all on raw codes 0 … 255.
  for (int k = 0; k < 4; ++k)
    AnalogPin(ai, Text("Analog Eingang ", "Analogue input ") + letter[k], std::string("AI") + letter[k],
              k < 2 ? 5 : 2.5L, 255);
  RebuildPins();
}

std::vector<std::string> TSios::Memo() const {
  return Lines({{"Das SIOS-Interface wird", "The SIOS is connected"},
                {"über eine COM-Schnittstelle", "to a COM port and is equipped"},
                {"angeschlossen und besitzt:", "with:"},
                {"", ""},
                {"- 8 digitale Ausgänge", "- 8 digital outputs"},
                {"- 2 analoge Ausgänge 0..5 V", "- 2 analogue outputs 0..5 V"},
                {"- 8 digitale Eingänge", "- 8 digital inputs"},
                {"- 2 analoge Eingänge 0..5 V", "- 2 analogue inputs 0..5 V"},
                {"- 2 analoge Eingänge 0..2,5 V", "- 2 analogue inputs 0..2.5 V"}});
}

// Phase 2 polls the digital inputs, Phase 3 the analogue ones; the output turn starts with the
// digital byte and analogue output A.
void TSios::ResetExchange() {
  Phase = 2;
  analogTurn_ = false;
  outputB_ = false;
  for (std::size_t k = 0; k < Ports.size(); ++k) {
    Port(k).Waiting = false;
    Port(k).Channel = 0;
  }
}

// Sends the three command pairs SendOutputs uses, each with value 0, and sets all input pins to 0
// before any reply comes.
void TSios::StartExchange(TCate& comm) {
  ResetExchange();
  Send(comm, {0x10, 0x00, 0x40, 0x00, 0x41, 0x00});
  for (std::size_t k : {kSiosDIn, kSiosAIn})
    for (TPin& p : Port(k).Pins) p.Value = 0;
}

// Each request is preceded by one output command, alternating digital and analogue, the analogue
// ones alternating A and B: digital, A, digital, B, digital, A.
void TSios::SendOutputs(TCate& comm) {
  if (!analogTurn_) {
    Send(comm, {0x10, static_cast<uint8_t>(BitsOf(Port(kSiosDOut), 0, 8))});
  } else {
    const SerialIOPort& ao = Port(kSiosAOut);
    const int pin = outputB_ ? 1 : 0;
    // A code above 255 is cut to 255; a missing pin sends 0.
    const uint8_t code = pin < ao.PinCount() ? static_cast<uint8_t>(std::min<int>(ValueToRaw(ao.Pins[pin]), 255)) : 0;
    Send(comm, {static_cast<uint8_t>(outputB_ ? 0x41 : 0x40), code});
    outputB_ = !outputB_;
  }
  analogTurn_ = !analogTurn_;
}

void TSios::Exchange(TCate& comm) {
  // Phase 2 polls the digital inputs with 0x20, Phase 3 analogue channel n with the character '0'
  // + n, so the turns run digital, 0, digital, 1, digital, 2, digital, 3.
  SerialIOPort& in = Port(Phase == 2 ? kSiosDIn : kSiosAIn);
  if (OutputIdle(comm)) {
    if (!in.Waiting) SendOutputs(comm);
    if (!in.Waiting) {
      Send(comm, {static_cast<uint8_t>(Phase == 2 ? 0x20 : '0' + in.Channel)});
      in.Waiting = true;
    }
  }
  // One byte per cycle; it answers whichever input port is waiting.
  if (Queued(comm) < 1) return;
  uint8_t b = 0;
  if (!ReadOne(comm, b)) return;
  const int64_t now = Tick();
  if (Phase == 2) {
    PutBits(in, b, 8, now);
    Phase = 3;
  } else {
    PutCode(in, in.Channel, b, now);
    in.Channel = (in.Channel + 1) % 4;
    Phase = 2;
  }
  in.Waiting = false;
}

// ---- TM232 -----------------------------------------------------------------------------------

namespace {

enum M232Port { kM232Out, kM232In, kM232Analog };

// A fresh pin for line n, otherwise default; its label is "I0" and the line number.
TPin LinePin(int n) {
  TPin p;
  p.Description = "Digital I/O " + std::to_string(n);
  p.Label = "I0" + std::to_string(n);
  return p;
}

// For example "M0" becomes 0x01, 'M', '0', 0x0D.
std::vector<uint8_t> M232Frame(std::string body) {
  std::vector<uint8_t> f;
  f.reserve(body.size() + 2);
  f.push_back(0x01);
  for (char c : body) f.push_back(static_cast<uint8_t>(c));
  f.push_back(0x0D);
  return f;
}

}  // namespace

TM232::TM232() : SerialIODevice("ELV - M232", "ELV - M232", {4, None, _8, _1}) {
  HelpContext = HelpOf("TM232");
  // The output port starts without pins and the input port with one pin per line; SetLineDirection
  // moves them.
  AddPort("TM232DOutPort", "M232 Digital-Ausgänge", "M232 digital outputs", false);
  auto& di = AddPort("TM232DInPort", "M232 Digital-Eingänge", "M232 digital inputs", true);
  for (int n = 0; n < 8; ++n) di.Pins.push_back(LinePin(n));
  auto& ai = AddPort("TM232AInPort", "M232 Analog-Eingänge", "M232 analogue inputs", true);
  // Six pins AN0 … AN5 over 0 … 5 V with RawMax 1024.
  for (int n = 0; n < 6; ++n)
    AnalogPin(ai, Text("Analog ", "Analogue ") + std::to_string(n) + "-Pin " + std::to_string(n + 1),
              "AN" + std::to_string(n), 5, 1024);
  RebuildPins();
}

std::vector<std::string> TM232::Memo() const {
  return Lines({{"Das M232 wird über eine", "The M232 is connected"},
                {"COM-Schnittstelle angeschlossen", "to a COM port and is equipped"},
                {"und besitzt:", "with:"},
                {"", ""},
                {"- 8 digitale Ein-/Ausgänge", "- 8 digital inputs/outputs"},
                {"  (Richtung unter I/O-Pins)", "  (direction under I/O-Pins)"},
                {"- 6 analoge Eingänge 0..5 V", "- 6 analogue inputs 0..5 V"}});
}

void TM232::SetLineDirection(int n, bool input) {
  if (n < 0 || n > 7 || directions_[static_cast<std::size_t>(n)] == input) return;
  // Position of line n among the lines of one direction.
  auto slot = [this, n](bool in) {
    int k = 0;
    for (int m = 0; m < n; ++m)
      if (directions_[static_cast<std::size_t>(m)] == in) ++k;
    return k;
  };
  std::vector<TPin>& from = Ports[input ? kM232Out : kM232In]->Pins;
  std::vector<TPin>& to = Ports[input ? kM232In : kM232Out]->Pins;
  const int at = slot(!input);
  TPin pin = LinePin(n);
  // A damaged file may carry fewer pins than lines: the line gets a new one.
  if (at < static_cast<int>(from.size())) {
    pin = std::move(from[static_cast<std::size_t>(at)]);
    from.erase(from.begin() + at);
  }
  // The insertion point is kept within the target's pins, so a short list gets the pin at its end.
  const int into = std::min<int>(slot(input), static_cast<int>(to.size()));
  to.insert(to.begin() + into, std::move(pin));
  directions_[static_cast<std::size_t>(n)] = input;
  RebuildPins();
}

void TM232::WriteData(TWriter& w) const {
  SerialIODevice::WriteData(w);
  // Eight direction flags follow the COM byte, in line order.
  for (bool d : directions_) w.WriteBoolean(d);
}

void TM232::ReadData(TReader& r) {
  SerialIODevice::ReadData(r);
  // The pins were stored with their ports; only the directions are read.
  for (bool& d : directions_) d = r.ReadBoolean();
}

// Phase 0 is the output turn; analogue polling starts over at channel 0.
void TM232::ResetExchange() {
  Phase = 0;
  startPending_ = false;
  for (std::size_t k = 0; k < Ports.size(); ++k) {
    Port(k).Waiting = false;
    Port(k).Answer.clear();
  }
  Port(kM232Analog).Channel = 0;
}

// Until the start frame's 0x06 arrives or kStartAckMs pass, Exchange does nothing else.
void TM232::StartExchange(TCate& comm) {
  ResetExchange();
  Send(comm, M232Frame("M0"));
  startPending_ = true;
  startTime_ = Tick();
}

void TM232::Outputs(TCate& comm) {
  SerialIOPort& out = Port(kM232Out);
  if (!out.Waiting) {
    uint8_t byte = 0xFF;
    int pin = 0;
    for (int n = 0; n < 8; ++n) {
      if (directions_[static_cast<std::size_t>(n)]) continue;
      if (!out.High(pin++)) byte = static_cast<uint8_t>(byte & ~(1u << n));
    }
    static const char* digits = "0123456789ABCDEF";
    Send(comm, M232Frame(std::string{'W', digits[byte >> 4], digits[byte & 15]}));
    out.Waiting = true;
    return;
  }
  uint8_t b = 0;
  if (Queued(comm) > 0 && ReadOne(comm, b) && b == 0x06) out.Waiting = false;
}

void TM232::DigitalInputs(TCate& comm) {
  SerialIOPort& in = Port(kM232In);
  if (!in.Waiting) {
    Send(comm, M232Frame("r"));
    in.Answer.clear();
    in.Waiting = true;
    return;
  }
  uint8_t b = 0;
  if (Queued(comm) < 1 || !ReadOne(comm, b)) return;
  in.Collect(b);
  if (b != 0x06) return;
  const std::string& a = in.Answer;
  const int states = (a.size() > 0 ? HexDigit(a[0]) : 0) * 16 + (a.size() > 1 ? HexDigit(a[1]) : 0);
  const int64_t now = Tick();
  int pin = 0;
  for (int n = 0; n < 8; ++n) {
    if (!directions_[static_cast<std::size_t>(n)]) continue;
    if (pin < in.PinCount()) {
      in.Pins[static_cast<std::size_t>(pin)].Value = (states >> n) & 1 ? kHigh : kLow;
      in.Pins[static_cast<std::size_t>(pin)].Timestamp = now;
    }
    ++pin;
  }
  in.Waiting = false;
}

// Three hex digits before 0x06 give the code, for example "200" gives 512; the pin is stamped with
// the caller's cycle time and the channel then moves on, 0 to 5.
void TM232::AnalogInputs(TCate& comm, int64_t cycleTime) {
  SerialIOPort& in = Port(kM232Analog);
  if (!in.Waiting) {
    Send(comm, M232Frame(std::string{'a', static_cast<char>('0' + in.Channel)}));
    in.Answer.clear();
    in.Waiting = true;
    return;
  }
  uint8_t b = 0;
  if (Queued(comm) < 1 || !ReadOne(comm, b)) return;
  in.Collect(b);
  if (b != 0x06) return;
  const std::string& a = in.Answer;
  auto digit = [&a](std::size_t i) { return i < a.size() ? HexDigit(a[i]) : 0; };
  PutCode(in, in.Channel, digit(0) * 256 + digit(1) * 16 + digit(2), cycleTime);
  in.Channel = (in.Channel + 1) % 6;
  in.Waiting = false;
}

void TM232::Exchange(TCate& comm) {
  if (startPending_) {
    uint8_t b = 0;
    // Only bytes already queued are read; bytes other than 0x06 are dropped.
    for (int left = Queued(comm); startPending_ && left > 0 && ReadOne(comm, b); --left)
      if (b == 0x06) startPending_ = false;
    // Once the wait has run out the exchange goes on without the acknowledgement.
    if (startPending_ && MillisecondsSince(startTime_) < kStartAckMs) return;
    startPending_ = false;
  }
  const int64_t now = Tick();
  switch (Phase) {
    case 0: Outputs(comm); break;
    case 1: DigitalInputs(comm); break;
    default: AnalogInputs(comm, now); break;
  }
  // Phase moves on only after a step leaves its port not waiting: a step that sends a frame keeps
  // Phase, and the step that takes the reply moves it to the next port.
  if (!Port(static_cast<std::size_t>(std::clamp(Phase, 0, 2))).Waiting) Phase = (Phase + 1) % 3;
}

std::unique_ptr<DialogModel> TM232::CreateDialog() {
  auto d = std::make_unique<TM232Dlg>();
  // The dialog gets the COM choice and device candidates before it is shown.
  FillComChoice(*d);
  return d;
}

void TM232::getKonfigData() {
  SerialIODevice::getKonfigData();
  auto* d = dynamic_cast<TM232Dlg*>(Dialog);
  if (!d) return;
  d->Device = this;
  // The directions at opening are kept for Cancel, and Device lets the dialog move pins while it
  // is open.
  d->Input = directions_;
  dialogStart_ = directions_;
}

void TM232::ApplyDialog() {
  if (auto* d = dynamic_cast<TM232Dlg*>(Dialog))
    for (int n = 0; n < 8; ++n) SetLineDirection(n, d->Input[static_cast<std::size_t>(n)]);
  SerialIODevice::ApplyDialog();
}

void TM232::CancelDialog() {
  // The lines move back before their pins are restored.
  for (int n = 0; n < 8; ++n) SetLineDirection(n, dialogStart_[static_cast<std::size_t>(n)]);
  SerialIODevice::CancelDialog();
}

void TM232Dlg::Describe(DialogForm& form) {
  TCLabDlg::Describe(form);
  const Text2 group("I/O-Pins", "I/O-Pins");
  for (int n = 0; n < 8; ++n) {
    const std::string line = "Digital I/O " + std::to_string(n) + " ";
    DialogField& f = form.Radio(group, Input[static_cast<std::size_t>(n)], {"Eingang", "  input"}, {"Ausgang", "output"});
    f.Label = {Texts.Keep(line + "als"), Texts.Keep(line + "as")};
    f.InRow = true;
    // Line n is passed on as tag 2n + 1 when Input[n] is true and as 2n + 2 otherwise.
    f.OnChange = [this, n] { Click(Input[static_cast<std::size_t>(n)] ? 2 * n + 1 : 2 * n + 2); };
  }
}

void TM232Dlg::Click(int tag) {
  if (tag < 1 || tag > 16) return;
  const int n = (tag - 1) / 2;
  const bool input = tag % 2 == 1;
  Input[static_cast<std::size_t>(n)] = input;
  if (!Device) return;
  // The pin editor's edits go with the pins that move; Cancel restores them.
  PinEdit1.WriteBack();
  Device->SetLineDirection(n, input);
  // The pin editor is attached again because the device's pins have changed.
  PinEdit1.Attach(Device);
}

namespace {
const RegisterInterface<TCompuLab> regCompuLab;
const RegisterInterface<TSios> regSios;
const RegisterInterface<TM232> regM232;
}  // namespace

}  // namespace telvarin::hw
