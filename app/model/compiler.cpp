/*
 * Builds a standalone copy of a project. Compile checks the executable name and prepares the
 * target folder. Run then copies the running program under the new name, the language and colour
 * files, writes the compiled project with its panel companion, copies every file the components,
 * logos and panel use, and saves the hardware settings. Each step reports through Add, which
 * records a status line and passes it to OnLine; a failed copy or write increments failures_
 * without stopping the run. CopyFileSafely does every copy through a temporary file renamed over
 * the target, and the free helpers compute the dialog's default folder and executable names.
 */
#include "app/model/compiler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "app/model/panel_companion.h"
#include "components/bt_dll.h"
#include "components/files.h"
#include "components/memory.h"
#include "components/system.h"
#include "core/bt_makro.h"
#include "core/folders.h"
#include "core/iobt.h"
#include "core/language.h"
#include "frontpanel/elements_misc.h"
#include "hardware/hardware_ini.h"
#include "project/project_file.h"

namespace telvarin {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  // Each char is cast through unsigned char because tolower on a negative char value is undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string BaseName(const std::string& projectFile) {
  std::string base = BareFileName(projectFile);
  // The last dot cuts the extension, but a dot at position 0 does not: "demo.v2.prj" gives
  // "demo.v2", while ".prj" stays ".prj".
  if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

std::string WithSlash(std::string folder) {
  // An empty folder stays empty, so a path joined onto it becomes relative.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

bool IsRuntimeProgramName(std::string_view fileName) {
  std::string name = Lower(std::string(fileName));
  // Case is folded first, then one trailing ".exe" is cut: "Telvarin30.EXE" becomes "telvarin30"
  // and counts as the editor, while a bare ".exe" keeps its four characters.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return name != kEditorProgramName;
}

// For a project file named "demo.prj" this gives "Compilation_DEMO".
std::string CompileFolderSuffix(const std::string& projectFile) { return "Compilation_" + Upper(BaseName(projectFile)); }

std::string DefaultCompileFolder(const std::string& projectsFolder, const std::string& programFolder,
                                 const std::string& projectFile) {
  // An empty projects folder falls back to the program folder; the result always ends in '/'.
  const std::string base = projectsFolder.empty() ? programFolder : projectsFolder;
  return WithSlash(base) + CompileFolderSuffix(projectFile) + "/";
}

std::string CompileFolderFromChosen(const std::string& chosen, const std::string& projectFile) {
  return WithSlash(chosen) + CompileFolderSuffix(projectFile) + "/";
}

std::string DefaultExecutableName(const std::string& projectFile) {
  const std::string base = BaseName(projectFile);
  return base.empty() ? "compilation" : Lower(base);
}

std::optional<std::string> ExecutableNameRefusal(std::string_view name) {
  // A name made only of spaces is refused like an empty one.
  if (name.empty() || name.find_first_not_of(' ') == std::string_view::npos)
    return std::string(Tr("Bitte geben Sie einen Namen für die ausführbare Datei an.",
                          "Please enter a name for the executable file."));
  // Both separators are refused on every platform, as are the two folder names themselves.
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos || name == "." ||
      name == "..")
    return std::string(Tr("Der Name darf keinen Ordner enthalten.", "The name must not contain a folder."));
  if (!IsRuntimeProgramName(name))
    return std::string(Tr("Dieser Name ist dem Editor vorbehalten. Bitte wählen Sie einen anderen.",
                          "This name belongs to the editor. Please choose another one."));
  return std::nullopt;
}

std::string ExecutablePath(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  return WithSlash(folder) + name + ".EXE";
#else
  return WithSlash(folder) + name;
#endif
}

std::string CopyFileSafely(const std::string& from, const std::string& to) {
  std::error_code ec;
  // Equivalence is tested only when the target exists, since a missing target cannot be the
  // source.
  if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) return Tr("Quelle und Ziel sind dieselbe Datei", "source and target are the same file");
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return std::strerror(errno);
  struct stat st {};
  // Directories, devices and pipes are refused before any temporary file exists.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return Tr("keine Datei", "not a file");
  }
  // The target is only touched by the final rename, so a failed copy leaves an existing target as
  // it was.
  const std::string temp = to + ".part";
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    // errno is saved first because close may overwrite it.
    const int e = errno;
    ::close(in);
    return std::strerror(e);
  }
  char buffer[1 << 16];
  bool ok = true;
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A read interrupted by a signal is simply retried.
      if (errno == EINTR) continue;
      ok = false;
      err = errno;
      break;
    }
    // write may take fewer bytes than asked; the loop continues from where it stopped until all n
    // bytes are out, retrying on EINTR.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        ok = false;
        err = errno;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  // The mode again: the creation mask may have taken bits away.
  if (ok && (::fchmod(out, st.st_mode & 07777) != 0 || ::fsync(out) != 0)) ok = false, err = errno;
  // A close failure counts only when no earlier error was recorded, so the first reason is the one
  // returned.
  if (::close(out) != 0 && ok) ok = false, err = errno;
  if (ok && std::rename(temp.c_str(), to.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    // The partial temporary file is removed on any failure after it was created.
    std::remove(temp.c_str());
    return std::strerror(err);
  }
  // An empty text signals success.
  return {};
}

