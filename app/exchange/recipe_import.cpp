/*
 * Imports recipe files into a catalogue. Every file is read first, and any unreadable file aborts
 * before anything changes. Each read recipe then gets its category, its name is resolved against
 * the catalogue and against earlier recipes of the same import by the chosen policy, and its
 * photograph is copied in. The new and replaced recipes are collected, indexed by name, and
 * written by a single addAndReplace call. Photographs copied so far are deleted if any step
 * throws.
 */
#include "app/exchange/recipe_import.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryDir>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/recipe_store.h"
#include "app/exchange/export_names.h"
#include "app/exchange/jsonld_reader.h"
#include "platform/text.h"

namespace kelpo::exchange {

namespace {

struct Incoming {
  QString file;
  ReadRecipe read;
};

// The photograph as a file the picture path rule can copy in: the local file itself, or the
// bytes of a data URL written into the scratch folder under the recipe's name.
QString photoFile(const PhotoSource& photo, const QString& name, const QTemporaryDir& scratch) {
  if (!photo.file.isEmpty()) return photo.file;
  // Bytes from a data URL are written into the scratch folder under the recipe's file stem and the
  // suffix read with them.
  const QString path = scratch.filePath(fileStem(name) + u'.' + photo.suffix);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(photo.bytes) != photo.bytes.size() ||
      !file.commit())
    throw Error(fromQString(QStringLiteral("cannot write %1 (%2)").arg(path, file.errorString())));
  return path;
}

}  // namespace

ImportResult importRecipeFiles(recipes::Catalogue& catalogue, const QStringList& files,
                               const ImportOptions& options) {
  // Every file is read before anything is written: a damaged one stops the whole import.
  std::vector<Incoming> incoming;
  QStringList unreadable;
  for (const QString& file : files) {
    try {
      for (ReadRecipe& read : readRecipeFile(file)) incoming.push_back({file, std::move(read)});
    } catch (const ExchangeError& e) {
      unreadable.append(toQString(e.what()));
    }
  }
  if (!unreadable.isEmpty())
    throw ExchangeError(fromQString(unreadable.join(u'\n') + QStringLiteral("\nnothing imported")));

  ImportResult result;
  std::vector<recipes::Recipe> added, replaced;
  QHash<QString, std::size_t> addedByName, replacedByName;
  QStringList copiedPictures;
  // The scratch folder and the files written into it are removed when the function returns, after
  // pictureForRecipe has copied what it needs.
  QTemporaryDir scratch;
  const QString folder = catalogue.folder();
  // A name counts as taken when the catalogue has it or an earlier recipe of this import was added
  // under it.
  const auto taken = [&](const QString& name) {
    return addedByName.contains(name) || catalogue.findByName(name).has_value();
  };
  try {
    for (const Incoming& in : incoming) {
      const RecipeFields& f = in.read.fields;
      recipes::Recipe recipe;
      recipe.category = !options.category.isEmpty() ? options.category
                        : f.category.isEmpty()      ? kNoCategory
                                                    : f.category;
      recipe.name = f.name;
      recipe.ingredients = f.ingredients;
      recipe.method = f.method;
      recipe.tips = f.tips;
      recipe.features = f.features;
      const bool exists = taken(recipe.name);
      if (exists && options.existing == ExistingName::Skip) {
        result.skipped.append(
            QStringLiteral("%1: a recipe of that name is in the catalogue").arg(recipe.name));
        continue;
      }
      if (exists && options.existing == ExistingName::Rename) {
        const QString base = recipe.name;
        // Numbers count up from 2 until a free name turns up: with "Soup" and "Soup（2）" taken, the
        // recipe becomes "Soup（3）".
        for (int n = 2; taken(recipe.name); ++n)
          recipe.name = QStringLiteral("%1（%2）").arg(base).arg(n);
      }
      // Notes are reported under the final name, and only for recipes that are kept, since skipped
      // ones left the loop above.
      for (const QString& note : in.read.notes)
        result.notes.append(QStringLiteral("%1: %2: %3").arg(in.file, recipe.name, note));
      if (!in.read.photo.isEmpty()) {
        bool copied = false;
        recipe.picture = recipes::pictureForRecipe(
            folder, recipe.category, photoFile(in.read.photo, recipe.name, scratch), &copied);
        // Only pictures copied into the folder are listed, so the clean-up below removes nothing
        // the catalogue already had.
        if (copied)
          copiedPictures.append(recipes::picturePathForDisplay(folder, recipe.picture));
      }

      if (exists && options.existing == ExistingName::Replace) {
        // A second recipe of one name in the same import replaces the first.
        if (const auto at = addedByName.find(recipe.name); at != addedByName.end()) {
          if (recipe.picture.isEmpty()) recipe.picture = added[*at].picture;
          added[*at] = recipe;
          continue;
        }
        const std::optional<recipes::Recipe> old = catalogue.findByName(recipe.name);
        // exists is true and the name is not among those added here, so findByName has found a
        // recipe in the catalogue.
        recipe.id = old->id;
        // A file without a photograph leaves the recipe's own.
        if (recipe.picture.isEmpty()) recipe.picture = old->picture;
        // A third or later recipe of that name replaces the pending one, and the name is listed in
        // result.replaced only once.
        if (const auto at = replacedByName.find(recipe.name); at != replacedByName.end()) {
          replaced[*at] = recipe;
          continue;
        }
        replacedByName.insert(recipe.name, replaced.size());
        replaced.push_back(recipe);
        result.replaced.append(recipe.name);
        continue;
      }
      addedByName.insert(recipe.name, added.size());
      added.push_back(recipe);
      result.added.append(recipe.name);
    }
    catalogue.addAndReplace(added, replaced);
  } catch (...) {
    // The catalogue is as it was; so is the picture folder.
    for (const QString& picture : copiedPictures) QFile::remove(picture);
    throw;
  }
  return result;
}

}  // namespace kelpo::exchange
