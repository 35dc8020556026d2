// kelpo-report: command-line access to the report engine, one subcommand per source file.
#include <memory>

#include "tools/cli_common/engine_session.h"
#include "tools/cli_common/subcommands.h"

namespace {

// Every command works on the engine as the program starts it, so pages are laid out alike.
std::shared_ptr<void> startEngine(const kelpo::cli::Subcommand& command,
                                  const kelpo::cli::CommandLine& line) {
  return std::make_shared<kelpo::cli::EngineSession>(command.showsWindow &&
                                                     command.showsWindow(line));
}

}  // namespace

int main(int argc, char** argv) {
  return kelpo::cli::runTool(
      {"kelpo-report", "Command-line access to Kelpo's report engine.", startEngine}, argc, argv);
}
