// The recipe search over 10,000 recipes: building the index, searching by pinyin, initials and
// synonyms, and the index's memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <random>

#include "app/catalogue/recipe_search.h"
#include "app/catalogue/recipe_search_index.h"
#include "app/kelpo_application.h"
#include "platform/chinese_text.h"
#include "platform/database.h"

namespace {

using kelpo::recipes::RecipeSearchIndex;
using kelpo::recipes::SearchField;
using kelpo::recipes::SearchRecord;
using kelpo::recipes::SynonymTable;

// There are 10,000 recipes both in the built index and in the catalogue file.
constexpr int kRecipes = 10000;

kelpo::KelpoApplication& application() {
  static int argc = 1;
  static char name[] = "bench_search";
  static char* argv[] = {name, nullptr};
  static kelpo::KelpoApplication app(argc, argv);
  return app;
}

// The text is split on single spaces, so each word list must keep exactly one space between words.
QStringList words(const char* text) { return QString::fromUtf8(text).split(u' '); }

// Recipes of a home cook's shape: a method and one or two foods in the name, six to ten
// ingredient lines with amounts; one recipe in twenty written in traditional characters.
std::vector<SearchRecord> makeRecipes() {
  const QStringList foods = words(
      "西红柿 番茄 鸡蛋 土豆 牛肉 猪肉 排骨 鸡翅 鸡丁 鱼片 虾仁 豆腐 茄子 青椒 白菜 冬瓜 南瓜 "
      "黄瓜 木耳 香菇 洋葱 胡萝卜 莲藕 山药 芹菜 菠菜 西兰花 四季豆 豆角 玉米 红薯 粉丝 年糕 "
      "羊肉 鸭肉 鲈鱼 草鱼 带鱼 鱿鱼 花蛤 五花肉 里脊 腊肠 蘑菇 金针菇 海带 紫菜 芋头 丝瓜 苦瓜");
  const QStringList traditional = words("雞蛋 豬肉 牛肉麵 蔥油 魚片 蝦仁 臘腸 蘿蔔 醬爆 雞翅 湯");
  const QStringList methods = words(
      "红烧 清蒸 爆炒 干煸 糖醋 凉拌 油焖 酱爆 水煮 香煎 炖 卤 炸 焖 烤 蒜蓉 鱼香 宫保 麻辣 家常");
  const QStringList dishes = words("炒 汤 煲 羹 饭 面 丝 片 块 丁 球");
  const QStringList seasonings =
      words("盐 白糖 生抽 老抽 料酒 醋 蚝油 淀粉 姜 大蒜 小葱 花椒 八角 干辣椒 香油 食用油");
  // The fixed seed makes every run build the same recipes.
  std::mt19937 random(20261213);
  auto pick = [&](const QStringList& list) {
    // A raw mt19937 value modulo the list's size picks one word.
    return list[static_cast<qsizetype>(random() % static_cast<unsigned>(list.size()))];
  };
  std::vector<SearchRecord> recipes;
  recipes.reserve(kRecipes);
  for (int i = 0; i < kRecipes; ++i) {
    // One in twenty recipes (i = 7, 27, 47, …) is traditional, 500 in all. It takes a traditional
    // food in the name and in its first ingredient line.
    const bool old = i % 20 == 7;
    // The name is a method, a food, a second food half the time, then a dish; for example 红烧 + 牛肉
    // + 块.
    QString name = pick(methods) + (old ? pick(traditional) : pick(foods));
    if (random() % 2) name += pick(foods);
    name += pick(dishes);
    QStringList lines;
    // Each recipe has 6 to 10 lines: the first three are foods and the rest seasonings. Each line
    // has a full-width space and an amount of 10 to 499 grams.
    const int count = 6 + static_cast<int>(random() % 5);
    for (int k = 0; k < count; ++k)
      lines << (k < 3 ? (old && k == 0 ? pick(traditional) : pick(foods)) : pick(seasonings)) +
                   QString::fromUtf8("　%1克").arg(10 + random() % 490);
    SearchRecord r;
    // Ids count from 1.
    r.id = i + 1;
    r.name = name;
    r.ingredients = lines.join(QStringLiteral("\r\n"));
    recipes.push_back(std::move(r));
  }
  return recipes;
}

// The recipes are generated on the first call and shared by every benchmark.
const std::vector<SearchRecord>& recipes() {
  static const std::vector<SearchRecord> all = makeRecipes();
  return all;
}

// The index is built once with the same synonym table. Every search benchmark below reads this
// same built index.
RecipeSearchIndex& builtIndex() {
  static RecipeSearchIndex index = [] {
    RecipeSearchIndex made(SynonymTable::load(QString()));
    made.rebuild(recipes());
    return made;
  }();
  return index;
}

// The same recipes in a catalogue file, as the catalogue window opens it.
class CatalogueFile {
 public:
  // The file holds the same names and ingredients under one category, with a six-line method. 图片
  // and 特点 are left out, so they stay null.
  CatalogueFile() {
    const QString file = folder_.path() + QStringLiteral("/Kelpo.db");
    QFile(file).open(QIODevice::WriteOnly);
    connection_.setConnectionString(QStringLiteral("Data Source=") + file);
    connection_.open();
    connection_.execute(
        QString::fromUtf8("create table 饮食 (类别 text, 菜谱 text, 配料 text, "
                          "方法 text, 图片 text, 提示 text, 特点 text)"));
    connection_.execute(QStringLiteral("begin"));
    // One method line repeated six times, each ending in CRLF like the ingredient lines.
    const QString method = QString::fromUtf8("1．切好，下锅翻炒。\r\n").repeated(6);
    for (const SearchRecord& r : recipes())
      connection_.execute(
          QString::fromUtf8("insert into 饮食 (类别, 菜谱, 配料, 方法, 提示) values (?,?,?,?,?)"),
          {QString::fromUtf8("家常菜"), *r.name, *r.ingredients, method, QString::fromUtf8("无")});
    connection_.execute(QStringLiteral("commit"));
  }
  kelpo::Connection* connection() { return &connection_; }
  QString folder() const { return folder_.path() + u'/'; }

