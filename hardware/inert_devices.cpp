/*
 * Declares the catalogue of devices that have a full set of ports and pins but no hardware access
 * on this system, and the interface classes that stand in for them. Each row of the spec table
 * carries a device's names, connection kind, default address, extra stored fields and a Build
 * function that fills in its ports. A static registration object hands every row to the interface
 * registry as a placeholder factory, choosing between a plain and a serial interface. Each
 * interface built from a row writes the row's extra fields around the base record, reads them back
 * in the same order, and puts a no-hardware note at the head of its description.
 */
#include "hardware/inert_devices.h"

#include <algorithm>

#include "core/ini_file.h"
#include "core/language.h"
#include "hardware/bt_hardware.h"
#include "hardware/dialogs.h"
#include "hardware/port_map.h"

namespace telvarin::hw {

namespace {

// Where a device keeps its connection in HARDWARE.INI.
enum class IniKey : uint8_t { Address, Com, Joystick, Device, DeviceIndex };

}  // namespace

struct InertDeviceSpec {
  const char* Class;
  const char* NameDe;
  const char* NameEn;
  // Serial picks TInertSerialInterface instead of TInertInterface at registration, and lets a
  // ComByte field in After carry the COM number.
  bool Serial = false;
  // Ini selects both the HARDWARE.INI keys used by WriteIni/ReadIni and the kind of connection
  // group the dialog shows.
  IniKey Ini = IniKey::Address;
  uint16_t Address = 0;
  int32_t Help = 0;  // 0: the device table's
  int32_t ExtraInputs = 0;  // a "|CK" input that belongs to no port
  bool KeepsName = false;
  // Before is written ahead of the base interface record and After behind it; each instance gets
  // its own copy, so the values here are only defaults.
  std::vector<StoredField> Before, After;
  // Build adds the device's ports in order; ports added earlier come first in the interface's port
  // list.
  void (*Build)(TIOInterface&) = nullptr;
};

namespace {

using F = StoredField;

// ---- building ports ---------------------------------------------------------------------

TInertPort& AddPort(TIOInterface& d, const char* de, const char* en, bool input, const char* cls = "TIOPort") {
  // The port lives on the heap under d.Ports, so the returned reference stays valid even after
  // later AddPort calls grow the vector; cls lets a few devices give a port its own class name.
  auto p = std::make_unique<TInertPort>(cls);
  // The name is chosen from the German/English pair through Text, like every other caption in this
  // table.
  p->Name = Text(de, en);
  p->IsInput = input;
  TInertPort& ref = *p;
  d.Ports.push_back(std::move(p));
  return ref;
}

// Value span, whether the user may edit it, and the raw count that maps onto it; the defaults
// describe a plain digital pin.
struct Range {
  Value Min = 0, Max = 5;
  bool Editable = false;
  uint16_t RawMax = 255;
};
constexpr Range kDigital{};
// Arguments run lo, hi, rawMax, editable while the fields run Min, Max, Editable, RawMax; e.g.
// Analog(-10, 10, 65535) gives Min -10, Max 10, Editable true, RawMax 65535.
Range Analog(Value lo, Value hi, uint16_t rawMax, bool editable = true) { return {lo, hi, editable, rawMax}; }

// AddPin takes no raw maximum, so it is set on the pin just appended, relying on AddPin pushing
// onto the end of Pins.
void Pin(TIOPort& p, const std::string& desc, const std::string& label, Range r = kDigital) {
  p.AddPin(desc, label, r.Min, r.Max, r.Editable);
  p.Pins.back().RawMax = r.RawMax;
}

// count pins: description + n, label + n, n counted from `first`.
void Pins(TIOPort& p, int first, int count, const char* de, const char* en, const char* label, Range r = kDigital) {
  // Example: Pins(p, 1, 16, "Relais ", "Relay ", "R") adds "Relay 1" to "Relay 16" (or the German
  // form) with labels R1 to R16.
  for (int n = first; n < first + count; ++n) Pin(p, Text(de, en) + std::to_string(n), label + std::to_string(n), r);
}

// Bits are numbered from 0 and use the same description text in both languages.
void Bits(TIOPort& p, int count, const char* label) { Pins(p, 0, count, "Bit ", "Bit ", label); }

// Eight digital outputs and inputs as most cards have them.
void DigitalPair(TIOInterface& d, int count, const char* outDe, const char* outEn, const char* inDe, const char* inEn) {
  // The output port is added before the input port.
  Bits(AddPort(d, outDe, outEn, false), count, "DO");
  Bits(AddPort(d, inDe, inEn, true), count, "DI");
}

// ---- port I/O cards and registers -------------------------------------------------------

void Register(TIOInterface& d, bool input, int bits) {
  // A single port of the given direction with pins D0 up to D(bits-1).
  auto& p = AddPort(d, "Datenbits", "Data bits", input);
  Pins(p, 0, bits, "Bit ", "Bit ", "D");
}

// Bit numbers start at first so a split port keeps the chip's numbering: letter "C", input, first
// 4, count 4 gives labels EC4 to EC7 and descriptions "Port C - Bit 4" to "Port C - Bit 7";
// outputs take the prefix "A".
void Port8255(TIOInterface& d, const char* letter, bool input, int first, int count, const char* part) {
  const std::string de = std::string("8255 Port ") + letter + (input ? " als Eingang" : " als Ausgang") + part;
  const std::string en = std::string("8255 Port ") + letter + (input ? " as input" : " as output") + part;
  auto& p = AddPort(d, de.c_str(), en.c_str(), input);
  const std::string label = std::string(input ? "E" : "A") + letter[0];
  for (int n = first; n < first + count; ++n)
    Pin(p, std::string("Port ") + letter[0] + " - Bit " + std::to_string(n), label + std::to_string(n));
}

// Same naming and labelling scheme as Port8255, with the meM-PIO prefix in the port name.
void MemPioPort(TIOInterface& d, const char* letter, bool input, int first, int count, const char* part) {
  const std::string de = std::string("meM-PIO Port ") + letter + (input ? " als Eingang" : " als Ausgang") + part;
  const std::string en = std::string("meM-PIO Port ") + letter + (input ? " as input" : " as output") + part;
  auto& p = AddPort(d, de.c_str(), en.c_str(), input);
  const std::string label = std::string(input ? "E" : "A") + letter[0];
  for (int n = first; n < first + count; ++n)
    Pin(p, std::string("Port ") + letter[0] + " - Bit " + std::to_string(n), label + std::to_string(n));
}

// ---- Kolter modules ---------------------------------------------------------------------

void VModulIo(TIOInterface& d) {
  // Shared by the serial and USB VModul rows: 16 relays R1..R16, then 16 opto inputs I1..I16.
  Pins(AddPort(d, "Relais des VModul-I/O", "VModul relays", false), 1, 16, "Relais ", "Relay ", "R");
  Pins(AddPort(d, "Opto-Eingänge des VModul-I/O", "VModul inputs", true), 1, 16, "Input ", "Input ", "I");
}

// Shared by both VModul A/D rows: 16 inputs A0..A15 over -10..10 with a 16-bit raw count.
void VModulAd(TIOInterface& d) {
  Pins(AddPort(d, "Analog-Eingänge", "Analogue inputs", true), 0, 16, "Analog ", "Analogue ", "A", Analog(-10, 10, 65535));
}

// ---- modem-line converters --------------------------------------------------------------

void Serai18(TIOInterface& d) {
  // One input E1 over 0..5 with raw count 255; shared by the address and COM variants.
  Pin(AddPort(d, "Analog-Eingänge", "Analogue inputs", true), Text("Eingang E1", "Input E1"), "E1", Analog(0, 5, 255));
}

void Serai610(TIOInterface& d) {
  auto& p = AddPort(d, "Analog-Eingänge", "Analogue inputs", true);
  // Per-connector ranges; connectors are numbered from 2, so k = 2 becomes "Connector 4"/"K4" with
  // -10..10, all at raw count 1023.
  const Value lo[] = {-5, 0, -10, -10, 0, -5}, hi[] = {5, 10, 10, 10, 10, 5};
  for (int k = 0; k < 6; ++k)
    Pin(p, Text("Klemme ", "Connector ") + std::to_string(k + 2), "K" + std::to_string(k + 2), Analog(lo[k], hi[k], 1023));
}

void Serai812(TIOInterface& d) {
  // Eight channels CH1..CH8 where a raw count of 4095 maps to 4.095.
  Pins(AddPort(d, "Analog-Eingänge", "Analogue inputs", true), 1, 8, "Channel ", "Channel ", "CH", Analog(0, 4.095L, 4095));
}

void Conrad8(TIOInterface& d) {
  // Channels K0..K7 over 0..5 with a raw maximum of 4096.
  Pins(AddPort(d, "Analog-Eingänge", "Analogue inputs", true), 0, 8, "Kanal ", "Channel ", "K", Analog(0, 5, 4096));
}

void Ads12(TIOInterface& d) {
  // Same span as Serai812 but with editing of the range turned off.
  Pins(AddPort(d, "Analog-Eingänge", "Analogue inputs", true), 0, 8, "Kanal ", "Channel ", "IN", Analog(0, 4.095L, 4095, false));
}

// ---- the table --------------------------------------------------------------------------

const std::vector<InertDeviceSpec>& Specs() {
  // Built once on first call and never changed afterwards; the registry factories capture
  // references to these rows, which depends on this vector keeping its elements in place. Rows are
  // positional: Class, NameDe, NameEn, Serial, Ini, Address, Help, ExtraInputs, KeepsName, Before,
  // After, Build. Lambdas with a leading + have no captures and convert to the plain function
  // pointer Build expects.
  static const std::vector<InertDeviceSpec> specs = {
    // Registers, LPT, 8255, joystick and plug-in cards.
    {"TwPort", "8-Bit-Register (write)", "Port write (8 bit)", false, IniKey::Address, 0, 0, 1, false, {}, {},
     +[](TIOInterface& d) { Register(d, false, 8); }},
    {"TrPort", "8-Bit-Register (read)", "Port read (8 bit)", false, IniKey::Address, 0, 0, 1, false, {}, {},
     +[](TIOInterface& d) { Register(d, true, 8); }},
    {"TwPort16", "16-Bit-Register (write)", "Port write (16 bit)", false, IniKey::Address, 0, 0, 1, false, {}, {},
     +[](TIOInterface& d) { Register(d, false, 16); }},
    {"TrPort16", "16-Bit-Register (read)", "Port read (16 bit)", false, IniKey::Address, 0, 0, 1, false, {}, {},
     +[](TIOInterface& d) { Register(d, true, 16); }},
    {"TLPTInterface", "LPT-Port", "LPT-Port", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Data lines D0..D7 sit on connector pins 2..9, followed by three control outputs; the
       // input port lists five status lines.
       auto& o = AddPort(d, "LPT-Port Digital-Ausgänge", "LPT-Port digital outputs", false);
       for (int n = 0; n < 8; ++n)
         Pin(o, "Pin " + std::to_string(n + 2) + "  - DATA " + std::to_string(n), "D" + std::to_string(n));
       Pin(o, "Pin 14 - AUTOFEED", "AF");
       Pin(o, "Pin 16 - INIT", "IT");
       Pin(o, "Pin 17 - SELECT IN", "SLI");
       auto& i = AddPort(d, "LPT-Port Digital-Eingänge", "LPT-Port digital inputs", true);
       Pin(i, "Pin 15 - ERROR", "ERR");
       Pin(i, "Pin 13 - SELECT", "SLT");
       Pin(i, "Pin 12 - PE", "PE");
       Pin(i, "Pin 10 - ACK", "ACK");
       Pin(i, "Pin 11 - BUSY", "BSY");
     }},
    // Control word 0x8A: A out, B in, C low out, C high in.
    {"T8255Interface", "8255-Interface-Chip", "8255-Interface-Chip", false, IniKey::Address, 0, 0, 0, false, {},
     {{F::Integer, 0x8A}},
     +[](TIOInterface& d) {
       // Port C is split into a low output port and a high input port, giving four ports in all.
       Port8255(d, "A", false, 0, 8, "");
       Port8255(d, "B", true, 0, 8, "");
       Port8255(d, "C", false, 0, 4, " (Bit 0..3)");
       Port8255(d, "C", true, 4, 4, " (Bit 4..7)");
     }},
    {"TJoystick", "Joystick-Interface", "Joystick interface", false, IniKey::Joystick, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Three axes over -100..100 with a 16-bit raw count, then a separate port of four buttons
       // B1..B4.
       auto& a = AddPort(d, "Joystick-Achsen", "Joystick axes", true);
       Pin(a, Text("X-Achse", "x-axis"), "X", Analog(-100, 100, 65535));
       Pin(a, Text("Y-Achse", "y-axis"), "Y", Analog(-100, 100, 65535));
       Pin(a, Text("Z-Achse", "z-axis"), "Z", Analog(-100, 100, 65535));
       Pins(AddPort(d, "Joystick-Buttons", "Joystick buttons", true), 1, 4, "Button ", "Button ", "B");
     }},
    {"TPIO32", "ELV-PIO-32", "ELV-PIO-32", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) { DigitalPair(d, 32, "Digital Ausgänge", "Digital outputs", "Digital Eingänge", "Digital inputs"); }},
    {"TCSI7001", "ELV-CSI-7001", "ELV-CSI-7001", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) { DigitalPair(d, 8, "Digital Ausgänge", "Digital outputs", "Digital Eingänge", "Digital inputs"); }},
    {"TELVAnalyser", "ELV-Analyzer", "ELV-Analyzer", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Twelve outputs A0..A11 and twelve inputs E0..E11.
       Pins(AddPort(d, "Ausgänge", "Outputs", false), 0, 12, "Ausgang A", "Output A", "A");
       Pins(AddPort(d, "Eingänge", "Inputs", true), 0, 12, "Eingang E", "Input E", "E");
     }},
    {"TADA8", "ELV ADA 8", "ELV ADA 8", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Eight DA outputs and eight AD inputs, each mapping raw 255 onto 0..2.55.
       Pins(AddPort(d, "Analogausgänge", "Analogue outputs", false), 0, 8, "Kanal ", "Channel ", "DA", Analog(0, 2.55L, 255));
       Pins(AddPort(d, "Analogeingänge", "Analogue inputs", true), 0, 8, "Kanal ", "Channel ", "AD", Analog(0, 2.55L, 255));
     }},
    // The input port carries its resolution setting (0 to 7).
    {"TADA162", "ELV ADA 16-2", "ELV ADA 16-2", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Outputs span -2..2 with raw 4095, while the inputs span 0..2 with raw 65535.
       Pins(AddPort(d, "Analogausgänge", "Analogue outputs", false), 0, 8, "Kanal ", "Channel ", "DA", Analog(-2, 2, 4095));
       auto& in = AddPort(d, "Analogeingänge", "Analogue inputs", true);
       Pins(in, 0, 8, "Kanal ", "Channel ", "AD", Analog(0, 2, 65535));
       // The port's Fields are saved right after its base record by TInertPort::WriteData and read
       // back in the same place.
       in.Fields = {{F::Integer, 0}};
     }},
    // The input port carries its range flag (0..5 V or -2.5..2.5 V).
    {"TAD12LC", "Kolter - AD12LC", "Kolter - AD12LC", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       auto& in = AddPort(d, "Analogeingänge", "Analogue inputs", true);
       Pins(in, 0, 16, "Analog ", "Analogue ", "A", Analog(0, 5, 4095));
       // A Boolean field whose stored default is 0, written as false.
       in.Fields = {{F::Boolean, 0}};
     }},
    {"TOpto3", "Kolter - Opto3", "Kolter - Opto3", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Sixteen opto outputs OA0..OA15 and sixteen opto inputs OI0..OI15.
       Pins(AddPort(d, "Optoausgänge", "Opto outputs", false), 0, 16, "Optokanal ", "Opto channel ", "OA");
       Pins(AddPort(d, "Optoeingänge", "Opto inputs", true), 0, 16, "Optokanal ", "Opto channel ", "OI");
     }},
    // Range type before the record.
    {"TADGVT", "Kolter - ADGVT 12/16 Bit", "Kolter - ADGVT 12/16 Bit", false, IniKey::Address, 0, 0, 0, false,
     {{F::Integer, 0}}, {},
     +[](TIOInterface& d) {
       // Sixteen inputs over -10..10; the row's single Before field is written ahead of the
       // interface record.
       Pins(AddPort(d, "Analogeingänge", "Analogue inputs", true), 0, 16, "Analog ", "Analogue ", "A", Analog(-10, 10, 65535));
     }},
    {"TDAC4", "DAC-4", "DAC-4", false, IniKey::Address, 0x300, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // This row gives the device a default address of 0x300.
       Pins(AddPort(d, "Analogausgänge", "Analogue outputs", false), 1, 4, "Kanal ", "Channel ", "K", Analog(-10, 10, 4095));
     }},
    // Model and range type before the record.
    {"TPCIAnalogkarte", "Kolter PCI-Analog", "Kolter PCI-AD/DA", false, IniKey::Address, 0, 0, 0, false,
     {{F::Integer, 0}, {F::Integer, 0}}, {},
     +[](TIOInterface& d) {
       // Port order is analog out, digital out, analog in, digital in; the two Before integers
       // precede the interface record.
       Pins(AddPort(d, "Analogausgänge", "Analogue outputs", false), 0, 4, "Analog ", "Analogue ", "AO", Analog(-10, 10, 4095));
       Bits(AddPort(d, "Digital Ausgänge", "Digital outputs", false), 8, "DO");
       Pins(AddPort(d, "Analogeingänge", "Analogue inputs", true), 0, 16, "Analog ", "Analogue ", "A", Analog(-10, 10, 65535));
       Bits(AddPort(d, "Digital Eingänge", "Digital inputs", true), 8, "DI");
     }},
    {"TPCIDigitalkarte", "Kolter PCI-Digital", "Kolter PCI-Digital", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) { Pins(AddPort(d, "Relais", "Relays", false), 1, 16, "Relais ", "Relay ", "Re"); }},
    {"TCounter1", "CNT", "CNT", false, IniKey::Address, 0xC000, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Counters span -8388608..8388607, the signed 24-bit range, and cannot be edited.
       Pins(AddPort(d, "Digital Ausgänge", "Digital outputs", false), 0, 8, "Out ", "Out ", "DIO");
       Pins(AddPort(d, "Zähler", "Counters", true), 0, 3, "Zähler ", "Counter ", "Z", Analog(-8388608, 8388607, 65535, false));
     }},
    {"TDAC416", "PCI-DAC 416", "PCI-DAC 416", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       auto& o = AddPort(d, "Analogausgänge", "Analogue outputs", false);
       for (int n = 1; n <= 4; ++n)
         Pin(o, "DAC " + std::to_string(n) + " out", "DA" + std::to_string(n), Analog(-2.5L, 2.5L, 4095));
       auto& dig = AddPort(d, "Digital Ausgänge", "Digital outputs", false);
       Pin(dig, "Digital 0 out", "DO");
       Pin(dig, "Digital 1 out", "D1");
     }},
    {"TWatchdogRel", "Hygrotec Relaiskarte", "Hygrotec relay card", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Eight relays numbered from 1 and eight inputs numbered from 0.
       Pins(AddPort(d, "Relais", "Relays", false), 1, 8, "Relais ", "Relay ", "R");
       Pins(AddPort(d, "Eingänge (220V!)", "Inputs (220V!)", true), 0, 8, "Eingang ", "Input ", "E");
     }},

    // The meters and the other serial devices have classes of their own
    // (meters.*, hid_dmm.*, serial_io_*, serial_instruments*).

    // Kolter modules: the older ones hold the COM number in the address.
    {"TVModul", "VModul-I/O", "VModul-I/O", false, IniKey::Com, 0, 0, 0, false, {}, {}, VModulIo},
    {"TVModulUSB", "VModul-I/O-USB", "VModul-I/O-USB", false, IniKey::Com, 0, 0, 0, false, {}, {}, VModulIo},
    {"TxcomUSB", "Kolter USB-PROTO", "Kolter USB-PROTO", false, IniKey::Com, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Sixteen TTL outputs O1..O16 and sixteen TTL inputs I1..I16.
       Pins(AddPort(d, "TTL outputs", "TTL outputs", false), 1, 16, "Output ", "Output ", "O");
       Pins(AddPort(d, "TTL inputs", "TTL inputs", true), 1, 16, "Input ", "Input ", "I");
     }},
    // The A/D range setting (0: -10..10) before the record.
    {"TVModulAD", "Kolter VModul A/D (RS232)", "Kolter VModul A/D (RS232)", false, IniKey::Com, 0, 0, 0, false,
     {{F::Integer, 0}}, {}, VModulAd},
    {"TVModulADUSB", "VModul A/D-USB", "VModul A/D-USB", false, IniKey::Com, 0, 0, 0, false, {{F::Integer, 0}}, {},
     VModulAd},
    {"TMini_AD", "VModul A/D-USB -mini-", "VModul A/D-USB -mini-", false, IniKey::Com, 0, 0, 0, false,
     {{F::Integer, 0}}, {},
     +[](TIOInterface& d) {
       // A single analogue input over -10..10.
       Pin(AddPort(d, "Analog-Eingänge", "Analogue inputs", true), Text("Analogeingang", "Analogue input"), "A",
           Analog(-10, 10, 65535));
     }},
    {"TMini_Counter", "Kolter USB-Counter", "Kolter USB-Counter", true, IniKey::Com, 0, 0, 0, false, {}, {{F::ComByte}},
     +[](TIOInterface& d) {
       // Serial row: its ComByte in After is written from ComNumber and, when read back, sets the
       // COM number.
       Pin(AddPort(d, "Reset", "Reset", false), "Reset", "RST");
       // The count spans 0..4294967295, the unsigned 32-bit range, with editing off.
       Pin(AddPort(d, "Counter", "Counter", true), "Count", "Z", Analog(0, 4294967295.0L, 65535, false));
     }},
    {"TMini_DAC", "Kolter USB-DAC1", "Kolter USB-DAC1", true, IniKey::Com, 0, 0, 0, false, {}, {{F::ComByte}},
     +[](TIOInterface& d) { Pin(AddPort(d, "DAC-Ausgang", "DAC output", false), "DAC", "DAC", Analog(-10, 10, 65535)); }},
    {"TMini_IO", "Kolter USB-IO", "Kolter USB-IO", true, IniKey::Com, 0, 0, 0, false, {}, {{F::ComByte}},
     +[](TIOInterface& d) {
       // Two relay outputs and two opto inputs, numbered from 1.
       Pins(AddPort(d, "Relay outputs", "Relay outputs", false), 1, 2, "Relais ", "Relais ", "R");
       Pins(AddPort(d, "Opto inputs", "Opto inputs", true), 1, 2, "Opto ", "Opto ", "O");
     }},
    {"TMini_Proto", "Kolter USB-Proto", "Kolter USB-Proto", true, IniKey::Com, 0, 0, 0, false, {}, {{F::ComByte}},
     +[](TIOInterface& d) {
       // Same layout as the USB-PROTO row above but with longer pin descriptions.
       Pins(AddPort(d, "TTL outputs", "TTL outputs", false), 1, 16, "TTL-Ausgang ", "TTL output ", "O");
       Pins(AddPort(d, "TTL inputs", "TTL inputs", true), 1, 16, "TTL-Eingang ", "TTL input ", "I");
     }},
    {"TOpto4Out", "Kolter USB Opto-4 Out", "Kolter USB Opto-4 Out", true, IniKey::Com, 0, 0, 0, false, {},
     {{F::ComByte}}, +[](TIOInterface& d) { Pins(AddPort(d, "Outputs", "Outputs", false), 1, 4, "Opto ", "Opto ", "O"); }},
    {"TOpto4In", "Kolter USB Opto-4 In", "Kolter USB Opto-4 In", true, IniKey::Com, 0, 0, 0, false, {},
     {{F::ComByte}}, +[](TIOInterface& d) { Pins(AddPort(d, "Inputs", "Inputs", true), 1, 4, "Opto ", "Opto ", "O"); }},

    // Converters on the modem lines: direct at a UART address, or on a COM port.
    {"TSerai18", "SERAI 1-8", "SERAI 1-8", false, IniKey::Address, 0x3F8, 0, 0, false, {}, {}, Serai18},
    {"TSerai18_API", "SERAI 1-8", "SERAI 1-8", true, IniKey::Com, 0, 0, 0, false, {}, {{F::ComByte}}, Serai18},
    {"TSerai610", "SERAI 6-10", "SERAI 6-10", false, IniKey::Address, 0x3F8, 0, 0, false, {}, {}, Serai610},
    {"TSerai610_API", "SERAI 6-10", "SERAI 6-10", true, IniKey::Com, 0, 0, 0, false, {}, {{F::ComByte}}, Serai610},
    {"TSerai812", "SERAI 8-12", "SERAI 8-12", false, IniKey::Address, 0x3F8, 0, 0, false, {}, {}, Serai812},
    {"TSerai812_API", "SERAI 8-12", "SERAI 8-12", true, IniKey::Com, 0, 0, 0, false, {}, {{F::ComByte}}, Serai812},
    {"T8KanalInterface", "Conrad 8-Kanal-Interface", "Conrad 8-Channel-Interface", false, IniKey::Address, 0x3F8, 0, 0,
     false, {}, {}, Conrad8},
    {"T8KanalInterface_API", "Conrad 8-Kanal-Interface", "Conrad 8-Channel-Interface", true, IniKey::Com, 0, 0, 0, false,
     {}, {{F::ComByte}}, Conrad8},
    {"TADS12", "ADS 12 AD-Wandler", "ADS 12 AD-Converter", false, IniKey::Address, 0x3F8, 0, 0, false, {}, {}, Ads12},
    {"TADS12_API", "ADS 12 AD-Wandler", "ADS 12 AD-Converter", true, IniKey::Com, 0, 0, 0, false, {}, {{F::ComByte}},
     Ads12},

    // Devices behind vendor drivers.
    {"TCompulab_USB", "CompuLAB USB", "CompuLAB USB", false, IniKey::Device, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Digital outputs and inputs come first; the analog port has its own class name and three
       // pins A, B and C over 0..5 with raw 1023.
       DigitalPair(d, 8, "Digital-Ausgänge", "Digital outputs", "Digital-Eingänge", "Digital inputs");
       auto& a = AddPort(d, "Analog-Eingänge", "Analogue inputs", true, "TCompulabUSBAnalogInPort");
       for (const char* l : {"A", "B", "C"}) Pin(a, Text("Analog ", "Analogue ") + l, l, Analog(0, 5, 1023));
     }},
    {"TSerai812_USB", "SERAI 8/12 USB", "SERAI 8/12 USB", false, IniKey::Device, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Each of the four ports gets a class name of its own, passed through AddPort to
       // TInertPort.
       auto& a = AddPort(d, "Analog-Eingänge", "Analogue inputs", true, "TSerai812USBAnalogInPort");
       Pins(a, 1, 8, "Analog ", "Analogue ", "An", Analog(0, 4.095L, 4095));
       auto& pa = AddPort(d, "Port A", "Port A", true, "TSerai812USBPortA");
       Pin(pa, "Port A-Bit 4 (S2-11)", "PA4");
       Pin(pa, "Port A-Bit 5 (S2-12)", "PA5");
       auto& pb = AddPort(d, "Port B", "Port B", true, "TSerai812USBPortB");
       for (int n = 5; n <= 7; ++n) Pin(pb, "Port B-Bit " + std::to_string(n), "PB" + std::to_string(n));
       auto& pc = AddPort(d, "Port C", "Port C", true, "TSerai812USBPortC");
       for (int n = 0; n < 8; ++n) Pin(pc, "Port C-Bit " + std::to_string(n), "PC" + std::to_string(n));
     }},
    // Direction word after the record, as the 8255's control word.
    {"TBMCMEMPIO", "BMC meM-PIO", "BMC meM-PIO", false, IniKey::Address, 0, 0, 0, false, {}, {{F::Integer, 0x8A}},
     +[](TIOInterface& d) {
       // Same four-port split as the 8255 row, with 0x8A as the default of the After field.
       MemPioPort(d, "A", false, 0, 8, "");
       MemPioPort(d, "B", true, 0, 8, "");
       MemPioPort(d, "C", false, 0, 4, " (Bit 0..3)");
       MemPioPort(d, "C", true, 4, 4, " (Bit 4..7)");
     }},
    // Registered by class name only.
    {"TBMCMEMADFO", "BMC meM-ADfo", "BMC meM-ADfo", false, IniKey::Address, 0, 18632, 0, false, {}, {},
     +[](TIOInterface& d) {
       // The row sets its own help context, so Construct does not look it up in the device table.
       Pins(AddPort(d, "Relais", "Relays", false), 1, 8, "Relais ", "Relay ", "R");
       Pin(AddPort(d, "Analog OUT1", "Analogue OUT1", false), Text("Analog OUT1", "Analogue OUT1"), "AO1",
           Analog(-5, 5, 65535));
       Pins(AddPort(d, "Opto IN", "Opto IN", true), 1, 8, "Opto ", "Opto ", "I");
       Pins(AddPort(d, "Analog IN", "Analogue IN", true), 1, 16, "Analog ", "Analogue ", "AI", Analog(-5, 5, 65535));
     }},
    {"TBMC_PC20", "BMC-PC16/PC20", "BMC-PC16/PC20", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // The first argument continues the numbering across ports: digital pins run 1..8 and 9..16
       // as outputs, 17..24 and 25..32 as inputs.
       Pins(AddPort(d, "Analog Out", "Analogue Out", false), 1, 2, "Analog ", "Analogue ", "AO", Analog(-10, 10, 65535));
       Pins(AddPort(d, "Digital 1..8", "Digital 1..8", false), 1, 8, "Digital ", "Digital ", "DO");
       Pins(AddPort(d, "Digital 9..16", "Digital 9..16", false), 9, 8, "Digital ", "Digital ", "DO");
       Pins(AddPort(d, "Analog In", "Analogue In", true), 1, 16, "Analog ", "Analogue ", "AI", Analog(-10, 10, 65535));
       Pins(AddPort(d, "Digital 17..24", "Digital 17..24", true), 17, 8, "Digital ", "Digital ", "DI");
       Pins(AddPort(d, "Digital 25..32", "Digital 25..32", true), 25, 8, "Digital ", "Digital ", "DI");
     }},
    {"TLabJack_U12", "LabJack(TM) U12", "LabJack(TM) U12", false, IniKey::Address, 0, 0, 0, false, {}, {},
     +[](TIOInterface& d) {
       // Outputs, direction and control ports come first, then all input ports; the counter spans
       // the unsigned 32-bit range and is not editable.
       Pins(AddPort(d, "Analog OUT", "Analogue OUT", false), 0, 2, "AO", "AO", "AO", Analog(0, 5, 65535));
       Pins(AddPort(d, "Digital OUT IO0..IO3", "Digital OUT IO0..IO3", false), 0, 4, "IO", "IO", "IO");
       Pins(AddPort(d, "Richtung DIO0..DIO3 (Low=Ausgang)", "Direction DIO0..DIO3 (Low=Output)", false), 0, 4, "DIO",
            "DIO", "DIO");
       Pins(AddPort(d, "Digital OUT D0..D15", "Digital OUT D0..D15", false), 0, 16, "D", "D", "D");
       Pins(AddPort(d, "Richtung DD0..DD15 (Low=Ausgang)", "Direction DD0..DD15 (Low=Output)", false), 0, 16, "DD",
            "DD", "DD");
       auto& c = AddPort(d, "Steuerung", "Control", false);
       Pin(c, "LED", "LED");
       Pin(c, "Reset counter", "/RES");
       Pins(AddPort(d, "Analog IN", "Analogue IN", true), 0, 8, "AI", "AI", "AI", Analog(-10, 10, 65535));
       Pins(AddPort(d, "Digital IN IO0..IO3", "Digital IN IO0..IO3", true), 0, 4, "IO", "IO", "IO");
       Pins(AddPort(d, "Digital IN D0..D15", "Digital IN D0..D15", true), 0, 16, "D", "D", "D");
       Pin(AddPort(d, "Counter", "Counter", true), "Count", "CNT", Analog(0, 4294967295.0L, 65535, false));
     }},
  };
  return specs;
}

