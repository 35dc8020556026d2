// The recipe store: reading and changing recipes, one transaction each, the day's backup.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/catalogue/catalogue.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/text.h"

namespace kelpo::recipes {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// Fills ingredients and method with "x" and leaves every other field at Recipe's defaults, so an
// add stores the table's own defaults for the columns not set here (see the features check after
// add below).
Recipe recipe(const QString& category, const QString& name, const QString& tips = QString()) {
  Recipe r;
  r.category = category;
  r.name = name;
  r.ingredients = r.method = QStringLiteral("x");
  r.tips = tips;
  return r;
}

class CatalogueStoreTest : public testing::Test {
 protected:
  // The table is made through a separate Connection before Catalogue::open, because open reads the
  // Kelpo.db it finds in the folder; the empty file is written first so the connection has a file
  // to open.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.path() + u'/';
    Connection db;
    db.setConnectionString(QStringLiteral("Data Source=") + folder_ + QStringLiteral("Kelpo.db"));
    QFile(folder_ + QStringLiteral("Kelpo.db")).open(QIODevice::WriteOnly);
    db.open();
    // 特点 carries a column default and 来源 has no Recipe field of its own; the tests read these back
    // as features and as the single entry of others.
    db.execute(u8("create table 饮食 (类别 text, 菜谱 text, 配料 text, 方法 text, 图片 "
                  "varchar(40), 提示 text, 特点 text default '家常', 来源 text)"));
    db.execute(u8("insert into 饮食 values ('川菜', '麻婆豆腐', '豆腐', '炒', "
                  "'\\Pictures\\川菜\\麻婆豆腐.jpg', '趁热', '麻辣', '奶奶')"));
    // Another program stored this name as bytes.
    db.execute(u8("insert into 饮食 values ('凉菜', cast('拍黄瓜' as blob), '黄瓜', '拍', '', "
                  "'无', null, null)"));
    // Catalogue::open takes the folder, not the file, and finds Kelpo.db inside it.
    catalogue_ = Catalogue::open(dir_.path());
    // The clock is injected so the backup tests can move from day to day by changing today_ alone.
    catalogue_->setToday([this] { return today_; });
    // Every emitted change is kept in order, so a test can check both the count and the kind of
    // each notification.
    QObject::connect(catalogue_.get(), &Catalogue::changed,
                     [this](const RecipeChange& c) { changes_.push_back(c); });
  }

  std::vector<QString> names() {
    std::vector<QString> all;
    for (const Recipe& r : catalogue_->recipes()) all.push_back(r.name);
    return all;
  }

  QTemporaryDir dir_;
  QString folder_;
  // The day the catalogue sees; the backup test steps it forward one day at a time.
  QDate today_{2026, 12, 13};
  std::unique_ptr<Catalogue> catalogue_;
  std::vector<RecipeChange> changes_;
};

TEST_F(CatalogueStoreTest, ReadsEveryColumnAndFindsNamesStoredAsBytes) {
  // Categories come back in the order their rows were inserted, not sorted.
  EXPECT_EQ(catalogue_->categories(), (QStringList{u8("川菜"), u8("凉菜")}));
  const std::optional<Recipe> tofu = catalogue_->find(u8("川菜"), u8("麻婆豆腐"));
  ASSERT_TRUE(tofu);
  EXPECT_EQ(tofu->picture, u8("\\Pictures\\川菜\\麻婆豆腐.jpg"));
  EXPECT_EQ(tofu->features, u8("麻辣"));
  // 特点 maps to features, so 来源 is the only column left over and others holds exactly one pair,
  // named by its column.
  ASSERT_EQ(tofu->others.size(), 1);
  EXPECT_EQ(tofu->others[0].first, u8("来源"));
  // A BLOB name reads as its text and is found by it, by category and by the duplicate check.
  ASSERT_EQ(catalogue_->recipesOf(u8("凉菜")).size(), 1u);
  EXPECT_EQ(catalogue_->recipesOf(u8("凉菜"))[0].name, u8("拍黄瓜"));
  EXPECT_TRUE(catalogue_->find(u8("凉菜"), u8("拍黄瓜")));
  const std::optional<Recipe> cucumber = catalogue_->findByName(u8("拍黄瓜"));
  ASSERT_TRUE(cucumber);
  // Excluding the recipe's own id is how the duplicate check ignores the recipe being edited: the
  // only match is itself, so nothing is returned.
  EXPECT_FALSE(catalogue_->findByName(u8("拍黄瓜"), cucumber->id));
  EXPECT_FALSE(catalogue_->find(u8("川菜"), u8("拍黄瓜")));
}

