// The programmable power supplies and the function generator's counter.
// The supplies take a command only after a pause; the pauses go through the
// port's Wait, which keeps the rest of the circuit running meanwhile.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/clock_service.h"
#include "core/language.h"
#include "hardware/meter_text.h"
#include "hardware/serial_instruments.h"

namespace telvarin::hw {

namespace {

// Raw performance-counter ticks, not milliseconds; these stamp pin readings and are never compared
// with TickMs values.
int64_t Now() { return Clock().PerformanceCounter(); }

// The tick count in milliseconds.
int64_t TickMs() {
  // Multiplying in long double keeps count × 1000 from overflowing 64 bits; for example 5 000 000
  // ticks at a frequency of 10 000 000 give 500 ms.
  ClockService& c = Clock();
  return static_cast<int64_t>(static_cast<long double>(c.PerformanceCounter()) * 1000 /
                              static_cast<long double>(c.PerformanceFrequency()));
}

// RawMax is set on the pin AddPin has just appended, so the two steps must stay together and in
// this order.
void AddRangePin(TIOPort& port, const std::string& description, const std::string& label, Value lo, Value hi,
                 uint16_t rawMax) {
  port.AddPin(description, label, lo, hi, true);
  port.Pins.back().RawMax = rawMax;
}

// A digital pin covers 0 to 5 and is added with its range fixed (last argument false), its label
// doubling as its description.
void AddDigitalPin(TIOPort& port, const std::string& label) { port.AddPin(label, label, 0, 5, false); }

// A missing comm object and port number 0 both count as closed; every port's MachEsJetzt returns
// at once then.
bool Open(const std::shared_ptr<TCate>& comm) { return comm && comm->Port() != 0; }

// Sends a command and pauses as the device needs; a command that did not
// go out (the device went away) needs no pause.
void SendAndPause(TSerialPort& port, const std::string& command, int pauseMs) {
  if (WriteQuietly(port.Comm.get(), command.data(), static_cast<int>(command.size())) > 0) port.Wait(pauseMs);
}

// Whether a port is inside a pause.
bool AnyBusy(const TIOInterface& d) {
  // The device-level MachEsJetzt of the supplies uses this to skip a whole turn while any of its
  // ports is still inside a pause.
  return std::any_of(d.Ports.begin(), d.Ports.end(), [](const auto& p) { return p->Busy; });
}

}  // namespace

// ---- Motech LPS-300 --------------------------------------------------------------------------

std::string MotechNumber(Value v) {
  // Not-finite values give an empty text before formatting, so no "INF" or "NAN" reaches the
  // supply.
  if (!std::isfinite(v)) return "";
  char buf[64];
  // %.15G keeps up to 15 significant digits and drops trailing zeros: 12.5 gives "12.5" and 0.0001
  // gives "0.0001", but 0.00001 prints as "1E-05" and is turned into an empty text below.
  std::snprintf(buf, sizeof buf, "%.15G", static_cast<double>(v));
  std::string s = buf;
  if (s.find('E') != std::string::npos) return "";
  // A C locale with a decimal comma would print "12,5"; the supply needs "12.5".
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

// Pin order is what MachEsJetzt indexes: 0 V1+, 1 V2-, 2 OE, 3 I1+, 4 I2-, 5 TR1, 6 TR2, 7 VD3, 8
// VD5, 9 BPE, 10 LOW.
TMotech_LPS305ControlPort::TMotech_LPS305ControlPort() {
  Name = Text("Steuerregister", "Control register");
  AddRangePin(*this, "V1+", "V1+", 0, 30, 255);
  AddRangePin(*this, "V2-", "V2-", 0, 30, 255);
  AddDigitalPin(*this, "OE");
  AddRangePin(*this, "I1+", "I1+", 0, 3, 255);
  AddRangePin(*this, "I2-", "I2-", 0, 3, 255);
  for (const char* l : {"TR1", "TR2", "VD3", "VD5", "BPE", "LOW"}) AddDigitalPin(*this, l);
}

// Clearing the sent flags and setting every last state to -1 makes the next turn send every
// setting again, since no computed state is -1.
void TMotech_LPS305ControlPort::Reset() {
  TIOPort::Reset();
  valueSent_.fill(false);
  lastOut_ = lastTrack_ = lastVdd_ = lastBeep_ = lastLow_ = -1;
}

void TMotech_LPS305ControlPort::Send(const std::string& command, int pauseMs) {
  SendAndPause(*this, command + "\r", pauseMs);
}

// Sends only settings that differ from what was last sent, each followed by its own pause, so one
// turn may hold the line for up to 4 × 100 + 5 × 80 ms.
void TMotech_LPS305ControlPort::MachEsJetzt() {
  if (!Open(Comm)) return;
  static const struct {
    int Pin;
    const char* Command;
  } kValues[4] = {{0, "VSET1 "}, {1, "VSET2 "}, {3, "ISET1 "}, {4, "ISET2 "}};
  for (std::size_t k = 0; k < 4; ++k) {
    const int pin = kValues[k].Pin;
    // A pin the port no longer has is skipped; its command is neither sent nor recorded.
    if (pin >= PinCount()) continue;
    // Kept within the pin's range: a supply is never asked for more than
    // its connection allows.
    const Value v = ClampToPin(Pins[static_cast<std::size_t>(pin)], Level(pin));
    // valueSent_ tells a first send apart from a value of 0, because lastValue_ starts at 0.
    if (valueSent_[k] && v == lastValue_[k]) continue;
    lastValue_[k] = v;
    valueSent_[k] = true;
    Send(kValues[k].Command + MotechNumber(v), 100);
  }
  // Either of a pair alone, else neither.
  auto either = [this](int a, int b, int whenA, int whenB) {
    // For example TR1 high with TR2 low gives whenA; both high or both low give 0.
    return High(a) && !High(b) ? whenA : High(b) && !High(a) ? whenB : 0;
  };
  const int out = High(2) ? 1 : 0;
  if (out != lastOut_) {
    lastOut_ = out;
    Send(out ? "OUT1" : "OUT0", 80);
    if (out) lastVdd_ = -1;  // switching on takes the setting again
  }
  // TRACK1 for TR1 alone, TRACK2 for TR2 alone, else TRACK0.
  const int track = either(5, 6, 1, 2);
  if (track != lastTrack_) {
    lastTrack_ = track;
    Send("TRACK" + std::to_string(track), 80);
  }
  // VDD3 for VD3 alone, VDD5 for VD5 alone, else VDD0; because this runs after the output switch,
  // an OUT1 sent above is followed by VDD in the same turn.
  const int vdd = either(7, 8, 3, 5);
  if (vdd != lastVdd_) {
    lastVdd_ = vdd;
    Send("VDD" + std::to_string(vdd), 80);
  }
  const int beep = High(9) ? 1 : 0;
  if (beep != lastBeep_) {
    lastBeep_ = beep;
    Send(beep ? "BEEP1" : "BEEP0", 80);
  }
  const int low = High(10) ? 1 : 0;
  if (low != lastLow_) {
    lastLow_ = low;
    Send(low ? "LOWA1" : "LOWA0", 80);
  }
}

// Pins 0 and 1 hold the two voltages, pins 2 to 12 the eleven flags in the order TakeAnswer fills
// them; the voltage range ends at 30 for language index 0 and at 32 otherwise.
TMotech_LPS305StatusPort::TMotech_LPS305StatusPort() {
  IsInput = true;
  Name = Text("Statusregister", "Status register");
  const Value top = LanguageIndex == 0 ? 30 : 32;
  AddRangePin(*this, Text("Spannung V1(+)", "Voltage V1(+)"), "V1+", 0, top, 255);
  AddRangePin(*this, Text("Spannung V2(-)", "Voltage V2(-)"), "V2-", 0, top, 255);
  for (const char* l : {"CC1", "CC2", "TR1", "TR2", "VDE", "VD3", "OE", "DOL", "FAN", "BPE", "CCC"}) AddDigitalPin(*this, l);
}

// Polling starts over at VOUT1 and text left from an earlier request is dropped.
void TMotech_LPS305StatusPort::Reset() {
  TIOPort::Reset();
  Request = 0;
  Received.Clear();
}

// Requests 0 and 1 put the number found in the line on voltage pin 0 or 1; request 2 reads a
// decimal status word: bit 0 CC1, bit 1 CC2, bits 2–3 a tracking code (2 sets TR1, 3 sets TR2),
// bits 4 to 10 pins 6 to 12. For example 70 sets bits 1, 2 and 6: CC2 high, tracking code 1 so
// neither TR pin, and pin 8 (OE) high.
void TMotech_LPS305StatusPort::TakeAnswer(int request, std::string_view line) {
  const int64_t now = Now();
  auto put = [&](int i, Value v) {
    // Pins beyond the port's count are ignored; every pin written by one answer gets the same time
    // stamp.
    if (i >= PinCount()) return;
    TPin& p = Pins[static_cast<std::size_t>(i)];
    p.Value = ClampToPin(p, v);
    p.Timestamp = now;
  };
  if (request < 2) {
    put(request, MeterNumber(ExtractNumber(line)));
    return;
  }
  const std::string text = TrimText(line);
  int bits = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits);
  // A word with trailing characters such as "12a", or an empty text, leaves every pin unchanged.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return;  // no status word
  auto flag = [&](int i, bool on) { put(i, on ? kHigh : kLow); };
  flag(2, bits & 1);
  flag(3, bits & 2);
  const int track = (bits >> 2) & 3;
  flag(4, track == 2);
  flag(5, track == 3);
  for (int b = 4; b <= 10; ++b) flag(b + 2, (bits >> b) & 1);
}

// One request per turn, cycling VOUT1, VOUT2, STATUS; Request moves on before sending, so a turn
// that gets no answer still passes to the next request.
void TMotech_LPS305StatusPort::MachEsJetzt() {
  if (!Open(Comm)) return;
  static const char* const kRequests[3] = {"VOUT1\r", "VOUT2\r", "STATUS\r"};
  // What is left from before belongs to an earlier request.
  Received.Clear();
  const int request = Request;
  Request = (Request + 1) % 3;
  SendAndPause(*this, kRequests[request], 150);
  // Only what arrived during the 150 ms pause is read; a later answer is cleared at the start of
  // the next turn.
  Received.Append(ReadWaiting(Comm.get(), 1000));
  std::string line;
  while (Received.Next(line)) {
    // Empty lines and those holding "ERROR" or "OK" are not readings; every other line is taken as
    // the answer to this turn's request.
    if (line.empty() || line.find("ERROR") != std::string::npos || line.find("OK") != std::string::npos) continue;
    TakeAnswer(request, line);
  }
}

TMotech_LPS305::TMotech_LPS305()
    : TSerialInstrument("MOTECH LPS-300 Serie", "MOTECH LPS-300 Series", {4, None, _8, _1, false}) {
  // The control port must stay at index 0 and the status port at 1, since Phase picks the port by
  // index.
  Ports.push_back(std::make_unique<TMotech_LPS305ControlPort>());
  Ports.push_back(std::make_unique<TMotech_LPS305StatusPort>());
  TakeHelpFromTable();
  RebuildPins();
}

// Resetting both ports after the base start makes the first control turn send every setting and
// the first status turn ask for VOUT1.
bool TMotech_LPS305::SimStart() {
  const bool r = TSerialInterface::SimStart();
  Phase = 0;
  for (const auto& p : Ports) p->Reset();
  return r;
}

void TMotech_LPS305::Reset() {
  TSerialInterface::Reset();
  Phase = 0;
}

// Phase flips before the port runs, so the next free cycle goes to the other port even if this one
// returns early.
void TMotech_LPS305::MachEsJetzt() {
  if (!PortOpen() || AnyBusy(*this) || Ports.size() < 2) return;
  // While the port pauses, the circuit's background steps find it busy and
  // leave the line alone.
  TIOPort& port = *Ports[static_cast<std::size_t>(Phase)];
  Phase = 1 - Phase;
  port.MachEsJetzt();
}

std::vector<std::string> TMotech_LPS305::Memo() const {
  return {Text("Die MOTECH-Netzgeräte der Serie", "The MOTECH power supplies of the"),
          Text("LPS-300 werden über eine COM-", "LPS-300 series are connected to"),
          Text("Schnittstelle angeschlossen.", "a COM port."), "",
          Text("- Steuerregister: Spannungen,", "- Control register: voltages,"),
          Text("  Ströme und Schalter", "  currents and switches"),
          Text("- Statusregister: Messwerte", "- Status register: readings"),
          Text("  und Zustand", "  and state")};
}

// ---- function generator's counter -------------------------------------------------------------

bool ParseMxgLine(std::string_view line, MxgReading& r) {
  // Layout by index: 0–9 the number, 10 a unit letter (G, K, M, anything else plain), 13 'A' for
  // ATT, 15–16 the gate time, 20 'H' for hold, 21 'A' or 22 'B' for the channel.
  if (line.size() != 23 || line.substr(17, 3) != "FRQ") return false;
  int exponent = 0;
  switch (line[10]) {
    case 'G': exponent = 9; break;
    case 'K': exponent = 3; break;
    case 'M': exponent = 6; break;
    default: break;
  }
  // For example "12.3456" with 'K' at index 10 gives 12.3456 × 10³ = 12345.6; a lower-case unit
  // letter counts as no unit.
  r.Frequency = static_cast<Value>(MeterNumber(TrimText(line.substr(0, 10)))) * std::pow(10.0L, exponent);
  r.GateTime = MeterNumber(TrimText(line.substr(15, 2)));
  r.Att = line[13] == 'A';
  r.Hold = line[20] == 'H';
  r.ChannelAB = line[21] == 'A' || line[22] == 'B';
  return true;
}

// Pin order matches the values MachEsJetzt writes: frequency, gate time, ATT, hold, channel A/B.
TVoltcraft_MXG9810AStatusPort::TVoltcraft_MXG9810AStatusPort() {
  IsInput = true;
  Name = "Status";
  AddRangePin(*this, Text("Frequenz", "Frequency"), "FRQ", 0, 1e9L, 65535);
  AddRangePin(*this, Text("Torzeit", "Gate time"), "GT", 0, 100, 65535);
  AddDigitalPin(*this, "ATT");
  AddPin(Text("Halten", "Hold"), "HLD", 0, 5, false);
  AddPin(Text("Kanal A/B", "Channel A/B"), "A/B", 0, 5, false);
}

// The first turn then sends "D", and the first read waits 200 ms from the start.
bool TVoltcraft_MXG9810AStatusPort::SimStart() {
  Outstanding = false;
  Received.Clear();
  lastReadMs_ = TickMs();
  return TSerialPort::SimStart();
}

// "D" goes out only while no request is outstanding; each 23-character line ends the request, even
// one that fails to parse, so the next turn asks again, while lines of other lengths leave it
// open.
void TVoltcraft_MXG9810AStatusPort::MachEsJetzt() {
  if (!Open(Comm)) return;
  if (!Outstanding) {
    WriteQuietly(Comm.get(), "D", 1);
    Outstanding = true;
  }
  const int64_t now = TickMs();
  // Reads are at least 200 ms apart however often turns come: with turns every 50 ms, reads happen
  // at 200, 400, 600 ms.
  if (now - lastReadMs_ < 200) return;
  lastReadMs_ = now;
  Received.Append(ReadWaiting(Comm.get(), 1000));
  std::string line;
  while (Received.Next(line)) {
    if (line.size() != 23) continue;
    Outstanding = false;
    MxgReading r;
    // All five pins get one shared time stamp; a port with fewer than five pins is left unchanged.
    if (!ParseMxgLine(line, r) || PinCount() < 5) continue;
    const int64_t stamp = Now();
    const Value values[5] = {r.Frequency, r.GateTime, r.Att ? kHigh : kLow, r.Hold ? kHigh : kLow,
                             r.ChannelAB ? kHigh : kLow};
    for (std::size_t i = 0; i < 5; ++i) {
      Pins[i].Value = ClampToPin(Pins[i], values[i]);
      Pins[i].Timestamp = stamp;
    }
  }
}

TVoltcraft_MXG9810A::TVoltcraft_MXG9810A()
    : TSerialInstrument("MXG-9810A", "MXG-9810A", {kBaud9600, None, _8, _1, true}) {
  Ports.push_back(std::make_unique<TVoltcraft_MXG9810AStatusPort>());
  TakeHelpFromTable();
  RebuildPins();
}

void TVoltcraft_MXG9810A::MachEsJetzt() {
  // No busy check: this port sends without a pause.
  if (PortOpen()) Ports.front()->MachEsJetzt();
}

std::vector<std::string> TVoltcraft_MXG9810A::Memo() const {
  return {Text("Der Funktionsgenerator MXG-9810A", "The MXG-9810A function generator"),
          Text("wird über eine COM-Schnittstelle", "is connected to a COM port and"),
          Text("angeschlossen und liefert:", "delivers:"), "",
          Text("- Frequenz und Torzeit des Zählers", "- frequency and gate time of the"),
          Text("- ATT, Halten, Kanal A/B", "  counter; ATT, hold, channel A/B")};
}

// ---- DIGI 35 -----------------------------------------------------------------------------------

namespace {

// NaN becomes 0 and values are clamped to 0 … top before scaling; lrint rounds in the current
// mode, half to even by default: 12.25 V gives 122.5 and so "V122", 40 V gives "V350", 0.05 A
// gives "C005".
std::string Digi35Command(char letter, Value v, Value top, int scale) {
  const Value clamped = std::isnan(v) ? 0 : std::clamp<Value>(v, 0, top);
  const long code = std::lrint(static_cast<double>(clamped * scale));  // half to even
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%03ld", letter, code);
  return buf;
}

}  // namespace

std::string Digi35Voltage(Value u) { return Digi35Command('V', u, 35, 10); }
std::string Digi35Current(Value i) { return Digi35Command('C', i, 2.5L, 100); }

// Pin order U, I, EN is what MachEsJetzt reads as 0, 1, 2; the raw maxima 350 and 250 equal the
// command steps of 0.1 V and 0.01 A.
TVoltcraft_Digi35CPUStatusPort::TVoltcraft_Digi35CPUStatusPort() {
  Name = Text("Steuerport", "Control port");
  AddRangePin(*this, "U", "U", 0, 35, 350);
  AddRangePin(*this, "I", "I", 0, 2.5L, 250);
  AddDigitalPin(*this, "EN");
}

// Empty texts never equal a real command and -1 never equals an enable state, so the next turn
// sends all three.
void TVoltcraft_Digi35CPUStatusPort::Reset() {
  TIOPort::Reset();
  lastU_.clear();
  lastI_.clear();
  lastEnable_ = -1;
}

void TVoltcraft_Digi35CPUStatusPort::MachEsJetzt() {
  if (!Open(Comm)) return;
  // Sent when the command would differ from the last one: values beyond
  // the limits all ask for the limit.
  const std::string u = Digi35Voltage(Level(0));
  if (u != lastU_) {
    lastU_ = u;
    SendAndPause(*this, u + "\r\n", 75);
  }
  const std::string i = Digi35Current(Level(1));
  if (i != lastI_) {
    lastI_ = i;
    SendAndPause(*this, i + "\r\n", 75);
  }
  const int enable = High(2) ? 1 : 0;
  if (enable != lastEnable_) {
    lastEnable_ = enable;
    // EN high sends "E", low sends "L", each ending in a carriage return only, unlike the value
    // commands.
    SendAndPause(*this, enable ? "E\r" : "L\r", 75);
  }
}

TVoltcraft_Digi35CPU::TVoltcraft_Digi35CPU()
    : TSerialInstrument("DIGI 35", "DIGI 35", {kBaud9600, None, _8, _1, false}) {
  Ports.push_back(std::make_unique<TVoltcraft_Digi35CPUStatusPort>());
  TakeHelpFromTable();
  RebuildPins();
}

// RTS and DTR go low only on an open port; a port error there is ignored so the start goes on, and
// the reset port then sends all three commands on its first turn.
bool TVoltcraft_Digi35CPU::SimStart() {
  const bool r = TSerialInterface::SimStart();
  if (PortOpen()) {
    try {
      CommObject().SetRTS(false);
      CommObject().SetDTR(false);
    } catch (const ECommError&) {
    }
  }
  for (const auto& p : Ports) p->Reset();
  return r;
}

void TVoltcraft_Digi35CPU::MachEsJetzt() {
  // Turns are skipped while the port is in one of its 75 ms pauses.
  if (PortOpen() && !AnyBusy(*this)) Ports.front()->MachEsJetzt();
}

std::vector<std::string> TVoltcraft_Digi35CPU::Memo() const {
  return {Text("Das Netzgerät DIGI 35 CPU wird", "The DIGI 35 CPU power supply is"),
          Text("über eine COM-Schnittstelle", "connected to a COM port and"),
          Text("angeschlossen und besitzt:", "is equipped with:"), "",
          Text("- U: Ausgangsspannung 0..35 V", "- U: output voltage 0..35 V"),
          Text("- I: Strombegrenzung 0..2,5 A", "- I: current limit 0..2.5 A"),
          Text("- EN: Tastatur freigeben", "- EN: keyboard enable")};
}

namespace {
const RegisterInterface<TMotech_LPS305> registerMotech;
const RegisterInterface<TVoltcraft_MXG9810A> registerCounter;
const RegisterInterface<TVoltcraft_Digi35CPU> registerDigi35;
}  // namespace

}  // namespace telvarin::hw