// ---- stored settings --------------------------------------------------------------------

void WriteFields(TWriter& w, const std::vector<StoredField>& fields, int com) {
  // Writes each field as its type demands; RawWord is two bytes, low first (0x8A becomes 0x8A,
  // 0x00), and both Com kinds write the com argument instead of the field's Value.
  for (const StoredField& f : fields) switch (f.Type) {
      case F::Integer: w.WriteInteger(f.Value); break;
      case F::Boolean: w.WriteBoolean(f.Value != 0); break;
      case F::RawWord:
        w.WriteByte(static_cast<uint8_t>(f.Value & 0xFF));
        w.WriteByte(static_cast<uint8_t>((f.Value >> 8) & 0xFF));
        break;
      case F::ComByte: w.WriteByte(static_cast<uint8_t>(com)); break;
      case F::ComInteger: w.WriteInteger(com); break;
    }
}

// Returns the COM number read, or -1 when the fields hold none.
int ReadFields(TReader& r, std::vector<StoredField>& fields) {
  // Must consume fields in exactly the order and widths WriteFields produced, or every later byte
  // of the stream is misread; Com kinds leave Value alone, and if several are present the last one
  // read wins.
  int com = -1;
  for (StoredField& f : fields) switch (f.Type) {
      case F::Integer: f.Value = r.ReadInteger(); break;
      case F::Boolean: f.Value = r.ReadBoolean() ? 1 : 0; break;
      case F::RawWord: {
        const int lo = r.ReadByte();
        // The low byte is read into its own variable first so the two reads happen in a fixed
        // order.
        f.Value = lo | (r.ReadByte() << 8);
        break;
      }
      case F::ComByte: com = r.ReadByte(); break;
      case F::ComInteger: com = r.ReadInteger(); break;
    }
  return com;
}

