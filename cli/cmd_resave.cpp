// telvarin-cli resave: write a project again in the newest format.
#include <memory>

#include "cli/commands.h"
#include "cli/load.h"
#include "cli/output_file.h"

namespace telvarin::cli {

namespace {

struct ResaveOptions {
  std::string Project, Out;
};

// Loads PROJECT and writes the bytes SaveProjectBytes produces for it to OUT through WriteOutput;
// the output is set up before the project is read.
int Resave(const ResaveOptions& o) {
  OutputFile out("OUT", o.Out, false);
  auto project = LoadInput(o.Project);
  WriteOutput(out, SaveProjectBytes(*project));
  return 0;
}

}  // namespace

// The parse callback only stores the work in action, which the caller runs after parsing; both
// closures share the options through the shared_ptr.
void AddResaveCommand(CLI::App& app, Action& action) {
  auto o = std::make_shared<ResaveOptions>();
  CLI::App* sub = app.add_subcommand(
      "resave", "Write the project again in the newest format; a file written by this program comes back byte-identical");
  AddProjectArgument(*sub, o->Project);
  sub->add_option("OUT", o->Out, "the file to write; replaced only once complete")->required();
  sub->callback([o, &action] { action = [o] { return Resave(*o); }; });
}

}  // namespace telvarin::cli
