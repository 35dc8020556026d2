// kelpo-catalogue import: recipes from schema.org Recipe files (.json, or saved web pages) into
// the catalogue, all in one transaction, or none when a file cannot be read.
#include <QFile>
#include <cstdio>

#include "app/exchange/recipe_import.h"
#include "tools/cli_common/arguments.h"
#include "tools/kelpo_catalogue/catalogue_access.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::catalogue_cli {
namespace {

void declare(cli::CommandLine& line) {
  declareCatalogue(line);
  line.addOption({"category"}, "CATEGORY", "put every recipe into this category");
  line.addFlag({"rename"}, "add a recipe whose name is taken under a new name (名称（2）)");
  line.addFlag({"replace"}, "write a recipe whose name is taken over the recipe of that name");
}

int run(cli::CommandLine& line) {
  // At least one file is required; 100000 is the upper bound passed to positional here.
  const QStringList files = line.positional(1, 100000);
  // The flags are checked before the catalogue is opened, so a wrong combination touches nothing.
  if (line.isSet("rename") && line.isSet("replace"))
    throw cli::UsageError("--rename and --replace exclude each other");
  exchange::ImportOptions options;
  options.category = line.value("category");
  // Without either flag a recipe whose name is taken is skipped; --rename and --replace choose the
  // other two policies.
  options.existing = line.isSet("rename")    ? exchange::ExistingName::Rename
                     : line.isSet("replace") ? exchange::ExistingName::Replace
                                             : exchange::ExistingName::Skip;
  QStringList paths;
  // Each name goes back to the bytes the system gave and is decoded with QFile::decodeName, as the
  // other commands treat file names.
  for (const QString& f : files)
    paths.append(QFile::decodeName(cli::argumentBytes(f).c_str()));
  const auto catalogue = openCatalogue(line);
  const exchange::ImportResult result = exchange::importRecipeFiles(*catalogue, paths, options);
  // Results are printed grouped as added, replaced and skipped rather than in file order, and a
  // skipped line carries the reason instead of just a name.
  for (const QString& name : result.added) print(QStringLiteral("added: %1\n").arg(name));
  for (const QString& name : result.replaced) print(QStringLiteral("replaced: %1\n").arg(name));
  for (const QString& why : result.skipped) print(QStringLiteral("skipped: %1\n").arg(why));
  // Notes go to stderr and, like skipped recipes, still end in kExitOk.
  for (const QString& note : result.notes)
    std::fprintf(stderr, "note: %s\n", note.toUtf8().constData());
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"import", "FILE...",
                  "Import schema.org Recipe files (.json or saved .html pages); a recipe whose "
                  "name is taken is skipped unless --rename or --replace.",
                  kelpo::catalogue_cli::declare, kelpo::catalogue_cli::run});