// Shared by both interface classes: the name is set before Build runs, the field defaults are
// copied in, and a spec Help of 0 falls back to the device table entry for the class, leaving
// HelpContext alone when no entry is found.
template <typename Device>
void Construct(Device& d, const InertDeviceSpec& s) {
  d.Name = Text(s.NameDe, s.NameEn);
  d.Before = s.Before;
  d.After = s.After;
  if (s.Build) s.Build(d);
  if (s.Help) d.HelpContext = s.Help;
  else if (const DeviceEntry* e = FindDeviceByInterface(s.Class)) d.HelpContext = e->Help;
}

// Its constructor runs during static initialisation and registers one factory per row; each
// factory holds a reference to its row in the static table.
struct RegisterInertDevices {
  RegisterInertDevices() {
    for (const InertDeviceSpec& s : Specs()) {
      // The Serial flag decides which of the two interface classes the factory creates.
      if (s.Serial)
        InterfaceRegistry::Instance().RegisterPlaceholder(s.Class,
                                                          [&s] { return std::make_unique<TInertSerialInterface>(s); });
      else
        InterfaceRegistry::Instance().RegisterPlaceholder(s.Class, [&s] { return std::make_unique<TInertInterface>(s); });
    }
  }
};
const RegisterInertDevices registerInertDevices;

}  // namespace

