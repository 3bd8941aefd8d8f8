// The folders stored file names are resolved against: the program folder
// (where the program lives; recorder logs and byte files go there) and the
// projects folder (where the last project was opened or saved). A stored
// path may come from another machine, in either separator style.
#pragma once

#include <string>
#include <string_view>

namespace telvarin {

struct AppFolders {
  std::string Program;   // empty: the current folder
  std::string Projects;  // empty: none yet
};

AppFolders& Folders();

// The name after the last "/" or "\".
std::string BareFileName(std::string_view path);
// folder + "/" + name; the name alone when the folder is empty.
std::string InFolder(std::string_view folder, std::string_view name);
bool FileExists(const std::string& path);

// A stored path looked for where the project is: the bare name when the
// current folder holds such a file, then the projects folder's file of
// that name. With orCurrentFolder, a path that still names no file (and is
// not empty) becomes the bare name in the current folder.
std::string ResolveNearProject(const std::string& stored, bool orCurrentFolder);

// The program folder's file of that name when it exists, then the projects
// folder's file of that name when it exists; otherwise the path itself.
std::string ResolveInProgramFolders(const std::string& stored);

}  // namespace telvarin
