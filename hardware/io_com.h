// The general serial components (send a byte, a byte sequence or a
// number; receive a byte or a number), the modem-line port, the serial and
// the parallel relay cards, and their text helpers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "hardware/serial.h"

namespace telvarin::hw {

// ---- text helpers ------------------------------------------------------------------------

// Byte-sequence syntax: "text" 13 $0d ... At most 255 bytes; a zero byte
// follows them in the buffer.
int ParseByteText(std::string_view text, std::array<uint8_t, 256>& buffer);
std::vector<uint8_t> ParseByteText(std::string_view text);
// flags: bit 0 fixed, bit 1 suppress leading zeros, bit 2 floating, bit 3
// scientific.
std::string FormatNumber(uint8_t flags, int width, int decimals, Value value);
// Lenient: from the first digit on; a "-" right before it negates. Text
// without a digit and numbers too large to hold read 0.
Value ParseNumber(std::string_view text);
// Each byte as a space and two hex digits (the dialogs' preview).
std::string HexPreview(const std::vector<uint8_t>& bytes);

// ---- COM components ------------------------------------------------------------------------

class TComPort : public TSerialPort {
 public:
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  // Sends the payload (send ports).
  virtual void Send(TCate& comm) {}
};

class TComByteOutPort : public TComPort {
 public:
  TComByteOutPort();
  const char* ClassName() const override { return "TComByteOutPort"; }
  void Send(TCate& comm) override;
};

class TComBytefolgeOutPort : public TComPort {
 public:
  TComBytefolgeOutPort();
  const char* ClassName() const override { return "TComBytefolgeOutPort"; }
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  void Send(TCate& comm) override;
  std::vector<std::string> Sequences;  // 257: header, then codes 0 .. 255
};

class TComZahlOutPort : public TComPort {
 public:
  TComZahlOutPort();
  const char* ClassName() const override { return "TComZahlOutPort"; }
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  void Send(TCate& comm) override;
  std::string Payload() const;
  uint8_t FormatFlags = 1;
  int32_t Digits = 5;
  int32_t IntDigits = 5;
  int32_t Decimals = 3;
};

class TComByteInPort : public TComPort {
 public:
  TComByteInPort();
  const char* ClassName() const override { return "TComByteInPort"; }
  bool SimStart() override;
  void Acknowledge() override;
  void MachEsJetzt() override;
  bool Armed = false;
};

class TComZahlInPort : public TComPort {
 public:
  TComZahlInPort();
  const char* ClassName() const override { return "TComZahlInPort"; }
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  bool SimStart() override;
  void Acknowledge() override;
  void MachEsJetzt() override;
  // Adds one received byte; true when it completed a number.
  bool Take(uint8_t b);
  void SetSyncText(std::string text);

  bool Armed = false;
  std::string SyncText = "13";
  std::vector<uint8_t> SyncBytes{13};
  std::string Buffer;  // at most 254 characters
};

class TComInterface : public TSerialInterface {
 public:
  explicit TComInterface(int mode = 0);
  const char* ClassName() const override { return "TComInterface"; }

  void SetMode(int mode);
  int Mode() const { return mode_; }
  void SetPrefixText(std::string text);
  void SetSuffixText(std::string text);
  const std::string& PrefixText() const { return prefixText_; }
  const std::string& SuffixText() const { return suffixText_; }
  bool Receiving() const { return mode_ >= 3; }
  // The user's line settings (indexes of baud rate, parity, data and stop
  // bits). Kept by the device and imposed on the port at each start, so
  // that another device's settings on a shared port object never change
  // what this one stores.
  void SetLine(int baud, int parity, int dataBits, int stopBits);
  void InitPort() override;
  TComPort* ComPort() const;

  void SetPinValue(int32_t index, Value v) override;
  std::string OutPinLabel(int32_t i) const override;
  std::string OutPinName(int32_t i) const override;
  void MachEsJetzt() override;
  bool SimStart() override;
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;

