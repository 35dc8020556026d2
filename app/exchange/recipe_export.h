// Recipes out of a catalogue as schema.org Recipe JSON-LD, each photograph copied beside the
// JSON as it is stored, so that importing the files gives the same recipes back.
#pragma once

#include <QString>
#include <QStringList>

namespace kelpo::recipes {
class Catalogue;
}

namespace kelpo::exchange {

struct ExportOptions {
  QStringList categories;  // only these categories; empty: all
  QStringList names;       // only these recipes; empty: all
};

struct ExportResult {
  QStringList files;  // JSON and photograph files written
  int recipes = 0;
  QStringList notes;  // photographs that could not be found, ...
};

// `out` naming a folder (an existing one, or a name ending in "/") gets one "<name>.json" per
// recipe; any other name gets one file holding all the recipes (one object for one recipe, an
// array for several). Photographs go beside the JSON as "<name>.<suffix>". Raises Error when no
// recipe matches or a file cannot be written; files already there are replaced.
ExportResult exportRecipes(const recipes::Catalogue& catalogue, const QString& out,
                           const ExportOptions& options);

}  // namespace kelpo::exchange