// Only classes the registry still reports as placeholders are listed; any class it does not report
// that way is left out.
std::vector<const char*> InertDeviceClasses() {
  std::vector<const char*> names;
  for (const InertDeviceSpec& s : Specs())
    if (InterfaceRegistry::Instance().IsPlaceholder(s.Class)) names.push_back(s.Class);
  return names;
}

std::string NoHardwareYetText() {
  return Text("Hinweis: Dieses Gerät spricht auf diesem System noch nicht mit der Hardware; seine Ausgänge bleiben 0.",
              "Note: this device does not talk to its hardware on this system yet; its outputs stay 0.");
}

// ---- TInertPort -------------------------------------------------------------------------

void TInertPort::WriteData(TWriter& w) const {
  // The port's own fields follow its base record, mirroring ReadData.
  TIOPort::WriteData(w);
  WriteFields(w, Fields, 0);
}

void TInertPort::ReadData(TReader& r) {
  TIOPort::ReadData(r);
  ReadFields(r, Fields);
}

// ---- TInertInterface --------------------------------------------------------------------

TInertInterface::TInertInterface(const InertDeviceSpec& spec) : spec_(spec) {
  // Ports are built first; ExtraInputs and the spec's address are then set and passed on through
  // PropagateAddress before RebuildPins runs.
  Construct(*this, spec);
  ExtraInputs = spec.ExtraInputs;
  Address = spec.Address;
  PropagateAddress();
  RebuildPins();
}

