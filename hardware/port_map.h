// Which device is COM n: /dev/ttyS{n-1} unless the user's lasting choice
// (program settings, HARDWARE.INI, the device dialogs) or a run's override
// (--port) names another path (/dev/ttyUSB0, /dev/serial/by-id/..., a
// pseudo-terminal).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telvarin {
class IniFile;
}

namespace telvarin::hw {

inline constexpr int kMaxComNumber = 19;

// The path COM n opens: the run's override, else the lasting choice, else
// the default. Empty for numbers outside 1..19.
std::string ComDevicePath(int com);
// The lasting choice; an empty path (or the default's) restores the
// default. Numbers outside 1..19 are ignored.
void SetComDevicePath(int com, std::string path);
// The lasting choice only: empty while COM n opens its default.
std::string ComDeviceSetting(int com);
// For this run only: wins over the lasting choice and is never saved.
void SetComDeviceOverride(int com, std::string path);
// Forgets choices and overrides alike.
void ResetComDevicePaths();

// "COM3=/dev/pts/5" (COM without regard to case): overrides the port for
// this run. Returns an error text, empty on success.
std::string ApplyPortOverride(std::string_view assignment);

// Device paths offered in the port dialogs: ttyS, ttyUSB, ttyACM and the
// stable names under /dev/serial/by-id, those that exist.
std::vector<std::string> SerialDeviceCandidates();

// The program settings' section of lasting choices: keys "COM1" to "COM19",
// only those that differ from the default. Writing replaces the section.
inline constexpr std::string_view kPortSection = "PORTS";
void WriteComDevicePaths(IniFile& ini);
void ReadComDevicePaths(const IniFile& ini);

// A device's section of HARDWARE.INI names the device file of its COM
// number under a key of its own, when the user chose one, so that a
// compiled program and the headless runner open the same device.
inline constexpr std::string_view kDevicePathKey = "DevicePath";
void WriteDevicePathKey(IniFile& ini, const std::string& section, int com);
void ReadDevicePathKey(const IniFile& ini, const std::string& section, int com);
// Only the device files of every device section of a HARDWARE.INI (for a
// run that takes its device settings from the project).
void ReadDevicePathKeys(const IniFile& ini);

}  // namespace telvarin::hw
