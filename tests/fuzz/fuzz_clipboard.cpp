// The clipboard and palette streams: a circuit stream without a header,
// read with version 3. The first byte chooses: even, a clipboard paste (the
// element Booleans included); odd, a palette library (without them).
#include <cstddef>
#include <cstdint>

#include "core/schaltung.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  if (size < 1) return 0;
  const bool library = (data[0] & 1) != 0;
  TReader r(data + 1, size - 1);
  TPlatine sheet;
  try {
    sheet.LoadCircuit(r, 3, library, false);
  } catch (const StreamError&) {
    return 0;
  }
  sheet.TidyAll();
  fuzz::RunBriefly(sheet);
  auto save = [library](const TPlatine& s) {
    TWriter w;
    s.SaveCircuit(w, false, library);
    return w.Take();
  };
  fuzz::SavesStably([&] { return save(sheet); },
                    [&](const std::vector<uint8_t>& once) {
                      TPlatine again;
                      TReader r2(once);
                      again.LoadCircuit(r2, 3, library, false);
                      fuzz::Check(r2.Warnings().Empty(), "what the program writes loads without a warning");
                      return save(again);
                    });
  return 0;
}
