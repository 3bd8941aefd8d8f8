// The front panel's companion settings file beside a project
// ("NAME_Default.set", see TFrontplatte::DefaultSettingsPath): the element
// states and the window's place. It is written with every save of the
// project (also "comp.mod") and when the program ends, and read after
// loading when the panel remembers its last setting.
#pragma once

#include <string>

namespace telvarin {

struct Project;

// Writes the companion of the project file `projectPath`; the reason when
// it could not be written, empty when it was.
std::string WritePanelCompanion(const Project& project, const std::string& projectPath);

// Reads the companion when the panel remembers its last setting; true when
// a file was there and read.
bool ReadPanelCompanion(Project& project, const std::string& projectPath);

}  // namespace telvarin
