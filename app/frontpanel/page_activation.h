// Page activation from other programs: a program asks the running front
// panel to show one of its front panels. It connects to the local socket
// PageActivationSocketName() and sends one line "1147 <index>\n"; the panel
// answers "OK\n" when it showed the page and "ERR\n" when the line was not a
// page activation or the index names no tab.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

class QLocalServer;

namespace telvarin {

// The socket name for the current user.
QString PageActivationSocketName();

// The page index a request line asks for, or nothing for any other line
// (only "1147" and a decimal number in the int range, blanks between).
std::optional<int> ParsePageActivation(std::string_view line);

class PageActivationServer : public QObject {
 public:
  // `activate` shows the page and answers whether the index was valid.
  explicit PageActivationServer(std::function<bool(int)> activate, QObject* parent = nullptr);
  ~PageActivationServer() override;
  // Listens on `name` (a stale socket of an ended instance is removed).
  bool Listen(const QString& name = PageActivationSocketName());

 private:
  void Accept();
  std::function<bool(int)> activate_;
  QLocalServer* server_;
};

// Sends a page activation to the running instance; true when it answered OK.
bool SendPageActivation(int index, const QString& name = PageActivationSocketName(), int timeoutMs = 2000);

}  // namespace telvarin
