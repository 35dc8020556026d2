/*
 * Reads schema.org Recipe JSON-LD into ReadRecipe values. readRecipeFile caps the size and reads
 * the bytes. readRecipeBytes decodes them and takes either the whole text or the
 * application/ld+json script blocks of a page, then parses each block. One id map is filled from
 * every parsed block and every Recipe object is gathered before any recipe is read, so a bare
 * {"@id"} reference in one block can stand for an object in another. Fatal problems throw
 * ExchangeError naming the file; lesser ones (broken page blocks, pictures left out) become notes
 * on a recipe.
 */
#include "app/exchange/jsonld_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include "app/exchange/markup_text.h"
#include "platform/text.h"

namespace kelpo::exchange {

namespace {

using IdMap = QHash<QString, QJsonObject>;

// Every failure leaves through ExchangeError, carrying the message converted to std::string.
[[noreturn]] void fail(const QString& message) { throw ExchangeError(fromQString(message)); }

// Paths in messages use the platform's own separators.
QString shown(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

// "Recipe", "schema:Recipe" and "http://schema.org/Recipe" all name the type.
bool namesType(const QJsonValue& type, QStringView wanted) {
  if (type.isArray()) {
    for (const QJsonValue& t : type.toArray())
      if (namesType(t, wanted)) return true;
    return false;
  }
  const QString text = type.toString().trimmed();
  const qsizetype cut = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u':'));
  return QStringView(text).mid(cut + 1) == wanted;
}

bool isType(const QJsonObject& object, QStringView wanted) {
  return namesType(object.value(QStringLiteral("@type")), wanted);
}

// Objects that carry an @id, so that {"@id": ...} elsewhere can stand for them. The fullest
// object of an id wins over bare references.
void collectIds(const QJsonValue& value, IdMap& ids) {
  if (value.isArray()) {
    for (const QJsonValue& v : value.toArray()) collectIds(v, ids);
  } else if (value.isObject()) {
    const QJsonObject object = value.toObject();
    const QString id = object.value(QStringLiteral("@id")).toString();
    // An absent id yields an empty object of size 0, so the first object with that id always
    // enters; after that, only an object with more keys replaces it, and ties keep the first.
    if (!id.isEmpty() && object.size() > ids.value(id).size()) ids.insert(id, object);
    // Recursion goes on inside an object that was just registered, so ids nested within it are
    // found too.
    for (const QJsonValue& v : object) collectIds(v, ids);
  }
}

QJsonValue resolved(const QJsonValue& value, const IdMap& ids) {
  if (!value.isObject()) return value;
  const QJsonObject object = value.toObject();
  const QString id = object.value(QStringLiteral("@id")).toString();
  // Only an object whose sole key is @id is replaced. An object with @id and other keys, or one
  // whose id is unknown, is returned as it stands.
  if (!id.isEmpty() && object.size() == 1 && ids.contains(id)) return ids.value(id);
  return value;
}

void collectRecipes(const QJsonValue& value, std::vector<QJsonObject>& recipes) {
  if (value.isArray()) {
    for (const QJsonValue& v : value.toArray()) collectRecipes(v, recipes);
  } else if (value.isObject()) {
    const QJsonObject object = value.toObject();
    // The search stops at a Recipe, so a Recipe nested inside another is not collected separately.
    if (isType(object, u"Recipe")) {
      recipes.push_back(object);
      return;
    }
    for (const QJsonValue& v : object) collectRecipes(v, recipes);
  }
}

// The text a value stands for: a string, a number, {"@value": ...}, or the first of a list.
QString rawText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  // Numbers use QString::number's default format of six significant digits, so 2.5 gives "2.5".
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isArray()) {
    for (const QJsonValue& v : value.toArray())
      if (QString text = rawText(v); !text.trimmed().isEmpty()) return text;
    return {};
  }
  if (value.isObject()) {
    const QJsonObject object = value.toObject();
    // The first key present wins even when its value is empty: {"@value": "", "text": "x"} gives
    // "".
    for (const char* key : {"@value", "text", "name"})
      if (object.contains(QLatin1String(key))) return rawText(object.value(QLatin1String(key)));
  }
  return {};
}

