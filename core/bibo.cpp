/*
 * Holds the component palette. Fixed tables list the library categories, the library files and
 * their menu order, and helpers step through that order grouped by category. TBibo loads a library
 * file into Items, keeping only objects with pins, stacks them vertically, paints them and turns a
 * click into a one-object placement stream. The macro palette imports every macro file of a folder
 * into a hidden circuit, saves that circuit as a temporary library, loads it like any library and
 * then copies names, paths and pins from the imported macros onto the loaded items. Layout has to
 * run after each change to Items, Width or TextOnly, because ItemBottoms drives both clicking and
 * painting.
 */
#include "core/bibo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "core/bt_makro.h"
#include "core/bt_pin.h"
#include "core/language.h"
#include "core/file_format.h"
#include "core/schaltung.h"
#include "core/registry.h"

namespace telvarin {

namespace fs = std::filesystem;

// ---- the library table ------------------------------------------------------

const std::array<LibraryCategory, kLibraryCategoryCount>& LibraryCategories() {
  // The position in this array is the value LibraryEntry::Category holds; Picture() takes the
  // third text from here.
  static const std::array<LibraryCategory, kLibraryCategoryCount> categories{{
      {"Frontplattenelemente", "Control elements", "LED"},
      {"Logikbauteile", "Logic components", "GATTER"},
      {"Analoges", "Analogue components", "ANALOG"},
      {"Diverses", "Miscellaneous", "DIVERSES"},
      {"Hardware", "Hardware components", "HARDWARE"},
  }};
  return categories;
}

const std::vector<LibraryEntry>& LibraryTable() {
  // Entries are addressed by position: LibraryMenuOrder, CurrentEntry and ShowLibrary all use
  // these indices. "digital.bib" stands at both 17 and 27.
  static const std::vector<LibraryEntry> table{
      {"Bedienung digital", "Digital controls", "bedien_d.bib", 0},
      {"Bedienung analog", "Analogue controls", "bedien_a.bib", 0},
      {"Gatter", "Gates", "gatter.bib", 1},
      {"Flipflops", "Flip-flops", "flipflop.bib", 1},
      {"Zähler", "Counter", "zaehler.bib", 1},
      {"Register", "Register", "register.bib", 1},
      {"Schieberegister", "Shift register", "schieber.bib", 1},
      {"Multiplexer", "Multiplexer", "mux.bib", 1},
      {"Arithmetik", "Arithmetic", "arithm.bib", 1},
      {"Ram && Rom", "RAM && ROM", "ramrom.bib", 1},
      {"Zeitgeber", "Timer", "timer.bib", 1},
      {"Diverses", "Miscellaneous", "diverses.bib", 3},
      {"Diverse", "Miscellaneous", "hardware.bib", 4},
      {"Formeln", "Formulas", "formeln.bib", 2},
      {"AD/DA-Wandler", "AD/DA", "wandler.bib", 1},
      {"Analogfunktionen", "Analogue", "analog.bib", 2},
      {"Anzeigen", "Displays", "anzeigen.bib", 0},
      {"Digitales", "Logic", "digital.bib", 1},
      {"Kolter", "Kolter", "kolter.bib", 4},
      {"ELV", "ELV", "elv.bib", 4},
      {"ModulBus", "ModulBus", "modulbus.bib", 4},
      {"Seriell", "Serial", "com.bib", 4},
      {"Uhren", "Clocks", "uhren.bib", 0},
      {"Dekoder", "Decoder", "dekoder.bib", 1},
      {"Multimeter", "Multimeter", "dmm.bib", 4},
      {"Relaiskarten", "Relay cards", "relais.bib", 4},
      {"Portzugriffe", "Port access", "ports.bib", 4},
      {"Digitales", "Logic", "digital.bib", 1},
      {"BMC", "BMC", "bmc.bib", 4},
  };
  return table;
}

std::string LibraryEntry::Name() const { return Tr(German, English); }

const std::vector<int>& LibraryMenuOrder() {
  // MenuSequence keeps this order within each category; category 0 gives 16, 0, 1, 22. Indices 17
  // and 27 are absent, so they fall in no sequence.
  static const std::vector<int> order{16, 0,  1,  2,  10, 3,  4,  5,  6,  7,  23, 8,  9, 14,
                                      11, 15, 13, 22, 24, 25, 18, 28, 19, 20, 21, 26, 12};
  return order;
}

// Keeps the first appearance of each file name in table order, so a file listed twice appears
// once.
std::vector<std::string> LibraryFiles() {
  std::vector<std::string> files;
  for (const LibraryEntry& e : LibraryTable())
    if (std::find(files.begin(), files.end(), e.File) == files.end()) files.push_back(e.File);
  return files;
}

std::vector<int> MenuSequence(const std::vector<LibraryEntry>& table, const std::vector<int>& order) {
  std::vector<int> sequence;
  for (int c = 0; c < kLibraryCategoryCount; ++c)
    for (int e : order)
      if (e >= 0 && static_cast<size_t>(e) < table.size() && table[e].Category == c) sequence.push_back(e);
  return sequence;
}

int StepMenuEntry(const std::vector<int>& sequence, int current, int step) {
  if (sequence.empty()) return current;
  const auto it = std::find(sequence.begin(), sequence.end(), current);
  // An entry not in the sequence, such as -1 while macros are shown, starts at the first entry
  // going forward and at the last going back.
  if (it == sequence.end()) return step > 0 ? sequence.front() : sequence.back();
  const int n = static_cast<int>(sequence.size());
  const int i = static_cast<int>(it - sequence.begin());
  // Wraps in both directions: with n = 25, i = 0 and step = -1, (-1 % 25 + 25) % 25 gives 24.
  return sequence[((i + step) % n + n) % n];
}

// ---- files ------------------------------------------------------------------

namespace {

// A record is at least a class name (tag, length, one character) and the
// kind (tag, byte).
constexpr size_t kMinRecordBytes = 5;

std::string WithSlash(std::string folder) {
  // An empty folder becomes "./", so plain concatenation with a file name always yields a path.
  if (folder.empty()) folder = ".";
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The entry of a folder whose name equals `name` without regard to case,
// the exact name first; empty when none.
std::string FindNoCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return name;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (EqualNoCase(entry, name)) return entry;
  }
  return {};
}

// The path with every part that does not exist as written replaced by a
// part of its folder that matches it without regard to case. Parts without
// a match stay as written (the load then reports the missing file).
std::string ResolveNoCase(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  fs::path resolved;
  bool found = true;
  for (const fs::path& part : fs::path(path)) {
    const std::string name = part.string();
    // Only parts after the first are matched, because the first has no folder to search; once one
    // part has no match, the rest are appended unchanged, since there is no folder left to search.
    if (found && !resolved.empty() && name != "/" && name != "." && name != "..") {
      const std::string match = FindNoCase(resolved, name);
      found = !match.empty();
      resolved /= found ? match : name;
    } else {
      resolved /= part;
    }
  }
  return resolved.string();
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  // Reads the whole file; only bad() counts as failure, because reaching end of file also sets
  // failbit.
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (!out) error = std::strerror(errno);
  return static_cast<bool>(out);
}

bool IsMacroFile(const fs::path& p) { return EqualNoCase(p.extension().string(), ".mak"); }

}  // namespace

