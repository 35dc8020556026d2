// kelpo-catalogue search: recipes whose name (or ingredients) hold the text, as the search
// window finds them.
#include "tools/kelpo_catalogue/catalogue_access.h"
#include "tools/cli_common/subcommands.h"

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
  for (const recipes::Recipe& r : catalogue->recipes())
    if ((by == u"name" ? r.name : r.ingredients).contains(text)) printListLine(r);
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"search", "TEXT", "List the recipes whose name (or ingredients) hold TEXT.",
                  kelpo::catalogue_cli::declare, kelpo::catalogue_cli::run});
