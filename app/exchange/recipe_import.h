// Recipe files into a catalogue: every recipe of every file, or nothing when a file cannot be
// read, written in one transaction with their photographs copied in by the picture path rule.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "app/exchange/recipe_fields.h"

namespace kelpo::recipes {
class Catalogue;
}

namespace kelpo::exchange {

// What happens to a recipe whose name the catalogue (or an earlier recipe of the same import)
// has already: left out, added under a new name ("红烧肉 (2)"), or written over that recipe.
enum class ExistingName { Skip, Rename, Replace };

struct ImportOptions {
  QString category;  // every recipe goes into this category; empty: each its own
  ExistingName existing = ExistingName::Skip;
};

struct ImportResult {
  QStringList added;     // names as stored
  QStringList replaced;  // names of recipes written over
  QStringList skipped;   // "name: why"
  QStringList notes;     // "file: recipe: what was left out"
};

// The category of a recipe that names none.
inline const QString kNoCategory = QStringLiteral("未分类");

// Reads all `files` first: one that cannot be read raises ExchangeError (naming every such
// file) and nothing is written. Then adds (and replaces) the recipes in one transaction; a
// failure there removes the photographs copied for it and leaves the catalogue as it was.
ImportResult importRecipeFiles(recipes::Catalogue& catalogue, const QStringList& files,
                               const ImportOptions& options);

}  // namespace kelpo::exchange