// Builds a library from class names: the header, the count, then each name with the record a
// freshly created object saves.
std::vector<uint8_t> LibraryFileBytes(const std::vector<std::string>& classNames) {
  TWriter w;
  const std::vector<uint8_t> header = FileHeader();
  w.Write(header.data(), header.size());
  w.WriteInteger(static_cast<int32_t>(classNames.size()));
  for (const std::string& name : classNames) {
    const std::unique_ptr<TBauteil> object = ClassRegistry::Instance().Create(name);
    w.WriteString(object->ClassName());
    object->SaveData(w);
  }
  return w.Take();
}

// ---- the palette ------------------------------------------------------------

TBibo::TBibo() {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  // Falls back to /tmp when the system reports no temporary folder.
  TempFolder = WithSlash(ec ? std::string("/tmp") : temp.string());
}

TBibo::~TBibo() { ClearItems(); }

void TBibo::ClearItems() {
  // ClickedMacro points into Items and the delete offer depends on it, so both are reset before
  // the items go.
  ClickedMacro = nullptr;
  offerDelete_ = false;
  Items.clear();
  ItemBottoms.clear();
}

void TBibo::Problem(const std::string& file, const std::string& reason) { messages_.push_back(file + ": " + reason); }

std::vector<std::string> TBibo::TakeMessages() { return std::exchange(messages_, {}); }

bool TBibo::LoadLibrary(const std::string& path) {
  File = ResolveNoCase(path);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(File, bytes, error)) {
    ClearItems();
    Layout();
    Problem(File, error);
    return false;
  }
  return LoadLibraryBytes(bytes);
}

