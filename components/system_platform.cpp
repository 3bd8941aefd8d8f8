// The Linux side of the system components: starting programs without a
// shell, and the companion program's local socket.
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "components/system.h"

// Handed to each child so that it starts with this process's environment.
extern char** environ;

namespace telvarin {

namespace {

// True only for a regular file that access reports as executable, so directories and missing paths
// are excluded.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Tries each PATH entry in order and returns the first executable match, skipping empty entries.
// For "/usr/bin::/bin" it tries /usr/bin/name and then /bin/name; start <= size lets the last
// entry be read, and start then passes the end.
std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string dirs(path);
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      const std::string candidate = dir + "/" + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

// Collects children that have already exited, without waiting for the rest.
SpawnLauncher::~SpawnLauncher() { Reap(); }

// A name containing a slash is used only if it is executable. A bare name is tried in the current
// directory first (given a "./" prefix) and then on PATH. Anything not found goes to xdg-open with
// the file as its argument.
std::vector<std::string> SpawnLauncher::Command(const std::string& file, const std::string& parameters) {
  std::string program;
  if (file.find('/') != std::string::npos) {
    if (IsExecutableFile(file)) program = file;
  } else if (!IsExecutableFile(file)) {
    program = FindInPath(file);
  } else {
    program = "./" + file;
  }
  // A name beginning with "-" must not pass for an option of the opener.
  if (program.empty()) return {"xdg-open", file[0] == '-' ? "./" + file : file};
  std::vector<std::string> argv{program};
  for (std::string& a : SplitArguments(parameters)) argv.push_back(std::move(a));
  return argv;
}

// Finished children are collected first, so the list holds only running ones.
void SpawnLauncher::Open(const std::string& file, const std::string& parameters) {
  Reap();
  const int pid = Start(Command(file, parameters));
  if (pid > 0) children_.push_back(pid);
}

// argv points into the strings of args, which must outlive the spawn call. Only xdg-open is looked
// up on PATH by posix_spawnp; other programs already carry a path. Returns -1 if spawning fails.
int SpawnLauncher::Start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child gets no input from us; xdg-open's complaints stay out of our
  // output.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const bool opener = args[0] == "xdg-open";
  if (opener) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int rc = opener ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void SpawnLauncher::Reap() {
  // waitpid with WNOHANG returns 0 while a child runs; its pid or -1 drops it from the list.
  std::erase_if(children_, [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Blocks until every recorded child has exited.
void SpawnLauncher::WaitForChildren() {
  for (int pid : children_) ::waitpid(pid, nullptr, 0);
  children_.clear();
}

// One launcher lives for the whole process; its destructor collects exited children at exit.
ProgramLauncher& DefaultLauncher() {
  static SpawnLauncher launcher;
  return launcher;
}

// ---- the companion's socket --------------------------------------------------------------

std::string CompanionSocketPath() {
  // Uses the runtime directory if set and not empty, otherwise a per-user name under /tmp.
  if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) return std::string(dir) + "/TKlangora.sock";
  return "/tmp/TKlangora-" + std::to_string(::getuid()) + ".sock";
}

// Opens a new connection for each message and drops it silently on any failure, including a path
// too long for sun_path. The message is three 32-bit words, lowest byte first. MSG_NOSIGNAL avoids
// SIGPIPE if the peer has closed, and one reply byte is awaited for up to a second, then ignored.
void SocketCompanionLink::Send(uint32_t function, int32_t value) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path_.size() >= sizeof addr.sun_path) return;
  std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  const timeval timeout{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    uint8_t message[12];
    const uint32_t words[3] = {kCompanionMessage, function, static_cast<uint32_t>(value)};
    for (int w = 0; w < 3; ++w)
      for (int b = 0; b < 4; ++b) message[4 * w + b] = static_cast<uint8_t>(words[w] >> (8 * b));
    if (::send(fd, message, sizeof message, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof message)) {
      uint8_t handled;
      (void)::recv(fd, &handled, 1, 0);
    }
  }
  ::close(fd);
}

CompanionLink& DefaultCompanionLink() {
  // Built once, on first use, with the socket path of that moment.
  static SocketCompanionLink link(CompanionSocketPath());
  return link;
}

}  // namespace telvarin
