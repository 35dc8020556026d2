// kelpo-catalogue delete: removes one recipe (its photograph file stays where it is).
#include "tools/kelpo_catalogue/catalogue_access.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::catalogue_cli {
namespace {

void declare(cli::CommandLine& line) {
  declareCatalogue(line);
  declareRecipeChoice(line);
}

// The one positional argument is the recipe's name; findRecipe fails before anything is removed
// when that name is unknown or ambiguous, and removal goes by the found id.
int run(cli::CommandLine& line) {
  const QString name = line.positional(1, 1).front();
  const auto catalogue = openCatalogue(line);
  const recipes::Recipe recipe = findRecipe(*catalogue, line, name);
  catalogue->remove(recipe.id);
  // Printed from the copy found before removal.
  print(QStringLiteral("deleted: %1\t%2\n").arg(recipe.category, recipe.name));
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"delete", "NAME", "Delete one recipe (its photograph file is kept).",
                  kelpo::catalogue_cli::declare, kelpo::catalogue_cli::run});
