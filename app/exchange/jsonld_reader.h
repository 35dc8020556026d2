// Reads recipes from schema.org Recipe JSON-LD: a .json file, or a saved web page whose
// application/ld+json blocks hold them (inside @graph, lists and other objects too).
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <vector>

#include "app/exchange/recipe_fields.h"

namespace kelpo::exchange {

// The largest recipe file read; saved pages with their scripts stay far below it.
inline constexpr qint64 kMaxRecipeFileBytes = 64 * 1024 * 1024;

// Every recipe of the file, in document order. Raises ExchangeError naming the file when it
// cannot be read, is not JSON (or, for a page, none of its blocks is), holds no Recipe, or holds
// a Recipe without a name. Pictures named by a relative path are found beside the file; a picture
// on the network is never fetched (a note says so).
std::vector<ReadRecipe> readRecipeFile(const QString& path);

// The same for bytes already read; `fileName` names them in messages and `folder` is where
// relative picture paths are found.
std::vector<ReadRecipe> readRecipeBytes(const QByteArray& bytes, const QString& fileName,
                                        const QString& folder);

// One Recipe object's fields as reading takes them (`folder` as above); a recipe with no name
// gives an empty name.
ReadRecipe readRecipeObject(const QJsonObject& recipe, const QString& folder);

}  // namespace kelpo::exchange
