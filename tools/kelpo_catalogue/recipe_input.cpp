/*
 * Gathers the recipe fields that add and edit take into a RecipeInput of optional texts: first
 * from a JSON file given by --json, then from command-line options, which overwrite what the file
 * set. A JSON file is either a recipe file in schema.org form, read through the exchange reader,
 * or a flat object whose keys are option or column names that kFields maps to RecipeInput members.
 * applyRecipeInput then writes only the fields present over a stored recipe, converting multi-line
 * texts to stored lines and copying a picture into the catalogue. It returns the copy's display
 * path so that writeOrUndoCopy can remove it when the write fails.
 */
#include "tools/kelpo_catalogue/recipe_input.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/catalogue/recipe_store.h"
#include "app/exchange/jsonld_reader.h"
#include "tools/cli_common/input_file.h"

namespace kelpo::catalogue_cli {

namespace {

// One table entry serves both JSON keys and options, so adding a field means one new row here and
// one RecipeInput member.
struct FieldName {
  const char* option;
  const char* column;
  std::optional<QString> RecipeInput::*field;
};

// The "picture" option and the 图片 column both fill pictureFile, not a stored path.
const FieldName kFields[] = {
    {"name", "菜谱", &RecipeInput::name},
    {"category", "类别", &RecipeInput::category},
    {"ingredients", "配料", &RecipeInput::ingredients},
    {"method", "方法", &RecipeInput::method},
    {"tips", "提示", &RecipeInput::tips},
    {"features", "特点", &RecipeInput::features},
    {"picture", "图片", &RecipeInput::pictureFile},
};

// A field's value: a text, or a list of lines.
std::optional<QString> fieldText(const QJsonValue& value) {
  // A string is taken as it stands. An array of strings is joined with newlines, so ["a","b"]
  // gives "a\nb" and [] gives an empty text. Any other value, or any array element that is not a
  // string, gives nullopt, which the caller reports as an error.
  if (value.isString()) return value.toString();
  if (!value.isArray()) return std::nullopt;
  QStringList lines;
  for (const QJsonValue& line : value.toArray()) {
    if (!line.isString()) return std::nullopt;
    lines.append(line.toString());
  }
  return lines.join(u'\n');
}

RecipeInput fromJsonFile(const QString& file, const std::string& shownName) {
  // Reading stops at the exchange reader's size limit, so an oversized file fails before parsing.
  const std::string bytes = cli::readInputFile(QFile::encodeName(file).toStdString(),
                                               static_cast<std::size_t>(exchange::kMaxRecipeFileBytes));
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  const QJsonObject object = document.object();
  RecipeInput input;
  // A recipe file from the web or from export: its first recipe.
  if (object.contains(QStringLiteral("@type")) || object.contains(QStringLiteral("@graph")) ||
      document.isArray()) {
    // The file is read a second time by name through the exchange reader, and only its first
    // recipe is used.
    const std::vector<exchange::ReadRecipe> read = exchange::readRecipeFile(file);
    const exchange::RecipeFields& f = read.front().fields;
    input.name = f.name, input.category = f.category, input.ingredients = f.ingredients;
    input.method = f.method, input.tips = f.tips, input.features = f.features;
    // An empty photo leaves pictureFile unset, so an edit keeps the recipe's current picture.
    if (!read.front().photo.file.isEmpty()) input.pictureFile = read.front().photo.file;
    return input;
  }
  if (!document.isObject())
    cli::fail(shownName + ": not a JSON object of recipe fields");
  for (auto it = object.begin(); it != object.end(); ++it) {
    const FieldName* known = nullptr;
    // A key matches an entry by either its option name or its column name.
    for (const FieldName& f : kFields)
      if (it.key() == QLatin1String(f.option) || it.key() == QString::fromUtf8(f.column))
        known = &f;
    if (!known)
      cli::fail(shownName + ": unknown field \"" + it.key().toStdString() +
                "\" (fields: name, category, ingredients, method, tips, features, picture)");
    const std::optional<QString> text = fieldText(it.value());
    if (!text) cli::fail(shownName + ": \"" + it.key().toStdString() + "\" is not a text");
    // If a field appears under both its option name and its column name, whichever comes later in
    // the object's iteration overwrites the other.
    input.*(known->field) = *text;
  }
  // A picture named in the file is found beside it.
  if (input.pictureFile && QFileInfo(*input.pictureFile).isRelative())
    input.pictureFile = QFileInfo(file).absoluteDir().filePath(*input.pictureFile);
  return input;
}

}  // namespace

void declareRecipeInput(cli::CommandLine& line) {
  line.addOption({"name"}, "NAME", "the recipe's name (菜谱)");
  line.addOption({"category"}, "CATEGORY", "its category (类别)");
  line.addOption({"ingredients"}, "TEXT", "its ingredients (配料), a line each");
  line.addOption({"method"}, "TEXT", "its method (方法), a line each");
  line.addOption({"tips"}, "TEXT", "its tips (提示)");
  line.addOption({"features"}, "TEXT", "its features (特点)");
  line.addOption({"picture"}, "FILE", "its photograph, copied into the catalogue's Pictures folder");
  line.addOption({"json"}, "FILE",
                 "fields from a JSON file: an object of the fields above (by these names or "
                 "the column names), or a schema.org Recipe");
}

RecipeInput readRecipeInput(const cli::CommandLine& line) {
  RecipeInput input;
  // The file is read first, so any option given alongside it wins at the loop below.
  if (line.isSet("json")) {
    const std::string bytes = line.fileName("json");
    input = fromJsonFile(QFile::decodeName(bytes.c_str()), cli::displayFileName(bytes));
  }
  for (const FieldName& f : kFields)
    if (line.isSet(QLatin1String(f.option))) input.*(f.field) = line.value(QLatin1String(f.option));
  // The picture is read again as a file name, so its argument bytes are decoded the way file names
  // are, replacing the plain text the loop stored.
  if (line.isSet("picture"))
    input.pictureFile = QFile::decodeName(line.fileName("picture").c_str());
  return input;
}

QString applyRecipeInput(const RecipeInput& input, const QString& catalogueFolder,
                         recipes::Recipe& recipe) {
  // Absent fields leave the recipe's own values untouched, which is what lets edit change a single
  // field.
  if (input.name) recipe.name = *input.name;
  if (input.category) recipe.category = *input.category;
  if (input.ingredients) recipe.ingredients = recipes::toStoredLines(*input.ingredients);
  if (input.method) recipe.method = recipes::toStoredLines(*input.method);
  if (input.tips) recipe.tips = recipes::toStoredLines(*input.tips);
  if (input.features) recipe.features = recipes::toStoredLines(*input.features);
  if (input.pictureFile) {
    // A relative path from an option is resolved against the current folder, and relative paths
    // from a JSON file are already absolute by now.
    const QString file = QFileInfo(*input.pictureFile).absoluteFilePath();
    if (!QFileInfo(file).isFile())
      cli::fail("no picture file " + QDir::toNativeSeparators(file).toStdString());
    bool copied = false;
    // This runs after the category has been applied, so the picture is placed by the recipe's new
    // category.
    recipe.picture = recipes::pictureForRecipe(catalogueFolder, recipe.category, file, &copied);
    // Only a copy made here is reported. A picture already in the catalogue gives an empty result,
    // so the caller never deletes it.
    if (copied) return recipes::picturePathForDisplay(catalogueFolder, recipe.picture);
  }
  return {};
}

}  // namespace kelpo::catalogue_cli