// Reports the row's class name, the same name the factory was registered under.
const char* TInertInterface::ClassName() const { return spec_.Class; }

bool TInertInterface::KeepsStoredName() const { return spec_.KeepsName; }

// Before, base record, After; this class passes 0 as the COM number, so any Com field writes 0.
void TInertInterface::WriteData(TWriter& w) const {
  WriteFields(w, Before, 0);
  TIOInterface::WriteData(w);
  WriteFields(w, After, 0);
}

// Mirrors WriteData; any COM number found in the fields is ignored here.
void TInertInterface::ReadData(TReader& r) {
  ReadFields(r, Before);
  TIOInterface::ReadData(r);
  ReadFields(r, After);
}

// The first ExtraInputs out pins report "|CK"; with ExtraInputs 1, pin 0 is "|CK" and pin 1
// onwards come from the base class.
std::string TInertInterface::OutPinLabel(int32_t i) const {
  if (i >= 0 && i < ExtraInputs) return "|CK";
  return TIOInterface::OutPinLabel(i);
}

std::string TInertInterface::OutPinName(int32_t i) const {
  if (i >= 0 && i < ExtraInputs) return "|CK";
  return TIOInterface::OutPinName(i);
}

// COM and joystick devices get a pick list built by NumberedList, with 9 and 4 numbered entries;
// address and device-ID devices get a hex edit field instead.
std::unique_ptr<DialogModel> TInertInterface::CreateDialog() {
  auto d = std::make_unique<TCLabDlg>();
  switch (spec_.Ini) {
    case IniKey::Com:
      d->GroupCaption = Text("Anschluß", "COM-Port");
      d->ComListe = NumberedList(Text("KEIN", "None").c_str(), "COM", 9);
      break;
    case IniKey::Joystick:
      d->GroupCaption = "Joystick";
      d->ComListe = NumberedList(Text("kein", "None").c_str(), "Joystick #", 4);
      break;
    case IniKey::Address:
      d->GroupCaption = Text("Basisadresse [HEX]", "Base address [HEX]");
      d->PortEditVisible = true;
      break;
    case IniKey::Device:
    case IniKey::DeviceIndex:
      d->GroupCaption = "Device-ID [HEX]";
      d->PortEditVisible = true;
      break;
  }
  return d;
}

