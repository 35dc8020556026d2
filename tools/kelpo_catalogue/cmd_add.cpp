// kelpo-catalogue add: a new recipe from options or a JSON file, written in one transaction.
#include "tools/kelpo_catalogue/catalogue_access.h"
#include "tools/kelpo_catalogue/recipe_input.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::catalogue_cli {
namespace {

void declare(cli::CommandLine& line) {
  declareCatalogue(line);
  declareRecipeInput(line);
}

int run(cli::CommandLine& line) {
  line.positional(0, 0);
  const RecipeInput input = readRecipeInput(line);
  if (!input.name || input.name->isEmpty() || !input.category || input.category->isEmpty())
    throw cli::UsageError("a new recipe needs a name and a category (--name, --category or --json)");
  const auto catalogue = openCatalogue(line);
  if (const auto same = catalogue->findByName(*input.name))
    cli::fail("a recipe named \"" + input.name->toStdString() + "\" is in the catalogue already (" +
              same->category.toStdString() + ")");
  recipes::Recipe recipe;
  const QString copied = applyRecipeInput(input, catalogue->folder(), recipe);
  // The add window stores "无" for tips left empty; so does the command line.
  if (recipe.tips.isEmpty()) recipe.tips = QStringLiteral("无");
  writeOrUndoCopy(copied, [&] { catalogue->add(recipe); });
  print(QStringLiteral("added: %1\t%2\n").arg(recipe.category, recipe.name));
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"add", "", "Add a recipe from options or a JSON file.",
                  kelpo::catalogue_cli::declare, kelpo::catalogue_cli::run});
