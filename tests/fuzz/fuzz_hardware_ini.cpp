// "HARDWARE.INI" read into a project with every hardware device: the
// settings taken are written, and what is written reads into a fresh
// project and is written the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hardware/hardware_ini.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_projects.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  const IniFile file = IniFile::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
  Project project;
  fuzz::PlaceEveryDevice(project);
  hw::ReadHardwareIni(project.Root, file);
  IniFile once;
  hw::WriteHardwareIni(project.Root, once);

  Project again;
  fuzz::PlaceEveryDevice(again);
  hw::ReadHardwareIni(again.Root, IniFile::FromText(once.Text()));
  IniFile twice;
  hw::WriteHardwareIni(again.Root, twice);
  fuzz::Check(twice.Text() == once.Text(), "written, read and written again gives the same text");
  return 0;
}
