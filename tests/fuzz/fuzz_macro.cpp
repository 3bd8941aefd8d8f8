// The macro reader: a ".mak" file imported into a circuit as a new macro.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/bt_makro.h"
#include "project/project_file.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

namespace {

// A namespace-scope constant, so the address passed to BuildMacro stays valid for the whole run.
const std::string kName = "FUZZ.mak";

// Header, then the macro built from the stream as an import builds it.
TMakro* Import(const std::vector<uint8_t>& bytes, Project& into, TReader& r) {
  // All five header bytes are consumed so the reader sits at the macro body, but only header[3] is
  // passed on to BuildMacro.
  uint8_t header[5];
  r.Read(header, sizeof header);
  return BuildMacro(nullptr, r, &kName, header[3], into.Root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  const std::vector<uint8_t> bytes(data, data + size);
  Project project;
  TReader r(bytes);
  TMakro* macro = nullptr;
  try {
    macro = Import(bytes, project, r);
    // The window record follows the macro and is read as version 3, which keeps the stored height
    // unchanged.
    project.Panel.ReadWindowRecord(r, 3);
  } catch (const StreamError&) {
    // A StreamError from either the macro or the window record ends the input here, before
    // anything runs.
    return 0;
  }
  fuzz::RunBriefly(project.Root);
  auto save = [](const TMakro& m, const TFrontplatte& panel) {
    return SaveMacroBytes(*m.InnerCircuit(), *m.Page, panel);
  };
  fuzz::SavesStably([&] { return save(*macro, project.Panel); },
                    [&](const std::vector<uint8_t>& once) {
                      Project again;
                      TReader r2(once);
                      TMakro* back = Import(once, again, r2);
                      again.Panel.ReadWindowRecord(r2, 3);
                      // Only the reload must be free of warnings; the first load from fuzz input
                      // may warn.
                      fuzz::Check(r2.Warnings().Empty(), "what the program writes loads without a warning");
                      return save(*back, again.Panel);
                    });
  return 0;
}