 private:
  QTemporaryDir folder_;
  kelpo::Connection connection_;
};

CatalogueFile& catalogueFile() {
  static CatalogueFile file;
  return file;
}

// The first conversion loads the converter's data: once per program, before the catalogue.
void BM_ConverterStart(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kelpo::chinese::toSimplified(QStringLiteral("x")));
}
BENCHMARK(BM_ConverterStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BuildIndex(benchmark::State& state) {
  application();
  const SynonymTable synonyms = SynonymTable::load(QString());
  const std::vector<SearchRecord>& all = recipes();
  // The conversion is called once outside the loop, so the converter's one-time load is not part
  // of the timed rebuild.
  kelpo::chinese::toSimplified(QStringLiteral("x"));
  for (auto _ : state) {
    // Each iteration builds a fresh index from the same records and synonyms.
    RecipeSearchIndex index(synonyms);
    index.rebuild(all);
    benchmark::DoNotOptimize(index.size());
  }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

// Opening the catalogue's search: every row read from the file and indexed.
void BM_OpenCatalogueSearch(benchmark::State& state) {
  application();
  CatalogueFile& catalogue = catalogueFile();
  kelpo::chinese::toSimplified(QStringLiteral("x"));
  for (auto _ : state) {
    // Each iteration constructs a whole search, which reads every row from the file and indexes
    // it.
    kelpo::recipes::RecipeSearch search(catalogue.connection(), catalogue.folder());
    benchmark::DoNotOptimize(search.index().size());
  }
}
BENCHMARK(BM_OpenCatalogueSearch)->Unit(benchmark::kMillisecond);

// A search through the catalogue's search, with its check for changes made elsewhere.
void BM_CatalogueSearchPinyin(benchmark::State& state) {
  application();
  CatalogueFile& catalogue = catalogueFile();
  // The search is opened once, outside the loop; only the search calls are timed.
  kelpo::recipes::RecipeSearch search(catalogue.connection(), catalogue.folder());
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = search.search(QStringLiteral("hsnr"), SearchField::Name).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_CatalogueSearchPinyin)->Unit(benchmark::kMillisecond);

// Bytes the built index holds (malloc's own count, before and after).
void BM_IndexMemory(benchmark::State& state) {
  application();
  const SynonymTable synonyms = SynonymTable::load(QString());
  const std::vector<SearchRecord>& all = recipes();
  kelpo::chinese::toSimplified(QStringLiteral("x"));
  double bytes = 0;
  for (auto _ : state) {
    // uordblks counts the bytes malloc has handed out and not freed. The difference around the
    // build is what the index holds.
    const std::size_t before = mallinfo2().uordblks;
    auto index = std::make_unique<RecipeSearchIndex>(synonyms);
    index->rebuild(all);
    // `index` is destroyed at the end of each iteration, so the next measurement starts without
    // it.
    bytes = static_cast<double>(mallinfo2().uordblks - before);
  }
  state.counters["index_MB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_IndexMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// Each capture searches the shared index with one query and field. The hits counter is the last
// iteration's count.
void search(benchmark::State& state, const char* text, SearchField field) {
  application();
  const RecipeSearchIndex& index = builtIndex();
  const QString query = QString::fromUtf8(text);
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = index.search(query, field).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}
// Each capture names a query shape: full pinyin, initials, pinyin prefixes, long pinyin, a
// synonym, traditional characters, and plain characters.
BENCHMARK_CAPTURE(search, full_pinyin_name, "xihongshi", SearchField::Name)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, initials_name, "hsnr", SearchField::Name)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, prefixes_ingredients, "xihs", SearchField::Ingredients)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, long_pinyin_name, "hongshaoniurou", SearchField::Name)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, synonym_ingredients, "番茄", SearchField::Ingredients)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, traditional_name, "雞蛋", SearchField::Name)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, characters_name, "红烧", SearchField::Name)
    ->Unit(benchmark::kMillisecond);

}  // namespace
