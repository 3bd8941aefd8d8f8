// telvarin30: the desktop application.
#include <QApplication>
#include <QGuiApplication>

#include "app/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Q_INIT_RESOURCE(resources);
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Telvarin"));
  telvarin::MainWindow window;
  window.Start(app.arguments());
  return app.exec();
}