bool TBibo::LoadLibraryBytes(const std::vector<uint8_t>& bytes) {
  ClearItems();
  bool ok = true;
  // An empty or one-byte file leaves the palette empty and still counts as loaded.
  if (bytes.size() > 1) {
    try {
      TReader r(bytes);
      Version = static_cast<uint8_t>(ReadFileHeader(r));
      const int32_t count = r.ReadCount(kMinRecordBytes);
      for (int32_t k = 0; k < count; ++k) {
        std::unique_ptr<TBauteil> object = ClassRegistry::Instance().Create(r.ReadString());
        // Marks the object as belonging to this palette.
        object->PaletteHandle = this;
        // Macros in a library carry no body: the record ends after the name.
        if (object->IsMacro) static_cast<TMakro&>(*object).OnLoadBody = [](TMakro*, TReader&, int) {};
        // An object without pins is destroyed at the end of the iteration, since only pinned
        // objects are released into Items.
        object->LoadData(r, Version);
        // The palette offers objects with pins; anything else is read past.
        if (object->HasPins) Items.emplace_back(static_cast<TIOBauteil*>(object.release()));
      }
    } catch (const std::exception& e) {
      // A damaged library is not offered in part.
      ClearItems();
      Problem(File, e.what());
      ok = false;
    }
  }
  Layout();
  return ok;
}

void TBibo::Layout() {
  // Picture mode leaves 20 units above the first item.
  int32_t y = TextOnly ? 0 : 20;
  ItemBottoms.clear();
  for (const auto& item : Items) {
    Rect b;
    item->GetBounds(b);
    const int32_t w = b.Right - b.Left;
    const int32_t h = b.Bottom - b.Top;
    // Centres the symbol and moves it 30 further right when it has both inputs and outputs: Width
    // 300 with a 100-wide symbol gives X = 120, or 150.
    item->X = Width / 2 - w / 2 + 20 + (item->InputCount > 0 && item->OutputCount > 0 ? 30 : 0);
    item->Y = y;
    // Pins are laid out again because X and Y have just changed.
    item->LayoutPins();
    if (TextOnly) {
      y += 99;
      ItemBottoms.push_back(y);
    } else {
      // Each slot ends 75 below the symbol and the next starts 45 later: y = 20, h = 60 gives a
      // bottom of 155 and the next y of 200.
      y += h + 75;
      ItemBottoms.push_back(y);
      y += 45;
    }
    // Palette symbols show their pins dark, as if wired.
    for (TPin& p : item->InputPins) p.Connected = true;
    // Inputs and outputs are marked connected.
    for (TPin& p : item->OutputPins) p.Connected = true;
  }
  LayoutY = y;
}

void TBibo::SetWidth(int32_t units) {
  // An unchanged width skips the relayout.
  if (units == Width) return;
  Width = units;
  Layout();
}

void TBibo::SetTextOnly(bool on) {
  TextOnly = on;
  Layout();
}

// ---- the menu and paging ------------------------------------------------------

std::string TBibo::LibraryFolder() const { return WithSlash(ProgramFolder) + kLibraryFolderName + "/"; }

void TBibo::ShowLibrary(int entry) {
  if (entry < 0 || static_cast<size_t>(entry) >= LibraryTable().size()) return;
  // CurrentEntry changes even when the load then fails, so the caption and paging follow the
  // chosen entry.
  CurrentEntry = entry;
  LoadLibrary(LibraryFolder() + LibraryTable()[entry].File);
}

void TBibo::NextPage() { ShowLibrary(StepMenuEntry(MenuSequence(LibraryTable(), LibraryMenuOrder()), CurrentEntry, 1)); }

void TBibo::PreviousPage() {
  ShowLibrary(StepMenuEntry(MenuSequence(LibraryTable(), LibraryMenuOrder()), CurrentEntry, -1));
}

std::string TBibo::Caption() const {
  if (ShowingMacros()) return TextMacros();
  return LibraryTable()[CurrentEntry].Name();
}

std::string TBibo::Picture() const {
  if (ShowingMacros()) return "MAKRO";
  return LibraryCategories()[LibraryTable()[CurrentEntry].Category].Picture;
}

const char* TBibo::TextMacros() { return Tr("Makros", "Macros"); }
const char* TBibo::TextNextPage() { return Tr("Nächste Bibliothek", "Next page"); }
const char* TBibo::TextPreviousPage() { return Tr("Vorherige Bibliothek", "Previous page"); }
const char* TBibo::TextTextOnly() { return Tr("Nur Text", "Text only"); }

// ---- the macro palette ------------------------------------------------------

