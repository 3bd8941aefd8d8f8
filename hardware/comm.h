// One serial port of the system: line settings, reads and writes with
// time-outs, modem lines, and a thread that waits for port events and
// hands them to the consumer (see port_events.h).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "hardware/serial_line.h"

namespace telvarin::hw {

// Index order of the baud rate setting (stored in project files).
inline constexpr std::array<uint32_t, 13> kBaudRates = {110,   300,   600,   1200,  2400,   4800,  9600,
                                                        14400, 19200, 38400, 56000, 128000, 256000};
inline constexpr int kBaud9600 = 6;
inline constexpr int kBaud19200 = 8;

enum TParity { None = 0, Odd, Even, Mark, Space };
enum TStopBits { _1 = 0, _1_5, _2 };
enum TDataBits { _4 = 0, _5, _6, _7, _8 };

// Event set bits.
enum TCommEventTypes : uint32_t {
  evBreak = 1,
  evCts = 2,
  evDsr = 4,
  evError = 8,
  evRing = 16,
  evRlsd = 32,
  evRxChar = 64,
  evRxFlag = 128,
  evTxEmpty = 256,
};
inline constexpr uint32_t kAllEvents = 511;

class ECommError : public std::runtime_error {
 public:
  ECommError(const std::string& message, int code, std::string detail = {});
  int Code;
  std::string Detail;  // the system's reason, for the problem report
};

class TCustomComm;

// Waits for events of one open port.
class TCommEventThread {
 public:
  // consumed: the bytes the owner has taken from the input so far (read or
  // purged), so that input that arrives after a read is seen as new.
  TCommEventThread(std::weak_ptr<TCustomComm> owner, SerialLine& line, uint32_t mask,
                   const std::atomic<uint64_t>* consumed = nullptr);
  ~TCommEventThread();  // asks the thread to end and waits for it
  TCommEventThread(const TCommEventThread&) = delete;
  TCommEventThread& operator=(const TCommEventThread&) = delete;

 private:
  void Run();
  std::weak_ptr<TCustomComm> owner_;
  SerialLine& line_;
  uint32_t mask_;
  const std::atomic<uint64_t>* consumed_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class TCustomComm : public std::enable_shared_from_this<TCustomComm> {
 public:
  TCustomComm();
  virtual ~TCustomComm();
  TCustomComm(const TCustomComm&) = delete;
  TCustomComm& operator=(const TCustomComm&) = delete;

  // COM number, 0 = no port. Setting it closes and reopens; opening
  // failures raise ECommError.
  int Port() const { return port_; }
  void SetPort(int com);

  void Open();
  void Close();
  bool IsOpen() const;
  // Bytes written, -1 on time-out, 0 when closed. Failures raise
  // ECommError "Write error".
  int Write(const void* buffer, int count);
  // Bytes read, -1 on time-out, 0 when closed or count is 0. Failures raise
  // ECommError "Read error".
  int Read(void* buffer, int count);
  int InQueCount();
  int OutQueCount();
  void PurgeIn();
  void PurgeOut();
  void SetDTR(bool on);
  void SetRTS(bool on);
  void SetBreak(bool on);
  // 1 CTS, 2 DSR, 3 RING, 4 RLSD.
  bool ModemLine(int line);

  int BaudRate() const { return baud_; }
  void SetBaudRate(int index);
  int Parity() const { return parity_; }
  void SetParity(int p);
  int Stopbits() const { return stop_; }
  void SetStopbits(int s);
  int Databits() const { return data_; }
  void SetDatabits(int d);
  void SetReadBufferSize(int n);
  void SetWriteBufferSize(int n);
  void SetEvents(uint32_t events);
  void SetEventChar(int which, uint8_t c);  // 0 Xon, 1 Xoff, 2 error, 3 eof, 4 event
  int ReadBufferSize() const { return readBuffer_; }
  uint32_t Events() const { return events_; }

  int ReadTimeout = 1000;
  int WriteTimeout = 1000;
  bool Multimeter = true;
  bool BisteGDM = false;
  uint8_t Options = 0;
  int FlowControl = 4;  // fcDefault

  std::function<void(TCustomComm&)> OnBreak, OnCts, OnDsr, OnRing, OnRlsd, OnRxFlag, OnTxEmpty, OnReceive;
  std::function<void(TCustomComm&, uint32_t)> OnErr;
  std::function<void(TCustomComm&, int)> OnRxChar;

  // The path opened for the current number (for reports).
  std::string DevicePath() const;

 private:
  friend class TCommEventThread;
  void ApplySettings();
  void Dispatch(uint32_t mask);

  int port_ = 0;
  int baud_ = kBaud9600;
  int parity_ = None;
  int stop_ = _1;
  int data_ = _8;
  int readBuffer_ = 4096;
  int writeBuffer_ = 2048;
  uint32_t events_ = kAllEvents;
  std::array<uint8_t, 5> eventChars_ = {17, 19, 0, 0, 0};

  mutable std::mutex lock_;  // around reads and writes
  std::atomic<uint64_t> consumed_{0};  // bytes taken from the input (see TCommEventThread)
  std::unique_ptr<SerialLine> line_;
  std::unique_ptr<TCommEventThread> thread_;
};

// The published form of the port object.
class TCate : public TCustomComm {};

}  // namespace telvarin::hw
