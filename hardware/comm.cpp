#include "hardware/comm.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hardware/port_events.h"
#include "hardware/port_map.h"

namespace telvarin::hw {

namespace {

std::string Formatted(const std::string& message, int code) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " (Error: %d) ", code);
  return message + buf;
}

}  // namespace

ECommError::ECommError(const std::string& message, int code, std::string detail)
    : std::runtime_error(Formatted(message, code)), Code(code), Detail(std::move(detail)) {}

// ---- event thread -------------------------------------------------------------------

TCommEventThread::TCommEventThread(std::weak_ptr<TCustomComm> owner, SerialLine& line, uint32_t mask,
                                   const std::atomic<uint64_t>* consumed)
    : owner_(std::move(owner)), line_(line), mask_(mask), consumed_(consumed) {
  thread_ = std::thread([this] { Run(); });
}

TCommEventThread::~TCommEventThread() {
  stop_ = true;
  line_.WakeUp();
  if (thread_.joinable()) thread_.join();
}

void TCommEventThread::Run() {
  // Input is announced once per arrival: while bytes wait unread the thread
  // looks again after a short while instead of waking on every poll.
  int seen = 0;
  // Everything that ever arrived, as far as the last look could tell: what
  // waits plus what the owner took. Comparing waiting counts alone would
  // miss an answer that arrives between a read and the next look.
  uint64_t arrived = 0;
  bool hungUp = false;
  uint32_t modem = 0;
  const bool watchModem = mask_ & (evCts | evDsr | evRing | evRlsd);
  bool modemWorks = watchModem && line_.ModemStatus(modem) == 0;
  int outq = 0;
  while (!stop_) {
    SerialLine::Wake w;
    if (hungUp) {
      // The other end is gone (device unplugged) and stays gone until the
      // port is opened again, which makes a new thread: sleep until asked
      // to end instead of being woken by the hang-up on every look.
      w = line_.WaitEvent(SerialLine::Watch::WakeOnly, -1);
    } else {
      const bool poll = seen > 0 || modemWorks || (mask_ & evTxEmpty);
      w = line_.WaitEvent(seen == 0 ? SerialLine::Watch::Input : SerialLine::Watch::HangUp, poll ? 10 : -1);
    }
    if (stop_ || hungUp || w == SerialLine::Wake::Woken) continue;
    uint32_t events = 0;
    if (w == SerialLine::Wake::HangUp) {
      hungUp = true;
      events |= evError;
    }
    const uint64_t taken = consumed_ ? consumed_->load() : 0;
    const int n = line_.InQueue();
    const uint64_t now = taken + static_cast<uint64_t>(n < 0 ? 0 : n);
    if (now > arrived) events |= evRxChar;
    arrived = now;
    seen = n < 0 ? 0 : n;
    if (modemWorks) {
      uint32_t now = 0;
      if (line_.ModemStatus(now) == 0) {
        const uint32_t changed = now ^ modem;
        if (changed & kModemCts) events |= evCts;
        if (changed & kModemDsr) events |= evDsr;
        if ((changed & kModemRing) && (now & kModemRing)) events |= evRing;
        if (changed & kModemRlsd) events |= evRlsd;
        modem = now;
      }
    }
    if (mask_ & evTxEmpty) {
      const int q = line_.OutQueue();
      if (outq > 0 && q == 0) events |= evTxEmpty;
      outq = q;
    }
    events &= mask_;
    if (events) {
      std::weak_ptr<TCustomComm> owner = owner_;
      PostPortEvent([owner, events] {
        if (auto comm = owner.lock()) comm->Dispatch(events);
      });
    }
  }
  line_.Purge(true, false);
}

// ---- port object ----------------------------------------------------------------------

TCustomComm::TCustomComm() = default;

TCustomComm::~TCustomComm() { Close(); }

std::string TCustomComm::DevicePath() const { return ComDevicePath(port_); }

void TCustomComm::SetPort(int com) {
  // Only reception is dropped: bytes already written still go out, so the
  // last frame of a run reaches the device.
  PurgeIn();
  if (IsOpen()) Close();
  port_ = com;
  if (com != 0) Open();
}

void TCustomComm::Open() {
  if (IsOpen() || port_ <= 0) return;
  auto line = CreateSerialLine();
  const std::string path = DevicePath();
  if (const int e = line->Open(path)) {
    // The system's reason goes with the error so that a report can name it.
    throw ECommError("Invalid device handle, access denied", -1, path + ": " + std::strerror(e));
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    line_ = std::move(line);
  }
  try {
    ApplySettings();
  } catch (...) {
    Close();
    throw;
  }
  // Only a port owned through a shared pointer gets events (the shared
  // table owns every port object the devices use).
  std::weak_ptr<TCustomComm> self = weak_from_this();
  if (!self.expired() && events_ != 0) thread_ = std::make_unique<TCommEventThread>(self, *line_, events_, &consumed_);
}

void TCustomComm::Close() {
  thread_.reset();  // ends and joins the event thread before the line goes
  std::lock_guard<std::mutex> guard(lock_);
  if (line_) line_->Close();
  line_.reset();
}

bool TCustomComm::IsOpen() const {
  std::lock_guard<std::mutex> guard(lock_);
  return line_ && line_->IsOpen();
}

