/*
 * Lets one program ask a running instance to show a front panel page over a per-user local socket.
 * A sender writes one line holding the tag, spaces and a page index; the server parses it, hands
 * the index to the activate callback and answers OK or ERR before disconnecting. Listen claims the
 * socket name, clearing a leftover one only when nothing answers on it.
 */
#include "app/frontpanel/page_activation.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <charconv>
#include <unistd.h>

namespace telvarin {

namespace {
// A request is one short line; anything longer is dropped unread.
constexpr qint64 kMaxLine = 64;
}  // namespace

// The user id in the name gives each user their own socket.
QString PageActivationSocketName() { return QStringLiteral("telvarin-TFrontplatte-%1").arg(getuid()); }

// Trailing newlines and spaces are trimmed, the tag must be followed by at least one space, and
// the rest must be a whole integer: "1147  3\r\n" gives 3, while "11473" or "1147 3x" give
// nothing.
std::optional<int> ParsePageActivation(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  constexpr std::string_view kTag = "1147";
  if (line.substr(0, kTag.size()) != kTag) return std::nullopt;
  line.remove_prefix(kTag.size());
  if (line.empty() || line.front() != ' ') return std::nullopt;
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (ec != std::errc() || end != line.data() + line.size() || line.empty()) return std::nullopt;
  return value;
}

PageActivationServer::PageActivationServer(std::function<bool(int)> activate, QObject* parent)
    : QObject(parent), activate_(std::move(activate)), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

PageActivationServer::~PageActivationServer() = default;

bool PageActivationServer::Listen(const QString& name) {
  if (server_->listen(name)) return true;
  // An instance that ended without closing leaves its socket behind; one
  // that still runs answers, and then this one does not take over.
  QLocalSocket probe;
  probe.connectToServer(name);
  // Waits at most 200 ms for a live owner.
  if (probe.waitForConnected(200)) return false;
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

void PageActivationServer::Accept() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, s, [this, s] {
      // A partial line waits for more data, but more than kMaxLine bytes without a newline ends
      // the connection.
      if (!s->canReadLine()) {
        if (s->bytesAvailable() > kMaxLine) s->abort();
        return;
      }
      const QByteArray line = s->readLine(kMaxLine);
      const std::optional<int> index = ParsePageActivation(std::string_view(line.constData(), line.size()));
      // With no callback set, every request is answered ERR.
      const bool ok = index && activate_ && activate_(*index);
      s->write(ok ? "OK\n" : "ERR\n");
      s->flush();
      s->disconnectFromServer();
    });
  }
}

bool SendPageActivation(int index, const QString& name, int timeoutMs) {
  QLocalSocket s;
  s.connectToServer(name);
  if (!s.waitForConnected(timeoutMs)) return false;
  s.write(QByteArray("1147 ") + QByteArray::number(index) + "\n");
  if (!s.waitForBytesWritten(timeoutMs)) return false;
  // Each wait may take up to timeoutMs, so the whole exchange can take longer than one timeout.
  while (!s.canReadLine())
    if (!s.waitForReadyRead(timeoutMs)) return false;
  return s.readLine(kMaxLine) == "OK\n";
}

}  // namespace telvarin
