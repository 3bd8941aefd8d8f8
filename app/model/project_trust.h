// Code that comes with a project: the user libraries its components load
// and the programs they start. A project opened from outside the trusted
// folders is asked about once, before the first of them would run; the
// answer holds for that project until another one is opened.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dialog_form.h"

namespace telvarin {

enum class TrustChoice {
  Run,          // this project, this session
  DoNotRun,     // libraries stay unloaded, program starts do nothing
  TrustFolder,  // the project's folder joins the trusted ones, then run
};

// Whether `file` lies in one of `folders` or below one. Both are compared
// as absolute paths with symbolic links resolved; empty and relative
// entries trust nothing.
bool InTrustedFolder(const std::string& file, const std::vector<std::string>& folders);

class ProjectTrust {
 public:
  // A project was opened from `path`: the next question decides again. An
  // empty path is a project made in this session, whose code is the user's
  // own; so is every project after AllowAll.
  void Opened(const std::string& path);
  // Whatever is opened runs without asking (a compiled program, a run the
  // command line asked for).
  void AllowAll() {
    allowAll_ = true;
    decision_ = true;
  }

  // Whether the project's code may run. The first call after Opened
  // decides: yes without code (`code` lists it: library paths and program
  // command lines) or from a trusted folder, else the answer to Ask.
  bool Allowed(const std::function<std::vector<std::string>()>& code, const std::vector<std::string>& trustedFolders);
  std::optional<bool> Decision() const { return decision_; }

  // The question and the answer chosen; without it the code does not run.
  std::function<TrustChoice(const std::string& question)> Ask;
  // "Trust the folder": the project's folder (with a trailing '/'), to be
  // kept with the settings.
  std::function<void(const std::string& folder)> TrustFolder;

  // "Dieses Projekt lädt Bibliotheken / startet Programme:", then the list
  // (Windows-1252 like every model text), one per line; UTF-8.
  static std::string Question(const std::vector<std::string>& code);
  static Text2 Title() { return "Telvarin"; }
  static Text2 RunButton() { return {"&Ausführen", "&Run"}; }
  static Text2 DoNotRunButton() { return {"&Nicht ausführen", "&Do not run"}; }
  static Text2 TrustFolderButton() { return {"Ordner &vertrauen", "&Trust the folder"}; }

 private:
  std::string path_;
  bool allowAll_ = false;
  std::optional<bool> decision_ = true;  // the empty project of a new window
};

}  // namespace telvarin
