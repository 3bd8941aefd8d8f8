/*
 * Keeps the program folder in one function-local static, shared by reference.
 */
#include "app/model/app_paths.h"

namespace telvarin {

std::string& ProgramFolder() {
  static std::string folder;
  return folder;
}

}  // namespace telvarin
