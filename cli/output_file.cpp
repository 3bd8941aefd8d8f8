/*
 * Writes a command's output so that an existing file is replaced only once the new content is
 * complete. The constructor resolves the target by following links and canonicalising its
 * directory, checks that the directory is writable and that any existing target is a regular file,
 * and records that file's mode and identity. Stream creates a hidden temporary file beside the
 * target on first use. Commit flushes, syncs and closes it, then renames it over the target; the
 * destructor removes a temporary file that was never committed. "-" stands for standard output,
 * and CheckDistinct rejects two outputs that name the same file.
 */
#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "cli/errors.h"

namespace telvarin::cli {

namespace {

std::string DirOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "a/b" gives "a", "/x" gives "/", and "x" gives ".".
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file that is finally written; a link to a
// file that does not exist yet names the file to create.
std::string FollowLinks(const std::string& path) {
  std::string p = path;
  // After 40 links without reaching a non-link, the path fails with ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    // A link's st_size is its target's length; 255 is used when it reports 0, and one more byte
    // leaves room for readlink.
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return p;
    const std::string link(buf.data(), static_cast<size_t>(n));
    // A relative link target is resolved against the directory of the link itself.
    p = link.front() == '/' ? link : DirOf(p) + "/" + link;
  }
  errno = ELOOP;
  throw CliError{path + ": " + std::strerror(ELOOP)};
}

const char* KindOf(mode_t m) {
  if (S_ISDIR(m)) return "a directory";
  if (S_ISFIFO(m)) return "a FIFO";
  if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
  if (S_ISSOCK(m)) return "a socket";
  return "not a regular file";
}

}  // namespace

OutputFile::OutputFile(std::string what, std::string path, bool stdoutAllowed)
    : what_(std::move(what)), path_(std::move(path)) {
  if (path_ == "-") {
    if (!stdoutAllowed) Fail("standard output cannot take this output; name a file");
    stdout_ = true;
    return;
  }
  if (path_.empty()) Fail("needs a file name");
  target_ = FollowLinks(path_);
  // One spelling per file, so that two outputs naming it are caught.
  const std::string dir = DirOf(target_);
  char* real = ::realpath(dir.c_str(), nullptr);
  if (!real) Fail(std::strerror(errno));
  // Only the directory goes through realpath, since the file itself need not exist yet.
  target_ = std::string(real) + "/" + target_.substr(target_.find_last_of('/') + 1);
  std::free(real);
  if (::access(dir.c_str(), W_OK) != 0) Fail(std::strerror(errno));
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) Fail(std::string("is ") + KindOf(st.st_mode) + "; refusing to replace it");
    exists_ = true;
    // The permission bits are kept so the replacement file gets the same mode in Stream.
    mode_ = st.st_mode & 07777;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
  } else if (errno != ENOENT) {
    Fail(std::strerror(errno));
  }
}

OutputFile::~OutputFile() {
  // Standard output is never closed here.
  if (f_ && !stdout_) std::fclose(f_);
  if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
}

void OutputFile::Fail(const std::string& reason) const {
  // With an empty path the message names the output instead, as in "OUT: needs a file name".
  throw CliError{(path_.empty() ? what_ : path_) + ": " + reason};
}

std::FILE* OutputFile::Stream() {
  if (f_) return f_;
  if (stdout_) return f_ = stdout;
  const std::string dir = DirOf(target_);
  const std::string base = target_.substr(target_.find_last_of('/') + 1);
  // The temporary file sits in the target's directory so that rename can replace the target in a
  // single step.
  std::string temp = dir + "/." + base + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) Fail(std::strerror(errno));
  temp_ = temp;
  // The new file gets the old one's permissions, or those a new file would
  // get (mkstemp makes it private).
  mode_t mode = mode_;
  if (!exists_) {
    // umask can only be read by setting it, so it is set back at once. With mask 022, a new file
    // gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  f_ = ::fdopen(fd, "wb");
  if (!f_) {
    const int e = errno;
    ::close(fd);
    Fail(std::strerror(e));
  }
  return f_;
}

void OutputFile::Commit() {
  std::FILE* f = Stream();
  if (stdout_) {
    // For standard output, committing only flushes it.
    if (std::fflush(f) != 0 || std::ferror(f)) Fail(std::strerror(errno ? errno : EIO));
    committed_ = true;
    return;
  }
  errno = 0;
  bool ok = std::fflush(f) == 0 && !std::ferror(f);
  int err = errno;
  // fsync runs only if the flush succeeded, and the first error found is the one reported.
  if (ok && ::fsync(fileno(f)) != 0) ok = false, err = errno;
  if (std::fclose(f) != 0 && ok) ok = false, err = errno;
  // f_ is cleared so the destructor does not close the file again. After a failure committed_
  // stays false, so the temporary file is unlinked.
  f_ = nullptr;
  if (!ok) Fail(std::strerror(err ? err : EIO));
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(std::strerror(errno));
  committed_ = true;
}

void OutputFile::CheckDistinct(const std::vector<const OutputFile*>& outputs) {
  for (size_t i = 0; i < outputs.size(); ++i)
    for (size_t k = 0; k < i; ++k) {
      const OutputFile& a = *outputs[k];
      const OutputFile& b = *outputs[i];
      const bool same = (a.stdout_ && b.stdout_) ||
                        (!a.stdout_ && !b.stdout_ &&
                         ((a.exists_ && b.exists_ && a.dev_ == b.dev_ && a.ino_ == b.ino_) || a.target_ == b.target_));
      if (same)
        throw CliError{b.what_ + " and " + a.what_ + " name the same file (" + b.path_ + "); each output needs its own"};
    }
}

void WriteOutput(OutputFile& out, const std::vector<uint8_t>& bytes) {
  std::FILE* f = out.Stream();
  // A short write throws before Commit, so the target is left untouched and the destructor removes
  // the temporary file.
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    const int e = errno;
    throw CliError{out.Path() + ": " + std::strerror(e ? e : EIO)};
  }
  out.Commit();
}

void FinishStdout() {
  // errno is cleared so that an older error is not reported in place of this one.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw CliError{std::string("standard output: ") + std::strerror(errno ? errno : EIO)};
}

}  // namespace telvarin::cli
