/*
 * Reads and writes project and macro files. Either file is a five-byte header whose fourth byte is
 * the format version, followed by the circuit, a page's data and the window record, in the same
 * order both ways. A compiled project puts kCompiledPrefixCount integers first and is recognised
 * on load by its file name alone. Files are read whole into memory and written through a part file
 * renamed over the target; stream errors are rethrown as FileErrors naming the path.
 */
#include "core/project_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <random>
#include <fstream>
#include <iterator>

#include "core/bt_makro.h"

namespace telvarin {

std::vector<uint8_t> FileHeader() { return {2, 0x3E, 0xBC, static_cast<uint8_t>(kFormatVersion), 0}; }

int ReadFileHeader(TReader& r) {
  // Not validated: only the version byte is used.
  uint8_t header[5];
  r.Read(header, sizeof header);
  return header[3];
}

void LoadProjectBytes(const std::vector<uint8_t>& bytes, Project& project) { LoadProjectBytes(bytes, project, false); }

void LoadProjectBytes(const std::vector<uint8_t>& bytes, Project& project, bool compiled) {
  TReader r(bytes);
  // The prefix values are read and dropped; nothing after them depends on them.
  if (compiled)
    for (int i = 0; i < kCompiledPrefixCount; ++i) r.ReadInteger();
  // The warnings of what was read also when a later record ends the load.
  struct KeepWarnings {
    TReader& r;
    Project& p;
    ~KeepWarnings() { p.Warnings = r.Warnings().List(); }
  } keep{r, project};
  project.Version = ReadFileHeader(r);
  // Each part begins where the previous one stopped, so this order must match SaveProjectBytes.
  project.Root.LoadCircuit(r, project.Version);
  project.Panel.MainPage.ReadPageData(r, project.Version);
  project.Panel.ReadWindowRecord(r, project.Version);
  project.Root.TidyAll();
  project.Root.SelectAll(false);
}

std::vector<uint8_t> SaveProjectBytes(const Project& project) {
  TWriter w;
  const std::vector<uint8_t> header = FileHeader();
  w.Write(header.data(), header.size());
  project.Root.SaveCircuit(w, false);
  project.Panel.MainPage.WritePageData(w);
  project.Panel.WriteWindowRecord(w);
  return w.Take();
}

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(path, std::strerror(errno));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileError(path, std::strerror(errno));
  return bytes;
}

// Written beside the target and renamed over it, so that a failed write
// never leaves a half file under the file's name.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) throw FileError(path, std::strerror(errno));
  // fsync runs before the rename so the data is on disk before the name points at it, and errno is
  // saved before fclose can change it.
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
                  fsync(fileno(f)) == 0;
  const int err = errno;
  std::fclose(f);
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    // A failed write reports the errno saved before fclose, and a failed rename reports the
    // current one; the part file is removed in both cases.
    const int e = ok ? errno : err;
    std::remove(temp.c_str());
    throw FileError(path, std::strerror(e));
  }
}

}  // namespace

bool IsCompiledProjectName(const std::string& path) {
  // With no slash, npos + 1 wraps to 0 and the whole path is the base name.
  const std::string base = path.substr(path.find_last_of('/') + 1);
  if (base.size() != std::strlen(kCompiledProjectName)) return false;
  for (std::size_t i = 0; i < base.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(base[i])) != kCompiledProjectName[i]) return false;
  return true;
}

std::vector<uint8_t> SaveCompiledProjectBytes(const Project& project, const std::function<int32_t()>& random) {
  std::random_device device;
  std::uniform_int_distribution<int32_t> pick(0, kCompiledPrefixMax);
  TWriter w;
  // A caller-supplied generator makes the prefix repeatable; otherwise each value is drawn
  // uniformly from 0 to kCompiledPrefixMax.
  for (int i = 0; i < kCompiledPrefixCount; ++i) w.WriteInteger(random ? random() : pick(device));
  const std::vector<uint8_t> body = SaveProjectBytes(project);
  w.Write(body.data(), body.size());
  return w.Take();
}

void SaveCompiledProject(const std::string& path, const Project& project) {
  WriteFile(path, SaveCompiledProjectBytes(project));
}

void LoadProject(const std::string& path, Project& project) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  try {
    LoadProjectBytes(bytes, project, IsCompiledProjectName(path));
  } catch (const StreamError& e) {
    throw FileError(path, e.what());
  }
}

void SaveProject(const std::string& path, const Project& project) { WriteFile(path, SaveProjectBytes(project)); }

std::vector<uint8_t> SaveMacroBytes(const TPlatine& circuit, const MacroPage& page, const FrontPanelModel& panel) {
  TWriter w;
  const std::vector<uint8_t> header = FileHeader();
  w.Write(header.data(), header.size());
  circuit.SaveCircuit(w, false);
  page.WritePageData(w);
  panel.WriteWindowRecord(w);
  return w.Take();
}

std::string WithMacroExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.rfind('.');
  // A dot inside a folder name is no extension: "a.b/c" becomes "a.b/c.mak", while "x.mac" becomes
  // "x.mak".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".mak";
  return path.substr(0, dot) + ".mak";
}

void SaveMacro(const std::string& path, const TPlatine& circuit, const MacroPage& page, const FrontPanelModel& panel) {
  WriteFile(WithMacroExtension(path), SaveMacroBytes(circuit, page, panel));
}

TMakro* ImportMacro(const std::string& path, TPlatine& into, std::vector<LoadWarning>* warnings) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  try {
    TReader r(bytes);
    const int version = ReadFileHeader(r);
    TMakro* macro = BuildMacro(nullptr, r, &path, version, into);
    // Warnings are appended rather than assigned, so one list can gather those of several imports.
    if (warnings) warnings->insert(warnings->end(), r.Warnings().List().begin(), r.Warnings().List().end());
    into.SelectAll(false);
    macro->SetSelected(true);
    return macro;
  } catch (const StreamError& e) {
    throw FileError(path, e.what());
  }
}

}  // namespace telvarin