namespace {

void AddUnique(std::vector<std::string>& out, const std::string& path) {
  if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
}

// Walks every component of the circuit and, depth-first, the inner circuits of its macros, adding
// each file once in the order found. Sound, library, file-read and sampler paths are resolved with
// the current-folder flag set; memory and projector paths are resolved without it.
void CollectFiles(const TPlatine& circuit, std::vector<std::string>& out) {
  auto add = [&](const std::string& stored, bool orCurrentFolder) {
    if (!stored.empty()) AddUnique(out, ResolveNearProject(stored, orCurrentFolder));
  };
  for (const auto& o : circuit.Objects) {
    TBauteil* b = o.get();
    if (auto* s = dynamic_cast<TBTSound*>(b)) add(s->SoundFile, true);
    if (auto* d = dynamic_cast<TBTDLL*>(b)) add(d->LibraryPath, true);
    if (auto* f = dynamic_cast<TBTFileRead*>(b)) add(f->Path, true);
    // A memory file counts only when it is loaded at start, and a sampler path only when the
    // sampler saves.
    if (auto* m = dynamic_cast<TMemoryBT*>(b); m && m->LoadAtStart) add(m->FileName, false);
    if (auto* s = dynamic_cast<TBTSampler*>(b); s && s->Save) add(s->SavePath, true);
    // Projector pictures hang off the front element of an I/O component, not off the component
    // itself.
    if (auto* io = dynamic_cast<TIOBauteil*>(b))
      if (auto* projector = dynamic_cast<TProjektor*>(io->FrontElement))
        for (const std::string& picture : projector->Pictures) add(picture, false);
    if (auto* macro = dynamic_cast<TMakro*>(b); macro && macro->InnerCircuit()) CollectFiles(*macro->InnerCircuit(), out);
  }
}

// The logos of one page, then those of the pages of the circuit's macros.
// The circuits are walked rather than the page's elements: a macro page
// shown in the window is not among its parent's elements at that moment.
void CollectLogos(const TPlatine& circuit, const TDesign& page, std::vector<std::string>& out) {
  for (const auto& e : page.Elements)
    if (auto* logo = dynamic_cast<const TLogo*>(e.get()); logo && !logo->Path.Get().empty())
      AddUnique(out, ResolveNearProject(logo->Path.Get(), false));
  for (const auto& o : circuit.Objects)
    if (auto* macro = dynamic_cast<TMakro*>(o.get()); macro && macro->InnerCircuit())
      if (auto* inner = dynamic_cast<const TDesign*>(macro->Page.get())) CollectLogos(*macro->InnerCircuit(), *inner, out);
}

}  // namespace

std::vector<std::string> Compiler::ComponentFiles(const Project& project) {
  std::vector<std::string> files;
  CollectFiles(project.Root, files);
  return files;
}

std::vector<std::string> Compiler::LogoFiles(const Project& project) {
  std::vector<std::string> files;
  CollectLogos(project.Root, project.Panel.MainPage, files);
  return files;
}

// Only files that exist after resolution are listed, so a missing icon or help file produces no
// error line.
std::vector<std::string> Compiler::PanelFiles(const Project& project) {
  std::vector<std::string> files;
  // Looked for as the panel loads them: the program folder first.
  for (const std::string* stored : {&project.Panel.IconFile, &project.Panel.HelpFile})
    if (!stored->empty())
      if (const std::string path = ResolveInProgramFolders(*stored); FileExists(path)) AddUnique(files, path);
  return files;
}

void Compiler::Add(std::string line) {
  // The line is stored before OnLine sees it, so Lines() already includes it during the callback.
  lines_.push_back(line);
  if (OnLine) OnLine(lines_.back());
}

void Compiler::Copy(const std::string& from, const std::string& folder) {
  const std::string name = BareFileName(from);
  // Files land flat in the target folder under their bare names, whatever folder they came from.
  const std::string error = CopyFileSafely(from, WithSlash(folder) + name);
  if (error.empty()) {
    Add(name + " ... OK");
  } else {
    ++failures_;
    Add(name + " ... " + Tr("*** FEHLER ***", "*** ERROR ***") + " (" + error + ")");
  }
}

