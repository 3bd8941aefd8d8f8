// TBTDLL: a component whose behaviour lives in a user library (a shared
// object built against sdk/telvarin_user_library.h). The library is loaded
// by path with the dynamic loader, asked for its pins and their labels, and
// called at run start, in every step and at run stop with three arrays of
// 101 extended values (inputs, outputs, and an area of its own).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/dialog_seam.h"
#include "core/grundbt.h"

namespace telvarin {

class TPlatine;

// Whether loading a project loads the user libraries it names: only for a
// program that loads a project to run it at once (telvarin-cli run).
// Everything else loads a project without running code from it (the stored
// pin counts suffice) and loads the libraries when a run starts
// (LoadUserLibrariesForRun) or when a component's dialog opens.
inline bool LoadUserLibraries = false;

// Asked before the library a project names is loaded: may its code run on
// this machine? The desktop asks the user about a project from an unknown
// folder; without an answer installed it may. Setting one gives back the
// one it replaces.
using UserLibraryConsent = std::function<bool(const std::string& path)>;
UserLibraryConsent SetUserLibraryConsent(UserLibraryConsent consent);
bool UserLibraryAllowed(const std::string& path);

// The start of a run, before it is prepared (a library may bring other pins
// than the stored ones): every user-library component of the hierarchy
// without a library loads the one it names, if allowed.
void LoadUserLibrariesForRun(TPlatine& root);

// One loaded user library and its entry points, each possibly absent.
class UserLibrary {
 public:
  static constexpr int32_t kChannels = 101;
  static constexpr size_t kValueBytes = 10;
  using CountFn = uint8_t (*)();
  using NameFn = void (*)(int32_t, uint8_t*);
  using RunFn = void (*)(uint8_t*, uint8_t*, uint8_t*);

  UserLibrary() = default;
  ~UserLibrary() { Free(); }
  UserLibrary(const UserLibrary&) = delete;
  UserLibrary& operator=(const UserLibrary&) = delete;

  // Loads the library at the path, made absolute first (a bare name must
  // not send the loader searching its own folders). False when it cannot
  // be loaded; then nothing is held.
  bool Load(const std::string& path);
  void Free();
  bool Loaded() const { return handle_ != nullptr; }

  CountFn NumInputs = nullptr;
  CountFn NumOutputs = nullptr;
  NameFn InputName = nullptr;
  NameFn OutputName = nullptr;
  RunFn SimStart = nullptr;
  RunFn Calculate = nullptr;
  RunFn SimStop = nullptr;

 private:
  void* handle_ = nullptr;
};

// The library dialog TDLLDlg: it loads the library itself to list what it
// exports, and frees it when it closes.
class DllDialog : public DialogModel {
 public:
  std::string_view DialogClass() const override { return "TDLLDlg"; }
  int HelpTopic() const override { return 18515; }
  // The path and the exports found, as read-only notes.
  void Describe(DialogForm& form) override;
  static Text2 FileGroup() { return {"DLL-Datei", "DLL file"}; }
  static Text2 ImportedGroup() { return {"Importierte Funktionen", "Imported functions"}; }
  static Text2 ImportButton() { return {"&DLL importieren...", "&Import DLL..."}; }
  // User libraries here are shared objects.
  static Text2 Filter() { return "Dynamic Link Libraries (*.so)|*.so"; }
  static const char* DefaultSuffix() { return "so"; }

  // The path shown, or "Keine DLL-Datei geladen." without one.
  std::string PathText() const;
  // Loads the library at Path (freeing the dialog's previous one) and lists
  // the exports found, or "Keine Funktionen importiert.".
  void Refresh();
  // The import button: a chosen file becomes the path.
  void Import(const std::string& path) {
    Path = path;
    Refresh();
  }
  // Lists nothing for the path, without loading it.
  void ShowUnloaded();
  void Close() { library_.Free(); }

  std::string Path;
  std::vector<std::string> Imported;

 private:
  UserLibrary library_;
  std::string pathText_;  // the described note, as UTF-8
};

class TBTDLL : public TGrundBT {
 public:
  TBTDLL();
  const char* ClassName() const override { return "TBTDLL"; }
  void Paint(Canvas& canvas) override;
  void SaveData(TWriter& w) const override;
  void LoadData(TReader& r, int version) override;
  PinCounts RunnablePinCounts(PinCounts stored) const override;
  bool OutputIsAnalog(int32_t) const override { return true; }
  void NameInputs() override;
  void NameOutputs() override;
  void ResetState() override { Exchange(library_.SimStart); }
  void Calculate() override { Exchange(library_.Calculate); }
  void SimulationStop() override { Exchange(library_.SimStop); }
  void EditProperties() override;

  // Frees the library held, loads the one at the path and takes its pins
  // and labels. A library that cannot be loaded, or reports more than 101
  // inputs or outputs, leaves the component without pins.
  void LoadLibrary(const std::string& path);
  // The library the project names (found near the project as when it was
  // saved elsewhere), unless one is loaded or the consent refuses. One that
  // cannot be loaded or is refused leaves the stored pins: the run gets
  // neutral outputs and the wiring stays.
  void LoadStoredLibrary();
  bool LibraryLoaded() const { return library_.Loaded(); }

  std::string LibraryPath;

 private:
  // Loads into library_; false (nothing held) when it cannot be loaded or
  // asks for more channels than the arrays have.
  bool OpenLibrary(const std::string& path, int32_t& inputs, int32_t& outputs);
  void TakePins(int32_t inputs, int32_t outputs);
  void Exchange(UserLibrary::RunFn call);

  UserLibrary library_;
  using Array = std::array<uint8_t, UserLibrary::kChannels * UserLibrary::kValueBytes>;
  alignas(16) Array in_{};
  alignas(16) Array out_{};
  alignas(16) Array user_{};
};

}  // namespace telvarin
