// I/O interfaces on a COM port that trade requests and answers with the
// computer: CompuLAB, SIOS, M232, PC-IO 16, CSI 7002, the fischertechnik
// Intelligent Interface (with and without extension) and the Ravar USB
// I/O 24. Each step gives one port its turn; a port sends a request or
// looks for its answer, never waiting for it, so answers are collected over
// as many steps as they take.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hardware/serial.h"

namespace telvarin::hw {

// Line settings as indexes of the port object's lists.
struct SerialLineParams {
  int Baud = kBaud9600;
  int Parity = None;
  int DataBits = _8;
  int StopBits = _1;
};

// A port of these devices: its turn state and the answer collected so far.
class SerialIOPort : public TSerialPort {
 public:
  SerialIOPort(const char* className, const char* de, const char* en, bool input);
  const char* ClassName() const override { return className_; }

  // Keeps at most Limit characters; the rest of an overlong answer is
  // dropped until the frame ends.
  void Collect(uint8_t b);

  static constexpr int32_t kNeverSent = -1;
  static constexpr std::size_t kAnswerLimit = 10;
  bool Waiting = false;
  std::string Answer;
  int32_t LastSent = kNeverSent;
  int Channel = 0;  // analog ports: the channel asked for

 private:
  const char* className_;
};

// What the devices here share: fixed line settings, the COM number stored
// as one byte after the record, nothing done while the port is closed, and
// a memo that lists the connections.
class SerialIODevice : public TSerialInterface {
 public:
  void InitPort() override;
  bool SimStart() override;
  void Reset() override;
  void MachEsJetzt() override;
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  void getKonfigData() override;

  // The memo lines in the current language (Windows-1252).
  virtual std::vector<std::string> Memo() const = 0;
  SerialIOPort& Port(std::size_t i) const { return static_cast<SerialIOPort&>(*Ports[i]); }
  int32_t Phase = 0;

 protected:
  SerialIODevice(const char* de, const char* en, SerialLineParams line);
  SerialIOPort& AddPort(const char* className, const char* de, const char* en, bool input);
  // The COM choice of the device dialogs that add controls of their own.
  void FillComChoice(TCLabDlg& d) const;
  // Phase, Waiting and LastSent to where a run begins.
  virtual void ResetExchange() = 0;
  // After the port opened at run start; by default ResetExchange.
  virtual void StartExchange(TCate& comm) { ResetExchange(); }
  // One step's turn; the port is open.
  virtual void Exchange(TCate& comm) = 0;

 private:
  SerialLineParams line_;
};

// ---- command/answer interfaces ----------------------------------------------------------

class TCompuLab : public SerialIODevice {
 public:
  TCompuLab();
  const char* ClassName() const override { return "TCompuLab"; }
  std::vector<std::string> Memo() const override;

 protected:
  void ResetExchange() override;
  void Exchange(TCate& comm) override;
};

class TSios : public SerialIODevice {
 public:
  TSios();
  const char* ClassName() const override { return "TSios"; }
  std::vector<std::string> Memo() const override;

 protected:
  void ResetExchange() override;
  void StartExchange(TCate& comm) override;
  void Exchange(TCate& comm) override;

 private:
  void SendOutputs(TCate& comm);
  bool analogTurn_ = false;  // which output port goes next
  bool outputB_ = false;     // which analog output goes next
};

// ---- M232 --------------------------------------------------------------------------------

class TM232 : public SerialIODevice {
 public:
  TM232();
  const char* ClassName() const override { return "TM232"; }
  std::vector<std::string> Memo() const override;
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;
  void CancelDialog() override;

  // Moves line n's pin to the port of its new direction (true = input),
  // keeping each port's pins in line order.
  void SetLineDirection(int n, bool input);
  const std::array<bool, 8>& LineDirections() const { return directions_; }

 protected:
  void ResetExchange() override;
  void StartExchange(TCate& comm) override;
  void Exchange(TCate& comm) override;

 private:
  void Outputs(TCate& comm);
  void DigitalInputs(TCate& comm);
  void AnalogInputs(TCate& comm, int64_t cycleTime);
  std::array<bool, 8> directions_{true, true, true, true, true, true, true, true};
  std::array<bool, 8> dialogStart_{};
  // The start frame's acknowledge is awaited (a while at most), so that it
  // is not taken for the answer to the first request.
  bool startPending_ = false;
  int64_t startTime_ = 0;