// A step's own leading number ("1.", "1．", "第1步", "Step 1:") when it is the step's number, so
// numbering it again does not show two.
QString withoutOwnNumber(const QString& step, int number) {
  const QString n = QString::number(number);
  // The step's own number is put into the pattern, so only a matching number is stripped: for step
  // 3, "3. Boil" and "第3步：Boil" become "Boil", while "2. Boil" is kept. The (?!\d) stops "3.5
  // cups" from losing "3.".
  const QRegularExpression own(
      QStringLiteral("^(?:第\\s*%1\\s*步[.．、:：)）]?|(?:step\\s*)?%1\\s*[.．、:：)）])\\s*(?!\\d)")
          .arg(n),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = own.match(step);
  // A step that is nothing but its number is kept whole rather than left empty.
  if (!match.hasMatch() || match.capturedLength() == step.size()) return step;
  return step.mid(match.capturedLength());
}

struct MethodLines {
  QStringList lines;
  int steps = 0;
  // Empty text neither adds a line nor uses up a number, so the numbering stays consecutive. Lines
  // are written "n．text" with the full-width point that numberedSteps in the writer looks for.
  void addStep(const QString& text) {
    if (text.isEmpty()) return;
    ++steps;
    lines.append(QString::number(steps) + QStringLiteral("．") + withoutOwnNumber(text, steps));
  }
};

void collectSteps(const QJsonValue& value, MethodLines& method, const IdMap& ids) {
  // Resolved first, so that a reference to a HowToStep or a section counts as that object.
  const QJsonValue v = resolved(value, ids);
  if (v.isArray()) {
    for (const QJsonValue& item : v.toArray()) collectSteps(item, method, ids);
    return;
  }
  if (v.isString()) {
    const QStringList items = listItems(v.toString());
    // A string with no markup list becomes a single step; a string holding a list gives one step
    // per item.
    if (items.isEmpty()) method.addStep(plainLine(v.toString()));
    for (const QString& item : items) method.addStep(item);
    return;
  }
  if (!v.isObject()) return;
  const QJsonObject object = v.toObject();
  const QJsonValue list = object.contains(QStringLiteral("@list"))
                              ? object.value(QStringLiteral("@list"))
                              : object.value(QStringLiteral("itemListElement"));
  // An object is a container when it is a HowToSection, or when it carries @list or
  // itemListElement and no text of its own. Only a real HowToSection adds its name as a heading
  // line, and that line takes no number, so later steps keep counting. A section without a list
  // adds only its name.
  if (isType(object, u"HowToSection") || (!list.isUndefined() && !object.contains(QStringLiteral("text")))) {
    // A section's name heads its steps, unnumbered; its steps go on counting.
    if (const QString name = plainLine(rawText(object.value(QStringLiteral("name"))));
        !name.isEmpty() && isType(object, u"HowToSection"))
      method.lines.append(name);
    collectSteps(list, method, ids);
    return;
  }
  QString text;
  // The first of text, name and description that gives a non-empty line becomes the step.
  for (const char* key : {"text", "name", "description"}) {
    text = plainLine(rawText(object.value(QLatin1String(key))));
    if (!text.isEmpty()) break;
  }
  method.addStep(text);
}

QString methodText(const QJsonValue& instructions, const IdMap& ids) {
  const QJsonValue v = resolved(instructions, ids);
  // Instructions given as one string are handled apart from collectSteps. Without a list they keep
  // their line breaks through plainBlock, where a string inside a list would become a single
  // plainLine step.
  if (v.isString()) {
    // One text: a list in markup is steps; anything else is kept as the page wrote it.
    const QStringList items = listItems(v.toString());
    if (items.isEmpty()) return plainBlock(v.toString());
    MethodLines method;
    for (const QString& item : items) method.addStep(item);
    // Steps are joined with CRLF, the line end the writer splits on.
    return method.lines.join(QStringLiteral("\r\n"));
  }
  MethodLines method;
  collectSteps(v, method, ids);
  return method.lines.join(QStringLiteral("\r\n"));
}

QString ingredientsText(const QJsonValue& ingredients) {
  // Only a lone string is kept as a block. Any other value is read as a list, with a single value
  // wrapped into a one-item array. Items whose line is blank are dropped, so an absent value gives
  // "".
  if (ingredients.isString()) return plainBlock(ingredients.toString());
  QStringList lines;
  const QJsonArray items = ingredients.isArray() ? ingredients.toArray() : QJsonArray{ingredients};
  for (const QJsonValue& item : items)
    if (QString line = plainLine(rawText(item)); !line.isEmpty()) lines.append(line);
  return lines.join(QStringLiteral("\r\n"));
}

// Tips come from comments and notes: each a text, a Comment with its text, or a list of them.
void collectTips(const QJsonValue& value, QStringList& tips, const IdMap& ids) {
  const QJsonValue v = resolved(value, ids);
  if (v.isArray()) {
    for (const QJsonValue& item : v.toArray()) collectTips(item, tips, ids);
  } else if (QString text = plainBlock(rawText(v)); !text.isEmpty()) {
    tips.append(text);
  }
}

QString suffixForMime(const QString& mime) {
  static const QHash<QString, QString> suffixes = {
      {QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
      {QStringLiteral("image/jpg"), QStringLiteral("jpg")},
      {QStringLiteral("image/pjpeg"), QStringLiteral("jpg")},
      {QStringLiteral("image/png"), QStringLiteral("png")},
      {QStringLiteral("image/gif"), QStringLiteral("gif")},
      {QStringLiteral("image/webp"), QStringLiteral("webp")},
      {QStringLiteral("image/bmp"), QStringLiteral("bmp")},
      {QStringLiteral("image/x-ms-bmp"), QStringLiteral("bmp")},
      {QStringLiteral("image/tiff"), QStringLiteral("tif")},
  };
  // Lower-cased, so "image/JPEG" matches. An unknown type gives an empty suffix, and photoOf then
  // leaves the picture out.
  return suffixes.value(mime.toLower());
}

void collectImageUrls(const QJsonValue& value, QStringList& urls, const IdMap& ids) {
  const QJsonValue v = resolved(value, ids);
  if (v.isString()) {
    // Kept even when empty after trimming; photoOf skips empty entries.
    urls.append(v.toString().trimmed());
  } else if (v.isArray()) {
    for (const QJsonValue& item : v.toArray()) collectImageUrls(item, urls, ids);
  } else if (v.isObject()) {
    const QJsonObject object = v.toObject();
    // Only the first key present is followed, so an ImageObject with both contentUrl and url
    // yields only contentUrl; recursion lets that value be a list or a reference.
    for (const char* key : {"contentUrl", "url", "@id"})
      if (object.contains(QLatin1String(key))) {
        collectImageUrls(object.value(QLatin1String(key)), urls, ids);
        break;
      }
  }
}

// The first picture that can be had without the network: a data URL or a local file.
PhotoSource photoOf(const QJsonObject& recipe, const QString& folder, const IdMap& ids,
                    QStringList& notes) {
  QStringList urls;
  collectImageUrls(recipe.value(QStringLiteral("image")), urls, ids);
  for (const QString& url : urls) {
    if (url.isEmpty()) continue;
    if (url.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive)) {
      const qsizetype comma = url.indexOf(u',');
      // For "data:image/png;base64,AAAA", head is "image/png;base64" and mime is "image/png".
      const QString head = url.mid(5, comma - 5);
      const QString mime = head.section(u';', 0, 0).trimmed();
      const QString suffix = suffixForMime(mime);
      if (comma < 0 || suffix.isEmpty()) {
        notes.append(QStringLiteral("picture of type \"%1\" left out").arg(mime));
        continue;
      }
      const QByteArray body = url.mid(comma + 1).toLatin1();
      QByteArray bytes;
      if (head.endsWith(QStringLiteral(";base64"), Qt::CaseInsensitive)) {
        // With AbortOnBase64DecodingErrors, any character that is not valid base64 makes the whole
        // decode fail, and the picture is noted and skipped.
        const auto decoded = QByteArray::fromBase64Encoding(
            body, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
          notes.append(QStringLiteral("damaged data URL picture left out"));
          continue;
        }
        bytes = *decoded;
      } else {
        // Without ";base64" the body is taken as percent-encoded bytes.
        bytes = QByteArray::fromPercentEncoding(body);
      }
      // A picture that decodes to nothing is skipped without a note, and the next URL is tried.
      if (bytes.isEmpty()) continue;
      return PhotoSource{{}, bytes, suffix};
    }
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    // A one-letter scheme is a drive letter of a path written on another system.
    if (!scheme.isEmpty() && scheme != u"file" && scheme.size() > 1) {
      notes.append(QStringLiteral("picture on the network not fetched: %1").arg(url));
      continue;
    }
    QString path = scheme == u"file" ? parsed.toLocalFile() : url;
    // Backslashes become '/', so a relative path written with them still joins onto the folder.
    path.replace(u'\\', u'/');
    if (QFileInfo(path).isRelative()) path = QDir(folder).filePath(path);
    if (!QFileInfo(path).isFile()) {
      notes.append(QStringLiteral("picture file not found: %1").arg(shown(path)));
      continue;
    }
    // A file gives its absolute path with no bytes, whereas a data URL gives bytes and a suffix
    // with no path.
    return PhotoSource{QFileInfo(path).absoluteFilePath(), {}, {}};
  }
  // With no usable picture, the PhotoSource is empty.
  return {};
}

ReadRecipe readRecipe(const QJsonObject& recipe, const QString& folder, const IdMap& ids) {
  ReadRecipe read;
  RecipeFields& f = read.fields;
  f.name = plainLine(rawText(recipe.value(QStringLiteral("name"))));
  // headline stands in only when name gives an empty line.
  if (f.name.isEmpty()) f.name = plainLine(rawText(recipe.value(QStringLiteral("headline"))));
  // A category given (even an empty one) is the recipe's; a cuisine stands in when none is.
  const QString categoryKey = recipe.contains(QStringLiteral("recipeCategory"))
                                  ? QStringLiteral("recipeCategory")
                                  : QStringLiteral("recipeCuisine");
  // A present but empty recipeCategory gives an empty category even when recipeCuisine is set.
  f.category = plainLine(rawText(recipe.value(categoryKey)));
  // recipeIngredient is preferred; "ingredients" is read only when it is absent.
  f.ingredients = ingredientsText(recipe.contains(QStringLiteral("recipeIngredient"))
                                      ? recipe.value(QStringLiteral("recipeIngredient"))
                                      : recipe.value(QStringLiteral("ingredients")));
  f.method = methodText(recipe.value(QStringLiteral("recipeInstructions")), ids);
  f.features = plainBlock(rawText(resolved(recipe.value(QStringLiteral("description")), ids)));
  QStringList tips;
  // Tips from all three keys are gathered in this order and joined with CRLF.
  for (const char* key : {"comment", "recipeNotes", "notes"})
    collectTips(recipe.value(QLatin1String(key)), tips, ids);
  f.tips = tips.join(QStringLiteral("\r\n"));
  read.photo = photoOf(recipe, folder, ids, read.notes);
  return read;
}

// Text of the file: UTF-8 (with or without a byte order mark); a page or file that is not
// UTF-8 is read as GB18030, the superset of the Chinese code pages pages declare.
QString decodeFile(const QByteArray& bytes) {
  // The Stateless decoder judges the whole buffer at once; hasError then reports any invalid
  // sequence anywhere in it.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) {
    // The byte order mark is dropped only after a UTF-8 decode succeeds.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
  }
  return toQString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The suffix decides first. Otherwise a first non-blank character of '<' marks a page, and empty
// or blank text is parsed as JSON.
bool looksLikePage(const QString& fileName, const QString& text) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == u"html" || suffix == u"htm" || suffix == u"xhtml") return true;
  if (suffix == u"json" || suffix == u"jsonld") return false;
  for (const QChar c : text)
    if (!c.isSpace()) return c == u'<';
  return false;
}

