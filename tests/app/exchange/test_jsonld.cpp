// Recipe files read from the shapes recipe pages publish, and written so that they read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "app/exchange/jsonld_reader.h"
#include "app/exchange/jsonld_writer.h"
#include "app/exchange/markup_text.h"
#include "platform/text.h"

namespace kelpo::exchange {
namespace {

// Base64 PNG bytes, sent as a data URL; the reader must hand back the decoded bytes with the
// suffix png.
const QString kTinyPngBase64 = QStringLiteral(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

// The file name appears in error messages and decides page or JSON reading. The folder is where
// relative picture paths are resolved.
std::vector<ReadRecipe> readText(const QString& json, const QString& name = "r.json",
                                 const QString& folder = QString()) {
  return readRecipeBytes(json.toUtf8(), name, folder);
}

// what names the case in test output (through PrintTo), and expected lists RecipeFields' members
// in order.
struct Shape {
  const char* what;
  const char* json;
  RecipeFields expected;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.what; }

class JsonLdShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(JsonLdShapes, ReadsTheCatalogueFields) {
  const Shape& shape = GetParam();
  const std::vector<ReadRecipe> read = readText(QString::fromUtf8(shape.json));
  ASSERT_EQ(read.size(), 1u);
  const RecipeFields& got = read[0].fields;
  const RecipeFields& want = shape.expected;
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.category, want.category);
  EXPECT_EQ(got.ingredients, want.ingredients);
  EXPECT_EQ(got.method, want.method);
  EXPECT_EQ(got.features, want.features);
  EXPECT_EQ(got.tips, want.tips);
}

// Worked cases: a list of categories keeps only the first, and "  Plain\n  soup " collapses to
// "Plain soup". Steps are renumbered as "n．" across HowToSections, whose names become their own
// lines ("Tadka" before "3．Fry spices."). Own numbers such as "第1步 " or "Step 3: " are stripped,
// entities are decoded, and &lt;b&gt; stays as the literal text <b> while real tags are dropped.
INSTANTIATE_TEST_SUITE_P(
    Shapes, JsonLdShapes,
    ::testing::Values(
        Shape{"lists and steps",
              R"({"@context":"https://schema.org","@type":"Recipe","name":"番茄炒蛋",
                  "recipeCategory":"家常菜","recipeIngredient":["番茄 2个","鸡蛋 3个"],
                  "recipeInstructions":[{"@type":"HowToStep","text":"番茄切块。"},
                                        {"@type":"HowToStep","text":"炒蛋，再炒番茄。"}],
                  "description":"酸甜可口","comment":{"@type":"Comment","text":"番茄要熟。"}})",
              {"番茄炒蛋", "家常菜", "番茄 2个\r\n鸡蛋 3个", "1．番茄切块。\r\n2．炒蛋，再炒番茄。",
               "酸甜可口", "番茄要熟。"}},
        Shape{"strings where lists belong, a list where one string belongs",
              R"({"@type":"Recipe","name":"  Plain\n  soup ","recipeCategory":["Soup","Dinner"],
                  "recipeIngredient":"water\nsalt","recipeInstructions":"Boil.\nSalt.",
                  "comment":["Serve hot.","Keeps a day."]})",
              {"Plain soup", "Soup", "water\r\nsalt", "Boil.\r\nSalt.", "", "Serve hot.\r\nKeeps a day."}},
        Shape{"HTML entities and markup in texts",
              R"({"@type":"Recipe","name":"Mac &amp; Cheese","recipeCategory":"Pasta",
                  "recipeIngredient":["1&frac12; cups &lt;b&gt;milk","2 &#8531; oz cheese",
                                      "salt &amp;#8217;n pepper"],
                  "recipeInstructions":"<ol><li>Boil the <b>pasta</b>.</li><li>Stir &amp; bake.</li></ol>",
                  "description":"<p>Rich &amp; creamy.</p>\n<p>Easy&nbsp;to make.</p>"})",
              {"Mac & Cheese", "Pasta", "1½ cups <b>milk\r\n2 ⅓ oz cheese\r\nsalt ’n pepper",
               "1．Boil the pasta.\r\n2．Stir & bake.", "Rich & creamy.\r\nEasy\u00A0to make.", ""}},
        Shape{"a recipe inside @graph inside @graph, picture by reference",
              R"({"@context":"https://schema.org","@graph":[{"@type":"WebSite","name":"Site"},
                  {"@graph":[{"@type":["Recipe","NewsArticle"],"name":"Dal",
                    "recipeCuisine":"Indian","image":{"@id":"#img"},
                    "recipeInstructions":[{"@type":"HowToSection","name":"Lentils",
                       "itemListElement":[{"@type":"HowToStep","text":"1. Rinse."},
                                          {"@type":"HowToStep","name":"Boil."}]},
                      {"@type":"HowToSection","name":"Tadka",
                       "itemListElement":[{"@type":"HowToStep","text":"Fry spices."}]}]}]},
                  {"@type":"ImageObject","@id":"#img","url":"https://example.com/dal.jpg"}]})",
              {"Dal", "Indian", "", "Lentils\r\n1．Rinse.\r\n2．Boil.\r\nTadka\r\n3．Fry spices.", "", ""}},
        Shape{"only a name",
              R"({"@type":"http://schema.org/Recipe","name":"Toast"})",
              {"Toast", "", "", "", "", ""}},
        Shape{"inside an item list, steps as plain strings with their own numbers",
              R"({"@type":"ItemList","itemListElement":[{"@type":"ListItem","position":1,
                  "item":{"@type":"Recipe","name":"Rice","recipeCategory":"",
                  "recipeInstructions":["第1步 淘米","2、煮饭","Step 3: Rest 10 min"]}}]})",
              {"Rice", "", "", "1．淘米\r\n2．煮饭\r\n3．Rest 10 min", "", ""}}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::to_string(info.index); });

