// kelpo-catalogue backup: a consistent copy of the catalogue file, taken while others may use it.
#include <QFile>
#include <QFileInfo>

#include "platform/database.h"
#include "tools/kelpo_catalogue/catalogue_access.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::catalogue_cli {
namespace {

void declare(cli::CommandLine& line) { declareCatalogue(line); }

int run(cli::CommandLine& line) {
  const QString out = QFile::decodeName(cli::argumentBytes(line.positional(1, 1).front()).c_str());
  // A backup never takes the place of a file that is there.
  if (QFileInfo::exists(out))
    cli::fail(QFileInfo(out).filePath().toStdString() + " exists already; name a new file");
  const auto catalogue = openCatalogue(line);
  catalogue->backUpTo(out);
  print(QStringLiteral("backed up to %1\n").arg(out));
  return cli::kExitOk;
}

}  // namespace
}  // namespace kelpo::catalogue_cli

KELPO_SUBCOMMAND({"backup", "OUT", "Copy the catalogue into the new file OUT.",
                  kelpo::catalogue_cli::declare, kelpo::catalogue_cli::run});
