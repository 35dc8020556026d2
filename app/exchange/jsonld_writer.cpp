/*
 * Writes recipe fields as schema.org Recipe JSON-LD. recipeObject builds a list-shaped object
 * first, with ingredient lines and HowToStep items, and then a flat-text object. It keeps the
 * first one that readRecipeObject reads back into equal fields and throws when neither does.
 * recipeDocument serialises the objects, indented: a single recipe as a bare object, and any other
 * count as an array.
 */
#include "app/exchange/jsonld_writer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "app/exchange/jsonld_reader.h"
#include "app/exchange/markup_text.h"
#include "platform/text.h"

namespace kelpo::exchange {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kStepPoint = QStringLiteral("．");

// The steps of a method written "1．…" line by line, or nothing when it is not written so.
std::optional<QStringList> numberedSteps(const QString& method) {
  if (method.isEmpty()) return std::nullopt;
  QStringList steps;
  const QStringList lines = method.split(kLineEnd);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString number = QString::number(i + 1) + kStepPoint;
    if (!lines[i].startsWith(number)) return std::nullopt;
    steps.append(lines[i].mid(number.size()));
  }
  return steps;
}

QJsonValue ingredientsValue(const QString& ingredients, bool asList) {
  // In text form the ingredients go as one escaped block.
  if (!asList) return escapeBlock(ingredients);
  QJsonArray lines;
  for (const QString& line : ingredients.split(kLineEnd)) lines.append(escapeLine(line));
  return lines;
}

QJsonValue methodValue(const QString& method, bool asSteps) {
  const std::optional<QStringList> steps = numberedSteps(method);
  // Steps are written as HowToStep items only when lists are wanted and the method is numbered in
  // order; otherwise the method goes as one block.
  if (!asSteps || !steps) return escapeBlock(method);
  QJsonArray items;
  for (const QString& step : *steps)
    items.append(QJsonObject{{QStringLiteral("@type"), QStringLiteral("HowToStep")},
                             {QStringLiteral("text"), escapeLine(step)}});
  return items;
}

QJsonObject build(const RecipeFields& f, const QString& image, bool lists) {
  QJsonObject o;
  o.insert(QStringLiteral("@context"), QStringLiteral("https://schema.org"));
  o.insert(QStringLiteral("@type"), QStringLiteral("Recipe"));
  o.insert(QStringLiteral("name"), escapeLine(f.name));
  // name and recipeCategory are always written, even when empty, because the reader uses a present
  // recipeCategory (even an empty one) in place of the cuisine, so an empty category reads back
  // empty.
  o.insert(QStringLiteral("recipeCategory"), escapeLine(f.category));
  if (!f.features.isEmpty()) o.insert(QStringLiteral("description"), escapeBlock(f.features));
  if (!image.isEmpty()) o.insert(QStringLiteral("image"), image);
  if (!f.ingredients.isEmpty())
    o.insert(QStringLiteral("recipeIngredient"), ingredientsValue(f.ingredients, lists));
  if (!f.method.isEmpty())
    o.insert(QStringLiteral("recipeInstructions"), methodValue(f.method, lists));
  if (!f.tips.isEmpty())
    o.insert(QStringLiteral("comment"),
             QJsonObject{{QStringLiteral("@type"), QStringLiteral("Comment")},
                         {QStringLiteral("text"), escapeBlock(f.tips)}});
  return o;
}

}  // namespace

QJsonObject recipeObject(const RecipeFields& fields, const QString& image) {
  // Lists are what other programs read best; where they would change a text on the way back
  // (blank lines, steps not numbered in order) the text goes whole. Reading the result back
  // is the proof either way.
  for (const bool lists : {true, false}) {
    QJsonObject object = build(fields, image, lists);
    // The object is read back with an empty folder, and all of its fields must compare equal.
    if (readRecipeObject(object, QString()).fields == fields) return object;
  }
  throw ExchangeError(fromQString(
      QStringLiteral("recipe \"%1\" cannot be written so that it reads back the same")
          .arg(fields.name)));
}

QByteArray recipeDocument(const std::vector<QJsonObject>& recipes) {
  // Exactly one recipe is written as a bare object; none or several are written as an array, so an
  // empty list gives "[]".
  if (recipes.size() == 1) return QJsonDocument(recipes.front()).toJson(QJsonDocument::Indented);
  QJsonArray all;
  for (const QJsonObject& r : recipes) all.append(r);
  return QJsonDocument(all).toJson(QJsonDocument::Indented);
}

}  // namespace kelpo::exchange