 protected:
  int DialogComCount() const override { return 9; }

 private:
  int mode_ = 0;
  int baud_ = kBaud9600, parity_ = None, data_ = _8, stop_ = _1;
  std::string prefixText_, suffixText_;
  std::vector<uint8_t> prefixBytes_, suffixBytes_;
  bool lastLevel_ = false;
};

class TComByteSenden : public TComInterface {
 public:
  TComByteSenden() : TComInterface(0) {}
  const char* ClassName() const override { return "TComByteSenden"; }
};
class TComBytefolgeSenden : public TComInterface {
 public:
  TComBytefolgeSenden() : TComInterface(1) {}
  const char* ClassName() const override { return "TComBytefolgeSenden"; }
};
class TComZahlSenden : public TComInterface {
 public:
  TComZahlSenden() : TComInterface(2) {}
  const char* ClassName() const override { return "TComZahlSenden"; }
};
class TComByteEmpfangen : public TComInterface {
 public:
  TComByteEmpfangen() : TComInterface(3) {}
  const char* ClassName() const override { return "TComByteEmpfangen"; }
};
class TComZahlEmpfangen : public TComInterface {
 public:
  TComZahlEmpfangen() : TComInterface(4) {}
  const char* ClassName() const override { return "TComZahlEmpfangen"; }
};

// ---- dialogs of the COM components ---------------------------------------------------------

struct TComDlg : TCLabDlg {
  std::string_view DialogClass() const override { return "TComDlg"; }
  // The line settings and, in one form, what the sub-dialogs edit (the
  // byte sequences excepted: their grid has a view of its own).
  void Describe(DialogForm& form) override;
  // The format choice as the form shows it (-1: not described).
  int32_t FormatKind = -1;
  bool SuppressZeros = false;
  // FormatFlags from the form's choice.
  void TakeFormatChoice();
  int Mode = 0;
  std::vector<std::string> BaudList, ParityList, DataBitsList, StopBitsList;
  int Baud = kBaud9600, Parity = 0, DataBits = 4, StopBits = 0;
  std::vector<std::string> HelpMemo;
  bool FrameButton = false, SequenceButton = false, FormatButton = false, SyncButton = false;
  // What the sub-dialogs edit.
  std::string PrefixText, SuffixText, SyncText;
  std::vector<std::string> Sequences;
  uint8_t FormatFlags = 1;
  int32_t Digits = 5, IntDigits = 5, Decimals = 3;
  // The button that opens the sequence grid (mode 1).
  static Text2 SequenceButtonText() { return {"Bytefolgen definieren...", "&Byte sequences..."}; }
};

struct TFrame_Dlg : DialogModel {
  std::string_view DialogClass() const override { return "TFrame_Dlg"; }
  void Describe(DialogForm& form) override;
  int HelpTopic() const override { return 41000; }
  // The preview: prefix bytes, " <Wert>", suffix bytes.
  std::string Preview() const;
  std::string PrefixText, SuffixText;
};

struct TByte_Dlg : DialogModel {
  std::string_view DialogClass() const override { return "TByte_Dlg"; }
  // Only the caption: the grid of 256 rows needs a view of its own.
  void Describe(DialogForm& form) override;
  int HelpTopic() const override { return 41000; }
  static std::string RowTitle(int code);  // " $" and two hex digits
  static Text2 NumberHeading() { return " Nr."; }
  std::string Preview(int code) const;
  std::vector<std::string> Sequences;  // 257, row 0 the heading of the definition column
};

struct TFormat_Dlg : DialogModel {
  std::string_view DialogClass() const override { return "TFormat_Dlg"; }
  void Describe(DialogForm& form) override;
  // The choice as the form shows it (-1: not described); Ok takes it.
  int32_t FormatKind = -1;
  bool SuppressZeros = false;
  int HelpTopic() const override { return 41000; }
  // OK: the spin fields' limits (integer 1..12, decimals 0..12, digits
  // 2..12) and exactly one kind of format.
  void Ok();
  // The smallest and largest values the choice can show.
  std::string RangeText() const;
  // The range of what the dialog shows now, before OK.
  std::string ChosenRangeText() const;
  uint8_t FormatFlags = 1;
  int32_t Digits = 5, IntDigits = 5, Decimals = 3;
};

struct TSync_Dlg : DialogModel {
  std::string_view DialogClass() const override { return "TSync_Dlg"; }
  void Describe(DialogForm& form) override;
  int HelpTopic() const override { return 41000; }
  std::string Preview() const { return HexPreview(ParseByteText(SyncText)); }
  std::string SyncText;
};

// ---- modem lines as digital I/O --------------------------------------------------------------

class TCOM_DOutPort : public TIOPort {
 public:
  TCOM_DOutPort();
  const char* ClassName() const override { return "TCOM_DOutPort"; }
  void MachEsJetzt() override;
  TCate* Line = nullptr;
};

class TCOM_DInPort : public TIOPort {
 public:
  TCOM_DInPort();
  const char* ClassName() const override { return "TCOM_DInPort"; }
  void MachEsJetzt() override;
  TCate* Line = nullptr;
};

class TCOM_D : public TIOInterface {
 public:
  TCOM_D();
  ~TCOM_D() override;
  const char* ClassName() const override { return "TCOM_D"; }
  bool SimStart() override;
  void SimStop() override;
  void MachEsJetzt() override;
  void Reset() override;
  void ReadData(TReader& r) override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;
  void Describe() override;
  void WriteIni(IniFile& file, const std::string& section) const override;
  void ReadIni(const IniFile& file, const std::string& section) override;

