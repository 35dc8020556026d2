// kelpo-catalogue categories: the categories and how many recipes each holds.
#include "tools/kelpo_catalogue/catalogue_access.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::catalogue_cli {
namespace {

void declare(cli::CommandLine& line) { declareCatalogue(line); }

// Takes no positional arguments; each output line is a category, a tab and the size of recipesOf
// for it, e.g. "Soups\t12".
int run(cli::CommandLine& line) {
  line.positional(0, 0);
  const auto catalogue = openCatalogue(line);
  for (const QString& category : catalogue->categories())
    print(QStringLiteral("%1\t%2\n").arg(category).arg(catalogue->recipesOf(category).size()));
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"categories", "", "List the categories (name, a tab, number of recipes).",
                  kelpo::catalogue_cli::declare, kelpo::catalogue_cli::run});
