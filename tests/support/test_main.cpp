// The main of the test programs without a user interface: the tests run in
// a sandbox, and the model's outside facilities do nothing unless a test
// installs its own.
#include <gtest/gtest.h>

#include "tests/support/sandbox.h"

int main(int argc, char** argv) {
  // Static, so that a test program ending through exit() removes it too.
  static const telvarin::test::Sandbox sandbox;
  telvarin::test::UseQuietFacilities();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
