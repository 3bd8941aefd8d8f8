/*
 * Implements the channel store shared by the meters, a restartable periodic timer, the polled
 * serial exchange, the port that shows a meter's values as pins, and the interfaces that pick a
 * model and create its meter. A receive notification calls RxChar, which opens a collect window on
 * CollectTimer. CollectEnd decodes the gathered RxText through Parse into channel values and sends
 * the next request. A 2000 ms watchdog repeats the request and clears the values when answers
 * stop. An interface owns one channel port whose meter is replaced on every model change, and the
 * COM port is opened only from SimStart.
 */
#include "hardware/meters.h"

#include <algorithm>
#include <cmath>

#include "core/clock_service.h"
#include "hardware/meter_text.h"
#include "hardware/port_events.h"
#include "hardware/port_map.h"

namespace telvarin::hw {

namespace {

// More channels than any instrument has: a bound for bad arguments.
constexpr int kMaxChannels = 16;
// A value beyond this is no reading (as for the COM receivers).
constexpr double kBig = 1e99;

}  // namespace

// ---- channels ---------------------------------------------------------------------------

void MeterChannels::SetKanalAnz(int n) { SetKanalAnz(n, "Kanal ", "Channel ", "K", "CH"); }

void MeterChannels::SetKanalAnz(int n, const char* nameDe, const char* nameEn, const char* labelDe,
                                const char* labelEn) {
  // The count is clamped to 0..16, and Values' size is the channel count; names and labels are
  // rebuilt to the same length, e.g. n=2 in English gives "Channel 1"/"CH1" and "Channel 2"/"CH2".
  n = std::clamp(n, 0, kMaxChannels);
  Values.assign(static_cast<std::size_t>(n), 0.0);
  ChannelNames.clear();
  ChannelLabels.clear();
  for (int i = 1; i <= n; ++i) {
    ChannelNames.push_back(Text(nameDe, nameEn) + std::to_string(i));
    ChannelLabels.push_back(Text(labelDe, labelEn) + std::to_string(i));
  }
}

double MeterChannels::GetChannelValue(int n) const {
  // A channel outside 1..KanalAnz reads as 0 instead of indexing out of range.
  return n >= 1 && n <= KanalAnz() ? Values[static_cast<std::size_t>(n - 1)] : 0.0;
}

void MeterChannels::SetChannel(int n, double v) {
  // An impossible value is dropped and the channel keeps its last reading, so a bad decode cannot
  // overwrite a good value.
  if (n < 1 || n > KanalAnz() || !std::isfinite(v) || std::fabs(v) > kBig) return;
  Values[static_cast<std::size_t>(n - 1)] = v;
}

// Keeps the channel count and texts; only the values become 0.
void MeterChannels::ClearValues() { std::fill(Values.begin(), Values.end(), 0.0); }

void MeterChannels::NameChannel(int n, std::string name, std::string label) {
  // Relies on the name and label vectors being as long as Values, which SetKanalAnz guarantees.
  if (n < 1 || n > KanalAnz()) return;
  ChannelNames[static_cast<std::size_t>(n - 1)] = std::move(name);
  ChannelLabels[static_cast<std::size_t>(n - 1)] = std::move(label);
}

void BuildChannelPins(TIOPort& port, const MeterChannels& m) {
  // Channel pins come first in channel order, so the Error pin lands at index KanalAnz, where
  // ReadPinValue expects it.
  port.ClearPins();
  for (int i = 0; i < m.KanalAnz(); ++i)
    port.AddPin(m.ChannelNames[static_cast<std::size_t>(i)], m.ChannelLabels[static_cast<std::size_t>(i)], 0, 5, true);
  port.AddPin("Error", "ERR", 0, 5, true);
}

TMultimeter::TMultimeter() { SetKanalAnz(1); }

double TMultimeter::UnitPrefixFactor(std::string_view unit) const { return hw::UnitPrefixFactor(unit); }

std::string TMultimeter::TrimText(std::string_view text) const { return hw::TrimText(text); }

// ---- TMMTimer ---------------------------------------------------------------------------

TMMTimer::TMMTimer() {
  // The handler forwards only when OnTimer is set, so a timer without a handler ticks harmlessly.
  timer_.SetInterval(interval_);
  timer_.SetHandler([this] {
    if (OnTimer) OnTimer(*this);
  });
}

void TMMTimer::Restart() {
  // Disabling first makes the period start again from now instead of continuing the old phase.
  timer_.SetEnabled(false);
  timer_.SetInterval(interval_);
  timer_.SetEnabled(true);
}

void TMMTimer::SetEnabled(bool on) {
  if (on) Restart();
  else timer_.SetEnabled(false);
}

void TMMTimer::SetInterval(int32_t ms) {
  // Zero or negative intervals become 1 ms. A stopped timer stays stopped; a running one restarts
  // with the new period.
  interval_ = std::max<int32_t>(1, ms);
  if (Enabled()) Restart();
}

void TMMTimer::SetResolution(int32_t ms) {
  // Negative values become 0, and a running timer restarts just as when the interval changes.
  resolution_ = std::max<int32_t>(0, ms);
  if (Enabled()) Restart();
}

// ---- TSerialMultimeter ------------------------------------------------------------------

TSerialMultimeter::TSerialMultimeter(int type) : type_(type) {
  // A port object of its own, outside the shared table: owned through a
  // shared pointer so that it gets its notifications.
  Comm = std::make_shared<TCate>();
  // Only receive notifications are requested; all reading happens in RxChar and CollectEnd.
  Comm->SetReadBufferSize(256);
  Comm->SetWriteBufferSize(256);
  Comm->SetEvents(evRxChar);
  Comm->Multimeter = true;
  // Requests are a few bytes: a port that takes nothing must not hold up
  // the run.
  Comm->WriteTimeout = 50;
  Comm->SetParity(None);
  // The lambda runs only after construction, so the virtual RxChar reaches a subclass's override,
  // e.g. the line-based readers.
  Comm->OnRxChar = [this](TCustomComm&, int count) { RxChar(count); };
  // The watchdog runs from construction on, and the collect window is 200 ms; subclass
  // constructors may change either.
  WatchdogTimer.SetInterval(2000);
  WatchdogTimer.SetHandler([this] { WatchdogTick(); });
  WatchdogTimer.SetEnabled(true);
  CollectTimer.SetInterval(200);
  CollectTimer.SetResolution(10);
  CollectTimer.OnTimer = [this](TMMTimer&) { CollectEnd(); };
  SetKanalAnz(1);
}

TSerialMultimeter::~TSerialMultimeter() {
  // The handler is cleared before closing so no notification calls RxChar on an object being
  // destroyed; close errors are swallowed because a destructor must not throw.
  Comm->OnRxChar = nullptr;
  try {
    Comm->SetPort(0);
  } catch (const ECommError&) {
  }
}

void TSerialMultimeter::SetLine(const MeterLine& line) {
  // A failing setting stops the sequence, leaving the later settings unapplied, and the error is
  // swallowed.
  try {
    Comm->SetBaudRate(line.Baud);
    Comm->SetDatabits(line.DataBits);
    Comm->SetParity(line.Parity);
    Comm->SetStopbits(line.StopBits);
  } catch (const ECommError&) {
  }
}

void TSerialMultimeter::SetPort(int n) {
  // n is clamped to 0..kMaxComNumber, and 0 closes the port. When opening fails, the problem is
  // reported and the port is closed, yet PortNumber still records n and Poll still sends into the
  // closed port.
  n = std::clamp(n, 0, kMaxComNumber);
  try {
    Comm->SetPort(n);
  } catch (const ECommError& e) {
    // Produces a text such as "COM3: <message>- <detail>", without the dash part when there is no
    // detail.
    ReportPortProblem("COM" + std::to_string(n) + ": " + e.what() + (e.Detail.empty() ? "" : "- " + e.Detail));
    try {
      Comm->SetPort(0);
    } catch (const ECommError&) {
    }
  }
  PortNumber = static_cast<uint8_t>(n);
  Poll();
}

// The plain meter only sets channel 1 to 0.
void TSerialMultimeter::Parse() { SetChannel(1, 0); }

void TSerialMultimeter::Poll() { Send("D"); }

void TSerialMultimeter::Send(std::string_view bytes) {
  WriteQuietly(Comm.get(), bytes.data(), static_cast<int>(bytes.size()));
}

std::string TSerialMultimeter::ReadWaiting(int max) {
  try {
    // Reads at most min(waiting, max) bytes and shrinks to what actually arrived; a failed or
    // negative read gives an empty text.
    const int waiting = Comm->InQueCount();
    if (waiting <= 0) return {};
    std::string s(static_cast<std::size_t>(std::min(waiting, max)), '\0');
    const int got = Comm->Read(s.data(), static_cast<int>(s.size()));
    s.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return s;
  } catch (const ECommError&) {
    return {};
  }
}

std::string TSerialMultimeter::ReadText(int max) {
  std::string s = ReadWaiting(max);
  // Anything from the first zero byte on is dropped: "12.3\0xy" becomes "12.3".
  if (const auto zero = s.find('\0'); zero != std::string::npos) s.resize(zero);
  return s;
}

void TSerialMultimeter::RxChar(int) {
  // Only the first notification reads and opens the window; later ones only mark Receiving and
  // leave their bytes waiting for CollectEnd.
  Receiving = true;
  if (CollectTimer.Enabled()) return;  // the collect end takes the rest
  RxText = ReadText(99);
  CollectTimer.SetEnabled(true);
}

void TSerialMultimeter::CollectEnd() {
  // Appends up to 99 more bytes and marks the answer for the watchdog. Parse runs before the
  // window closes, and Poll runs after, so each answer sends the next request and its reply opens
  // a fresh window.
  RxText += ReadText(99);
  Answered = true;
  Parse();
  CollectTimer.SetEnabled(false);
  Poll();
}

void TSerialMultimeter::WatchdogTick() {
  // Each tick consumes the Answered flag; an answer since the last tick resets the miss count.
  if (Answered) {
    Answered = false;
    MissCount = 0;
    return;
  }
  // MissCount saturates at 2. When answers stop, tick 1 only re-requests, and tick 2 and every
  // later silent tick clear the values. Receiving becomes false, so the Error pin reads 5.
  Poll();
  if (MissCount < 2) ++MissCount;
  if (MissCount == 2) ClearValues();
  Receiving = false;
}

// ---- TDMMInPort -------------------------------------------------------------------------

TDMMInPort::TDMMInPort() {
  // A single placeholder pin is shown until SetMeter rebuilds the pins from a meter.
  IsInput = true;
  AddPin(Text("DMM-Kanal", "DMM channel"), "Kx", 0, 5, true);
}

void TDMMInPort::SetMeter(std::unique_ptr<TSerialMultimeter> meter) {
  Meter = std::move(meter);
  if (Meter) BuildChannelPins(*this, *Meter);
}

Value TDMMInPort::ReadPinValue(int32_t index) const {
  // Pins 0..KanalAnz-1 read channels 1..KanalAnz, and pin KanalAnz reads 0 while receiving, else
  // 5. With two channels, pins 0 and 1 are values and pin 2 is the Error pin.
  if (!Meter || index < 0) return 0;
  if (index < Meter->KanalAnz()) return Meter->GetChannelValue(index + 1);
  if (index == Meter->KanalAnz()) return Meter->Receiving ? 0 : 5;
  return 0;
}

// Every pin gets the current counter value, not the time its value arrived.
int64_t TDMMInPort::GetPinTimestamp(int32_t) const { return Clock().PerformanceCounter(); }

// ---- the model dialog -------------------------------------------------------------------

void TDMMDlg::Describe(DialogForm& form) {
  TCLabDlg::Describe(form);
  std::vector<Text2> choices;
  for (const std::string& m : Models) choices.emplace_back(Texts.Keep(m));
  form.Combo({"Modell", "Model"}, "", ModelIndex, std::move(choices));
}

void TDMMDlg::SetModels(std::vector<std::string> models, const std::string& name) {
  // The list is sorted before the search, so ModelIndex refers to sorted order; an unknown name
  // selects index 0, the first sorted model.
  std::sort(models.begin(), models.end());
  Models = std::move(models);
  const auto it = std::find(Models.begin(), Models.end(), name);
  ModelIndex = it == Models.end() ? 0 : static_cast<int32_t>(it - Models.begin());
}

std::string TDMMDlg::SelectedModel() const {
  // An out-of-range index yields an empty name, which ApplyDialog treats as no selection.
  return ModelIndex >= 0 && ModelIndex < static_cast<int32_t>(Models.size()) ? Models[static_cast<std::size_t>(ModelIndex)]
                                                                            : std::string();
}

// ---- the interfaces ---------------------------------------------------------------------

namespace {

const std::vector<MeterModel>& MultimeterModels() {
  // Several names share one type number, and TypeOfModel returns the type of the first entry whose
  // name matches.
  static const std::vector<MeterModel> models = {
      {"M 3610 D", 0},     {"M 3640 D", 0},     {"M 3650 D", 0},   {"M 3830", 0},       {"M 3850", 0},
      {"M 4650 CR", 0},    {"MS 9150", 0},      {"MS 9160", 0},    {"Protek 506", 2},   {"M 3860 M", 1},
      {"M 4660", 1},       {"GDM 703", 3},      {"GDM 705", 3},    {"ME-22", 4},        {"ME-32", 5},
      {"VC 350 (alt)", 6}, {"VC 630", 7},       {"VC 650", 7},     {"VC 670", 7},       {"VC 350 (neu)", 8},
      {"MXD 4660A", 1},    {"M 3850 M", 1},     {"ME-42", 11},     {"VC 635", 13},      {"VC 655", 13},
      {"VC 675", 13},      {"GDM 704", 3},      {"VC 820", 14},    {"VC 840", 14},      {"VC 608", 15},
      {"DMM 750", 19},
  };
  return models;
}

const std::vector<MeterModel>& HygrotecModels() {
  // Some names share a type here as well, e.g. both anemometer entries use type 9.
  static const std::vector<MeterModel> models = {
      {"Hygrometer 8711", 10},    {"Anemometer 8903", 9},    {"Thermometer 8851", 16},
      {"Manometer 82...", 17},    {"Anemometer 89...", 9},   {"Hygrometer 87...", 10},
      {"Schallpegel 89...", 17},  {"pH/mV-Meter 86...", 17}, {"Thermometer 8856", 18},
  };
  return models;
}

const std::vector<MeterModel>& SartoriusModels() {
  static const std::vector<MeterModel> models = {{"Sartorius-Waage", 12}};
  return models;
}

}  // namespace

// Delegates to the protected constructor with the multimeter list, default model "M 3610 D" of
// type 0, and help topic 36000.
TDMMInterface::TDMMInterface()
    : TDMMInterface("DMM-Kanäle", "DMM channels", "M 3610 D", 0, 36000, MultimeterModels()) {}

TDMMInterface::TDMMInterface(const char* portDe, const char* portEn, std::string name, int type, int help,
                             const std::vector<MeterModel>& models)
    : models_(models) {
  // The port must be in Ports before SetModel, because ChannelPort takes Ports.front().
  Name = std::move(name);
  HelpContext = help;
  auto port = std::make_unique<TDMMInPort>();
  port->Name = Text(portDe, portEn);
  Ports.push_back(std::move(port));
  // ModelList keeps the table's order; only the dialog sorts it.
  FillModelList(ModelList);
  SetModel(type);
}

int TDMMInterface::TypeOfModel(const std::string& name) const {
  // Linear search with the first match winning; an unknown name gives type 0.
  for (const MeterModel& m : models_)
    if (name == m.Name) return m.Type;
  return 0;
}

std::unique_ptr<TSerialMultimeter> TDMMInterface::CreateMeter(int type) const { return CreateSerialMeter(type); }

void TDMMInterface::FillModelList(std::vector<std::string>& list) const {
  list.clear();
  for (const MeterModel& m : models_) list.emplace_back(m.Name);
}

void TDMMInterface::SetModel(int type) {
  // The type is clamped to 0..255 to fit uint8_t, e.g. 300 becomes 255. The old meter's port is
  // closed before the meter is replaced, so the device is released.
  ModelType = static_cast<uint8_t>(std::clamp(type, 0, 255));
  TDMMInPort& port = ChannelPort();
  if (port.Meter) port.Meter->SetPort(0);
  port.SetMeter(CreateMeter(ModelType));
  RebuildPins();
}

std::string TDMMInterface::DialogCaption() const { return "Multimeter-Interface"; }

// The COM number is applied only between SimStart and a stop; otherwise it is only stored.
void TDMMInterface::PropagateAddress() {
  // The meter talks through its own port object; it opens only for a run.
  if (Running) Meter().SetPort(ComNumber);
}

bool TDMMInterface::SimStart() {
  // Running is set before PropagateAddress because that opens the port only when Running is true.
  Meter().WatchdogTimer.SetEnabled(true);
  Running = true;
  PropagateAddress();
  return TIOInterface::SimStart();
}

void TDMMInterface::SimStop() {
  // Both timers stop before the port closes, so no tick or collect end follows the stop.
  TIOInterface::SimStop();
  Meter().WatchdogTimer.SetEnabled(false);
  Meter().CollectTimer.SetEnabled(false);
  Meter().SetPort(0);
}

void TDMMInterface::Reset() { TIOInterface::Reset(); }

std::unique_ptr<DialogModel> TDMMInterface::CreateDialog() {
  auto d = std::make_unique<TDMMDlg>();
  d->GroupCaption = Text("Anschluß", "COM-Port");
  // The COM list starts with a "None" entry, index 0, matching COM number 0 for a closed port.
  d->ComListe = NumberedList(Text("KEIN", "None").c_str(), "COM", DialogComCount());
  d->DeviceCandidates = SerialDeviceCandidates();
  return d;
}

void TDMMInterface::getKonfigData() {
  TSerialInterface::getKonfigData();
  auto* d = dynamic_cast<TDMMDlg*>(Dialog);
  if (!d) return;
  d->Caption = DialogCaption();
  // Passing the current Name preselects the model in use.
  d->SetModels(ModelList, Name);
  d->ComIndex = ComNumber;
}

void TDMMInterface::ApplyDialog() {
  // The old type is kept so the user's pins survive when the protocol stays the same.
  const int before = ModelType;
  TSerialInterface::ApplyDialog();  // pin texts and the COM number
  auto* d = dynamic_cast<TDMMDlg*>(Dialog);
  // Without a selection, only the base class's pin texts and COM number take effect; the model is
  // unchanged.
  if (!d || d->SelectedModel().empty()) return;
  const std::string model = d->SelectedModel();
  // The pins are copied because SetModel rebuilds them from the new meter.
  const std::vector<TPin> edited = ChannelPort().Pins;
  SetModel(TypeOfModel(model));
  // The same protocol has the same channels: the user's pin texts and
  // ranges stay.
  if (ModelType == before && edited.size() == ChannelPort().Pins.size()) {
    ChannelPort().Pins = edited;
    RebuildPins();
  }
  // The chosen name is stored, so ReadData and the next dialog derive the type from it.
  Name = model;
  Describe();
}

void TDMMInterface::WriteData(TWriter& w) const {
  TSerialInterface::WriteData(w);
  // Written after the base data in the order ReadData reads them back: type, then COM number.
  w.WriteInteger(ModelType);
  w.WriteInteger(ComNumber);
}

void TDMMInterface::ReadData(TReader& r) {
  TSerialInterface::ReadData(r);
  // The pins loaded by the base class are copied before SetModel replaces them.
  std::vector<TPin> stored = ChannelPort().Pins;
  // The type always follows from the name; the stored one is dropped.
  SetModel(TypeOfModel(Name));
  // The stored type is read and discarded only to keep in step with WriteData's order.
  r.ReadInteger();
  // Pins as stored (the user's texts and ranges) when they fit the model.
  if (stored.size() == ChannelPort().Pins.size()) {
    ChannelPort().Pins = std::move(stored);
    RebuildPins();
  }
  // A stored COM number outside 0..kMaxComNumber is clamped, e.g. -1 becomes 0.
  SetComNumber(std::clamp(r.ReadInteger(), 0, kMaxComNumber));
}

// Hygrotec variant: its own model list, default "Hygrometer 8711" of type 10.
THygrotecInterface::THygrotecInterface()
    : TDMMInterface("Kanäle", "channels", "Hygrometer 8711", 10, 18785, HygrotecModels()) {}

// Scale variant with a single model; its TypeOfModel gives type 12 whatever the name.
TSartoriusInterface::TSartoriusInterface()
    : TDMMInterface("Sartorius-Waage", "Sartorius scales", Text("Sartorius-Waage", "Sartorius scale"), 12, 18765,
                    SartoriusModels()) {}

std::string TSartoriusInterface::DialogCaption() const { return Text("Sartorius-Waage", "Sartorius scales"); }

namespace {

// These static objects are constructed at program start and register the three interface classes.
const RegisterInterface<TDMMInterface> registerMultimeter;
const RegisterInterface<THygrotecInterface> registerHygrotec;
const RegisterInterface<TSartoriusInterface> registerSartorius;

}  // namespace

}  // namespace telvarin::hw
