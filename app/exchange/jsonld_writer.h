// Writes recipes as schema.org Recipe JSON-LD that reads back to exactly the same texts.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <vector>

#include "app/exchange/recipe_fields.h"

namespace kelpo::exchange {

// The Recipe object of `fields`; `image` is the photograph's file name beside the JSON file
// (empty: none). Steps numbered "1．" ... go out as HowToStep items and ingredient lines as a
// list, as recipe pages write them; a text that would not read back the same that way goes out
// whole. Raises ExchangeError when the recipe cannot be written so that it reads back the same.
QJsonObject recipeObject(const RecipeFields& fields, const QString& image);

// A file's bytes: one object for one recipe, an array for several; each carries its @context.
QByteArray recipeDocument(const std::vector<QJsonObject>& recipes);

}  // namespace kelpo::exchange
