// kelpo-catalogue show: every field of one recipe, or the recipe as schema.org JSON-LD.
#include "app/catalogue/recipe_store.h"
#include "app/exchange/jsonld_writer.h"
#include "tools/kelpo_catalogue/catalogue_access.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::catalogue_cli {
namespace {

void declare(cli::CommandLine& line) {
  declareCatalogue(line);
  declareRecipeChoice(line);
  line.addFlag({"json"}, "write the recipe as schema.org Recipe JSON-LD");
}

// Converts a stored field back to plain lines and indents each by two spaces under its heading, so
// "a" and "b" on two lines print as "  a" and "  b"; an empty field prints as two spaces.
QString indented(const QString& stored) {
  QString text = recipes::fromStoredLines(stored);
  text.replace(u'\n', QStringLiteral("\n  "));
  return QStringLiteral("  ") + text;
}

int run(cli::CommandLine& line) {
  const QString name = line.positional(1, 1).front();
  const auto catalogue = openCatalogue(line);
  const recipes::Recipe r = findRecipe(*catalogue, line, name);
  if (line.isSet("json")) {
    // The JSON-LD path writes the text fields only, with an absent features field going in as an
    // empty text.
    const exchange::RecipeFields fields{r.name,   r.category, r.ingredients,
                                        r.method, r.features.value_or(QString()), r.tips};
    print(QString::fromUtf8(exchange::recipeDocument({exchange::recipeObject(fields, QString())})));
    return cli::kExitOk;
  }
  print(QStringLiteral("菜谱: %1\n类别: %2\n配料:\n%3\n方法:\n%4\n提示:\n%5\n")
            .arg(r.name, r.category, indented(r.ingredients), indented(r.method),
                 indented(r.tips)));
  // Features are optional, so their heading appears only when the recipe has them, while the
  // picture line prints every time, even when the path is empty.
  if (r.features) print(QStringLiteral("特点:\n%1\n").arg(indented(*r.features)));
  print(QStringLiteral("图片: %1\n").arg(r.picture));
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"show", "NAME", "Show every field of one recipe.", kelpo::catalogue_cli::declare,
                  kelpo::catalogue_cli::run});
