// kelpo-catalogue list: the recipes, all or those of one category, one "category<TAB>name" line
// each.
#include "tools/kelpo_catalogue/catalogue_access.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::catalogue_cli {
namespace {

void declare(cli::CommandLine& line) {
  declareCatalogue(line);
  line.addOption({"category"}, "CATEGORY", "only the recipes of this category");
}

int run(cli::CommandLine& line) {
  line.positional(0, 0);
  const auto catalogue = openCatalogue(line);
  const auto recipes = line.isSet("category") ? catalogue->recipesOf(line.value("category"))
                                              : catalogue->recipes();
  for (const recipes::Recipe& r : recipes) printListLine(r);
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"list", "", "List the recipes (category, a tab, name).",
                  kelpo::catalogue_cli::declare, kelpo::catalogue_cli::run});
