// The serial meters: instruments that report readings on their own
// schedule. A meter object talks to its instrument through a port object
// of its own, driven by its timers and the port's notifications, and keeps
// the latest reading of every channel; the simulation only reads the
// stored values through the channel port. The protocols of the instrument
// families live in meter_protocols.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/timer_service.h"
#include "hardware/serial.h"

namespace telvarin::hw {

// ---- channels ---------------------------------------------------------------------------

// What every meter keeps of its instrument: one value, description and
// label per channel, and the reading as the instrument shows it. Shared by
// the serial and the USB meters.
class MeterChannels {
 public:
  // Channel texts "Kanal n"/"Kn" (German) or "Channel n"/"CHn" (English).
  void SetKanalAnz(int n);
  // With texts of the caller's (the same in both languages when they are
  // given twice).
  void SetKanalAnz(int n, const char* nameDe, const char* nameEn, const char* labelDe, const char* labelEn);
  int KanalAnz() const { return static_cast<int>(Values.size()); }
  // Counted from 1; 0 for a channel the meter does not have.
  double GetChannelValue(int n) const;
  // Counted from 1. A value that is not finite or beyond +-1e99 is no
  // reading: the channel keeps what it had.
  void SetChannel(int n, double v);
  void ClearValues();
  // Gives channel n (from 1) its own texts, e.g. the overrange channel.
  void NameChannel(int n, std::string name, std::string label);

  std::string DisplayText;
  std::vector<double> Values;
  std::vector<std::string> ChannelNames, ChannelLabels;
};

// Rebuilds a channel port's pins from a meter's channels: one pin per
// channel, then "Error"/"ERR", all 0 to 5 with an editable range.
void BuildChannelPins(TIOPort& port, const MeterChannels& channels);

// The texts of the overrange channel (the same in both languages).
inline constexpr const char* kOverrangeName = "Overrange";
inline constexpr const char* kOverrangeLabel = "OL";

class TMultimeter : public MeterChannels {
 public:
  TMultimeter();
  virtual ~TMultimeter() = default;
  TMultimeter(const TMultimeter&) = delete;
  TMultimeter& operator=(const TMultimeter&) = delete;

  virtual double UnitPrefixFactor(std::string_view unit) const;
  virtual std::string TrimText(std::string_view text) const;

  bool Receiving = false;
};

// ---- timers -----------------------------------------------------------------------------

class EMMTimer : public std::runtime_error {
 public:
  EMMTimer() : std::runtime_error("Unable to start multimedia timer.") {}
};

// A fine-grained periodic timer. It runs on the timer service, which the
// run loop polls between steps, so its handler never runs beside a port
// notification or a step. The service cannot refuse a timer, so EMMTimer
// is never raised here.
class TMMTimer {
 public:
  TMMTimer();
  // Enabling (re)starts the period from now.
  void SetEnabled(bool on);
  bool Enabled() const { return timer_.Enabled(); }
  void SetInterval(int32_t ms);
  int32_t Interval() const { return interval_; }
  void SetResolution(int32_t ms);
  int32_t Resolution() const { return resolution_; }
  std::function<void(TMMTimer&)> OnTimer;

 private:
  void Restart();
  PeriodicTimer timer_;
  int32_t interval_ = 100;
  int32_t resolution_ = 10;
};

// ---- serial meters ----------------------------------------------------------------------

// Line settings as indexes of the port object (baud rate index, data bits
// index, parity, stop bits index).
struct MeterLine {
  int Baud = kBaud9600;
  int DataBits = _8;
  int Parity = None;
  int StopBits = _1;
};

// The exchange of a polled meter: a request goes out, the answer arriving
// in several notifications is collected for a short window, decoded, and
// the next request goes out at once; a watchdog repeats the request when
// the answer is missing and zeroes the channels after two silent ticks.
// Types 20 and above use this class as it is: one channel, always 0.
class TSerialMultimeter : public TMultimeter {
 public:
  explicit TSerialMultimeter(int type = 20);
  ~TSerialMultimeter() override;

