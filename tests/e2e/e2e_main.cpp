// End-to-end tests of the desktop application on a real X server.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "app/numeric_locale.h"
#include "tests/support/sandbox.h"

int main(int argc, char** argv) {
  // Static, so that a test program ending through exit() removes it too.
  static const telvarin::test::Sandbox sandbox;
  telvarin::test::UseQuietFacilities();
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  telvarin::KeepCNumberNotation();
  Q_INIT_RESOURCE(resources);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
