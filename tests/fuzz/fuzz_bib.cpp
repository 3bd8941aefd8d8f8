// Palette libraries (".bib"): the palette loads the file, lays out and
// paints its items and turns a click on each into the placement stream,
// which a sheet loads as a paste. A library of what loaded (its components,
// not its macros) is written, loads again and is written the same.
#include <cstddef>
#include <cstdint>

#include "core/bibo.h"
#include "core/editor.h"
#include "core/file_format.h"
#include "core/recording_canvas.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

namespace {

std::vector<uint8_t> LibraryOf(const TBibo& palette) {
  TWriter w;
  const std::vector<uint8_t> header = FileHeader();
  w.Write(header.data(), header.size());
  int32_t count = 0;
  for (const auto& item : palette.Items) count += item->IsMacro ? 0 : 1;
  w.WriteInteger(count);
  for (const auto& item : palette.Items)
    if (!item->IsMacro) {
      w.WriteString(item->ClassName());
      item->SaveData(w);
    }
  return w.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  TBibo palette;
  palette.ProgramFolder = fuzz::SandboxFolder();
  palette.TempFolder = fuzz::SandboxFolder();
  if (!palette.LoadLibraryBytes(std::vector<uint8_t>(data, data + size))) return 0;
  RecordingCanvas canvas;
  palette.Paint(canvas, true, 2000);
  for (size_t i = 0; i < palette.Items.size() && i < palette.ItemBottoms.size(); ++i) {
    if (palette.Click(Point{100, palette.ItemBottoms[i] - 1}, false).What != TBibo::ClickResult::PlaceComponent)
      continue;
    // As the main window places it: the newest format, from the palette.
    TPlatine sheet;
    SheetEditor editor;
    editor.SetSheet(&sheet);
    std::string error;
    if (!editor.Place(palette.PlacementStream, kFormatVersion, true, &error)) {
      std::fprintf(stderr, "placing item %zu: %s\n", i, error.c_str());
      fuzz::Check(false, "what the palette places loads");
    }
  }
  const std::vector<uint8_t> once = LibraryOf(palette);
  TBibo again;
  fuzz::Check(again.LoadLibraryBytes(once), "what is written loads again");
  fuzz::Check(LibraryOf(again) == once, "written, loaded and written again gives the same bytes");
  return 0;
}
