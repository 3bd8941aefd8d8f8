// Examples of the components that connect a circuit with the world: memory
// contents, a user library, stopping the run, and files.
#include "components/analog.h"
#include "components/bt_dll.h"
#include "components/files.h"
#include "components/memory.h"
#include "components/system.h"
#include "tools/circuit_gen.h"
#include "tools/examples.h"

namespace telvarin::gen {

namespace {

// A ROM with every address input open reads its last byte (0x5A), a RAM
// likewise (0xC3): the contents travel in the project file.
void Memories(TPlatine& sheet) {
  auto* rom = static_cast<TBTROM*>(Place(sheet, "TBTROM", 400, 200));
  for (size_t a = 0; a < rom->Content.size(); ++a) rom->Content[a] = static_cast<uint8_t>(a);
  rom->Content[1023] = 0x5A;
  auto* ram = static_cast<TBTRAM*>(Place(sheet, "TBTRAM", 900, 200));
  ram->Content[255] = 0xC3;
}

// The slow clock's first falling edge (after its second 50 ms tick) stops
// the run; the same edge would start the program and bring page 2 of the
// front panel to the front.
void SystemStop(TPlatine& sheet) {
  TIOBauteil* clock = Place(sheet, "TBTTaktgeber", 200, 300);
  TIOBauteil* stop = Place(sheet, "TBTStop", 700, 100);
  auto* fpa = static_cast<TBTFPActivate*>(Place(sheet, "TBTFPActivate", 700, 300));
  fpa->Page = 2;
  TIOBauteil* exe = Place(sheet, "TBTEXE", 700, 500);  // no command line: nothing starts
  Route(sheet, clock, 0, stop, 0, 500);
  Route(sheet, clock, 0, fpa, 0, 500);
  Route(sheet, clock, 0, exe, 0, 500);
}

// Every falling edge of the slow clock adds a line with the fixed value
// 1.25 to VALUES.LOG in the program folder; every rising edge appends the
// byte 0xFF (open data inputs) to BYTES.BIN there.
void FileRecorder(TPlatine& sheet) {
  TIOBauteil* clock = Place(sheet, "TBTTaktgeber", 200, 400);
  auto* value = static_cast<TBTFest*>(Place(sheet, "TBTFest", 200, 100));
  value->Setting = 1.25L;
  auto* rec = static_cast<TBTMesswertRecorder*>(Place(sheet, "TBTMesswertRecorder", 800, 100));
  rec->FilePrefix = "VALUES";
  rec->RecordTime = false;
  auto* wr = static_cast<TBTFileWrite*>(Place(sheet, "TBTFileWrite", 800, 500));
  wr->Name = "BYTES.BIN";
  Route(sheet, value, 0, rec, 0, 600);
  Route(sheet, clock, 0, rec, 1, 620);
  Route(sheet, clock, 0, wr, 8, 620);
}

// The example library of sdk/ (built as example_full.so), found next to
// the project: SUM = 1.5 + 2, DOUBLE = 2 x (open input: 5).
void UserLibraryExample(TPlatine& sheet) {
  auto* a = static_cast<TBTFest*>(Place(sheet, "TBTFest", 200, 100));
  a->Setting = 1.5L;
  auto* b = static_cast<TBTFest*>(Place(sheet, "TBTFest", 200, 300));
  b->Setting = 2;
  auto* dll = static_cast<TBTDLL*>(Place(sheet, "TBTDLL", 700, 100));
  // The pins the library reports; the path is only its name, so that the
  // project finds it in its own folder.
  dll->SetInputCount(3);
  dll->SetOutputCount(3);
  dll->LibraryPath = "example_full.so";
  Route(sheet, a, 0, dll, 0, 500);
  Route(sheet, b, 0, dll, 1, 520);
}

const RegisterExample regMemories{"memories.prj", Memories};
const RegisterExample regSystemStop{"system_stop.prj", SystemStop};
const RegisterExample regFileRecorder{"file_recorder.prj", FileRecorder};
const RegisterExample regUserLibrary{"user_library.prj", UserLibraryExample};

}  // namespace

}  // namespace telvarin::gen
