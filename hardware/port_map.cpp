#include "hardware/port_map.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace telvarin::hw {

namespace {

std::array<std::string, kMaxComNumber + 1>& Paths() {
  static std::array<std::string, kMaxComNumber + 1> paths;
  return paths;
}

}  // namespace

std::string ComDevicePath(int com) {
  if (com < 1 || com > kMaxComNumber) return {};
  const std::string& p = Paths()[com];
  return p.empty() ? "/dev/ttyS" + std::to_string(com - 1) : p;
}

void SetComDevicePath(int com, std::string path) {
  if (com >= 1 && com <= kMaxComNumber) Paths()[com] = std::move(path);
}

void ResetComDevicePaths() {
  for (auto& p : Paths()) p.clear();
}

std::string ApplyPortOverride(std::string_view a) {
  const std::size_t eq = a.find('=');
  const std::string_view name = a.substr(0, eq);
  auto bad = [&] {
    return "--port needs COMn=PATH with n from 1 to " + std::to_string(kMaxComNumber) + ", not \"" + std::string(a) +
           "\"";
  };
  if (eq == std::string_view::npos || name.size() < 4 || name.size() > 5) return bad();
  for (int i = 0; i < 3; ++i)
    if ((name[i] & ~0x20) != "COM"[i]) return bad();
  int n = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return bad();
    n = n * 10 + (c - '0');
  }
  const std::string_view path = a.substr(eq + 1);
  if (n < 1 || n > kMaxComNumber || path.empty()) return bad();
  SetComDevicePath(n, std::string(path));
  return {};
}

std::vector<std::string> SerialDeviceCandidates() {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  for (const char* dir : {"/dev/serial/by-id", "/dev"}) {
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      const std::string name = e.path().filename().string();
      const bool wanted = std::string_view(dir) != "/dev" || name.rfind("ttyS", 0) == 0 ||
                          name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
      if (wanted) out.push_back(e.path().string());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace telvarin::hw
