// The commands of telvarin-cli, one file each (cmd_*.cpp). A command adds
// its subcommand with its options to the parser; when it is chosen, its
// work is left in action, which main runs after parsing.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

namespace telvarin::cli {

using Action = std::function<int()>;

void AddRunCommand(CLI::App& app, Action& action);
void AddInfoCommand(CLI::App& app, Action& action);
void AddResaveCommand(CLI::App& app, Action& action);
void AddBenchCommand(CLI::App& app, Action& action);
void AddExportCommand(CLI::App& app, Action& action);
void AddImportCommand(CLI::App& app, Action& action);
void AddCompileCommand(CLI::App& app, Action& action);

// Option checks with messages that say what is wanted.
CLI::Validator WholeNumber(long long min);
CLI::Validator PositiveSeconds();

// The PROJECT argument every command takes.
CLI::Option* AddProjectArgument(CLI::App& sub, std::string& path);

}  // namespace telvarin::cli
