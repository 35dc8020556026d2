// kelpo-catalogue as a user runs it: its commands on a catalogue of the test's own, what they
// write and say, and their exit statuses for mistakes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/recipe_store.h"
#include "platform/database.h"

namespace kelpo::recipes {
namespace {

// status stays -1 when the tool did not exit normally, for example after a crash or the timeout.
struct Outcome {
  int status = -1;
  QString out, err;
};

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  // A path that cannot be opened yields an empty array.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class KelpoCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = makeCatalogue(QStringLiteral("book"));
  }

  // A catalogue folder with three recipes, one of them with a photograph.
  QString makeCatalogue(const QString& name) {
    // f ends in '/', so callers append "Kelpo.db" directly.
    const QString f = dir.filePath(name) + u'/';
    QDir().mkpath(f + QStringLiteral("Pictures/凉菜"));
    QImage photo(32, 24, QImage::Format_RGB32);
    photo.fill(Qt::green);
    // The photograph sits where the first row's picture field points, written with backslashes
    // relative to the catalogue folder.
    photo.save(f + QStringLiteral("Pictures/凉菜/拍黄瓜.jpg"));
    // The database file is created empty before the connection opens it.
    QFile(f + "Kelpo.db").open(QIODevice::WriteOnly);
    {
      // The inner scope closes this connection before any test starts the tool.
      Connection c;
      c.setConnectionString(QStringLiteral("Data Source=") + f + "Kelpo.db");
      c.open();
      c.execute(QStringLiteral("create table 饮食 (类别 text, 菜谱 text, 配料 text, 方法 text, "
                               "图片 text, 提示 text, 特点 text)"));
      // Only "book" gets rows; other catalogues start empty and serve as import targets.
      if (name == u"book") {
        const QVariantList rows[] = {
            {"凉菜", "拍黄瓜", "黄瓜 2根\r\n蒜 3瓣", "1．拍碎。\r\n2．拌匀。",
             "\\Pictures\\凉菜\\拍黄瓜.jpg", "无", "爽口"},
            {"川菜", "回锅肉", "五花肉", "1．煮肉。\r\n2．回锅。", "", "肥瘦相连", ""},
            {"川菜", "口水鸡", "鸡", "先煮鸡\r\n再调汁", "", "无", ""},
        };
        for (const QVariantList& row : rows)
          c.execute(QStringLiteral("insert into 饮食 values (?, ?, ?, ?, ?, ?, ?)"), row);
      }
    }
    return f;
  }

