/*
 * Implements SerialLine entirely in memory over a FakeSerialWorld that the test and each line it
 * creates share. Opens consult the world's Missing and Busy sets, reads drain Incoming, writes
 * append to Written, and modem calls set its flags, all under the world's Lock. While a
 * FakeSerialPorts object lives, CreateSerialLine hands out these lines instead of system ones.
 * Each line keeps only its own open flag and the wake-up state that WaitEvent and WakeUp share.
 */
#include "hardware/serial_line_fake.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace telvarin::hw {

namespace {

class FakeLine : public SerialLine {
 public:
  explicit FakeLine(std::shared_ptr<FakeSerialWorld> w) : w_(std::move(w)) {}

  int Open(const std::string& path) override {
    std::lock_guard<std::mutex> g(w_->Lock);
    // Missing is checked before Busy, so a path in both sets reports ENOENT.
    if (w_->Missing.count(path)) return ENOENT;
    if (w_->Busy.count(path)) return EBUSY;
    w_->Opened.push_back(path);
    open_ = true;
    return 0;
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }

  int Apply(const LineSettings& s, std::string& reason) override {
    std::lock_guard<std::mutex> g(w_->Lock);
    w_->Settings = s;
    // Same effect on the world's DTR and RTS as the Linux Apply; Keep leaves both as the test set
    // them.
    if (s.LineControl == LineSettings::Lines::DtrOnRtsOff) w_->Dtr = true, w_->Rts = false;
    if (s.LineControl == LineSettings::Lines::RtsOnDtrOff) w_->Dtr = false, w_->Rts = true;
    return 0;
  }

  long Read(void* buffer, std::size_t count) override {
    std::lock_guard<std::mutex> g(w_->Lock);
    auto* p = static_cast<uint8_t*>(buffer);
    std::size_t n = 0;
    while (n < count && !w_->Incoming.empty()) {
      p[n++] = w_->Incoming.front();
      w_->Incoming.pop_front();
    }
    return static_cast<long>(n);
  }

  long Write(const void* buffer, std::size_t count, int) override {
    std::lock_guard<std::mutex> g(w_->Lock);
    // A hang-up fails only writes, with -EIO; Read keeps draining Incoming.
    if (w_->HungUp) return -EIO;
    const auto* p = static_cast<const uint8_t*>(buffer);
    w_->Written.insert(w_->Written.end(), p, p + count);
    return static_cast<long>(count);
  }

  int InQueue() override {
    std::lock_guard<std::mutex> g(w_->Lock);
    return static_cast<int>(w_->Incoming.size());
  }
  int OutQueue() override { return 0; }
  void Purge(bool input, bool) override {
    std::lock_guard<std::mutex> g(w_->Lock);
    if (input) w_->Incoming.clear();
  }
  int SetDtr(bool on) override { return Modem(w_->Dtr, on); }
  int SetRts(bool on) override { return Modem(w_->Rts, on); }
  int SetBreak(bool on) override { return Modem(w_->Break, on); }
  int ModemStatus(uint32_t& bits) override {
    std::lock_guard<std::mutex> g(w_->Lock);
    // With ModemLinesWork false the bits read 0 and the call answers ENOTTY, as a pseudo-terminal
    // does.
    bits = w_->ModemLinesWork ? w_->Modem : 0;
    return w_->ModemLinesWork ? 0 : ENOTTY;
  }

  Wake WaitEvent(Watch what, int timeoutMs) override {
    const bool wantInput = what == Watch::Input;
    std::unique_lock<std::mutex> g(lock_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 3600000 : timeoutMs);
    while (!woken_) {
      if (wantInput && InQueue() > 0) return Wake::Readable;
      // The test fills Incoming without notifying cv_, so the loop wakes at least every 2 ms to
      // look at the queue again; a timeout counts only once until has passed.
      if (cv_.wait_until(g, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(2))) ==
              std::cv_status::timeout &&
          std::chrono::steady_clock::now() >= until)
        return Wake::Timeout;
    }
    // Clearing the flag means several WakeUp calls made before a wait end only that one wait.
    woken_ = false;
    return Wake::Woken;
  }

  void WakeUp() override {
    std::lock_guard<std::mutex> g(lock_);
    woken_ = true;
    cv_.notify_all();
  }

 private:
  int Modem(bool& field, bool on) {
    std::lock_guard<std::mutex> g(w_->Lock);
    if (!w_->ModemLinesWork) return ENOTTY;
    field = on;
    return 0;
  }

  std::shared_ptr<FakeSerialWorld> w_;
  bool open_ = false;
  std::mutex lock_;
  std::condition_variable cv_;
  bool woken_ = false;
};

}  // namespace

std::unique_ptr<SerialLine> CreateFakeSerialLine(std::shared_ptr<FakeSerialWorld> world) {
  return std::make_unique<FakeLine>(std::move(world));
}

FakeSerialPorts::FakeSerialPorts() {
  auto w = World;
  SetSerialLineFactory([w] { return CreateFakeSerialLine(w); });
}

FakeSerialPorts::~FakeSerialPorts() { SetSerialLineFactory({}); }

}  // namespace telvarin::hw
