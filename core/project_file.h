// Project (".prj") and macro (".mak") files: header, circuit stream, the
// page data of the front panel, the front panel's window record.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/schaltung.h"
#include "frontpanel/panel_model.h"

namespace telvarin {

inline constexpr int kFormatVersion = 3;

// The five header bytes: edition 2, signature 0xBC3E, version, 0.
std::vector<uint8_t> FileHeader();
// Reads the five header bytes and answers the format version (byte 3).
int ReadFileHeader(TReader& r);

// A project in memory: the root circuit and what the front panel stores.
struct Project {
  explicit Project(CircuitHost* host = nullptr) : Root(host) {}
  TPlatine Root;
  FrontPanelModel Panel;
  int Version = kFormatVersion;  // format version of the file it came from
  // Settings the load had to change to run them (core/load_warnings.h);
  // also filled when the load failed later.
  std::vector<LoadWarning> Warnings;
};

// A load or save that failed: the file and the reason (the reader's text).
class FileError : public std::runtime_error {
 public:
  FileError(std::string file, std::string reason)
      : std::runtime_error(file + ": " + reason), File(std::move(file)), Reason(std::move(reason)) {}
  std::string File;
  std::string Reason;
};

// Reads a project or macro file into an empty project. On failure what was
// read stays in the project and a FileError names the reason.
void LoadProject(const std::string& path, Project& project);
void LoadProjectBytes(const std::vector<uint8_t>& bytes, Project& project);

// A macro file (".mak"): the given circuit (the displayed macro's inner
// circuit, or the root) with the page it owns and the panel's window record.
// Check SaveAsMacroRefusal first. The extension becomes ".mak" in any case.
void SaveMacro(const std::string& path, const TPlatine& circuit, const MacroPage& page, const FrontPanelModel& panel);
std::vector<uint8_t> SaveMacroBytes(const TPlatine& circuit, const MacroPage& page, const FrontPanelModel& panel);
std::string WithMacroExtension(const std::string& path);

// Imports a macro file into a circuit: a new macro named after the file,
// placed on the sheet and selected.
// Settings changed on loading are added to warnings when given.
TMakro* ImportMacro(const std::string& path, TPlatine& into, std::vector<LoadWarning>* warnings = nullptr);

// Writes the project in the newest format. The file is replaced only once
// it is complete.
void SaveProject(const std::string& path, const Project& project);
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

}  // namespace telvarin
