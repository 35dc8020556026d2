/*
 * Opens the catalogue a kelpo-catalogue command works on and finds recipes by name. Without --db
 * the user's catalogue folder is prepared and opened through Catalogue::open; with --db a database
 * connection is opened on the named file and handed to a Catalogue whose folder is that file's
 * directory. findRecipe either looks up name and category together or scans every recipe and
 * demands exactly one match.
 */
#include "tools/kelpo_catalogue/catalogue_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "app/catalogue/catalogue_folder.h"
#include "platform/database.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/input_file.h"

namespace kelpo::catalogue_cli {

void declareCatalogue(cli::CommandLine& line) {
  line.addOption({"db"}, "FILE", "the catalogue file (default: your own catalogue)");
}

std::unique_ptr<recipes::Catalogue> openCatalogue(const cli::CommandLine& line) {
  if (!line.isSet("db")) {
    const QString folder = recipes::catalogueFolder();
    if (!recipes::prepareCatalogueFolder(folder))
      cli::fail("there is no catalogue in " + QDir::toNativeSeparators(folder).toStdString());
    return recipes::Catalogue::open(folder);
  }
  // fileName gives the bytes the system passed; decodeName turns them into a QString for Qt's file
  // functions.
  const QString file = QFile::decodeName(line.fileName("db").c_str());
  if (!QFileInfo(file).isFile())
    cli::fail("no catalogue file " + cli::displayFileName(line.fileName("db")));
  // The catalogue's folder is the file's: its photographs and backups lie beside it.
  auto* connection = new Connection;
  connection->setConnectionString(dataSourceConnectionString(QFileInfo(file).absoluteFilePath()));
  connection->open();
  auto catalogue = std::make_unique<recipes::Catalogue>(
      connection, QFileInfo(file).absolutePath() + u'/');
  // Parenting the connection to the catalogue makes Qt delete it together with the catalogue.
  connection->setParent(catalogue.get());
  return catalogue;
}

void declareRecipeChoice(cli::CommandLine& line) {
  line.addOption({"in"}, "CATEGORY", "the recipe of that name in this category");
}

recipes::Recipe findRecipe(const recipes::Catalogue& catalogue, const cli::CommandLine& line,
                           const QString& name) {
  if (line.isSet("in")) {
    // With --in the lookup is by category and name; failing it is reported without scanning other
    // categories.
    if (auto found = catalogue.find(line.value("in"), name)) return *found;
    cli::fail("no recipe \"" + name.toStdString() + "\" in the category \"" +
              line.value("in").toStdString() + "\"");
  }
  std::vector<recipes::Recipe> named;
  for (recipes::Recipe& r : catalogue.recipes())
    if (r.name == name) named.push_back(std::move(r));
  if (named.empty()) cli::fail("no recipe \"" + name.toStdString() + "\"");
  // Equal names in different categories are ambiguous without --in; the message lists each
  // category found, e.g. "(in Soups, Salads)".
  if (named.size() > 1) {
    QStringList categories;
    for (const recipes::Recipe& r : named) categories.append(r.category);
    cli::fail("several recipes are named \"" + name.toStdString() + "\" (in " +
              categories.join(QStringLiteral(", ")).toStdString() + "); choose one with --in");
  }
  return named.front();
}

void printListLine(const recipes::Recipe& recipe) {
  print(recipe.category + u'\t' + recipe.name + u'\n');
}

void print(const QString& text) { std::fputs(text.toUtf8().constData(), stdout); }

}  // namespace kelpo::catalogue_cli