bool Compiler::Compile(const std::string& folder, const std::string& name) {
  // Lines and failure count are reset, so each call starts a fresh report.
  lines_.clear();
  failures_ = 0;
  const std::string notCreated = folder + Tr(" ... *** NICHT ERSTELLT ***", " ... *** NOT CREATED ***");
  // The name is checked before the folder is touched, so a refused name creates nothing.
  if (auto refusal = ExecutableNameRefusal(name)) {
    if (OnError) OnError(*refusal);
    Add(notCreated);
    return false;
  }
  std::error_code ec;
  if (fs::is_directory(folder, ec)) {
    // Without a ConfirmExistingFolder callback, an existing folder is used as it is.
    if (ConfirmExistingFolder && !ConfirmExistingFolder()) {
      Add(notCreated);
      return false;
    }
  } else {
    // The error code is ignored; only whether the folder now exists decides.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
      if (OnError)
        OnError(Tr("Zielverzeichnis konnte nicht angelegt werden.", "Error in creation of destination directory."));
      Add(notCreated);
      return false;
    }
  }
  Add(folder + " ... OK");
  // From here Compile returns true, however many copies fail.
  Run(folder, ExecutablePath(folder, name));
  return true;
}

void Compiler::Run(const std::string& folder, const std::string& target) {
  // The program itself, under its new name.
  {
    // The running program is copied under the chosen name; CopyFileSafely keeps its permission
    // bits, so the copy stays executable.
    const std::string error = CopyFileSafely(in_.ProgramFile, target);
    const std::string name = BareFileName(target);
    if (error.empty()) {
      Add(name + " ... OK");
    } else {
      ++failures_;
      Add(name + " ... " + Tr("*** FEHLER ***", "*** ERROR ***") + " (" + error + ")");
    }
  }
  if (!in_.LanguageFile.empty()) Copy(in_.LanguageFile, folder);
  if (!in_.ColoursFile.empty()) Copy(in_.ColoursFile, folder);

  const std::string comp = WithSlash(folder) + kCompiledProjectName;
  try {
    // An exception from SaveCompiledProject skips the companion and leaves a single error line for
    // comp.mod.
    SaveCompiledProject(comp, *in_.Source);
    Add(std::string(kCompiledProjectName) + " ... OK");
    // The panel's companion goes with it; only a failure is worth a line.
    if (const std::string error = WritePanelCompanion(*in_.Source, comp); !error.empty()) {
      ++failures_;
      Add(BareFileName(TFrontplatte::DefaultSettingsPath(comp)) + " ... " + Tr("*** FEHLER ***", "*** ERROR ***") +
          " (" + error + ")");
    }
  } catch (const std::exception& e) {
    ++failures_;
    Add(std::string(kCompiledProjectName) + " ... " + Tr("*** FEHLER ***", "*** ERROR ***") + " (" + e.what() + ")");
  }
  // The component list has no duplicates of its own; it then serves as the record of copied files,
  // so logos and panel files are not copied twice.
  std::vector<std::string> copied = ComponentFiles(*in_.Source);
  for (const std::string& file : copied) Copy(file, folder);
  for (const std::string& file : LogoFiles(*in_.Source))
    if (std::find(copied.begin(), copied.end(), file) == copied.end()) Copy(file, folder), copied.push_back(file);
  // The port driver exists only where the platform needs one.
  if (const std::string driver = WithSlash(in_.ProgramFolder) + "gwiopm.sys"; FileExists(driver)) Copy(driver, folder);
  for (const std::string& file : PanelFiles(*in_.Source))
    if (std::find(copied.begin(), copied.end(), file) == copied.end()) Copy(file, folder);

  // A fresh file replacing the old one at once: no moment without one.
  const std::string ini = WithSlash(folder) + "HARDWARE.INI";
  // SaveHardwareIni reports a failure as text, like CopyFileSafely.
  const std::string error = hw::SaveHardwareIni(in_.Source->Root, ini);
  if (error.empty()) {
    Add("HARDWARE.INI ... OK");
  } else {
    ++failures_;
    Add(std::string("HARDWARE.INI ... ") + Tr("*** FEHLER ***", "*** ERROR ***") + " (" + error + ")");
  }
  // The blank line and "Completed." are added even after failures; only Failures() tells the two
  // outcomes apart.
  Add("");
  Add(Tr("Fertig.", "Completed."));
}

}  // namespace telvarin
