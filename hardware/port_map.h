// Which device is COM n: /dev/ttyS{n-1} unless a setting or a run's
// override names another path (/dev/ttyUSB0, /dev/serial/by-id/..., a
// pseudo-terminal).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telvarin::hw {

inline constexpr int kMaxComNumber = 19;

std::string ComDevicePath(int com);
// An empty path restores the default. Numbers outside 1..19 are ignored.
void SetComDevicePath(int com, std::string path);
void ResetComDevicePaths();

// "COM3=/dev/pts/5" (COM without regard to case): maps the port for this
// run. Returns an error text, empty on success.
std::string ApplyPortOverride(std::string_view assignment);

// Device paths offered in the port dialogs: ttyS, ttyUSB, ttyACM and the
// stable names under /dev/serial/by-id, those that exist.
std::vector<std::string> SerialDeviceCandidates();

}  // namespace telvarin::hw
