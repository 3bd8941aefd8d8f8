// The operating system's serial port behind one small interface: a Linux
// implementation (termios) and a fake for tests. Nothing above this layer
// knows which one it talks to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace telvarin::hw {

struct LineSettings {
  uint32_t BaudRate = 9600;
  int DataBits = 8;      // 4 .. 8
  int Parity = 0;        // 0 none, 1 odd, 2 even, 3 mark, 4 space
  int StopBits = 0;      // 0 one, 1 one and a half, 2 two
  uint8_t XonChar = 17;
  uint8_t XoffChar = 19;
  enum class Lines { Keep, DtrOnRtsOff, RtsOnDtrOff } LineControl = Lines::DtrOnRtsOff;
};

// Modem status bits.
enum : uint32_t { kModemCts = 1, kModemDsr = 2, kModemRing = 4, kModemRlsd = 8 };

class SerialLine {
 public:
  enum class Wake { Readable, Timeout, Woken, HangUp };
  // What a WaitEvent watches besides WakeUp and the time-out. A line that
  // hung up reports it on every look, so after a hang-up only WakeUp is
  // watched.
  enum class Watch { WakeOnly, HangUp, Input };

  virtual ~SerialLine() = default;
  // 0, or an errno value (EBUSY when another program holds the port,
  // ENOTTY when the path is not a character device).
  virtual int Open(const std::string& path) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // 0, or an errno value; reason explains a setting the system cannot do.
  virtual int Apply(const LineSettings& s, std::string& reason) = 0;
  // Bytes read (0 when none wait), or a negative errno value.
  virtual long Read(void* buffer, std::size_t count) = 0;
  // Bytes written; -ETIMEDOUT when the driver took none in time, another
  // negative errno value on failure.
  virtual long Write(const void* buffer, std::size_t count, int timeoutMs) = 0;
  // Bytes in the driver's queues, -1 when unknown.
  virtual int InQueue() = 0;
  virtual int OutQueue() = 0;
  virtual void Purge(bool input, bool output) = 0;
  // 0 or an errno value (pseudo-terminals answer ENOTTY for modem lines).
  virtual int SetDtr(bool on) = 0;
  virtual int SetRts(bool on) = 0;
  virtual int SetBreak(bool on) = 0;
  virtual int ModemStatus(uint32_t& bits) = 0;
  // Event thread side: waits until bytes can be read (Watch::Input), the
  // other end hangs up (Watch::HangUp or Input), the time-out passes (a
  // negative one never does) or WakeUp is called.
  virtual Wake WaitEvent(Watch what, int timeoutMs) = 0;
  // Ends a WaitEvent from another thread.
  virtual void WakeUp() = 0;
};

std::unique_ptr<SerialLine> CreateSerialLine();
// Tests install a factory of fakes; an empty function restores the system's.
void SetSerialLineFactory(std::function<std::unique_ptr<SerialLine>()> factory);

}  // namespace telvarin::hw
