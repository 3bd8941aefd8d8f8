// The framed interfaces (PC-IO 16, CSI 7002), the fischertechnik
// Intelligent Interface and the Ravar USB I/O 24.
#include <algorithm>

#include "hardware/bt_hardware.h"
#include "hardware/serial_io_devices.h"
#include "hardware/serial_io_line.h"

namespace telvarin::hw {

using namespace serial_io;

namespace {

// Looks up the help context registered under the interface class name. When no device entry
// matches, it falls back to 35500, the value the TRavar_USB_IO24 constructor sets directly.
int32_t HelpOf(const char* cls) {
  const DeviceEntry* e = FindDeviceByInterface(cls);
  return e ? e->Help : 35500;
}

// Turns each German/English pair into one memo line through Text, in the given order. The empty
// pairs become the blank separator line under each heading.
std::vector<std::string> Lines(std::initializer_list<std::pair<const char*, const char*>> lines) {
  std::vector<std::string> out;
  for (const auto& [de, en] : lines) out.push_back(Text(de, en));
  return out;
}

// 01 opens a frame, 04 closes it and 10 escapes. A data byte equal to any of these must be
// stuffed, so the receiver never takes it for framing.
bool Stuffed(uint8_t b) { return b == 0x01 || b == 0x04 || b == 0x10; }

}  // namespace

// ---- byte stuffing --------------------------------------------------------------------------

std::vector<uint8_t> StuffedFrame(std::initializer_list<uint8_t> command, const std::vector<uint8_t>& data,
                                  uint8_t offset) {
  std::vector<uint8_t> f;
  // Worst case: every data byte doubles, plus the opening and closing bytes.
  f.reserve(2 + command.size() + 2 * data.size());
  f.push_back(0x01);
  // Command bytes go out as they are and are never stuffed.
  for (uint8_t c : command) f.push_back(c);
  for (uint8_t b : data) {
    if (Stuffed(b)) {
      f.push_back(0x10);
      // The sum wraps in uint8_t. Example: data {0x04, 0x44} with command 'A' and offset 0x10
      // gives 01 41 10 14 44 04.
      f.push_back(static_cast<uint8_t>(b + offset));
    } else {
      f.push_back(b);
    }
  }
  f.push_back(0x04);
  return f;
}

std::vector<uint8_t> UnstuffedAnswer(const std::string& answer, uint8_t offset, std::size_t count) {
  std::vector<uint8_t> data;
  // Bytes before the first 01 are skipped, so stray bytes ahead of the frame are ignored. An
  // answer without any 01 yields an empty result.
  const std::size_t start = answer.find('\x01');
  if (start == std::string::npos) return data;
  // Stops at `count` data bytes, at 04, or at the end of the string. A short answer therefore
  // yields fewer bytes, which callers must check.
  for (std::size_t i = start + 1; i < answer.size() && data.size() < count; ++i) {
    const auto b = static_cast<uint8_t>(answer[i]);
    if (b == 0x04) break;
    if (b == 0x10) {
      // An escape as the last character has no byte after it, so it is dropped instead of reading
      // past the end.
      if (++i >= answer.size()) break;
      // Reverses StuffedFrame's addition. With offset 0x80, the pair 10 81 gives 01.
      data.push_back(static_cast<uint8_t>(static_cast<uint8_t>(answer[i]) - offset));
    } else {
      data.push_back(b);
    }
  }
  return data;
}

// ---- PC-IO 16 and CSI 7002 ---------------------------------------------------------------------

namespace {
// Port indexes in the order both constructors add them: outputs first, inputs second.
enum FramedPort { kFramedOut, kFramedIn };
}

// Both framed devices use one fixed line setting, given as list indexes like every
// SerialLineParams. `width` is the pin count per port (16 or 8), and `offset` is the stuffing
// offset.
TStuffedFrameDevice::TStuffedFrameDevice(const char* de, const char* en, int width, uint8_t offset)
    : SerialIODevice(de, en, {9, Odd, _8, _2}), width_(width), offset_(offset) {}

// Clears every port's wait state and collected answer. Marking the output word as never sent makes
// the first Outputs call send whatever the pins hold, even 0.
void TStuffedFrameDevice::ResetExchange() {
  Phase = 0;
  for (std::size_t k = 0; k < Ports.size(); ++k) {
    Port(k).Waiting = false;
    Port(k).Answer.clear();
  }
  Port(kFramedOut).LastSent = SerialIOPort::kNeverSent;
}

// Sends an output frame only when the pins' word changed, then waits for an acknowledge that ends
// with 04. While Outputs waits, Exchange stays in phase 0, so inputs are not polled.
void TStuffedFrameDevice::Outputs(TCate& comm) {
  SerialIOPort& out = Port(kFramedOut);
  if (!out.Waiting) {
    const auto word = static_cast<int32_t>(BitsOf(out, 0, width_));
    // An unchanged word sends nothing and leaves Waiting false, so Exchange moves to the input
    // phase in this same step.
    if (word == out.LastSent) return;
    Send(comm, OutputFrame(static_cast<uint32_t>(word)));
    out.LastSent = word;
    out.Waiting = true;
    return;
  }
  uint8_t b = 0;
  // Reads at most one byte per step. Any byte other than 04 is discarded, and only 04 ends the
  // wait.
  if (Queued(comm) > 0 && ReadOne(comm, b) && b == 0x04) out.Waiting = false;
}

// Sends the input request in one step, then collects the answer one byte per step until 04
// arrives.
void TStuffedFrameDevice::Inputs(TCate& comm) {
  SerialIOPort& in = Port(kFramedIn);
  if (!in.Waiting) {
    Send(comm, InputRequest());
    in.Answer.clear();
    in.Waiting = true;
    return;
  }
  uint8_t b = 0;
  if (Queued(comm) < 1 || !ReadOne(comm, b)) return;
  in.Collect(b);
  if (b != 0x04) return;
  // Width 16 gives 2 data bytes and width 8 gives 1. In the 16-bit word, the first byte is the low
  // half.
  const std::size_t bytes = static_cast<std::size_t>(width_ / 8);
  const std::vector<uint8_t> data = UnstuffedAnswer(in.Answer, offset_, bytes);
  // A frame without its data bytes is dropped; the pins keep their values.
  if (data.size() == bytes) PutBits(in, data[0] | (bytes > 1 ? data[1] << 8 : 0), width_, Tick());
  // The answer is cleared and Waiting reset whether or not the frame held data, so the next Inputs
  // call sends a fresh request.
  in.Answer.clear();
  in.Waiting = false;
}

// Alternates between the output phase (0) and the input phase (1). The phase flips only once the
// current phase's port is no longer waiting. Example: unchanged outputs flip to 1 at once; the
// next step sends the input request; the phase stays 1 until that answer's 04 arrives, then flips
// back.
void TStuffedFrameDevice::Exchange(TCate& comm) {
  if (Phase == 0) Outputs(comm);
  else Inputs(comm);
  if (!Port(Phase == 0 ? kFramedOut : kFramedIn).Waiting) Phase = Phase == 0 ? 1 : 0;
}

TELVInterface::TELVInterface() : TStuffedFrameDevice("ELV PC-IO 16", "ELV PC-IO 16", 16, 0x80) {
  HelpContext = HelpOf("TELVInterface");
  auto& o = AddPort("TELVDOutPort", "Digital-Ausgänge", "Digital outputs", false);
  auto& i = AddPort("TELVDInPort", "Digital-Eingänge", "Digital inputs", true);
  for (const char* half : {"A", "B"})
    for (int n = 0; n < 8; ++n) {
      // Half A's bits are labelled pins 2 to 9 and half B's pins 15 to 22. For example, A0 becomes
      // "Pin 2" and B3 becomes "Pin 18".
      const std::string pin = std::to_string(n + (half[0] == 'B' ? 15 : 2));
      o.AddPin("OUT " + std::string(half) + std::to_string(n) + " - Pin " + pin, "O" + std::string(half) + std::to_string(n),
               0, 5, false);
      i.AddPin("IN " + std::string(half) + std::to_string(n) + " - Pin " + pin, "I" + std::string(half) + std::to_string(n),
               0, 5, false);
    }
  RebuildPins();
}

std::vector<std::string> TELVInterface::Memo() const {
  return Lines({{"Das PC-IO 16 wird über eine", "The PC-IO 16 is connected"},
                {"COM-Schnittstelle angeschlossen", "to a COM port and is equipped"},
                {"und besitzt:", "with:"},
                {"", ""},
                {"- 16 digitale Ausgänge", "- 16 digital outputs"},
                {"- 16 digitale Eingänge", "- 16 digital inputs"}});
}

// Sends the start frame and marks the output port as waiting. Outputs then consumes the start
// frame's 04 before the first output frame is sent. LastSent stays never sent, so that first frame
// always goes out.
void TELVInterface::StartExchange(TCate& comm) {
  ResetExchange();
  Send(comm, {0x01, 'S', 'R', 0x04});
  Port(kFramedOut).Waiting = true;
}

std::vector<uint8_t> TELVInterface::OutputFrame(uint32_t word) const {
  // The third data byte is low ^ 0x42 ^ high. Example word 0x0102: low 02, high 01, giving check
  // byte 41. Only 01 needs stuffing, so the frame is 01 43 02 10 81 41 04.
  const auto low = static_cast<uint8_t>(word & 0xFF), high = static_cast<uint8_t>(word >> 8);
  return StuffedFrame({'C'}, {low, high, static_cast<uint8_t>(low ^ 0x42 ^ high)}, 0x80);
}

// The input request is a fixed frame whose bytes need no stuffing.
std::vector<uint8_t> TELVInterface::InputRequest() const { return {0x01, 'F', 'G', 0x04}; }

TCSI7002::TCSI7002() : TStuffedFrameDevice("ELV-CSI-7002", "ELV-CSI-7002", 8, 0x10) {
  HelpContext = HelpOf("TCSI7002");
  auto& o = AddPort("TCSI7002OutPort", "Relais 1-8", "Relay 1-8", false);
  for (int n = 1; n <= 8; ++n) o.AddPin(Text("Relais ", "Relay ") + std::to_string(n), "R" + std::to_string(n), 0, 5, false);
  auto& i = AddPort("TCSI7002InPort", "Opto-Eingänge 1-8", "Inputs 1-8", true);
  for (int n = 1; n <= 8; ++n)
    i.AddPin(Text("Optoeingang ", "Input ") + std::to_string(n), "IN" + std::to_string(n), 0, 5, false);
  RebuildPins();
}

std::vector<std::string> TCSI7002::Memo() const {
  return Lines({{"Das CSI 7002 wird über eine", "The CSI 7002 is connected"},
                {"COM-Schnittstelle angeschlossen", "to a COM port and is equipped"},
                {"und besitzt:", "with:"},
                {"", ""},
                {"- 8 Relais", "- 8 relays"},
                {"- 8 Optokoppler-Eingänge", "- 8 opto-isolated inputs"}});
}

std::vector<uint8_t> TCSI7002::OutputFrame(uint32_t word) const {
  // Width 8, so only the low byte counts. The check byte is b ^ 0x40. Example: relays 0x04 give
  // data 04 44, sent as 01 41 10 14 44 04.
  const auto b = static_cast<uint8_t>(word & 0xFF);
  return StuffedFrame({'A'}, {b, static_cast<uint8_t>(b ^ 0x40)}, 0x10);
}

std::vector<uint8_t> TCSI7002::InputRequest() const { return {0x01, 'D', 'E', 0x04}; }

// ---- fischertechnik Intelligent Interface ----------------------------------------------------------

namespace {

// Adds eight pins in the order 1L, 1R, 2L … 4R, so bit k of the port byte follows that order.
// Labels look like M1L or XM3R.
void MotorPins(TIOPort& port, const char* labelPrefix) {
  for (int n = 1; n <= 4; ++n)
    for (const char* side : {"L", "R"}) {
      const std::string desc = Text("Motor ", "Motor ") + std::to_string(n) +
                               (side[0] == 'L' ? Text(" links", " left") : Text(" rechts", " right"));
      port.AddPin(desc, labelPrefix + std::to_string(n) + side, 0, 5, false);
    }
}

// Adds eight inputs labelled with the prefix and 1 to 8, e.g. E1 or XE8.
void InputPins(TIOPort& port, const char* labelPrefix) {
  for (int n = 1; n <= 8; ++n)
    port.AddPin(Text("Digitaleingang E", "Digital input E") + std::to_string(n), labelPrefix + std::to_string(n), 0, 5,
                false);
}

}  // namespace

TFT_Intelligent::TFT_Intelligent() : TFT_Intelligent(false) {}

// The port order is: motors, extension motors, inputs, extension inputs, analog. Exchange's din
// and analog indexes depend on this order.
TFT_Intelligent::TFT_Intelligent(bool extension)
    : SerialIODevice(extension ? "fischertechnik 30402 + 16554" : "fischertechnik 30402",
                     extension ? "fischertechnik 30402 + 16554" : "fischertechnik 30402", {kBaud9600, None, _8, _1}),
      extension_(extension) {
  HelpContext = HelpOf("TFT_Intelligent");
  MotorPins(AddPort("TFT_IntelligentDOutPort", "Motor-Ausgänge", "Motor outputs", false), "M");
  if (extension_)
    MotorPins(AddPort("TFT_IntelligentDOutPort", "Motor-Ausgänge (Extension)", "Motor outputs (Extension)", false), "XM");
  InputPins(AddPort("TFT_IntelligentDInPort", "Digital-Eingänge", "Digital inputs", true), "E");
  if (extension_)
    InputPins(AddPort("TFT_IntelligentDInPort", "Digital-Eingänge (Extension)", "Digital inputs (Extension)", true), "XE");
  auto& a = AddPort("TFT_IntelligentAInPort", "Analog-Eingänge", "Analogue inputs", true);
  for (const auto& [de, en, label] : {std::tuple{"Analog EX [%]", "Analogue EX [%]", "EX"},
                                      std::tuple{"Analog EY [%]", "Analogue EY [%]", "EY"}}) {
    a.AddPin(Text(de, en), label, 0, 100, true);
    // Raw codes run up to 1023 while the pin's shown range is 0 to 100.
    a.Pins.back().RawMax = 1023;
  }
  RebuildPins();
}

std::vector<std::string> TFT_Intelligent::Memo() const {
  return Lines({{"Das Intelligent Interface wird", "The Intelligent Interface is"},
                {"über eine COM-Schnittstelle", "connected to a COM port and"},
                {"angeschlossen und besitzt:", "is equipped with:"},
                {"", ""},
                {"- 4 Motorausgänge (links/rechts)", "- 4 motor outputs (left/right)"},
                {"- 8 digitale Eingänge", "- 8 digital inputs"},
                {"- 2 analoge Eingänge EX, EY", "- 2 analogue inputs EX, EY"}});
}

// Clearing exchanged_ lets the first step of a run exchange at once, without waiting out the
// pacing time.
void TFT_Intelligent::ResetExchange() {
  second_ = false;
  lastCommand_ = 0;
  exchanged_ = false;
  lastExchange_ = 0;
}

// At most one exchange per kPacingMs. Each send alternates between two commands, and each answer
// has a fixed length: 3 bytes, or 4 with the extension. Digital input bytes come first, then a
// two-byte analog code.
void TFT_Intelligent::Exchange(TCate& comm) {
  if (exchanged_ && MillisecondsSince(lastExchange_) < kPacingMs) return;
  exchanged_ = true;
  lastExchange_ = Tick();
  // Port indexes: without the extension, inputs are port 1 and analog is port 2. With it, inputs
  // are ports 2 and 3 and analog is port 4.
  const std::size_t din = extension_ ? 2 : 1, analog = extension_ ? 4 : 2;
  if (OutputIdle(comm)) {
    // Basic mode alternates C5 and C9; extension mode alternates C6 and CA. second_ is toggled on
    // every send.
    const uint8_t command = extension_ ? (second_ ? 0xCA : 0xC6) : (second_ ? 0xC9 : 0xC5);
    second_ = !second_;
    // Each frame is the command, then the motor byte, then the extension's motor byte when
    // present.
    std::vector<uint8_t> frame{command, static_cast<uint8_t>(BitsOf(Port(0), 0, 8))};
    if (extension_) frame.push_back(static_cast<uint8_t>(BitsOf(Port(1), 0, 8)));
    Send(comm, frame);
    lastCommand_ = command;
  }
  const int length = extension_ ? 4 : 3;
  // Reads only once the whole answer is queued, so a partial answer waits in the queue for a later
  // step.
  if (Queued(comm) < length) return;
  uint8_t answer[4] = {};
  for (int k = 0; k < length; ++k)
    if (!ReadOne(comm, answer[k])) return;
  const int64_t now = Tick();
  PutBits(Port(din), answer[0], 8, now);
  if (extension_) PutBits(Port(din + 1), answer[1], 8, now);
  // The last two bytes form a big-endian code. Example: 03 FF gives 3*256 + 255 = 1023.
  const int32_t code = answer[length - 2] * 256 + answer[length - 1];
  // The answer belongs to the command before the one just sent.
  if (lastCommand_ == 0xC5 || lastCommand_ == 0xCA) PutCode(Port(analog), 1, code, now);
  else if (lastCommand_ == 0xC9 || lastCommand_ == 0xC6) PutCode(Port(analog), 0, code, now);
}

TFT_IntelligentExtension::TFT_IntelligentExtension() : TFT_Intelligent(true) {}

std::vector<std::string> TFT_IntelligentExtension::Memo() const {
  return Lines({{"Das Intelligent Interface mit", "The Intelligent Interface with"},
                {"Erweiterungsmodul wird über eine", "extension module is connected"},
                {"COM-Schnittstelle angeschlossen", "to a COM port and is equipped"},
                {"und besitzt:", "with:"},
                {"", ""},
                {"- 4 + 4 Motorausgänge (links/rechts)", "- 4 + 4 motor outputs (left/right)"},
                {"- 8 + 8 digitale Eingänge", "- 8 + 8 digital inputs"},
                {"- 2 analoge Eingänge EX, EY", "- 2 analogue inputs EX, EY"}});
}

// ---- Ravar USB I/O 24 --------------------------------------------------------------------------------

TRavar_USB_IO24::TRavar_USB_IO24() : SerialIODevice("Ravar USB I/O 24 II", "Ravar USB I/O 24 II", {kBaud9600, None, _8, _1}) {
  HelpContext = 35500;
  for (const char* letter : {"A", "B", "C"}) {
    const std::string name = std::string("Port ") + letter;
    // Every port starts as an input. The AddPort texts are empty, so the name is set right after.
    auto& p = AddPort("TRavar_USB_IO24_Port", "", "", true);
    p.Name = name;
    for (int n = 0; n < 8; ++n) p.AddPin(name + "; Bit " + std::to_string(n), letter + std::to_string(n), 0, 5, false);
  }
  RebuildPins();
}

std::vector<std::string> TRavar_USB_IO24::Memo() const {
  return Lines({{"Das USB I/O 24 wird über eine", "The USB I/O 24 is connected"},
                {"(virtuelle) COM-Schnittstelle", "to a (virtual) COM port and"},
                {"angeschlossen und besitzt:", "is equipped with:"},
                {"", ""},
                {"- 3 Ports A, B, C mit je 8 Bit,", "- 3 ports A, B, C of 8 bits,"},
                {"  jeder als Eingang oder Ausgang", "  each an input or an output"}});
}

void TRavar_USB_IO24::SetOutput(int port, bool output) {
  // Out-of-range port numbers are ignored, which lets ApplyDialog pass every checkbox index.
  if (port < 0 || port >= static_cast<int>(Ports.size())) return;
  Ports[static_cast<std::size_t>(port)]->IsInput = !output;
  RebuildPins();
}

void TRavar_USB_IO24::ResetExchange() {
  // The round-robin starts at port A.
  turn_ = 0;
  for (std::size_t k = 0; k < Ports.size(); ++k) {
    Port(k).Waiting = false;
    // Never sent, so that the first step sends every output port's byte
    // (one of 0xFF would otherwise never reach the device, which starts at 0).
    Port(k).LastSent = SerialIOPort::kNeverSent;
  }
}

// Before any polling, tells the device each port's direction: 21, the port letter, then FF for
// input or 00 for output. Example: port B as output gives 21 42 00.
void TRavar_USB_IO24::StartExchange(TCate& comm) {
  ResetExchange();
  for (std::size_t k = 0; k < Ports.size(); ++k)
    Send(comm, {0x21, static_cast<uint8_t>('A' + k), static_cast<uint8_t>(Port(k).IsInput ? 0xFF : 0x00)});
}

// Every step first sends each output port whose byte changed. Then exactly one port gets its turn,
// round-robin: an input port sends its request, and on a later step drains what is queued.
void TRavar_USB_IO24::Exchange(TCate& comm) {
  for (std::size_t k = 0; k < Ports.size(); ++k) {
    SerialIOPort& p = Port(k);
    if (p.IsInput) continue;
    const auto byte = static_cast<int32_t>(BitsOf(p, 0, 8));
    if (byte == p.LastSent) continue;
    // Example: port C with byte 0x0F goes out as 21 43 0F.
    Send(comm, {0x21, static_cast<uint8_t>('A' + k), static_cast<uint8_t>(byte)});
    p.LastSent = byte;
  }
  if (Ports.empty()) return;
  // Brings turn_ back into range in case the port count changed.
  turn_ %= static_cast<int>(Ports.size());
  SerialIOPort& p = Port(static_cast<std::size_t>(turn_));
  const auto next = [this] { turn_ = (turn_ + 1) % static_cast<int>(Ports.size()); };
  // Output ports give up their turn at once, without reading.
  if (!p.IsInput) {
    next();
    return;
  }
  if (!p.Waiting) {
    // The request is the port's lowercase letter: 'a' for port A.
    Send(comm, {static_cast<uint8_t>('a' + turn_)});
    p.Waiting = true;
    return;
  }
  // What is queued now, so that a device that keeps sending cannot hold the step.
  int left = Queued(comm);
  if (left < 1) return;
  uint8_t buffer[256];
  // Only the last byte read is kept, so stale bytes queued before it are discarded. Example:
  // queued 10 11 12 stores 0x12.
  int last = -1;
  while (left > 0) {
    int n = 0;
    try {
      n = comm.Read(buffer, std::min<int>(left, sizeof buffer));
    } catch (const ECommError&) {
      // A read error ends the drain just like an empty read.
      n = 0;
    }
    if (n <= 0) break;
    last = buffer[n - 1];
    left -= n;
  }
  // If nothing was read, the port keeps waiting and keeps its turn for the next step.
  if (last < 0) return;
  PutBits(p, static_cast<uint32_t>(last), 8, Tick());
  p.Waiting = false;
  next();
}

std::unique_ptr<DialogModel> TRavar_USB_IO24::CreateDialog() {
  auto d = std::make_unique<TRavarDlg>();
  // The dialog is the shared COM choice plus one checkbox per port.
  FillComChoice(*d);
  return d;
}

void TRavar_USB_IO24::getKonfigData() {
  SerialIODevice::getKonfigData();
  // Checked means output, so each box shows the inverse of IsInput.
  if (auto* d = dynamic_cast<TRavarDlg*>(Dialog))
    for (std::size_t k = 0; k < d->Output.size() && k < Ports.size(); ++k) d->Output[k] = !Ports[k]->IsInput;
}

void TRavar_USB_IO24::ApplyDialog() {
  if (auto* d = dynamic_cast<TRavarDlg*>(Dialog))
    for (std::size_t k = 0; k < d->Output.size(); ++k) SetOutput(static_cast<int>(k), d->Output[k]);
  SerialIODevice::ApplyDialog();
}

void TRavarDlg::Describe(DialogForm& form) {
  TCLabDlg::Describe(form);
  static const Text2 labels[3] = {{"Port A als Ausgang", "Use Port A for output"},
                                  {"Port B als Ausgang", "Use Port B for output"},
                                  {"Port C als Ausgang", "Use Port C for output"}};
  // One checkbox per port, labelled A, B and C in port order.
  for (std::size_t k = 0; k < Output.size(); ++k) form.Check("", labels[k], Output[k]);
}

namespace {
// One RegisterInterface object per device class of this file, constructed during static
// initialization.
const RegisterInterface<TELVInterface> regPcIo;
const RegisterInterface<TCSI7002> regCsi;
const RegisterInterface<TFT_Intelligent> regFt;
const RegisterInterface<TFT_IntelligentExtension> regFtExtension;
const RegisterInterface<TRavar_USB_IO24> regRavar;
}  // namespace

}  // namespace telvarin::hw
