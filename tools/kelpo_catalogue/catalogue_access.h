// What the commands of kelpo-catalogue share: the catalogue named by --db (or the user's own),
// a recipe found by its name, and how recipes are written on the terminal.
#pragma once

#include <QString>
#include <memory>

#include "app/catalogue/catalogue.h"
#include "tools/cli_common/command_line.h"

namespace kelpo::catalogue_cli {

// --db FILE, for every command.
void declareCatalogue(cli::CommandLine& line);
// The catalogue of --db FILE (its folder holds the photographs), or the user's own catalogue,
// which is made from the bundled sample the first time as the program makes it.
std::unique_ptr<recipes::Catalogue> openCatalogue(const cli::CommandLine& line);

// --in CATEGORY, for the commands that name one recipe.
void declareRecipeChoice(cli::CommandLine& line);
// The recipe named `name` (in the category of --in when given). None, or several in different
// categories without --in, fail with a message saying so.
recipes::Recipe findRecipe(const recipes::Catalogue& catalogue, const cli::CommandLine& line,
                           const QString& name);

// One line of a recipe list: category, a tab, name.
void printListLine(const recipes::Recipe& recipe);
// Writes UTF-8 text to standard output.
void print(const QString& text);

}  // namespace kelpo::catalogue_cli
