// Building the catalogue tree over a large catalogue, and the window's memory with it.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <fstream>
#include <memory>
#include <string>

#include "app/frm_main.h"
#include "app/kelpo_application.h"
#include "platform/database.h"

namespace {

// The category is i % kCategories, so each of the 50 categories holds 200 of the 10000 recipes:
// recipe 123 goes to 菜系23.
constexpr int kRecipes = 10000;
constexpr int kCategories = 50;

// Built on the first call and kept for the process. argc and argv are static because the
// application object keeps referring to them after construction.
kelpo::KelpoApplication& application() {
  static int argc = 1;
  static char name[] = "bench_tree";
  static char* argv[] = {name, nullptr};
  static kelpo::KelpoApplication app(argc, argv);
  return app;
}

// A catalogue of the sample's shape, made once in a folder that becomes the current one.
class LargeCatalogue {
 public:
  // The empty Kelpo.db is made first because Connection::open opens read-write without creating,
  // so a missing file would fail; SQLite reads an empty file as an empty database.
  LargeCatalogue() {
    QDir::setCurrent(folder_.path());
    QFile file(QStringLiteral("Kelpo.db"));
    file.open(QIODevice::WriteOnly);
    file.close();
    kelpo::Connection db;
    db.setConnectionString(QStringLiteral("Data Source=Kelpo.db"));
    db.open();
    db.execute(
        QString::fromUtf8("create table 饮食 (类别 text, 菜谱 text, 配料 text, 方法 text, "
                          "图片 text, 提示 text, 特点 text)"));
    db.execute(QString::fromUtf8("create index 饮食_类别 on 饮食 (类别)"));
    db.execute(QString::fromUtf8("create index 饮食_菜谱 on 饮食 (菜谱)"));
    // One transaction wraps the 10000 inserts, so they commit together instead of one at a time.
    db.execute(QStringLiteral("begin"));
    const QString insert = QString::fromUtf8(
        "insert into 饮食 (类别, 菜谱, 配料, 方法, 图片, 提示, 特点) values (?,?,?,?,?,?,?)");
    const QString ingredients = QString::fromUtf8("猪肉 250克\r\n青椒 2个\r\n姜 3片\r\n酱油 1勺");
    const QString method = QString::fromUtf8("1. 猪肉切片，用料酒和淀粉抓匀。\r\n").repeated(8);
    for (int i = 0; i < kRecipes; ++i) {
      const QString category = QString::fromUtf8("菜系%1").arg(i % kCategories);
      db.execute(insert, {category, QString::fromUtf8("家常菜%1").arg(i), ingredients, method,
                          QString::fromUtf8("\\Pictures\\%1\\%2.jpg").arg(category).arg(i),
                          QString::fromUtf8("火候要足"), QString::fromUtf8("香辣")});
    }
    db.execute(QStringLiteral("commit"));
  }

 private:
  QTemporaryDir folder_;
};

// The static builds the catalogue once, on the first benchmark that asks, after the application
// exists. Later calls reuse the folder it made current.
void useLargeCatalogue() {
  application();
  static LargeCatalogue catalogue;
}

// Resident size in megabytes, read from the VmRSS line, which the kernel gives in kilobytes:
// "VmRSS:   204800 kB" parses as 204800 and gives 200.0. Returns -1 when no such line is read.
double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}

// Times FormCreate alone on one window, then counts what the last build left: the first top-level
// item's children count as categories and their children as recipes.
void BM_BuildTree(benchmark::State& state) {
  useLargeCatalogue();
  kelpo::TFrmMain window(QDir::currentPath() + QLatin1Char('/'));
  const auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
  for (auto _ : state) window.FormCreate();
  int recipes = 0;
  for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
    recipes += tree->topLevelItem(0)->child(i)->childCount();
  state.counters["recipes"] = recipes;
  state.counters["categories"] = tree->topLevelItem(0)->childCount();
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(10);

// The whole window: connection, the detail query holding every row, the tree, shown once.
void BM_CatalogueWindow(benchmark::State& state) {
  useLargeCatalogue();
  double rss = 0;
  for (auto _ : state) {
    // Each iteration builds, shows and destroys a window. Memory is sampled while the window still
    // lives, and the counter keeps the last sample.
    auto window = std::make_unique<kelpo::TFrmMain>(QDir::currentPath() + QLatin1Char('/'));
    window->show();
    QCoreApplication::processEvents();
    rss = residentMegabytes();
  }
  state.counters["rss_MB"] = rss;
}
BENCHMARK(BM_CatalogueWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
