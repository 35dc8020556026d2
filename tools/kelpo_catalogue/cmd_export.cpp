// kelpo-catalogue export: recipes as schema.org Recipe JSON-LD with their photographs beside.
#include <QFile>
#include <cstdio>

#include "app/exchange/recipe_export.h"
#include "tools/kelpo_catalogue/catalogue_access.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::catalogue_cli {
namespace {

void declare(cli::CommandLine& line) {
  declareCatalogue(line);
  line.addOption({"category"}, "CATEGORY", "only recipes of this category (may be repeated)");
  line.addOption({"recipe"}, "NAME", "only this recipe (may be repeated)");
}

int run(cli::CommandLine& line) {
  // The path's bytes are decoded for Qt; whether OUT is taken as a folder or as one file is
  // decided by exportRecipes, as the summary describes.
  const QString out = QFile::decodeName(cli::argumentBytes(line.positional(1, 1).front()).c_str());
  exchange::ExportOptions options;
  // Repeated --category and --recipe options arrive as lists; with neither option given both lists
  // are empty.
  options.categories = line.values("category");
  options.names = line.values("recipe");
  const auto catalogue = openCatalogue(line);
  const exchange::ExportResult result = exchange::exportRecipes(*catalogue, out, options);
  // Notes go to stderr so that stdout carries only the summary line, and they leave the exit
  // status at kExitOk.
  for (const QString& note : result.notes)
    std::fprintf(stderr, "note: %s\n", note.toUtf8().constData());
  // The two counts come from different fields, the recipes written and the entries of
  // result.files, so they need not be equal.
  print(QStringLiteral("exported %1 recipes into %2 files\n")
            .arg(result.recipes)
            .arg(result.files.size()));
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"export", "OUT",
                  "Export recipes as schema.org Recipe JSON-LD: OUT a folder (or ending in /) "
                  "gets one NAME.json per recipe, any other OUT one file with all of them; "
                  "photographs go beside.",
                  kelpo::catalogue_cli::declare, kelpo::catalogue_cli::run});
