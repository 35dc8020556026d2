// A tool made of subcommands ("kelpo-report prepare ...", "kelpo-catalogue list ..."): each
// subcommand lives in its own source file and registers itself; one dispatcher reads the
// command line, answers "help", "help COMMAND" and "COMMAND --help", and turns failures into
// messages and exit statuses (kExitOk, kExitFailure, kExitUsage).
//
// Use, in a command's file:
//   void declare(CommandLine& line) { line.addOption({"db"}, "FILE", "the catalogue"); }
//   int run(CommandLine& line) { ...; return kExitOk; }   // throw UsageError / Error to fail
//   KELPO_SUBCOMMAND({"list", "[NAME]", "list the recipes", declare, run});
// and in main():
//   return kelpo::cli::runTool({"kelpo-catalogue", "the recipe catalogue", startUp}, argc, argv);
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "tools/cli_common/command_line.h"

namespace kelpo::cli {

struct Subcommand {
  const char* name;
  const char* arguments;               // the positional part of the usage line ('\n' between forms)
  const char* summary;                 // what the command does, one sentence
  void (*declare)(CommandLine& line);  // adds the command's options; may be null
  int (*run)(CommandLine& line);       // returns the exit status
  // Whether this invocation shows a window on the screen (otherwise none is needed).
  bool (*showsWindow)(const CommandLine& line) = nullptr;
};

// Registration happens during static initialisation of the command files.
bool registerSubcommand(const Subcommand& command);

struct Tool {
  const char* name;
  const char* summary;
  // Runs after the command line was read and before the command: the one place a tool starts
  // what every command needs. What it returns is kept until the command ends. May be null.
  std::shared_ptr<void> (*startUp)(const Subcommand& command, const CommandLine& line);
};

// Reads argv, runs the named subcommand and returns the process's exit status.
int runTool(const Tool& tool, int argc, char** argv);

}  // namespace kelpo::cli

#define KELPO_CLI_CONCAT2(a, b) a##b
#define KELPO_CLI_CONCAT(a, b) KELPO_CLI_CONCAT2(a, b)
#define KELPO_SUBCOMMAND(...)                                      \
  static const bool KELPO_CLI_CONCAT(kelpoSubcommand_, __LINE__) = \
      ::kelpo::cli::registerSubcommand(::kelpo::cli::Subcommand __VA_ARGS__)
