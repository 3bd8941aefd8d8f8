// Receivers, instruments and power supplies on a serial line: the weather
// sensor receiver, the thermometer with its request timer, the Hygrotec
// temperature and humidity sensors, the programmable power supplies and the
// function generator's counter. Each cycle gives one port its turn, which
// sends a request or collects what has arrived without waiting for it; only
// the supplies pause after their commands, as their firmware needs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/timer_service.h"
#include "hardware/serial.h"

namespace telvarin::hw {

// ---- shared parts ----------------------------------------------------------------------

// Line settings as indexes of the port object (baud rate index, TParity,
// TDataBits, TStopBits) and whether DTR is driven on and RTS off.
struct InstrumentLine {
  int Baud = kBaud9600;
  int Parity = None;
  int DataBits = _8;
  int StopBits = _1;
  bool Multimeter = false;
};

// A reading clamped into the pin's range (either order of the bounds); a
// value that is not finite takes the lower bound.
Value ClampToPin(const TPin& pin, Value v);

// Collects received text and hands out complete lines (up to a carriage
// return, which goes with the line). A line feed right after a carriage
// return belongs to it. Text that grows past the limit without a carriage
// return is garbage and is dropped.
class LineCollector {
 public:
  explicit LineCollector(std::size_t limit = 1000) : limit_(limit) {}
  void Append(std::string_view bytes);
  // The next complete line, without its carriage return.
  bool Next(std::string& line);
  void Clear() { text_.clear(); }
  const std::string& Pending() const { return text_; }

 private:
  std::size_t limit_;
  std::string text_;
};

// Reads what waits on the port, at most `limit` bytes; nothing from a
// closed or vanished port.
std::string ReadWaiting(TCate* comm, int limit);

// The family's base: line settings, the COM number as one byte after the
// interface record, the description memo.
class TSerialInstrument : public TSerialInterface {
 public:
  void InitPort() override;
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  void getKonfigData() override;
  // Whether the port object is open (a COM number chosen and opening did
  // not fail).
  bool PortOpen();

 protected:
  TSerialInstrument(const char* nameDe, const char* nameEn, InstrumentLine line);
  // The memo lines of the dialog that tell what the device offers.
  virtual std::vector<std::string> Memo() const = 0;
  // Help topic from the device table.
  void TakeHelpFromTable();
  InstrumentLine line_;
};

// ---- weather sensor receiver -----------------------------------------------------------

// An 8-byte record from the receiver: 02, address, five data bytes, 03,
// assembled one byte at a time with the top bit of each cleared.
struct WeatherRecord {
  std::array<uint8_t, 9> Bytes{};  // positions 1 to 8
  int Position = 1;
  bool Complete = false;
  void Take(uint8_t byte);
  void Clear() { *this = WeatherRecord{}; }
  int Address() const { return Bytes[2]; }
  uint8_t Data(int n) const { return Bytes[static_cast<std::size_t>(n + 2)]; }  // n = 1 .. 5
};

// The record one receiver on a COM number assembles; every weather
// interface on that number reads into it.
WeatherRecord& SharedWeatherRecord(int com);

// The sensor's two-byte temperature form, in tenths with a sign bit.
Value WeatherTemperature(uint8_t x, uint8_t y);
// The values a record of a sensor at this address gives its pins, in pin
// order (none for the remote control and unknown addresses).
std::vector<Value> WeatherValues(int address, const WeatherRecord& record);

// The sensor types of the dialog: their first addresses and names.
struct WeatherSensorType {
  int FirstAddress;
  const char* De;
  const char* En;
};
const std::vector<WeatherSensorType>& WeatherSensorTypes();

class TWettersensorInPort : public TSerialPort {
 public:
  TWettersensorInPort();
  const char* ClassName() const override { return "TWettersensorInPort"; }
  void MachEsJetzt() override;
  // Name and pins of the sensor at this address.
  void BuildFor(int sensorId);
  int SensorID = 0;
  int Com = 0;
};

class TWettersensor : public TSerialInstrument {
 public:
  TWettersensor();
  const char* ClassName() const override { return "TWettersensor"; }
  int SensorID() const { return port().SensorID; }
  // Rebuilds the pins only when the number changes.
  void SetSensorID(int id);
  bool SimStart() override;
  void MachEsJetzt() override;
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;
  void CancelDialog() override;

 protected:
  std::vector<std::string> Memo() const override;

 private:
  TWettersensorInPort& port() const { return static_cast<TWettersensorInPort&>(*Ports.front()); }
  std::optional<int> dialogStartId_;  // while the dialog is open
};

struct TWetterDlg : TCLabDlg {
  std::string_view DialogClass() const override { return "TWetterDlg"; }
  void Describe(DialogForm& form) override;
  // Preset from a sensor number (one the types do not hold shows the
  // first outdoor sensor, and stays unless the user chooses another).
  void Preset(int sensorId);
  bool ChoiceChanged() const { return TypeIndex != PresetType || AddressIndex != PresetAddress; }
  // The number the sensor type and the address choose (255 for the remote
  // control, whose address box is off).
  int ChosenId() const;
  bool AddressEnabled() const { return TypeIndex != 0; }
  // The choice changed: the label follows, and with a device the pins of
  // the chosen sensor are shown at once (Cancel brings the old ones back).
  void Choose();
  int32_t TypeIndex = 1;
  int32_t AddressIndex = 0;
  std::string IdText;  // "Sensor-ID: $" two hex digits " hex"
  TWettersensor* Device = nullptr;