// Does nothing unless the dialog is a TCLabDlg; for Address-keyed devices the first character of
// WordToHex's text is dropped, and an Address outside the pick list is shown as entry 0.
void TInertInterface::getKonfigData() {
  auto* d = dynamic_cast<TCLabDlg*>(Dialog);
  if (!d) return;
  d->Caption = Name;
  d->Help = HelpContext;
  if (d->PortEditVisible) d->PortEdit = WordToHex(Address).substr(spec_.Ini == IniKey::Address ? 1 : 0);
  else d->ComIndex = Address < d->ComListe.size() ? Address : 0;
  Describe();
  d->Memo1 = Info;
  d->PinEdit1.Attach(this);
}

// Pin edits are written back before the address; PropagateAddress and Describe run even when the
// dialog is of another type.
void TInertInterface::ApplyDialog() {
  if (auto* d = dynamic_cast<TCLabDlg*>(Dialog)) {
    d->PinEdit1.WriteBack();
    if (d->PortEditVisible) Address = HexToWord(d->PortEdit);
    else Address = static_cast<uint16_t>(std::clamp<int>(d->ComIndex, 0, static_cast<int>(d->ComListe.size()) - 1));
  }
  PropagateAddress();
  Describe();
}

// Only Address-keyed devices use the base INI format; every other kind writes Name plus a single
// key of its own, and COM devices add a device path key.
void TInertInterface::WriteIni(IniFile& file, const std::string& section) const {
  switch (spec_.Ini) {
    case IniKey::Address: TIOInterface::WriteIni(file, section); return;
    case IniKey::Com:
      file.WriteString(section, "Name", Name);
      file.WriteInteger(section, "COM", Address);
      WriteDevicePathKey(file, section, Address);
      return;
    case IniKey::Joystick:
      file.WriteString(section, "Name", Name);
      file.WriteInteger(section, "Joystick#", Address);
      return;
    case IniKey::Device:
      file.WriteString(section, "Name", Name);
      file.WriteString(section, "Device", WordToHex(Address));
      return;
    case IniKey::DeviceIndex:
      file.WriteString(section, "Name", Name);
      file.WriteString(section, "DeviceIndex", WordToHex(Address));
      return;
  }
}

