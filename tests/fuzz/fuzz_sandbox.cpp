#include "tests/fuzz/fuzz_sandbox.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "components/system.h"
#include "core/folders.h"
#include "hardware/serial_line_fake.h"

namespace telvarin::fuzz {

namespace {

namespace fs = std::filesystem;

struct Sandbox {
  std::string folder;
  std::unique_ptr<hw::FakeSerialPorts> ports;

  Sandbox() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/telvarin-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      std::perror("telvarin fuzz sandbox");
      std::abort();
    }
    folder = pattern + "/";
    // The folders the components write to and the sampler's work files. The
    // working folder stays (libFuzzer reads its folders relative to it);
    // telvarin.sh starts the targets in a temporary one.
    ::setenv("TMPDIR", pattern.c_str(), 1);
    Folders().Program = folder;
    Folders().Projects = folder;
    UseQuietDefaults();
    ports = std::make_unique<hw::FakeSerialPorts>();
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

Sandbox& TheSandbox() {
  static Sandbox sandbox;
  return sandbox;
}

}  // namespace

const std::string& SandboxFolder() { return TheSandbox().folder; }

Input::Input() {
  Sandbox& sandbox = TheSandbox();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(sandbox.folder, ec)) fs::remove_all(entry.path(), ec);
  Folders().Program = Folders().Projects = sandbox.folder;
  // What the last input's circuit wrote to its serial ports is forgotten.
  hw::FakeSerialWorld& world = *sandbox.ports->World;
  const std::lock_guard lock(world.Lock);
  world.Incoming.clear();
  world.Written.clear();
  world.Opened.clear();
}

}  // namespace telvarin::fuzz

// libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  telvarin::fuzz::SandboxFolder();
  return 0;
}
