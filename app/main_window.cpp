#include "app/main_window.h"

namespace telvarin {

MainWindow::MainWindow() { setWindowTitle(QStringLiteral("Telvarin")); }
MainWindow::~MainWindow() = default;

void MainWindow::Start(const QStringList&) { show(); }

}  // namespace telvarin