  Outcome run(QStringList args, const QString& db = QString()) {
    if (!args.isEmpty() && !args.contains("--help"))
      args << QStringLiteral("--db") << (db.isEmpty() ? folder : db) + QStringLiteral("Kelpo.db");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_DATA_HOME point into the temporary folder, so the tool reads and writes no real
    // user data.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath("xdg"));
    env.insert(QStringLiteral("HOME"), dir.filePath("home"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KELPO_CATALOGUE_TOOL), args);
    p.waitForFinished(60000);
    // The exit code is only meaningful on a normal exit.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  std::unique_ptr<Catalogue> open(const QString& f) { return Catalogue::open(f); }

  QTemporaryDir dir;
  QString folder;
};

TEST_F(KelpoCatalogue, ListsShowsAndSearches) {
  Outcome r = run({"list"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  // One recipe a line: the category, a tab, then the name.
  EXPECT_EQ(r.out, "凉菜\t拍黄瓜\n川菜\t回锅肉\n川菜\t口水鸡\n");
  EXPECT_EQ(run({"list", "--category", "川菜"}).out, "川菜\t回锅肉\n川菜\t口水鸡\n");
  // categories prints each category with its recipe count: one cold dish and two Sichuan dishes.
  EXPECT_EQ(run({"categories"}).out, "凉菜\t1\n川菜\t2\n");
  r = run({"show", "回锅肉"});
  EXPECT_EQ(r.status, 0);
  // show splits the stored \r\n method into lines, each indented by two spaces.
  EXPECT_TRUE(r.out.contains("方法:\n  1．煮肉。\n  2．回锅。\n")) << r.out.toStdString();
  EXPECT_EQ(run({"search", "鸡"}).out, "川菜\t口水鸡\n");
  // Searching by ingredient matches 蒜, which appears only in 拍黄瓜's ingredients.
  EXPECT_EQ(run({"search", "蒜", "--by", "ingredient"}).out, "凉菜\t拍黄瓜\n");
}

TEST_F(KelpoCatalogue, AddsEditsAndDeletesEachInOneStep) {
  QImage photo(20, 20, QImage::Format_RGB32);
  photo.fill(Qt::red);
  const QString outside = dir.filePath("tomato photo.jpg");
  ASSERT_TRUE(photo.save(outside));
  Outcome r = run({"add", "--name", "糖拌西红柿", "--category", "凉菜", "--ingredients",
               "西红柿\n白糖", "--method", "1．切片。\n2．撒糖。", "--picture", outside});
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  auto catalogue = open(folder);
  std::optional<Recipe> added = catalogue->findByName("糖拌西红柿");
  ASSERT_TRUE(added);
  // The \n given on the command line is stored as \r\n, and a missing tip becomes "无".
  EXPECT_EQ(added->ingredients, "西红柿\r\n白糖");
  EXPECT_EQ(added->tips, "无");
  // The photograph was copied in below the catalogue's Pictures folder.
  EXPECT_TRUE(added->picture.startsWith("\\Pictures\\凉菜\\")) << added->picture.toStdString();
  EXPECT_EQ(fileBytes(picturePathForDisplay(folder, added->picture)), fileBytes(outside));

  QFile fields(dir.filePath("fields.json"));
  ASSERT_TRUE(fields.open(QIODevice::WriteOnly));
  // The JSON mixes a column name (提示) with an English key whose array is joined into \r\n lines.
  // The --name option is applied together with it.
  fields.write(R"({"提示": "冰一下更好吃", "method": ["1．切片。", "2．撒糖。", "3．冷藏。"]})");
  fields.close();
  r = run({"edit", "糖拌西红柿", "--json", fields.fileName(), "--name", "冰糖西红柿"});
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  std::optional<Recipe> edited = catalogue->read(added->id);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->name, "冰糖西红柿");
  EXPECT_EQ(edited->tips, "冰一下更好吃");
  EXPECT_EQ(edited->method, "1．切片。\r\n2．撒糖。\r\n3．冷藏。");
  // Fields that neither the JSON nor the options mention keep their values.
  EXPECT_EQ(edited->ingredients, added->ingredients);

  EXPECT_EQ(run({"delete", "冰糖西红柿"}).status, 0);
  EXPECT_FALSE(catalogue->read(added->id));
  EXPECT_EQ(catalogue->recipes().size(), 3u);
}

// Mistakes: usage errors exit 2, failures 1, and neither changes the catalogue.
TEST_F(KelpoCatalogue, MistakesAreNamedAndChangeNothing) {
  QFile broken(dir.filePath("broken.json"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // A truncated JSON object that cannot be parsed.
  broken.write(R"({"@type": "Recipe", "name": "x",)");
  broken.close();
  QFile good(dir.filePath("good.json"));
  ASSERT_TRUE(good.open(QIODevice::WriteOnly));
  good.write(R"({"@type": "Recipe", "name": "新菜", "recipeCategory": "凉菜"})");
  good.close();
  // An existing file, which backup must refuse to overwrite.
  QFile(dir.filePath("taken.db")).open(QIODevice::WriteOnly);
  // The database's bytes before any case runs; the check after the loop proves none of them
  // changed it.
  const QByteArray before = fileBytes(folder + "Kelpo.db");

  struct Case {
    QStringList args;
    int status;
    const char* says;  // in standard error
  } cases[] = {
      {{"frobnicate"}, 2, "frobnicate"},
      {{"list", "--bogus"}, 2, "bogus"},
      {{"show"}, 2, ""},
      {{"show", "没有这道菜"}, 1, "没有这道菜"},
      {{"add", "--category", "凉菜"}, 2, "name"},
      {{"add", "--name", "回锅肉", "--category", "川菜"}, 1, "回锅肉"},
      {{"add", "--name", "新", "--category", "凉菜", "--picture", dir.filePath("none.jpg")}, 1,
       "none.jpg"},
      {{"edit", "回锅肉", "--name", "口水鸡"}, 1, "口水鸡"},
      {{"search", "鸡", "--by", "colour"}, 2, "colour"},
      {{"import", good.fileName(), broken.fileName()}, 1, "broken.json"},
      {{"import", "--rename", "--replace", good.fileName()}, 2, "--rename"},
      {{"export", "--category", "粤菜", dir.filePath("out.json")}, 1, "no recipe"},
      {{"backup", dir.filePath("taken.db")}, 1, "taken.db"},
  };
  // The import of good.json plus broken.json fails as a whole: the byte check afterwards shows
  // good.json was not added either. An empty "says" accepts any error text.
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
  }
  EXPECT_EQ(fileBytes(folder + "Kelpo.db"), before);
  // A folder with no database is a failure (1), not a usage error.
  EXPECT_EQ(run({"list"}, dir.filePath("nowhere") + u'/').status, 1);
}

TEST_F(KelpoCatalogue, EveryCommandHasItsHelp) {
  for (const char* command : {"list", "show", "add", "edit", "delete", "categories", "search",
                              "import", "export", "backup"}) {
    // With --help, run adds no --db, and each command's help names it after the tool's name.
    const Outcome r = run({command, "--help"});
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_TRUE(r.out.contains(QStringLiteral("kelpo-catalogue %1").arg(command))) << command;
  }
}

// Export, then import into an empty catalogue: every text and the photograph come back.
TEST_F(KelpoCatalogue, ExportThenImportGivesTheRecipesBack) {
  // A target ending in '/' is a folder and receives one JSON file per recipe; the other target is
  // a single JSON file holding all of them.
  for (const QString& out : {dir.filePath("each") + u'/', dir.filePath("all.json")}) {
    // Each pass imports into a fresh empty catalogue of its own.
    const QString target = makeCatalogue(QStringLiteral("copy-%1").arg(out.endsWith('/')));
    Outcome r = run({"export", out});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QStringList files = {out};
    if (out.endsWith('/')) {
      files.clear();
      // The folder form is imported by listing every .json file written there.
      for (const QString& f : QDir(out).entryList({"*.json"})) files.append(out + f);
    }
    r = run(QStringList{"import"} + files, target);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    auto original = open(folder);
    auto copy = open(target);
    const std::vector<Recipe> a = original->recipes(), b = copy->recipes();
    ASSERT_EQ(a.size(), b.size()) << r.out.toStdString();
    for (const Recipe& x : a) {
      const std::optional<Recipe> y = copy->findByName(x.name);
      ASSERT_TRUE(y) << x.name.toStdString();
      EXPECT_EQ(y->category, x.category);
      EXPECT_EQ(y->ingredients, x.ingredients);
      EXPECT_EQ(y->method, x.method);
      EXPECT_EQ(y->tips, x.tips);
      EXPECT_EQ(y->features, x.features);
      EXPECT_EQ(y->picture.isEmpty(), x.picture.isEmpty());
      if (!x.picture.isEmpty()) {
        // Copied photographs must match byte for byte, not just both be present.
        EXPECT_EQ(fileBytes(picturePathForDisplay(target, y->picture)),
                  fileBytes(picturePathForDisplay(folder, x.picture)));
      }
    }
    // A second import finds the names taken: skipped, or added anew under new names.
    r = run(QStringList{"import"} + files, target);
    EXPECT_EQ(r.status, 0);
    // All three recipes are already in the target, so each is reported as skipped.
    EXPECT_EQ(r.out.count("skipped: "), 3) << r.out.toStdString();
    r = run(QStringList{"import", "--rename"} + files, target);
    // --rename adds a duplicate under the name with "（2）" appended.
    EXPECT_TRUE(r.out.contains("added: 拍黄瓜（2）")) << r.out.toStdString();
  }
}

// The search command finds what the search window finds, in its order, one recipe a line.
TEST_F(KelpoCatalogue, SearchesTheWayCooksType) {
  {
    // The scope closes this catalogue before the tool runs against the same file.
    const auto book = open(folder);
    struct Row {
      const char *category, *name, *ingredients;
    };
    // The rows add a traditional-character name, two names for the same tomato, and a name
    // containing '%'.
    for (const Row& row : {Row{"家常菜", "西红柿炒鸡蛋", "西红柿\r\n鸡蛋"},
                           Row{"家常菜", "番茄牛腩", "番茄\r\n牛腩"},
                           Row{"面食", "蔥油拌麵", "蔥\r\n麵條"}, Row{"面食", "长寿面", "面条"},
                           Row{"烘焙", "100%全麦面包", "全麦粉"}}) {
      Recipe r;
      r.category = QString::fromUtf8(row.category);
      r.name = QString::fromUtf8(row.name);
      r.ingredients = QString::fromUtf8(row.ingredients);
      book->add(r);
    }
  }
  struct Case {
    QStringList args;
    const char* out;
  };
  // Queries match pinyin initials ("xhs"), full pinyin in any case, simplified text against a
  // traditional name, and 番茄 against both tomato names, with 番茄牛腩 listed first. '%' matches
  // literally and '_' matches nothing, so neither acts as a wildcard.
  const Case cases[] = {
      {{"search", "xhs"}, "家常菜\t西红柿炒鸡蛋\n"},
      {{"search", "XiHongShi"}, "家常菜\t西红柿炒鸡蛋\n"},
      {{"search", "zhangshou"}, "面食\t长寿面\n"},
      {{"search", "葱油拌面"}, "面食\t蔥油拌麵\n"},
      {{"search", "番茄"}, "家常菜\t番茄牛腩\n家常菜\t西红柿炒鸡蛋\n"},
      {{"search", "hgr"}, "川菜\t回锅肉\n"},
      {{"search", "wuhuarou", "--by", "ingredient"}, "川菜\t回锅肉\n"},
      {{"search", "nn", "--by", "ingredient"}, "家常菜\t番茄牛腩\n"},
      {{"search", "%"}, "烘焙\t100%全麦面包\n"},
      {{"search", "_"}, ""},
      {{"search", "牛排"}, ""},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args.join(u' ').toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8(c.out)) << c.args.join(u' ').toStdString();
  }
}

}  // namespace
}  // namespace kelpo::recipes