// Remote addresses are only noted, never fetched. A data URL becomes the photo bytes, and a
// relative file is looked up under the folder given.
TEST(JsonLdPictures, DataUrlsAreKeptLocalFilesFoundAndTheNetworkNeverAsked) {
  QTemporaryDir dir;
  QFile photo(dir.filePath("dal.jpg"));
  ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
  photo.write("jpeg bytes");
  photo.close();

  auto read = readText(QStringLiteral(R"({"@type":"Recipe","name":"A",
      "image":["https://example.com/a.jpg","data:image/png;base64,%1"]})").arg(kTinyPngBase64));
  EXPECT_EQ(read[0].photo.suffix, "png");
  EXPECT_EQ(read[0].photo.bytes, QByteArray::fromBase64(kTinyPngBase64.toLatin1()));
  ASSERT_EQ(read[0].notes.size(), 1);
  EXPECT_TRUE(read[0].notes[0].contains("https://example.com/a.jpg"));

  // Only an existing file resolves: here the absolute path under the folder.
  read = readText(R"({"@type":"Recipe","name":"B","image":{"@type":"ImageObject","url":"dal.jpg"}})",
                  "b.json", dir.path());
  EXPECT_EQ(read[0].photo.file, QDir(dir.path()).absoluteFilePath("dal.jpg"));

  read = readText(R"({"@type":"Recipe","name":"C","image":"http://example.com/c.jpg"})");
  EXPECT_TRUE(read[0].photo.isEmpty());
  EXPECT_EQ(read[0].notes.size(), 1);

  // A missing local file leaves no photo and a note naming it.
  read = readText(R"({"@type":"Recipe","name":"D","image":"gone.jpg"})", "d.json", dir.path());
  EXPECT_TRUE(read[0].photo.isEmpty());
  EXPECT_TRUE(read[0].notes.value(0).contains("gone.jpg"));
}

TEST(JsonLdPages, SavedPagesGiveTheirRecipesAndOtherBlocksAreLeftOut) {
  // Only Recipe objects count. The Organization block is skipped, a block with an uppercase tag
  // and HTML comment markers is still read, and the tag text inside a script string is not taken
  // as a block.
  const QString page = QString::fromUtf8(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
      "<script type=\"application/ld+json\">{\"@type\":\"Organization\",\"name\":\"x\"}</script>"
      "<script type='application/ld+json'>{broken</script>"
      "<SCRIPT TYPE=\"application/ld+json\">\n<!--\n[{\"@type\":\"Recipe\",\"name\":\"凉拌黄瓜\"},"
      "{\"@type\":\"Recipe\",\"name\":\"拍蒜\"}]\n-->\n</SCRIPT>"
      "<script>var a = \"<script type=application/ld+json>\";</script></head></html>");
  const auto read = readText(page, "page.html");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].fields.name, "凉拌黄瓜");
  EXPECT_EQ(read[1].fields.name, "拍蒜");
  // The unparsable block produces one note rather than an error, because other blocks did hold
  // recipes.
  EXPECT_EQ(read[0].notes.size(), 1);  // the broken block is named once
}

TEST(JsonLdPages, APageInAChineseCodePageIsRead) {
  // The page is turned into bytes by fromQString and declares charset gbk; the reader must decode
  // it through that declaration to get the name back.
  const std::string gb = fromQString(QStringLiteral(
      "<html><meta charset=gbk><script type=\"application/ld+json\">"
      "{\"@type\":\"Recipe\",\"name\":\"麻婆豆腐\"}</script></html>"));
  const auto read =
      readRecipeBytes(QByteArray(gb.data(), static_cast<qsizetype>(gb.size())), "p.htm", {});
  EXPECT_EQ(read.at(0).fields.name, "麻婆豆腐");
}

