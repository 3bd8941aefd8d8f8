// The import of the JSON text form: any text is refused with its message or
// gives a file whose export imports to the same bytes and exports to the
// same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/errors.h"
#include "cli/text_form.h"
#include "project/project_file.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

namespace {

std::string ExportOf(const std::vector<uint8_t>& file) {
  Project project;
  LoadProjectBytes(file, project);
  fuzz::Check(project.Warnings.empty(), "what an import writes loads without a warning");
  return cli::ExportText(project);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  std::vector<uint8_t> once;
  try {
    once = cli::ImportText(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const cli::CliError&) {
    return 0;  // a refused text: its message, nothing worse
  }
  std::string text, again;
  std::vector<uint8_t> twice;
  try {
    text = ExportOf(once);
    twice = cli::ImportText(text);
    again = ExportOf(twice);
  } catch (const cli::CliError& e) {
    std::fprintf(stderr, "importing the export: %s\n", e.Message.c_str());
    fuzz::Check(false, "the export of an import imports again");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "exporting an import: %s\n", e.what());
    fuzz::Check(false, "an import exports and imports again");
  }
  fuzz::Check(twice == once, "export then import gives the imported file back byte for byte");
  fuzz::Check(again == text, "the file imported from an export exports to the same text");
  return 0;
}