QStringList scriptBlocks(const QString& page) {
  // Static, so the patterns are compiled once. The lazy (.*?) ends each match at its own closing
  // tag, and capture 1 holds the attributes that are checked for the ld+json type, quoted or not.
  static const QRegularExpression script(
      QStringLiteral("<script\\b([^>]*)>(.*?)</script\\s*>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression ldJson(QStringLiteral("type\\s*=\\s*[\"']?\\s*application/ld\\+json"),
                                         QRegularExpression::CaseInsensitiveOption);
  QStringList blocks;
  for (auto it = script.globalMatch(page); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!ldJson.match(m.captured(1)).hasMatch()) continue;
    QString body = m.captured(2).trimmed();
    // Pages hide blocks from old browsers in comments or CDATA sections.
    for (const auto& [open, close] :
         {std::pair{QStringLiteral("<!--"), QStringLiteral("-->")},
          std::pair{QStringLiteral("//<![CDATA["), QStringLiteral("//]]>")},
          std::pair{QStringLiteral("<![CDATA["), QStringLiteral("]]>")}}) {
      // A wrapper is peeled only when both of its ends are present, and the body is trimmed after
      // each peel. For example, "<!-- {…} -->" gives "{…}".
      if (body.startsWith(open) && body.endsWith(close))
        body = body.mid(open.size(), body.size() - open.size() - close.size()).trimmed();
    }
    // A block left empty is still kept; its parse error then shows up among the damaged blocks.
    blocks.append(body);
  }
  return blocks;
}

}  // namespace

