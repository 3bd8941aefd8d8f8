// telvarin-cli: load a project, run it headless, print probes, write traces,
// measure the step rate, list a circuit, convert to and from the text form.
// Each command lives in its own file (cmd_*.cpp); `telvarin-cli --help` and
// `telvarin-cli COMMAND --help` describe them.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/output_file.h"
#include "core/folders.h"
#include "project/project_file.h"

#ifndef TELVARIN_VERSION
#define TELVARIN_VERSION "unknown"
#endif

using namespace telvarin;
using namespace telvarin::cli;

namespace telvarin::cli {

CLI::Validator WholeNumber(long long min) {
  return CLI::Validator(
      [min](std::string& s) -> std::string {
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(s.c_str(), &end, 10);
        if (s.empty() || errno || *end != '\0' || v < min)
          return "needs a whole number of at least " + std::to_string(min) + ", not \"" + s + "\"";
        return {};
      },
      "N");
}

CLI::Validator PositiveSeconds() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        if (s.empty() || *end != '\0' || !(v > 0) || v > 86400)
          return "needs a number of seconds above 0 and at most 86400, not \"" + s + "\"";
        return {};
      },
      "S");
}

CLI::Option* AddProjectArgument(CLI::App& sub, std::string& path) {
  return sub.add_option("PROJECT", path, "a project (.prj) or macro file (.mak); a macro runs as its inner circuit")
      ->required();
}

}  // namespace telvarin::cli

namespace {

int Main(int argc, char** argv) {
  // Logs and byte files go to the program folder: the folder of this
  // program unless --program-folder names another.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) Folders().Program = self.parent_path().string();

  CLI::App app{"telvarin-cli " TELVARIN_VERSION ": the headless runner of Telvarin", "telvarin-cli"};
  app.set_version_flag("--version", "telvarin-cli " TELVARIN_VERSION);
  app.require_subcommand(1);
  app.option_defaults()->always_capture_default();
  app.footer("Run `telvarin-cli COMMAND --help` for the options of a command.\n"
             "Exit status: 0 done, 1 an --expect did not hold, 2 bad arguments or files,\n"
             "130/143 stopped by SIGINT/SIGTERM.");

  // Options of the program itself may also follow the command.
  app.fallthrough();
  app.add_option("--program-folder", Folders().Program,
                 "the folder that data recorders and byte files write to (default: this program's folder)")
      ->type_name("DIR");

  Action action;
  AddRunCommand(app, action);
  AddInfoCommand(app, action);
  AddResaveCommand(app, action);
  AddBenchCommand(app, action);
  AddExportCommand(app, action);
  AddImportCommand(app, action);
  AddCompileCommand(app, action);

  // A word where the command belongs that is no command.
  if (argc > 1 && argv[1][0] != '-') {
    bool known = false;
    for (const CLI::App* sub : app.get_subcommands({})) known = known || sub->get_name() == argv[1];
    if (!known) {
      std::fprintf(stderr, "telvarin-cli: unknown command %s\nRun with --help for more information.\n", argv[1]);
      return kExitError;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "telvarin-cli: %s\nRun with --help for more information.\n", e.what());
    return kExitError;
  }
  try {
    const int status = action ? action() : kExitError;
    FinishStdout();
    return status;
  } catch (const CliError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "telvarin-cli: %s\n", e.Message.c_str());
    return e.Status;
  } catch (const FileError& e) {
    std::fprintf(stderr, "telvarin-cli: %s: %s\n", e.File.c_str(), e.Reason.c_str());
    return kExitError;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "telvarin-cli: out of memory\n");
    return kExitError;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Anything else is a fault of this program, not of its input: still one
  // line and status 2 rather than an abort.
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::string what = e.what();
    std::replace(what.begin(), what.end(), '\n', ' ');
    std::fprintf(stderr, "telvarin-cli: unexpected error: %s\n", what.c_str());
  } catch (...) {
    std::fflush(stdout);
    std::fprintf(stderr, "telvarin-cli: unexpected error of an unknown kind\n");
  }
  return kExitError;
}
