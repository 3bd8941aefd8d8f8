// telvarin30: the desktop application. Under any other file name it is a
// compiled runtime that runs the "comp.mod" beside it.
//
//   telvarin30 [PROJECT]
//   telvarin30 --run-for SECONDS --report-rate PROJECT   start, stop after SECONDS,
//                                                        print steps_per_second N
//   NAME [--stop-after-steps N]                          a runtime; stop and exit after N steps
//   telvarin30 --help | --version                        answered on standard output, no window
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/main_window.h"
#include "app/model/app_paths.h"
#include "app/model/compiler.h"
#include "app/model/settings.h"
#include "app/numeric_locale.h"
#include "app/sound_player.h"
#include "app/stop_signals.h"
#include "core/folders.h"

#ifndef TELVARIN_VERSION
#define TELVARIN_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: telvarin30 [PROJECT]\n"
    "       telvarin30 --run-for SECONDS [--report-rate] PROJECT\n"
    "\n"
    "The desktop workbench: opens PROJECT (a .prj or .mak file), or the last project.\n"
    "\n"
    "Options:\n"
    "  --run-for SECONDS   start the run at once, stop after SECONDS and exit\n"
    "  --report-rate       with --run-for: print \"steps_per_second N\" at the end\n"
    "  --help              print this text and exit\n"
    "  --version           print the version and exit\n"
    "\n"
    "Under another program name (a compiled program) it runs the \"comp.mod\" beside it;\n"
    "--stop-after-steps N then stops and exits after N steps.\n"
    "For runs without a window see telvarin-cli.\n";

// --help and --version need no display: answered before the application
// object (which needs one) exists. Returns the exit status, or -1 to go on.
int AnswerInformationOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (a == "--version") {
      std::puts("telvarin30 " TELVARIN_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  return -1;
}

bool ParseOptions(const QStringList& args, telvarin::StartOptions& o) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&](double& out, double min) {
      bool ok = false;
      out = i + 1 < args.size() ? args[i + 1].toDouble(&ok) : 0;
      if (!ok || out < min) {
        std::fprintf(stderr, "telvarin30: %s needs a number of at least %g\n", qPrintable(a), min);
        return false;
      }
      ++i;
      return true;
    };
    double v = 0;
    if (a == QLatin1String("--run-for")) {
      if (!value(v, 0.001)) return false;
      o.RunForSeconds = v;
    } else if (a == QLatin1String("--stop-after-steps")) {
      if (!value(v, 1)) return false;
      o.StopAfterSteps = static_cast<uint64_t>(v);
    } else if (a == QLatin1String("--report-rate")) {
      o.ReportRate = true;
    } else if (a.startsWith(QLatin1String("--"))) {
      std::fprintf(stderr, "telvarin30: unknown option %s (see telvarin30 --help)\n", qPrintable(a));
      return false;
    } else {
      o.PathParts << a;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace telvarin;
  if (const int status = AnswerInformationOptions(argc, argv); status >= 0) return status;
  QApplication app(argc, argv);
  KeepCNumberNotation();
  Q_INIT_RESOURCE(resources);
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Telvarin"));

  StartOptions options;
  if (!ParseOptions(app.arguments(), options)) return 2;
  const bool runtime = IsRuntimeProgramName(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());

  // The language comes first: every window is built in it.
  SettingsLocation where = SettingsLocation::ForProgramFolder(RunningProgramFolder());
  ApplyLanguage(where);
  ProgramFolder() = where.ProgramFolder();
  Folders().Program = where.ProgramFolder();
  InstallSoundPlayer(&app);

  // A runtime ends when its front panel is closed and the project written back.
  if (runtime) app.setQuitOnLastWindowClosed(false);
  MainWindow window(where, runtime);
  // A runtime without a readable "comp.mod" ends at once, without a message.
  if (!window.Start(options)) return 1;
  const StopSignals stopSignals;
  QObject::connect(&stopSignals, &StopSignals::Received, &window, &MainWindow::EndBySignal);
  return app.exec();
}