std::string TBibo::DefaultMacroFolder() const {
  const std::string program = WithSlash(ProgramFolder);
  // The "MAKROS" subfolder is found whatever its case; without it the program folder is used.
  const std::string makros = FindNoCase(program, "MAKROS");
  std::error_code ec;
  if (!makros.empty() && fs::is_directory(program + makros, ec)) return program + makros + "/";
  return program;
}

bool TBibo::SetMacroFolder(const std::string& folder) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return false;
  MacroFolder = WithSlash(folder);
  ShowMacros();
  return true;
}

void TBibo::ShowMacros() {
  // -1 is no table index, so the next paging step starts from the first or last library.
  CurrentEntry = -1;
  std::error_code ec;
  if (MacroFolder.empty() || !fs::is_directory(MacroFolder, ec)) MacroFolder = DefaultMacroFolder();
  // Painting is suppressed while Items is rebuilt, and allowed again at the end.
  NoPaint = true;

  // 1. The folder's macro files, alphabetically.
  std::vector<std::string> files;
  for (fs::directory_iterator it(MacroFolder, ec), end; !ec && it != end; it.increment(ec))
    if (IsMacroFile(it->path()) && it->is_regular_file(ec)) files.push_back(it->path().filename().string());
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    const std::string la = Lower(a), lb = Lower(b);
    // Orders by lower-case name, and names equal that way by their exact bytes, so "A.mak" comes
    // before "a.mak".
    return la != lb ? la < lb : a < b;
  });

  // 2. Each macro built as an import into a hidden circuit; a file that
  // cannot be read is skipped.
  TPlatine temp(MacroHost);
  struct Built {
    std::string File;
    TMakro* Macro;
  };
  std::vector<Built> built;
  for (size_t k = 0; k < files.size(); ++k) {
    const std::string path = MacroFolder + files[k];
    try {
      TMakro* m = ImportMacro(path, temp);
      m->OnLoadBody = nullptr;
      m->OnSaveBody = nullptr;
      built.push_back({files[k], m});
    } catch (const FileError& e) {
      Problem(path, e.Reason);
    } catch (const std::exception& e) {
      Problem(path, e.what());
    }
    // Progress counts every file, including those skipped.
    if (OnProgress) OnProgress(static_cast<int>(k + 1), static_cast<int>(files.size()));
  }

  // 3. The macros as a library file: their records without bodies.
  for (const Built& b : built)
    if (b.Macro->Page) b.Macro->Page->IsVisible = false;
  TWriter w;
  const std::vector<uint8_t> header = FileHeader();
  w.Write(header.data(), header.size());
  temp.SaveCircuit(w, false, true);
  const std::string tempPath = TempFolder + "Temp.bib";
  std::string error;
  // On a write failure the same bytes are loaded from memory instead; File then keeps its previous
  // value.
  const bool written = WriteFileBytes(tempPath, w.Bytes(), error);

  // 4. Loaded like any library; names, files and pins from the macros built.
  if (written) {
    LoadLibrary(tempPath);
  } else {
    Problem(tempPath, error);
    LoadLibraryBytes(w.Bytes());
  }
  size_t k = 0;
  for (auto& item : Items) {
    // Loaded macro items are paired with the built macros in order; k advances only on macro
    // items, and any beyond the built list are left as loaded.
    if (!item->IsMacro || k >= built.size()) continue;
    auto& m = static_cast<TMakro&>(*item);
    const Built& b = built[k++];
    m.DisplayName = fs::path(b.File).stem().string();
    m.FilePath = MacroFolder + b.File;
    const TPlatine& inner = *b.Macro->InnerCircuit();
    SetPinTotal(m, PinCount(inner));
    // Pins are numbered from 1 up to the inner circuit's pin count.
    for (int32_t pin = 1; pin <= m.PinTotal; ++pin) SetPinLabel(m, pin, PinName(inner, pin));
  }
  Layout();

  // 5. The hidden circuit goes with this scope; the file goes now.
  if (written) fs::remove(tempPath, ec);
  NoPaint = false;
}

std::string TBibo::DeleteMacroCaption() const {
  // Empty unless the last click was a right click on a macro.
  if (!offerDelete_ || !ClickedMacro) return {};
  return std::string(Tr("Makro löschen: ", "Delete macro: ")) + ClickedMacro->DisplayName;
}

