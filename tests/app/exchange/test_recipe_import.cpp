// Recipe files into a catalogue: photographs copied in by the picture path rule, names that are
// taken skipped, renamed or replaced, and a failed write leaving catalogue and pictures as
// they were.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/recipe_store.h"
#include "app/exchange/recipe_import.h"
#include "platform/database.h"
#include "platform/text.h"

namespace kelpo::exchange {
namespace {

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RecipeImport : public ::testing::Test {
 protected:
  // Builds a fresh catalogue for each test. It writes an empty Kelpo.db, then the 饮食 table with
  // one 川菜 row named 回锅肉 whose picture value names a file that is never created, then opens the
  // catalogue over that folder. Last, it encodes a 16 by 12 blue picture as JPEG bytes for the
  // tests to use as a photograph.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.filePath("catalogue") + u'/';
    QDir().mkpath(folder);
    QFile(folder + "Kelpo.db").open(QIODevice::WriteOnly);
    {
      // The connection lives only in this block, so it is gone before Catalogue::open reads the
      // same file.
      Connection c;
      c.setConnectionString(QStringLiteral("Data Source=") + folder + "Kelpo.db");
      c.open();
      c.execute(QStringLiteral("create table 饮食 (类别 text, 菜谱 text, 配料 text, 方法 text, "
                               "图片 text, 提示 text, 特点 text)"));
      c.execute(QStringLiteral("insert into 饮食 values ('川菜', '回锅肉', '肉', '1．煮。', "
                               "'\\Pictures\\川菜\\old.jpg', '无', '')"));
    }
    // Opened only after the table and row exist, so the catalogue starts out holding the 回锅肉 row.
    catalogue = recipes::Catalogue::open(folder);
    QImage photo(16, 12, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG");
  }

  // Writes into the temporary directory beside the catalogue folder, not inside it, so photographs
  // named by these files lie outside Pictures and must be copied in. Write failures are not
  // checked.
  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
  }

  // Lists every file under the catalogue's Pictures folder, subfolders included. The seeded row's
  // old.jpg is only a stored path, so an empty list means the import copied nothing.
  QStringList pictures() {
    QStringList all;
    for (QDirIterator it(folder + "Pictures", QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
      all.append(it.next());
    return all;
  }

  QTemporaryDir dir;
  QString folder;
  std::unique_ptr<recipes::Catalogue> catalogue;
  QByteArray jpeg;
};

// a.json names its photograph by a file name relative to the recipe file; b.json carries it as a
// base64 data URI and gives no category.
TEST_F(RecipeImport, PhotographsComeInByThePicturePathRule) {
  write("local.jpg", jpeg);
  const QString a = write("a.json", R"({"@type":"Recipe","name":"清炒时蔬","recipeCategory":"素菜",
      "image":"local.jpg"})");
  const QString b = write("b.json", QStringLiteral(R"({"@type":"Recipe","name":"拍黄瓜",
      "image":"data:image/jpeg;base64,%1"})").arg(QString::fromLatin1(jpeg.toBase64())).toUtf8());
  const ImportResult result = importRecipeFiles(*catalogue, {a, b}, {});
  EXPECT_EQ(result.added, QStringList({"清炒时蔬", "拍黄瓜"}));
  const auto first = catalogue->findByName("清炒时蔬");
  const auto second = catalogue->findByName("拍黄瓜");
  ASSERT_TRUE(first && second);
  // The copy lands in a folder named after the recipe's category and keeps the source file name.
  EXPECT_EQ(first->picture, "\\Pictures\\素菜\\local.jpg");
  EXPECT_EQ(second->category, kNoCategory);
  // An embedded photograph has no file name, so the stored name is the recipe name plus .jpg, in
  // the folder of kNoCategory.
  EXPECT_EQ(second->picture, QStringLiteral("\\Pictures\\%1\\拍黄瓜.jpg").arg(kNoCategory));
  // Byte equality shows the data URI was decoded and written as it came, not re-encoded.
  EXPECT_EQ(bytesOf(recipes::picturePathForDisplay(folder, second->picture)), jpeg);
}

// The file holds two recipes both named 回锅肉, a name the catalogue already has, with different
// categories; only the first lists ingredients.
TEST_F(RecipeImport, TakenNamesAreSkippedRenamedOrReplaced) {
  const QString file = write("r.json", R"([{"@type":"Recipe","name":"回锅肉","recipeCategory":"川菜",
      "recipeIngredient":["五花肉","蒜苗"]},{"@type":"Recipe","name":"回锅肉","recipeCategory":"家常菜"}])");
  // Default options skip taken names: both records land in skipped and nothing is written.
  ImportResult result = importRecipeFiles(*catalogue, {file}, {});
  EXPECT_TRUE(result.added.isEmpty());
  EXPECT_EQ(result.skipped.size(), 2);

