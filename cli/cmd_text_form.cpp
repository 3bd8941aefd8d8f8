// telvarin-cli export / import: the JSON text form of projects and macros.
#include <memory>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/load.h"
#include "cli/output_file.h"
#include "cli/text_form.h"

namespace telvarin::cli {

namespace {

struct ConvertOptions {
  std::string In, Out;
};

int Export(const ConvertOptions& o) {
  // Export may write to standard output ("-"), and the output is checked before the project is
  // loaded, so a bad OUT fails before any reading.
  OutputFile out("OUT", o.Out, true);
  auto project = LoadInput(o.In);
  const std::string text = ExportText(*project);
  WriteOutput(out, std::vector<uint8_t>(text.begin(), text.end()));
  return 0;
}

int Import(const ConvertOptions& o) {
  // Import refuses standard output, because the result is project or macro file bytes.
  OutputFile out("OUT", o.Out, false);
  const std::vector<uint8_t> json = ReadInputFile(o.In);
  std::vector<uint8_t> bytes;
  try {
    bytes = ImportText(std::string(json.begin(), json.end()));
  } catch (CliError& e) {
    // The input path is added to the message so a text error names its file; the rethrow keeps the
    // error's status.
    e.Message = o.In + ": " + e.Message;
    throw;
  }
  WriteOutput(out, bytes);
  return 0;
}

}  // namespace

void AddExportCommand(CLI::App& app, Action& action) {
  auto o = std::make_shared<ConvertOptions>();
  CLI::App* sub = app.add_subcommand(
      "export", "Write a project or macro as JSON text: stable, one line per object, for diffs and scripts");
  AddProjectArgument(*sub, o->In);
  sub->add_option("OUT", o->Out, "the JSON file (- for standard output)")->required()->type_name("OUT.json");
  // The callback only stores the work in action, which main runs after parsing. The lambda holds
  // the shared options, keeping them alive after this function returns.
  sub->callback([o, &action] { action = [o] { return Export(*o); }; });
}

void AddImportCommand(CLI::App& app, Action& action) {
  auto o = std::make_shared<ConvertOptions>();
  CLI::App* sub = app.add_subcommand(
      "import", "Build a project or macro file from its JSON text; checked as strictly as a file is loaded");
  sub->add_option("IN", o->In, "the JSON text (as export writes it)")->required()->type_name("IN.json");
  sub->add_option("OUT", o->Out, "the project (.prj) or macro (.mak) to write")->required()->type_name("OUT.prj");
  sub->callback([o, &action] { action = [o] { return Import(*o); }; });
}

}  // namespace telvarin::cli
