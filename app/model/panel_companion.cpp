/*
 * Writes and reads the front panel's companion settings file, turning exceptions from writing into
 * a returned reason and skipping both steps when the project has no file path.
 */
#include "app/model/panel_companion.h"

#include <exception>
#include <filesystem>

#include "project/project_file.h"

namespace telvarin {

std::string WritePanelCompanion(const Project& project, const std::string& projectPath) {
  if (projectPath.empty()) return {};  // a project without a file has no companion
  try {
    project.Panel.WriteDefaultSettings(projectPath);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

bool ReadPanelCompanion(Project& project, const std::string& projectPath) {
  if (projectPath.empty() || !project.Panel.RememberLastSetting) return false;
  std::error_code ec;
  // A missing file is not an error: the result is false, and the panel keeps its current state.
  if (!std::filesystem::is_regular_file(TFrontplatte::DefaultSettingsPath(projectPath), ec)) return false;
  project.Panel.ReadDefaultSettings(projectPath);
  return true;
}

}  // namespace telvarin