void TCustomComm::ApplySettings() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!line_) return;
  LineSettings s;
  s.BaudRate = kBaudRates[static_cast<std::size_t>(baud_)];
  s.DataBits = 4 + data_;
  s.Parity = parity_;
  s.StopBits = stop_;
  s.XonChar = eventChars_[0];
  s.XoffChar = eventChars_[1];
  s.LineControl = BisteGDM     ? LineSettings::Lines::RtsOnDtrOff
                  : Multimeter ? LineSettings::Lines::DtrOnRtsOff
                               : LineSettings::Lines::Keep;
  std::string reason;
  if (const int e = line_->Apply(s, reason))
    throw ECommError("Error updating DataControlBlock", e, DevicePath() + ": " + (reason.empty() ? std::strerror(e) : reason));
}

int TCustomComm::Write(const void* buffer, int count) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!line_ || count <= 0) return 0;
  const long n = line_->Write(buffer, static_cast<std::size_t>(count), WriteTimeout);
  if (n == -ETIMEDOUT) return -1;
  if (n < 0) throw ECommError("Write error", static_cast<int>(-n), DevicePath() + ": " + std::strerror(static_cast<int>(-n)));
  return static_cast<int>(n);
}

int TCustomComm::Read(void* buffer, int count) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!line_ || count <= 0) return 0;
  const long n = line_->Read(buffer, static_cast<std::size_t>(count));
  if (n > 0) consumed_ += static_cast<uint64_t>(n);
  if (n < 0) throw ECommError("Read error", static_cast<int>(-n), DevicePath() + ": " + std::strerror(static_cast<int>(-n)));
  return static_cast<int>(n);
}

int TCustomComm::InQueCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return line_ ? line_->InQueue() : -1;
}

int TCustomComm::OutQueCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return line_ ? line_->OutQueue() : -1;
}

void TCustomComm::PurgeIn() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!line_) return;
  if (const int waiting = line_->InQueue(); waiting > 0) consumed_ += static_cast<uint64_t>(waiting);
  line_->Purge(true, false);
}

void TCustomComm::PurgeOut() {
  std::lock_guard<std::mutex> guard(lock_);
  if (line_) line_->Purge(false, true);
}

namespace {

// Modem-line calls that a pseudo-terminal or a USB adapter without the
// lines answers with "not a terminal" or "not supported" are no failure.
bool ModemCallFailed(int e) { return e != 0 && e != ENOTTY && e != EINVAL && e != ENOTSUP; }

}  // namespace

void TCustomComm::SetDTR(bool on) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!line_) return;
  if (const int e = line_->SetDtr(on); ModemCallFailed(e)) throw ECommError("EscapeCommFunction failure", e);
}

void TCustomComm::SetRTS(bool on) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!line_) return;
  if (const int e = line_->SetRts(on); ModemCallFailed(e)) throw ECommError("EscapeCommFunction failure", e);
}

void TCustomComm::SetBreak(bool on) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!line_) return;
  if (const int e = line_->SetBreak(on); ModemCallFailed(e)) throw ECommError("EscapeCommFunction failure", e);
  if (const int waiting = line_->InQueue(); waiting > 0) consumed_ += static_cast<uint64_t>(waiting);
  line_->Purge(true, true);
}

bool TCustomComm::ModemLine(int which) {
  std::lock_guard<std::mutex> guard(lock_);
  uint32_t bits = 0;
  if (!line_ || line_->ModemStatus(bits) != 0) return false;
  switch (which) {
    case 1: return bits & kModemCts;
    case 2: return bits & kModemDsr;
    case 3: return bits & kModemRing;
    case 4: return bits & kModemRlsd;
    default: return false;
  }
}

void TCustomComm::SetBaudRate(int index) {
  baud_ = index < 0 ? 0 : index > 12 ? 12 : index;
  ApplySettings();
}
void TCustomComm::SetParity(int p) {
  parity_ = p < 0 ? 0 : p > 4 ? 4 : p;
  ApplySettings();
}
void TCustomComm::SetStopbits(int s) {
  stop_ = s < 0 ? 0 : s > 2 ? 2 : s;
  ApplySettings();
}
void TCustomComm::SetDatabits(int d) {
  data_ = d < 0 ? 0 : d > 4 ? 4 : d;
  ApplySettings();
}

void TCustomComm::SetReadBufferSize(int n) {
  if (n == readBuffer_) return;
  if (IsOpen()) throw ECommError("Port already assigned (open)", -1);
  readBuffer_ = n;
}

void TCustomComm::SetWriteBufferSize(int n) {
  if (n == writeBuffer_) return;
  if (IsOpen()) throw ECommError("Port already assigned (open)", -1);
  writeBuffer_ = n;
}

void TCustomComm::SetEvents(uint32_t events) {
  if (events == events_) return;
  if (IsOpen()) throw ECommError("Port already assigned (open)", -1);
  events_ = events;
}

void TCustomComm::SetEventChar(int which, uint8_t c) {
  if (which < 0 || which > 4) return;
  eventChars_[static_cast<std::size_t>(which)] = c;
  ApplySettings();
}

void TCustomComm::Dispatch(uint32_t mask) {
  if (!IsOpen()) return;
  const int inq = InQueCount();
  if ((mask & evBreak) && OnBreak) OnBreak(*this);
  if ((mask & evCts) && OnCts) OnCts(*this);
  if ((mask & evDsr) && OnDsr) OnDsr(*this);
  if ((mask & evError) && OnErr) OnErr(*this, 0);
  if ((mask & evRing) && OnRing) OnRing(*this);
  if ((mask & evRlsd) && OnRlsd) OnRlsd(*this);
  if ((mask & evRxChar) && inq > 0 && OnRxChar) OnRxChar(*this, inq);
  if (mask & evRxFlag) {
    if (OnReceive) OnReceive(*this);
    if (OnRxFlag) OnRxFlag(*this);
  }
  if ((mask & evTxEmpty) && OnTxEmpty) OnTxEmpty(*this);
}

}  // namespace telvarin::hw
