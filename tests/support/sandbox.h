// Every test program runs in a sandbox: a fresh folder that is the working
// folder, the temporary folder, the home and the configuration, cache and
// runtime folders of the process and of every program it starts. Whatever a
// test, the toolkit or a program under test writes lands there, and the
// folder is removed when the tests end.
#pragma once

#include <filesystem>
#include <string>

namespace telvarin::test {

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  // The folder, with a trailing '/'.
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

// The model's outside facilities (program start, companion messages) do
// nothing unless a test installs its own.
void UseQuietFacilities();

// Removes a folder and what it holds, giving permissions back first so that
// what a test made read-only goes too.
void RemoveFolder(const std::filesystem::path& folder);

}  // namespace telvarin::test
