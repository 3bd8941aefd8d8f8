// The serial line on Linux. termios2 with BOTHER gives the rates the
// classic Bxxx constants lack (14400, 56000, 128000, 256000); CMSPAR gives
// mark and space parity. <termios.h> is not included: its struct clashes
// with the kernel's termios2 definitions used here.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include "hardware/serial_line.h"

namespace telvarin::hw {

namespace {

// The result is 0 for any rate without a classic constant; Apply then falls back to BOTHER. For
// example, 14400 gives 0 here and is set as c_ispeed = c_ospeed = 14400, while 9600 gives B9600.
speed_t StandardRate(uint32_t rate) {
  switch (rate) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    default: return 0;
  }
}

class LinuxSerialLine : public SerialLine {
 public:
  ~LinuxSerialLine() override { Close(); }

  int Open(const std::string& path) override {
    // Reopening releases any port this object held, together with its lock and wake-up descriptor.
    Close();
    // O_NONBLOCK keeps open from waiting for the carrier and makes later reads and writes return
    // at once. O_NOCTTY keeps the port from becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
      ::close(fd);
      // Anything but a character device, such as a regular file, is refused as ENOTTY before any
      // lock is taken.
      return ENOTTY;
    }
    // Exclusive: another program (or another open of ours) holding it
    // makes the port busy.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // flock reports a held lock as EWOULDBLOCK. It is turned into EBUSY, the value the interface
      // documents for a port that another program holds.
      const int e = errno == EWOULDBLOCK ? EBUSY : errno;
      ::close(fd);
      return e;
    }
    ::ioctl(fd, TIOCEXCL);
    // WaitEvent polls this eventfd next to the port, and WakeUp writes to it from another thread.
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    fd_ = fd;
    return 0;
  }

  void Close() override {
    // Exclusive mode is cleared before closing; the flock ends together with the descriptor.
    if (fd_ >= 0) {
      ::ioctl(fd_, TIOCNXCL);
      ::close(fd_);
    }
    if (wake_ >= 0) ::close(wake_);
    fd_ = wake_ = -1;
  }

  bool IsOpen() const override { return fd_ >= 0; }

  int Apply(const LineSettings& s, std::string& reason) override {
    if (fd_ < 0) return EBADF;
    // The interface allows 4 data bits, but termios has sizes only from CS5 to CS8, so 4 is
    // refused with a reason.
    if (s.DataBits < 5 || s.DataBits > 8) {
      reason = std::to_string(s.DataBits) + " data bits are not possible on this system (5 to 8)";
      return EINVAL;
    }
    // termios has no separate 1.5 stop bits; it exists only as CSTOPB combined with 5 data bits,
    // so StopBits 1 is accepted only there.
    if (s.StopBits == 1 && s.DataBits != 5) {
      reason = "1.5 stop bits are only possible with 5 data bits";
      return EINVAL;
    }
    struct termios2 t {};
    if (::ioctl(fd_, TCGETS2, &t) != 0) return errno;
    // Raw mode: clearing the input, output and local flags turns off echo, line editing, signals,
    // CR/NL translation and XON/XOFF flow control, so bytes pass unchanged.
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    // All size, parity, stop, rate and hardware flow bits are cleared so that nothing of the
    // earlier configuration survives. A zero input-rate field makes the input follow the output
    // rate.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CBAUD | CRTSCTS | (CBAUD << IBSHIFT));
    // CLOCAL ignores the carrier line and CREAD enables the receiver.
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cflag |= s.DataBits == 5 ? CS5 : s.DataBits == 6 ? CS6 : s.DataBits == 7 ? CS7 : CS8;
    switch (s.Parity) {
      case 1: t.c_cflag |= PARENB | PARODD; break;
      case 2: t.c_cflag |= PARENB; break;
      // With CMSPAR the parity bit is fixed: with PARODD it is always 1 (mark), without PARODD
      // always 0 (space).
      case 3: t.c_cflag |= PARENB | CMSPAR | PARODD; break;  // mark
      case 4: t.c_cflag |= PARENB | CMSPAR; break;           // space
      default: break;
    }
    // INPCK makes the driver check the parity of received bytes; it is set only when a parity mode
    // is chosen.
    if (s.Parity != 0) t.c_iflag |= INPCK;
    if (s.StopBits != 0) t.c_cflag |= CSTOPB;  // with 5 data bits the UART sends 1.5
    if (const speed_t b = StandardRate(s.BaudRate)) {
      t.c_cflag |= b;
    } else {
      t.c_cflag |= BOTHER;
      t.c_ispeed = t.c_ospeed = s.BaudRate;
    }
    // VMIN and VTIME of 0 make read return at once with whatever is queued, in line with the
    // non-blocking descriptor.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    // The XON and XOFF characters are stored, but with IXON and IXOFF cleared the driver does not
    // act on them.
    t.c_cc[VSTART] = s.XonChar;
    t.c_cc[VSTOP] = s.XoffChar;
    if (::ioctl(fd_, TCSETS2, &t) != 0) {
      reason = "the port refused the line settings";
      return errno;
    }
    // Line control: a failing modem-line call (pseudo-terminals) is no
    // reason to refuse the port.
    if (s.LineControl == LineSettings::Lines::DtrOnRtsOff) {
      SetDtr(true);
      SetRts(false);
    } else if (s.LineControl == LineSettings::Lines::RtsOnDtrOff) {
      SetRts(true);
      SetDtr(false);
    }
    return 0;
  }

  long Read(void* buffer, std::size_t count) override {
    if (fd_ < 0) return -EBADF;
    const ssize_t n = ::read(fd_, buffer, count);
    if (n >= 0) return n;
    // EAGAIN (nothing queued) and EINTR both count as zero bytes, so an idle port is not reported
    // as an error.
    return errno == EAGAIN || errno == EINTR ? 0 : -errno;
  }

  long Write(const void* buffer, std::size_t count, int timeoutMs) override {
    if (fd_ < 0) return -EBADF;
    const auto* p = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    // Example: with 50 bytes and 100 ms, the driver takes 10 and then its buffer is full. write
    // then gets EAGAIN and poll waits for room up to the time left. If no room comes by the
    // deadline the call returns 10; had nothing been taken, it returns -ETIMEDOUT.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (done < count) {
      const ssize_t n = ::write(fd_, p + done, count - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      // After a hard error, bytes already written are reported instead of the error, so the caller
      // still learns how much reached the driver.
      if (n < 0 && errno != EAGAIN && errno != EINTR) return done ? static_cast<long>(done) : -errno;
      // A write returning 0 also falls through to this deadline check.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return done ? static_cast<long>(done) : -ETIMEDOUT;
      pollfd pf{fd_, POLLOUT, 0};
      ::poll(&pf, 1, static_cast<int>(left.count()));
    }
    return static_cast<long>(done);
  }

  int InQueue() override {
    int n = 0;
    // Reports bytes received and not yet read. It gives -1 both when the port is closed and when
    // the ioctl fails.
    return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &n) == 0 ? n : -1;
  }

  int OutQueue() override {
    int n = 0;
    return fd_ >= 0 && ::ioctl(fd_, TIOCOUTQ, &n) == 0 ? n : -1;
  }

  void Purge(bool input, bool output) override {
    if (fd_ < 0) return;
    const int what = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
    ::ioctl(fd_, TCFLSH, what);
  }

  int SetDtr(bool on) override { return ModemBit(TIOCM_DTR, on); }
  int SetRts(bool on) override { return ModemBit(TIOCM_RTS, on); }

  int SetBreak(bool on) override {
    if (fd_ < 0) return EBADF;
    return ::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) == 0 ? 0 : errno;
  }

  int ModemStatus(uint32_t& bits) override {
    // bits is cleared before any check, so it reads 0 after every failure.
    bits = 0;
    int m = 0;
    if (fd_ < 0) return EBADF;
    if (::ioctl(fd_, TIOCMGET, &m) != 0) return errno;
    // The TIOCM bits are translated into the interface's kModem bits; carrier detect is reported
    // as kModemRlsd.
    if (m & TIOCM_CTS) bits |= kModemCts;
    if (m & TIOCM_DSR) bits |= kModemDsr;
    if (m & TIOCM_RNG) bits |= kModemRing;
    if (m & TIOCM_CAR) bits |= kModemRlsd;
    return 0;
  }

  Wake WaitEvent(Watch what, int timeoutMs) override {
    // A negative descriptor is skipped by poll: hang-up and error bits,
    // which poll reports whatever is asked, cannot wake a WakeOnly wait.
    pollfd pf[2] = {{wake_, POLLIN, 0},
                    {what == Watch::WakeOnly ? -1 : fd_, static_cast<short>(what == Watch::Input ? POLLIN : 0), 0}};
    const int r = ::poll(pf, 2, timeoutMs);
    // A failed poll (negative r) is reported as Timeout too.
    if (r <= 0) return Wake::Timeout;
    // The wake-up descriptor is checked first, so a WakeUp beats input or a hang-up that arrive in
    // the same poll.
    if (pf[0].revents & POLLIN) {
      uint64_t v;
      (void)!::read(wake_, &v, sizeof v);
      return Wake::Woken;
    }
    if (pf[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return Wake::HangUp;
    return (pf[1].revents & POLLIN) ? Wake::Readable : Wake::Timeout;
  }

  void WakeUp() override {
    const uint64_t one = 1;
    if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
  }

 private:
  int ModemBit(int bit, bool on) {
    if (fd_ < 0) return EBADF;
    // TIOCMBIS sets and TIOCMBIC clears just the given modem bit, leaving the other lines as they
    // are.
    return ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0 ? 0 : errno;
  }

  int fd_ = -1;
  int wake_ = -1;
};

// The lock guards the factory because a test may install it while other threads create lines.
std::mutex g_factoryLock;
std::function<std::unique_ptr<SerialLine>()> g_factory;

}  // namespace

std::unique_ptr<SerialLine> CreateSerialLine() {
  {
    std::lock_guard<std::mutex> guard(g_factoryLock);
    // The factory runs while the lock is held, so it must not call SetSerialLineFactory or
    // CreateSerialLine itself.
    if (g_factory) return g_factory();
  }
  return std::make_unique<LinuxSerialLine>();
}

void SetSerialLineFactory(std::function<std::unique_ptr<SerialLine>()> factory) {
  std::lock_guard<std::mutex> guard(g_factoryLock);
  g_factory = std::move(factory);
}

}  // namespace telvarin::hw
