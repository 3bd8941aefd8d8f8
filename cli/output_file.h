// Output files that cannot destroy what they should not: written to a
// temporary file beside the target and renamed over it once complete (an
// interrupted write never leaves half a file), a symbolic link followed and
// its target replaced, an existing file's permissions kept, anything that
// exists and is not a regular file (FIFO, device, directory) refused, and
// "-" for standard output where the option allows it.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace telvarin::cli {

class OutputFile {
 public:
  // Checks the path at once, before any work is done; a CliError names it.
  // what names the output in messages ("--vcd", "OUT").
  OutputFile(std::string what, std::string path, bool stdoutAllowed);
  ~OutputFile();  // an uncommitted temporary file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& Path() const { return path_; }
  bool IsStdout() const { return stdout_; }
  // The stream to write to; the temporary file is created on first use.
  std::FILE* Stream();
  // Flushes, checks for write errors and puts the file in place.
  void Commit();

  // Refuses two outputs that name the same file (or both standard output).
  static void CheckDistinct(const std::vector<const OutputFile*>& outputs);

 private:
  void Fail(const std::string& reason) const;
  std::string what_, path_;
  std::string target_;  // the file replaced in the end (a link's target)
  bool stdout_ = false;
  bool exists_ = false;
  mode_t mode_ = 0;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  std::string temp_;
  std::FILE* f_ = nullptr;
  bool committed_ = false;
};

// Writes a whole file through an OutputFile.
void WriteOutput(OutputFile& out, const std::vector<uint8_t>& bytes);

// Standard output at the end of a command: flushed and checked, so that a
// full disk behind "> file" is an error and not a silent loss.
void FinishStdout();

}  // namespace telvarin::cli
