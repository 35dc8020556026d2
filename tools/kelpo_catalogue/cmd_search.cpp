// kelpo-catalogue search: the recipes the search window finds for a text, best matches first
// (the text itself, then traditional characters, pinyin and ingredient synonyms).
#include <QHash>

#include "app/catalogue/recipe_search.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_catalogue/catalogue_access.h"

namespace kelpo::catalogue_cli {
namespace {

void declare(cli::CommandLine& line) {
  declareCatalogue(line);
  line.addOption({"by"}, "name|ingredient", "what to search (default: name)");
}

int run(cli::CommandLine& line) {
  const QString text = line.positional(1, 1).front();
  const QString by = line.isSet("by") ? line.value("by") : QStringLiteral("name");
  if (by != u"name" && by != u"ingredient")
    throw cli::UsageError("--by takes name or ingredient, not \"" + by.toStdString() + "\"");
  const auto catalogue = openCatalogue(line);
  recipes::RecipeSearch search(*catalogue);
  const std::vector<recipes::SearchHit> hits = search.search(
      text, by == u"name" ? recipes::SearchField::Name : recipes::SearchField::Ingredients);
  if (hits.empty()) return cli::kExitOk;
  // One reading of the catalogue gives every hit its category.
  QHash<qint64, recipes::Recipe> byId;
  for (recipes::Recipe& r : catalogue->recipes()) byId.insert(r.id, std::move(r));
  for (const recipes::SearchHit& hit : hits) printListLine(byId.value(hit.id));
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"search", "TEXT",
                  "List the recipes the search window finds for TEXT: those whose name (or "
                  "ingredients) hold it first, then traditional or simplified spellings, pinyin "
                  "(xihongshi, xhs) and other names of an ingredient.",
                  kelpo::catalogue_cli::declare, kelpo::catalogue_cli::run});