  virtual void SetPort(int n);
  virtual void Parse();
  virtual void Poll();
  virtual void WatchdogTick();
  virtual void RxChar(int count);
  // The end of the collect window.
  virtual void CollectEnd();

  int Type() const { return type_; }

  int32_t MissCount = 0;
  uint8_t PortNumber = 0;
  std::shared_ptr<TCate> Comm;
  PeriodicTimer WatchdogTimer;
  TMMTimer CollectTimer;
  std::string RxText;
  bool Answered = false;

  // The longest text any reader keeps between notifications.
  static constexpr std::size_t kMaxText = 4096;

 protected:
  void SetLine(const MeterLine& line);
  // Sends bytes; a port that went away takes nothing.
  void Send(std::string_view bytes);
  // Reads what is waiting, at most max bytes (nothing on a closed or
  // failing port).
  std::string ReadWaiting(int max);
  // The same, cut before the first zero byte.
  std::string ReadText(int max);

 private:
  int type_;
};

// ---- the channel port and the interfaces ------------------------------------------------

class TDMMInPort : public TIOPort {
 public:
  TDMMInPort();
  const char* ClassName() const override { return "TDMMInPort"; }
  // Takes a meter and rebuilds the pins from its channels.
  void SetMeter(std::unique_ptr<TSerialMultimeter> meter);
  Value ReadPinValue(int32_t index) const override;
  int64_t GetPinTimestamp(int32_t index) const override;

  std::unique_ptr<TSerialMultimeter> Meter;
};

// A model name and its protocol type.
struct MeterModel {
  const char* Name;
  int Type;
};

// The device settings dialog with the model box (its entries sorted).
struct TDMMDlg : TCLabDlg {
  void Describe(DialogForm& form) override;
  // Fills the box from a model list and selects `name`, else the first.
  void SetModels(std::vector<std::string> models, const std::string& name);
  std::string SelectedModel() const;
  std::vector<std::string> Models;  // as shown (sorted)
  int32_t ModelIndex = 0;
};

class TDMMInterface : public TSerialInterface {
 public:
  TDMMInterface();
  const char* ClassName() const override { return "TDMMInterface"; }

  virtual int TypeOfModel(const std::string& name) const;
  virtual std::unique_ptr<TSerialMultimeter> CreateMeter(int type) const;
  virtual void FillModelList(std::vector<std::string>& list) const;

  // Replaces the meter by a fresh one of the type and rebuilds the pins.
  void SetModel(int type);
  TDMMInPort& ChannelPort() const { return static_cast<TDMMInPort&>(*Ports.front()); }
  TSerialMultimeter& Meter() const { return *ChannelPort().Meter; }

  void PropagateAddress() override;
  bool SimStart() override;
  void SimStop() override;
  void Reset() override;
  std::unique_ptr<DialogModel> CreateDialog() override;
  void getKonfigData() override;
  void ApplyDialog() override;
  void WriteData(TWriter& w) const override;
  void ReadData(TReader& r) override;

  std::vector<std::string> ModelList;
  uint8_t ModelType = 0;

 protected:
  // For the variants: port name, default name and meter type, help topic
  // and the models offered.
  TDMMInterface(const char* portDe, const char* portEn, std::string name, int type, int help,
                const std::vector<MeterModel>& models);
  virtual std::string DialogCaption() const;
  bool KeepsStoredName() const override { return true; }

 private:
  const std::vector<MeterModel>& models_;
};

class THygrotecInterface : public TDMMInterface {
 public:
  THygrotecInterface();
  const char* ClassName() const override { return "THygrotecInterface"; }

 protected:
  std::string DialogCaption() const override { return "HYGROTEC"; }
};

class TSartoriusInterface : public TDMMInterface {
 public:
  TSartoriusInterface();
  const char* ClassName() const override { return "TSartoriusInterface"; }
  // Every name is the scale.
  int TypeOfModel(const std::string& name) const override { return 12; }

 protected:
  std::string DialogCaption() const override;
};

// The meter class of a protocol type (types without a class of their own
// give the plain serial meter).
std::unique_ptr<TSerialMultimeter> CreateSerialMeter(int type);

}  // namespace telvarin::hw
