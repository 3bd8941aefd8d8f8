// The fixture of offscreen tests that open the desktop's dialogs: the
// desktop's dialog host is installed and the texts are German, as the tests
// check them; both are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "app/dialogs/dialog_host.h"
#include "core/dialog_seam.h"
#include "tests/support/language_guard.h"

namespace telvarin {

class DialogViewTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDialogHost(&host_); }
  void TearDown() override { SetDialogHost(nullptr); }

  LanguageGuard german_{0};
  QtDialogHost host_;
};

}  // namespace telvarin