bool TBibo::DeleteClickedMacro() {
  if (!ClickedMacro || !Confirm) return false;
  const std::string name = ClickedMacro->DisplayName;
  // LanguageIndex 1 selects the English question.
  const std::string text = LanguageIndex == 1 ? "OK to delete macro \"" + name + "\" ?"
                                              : "Möchten Sie das Makro \"" + name + "\" wirklich löschen?";
  if (!Confirm(Tr("Makro löschen", "Delete macro"), text)) return false;
  const std::string path = ClickedMacro->FilePath;
  std::error_code ec;
  // fs::remove gives false without an error code when the file is already gone, hence the ENOENT
  // text.
  const bool removed = fs::remove(path, ec);
  if (!removed) Problem(path, ec ? ec.message() : std::strerror(ENOENT));
  // The palette is rebuilt even when the removal failed, which also clears ClickedMacro.
  ShowMacros();
  return removed;
}

// ---- clicking -----------------------------------------------------------------

int TBibo::ItemAt(int32_t y) const {
  // Returns the first slot whose bottom lies below y: with bottoms 155 and 275, y = 160 gives 1,
  // and y = 300 gives -1.
  for (size_t i = 0; i < ItemBottoms.size(); ++i)
    if (ItemBottoms[i] > y) return static_cast<int>(i);
  return -1;
}

std::string TBibo::NoteAt(int32_t y) const {
  const int i = ItemAt(y);
  return i >= 0 && i < static_cast<int>(Items.size()) ? Items[static_cast<size_t>(i)]->PaletteNote() : std::string();
}

TBibo::ClickResult TBibo::Click(Point p, bool right) {
  ClickResult result;
  // A right click gives Menu even when it hits no item.
  if (right) result.What = ClickResult::Menu;
  offerDelete_ = false;
  const int i = ItemAt(p.Y);
  if (i < 0) return result;

  TIOBauteil& item = *Items[i];
  TWriter w;
  // A stream of one object: count 1, the class name, its record, then false.
  w.WriteInteger(1);
  w.WriteString(item.ClassName());
  const int32_t x = item.X, y = item.Y;
  // The saved position is 0, 0, and the palette position is put back right after saving.
  item.X = item.Y = 0;  // placed relative to the mouse
  item.SaveData(w);
  item.X = x, item.Y = y;
  w.WriteBoolean(false);
  PlacementStream = w.Take();

  ClickedMacro = item.IsMacro ? static_cast<TMakro*>(&item) : nullptr;
  // Deleting is offered only after a right click on a macro.
  offerDelete_ = right && ClickedMacro;
  if (right) return result;
  if (ClickedMacro) {
    result.What = ClickResult::PlaceMacro;
    result.MacroPath = ClickedMacro->FilePath;
  } else {
    result.What = ClickResult::PlaceComponent;
  }
  return result;
}

// ---- painting -----------------------------------------------------------------

void TBibo::Paint(Canvas& canvas, bool enabled, int32_t height) {
  if (NoPaint) return;
  const Colour background = enabled ? kPaletteBackground : kPaletteDisabled;
  canvas.SetPen(background, 1, PenStyle::Clear);
  canvas.SetBrush(background);
  // The background covers at least the laid-out height, so a palette taller than the window is
  // filled completely.
  canvas.Rectangle(Rect{0, 0, Width, std::max(height, LayoutY)});

  for (size_t i = 0; i < Items.size(); ++i) {
    TIOBauteil& item = *Items[i];
    // y: where this item's name sits above; the separator runs 4 below it.
    // In text-only mode it follows the slots exactly, so that the name
    // shown is the one a click on it takes.
    int32_t y;
    if (TextOnly) {
      // In text-only mode the separator falls exactly on the slot bottom, 4 below y.
      y = ItemBottoms[i] - 4;
    } else {
      item.Paint(canvas);
      y = ItemBottoms[i];
    }
    const int32_t separator = y + 4;
    canvas.SetPen(colours::kGrey, 3);
    canvas.Line(Point{0, separator}, Point{Width, separator});

    canvas.SetFont("ARIAL", 44, 0);
    canvas.SetTextColour(TextOnly ? colours::kBlack : colours::kGrey);
    auto centred = [&](const std::string& text, int32_t above) {
      // `above` is the distance above the separator; the text is centred on the width less 40.
      canvas.Text(Point{(Width - canvas.TextWidth(text) - 40) / 2, separator - above}, text);
    };
    const std::string& name = item.DisplayName;
    // A '\r' splits the name into two lines, set 85 and 50 above the separator.
    const size_t cr = name.find('\r');
    if (cr == std::string::npos) {
      centred(name, 70);
    } else {
      centred(name.substr(0, cr), 85);
      centred(name.substr(cr + 1), 50);
    }
  }
}

}  // namespace telvarin
