// Recorder data files (".GRF"): a file the reader refuses says why and
// leaves the recorder cleared; one it takes is written, read again and
// written the same, byte for byte, and the recorder paints it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/recording_canvas.h"
#include "frontpanel/grf_file.h"
#include "frontpanel/recorders.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TFPGraf recorder;
  recorder.AppendSample(0, 0, 1);  // something to clear
  try {
    recorder.LoadDataFile(text);
  } catch (const GrfError& e) {
    fuzz::Check(e.what()[0] != '\0', "a refused file says why");
    for (int i = 0; i < 4; ++i) fuzz::Check(recorder.Channel(i).empty(), "a refused file leaves the recorder cleared");
    return 0;
  }
  for (int i = 0; i < 4; ++i) fuzz::Check(recorder.Channel(i).size() <= kGrfMaxSamples, "at most 72000 samples");
  const std::string written = recorder.DataFile();
  TFPGraf again;
  try {
    again.LoadDataFile(written);
  } catch (const GrfError&) {
    fuzz::Check(false, "what was written reads again");
  }
  fuzz::Check(again.DataFile() == written, "what was written is written the same");
  RecordingCanvas canvas;
  again.Paint(canvas);
  return 0;
}
