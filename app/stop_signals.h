// SIGINT and SIGTERM end the desktop as a normal exit does (a run stopped,
// files and devices closed, the settings written) without the close query,
// and with the signal's conventional status. The handler only writes the
// signal's number to a socket pair; the event loop reads it and emits
// Received, so nothing but that write happens inside the handler. A second
// signal of the same kind ends the program at once (the handler resets
// itself), so a hung program can still be stopped.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace telvarin {

class StopSignals : public QObject {
  Q_OBJECT
 public:
  explicit StopSignals(QObject* parent = nullptr);
  ~StopSignals() override;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 signals:
  void Received(int signal);

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace telvarin
