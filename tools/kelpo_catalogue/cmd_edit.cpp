// kelpo-catalogue edit: changes the given fields of one recipe in one transaction.
#include "tools/kelpo_catalogue/catalogue_access.h"
#include "tools/kelpo_catalogue/recipe_input.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::catalogue_cli {
namespace {

void declare(cli::CommandLine& line) {
  declareCatalogue(line);
  declareRecipeChoice(line);
  declareRecipeInput(line);
}

int run(cli::CommandLine& line) {
  const QString name = line.positional(1, 1).front();
  const RecipeInput input = readRecipeInput(line);
  // An absent name or category keeps the recipe's own, but one given empty is refused before the
  // catalogue is even opened.
  if (input.name && input.name->isEmpty()) throw cli::UsageError("a recipe's name cannot be empty");
  if (input.category && input.category->isEmpty())
    throw cli::UsageError("a recipe's category cannot be empty");
  const auto catalogue = openCatalogue(line);
  recipes::Recipe recipe = findRecipe(*catalogue, line, name);
  // The duplicate-name check runs only when the name actually changes, so keeping a recipe's own
  // name never fails here.
  if (input.name && *input.name != recipe.name)
    if (const auto same = catalogue->findByName(*input.name, recipe.id))
      cli::fail("a recipe named \"" + input.name->toStdString() +
                "\" is in the catalogue already (" + same->category.toStdString() + ")");
  // The found recipe is changed only in the fields the input gives, and the result of the copy
  // goes to writeOrUndoCopy together with the update.
  const QString copied = applyRecipeInput(input, catalogue->folder(), recipe);
  writeOrUndoCopy(copied, [&] { catalogue->update(recipe); });
  print(QStringLiteral("changed: %1\t%2\n").arg(recipe.category, recipe.name));
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"edit", "NAME", "Change fields of one recipe, from options or a JSON file.",
                  kelpo::catalogue_cli::declare, kelpo::catalogue_cli::run});