// COM is clamped to 0..9 and Joystick# to 0..16; missing Device and DeviceIndex keys read as
// "0000" and "0001". The Address case returns early, so only the other kinds reach
// PropagateAddress here.
void TInertInterface::ReadIni(const IniFile& file, const std::string& section) {
  switch (spec_.Ini) {
    case IniKey::Address: TIOInterface::ReadIni(file, section); return;
    case IniKey::Com:
      Address = static_cast<uint16_t>(std::clamp(file.ReadInteger(section, "COM", 0), 0, 9));
      ReadDevicePathKey(file, section, Address);
      break;
    case IniKey::Joystick:
      Address = static_cast<uint16_t>(std::clamp(file.ReadInteger(section, "Joystick#", 0), 0, 16));
      break;
    case IniKey::Device: Address = HexToWord(file.ReadString(section, "Device", "0000")); break;
    case IniKey::DeviceIndex: Address = HexToWord(file.ReadString(section, "DeviceIndex", "0001")); break;
  }
  PropagateAddress();
}

void TInertInterface::Describe() {
  TIOInterface::Describe();
  // The note is inserted at the front so it becomes the first line of Info.
  Info.insert(Info.begin(), NoHardwareYetText());
}

// ---- TInertSerialInterface --------------------------------------------------------------

void TInertSerialInterface::Describe() {
  TSerialInterface::Describe();
  Info.insert(Info.begin(), NoHardwareYetText());
}

// Unlike the plain interface, neither the spec's Address nor its ExtraInputs is applied here.
TInertSerialInterface::TInertSerialInterface(const InertDeviceSpec& spec) : spec_(spec) {
  Construct(*this, spec);
  RebuildPins();
}

const char* TInertSerialInterface::ClassName() const { return spec_.Class; }

bool TInertSerialInterface::KeepsStoredName() const { return spec_.KeepsName; }

// Any Com field writes the current ComNumber.
void TInertSerialInterface::WriteData(TWriter& w) const {
  WriteFields(w, Before, ComNumber);
  TSerialInterface::WriteData(w);
  WriteFields(w, After, ComNumber);
}

void TInertSerialInterface::ReadData(TReader& r) {
  ReadFields(r, Before);
  TSerialInterface::ReadData(r);
  // Only a COM number in After is used, clamped to 0..kMaxComNumber; -1 means none was stored and
  // the current number stays.
  const int com = ReadFields(r, After);
  if (com >= 0) SetComNumber(std::clamp(com, 0, kMaxComNumber));
}

}  // namespace telvarin::hw