 private:
  // Its own port object, not the shared table's: the lines are driven
  // directly, without line settings of a device.
  std::shared_ptr<TCate> handle_;
};

// ---- relay cards ----------------------------------------------------------------------------

class TSerRelaisOutPort : public TSerialPort {
 public:
  explicit TSerRelaisOutPort(int card);
  const char* ClassName() const override { return "TSerRelaisOutPort"; }
  void MachEsJetzt() override;
  int CardNumber;
  uint8_t LastSent = 0;
};

// The frame that sets the relays of one card.
std::array<uint8_t, 4> RelayFrame(uint8_t command, uint8_t card, uint8_t data);

class TSerRelais : public TSerialInterface {
 public:
  TSerRelais();
  const char* ClassName() const override { return "TSerRelais"; }
  void InitPort() override;
  bool SimStart() override;
  void SetKartenAnz(int n);
  int KartenAnz() const { return karten_; }
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;
  void CancelDialog() override;

 protected:
  int DialogComCount() const override { return 9; }

 private:
  int karten_ = 1;
  int dialogStartCount_ = 1;
};

struct TsRelDlg : TCLabDlg {
  std::string_view DialogClass() const override { return "TsRelDlg"; }
  void Describe(DialogForm& form) override;
  // The spin field: every change rebuilds the cards at once.
  void SetCardCount(int n);
  int CardCount = 1;
  TSerRelais* Device = nullptr;
};

// Where the parallel relay card's printer devices are: LPT n opens
// LptDevicePath(n), by default /dev/usb/lp{n-1}.
std::string LptDevicePath(int lpt);
void SetLptDevicePath(int lpt, std::string path);

class TRelaiskarteOutPort : public TIOPort {
 public:
  TRelaiskarteOutPort();
  const char* ClassName() const override { return "TRelaiskarteOutPort"; }
  void MachEsJetzt() override;
  void Reset() override;
  int LastSent = -1;
};

class TRelaiskarte : public TIOInterface {
 public:
  TRelaiskarte();
  const char* ClassName() const override { return "TRelaiskarte"; }
  void Reset() override;
  void Describe() override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;
  void WriteIni(IniFile& file, const std::string& section) const override;
  void ReadIni(const IniFile& file, const std::string& section) override;
};

}  // namespace telvarin::hw
