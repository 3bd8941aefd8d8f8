// The main of the offscreen Qt tests: one application object for all tests,
// on the offscreen platform unless the environment names another, in a
// sandbox.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/numeric_locale.h"
#include "tests/support/sandbox.h"

namespace {
// The offscreen platform says for every fixed-size dialog that it cannot
// pass size hints on; nothing a test needs to read.
void Messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("propagateSizeHints"))) return;
  fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
}  // namespace

int main(int argc, char** argv) {
  // Before the application object, which reads the home and runtime folders.
  // Static, so that a test program ending through exit() removes it too.
  static const telvarin::test::Sandbox sandbox;
  telvarin::test::UseQuietFacilities();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(Messages);
  QApplication app(argc, argv);
  telvarin::KeepCNumberNotation();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