// Each failure throws ExchangeError naming the file and the reason. In nameless.json the second
// name is only whitespace and markup, so it counts as empty and is reported by its position from
// 1.
TEST(JsonLdErrors, NameTheFile) {
  struct Case {
    const char* file;
    const char* text;
    const char* says;
  } cases[] = {
      {"broken.json", R"({"@type":"Recipe","name":)", "not valid JSON"},
      {"empty.json", "", "not valid JSON"},
      {"person.json", R"({"@type":"Person","name":"Ann"})", "holds no schema.org Recipe"},
      {"nameless.json", R"([{"@type":"Recipe","name":"A"},{"@type":"Recipe","name":" <b></b> "}])",
       "recipe 2 has no name"},
      {"plain.html", "<html><body>no data</body></html>", "no application/ld+json block"},
      {"brokenpage.html", "<script type=\"application/ld+json\">{x</script>", "not valid JSON"},
  };
  for (const Case& c : cases) {
    try {
      readText(QString::fromUtf8(c.text), c.file);
      ADD_FAILURE() << c.file << " was read";
    } catch (const ExchangeError& e) {
      // what() is converted with engineToUtf8 before searching, so the UTF-8 file names and
      // reasons can be found in it.
      const std::string message = engineToUtf8(e.what());
      EXPECT_NE(message.find(c.file), std::string::npos) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
}

// Texts a catalogue may hold, the awkward ones included: each is written and read back.
TEST(JsonLdRoundTrip, EveryTextReadsBackAsItWasWritten) {
  // Each case is awkward for the reader's cleaning: leading and trailing spaces, literal entities
  // and tags, texts that already begin "1．", lone CR or LF, and emoji. The writer has to protect
  // them so that reading undoes exactly what writing did.
  const RecipeFields cases[] = {
      {"番茄炒蛋", "家常菜", "番茄 2个\r\n鸡蛋 3个", "1．切块。\r\n2．炒。", "酸甜", "无"},
      {"  spaced  name ", "\tcat", "\r\nblank first\r\n\r\n  indented", "no numbers\r\nat all",
       "trailing \r\n", " "},
      {"A &amp; B <b>bold</b>", "&#38;", "&nbsp;x &lt; y", "1．1．twice numbered\r\n3．skips",
       "lone\nline feed and\rcarriage return", "<p>not markup</p>"},
      {"tab\there", "", "", "1．only step", "", ""},
      {"Ünïcødé 😀 &frac12", "x", "½ & ⅓", "2．starts at two", "&amp;#8217;", "x&y"},
  };
  for (const RecipeFields& f : cases) {
    const QJsonObject object = recipeObject(f, QString());
    const QByteArray bytes = recipeDocument({object});
    const auto read = readRecipeBytes(bytes, "x.json", {});
    ASSERT_EQ(read.size(), 1u);
    // Fields must compare equal as a whole; the written bytes are printed on failure.
    EXPECT_TRUE(read[0].fields == f) << bytes.toStdString();
  }
}

TEST(JsonLdRoundTrip, OrdinaryRecipesGoOutAsListsAndSteps) {
  // Two ingredient lines and two numbered steps.
  const RecipeFields f{"番茄炒蛋", "家常菜", "番茄\r\n鸡蛋", "1．切块。\r\n2．炒。", "", ""};
  const QJsonObject o = recipeObject(f, "番茄炒蛋.jpg");
  // Each line becomes an array element, and each step a HowToStep with its "2．" number removed.
  EXPECT_EQ(o["recipeIngredient"].toArray().size(), 2);
  const QJsonArray steps = o["recipeInstructions"].toArray();
  ASSERT_EQ(steps.size(), 2);
  EXPECT_EQ(steps[1].toObject()["@type"].toString(), "HowToStep");
  EXPECT_EQ(steps[1].toObject()["text"].toString(), "炒。");
  EXPECT_EQ(o["image"].toString(), "番茄炒蛋.jpg");

  // Two objects are written as a JSON array, and both read back.
  const QByteArray many = recipeDocument({o, o});
  EXPECT_TRUE(QJsonDocument::fromJson(many).isArray());
  EXPECT_EQ(readRecipeBytes(many, "m.json", {}).size(), 2u);
}

TEST(MarkupText, EscapingReadsBackForLinesAndBlocks) {
  // Texts that look like markup or entities, or are empty, blank, full-width spaced or
  // double-escaped, must survive escaping and unescaping.
  const QString texts[] = {"", " ", "a  b", "&amp;", "&#38;#38;", "<br>", "a\r\nb", "\r\n",
                           "x\n", "&unknown; & ;", "<3 you", "a\u3000b", "&amp;#8217;"};
  for (const QString& t : texts) {
    EXPECT_EQ(plainBlock(escapeBlock(t)), t) << t.toStdString();
    // The line forms are checked only for texts without CR or LF.
    if (!t.contains(u'\r') && !t.contains(u'\n')) {
      EXPECT_EQ(plainLine(escapeLine(t)), t) << t.toStdString();
    }
  }
}

}  // namespace
}  // namespace kelpo::exchange
