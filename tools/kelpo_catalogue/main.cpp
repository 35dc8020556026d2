// kelpo-catalogue: the recipe catalogue from the command line, one subcommand per source file.
#include <QCoreApplication>
#include <memory>

#include "tools/cli_common/subcommands.h"

namespace {

// Qt's file and text services want an application object; no command shows a window.
std::shared_ptr<void> startUp(const kelpo::cli::Subcommand&, const kelpo::cli::CommandLine&) {
  static int argc = 1;
  static char name[] = "kelpo-catalogue";
  static char* argv[] = {name, nullptr};
  return std::make_shared<QCoreApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  return kelpo::cli::runTool(
      {"kelpo-catalogue",
       "The recipe catalogue from the command line: list, show, add, edit and delete recipes, "
       "search them, import and export recipe files (schema.org Recipe JSON-LD), back it up.",
       startUp},
      argc, argv);
}
