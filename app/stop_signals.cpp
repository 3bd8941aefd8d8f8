/*
 * Self-pipe for SIGINT and SIGTERM: a nonblocking socket pair whose write end the handler uses and
 * whose read end a QSocketNotifier watches in the event loop. The destructor restores the handlers
 * saved at construction before closing both ends.
 */
#include "app/stop_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace telvarin {

namespace {

int g_pipe[2] = {-1, -1};
struct sigaction g_oldInt {}, g_oldTerm {};

// errno is restored so the interrupted code sees its own; a failed write is ignored.
extern "C" void OnStopSignal(int sig) {
  const int saved = errno;
  const char byte = static_cast<char>(sig);
  if (g_pipe[1] >= 0) (void)!::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
    std::perror("telvarin30: signals");
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  // Reads until the nonblocking socket is empty, so signals arriving together each emit Received.
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) emit Received(static_cast<unsigned char>(byte));
  });
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sa.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &g_oldInt);
  sigaction(SIGTERM, &sa, &g_oldTerm);
}

StopSignals::~StopSignals() {
  // A failed socketpair leaves -1 and no handlers installed, so there is nothing to undo.
  if (g_pipe[0] < 0) return;
  sigaction(SIGINT, &g_oldInt, nullptr);
  sigaction(SIGTERM, &g_oldTerm, nullptr);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace telvarin
