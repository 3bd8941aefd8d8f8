// telvarin30: the desktop application.
#include <QApplication>

#include "app/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  telvarin::MainWindow window;
  window.Start(app.arguments());
  return app.exec();
}
