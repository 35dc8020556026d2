// The fields add and edit take: from options (--name, --category, ...) or from a JSON file
// (--json: the fields by name, or a schema.org Recipe), options winning over the file.
#pragma once

#include <QFile>
#include <QString>
#include <optional>

#include "app/catalogue/catalogue.h"
#include "tools/cli_common/command_line.h"

namespace kelpo::catalogue_cli {

struct RecipeInput {
  std::optional<QString> name, category, ingredients, method, tips, features;
  std::optional<QString> pictureFile;  // a file to copy in by the picture path rule
};

void declareRecipeInput(cli::CommandLine& line);
// Raises UsageError for a JSON file that is not an object of known fields, Error when it
// cannot be read.
RecipeInput readRecipeInput(const cli::CommandLine& line);

// Writes the given fields over `recipe`, multi-line texts with CR LF as stored; a picture file
// is copied into the catalogue's picture folder when it does not lie there already. Returns the
// copy it made (empty when none), which the caller removes if the recipe is not written.
QString applyRecipeInput(const RecipeInput& input, const QString& catalogueFolder,
                         recipes::Recipe& recipe);

// Runs `write`; when it fails, removes the picture copy `copied` before passing the error on.
template <typename Write>
void writeOrUndoCopy(const QString& copied, Write write) {
  try {
    write();
  } catch (...) {
    if (!copied.isEmpty()) QFile::remove(copied);
    throw;
  }
}

}  // namespace kelpo::catalogue_cli
