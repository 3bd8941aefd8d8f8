// The main window: hosts the circuit sheet and the palette.
#pragma once

#include <QMainWindow>
#include <QStringList>

namespace telvarin {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;
  // First show: settings, then a project named on the command line.
  void Start(const QStringList& arguments);
};

}  // namespace telvarin