 private:
  void Show(int sensorId);
  int32_t PresetType = -1, PresetAddress = -1;
};

// ---- thermometer -------------------------------------------------------------------------

class TP500InPort : public TSerialPort {
 public:
  TP500InPort();
  const char* ClassName() const override { return "TP500InPort"; }
  bool SimStart() override;
  void MachEsJetzt() override;
  std::string Reading;  // the text received so far
};

class TP500 : public TSerialInstrument {
 public:
  TP500();
  const char* ClassName() const override { return "TP500"; }
  bool SimStart() override;
  void SimStop() override;
  void MachEsJetzt() override;
  // The request timer: "A" every second while the port is open.
  PeriodicTimer RequestTimer;

 protected:
  std::vector<std::string> Memo() const override;
};

// ---- Hygrotec ------------------------------------------------------------------------------

// "V", two hex digits (the channel) and four (a signed 16-bit value); false
// for a line of another form.
bool ParseHygrotecValue(std::string_view line, int& channel, int16_t& value);

class THT_Temp16AInPort : public TSerialPort {
 public:
  THT_Temp16AInPort();
  const char* ClassName() const override { return "THT_Temp16AInPort"; }
};

class THT_FeuchteAInPort : public TSerialPort {
 public:
  THT_FeuchteAInPort();
  const char* ClassName() const override { return "THT_FeuchteAInPort"; }
};

class THT_Temp16 : public TSerialInstrument {
 public:
  THT_Temp16();
  const char* ClassName() const override { return "THT_Temp16"; }
  bool SimStart() override;
  void MachEsJetzt() override;
  // One complete line from the instrument.
  virtual void ParseLine(std::string_view line);
  LineCollector Received{1000};

 protected:
  THT_Temp16(const char* nameDe, const char* nameEn);
  std::vector<std::string> Memo() const override;
};

class THT_Feuchte : public THT_Temp16 {
 public:
  THT_Feuchte();
  const char* ClassName() const override { return "THT_Feuchte"; }
  void ParseLine(std::string_view line) override;

 protected:
  std::vector<std::string> Memo() const override;
};

// ---- Motech LPS-300 --------------------------------------------------------------------------

// A value as the supply takes it: general format with a point; a number
// that would need an exponent (or is not finite) gives an empty text.
std::string MotechNumber(Value v);

class TMotech_LPS305ControlPort : public TSerialPort {
 public:
  TMotech_LPS305ControlPort();
  const char* ClassName() const override { return "TMotech_LPS305ControlPort"; }
  void MachEsJetzt() override;
  void Reset() override;

 private:
  void Send(const std::string& command, int pauseMs);
  std::array<Value, 4> lastValue_{};
  std::array<bool, 4> valueSent_{};
  int lastOut_ = -1, lastTrack_ = -1, lastVdd_ = -1, lastBeep_ = -1, lastLow_ = -1;
};

class TMotech_LPS305StatusPort : public TSerialPort {
 public:
  TMotech_LPS305StatusPort();
  const char* ClassName() const override { return "TMotech_LPS305StatusPort"; }
  void MachEsJetzt() override;
  void Reset() override;
  // The answer to the request of this turn (0 VOUT1, 1 VOUT2, 2 STATUS).
  void TakeAnswer(int request, std::string_view line);
  int Request = 0;
  LineCollector Received{1000};
};

class TMotech_LPS305 : public TSerialInstrument {
 public:
  TMotech_LPS305();
  const char* ClassName() const override { return "TMotech_LPS305"; }
  bool SimStart() override;
  void Reset() override;
  void MachEsJetzt() override;
  int Phase = 0;  // 0 the control port's turn, 1 the status port's

 protected:
  std::vector<std::string> Memo() const override;
};

// ---- function generator's counter -------------------------------------------------------------

// A reading line of exactly 23 characters with "FRQ" at 18 to 20; false for
// another line. The values go into frequency, gate time, and the three flags.
struct MxgReading {
  Value Frequency = 0, GateTime = 0;
  bool Att = false, Hold = false, ChannelAB = false;
};
bool ParseMxgLine(std::string_view line, MxgReading& reading);

class TVoltcraft_MXG9810AStatusPort : public TSerialPort {
 public:
  TVoltcraft_MXG9810AStatusPort();
  const char* ClassName() const override { return "TVoltcraft_MXG9810AStatusPort"; }
  bool SimStart() override;
  void MachEsJetzt() override;
  bool Outstanding = false;
  LineCollector Received{1000};

 private:
  int64_t lastReadMs_ = 0;
};

class TVoltcraft_MXG9810A : public TSerialInstrument {
 public:
  TVoltcraft_MXG9810A();
  const char* ClassName() const override { return "TVoltcraft_MXG9810A"; }
  void MachEsJetzt() override;

 protected:
  std::vector<std::string> Memo() const override;
};

// ---- DIGI 35 -----------------------------------------------------------------------------------

// The commands for a voltage and a current limit: clamped, scaled, rounded
// half to even, at least three digits.
std::string Digi35Voltage(Value u);
std::string Digi35Current(Value i);

class TVoltcraft_Digi35CPUStatusPort : public TSerialPort {
 public:
  TVoltcraft_Digi35CPUStatusPort();
  const char* ClassName() const override { return "TVoltcraft_Digi35CPUStatusPort"; }
  void MachEsJetzt() override;
  void Reset() override;

 private:
  std::string lastU_, lastI_;
  int lastEnable_ = -1;
};

class TVoltcraft_Digi35CPU : public TSerialInstrument {
 public:
  TVoltcraft_Digi35CPU();
  const char* ClassName() const override { return "TVoltcraft_Digi35CPU"; }
  bool SimStart() override;
  void MachEsJetzt() override;

 protected:
  std::vector<std::string> Memo() const override;
};

}  // namespace telvarin::hw
