// Reading the PROJECT argument: a regular file, loaded as a project (".prj")
// or macro (".mak"); a failure names the file, the loader's reason and where
// in the file it happened.
#pragma once

#include <memory>
#include <string>

#include "project/project_file.h"

namespace telvarin::cli {

// The bytes of a readable regular file; anything else is a CliError naming
// the path and the reason.
std::vector<uint8_t> ReadInputFile(const std::string& path);

// Opening a project makes its folder the projects folder, where stored file
// names are looked for. Only commands that run the project (forRunning)
// load the user libraries it names; listing and converting never do.
std::unique_ptr<Project> LoadInput(const std::string& path, bool forRunning = false);

// "Stream-Read-Fehler at byte 1234, object 17 (TBTAnd)": the loader's text,
// then where the reader stood and the record it was reading.
std::string DescribeLoadError(const StreamError& e);

}  // namespace telvarin::cli
