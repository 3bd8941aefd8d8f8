// The compiler: turns a project into a program of its own, a copy of this
// program under a new name beside the project as "comp.mod", the files its
// components use and the hardware settings. No user interface here: the
// compile dialog and `telvarin-cli compile` both drive a Compiler and show
// its status lines.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvarin {

struct Project;

// The editor's own program name; any other name starts the runtime.
inline constexpr std::string_view kEditorProgramName = "telvarin30";

// True when a program file called `fileName` (no folder) runs as a compiled
// runtime: any name but "telvarin30", ignoring case and an optional ".exe".
bool IsRuntimeProgramName(std::string_view fileName);

// The compile dialog's presets.
// "Compilation_" and the project's base name in capitals.
std::string CompileFolderSuffix(const std::string& projectFile);
// The projects folder (the program folder when empty) with the suffix.
// Paths keep their case: the file system tells names apart by it.
std::string DefaultCompileFolder(const std::string& projectsFolder, const std::string& programFolder,
                                 const std::string& projectFile);
// A folder picked with the browse button, with the suffix.
std::string CompileFolderFromChosen(const std::string& chosen, const std::string& projectFile);
// The project's base name in lower case, or "compilation" without one.
std::string DefaultExecutableName(const std::string& projectFile);
// Why a name cannot be the program's (the message, in the chosen language),
// or none: it must not be empty, hold a folder separator, be "." or "..",
// or be the editor's own name.
std::optional<std::string> ExecutableNameRefusal(std::string_view name);
// The target program: the folder and the name (no extension on Linux).
std::string ExecutablePath(const std::string& folder, const std::string& name);

// Copies a file: written beside the target under a temporary name, then
// renamed over it, keeping the source's permission bits (a program stays
// executable). Refuses to copy a file onto itself. Returns the reason of a
// failure, or an empty text.
std::string CopyFileSafely(const std::string& from, const std::string& to);

class Compiler {
 public:
  struct Inputs {
    Project* Source = nullptr;
    std::string ProgramFile;  // the running program, copied as the target
    std::string LanguageFile;  // "Sprache.ini" to copy, empty when none
    std::string ColoursFile;   // "Colors.dat" to copy, empty when none
    std::string ProgramFolder;  // where "gwiopm.sys" would come from
  };

  explicit Compiler(Inputs inputs) : in_(std::move(inputs)) {}

  // Called once the folder exists; answers whether to go on. Default: yes.
  std::function<bool()> ConfirmExistingFolder;
  // Every status line once it is complete.
  std::function<void(const std::string& line)> OnLine;
  // A message for a message box (folder not created), when set.
  std::function<void(const std::string& text)> OnError;

  // The compile button: the folder (created when missing), then the whole
  // compilation. False when the folder was refused or not created, or the
  // name was refused; true when the compilation ran (a failed copy shows
  // in its line; Failures() counts them).
  bool Compile(const std::string& folder, const std::string& name);

  const std::vector<std::string>& Lines() const { return lines_; }
  int Failures() const { return failures_; }

  // The files the project's components use, as stored paths resolved where
  // the components look for them; each once, in the order of the circuits.
  static std::vector<std::string> ComponentFiles(const Project& project);

 private:
  void Add(std::string line);
  void Copy(const std::string& from, const std::string& folder);
  void Run(const std::string& folder, const std::string& target);

  Inputs in_;
  std::vector<std::string> lines_;
  int failures_ = 0;
};

}  // namespace telvarin
