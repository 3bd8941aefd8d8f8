/*
 * Creates a unique folder under TMPDIR (or /tmp when that is unset or empty), points HOME, the XDG
 * folders and both temporary-folder variables into it, and makes it the working folder. The
 * destructor removes the folder through RemoveFolder. Failing to create or enter the folder ends
 * the process with status 2.
 */
#include "tests/support/sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace telvarin::test {

namespace fs = std::filesystem;

Sandbox::Sandbox() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/telvarin-test-XXXXXX";
  // mkdtemp replaces the six X's in place, which is why the pattern is passed as a writable
  // buffer.
  if (!::mkdtemp(pattern.data())) {
    std::perror("telvarin test sandbox");
    std::exit(2);
  }
  folder_ = pattern + "/";
  const std::string home = folder_ + "home";
  const std::string runtime = folder_ + "runtime";
  const std::string temp = folder_ + "tmp";
  // Only the config, cache and data folders are created; the state folder is named in the
  // environment but left for programs to make.
  fs::create_directories(home + "/.config");
  fs::create_directories(home + "/.cache");
  fs::create_directories(home + "/.local/share");
  fs::create_directories(temp);
  ::mkdir(runtime.c_str(), 0700);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("TMPDIR", temp.c_str(), 1);
  ::setenv("TEST_TMPDIR", temp.c_str(), 1);
  // Relative paths that tests and started programs use resolve inside the sandbox.
  if (::chdir(folder_.c_str()) != 0) {
    std::perror("telvarin test sandbox");
    std::exit(2);
  }
}

Sandbox::~Sandbox() { RemoveFolder(folder_); }

void RemoveFolder(const fs::path& folder) {
  std::error_code ec;
  // Every entry gets owner permissions first, since a read-only folder would stop remove_all; an
  // error ends the walk and is otherwise ignored.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  // Errors stay in ec, so a folder that is already gone does not throw.
  fs::remove_all(folder, ec);
}

}  // namespace telvarin::test
