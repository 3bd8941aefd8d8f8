/*
 * Reads the PROJECT argument and loads it into a Project. ReadInputFile first uses stat to require
 * a regular file, then reads it whole in 64 KiB chunks. LoadInput sets the projects folder and the
 * user-library switch, then passes the bytes to LoadProjectBytes. A StreamError from the loader
 * becomes a CliError described by DescribeLoadError, and each load warning goes to standard error.
 */
#include "cli/load.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/errors.h"
#include "components/bt_dll.h"
#include "core/encoding.h"
#include "core/folders.h"

namespace telvarin::cli {

std::vector<uint8_t> ReadInputFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw CliError{path + ": " + std::strerror(errno)};
  // A directory or a FIFO would fail or block somewhere inside the reader.
  if (S_ISDIR(st.st_mode)) throw CliError{path + ": is a directory, not a project file"};
  if (!S_ISREG(st.st_mode)) throw CliError{path + ": not a regular file"};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw CliError{path + ": " + std::strerror(errno)};
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  // errno is saved before fclose, which could overwrite it.
  const bool failed = std::ferror(f);
  const int err = errno;
  std::fclose(f);
  if (failed) throw CliError{path + ": " + std::strerror(err)};
  return bytes;
}

std::string DescribeLoadError(const StreamError& e) {
  std::string s = e.what();
  // When the reader's position is unknown (kNoOffset), the record reads " in object 17"; otherwise
  // it follows the offset as ", object 17".
  if (e.Offset != StreamError::kNoOffset) s += " at byte " + std::to_string(e.Offset);
  if (e.Record > 0) {
    s += (e.Offset != StreamError::kNoOffset ? ", object " : " in object ") + std::to_string(e.Record);
    if (!e.ClassName.empty()) s += " (" + Cp1252ToUtf8(e.ClassName) + ")";
  }
  return s;
}

std::unique_ptr<Project> LoadInput(const std::string& path, bool forRunning) {
  const std::vector<uint8_t> bytes = ReadInputFile(path);
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // If the absolute path cannot be formed, the projects folder keeps its previous value.
  if (!ec) Folders().Projects = absolute.parent_path().string();
  // LoadUserLibraries is a global switch, so it is set on every load before LoadProjectBytes reads
  // it.
  LoadUserLibraries = forRunning;
  auto project = std::make_unique<Project>();
  try {
    LoadProjectBytes(bytes, *project, IsCompiledProjectName(path));
  } catch (const StreamError& e) {
    throw CliError{path + ": " + DescribeLoadError(e)};
  }
  // Settings that could not be used as stored were brought to runnable
  // values; the load went on, and the user hears of each object once.
  for (const LoadWarning& w : project->Warnings)
    std::fprintf(stderr, "telvarin-cli: %s: warning: %s\n", path.c_str(), w.Line().c_str());
  return project;
}

}  // namespace telvarin::cli
