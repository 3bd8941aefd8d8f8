/*
 * Loads user shared libraries with the dynamic loader and ties each one to a component whose pins,
 * labels and run steps come from the library's exports. A process-wide consent callback gates the
 * library a project names. LoadStoredLibrary resolves the path and asks for consent; OpenLibrary
 * then loads it and rejects oversized pin counts, and TakePins sizes and labels the pins. During a
 * run, Exchange packs the input levels into 10-byte extended slots, calls one entry point with the
 * input, output and user arrays, and unpacks the outputs in reverse pin order. The dialog loads
 * its own copy of the library to list the exports and frees it on Close.
 */
#include "components/bt_dll.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <utility>

#include "core/encoding.h"
#include "core/extended.h"
#include "core/folders.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/schaltung.h"

namespace telvarin {

// ---- when libraries load ----------------------------------------------------------------

namespace {
// A function-local static is built on first use, so installing a consent works even during another
// translation unit's static initialisation.
UserLibraryConsent& Consent() {
  static UserLibraryConsent consent;
  return consent;
}
}  // namespace

// std::exchange hands back the callback that was installed before, so a caller can put it back
// later.
UserLibraryConsent SetUserLibraryConsent(UserLibraryConsent consent) {
  return std::exchange(Consent(), std::move(consent));
}

// With no callback installed, every path is allowed; otherwise the callback alone decides.
bool UserLibraryAllowed(const std::string& path) { return !Consent() || Consent()(path); }

void LoadUserLibrariesForRun(TPlatine& root) {
  // Collected first: new pins replace the pin stubs among a sheet's objects.
  std::vector<TIOBauteil*> components;
  root.CollectComponents(components);
  for (TIOBauteil* c : components)
    if (auto* dll = dynamic_cast<TBTDLL*>(c)) dll->LoadStoredLibrary();
}

// ---- the library ------------------------------------------------------------------------

bool UserLibrary::Load(const std::string& path) {
  // Freeing first closes any previous handle, so a failed load leaves nothing held.
  Free();
  if (path.empty()) return false;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return false;
  // RTLD_NOW resolves every symbol while loading, so unresolved dependencies fail here rather than
  // at a later call. RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded
  // later.
  handle_ = ::dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return false;
  auto find = [&](const char* name) { return ::dlsym(handle_, name); };
  // A missing export leaves its pointer null while the load still succeeds, so every caller tests
  // a pointer before calling through it.
  NumInputs = reinterpret_cast<CountFn>(find("NumInputs"));
  NumOutputs = reinterpret_cast<CountFn>(find("NumOutputs"));
  InputName = reinterpret_cast<NameFn>(find("InputName"));
  OutputName = reinterpret_cast<NameFn>(find("OutputName"));
  SimStart = reinterpret_cast<RunFn>(find("SimStart"));
  Calculate = reinterpret_cast<RunFn>(find("Calculate"));
  SimStop = reinterpret_cast<RunFn>(find("SimStop"));
  return true;
}

void UserLibrary::Free() {
  // The pointers are cleared along with the handle because they pointed into the code that dlclose
  // may unmap.
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
  NumInputs = NumOutputs = nullptr;
  InputName = OutputName = nullptr;
  SimStart = Calculate = SimStop = nullptr;
}

// ---- the dialog -------------------------------------------------------------------------

std::string DllDialog::PathText() const {
  return Path.empty() ? Tr("Keine DLL-Datei geladen.", "No DLL file loaded.") : Path;
}

void DllDialog::Describe(DialogForm& form) {
  form.Caption = {"DLL-Import", "DLL import"};
  const Text2 file = FileGroup();
  if (Path.empty()) {
    form.Note(file, {"Keine DLL-Datei geladen.", "No DLL file loaded."});
  } else {
    // The text is held in a member rather than a temporary, so the c_str pointer given to the form
    // outlives this call.
    pathText_ = Cp1252ToUtf8(Path);
    form.Note(file, pathText_.c_str());
  }
  for (const std::string& name : Imported) form.Note(ImportedGroup(), name.c_str());
}

void DllDialog::Refresh() {
  Imported.clear();
  // Loading runs library code: NumInputs and NumOutputs are called just to show their values.
  if (library_.Load(Path)) {
    const UserLibrary& l = library_;
    if (l.SimStart) Imported.push_back("SimStart");
    if (l.SimStop) Imported.push_back("SimStop");
    if (l.NumInputs) Imported.push_back("NumInputs = " + std::to_string(l.NumInputs()));
    if (l.NumOutputs) Imported.push_back("NumOutputs = " + std::to_string(l.NumOutputs()));
    if (l.Calculate) Imported.push_back("Calculate");
    if (l.InputName) Imported.push_back("InputName");
    if (l.OutputName) Imported.push_back("OutputName");
  }
  // A failed load and a library with no known exports both end the same way: the library is freed
  // and a single note is shown.
  if (Imported.empty()) ShowUnloaded();
}

void DllDialog::ShowUnloaded() {
  library_.Free();
  Imported = {Tr("Keine Funktionen importiert.", "No functions imported.")};
}

// ---- the component ----------------------------------------------------------------------

TBTDLL::TBTDLL() {
  Prefix = "DLL";
  DisplayName = "DLL-Import";
  HelpContext = 18515;
  HasPropertiesDialog = true;
}

void TBTDLL::Paint(Canvas& canvas) {
  TGrundBT::Paint(canvas);
  // Only the stem is drawn; for example, "/x/filter.so" shows "filter". An empty path draws only
  // the base body.
  const std::string name = std::filesystem::path(BareFileName(LibraryPath)).stem().string();
  if (name.empty()) return;
  canvas.SetFont("ARIAL", 26, 0);
  canvas.SetTextColour(Selected ? Rgb(255, 0, 0) : Rgb(0, 0, 0));
  const int w = canvas.TextWidth(name);
  // Centring the text: x = (Left + Right - w) / 2, with the top 10 units below the body's top
  // edge.
  canvas.Text(Point{(BodyRect.Left + BodyRect.Right - w) / 2, BodyRect.Top + 10}, name);
}

PinCounts TBTDLL::RunnablePinCounts(PinCounts stored) const {
  // At most the 101 channels of the library's arrays.
  return {std::clamp(stored.Inputs, 0, UserLibrary::kChannels), std::clamp(stored.Outputs, 0, UserLibrary::kChannels)};
}

void TBTDLL::SaveData(TWriter& w) const {
  TGrundBT::SaveData(w);
  w.WriteString(LibraryPath);
}

void TBTDLL::LoadData(TReader& r, int version) {
  TGrundBT::LoadData(r, version);
  LibraryPath = r.ReadString();
  // Without loading, the stored pins stay as they are (labels empty).
  if (LoadUserLibraries) LoadStoredLibrary();
}

bool TBTDLL::OpenLibrary(const std::string& path, int32_t& inputs, int32_t& outputs) {
  inputs = outputs = 0;
  if (!library_.Load(path)) return false;
  // A missing count function gives zero pins. The count type is uint8_t, so it can reach 255 and
  // must be tested against the array size below.
  inputs = library_.NumInputs ? library_.NumInputs() : 0;
  outputs = library_.NumOutputs ? library_.NumOutputs() : 0;
  // The arrays hold 101 values: a library asking for more would have its
  // calls read and write past them.
  if (inputs > UserLibrary::kChannels || outputs > UserLibrary::kChannels) {
    library_.Free();
    inputs = outputs = 0;
    return false;
  }
  return true;
}

void TBTDLL::TakePins(int32_t inputs, int32_t outputs) {
  SetInputCount(inputs);
  SetOutputCount(outputs);
  NameInputs();
  NameOutputs();
}

void TBTDLL::LoadLibrary(const std::string& path) {
  LibraryPath = path;
  int32_t inputs = 0, outputs = 0;
  // The result is ignored: on failure the counts stay 0, while LibraryPath still keeps the chosen
  // path for saving.
  OpenLibrary(path, inputs, outputs);
  TakePins(inputs, outputs);
}

void TBTDLL::LoadStoredLibrary() {
  // An already loaded library is never reloaded here, and consent is asked about the resolved
  // path, not the stored one.
  if (library_.Loaded() || LibraryPath.empty()) return;
  const std::string path = ResolveNearProject(LibraryPath, true);
  if (!UserLibraryAllowed(path)) return;
  int32_t inputs = 0, outputs = 0;
  if (!OpenLibrary(path, inputs, outputs)) return;
  LibraryPath = path;  // the resolved path is the one saved next time
  TakePins(inputs, outputs);
}

void TBTDLL::NameInputs() {
  if (!library_.InputName) {
    for (TPin& p : InputPins) p.Label = "";
    return;
  }
  // Names come as length-prefixed strings: byte 0 holds the length, followed by up to 255
  // characters, so 256 bytes fit the longest.
  uint8_t buffer[256] = {};
  for (int32_t i = 0; i < InputCount; ++i) {
    library_.InputName(i, buffer);
    InputPins[i].Label = std::string_view(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
  }
}

void TBTDLL::NameOutputs() {
  if (!library_.OutputName) {
    for (TPin& p : OutputPins) p.Label = "";
    return;
  }
  uint8_t buffer[256] = {};
  const int32_t n = OutputCount;
  for (int32_t i = 0; i < n; ++i) {
    library_.OutputName(i, buffer);
    // Library index 0 labels the last pin: with n = 3, index 0 goes to pin 2 and index 2 goes to
    // pin 0. Exchange uses the same reversal, so labels and values stay matched.
    OutputPins[n - 1 - i].Label = std::string_view(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
  }
}

void TBTDLL::Exchange(UserLibrary::RunFn call) {
  // Channel i occupies bytes 10*i to 10*i+9 of each array.
  constexpr size_t kBytes = UserLibrary::kValueBytes;
  for (int32_t i = 0; i < InputCount; ++i) {
    const Value v = GetInputLevel(i);
    if constexpr (kNativeExtended) {
      std::memcpy(in_.data() + kBytes * i, &v, kBytes);
    } else {
      const Extended10 e = EncodeExtended(v);
      std::memcpy(in_.data() + kBytes * i, e.data(), kBytes);
    }
  }
  // Without this entry point the arrays are still packed, and the outputs are read back from
  // whatever out_ already holds.
  if (call) call(in_.data(), out_.data(), user_.data());
  const int32_t n = OutputCount;
  for (int32_t i = 0; i < n; ++i) {
    Value v;
    if constexpr (kNativeExtended) {
      // Zeroing first keeps any bytes of Value beyond the 10 copied ones defined.
      v = 0;
      std::memcpy(&v, out_.data() + kBytes * i, kBytes);
    } else {
      v = DecodeExtended(out_.data() + kBytes * i);
    }
    SetAnalogOutput(n - 1 - i, v);
  }
}

void TBTDLL::EditProperties() {
  DialogHost* host = GetDialogHost();
  if (!host) return;
  // The dialog runs the library it lists: the one the project names only
  // when code from the project may run here; one the user imports always.
  const bool mayRun = library_.Loaded() || LibraryPath.empty() || UserLibraryAllowed(LibraryPath);
  DllDialog dlg;
  dlg.Path = LibraryPath;
  if (mayRun)
    dlg.Refresh();
  else
    dlg.ShowUnloaded();
  const bool ok = host->Execute(dlg);
  dlg.Close();
  // A refused stored library is loaded only if the user picked a different path in the dialog;
  // pressing OK without a change leaves it unloaded.
  if (ok && (mayRun || dlg.Path != LibraryPath)) LoadLibrary(dlg.Path);
}

namespace {
const RegisterClass<TBTDLL> regDll("diverses.bib");
}  // namespace

}  // namespace telvarin