  result = importRecipeFiles(*catalogue, {file}, {QString(), ExistingName::Rename});
  // The plain name is taken, so the first record becomes 回锅肉（2）; that name is then taken too, so
  // the second becomes 回锅肉（3）.
  EXPECT_EQ(result.added, QStringList({"回锅肉（2）", "回锅肉（3）"}));

  const qint64 id = catalogue->findByName("回锅肉")->id;
  // The category given in the options, 下饭菜, overrides both records' own categories.
  result = importRecipeFiles(*catalogue, {file}, {QStringLiteral("下饭菜"), ExistingName::Replace});
  EXPECT_EQ(result.replaced, QStringList({"回锅肉"}));  // the second of the file wins, once
  const auto replaced = catalogue->read(id);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->category, "下饭菜");
  // The winning record lists no ingredients, so replacing clears the old value rather than merging
  // with it.
  EXPECT_EQ(replaced->ingredients, "");
  EXPECT_EQ(replaced->picture, "\\Pictures\\川菜\\old.jpg");  // no photograph given: kept
  // Three rows: the original, replaced in place, and the two renamed copies; Replace added none.
  EXPECT_EQ(catalogue->recipes().size(), 3u);
}

// The trigger aborts only the insert of 坏菜. good.json comes first and brings a photograph, so the
// checks below show both its row and its copied picture undone.
TEST_F(RecipeImport, AFailedWriteLeavesCatalogueAndPicturesAsTheyWere) {
  catalogue->connection()->execute(QStringLiteral(
      "create trigger refuse before insert on 饮食 when new.菜谱 = '坏菜' "
      "begin select raise(abort, 'refused'); end"));
  write("photo.jpg", jpeg);
  const QString good = write("good.json", R"({"@type":"Recipe","name":"好菜","image":"photo.jpg"})");
  const QString bad = write("bad.json", R"({"@type":"Recipe","name":"坏菜"})");
  EXPECT_THROW(importRecipeFiles(*catalogue, {good, bad}, {}), Error);
  EXPECT_FALSE(catalogue->findByName("好菜"));
  EXPECT_TRUE(pictures().isEmpty()) << pictures().join(' ').toStdString();

  // A damaged file stops the import before anything is read into the catalogue.
  const QString damaged = write("damaged.json", "{\"@type\":");
  try {
    // good.json is valid and listed first, yet afterwards neither its row nor a picture of it
    // exists.
    importRecipeFiles(*catalogue, {good, damaged}, {});
    ADD_FAILURE() << "imported";
  } catch (const ExchangeError& e) {
    // The error names the damaged file, so the user can tell which of several files to fix.
    EXPECT_NE(engineToUtf8(e.what()).find("damaged.json"), std::string::npos);
  }
  EXPECT_FALSE(catalogue->findByName("好菜"));
  EXPECT_TRUE(pictures().isEmpty());
}

}  // namespace
}  // namespace kelpo::exchange
