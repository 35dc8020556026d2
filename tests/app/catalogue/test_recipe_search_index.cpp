// The recipe search index on its own: how matches are ranked, how it follows changes, and how
// synonym groups are read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/catalogue/catalogue.h"
#include "app/catalogue/recipe_search.h"
#include "app/catalogue/recipe_search_index.h"
#include "platform/database.h"

namespace kelpo::recipes {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// A null pointer leaves the field a null QString, which the index treats differently from an empty
// one ("" below).
SearchRecord record(std::int64_t id, const char* name, const char* ingredients) {
  SearchRecord r;
  r.id = id;
  if (name) r.name = u8(name);
  if (ingredients) r.ingredients = u8(ingredients);
  return r;
}

// Reduces hits to (name, kind) pairs in hit order, so one comparison checks both ranking and match
// kind.
std::vector<std::pair<QString, MatchKind>> found(const RecipeSearchIndex& index, const char* text,
                                                 SearchField field = SearchField::Name) {
  std::vector<std::pair<QString, MatchKind>> out;
  for (const SearchHit& hit : index.search(u8(text), field)) out.emplace_back(hit.name, hit.kind);
  return out;
}

class SearchIndex : public testing::Test {
 protected:
  void SetUp() override {
    SynonymTable synonyms;
    // Lines separate groups and "/" separates the names in a group: here one tomato group of three
    // names and one egg group of two.
    synonyms.addGroups(u8("西红柿/番茄/蕃茄\n鸡蛋/蛋"));
    index_.setSynonyms(synonyms);
  }
  RecipeSearchIndex index_;
};

// Row ids, not insertion order, set the order within one match kind.
TEST_F(SearchIndex, ExactMatchesComeFirstInRowOrderThenTheRankedKinds) {
  // Inserted out of order: the table's order is the row ids'.
  index_.rebuild({
      record(5, "番茄炒蛋", "番茄\r\n鸡蛋"),
      record(2, "西红柿炒鸡蛋", "西红柿\r\n鸡蛋"),
      record(9, "西紅柿湯", "西紅柿"),
      record(7, "炒西红柿", "西红柿"),
  });
  using K = MatchKind;
  // Exact hits come first, ids 2 then 7. Next is 西紅柿湯 through its simplified form, then 番茄炒蛋,
  // found only through the synonym group.
  EXPECT_EQ(found(index_, "西红柿"),
            (std::vector<std::pair<QString, MatchKind>>{{u8("西红柿炒鸡蛋"), K::Exact},
                                                        {u8("炒西红柿"), K::Exact},
                                                        {u8("西紅柿湯"), K::Simplified},
                                                        {u8("番茄炒蛋"), K::Synonym}}));
  // Initials "xhs" match the three names holding 西红柿 or 西紅柿, again in id order. 番茄炒蛋 is not a
  // pinyin hit, because synonyms are not expanded for this kind.
  EXPECT_EQ(found(index_, "xhs"),
            (std::vector<std::pair<QString, MatchKind>>{{u8("西红柿炒鸡蛋"), K::Pinyin},
                                                        {u8("炒西红柿"), K::Pinyin},
                                                        {u8("西紅柿湯"), K::Pinyin}}));
}

TEST_F(SearchIndex, FollowsAddsEditsAndDeletes) {
  index_.rebuild({record(1, "宫保鸡丁", "鸡肉"), record(2, "清蒸鱼", "鱼")});
  // put with a new id adds a row, and with an existing id replaces that row where it stands.
  index_.put(record(3, "鱼香肉丝", "猪肉"));
  index_.put(record(1, "宫保虾球", "虾仁"));  // edited in place: keeps its row's place
  index_.remove(2);
  index_.remove(42);  // not there: nothing happens
  std::vector<QString> names;
  // An empty search text lists every row, in row-id order.
  for (const SearchHit& hit : index_.search(QString(), SearchField::Name))
    names.push_back(hit.name);
  EXPECT_EQ(names, (std::vector<QString>{u8("宫保虾球"), u8("鱼香肉丝")}));
  // The old name's initials no longer match once id 1 has been replaced.
  EXPECT_TRUE(found(index_, "gbjd").empty());
  EXPECT_EQ(found(index_, "yxrs").size(), 1u);
  EXPECT_EQ(index_.size(), 2u);
}

TEST_F(SearchIndex, NullColumnsAreNeverFoundEmptyOnesOnlyByAnEmptyText) {
  // Record 1 has a null ingredients field and record 2 an empty one.
  index_.rebuild({record(1, "白粥", nullptr), record(2, "清水", "")});
  // An empty text matches the empty field but never the null one, and "bz" matches neither field.
  EXPECT_EQ(found(index_, "", SearchField::Ingredients).size(), 1u);
  EXPECT_EQ(found(index_, "", SearchField::Ingredients)[0].first, u8("清水"));
  EXPECT_TRUE(found(index_, "bz", SearchField::Ingredients).empty());
}

TEST(SynonymTable, GroupsAreReadLeniently_MergedOnASharedName_AndKeptSimplified) {
  SynonymTable table;
  table.addGroups(
      u8("# 注释\n土豆/马铃薯\r\n洋芋、土豆 # 同一种\n香菜，芫荽\n孤单\n\n雞蛋 蛋\n蕃茄,番茄"));
  // Four groups: 洋芋 shares 土豆 with the first line and merges into it, then come the coriander
  // group, the egg group and the tomato group.
  EXPECT_EQ(table.groupCount(), 4);
  EXPECT_EQ(table.groupOf(u8("洋芋")), (QStringList{u8("土豆"), u8("马铃薯"), u8("洋芋")}));
  EXPECT_EQ(table.groupOf(u8("鸡蛋")), (QStringList{u8("鸡蛋"), u8("蛋")}));
  EXPECT_TRUE(table.groupOf(u8("孤单")).isEmpty());
  // Joining two known groups through a third line.
  table.addGroups(u8("芫荽/马铃薯"));
  EXPECT_EQ(table.groupCount(), 3);
  EXPECT_EQ(table.groupOf(u8("香菜")).size(), 5);
}

TEST(SynonymTable, ShippedGroupsAndTheCooksOwnFileAreLoaded) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString catalogue = folder.path() + u'/';
  // Without a cook's file only the shipped groups load, and there are at least 60 of them.
  const int shipped = SynonymTable::load(catalogue).groupCount();
  EXPECT_GE(shipped, 60);
  EXPECT_TRUE(SynonymTable::load(catalogue).groupOf(u8("番茄")).contains(u8("西红柿")));

