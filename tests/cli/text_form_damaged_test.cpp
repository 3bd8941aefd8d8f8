// The text form's reader against damaged texts: every prefix of an exported
// project and thousands of copies with a few bytes changed. Each is refused
// with a message or imports to a file whose export imports to the same
// bytes. Built into a program of its own so that it also runs under the
// sanitizers.
#include <gtest/gtest.h>

#include "cli/errors.h"
#include "cli/text_form.h"
#include "tests/support/damaged_copies.h"
#include "tools/circuit_gen.h"

namespace telvarin {
namespace {

TEST(TextFormDamaged, RefusedWithAMessageOrImportedStably) {
  Project p;
  gen::BuildNestedGateChain(p.Root, 6, 2, 3);
  gen::Place(p.Root, "TBTFormel", 2000, 0);
  gen::Place(p.Root, "TBTSchalter", 2000, 600);
  const std::string good = cli::ExportText(p);
  test::ForEachDamagedCopy(
      good,
      [](const std::string& text) {
        std::vector<uint8_t> bytes;
        try {
          bytes = cli::ImportText(text);
        } catch (const cli::CliError& e) {
          ASSERT_FALSE(e.Message.empty());
          return;
        }
        Project back;
        LoadProjectBytes(bytes, back);
        ASSERT_EQ(cli::ImportText(cli::ExportText(back)), bytes) << text;
      },
      2000);
}

}  // namespace
}  // namespace telvarin