TEST_F(CatalogueStoreTest, AddUpdateRemoveKeepFurtherColumnsAndTellWhatChanged) {
  Recipe soup = recipe(u8("汤羹"), u8("紫菜蛋汤"), u8("无"));
  soup.ingredients = u8("紫菜\r\n鸡蛋");
  const qint64 id = catalogue_->add(soup);
  std::optional<Recipe> stored = catalogue_->read(id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->ingredients, u8("紫菜\r\n鸡蛋"));
  // An empty picture column reads back as an empty string rather than failing.
  EXPECT_EQ(stored->picture, QString());  // a recipe without a photograph is a recipe
  EXPECT_EQ(stored->features, u8("家常"));  // the column's default

  Recipe tofu = *catalogue_->find(u8("川菜"), u8("麻婆豆腐"));
  Recipe edited = tofu;
  edited.category = u8("家常菜");
  edited.name = u8("麻婆豆腐（微辣）");
  // An unset features and an empty others mean "leave these columns alone": after the update they
  // still hold 麻辣 and the 来源 pair.
  edited.features.reset();
  edited.others.clear();
  catalogue_->update(edited);
  const Recipe after = *catalogue_->read(tofu.id);
  EXPECT_EQ(after.name, u8("麻婆豆腐（微辣）"));
  EXPECT_EQ(after.category, u8("家常菜"));
  EXPECT_EQ(after.features, u8("麻辣"));
  EXPECT_EQ(after.others, tofu.others);

  catalogue_->remove(tofu.id);
  EXPECT_FALSE(catalogue_->read(tofu.id));
  // Removing or updating a row that no longer exists throws and sends no notification, which is
  // why changes_ ends at three entries.
  EXPECT_THROW(catalogue_->remove(tofu.id), DatabaseError);
  EXPECT_THROW(catalogue_->update(edited), DatabaseError);

  ASSERT_EQ(changes_.size(), 3u);
  EXPECT_EQ(changes_[0].kind, RecipeChange::Kind::Added);
  EXPECT_EQ(changes_[0].id(), id);
  EXPECT_EQ(changes_[1].kind, RecipeChange::Kind::Updated);
  EXPECT_EQ(changes_[1].before.name, u8("麻婆豆腐"));
  EXPECT_EQ(changes_[1].after.name, u8("麻婆豆腐（微辣）"));
  EXPECT_EQ(changes_[2].kind, RecipeChange::Kind::Removed);
  EXPECT_EQ(changes_[2].id(), tofu.id);
}

TEST_F(CatalogueStoreTest, AFailedWriteChangesNothing) {
  // The trigger aborts only the insert named 坏, so the first item of the batch succeeds and must
  // then be undone along with it.
  catalogue_->connection()->execute(
      u8("create trigger refuse before insert on 饮食 when new.菜谱 = '坏' "
         "begin select raise(abort, 'refused'); end"));
  const std::vector<QString> before = names();
  std::vector<Recipe> batch = {recipe(u8("汤羹"), u8("好")), recipe(u8("汤羹"), u8("坏"))};
  // addAll is one transaction: when the second insert fails the first is rolled back, and no Added
  // change is emitted for either.
  EXPECT_THROW(catalogue_->addAll(batch), DatabaseError);
  EXPECT_EQ(names(), before);
  EXPECT_TRUE(changes_.empty());
  // The connection is usable afterwards: no transaction was left open.
  EXPECT_NO_THROW(catalogue_->add(batch[0]));
  EXPECT_EQ(names().size(), before.size() + 1);
}

TEST_F(CatalogueStoreTest, TheFirstChangeOfADayIsPrecededByABackupOfTheFourteenKept) {
  const QString backups = folder_ + QStringLiteral("backups/");
  QDir().mkpath(backups);
  // A file in the backup folder that is not a backup must survive pruning.
  QFile(backups + QStringLiteral("notes.txt")).open(QIODevice::WriteOnly);
  const std::vector<QString> original = names();
  // Sixteen days of two adds each: only the first add of each day makes a copy, so sixteen copies
  // are taken and 32 recipes added.
  for (int day = 0; day < 16; ++day) {
    today_ = QDate(2026, 12, 1).addDays(day);
    for (int change = 0; change < 2; ++change)
      catalogue_->add(recipe(u8("汤羹"), u8("汤%1-%2").arg(day).arg(change)));
  }
  QStringList kept = QDir(backups).entryList(QDir::Files, QDir::Name);
  // Fourteen copies are kept, days 2 to 15 counting from 0, plus notes.txt; QDir::Name puts
  // Kelpo-… before notes.txt because uppercase sorts first.
  ASSERT_EQ(kept.size(), 15);
  EXPECT_EQ(kept.front(), u8("Kelpo-2026-12-03.db"));
  EXPECT_EQ(kept[13], u8("Kelpo-2026-12-16.db"));
  EXPECT_EQ(kept.back(), u8("notes.txt"));

  // The day's copy holds the catalogue as it was before that day's first change.
  Connection reader;
  reader.setConnectionString(QStringLiteral("Data Source=") + backups + kept[13]);
  reader.open();
  Catalogue old(&reader, backups);
  // kept[13] is the last day's copy, made before that day's adds: 15 earlier days × 2 = 30 recipes
  // on top of the original rows, so 汤14-1 is there and 汤15-0 is not.
  EXPECT_EQ(old.recipes().size(), original.size() + 30);
  EXPECT_TRUE(old.findByName(u8("汤14-1")));
  EXPECT_FALSE(old.findByName(u8("汤15-0")));
}

TEST_F(CatalogueStoreTest, WithoutItsBackupAChangeIsRefused) {
  // A file where the backup folder belongs: no copy can be made.
  QFile(folder_ + QStringLiteral("backups")).open(QIODevice::WriteOnly);
  const std::vector<QString> before = names();
  try {
    catalogue_->add(recipe(u8("汤羹"), u8("紫菜蛋汤")));
    ADD_FAILURE() << "added without a backup";
  } catch (const DatabaseError& e) {
    // The refusal is a DatabaseError whose text names the failed backup, and the catalogue's rows
    // are left as they were.
    EXPECT_TRUE(toQString(e.what()).contains(u8("无法备份"))) << e.what();
  }
  EXPECT_EQ(names(), before);
}

}  // namespace
}  // namespace kelpo::recipes
