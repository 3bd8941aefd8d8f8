// telvarin30: the desktop application.
#include <QApplication>
#include <QGuiApplication>

#include "app/main_window.h"
#include "app/model/app_paths.h"
#include "app/model/settings.h"
#include "app/sound_player.h"
#include "components/bt_dll.h"
#include "core/folders.h"

int main(int argc, char** argv) {
  using namespace telvarin;
  QApplication app(argc, argv);
  Q_INIT_RESOURCE(resources);
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Telvarin"));

  // The language comes first: every window is built in it.
  SettingsLocation where = SettingsLocation::ForProgramFolder(RunningProgramFolder());
  ApplyLanguage(where);
  ProgramFolder() = where.ProgramFolder();
  Folders().Program = where.ProgramFolder();
  // Opening a project in the desktop loads its user libraries.
  LoadUserLibraries = true;
  InstallSoundPlayer(&app);

  MainWindow window(where);
  window.Start(app.arguments());
  return app.exec();
}
