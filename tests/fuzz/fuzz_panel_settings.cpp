// Front-panel settings files (".EST", "_Default.set"): the reader writes
// back what it read the same; a panel with every element kind loads the
// file (answering Yes to the mismatch question), and what it then saves
// loads into a fresh panel and is saved the same.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/file_format.h"
#include "frontpanel/frontpl.h"
#include "frontpanel/settings_ini.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_projects.h"
#include "tests/fuzz/fuzz_sandbox.h"

using namespace telvarin;

namespace {

std::string Slurp(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Loads the file into a fresh panel with every element and saves it.
std::string LoadAndSave(const std::string& from, const std::string& to) {
  Project project;
  fuzz::PlaceEveryClass(project);
  project.Panel.OnMessage = [](const PanelMessage&) { return true; };
  project.Panel.LoadSettingsFile(from);
  project.Panel.SaveSettingsFile(to, "/fuzz/every_class.prj");
  return Slurp(to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SettingsIni ini = SettingsIni::Parse(text);
  fuzz::Check(SettingsIni::Parse(ini.Text()).Text() == ini.Text(), "what is written reads and writes the same");

  const std::string& folder = fuzz::SandboxFolder();
  std::ofstream(folder + "in.EST", std::ios::binary) << text;
  const std::string once = LoadAndSave(folder + "in.EST", folder + "once.EST");
  const std::string twice = LoadAndSave(folder + "once.EST", folder + "twice.EST");
  fuzz::Check(twice == once, "saved, loaded and saved again gives the same file");
  return 0;
}
