/*
 * Resolves stored file names against the current, program and projects folders held in the one
 * shared AppFolders. In both resolvers each later check that finds a file replaces the earlier
 * result, so a file in the projects folder wins.
 */
#include "core/folders.h"

#include <sys/stat.h>

namespace telvarin {

AppFolders& Folders() {
  static AppFolders folders;
  return folders;
}

std::string BareFileName(std::string_view path) {
  // Both separators count: C:\a\b.dat gives b.dat, and a path ending in a separator gives an empty
  // name.
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string InFolder(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string s(folder);
  if (s.back() != '/') s += '/';
  return s + std::string(name);
}

bool FileExists(const std::string& path) {
  struct stat st;
  // Only regular files count; an existing folder answers false.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ResolveNearProject(const std::string& stored, bool orCurrentFolder) {
  std::string path = stored;
  const std::string bare = BareFileName(stored);
  // An empty bare name (an empty path or a trailing separator) returns the path unchanged.
  if (bare.empty()) return path;
  if (FileExists(bare)) path = bare;
  const std::string& projects = Folders().Projects;
  if (!projects.empty() && FileExists(InFolder(projects, bare))) path = InFolder(projects, bare);
  if (orCurrentFolder && !path.empty() && !FileExists(path)) path = bare;
  return path;
}

std::string ResolveInProgramFolders(const std::string& stored) {
  std::string path = stored;
  const std::string bare = BareFileName(stored);
  if (bare.empty()) return path;
  if (FileExists(InFolder(Folders().Program, bare))) path = InFolder(Folders().Program, bare);
  const std::string& projects = Folders().Projects;
  if (!projects.empty() && FileExists(InFolder(projects, bare))) path = InFolder(projects, bare);
  return path;
}

}  // namespace telvarin
