// The components list: how many components of each kind a circuit uses,
// grouped by palette library in the order of the library table, followed by
// its macros (optionally with their own lists, indented). No widgets here:
// the window shows the text this builds.
#pragma once

#include <functional>
#include <string>

namespace telvarin {

class TIOBauteil;
class TPlatine;

struct ComponentsListOptions {
  // The folder holding the ".bib" files, with a trailing '/'. Libraries
  // missing there are skipped and their components not counted.
  std::string LibraryFolder;
  bool DetailedMacros = false;  // each macro's inner circuit listed below it
  bool GroupHeadlines = false;  // "--- library ---" before each library's lines
  // The device class of a hardware component (its interface's class name),
  // so that components of one class but different devices count apart.
  // Without it hardware components count by class name alone.
  std::function<std::string(const TIOBauteil&)> DeviceClass;
};

// The list of a circuit as UTF-8 lines, each ending in '\n'; every line
// begins with `indent` spaces. Names stored in Windows-1252 (macro names,
// some display names) are converted.
std::string BuildComponentsList(const TPlatine& circuit, int indent, const ComponentsListOptions& options);

}  // namespace telvarin
