/*
 * Replaces a file by writing the bytes into a uniquely named temporary beside the real target,
 * then copying the old owner and mode onto it, syncing, closing it and renaming it over the
 * target, and finally syncing the folder. ResolveSymlinks runs first, so the rename replaces the
 * file a link points to and leaves the link in place. Any failure before the rename unlinks the
 * temporary and reports through Fail, using the errno saved at the failing step.
 */
#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace telvarin {

namespace fs = std::filesystem;

namespace {

// Returns false in every case, so callers can return its result directly; the message is built
// only when `error` is given.
bool Fail(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  return false;
}

// Loops because write may accept fewer bytes than asked; EINTR retries, and any other error
// returns with errno left for the caller.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Opens a new file with a name of its own beside `target`.
int CreateTemporary(const fs::path& target, std::string& tempPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = (target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                         std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                   .string();
    // The process id plus the shared counter make clashes unlikely; O_EXCL turns a clash into
    // EEXIST, which tries the next name, up to 100 times, while any other error returns at once.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string ResolveSymlinks(const std::string& path) {
  fs::path p = path;
  for (int level = 0; level < 40; ++level) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) return p.string();
    // A relative link target is taken from the link's own folder, not from the current directory.
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return path;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  const fs::path target = ResolveSymlinks(path);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;

  std::string tempPath;
  const int fd = CreateTemporary(target, tempPath);
  if (fd < 0) return Fail(error, target.string(), errno);

  bool ok = WriteAll(fd, bytes);
  // errno is saved at once, because the later calls would overwrite it.
  int err = errno;
  if (ok && existed) {
    // Owner first: changing it may clear set-id bits, which the mode restores.
    // (A file owned by someone else becomes ours when we may not give it away.)
    [[maybe_unused]] const int owned = ::fchown(fd, old.st_uid, old.st_gid);
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    err = errno;
  }
  if (ok) {
    ok = ::fsync(fd) == 0;
    err = errno;
  }
  // A close error counts only when nothing failed before, so the first error is the one reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tempPath.c_str());
    return Fail(error, target.string(), err);
  }
  // Make the rename itself durable; a failure here loses nothing already written.
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace telvarin
