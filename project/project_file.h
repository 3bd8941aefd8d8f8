// Project (".prj") and macro (".mak") files: a circuit and a front panel.
// This layer joins the two: core/ knows no front panel, the front panel
// knows no files. The project's host creates, names, stores and removes
// the element of every panel-linked component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/file_format.h"
#include "core/load_warnings.h"
#include "core/schaltung.h"
#include "frontpanel/frontpl.h"

namespace telvarin {

// The circuit host of a project: element parts, macro pages, renumbering.
class PanelHost : public CircuitHost {
 public:
  // outer: the application's host, which gets progress, event-loop turns
  // and repaints (none headless).
  PanelHost(TFrontplatte& panel, CircuitHost* outer) : panel_(panel), outer_(outer) {}

  void ShowProgress(const std::string& caption, bool withBar) override {
    if (outer_) outer_->ShowProgress(caption, withBar);
  }
  void SetProgress(int percent) override {
    if (outer_) outer_->SetProgress(percent);
  }
  void CloseProgress() override {
    if (outer_) outer_->CloseProgress();
  }
  void ProcessMessages() override {
    if (outer_) outer_->ProcessMessages();
  }
  void InvalidateObject(TBauteil* object) override {
    if (outer_) outer_->InvalidateObject(object);
  }

  void ReadElementPart(TIOBauteil& object, TReader& r, int version, MacroPage* page) override;
  void WriteElementPart(const TIOBauteil& object, TWriter& w) override;
  void ElementPartCreated(TIOBauteil& object, MacroPage* page) override;
  void ObjectRemoved(TIOBauteil* object) override;
  void NumberChanged(TIOBauteil& object) override {
    NameElement(object);
    if (outer_) outer_->NumberChanged(object);
  }
  std::unique_ptr<MacroPage> CreateMacroPage(TMakro& macro) override;
  void MacroPlaced(TMakro& macro) override;
  int32_t ActivePageNumber() const override { return panel_.ShownPage->AktiveFrontplatte; }

  // The element names follow new designator numbers.
  static void NameElement(TIOBauteil& object);

 private:
  TDesign& PageOf(MacroPage* page) const;
  TFP_Element* CreateElement(TIOBauteil& object, MacroPage* page);
  TFrontplatte& panel_;
  CircuitHost* outer_;
};

// A project in memory: the root circuit and the front panel.
struct Project {
  explicit Project(CircuitHost* outer = nullptr);
  ~Project();
  TFrontplatte Panel;
  PanelHost Host;
  TPlatine Root{&Host};
  int Version = kFormatVersion;  // format version of the file it came from
  // Settings the load had to change to run them (core/load_warnings.h);
  // also filled when the load failed later.
  std::vector<LoadWarning> Warnings;
};

// Reads a project or macro file into an empty project. On failure what was
// read stays in the project and a FileError names the reason.
void LoadProject(const std::string& path, Project& project);
void LoadProjectBytes(const std::vector<uint8_t>& bytes, Project& project);

// Writes the project in the newest format, the panel's stacking numbers
// renumbered first. The file is replaced only once it is complete.
void SaveProject(const std::string& path, Project& project);
std::vector<uint8_t> SaveProjectBytes(const Project& project);

// The compiled runtime's project "comp.mod": 59 integers (each 0..29999)
// before the header, then a project file. LoadProject recognises the file by
// its name (in any case) and skips them.
inline constexpr int kCompiledPrefixCount = 59;
inline constexpr int32_t kCompiledPrefixMax = 29999;
inline constexpr const char* kCompiledProjectName = "comp.mod";
bool IsCompiledProjectName(const std::string& path);
// `random` gives each prefix integer; by default a random device.
std::vector<uint8_t> SaveCompiledProjectBytes(const Project& project, const std::function<int32_t()>& random = {});
void SaveCompiledProject(const std::string& path, const Project& project);
void LoadProjectBytes(const std::vector<uint8_t>& bytes, Project& project, bool compiled);

// A macro file (".mak"): the given circuit (the displayed macro's inner
// circuit, or the root) with the page it owns and the panel's window record.
// Check SaveAsMacroRefusal first. The extension becomes ".mak" in any case.
void SaveMacro(const std::string& path, const TPlatine& circuit, const MacroPage& page, const TFrontplatte& panel);
std::vector<uint8_t> SaveMacroBytes(const TPlatine& circuit, const MacroPage& page, const TFrontplatte& panel);

// The run start and stop as the panel sees them (after the circuit's start,
// before its first step; after its stop).
void PanelRunStarted(Project& project);
void PanelRunStopped(Project& project);

}  // namespace telvarin
