// "HARDWARE.INI": the device settings of a project by section
// "<circuit number>.<prefix><number>", circuits numbered depth first from 1.
#pragma once

#include <string>

#include "core/ini_file.h"

namespace telvarin {
class TPlatine;
}

namespace telvarin::hw {

void WriteHardwareIni(TPlatine& root, IniFile& file);
void ReadHardwareIni(TPlatine& root, const IniFile& file);
// The file itself; Save returns the reason of a failure or an empty text.
std::string SaveHardwareIni(TPlatine& root, const std::string& path);
bool LoadHardwareIni(TPlatine& root, const std::string& path);

}  // namespace telvarin::hw
