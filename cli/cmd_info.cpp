// telvarin-cli info: the circuit as a person (or, with --json, a script)
// reads it.
#include <cstdio>
#include <memory>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/info.h"
#include "cli/load.h"
#include "cli/output_file.h"
#include "core/language.h"

namespace telvarin::cli {

namespace {

struct InfoOptions {
  std::string Project;
  bool Json = false;
  std::string Lang = "de";
  std::string Output = "-";
};

int Info(const InfoOptions& o) {
  OutputFile out("--output", o.Output, true);
  // Display names and some designator prefixes follow the language; it is
  // chosen before anything is created.
  LanguageIndex = o.Lang == "en" ? 1 : 0;
  auto project = LoadInput(o.Project);
  const std::string text = o.Json ? InfoJson(project->Root) : InfoText(project->Root);
  WriteOutput(out, std::vector<uint8_t>(text.begin(), text.end()));
  return 0;
}

}  // namespace

void AddInfoCommand(CLI::App& app, Action& action) {
  auto o = std::make_shared<InfoOptions>();
  CLI::App* sub = app.add_subcommand(
      "info", "List the objects in drawing order (macros nested), each component's pins, what drives each input, "
              "what each output drives, and its settings");
  AddProjectArgument(*sub, o->Project);
  sub->add_flag("--json", o->Json, "the same as JSON");
  sub->add_option("--lang", o->Lang,
                  "language of display names and designators: de or en (the program's own default is de, whatever "
                  "the machine's locale, so that designators do not change between machines)")
      ->check(CLI::IsMember({"de", "en"}));
  sub->add_option("-o,--output", o->Output, "where to write the listing (- for standard output)")->type_name("FILE");
  sub->callback([o, &action] { action = [o] { return Info(*o); }; });
}

}  // namespace telvarin::cli