ReadRecipe readRecipeObject(const QJsonObject& recipe, const QString& folder) {
  IdMap ids;
  // Ids are collected from this object alone, so references to objects outside it stay unresolved.
  collectIds(recipe, ids);
  return readRecipe(recipe, folder, ids);
}

std::vector<ReadRecipe> readRecipeBytes(const QByteArray& bytes, const QString& fileName,
                                        const QString& folder) {
  const QString text = decodeFile(bytes);
  const bool page = looksLikePage(fileName, text);
  // A file that is not a page is read as one block.
  const QStringList blocks = page ? scriptBlocks(text) : QStringList{text};
  if (page && blocks.isEmpty())
    fail(QStringLiteral("%1: the page holds no application/ld+json block").arg(shown(fileName)));

  std::vector<QJsonDocument> documents;
  QStringList damaged;
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(blocks[i].toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
      // On a page, blocks are numbered from 1 in the messages; a single file needs no number.
      const QString where = page ? QStringLiteral("block %1: ").arg(i + 1) : QString();
      damaged.append(QStringLiteral("%1%2 at character %3")
                         .arg(where, error.errorString())
                         .arg(error.offset));
      continue;
    }
    documents.push_back(document);
  }
  // A file of JSON must be JSON; a page may carry other blocks that are broken.
  if (!page && !damaged.isEmpty())
    fail(QStringLiteral("%1: not valid JSON (%2)").arg(shown(fileName), damaged.first()));

  IdMap ids;
  std::vector<QJsonObject> objects;
  for (const QJsonDocument& document : documents) {
    const QJsonValue root = document.isArray() ? QJsonValue(document.array())
                                               : QJsonValue(document.object());
    // collectIds runs over every document before readRecipe runs below, so references across
    // blocks resolve.
    collectIds(root, ids);
    collectRecipes(root, objects);
  }
  if (objects.empty()) {
    // A page with no Recipe reports its broken blocks, joined with "; ", when there are any, since
    // those may have held the recipes.
    if (!damaged.isEmpty())
      fail(QStringLiteral("%1: not valid JSON (%2)").arg(shown(fileName), damaged.join("; ")));
    fail(QStringLiteral("%1: holds no schema.org Recipe").arg(shown(fileName)));
  }

  std::vector<ReadRecipe> recipes;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    ReadRecipe read = readRecipe(objects[i], folder, ids);
    // One recipe without a name fails the whole file; recipes are numbered from 1 in document
    // order.
    if (read.fields.name.isEmpty())
      fail(QStringLiteral("%1: recipe %2 has no name").arg(shown(fileName)).arg(i + 1));
    // Notes about damaged blocks go on the first recipe only, so they appear once per file.
    if (i == 0)
      for (const QString& d : damaged)
        read.notes.append(QStringLiteral("damaged JSON left out (%1)").arg(d));
    recipes.push_back(std::move(read));
  }
  return recipes;
}

std::vector<ReadRecipe> readRecipeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    fail(QStringLiteral("%1: cannot read (%2)").arg(shown(path), file.errorString()));
  // The size is checked before reading, and at most one byte past the limit is read, so a file
  // that grows after the check is still refused.
  if (file.size() > kMaxRecipeFileBytes)
    fail(QStringLiteral("%1: too large for a recipe file (%2 bytes)").arg(shown(path)).arg(file.size()));
  const QByteArray bytes = file.read(kMaxRecipeFileBytes + 1);
  if (bytes.size() > kMaxRecipeFileBytes)
    fail(QStringLiteral("%1: too large for a recipe file").arg(shown(path)));
  // Relative picture paths are found in the file's own directory.
  return readRecipeBytes(bytes, path, QFileInfo(path).absolutePath());
}

}  // namespace kelpo::exchange
