// The project reader: header, circuit stream, main page, window record.
#include <cstddef>
#include <cstdint>

#include "project/project_file.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  const std::vector<uint8_t> bytes(data, data + size);
  Project project;
  try {
    LoadProjectBytes(bytes, project);
  } catch (const StreamError&) {
    return 0;  // a damaged file: the reader's message, nothing worse
  }
  fuzz::RunBriefly(project.Root);
  fuzz::SavesStably([&] { return SaveProjectBytes(project); },
                    [](const std::vector<uint8_t>& once) {
                      Project again;
                      LoadProjectBytes(once, again);
                      fuzz::Check(again.Warnings.empty(), "what the program writes loads without a warning");
                      return SaveProjectBytes(again);
                    });
  return 0;
}
