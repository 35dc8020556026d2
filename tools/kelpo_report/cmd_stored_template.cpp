// kelpo-report stored-template: writes the stored recipe template's ReportForm bytes.
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/input_file.h"
#include "tools/cli_common/subcommands.h"
#include "tools/recipe_template/recipe_template.h"

namespace kelpo::tools {
namespace {

int run(cli::CommandLine& line) {
  const QStringList files = line.positional(1, 1);
  cli::writeOutputFile(cli::argumentBytes(files[0]), report::recipeTemplateForm());
  return cli::kExitOk;
}

}  // namespace

KELPO_SUBCOMMAND({"stored-template", "OUT", "Write the stored recipe template's ReportForm bytes.",
                  nullptr, run});

}  // namespace kelpo::tools
