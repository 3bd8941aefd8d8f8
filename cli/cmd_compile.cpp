// telvarin-cli compile: the compile dialog's work without a window, so that
// a build server can make runtimes. Prints the dialog's status lines.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/model/compiler.h"
#include "app/model/settings.h"
#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/load.h"
#include "core/folders.h"

namespace telvarin::cli {

namespace {

struct CompileOptions {
  std::string Project;
  std::string Folder;
  std::string Name;
  bool NameGiven = false;
};

// The program copied as the runtime: the desktop application, which lies
// beside telvarin-cli in an installation and in ../app in the build tree.
std::string DesktopProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (const auto& candidate : {self.parent_path() / "telvarin30", self.parent_path().parent_path() / "app" / "telvarin30"})
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
  return {};
}

int Compile(const CompileOptions& o) {
  auto project = LoadInput(o.Project, false);
  const std::string name = o.NameGiven ? o.Name : DefaultExecutableName(o.Project);
  if (auto refusal = ExecutableNameRefusal(name)) throw CliError{"--name " + name + ": " + *refusal};
  const std::string program = DesktopProgram();
  if (program.empty()) throw CliError{"telvarin30 not found beside telvarin-cli: nothing to copy as the program"};
  const std::string programFolder = std::filesystem::path(program).parent_path().string() + "/";
  const SettingsLocation where = SettingsLocation::ForProgramFolder(programFolder);

  Compiler compiler({project.get(), program, where.PathToRead(kLanguageFileName), where.PathToRead(kColoursFileName),
                     programFolder});
  std::string error;
  compiler.OnLine = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  compiler.OnError = [&error](const std::string& text) { error = text; };
  // A build server compiles into the same folder again and again.
  compiler.ConfirmExistingFolder = [] { return true; };
  if (!compiler.Compile(o.Folder, name)) throw CliError{o.Folder + ": " + (error.empty() ? "not created" : error)};
  if (compiler.Failures() > 0)
    throw CliError{std::to_string(compiler.Failures()) + " file(s) could not be written to " + o.Folder};
  return 0;
}

}  // namespace

void AddCompileCommand(CLI::App& app, Action& action) {
  auto o = std::make_shared<CompileOptions>();
  CLI::App* sub = app.add_subcommand("compile", "Compile a project into a program of its own in FOLDER");
  AddProjectArgument(*sub, o->Project);
  sub->add_option("FOLDER", o->Folder, "the destination folder (created when missing; files in it are overwritten)")
      ->required();
  CLI::Option* name =
      sub->add_option("--name", o->Name, "the program's name (default: the project's base name in lower case)");
  sub->callback([o, name, &action] {
    o->NameGiven = name->count() > 0;
    action = [o] { return Compile(*o); };
  });
}

}  // namespace telvarin::cli
