/*
 * Exports the recipes of a catalogue as JSON-LD files. Recipes are chosen by the category and name
 * filters, and every name asked for must be among them. Then either one JSON file per recipe is
 * written into a folder, or one file holds them all. Each recipe gets a stem from a StemSet; that
 * stem names its photograph copy and, in the folder form, its JSON file. Objects come from
 * recipeObject and are wrapped by recipeDocument.
 */
#include "app/exchange/recipe_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/recipe_store.h"
#include "app/exchange/export_names.h"
#include "app/exchange/jsonld_writer.h"
#include "platform/text.h"

namespace kelpo::exchange {

namespace {

[[noreturn]] void fail(const QString& message) { throw Error(fromQString(message)); }

void writeFile(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    fail(QStringLiteral("cannot write %1 (%2)")
             .arg(QDir::toNativeSeparators(path), file.errorString()));
}

RecipeFields fieldsOf(const recipes::Recipe& r) {
  // A recipe without features exports an empty features text.
  return {r.name, r.category, r.ingredients, r.method, r.features.value_or(QString()), r.tips};
}

}  // namespace

ExportResult exportRecipes(const recipes::Catalogue& catalogue, const QString& out,
                           const ExportOptions& options) {
  std::vector<recipes::Recipe> chosen;
  for (recipes::Recipe& r : catalogue.recipes())
    if ((options.categories.isEmpty() || options.categories.contains(r.category)) &&
        (options.names.isEmpty() || options.names.contains(r.name)))
      chosen.push_back(std::move(r));
  // A name is also reported missing when it exists but lies outside the requested categories, and
  // the message then adds " in those categories".
  for (const QString& name : options.names)
    if (std::none_of(chosen.begin(), chosen.end(),
                     [&](const recipes::Recipe& r) { return r.name == name; }))
      fail(QStringLiteral("no recipe named \"%1\"%2")
               .arg(name, options.categories.isEmpty() ? QString()
                                                       : QStringLiteral(" in those categories")));
  if (chosen.empty()) fail(QStringLiteral("no recipe to export"));

  // A name ending in '/' counts as a folder even before it exists; mkpath below creates it, or the
  // parent folder of the single file.
  const bool perRecipe = out.endsWith(u'/') || QFileInfo(out).isDir();
  const QString folder = perRecipe ? out : QFileInfo(out).absolutePath();
  if (!QDir().mkpath(folder))
    fail(QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
  const QDir dir(folder);

  ExportResult result;
  StemSet stems;
  // The single file's own name is not to be taken by a recipe's photograph.
  if (!perRecipe) stems.take(QFileInfo(out).completeBaseName());
  std::vector<QJsonObject> all;
  for (const recipes::Recipe& r : chosen) {
    // The stem is taken before the photograph is checked, so a recipe keeps the same stem whether
    // or not its photograph is found.
    const QString stem = stems.take(r.name);
    QString image;
    if (!r.picture.isEmpty()) {
      const QString photo = recipes::picturePathForDisplay(catalogue.folder(), r.picture);
      QFile source(photo);
      if (source.open(QIODevice::ReadOnly)) {
        const QString suffix = QFileInfo(photo).suffix().toLower();
        // The suffix is lower-cased. A photograph without a suffix is copied under the bare stem.
        image = suffix.isEmpty() ? stem : stem + u'.' + suffix;
        writeFile(dir.filePath(image), source.readAll());
        result.files.append(dir.filePath(image));
      } else {
        result.notes.append(QStringLiteral("%1: photograph %2 not found, left out")
                                .arg(r.name, QDir::toNativeSeparators(photo)));
      }
    }
    QJsonObject object = recipeObject(fieldsOf(r), image);
    if (perRecipe) {
      const QString json = dir.filePath(stem + QStringLiteral(".json"));
      writeFile(json, recipeDocument({object}));
      result.files.append(json);
    } else {
      all.push_back(std::move(object));
    }
    ++result.recipes;
  }
  if (!perRecipe) {
    writeFile(out, recipeDocument(all));
    result.files.append(out);
  }
  return result;
}

}  // namespace kelpo::exchange
