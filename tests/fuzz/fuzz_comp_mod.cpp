// The compiled runtime's "comp.mod": the 59 integers, then a project. What
// loads runs a few steps, and is written and read again to the same bytes.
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
    LoadProjectBytes(bytes, project, true);
  } catch (const StreamError&) {
    return 0;
  }
  fuzz::RunBriefly(project.Root);
  auto save = [](const Project& p) { return SaveCompiledProjectBytes(p, [] { return 29999; }); };
  fuzz::SavesStably([&] { return save(project); },
                    [&](const std::vector<uint8_t>& once) {
                      Project again;
                      LoadProjectBytes(once, again, true);
                      fuzz::Check(again.Warnings.empty(), "what the program writes loads without a warning");
                      return save(again);
                    });
  return 0;
}