 public:
  static constexpr int64_t kStartAckMs = 100;
};

// The device dialog with the direction of each line. A click applies at
// once; Cancel moves back every line that changed.
struct TM232Dlg : TCLabDlg {
  void Describe(DialogForm& form) override;
  // A radio button by its tag: 2n+1 makes line n an input, 2n+2 an output.
  void Click(int tag);
  std::array<bool, 8> Input{};
  TM232* Device = nullptr;
};

// ---- framed devices with byte stuffing ------------------------------------------------------

// A frame 01, command bytes, data bytes, 04. Data bytes 01, 04 and 10 go
// out as 10 followed by the byte plus `offset`.
std::vector<uint8_t> StuffedFrame(std::initializer_list<uint8_t> command, const std::vector<uint8_t>& data,
                                  uint8_t offset);
// The data bytes after the leading 01 of an answer, unstuffed; at most
// `count`, fewer when the answer is short.
std::vector<uint8_t> UnstuffedAnswer(const std::string& answer, uint8_t offset, std::size_t count);

class TStuffedFrameDevice : public SerialIODevice {
 protected:
  TStuffedFrameDevice(const char* de, const char* en, int width, uint8_t offset);
  void ResetExchange() override;
  void Exchange(TCate& comm) override;
  virtual std::vector<uint8_t> OutputFrame(uint32_t word) const = 0;
  virtual std::vector<uint8_t> InputRequest() const = 0;

 private:
  void Outputs(TCate& comm);
  void Inputs(TCate& comm);
  int width_;
  uint8_t offset_;
};

class TELVInterface : public TStuffedFrameDevice {
 public:
  TELVInterface();
  const char* ClassName() const override { return "TELVInterface"; }
  std::vector<std::string> Memo() const override;

 protected:
  void StartExchange(TCate& comm) override;
  std::vector<uint8_t> OutputFrame(uint32_t word) const override;
  std::vector<uint8_t> InputRequest() const override;
};

class TCSI7002 : public TStuffedFrameDevice {
 public:
  TCSI7002();
  const char* ClassName() const override { return "TCSI7002"; }
  std::vector<std::string> Memo() const override;

 protected:
  std::vector<uint8_t> OutputFrame(uint32_t word) const override;
  std::vector<uint8_t> InputRequest() const override;
};

// ---- fischertechnik Intelligent Interface ---------------------------------------------------------

class TFT_Intelligent : public SerialIODevice {
 public:
  TFT_Intelligent();
  const char* ClassName() const override { return "TFT_Intelligent"; }
  std::vector<std::string> Memo() const override;
  // Shortest time between two exchanges.
  static constexpr int64_t kPacingMs = 20;

 protected:
  explicit TFT_Intelligent(bool extension);
  void ResetExchange() override;
  void Exchange(TCate& comm) override;

 private:
  bool extension_;
  bool second_ = false;      // C9/CA goes next
  uint8_t lastCommand_ = 0;  // the command sent last (0: none yet)
  int64_t lastExchange_ = 0;
  bool exchanged_ = false;
};

class TFT_IntelligentExtension : public TFT_Intelligent {
 public:
  TFT_IntelligentExtension();
  const char* ClassName() const override { return "TFT_IntelligentExtension"; }
  std::vector<std::string> Memo() const override;
};

// ---- Ravar USB I/O 24 -----------------------------------------------------------------------------

class TRavar_USB_IO24 : public SerialIODevice {
 public:
  TRavar_USB_IO24();
  const char* ClassName() const override { return "TRavar_USB_IO24"; }
  std::vector<std::string> Memo() const override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;
  // Port 0..2 (A..C) as output or input; the pins follow.
  void SetOutput(int port, bool output);

 protected:
  void ResetExchange() override;
  void StartExchange(TCate& comm) override;
  void Exchange(TCate& comm) override;

 private:
  int turn_ = 0;
};

struct TRavarDlg : TCLabDlg {
  void Describe(DialogForm& form) override;
  std::array<bool, 3> Output{};
};

}  // namespace telvarin::hw
