/*
 * Keeps, for each COM number 1..kMaxComNumber, a saved device path and a per-run override, and
 * resolves a number to a path: the override first, then the saved choice, then /dev/ttyS with the
 * number minus one. It parses command-line overrides, lists candidate serial devices, and saves or
 * loads the saved choices in an INI file. They are stored either in a section of their own or as a
 * key in other sections.
 */
#include "hardware/port_map.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/ini_file.h"

namespace telvarin::hw {

namespace {

struct Choice {
  std::string Lasting;   // the user's choice, saved
  std::string Override;  // this run's, never saved
};

// Sized one larger so COM numbers index it directly; entry 0 stays unused.
std::array<Choice, kMaxComNumber + 1>& Choices() {
  static std::array<Choice, kMaxComNumber + 1> choices;
  return choices;
}

bool InRange(int com) { return com >= 1 && com <= kMaxComNumber; }

// COM1 maps to /dev/ttyS0, COM2 to /dev/ttyS1.
std::string DefaultPath(int com) { return "/dev/ttyS" + std::to_string(com - 1); }

}  // namespace

std::string ComDevicePath(int com) {
  if (!InRange(com)) return {};
  const Choice& c = Choices()[com];
  if (!c.Override.empty()) return c.Override;
  return c.Lasting.empty() ? DefaultPath(com) : c.Lasting;
}

void SetComDevicePath(int com, std::string path) {
  if (!InRange(com)) return;
  // A path equal to the default is stored empty, so only real deviations are saved.
  if (path == DefaultPath(com)) path.clear();
  Choices()[com].Lasting = std::move(path);
}

std::string ComDeviceSetting(int com) { return InRange(com) ? Choices()[com].Lasting : std::string(); }

void SetComDeviceOverride(int com, std::string path) {
  if (InRange(com)) Choices()[com].Override = std::move(path);
}

void ResetComDevicePaths() {
  for (auto& c : Choices()) c = Choice{};
}

std::string ApplyPortOverride(std::string_view a) {
  const std::size_t eq = a.find('=');
  const std::string_view name = a.substr(0, eq);
  auto bad = [&] {
    return "--port needs COMn=PATH with n from 1 to " + std::to_string(kMaxComNumber) + ", not \"" + std::string(a) +
           "\"";
  };
  // Returns an error text, or an empty text on success. The name must be "COM" plus one or two
  // digits, and clearing bit 0x20 makes the letters case-insensitive, so "com3=/dev/ttyUSB0" is
  // accepted.
  if (eq == std::string_view::npos || name.size() < 4 || name.size() > 5) return bad();
  for (int i = 0; i < 3; ++i)
    if ((name[i] & ~0x20) != "COM"[i]) return bad();
  int n = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return bad();
    n = n * 10 + (c - '0');
  }
  const std::string_view path = a.substr(eq + 1);
  // "COM0=/dev/x" is rejected for its number, "COM2=" for its empty path.
  if (n < 1 || n > kMaxComNumber || path.empty()) return bad();
  SetComDeviceOverride(n, std::string(path));
  return {};
}

std::vector<std::string> SerialDeviceCandidates() {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  // Every entry under by-id is kept, but in /dev only names starting ttyS, ttyUSB or ttyACM are. A
  // missing directory sets ec and is skipped instead of throwing.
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

void WriteComDevicePaths(IniFile& ini) {
  // The section is erased first, so choices that were cleared disappear from the file.
  ini.EraseSection(kPortSection);
  for (int n = 1; n <= kMaxComNumber; ++n)
    if (const std::string& p = Choices()[n].Lasting; !p.empty()) ini.WriteString(kPortSection, "COM" + std::to_string(n), p);
}

void ReadComDevicePaths(const IniFile& ini) {
  for (int n = 1; n <= kMaxComNumber; ++n) {
    const std::string p = ini.ReadString(kPortSection, "COM" + std::to_string(n), "");
    if (!p.empty()) SetComDevicePath(n, p);
  }
}

void WriteDevicePathKey(IniFile& ini, const std::string& section, int com) {
  if (const std::string p = ComDeviceSetting(com); !p.empty()) ini.WriteString(section, kDevicePathKey, p);
}

void ReadDevicePathKey(const IniFile& ini, const std::string& section, int com) {
  if (const std::string p = ini.ReadString(section, kDevicePathKey, ""); !p.empty()) SetComDevicePath(com, p);
}

void ReadDevicePathKeys(const IniFile& ini) {
  for (const std::string& section : ini.ReadSections())
    if (ini.ValueExists(section, kDevicePathKey)) ReadDevicePathKey(ini, section, ini.ReadInteger(section, "COM", 0));
}

}  // namespace telvarin::hw