  QFile cook(catalogue + QString::fromUtf8(kCookSynonymsFile));
  ASSERT_TRUE(cook.open(QIODevice::WriteOnly));
  cook.write("酸菜/老坛酸菜\n番茄/洋柿子\n");
  cook.close();
  const SynonymTable both = SynonymTable::load(catalogue);
  // The first line of the cook's file is a new group (+1). The second shares 番茄 with a shipped
  // group and joins it, so the count stays the same and 洋柿子 reaches 西红柿.
  EXPECT_EQ(both.groupCount(), shipped + 1);
  EXPECT_TRUE(both.groupOf(u8("洋柿子")).contains(u8("西红柿")));
}

}  // namespace
}  // namespace kelpo::recipes

namespace kelpo::recipes {
namespace {

// The catalogue's search follows every change made through the catalogue, and one made
// behind its back by another connection.
TEST(RecipeSearch, FollowsTheCatalogue) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.path() + QStringLiteral("/Kelpo.db");
  QFile(file).open(QIODevice::WriteOnly);
  {
    // The scope closes this connection before the catalogue opens the same file.
    Connection db;
    db.setConnectionString(QStringLiteral("Data Source=") + file);
    db.open();
    db.execute(
        u8("create table 饮食 (类别 text, 菜谱 text, 配料 text, 方法 text, 图片 "
           "varchar(40), 提示 text, 特点 text)"));
    db.execute(u8("insert into 饮食 values ('川菜', '麻婆豆腐', '豆腐', '', '', '', null)"));
  }
  std::unique_ptr<Catalogue> catalogue = Catalogue::open(dir.path());
  RecipeSearch search(*catalogue);
  auto names = [&](const char* text) {
    std::vector<QString> out;
    for (const SearchHit& hit : search.search(u8(text), SearchField::Name)) out.push_back(hit.name);
    return out;
  };
  EXPECT_EQ(names("mpdf"), std::vector<QString>{u8("麻婆豆腐")});

  Recipe added;
  added.category = u8("家常菜");
  added.name = u8("番茄炒蛋");
  added.ingredients = u8("番茄");
  // The new id is stored so that the later update and remove target this row.
  added.id = catalogue->add(added);
  EXPECT_EQ(names("fqcd"), std::vector<QString>{u8("番茄炒蛋")});
  added.name = u8("西红柿炒蛋");
  catalogue->update(added);
  // After the rename the old name's initials no longer find it.
  EXPECT_EQ(names("fqcd"), std::vector<QString>{});
  EXPECT_EQ(names("xhscd"), std::vector<QString>{u8("西红柿炒蛋")});
  catalogue->remove(added.id);
  EXPECT_TRUE(names("xhscd").empty());

  Connection other;
  other.setConnectionString(QStringLiteral("Data Source=") + file);
  other.open();
  // This row is inserted without going through the catalogue, yet the next search finds it.
  other.execute(u8("insert into 饮食 (类别, 菜谱) values ('川菜', '回锅肉')"));
  EXPECT_EQ(names("hgr"), std::vector<QString>{u8("回锅肉")});
}

}  // namespace
}  // namespace kelpo::recipes
