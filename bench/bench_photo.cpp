// Selecting a recipe whose photograph is a 12-megapixel phone picture: the time from the
// selection until the catalogue window shows the photograph, and the decoding alone at the
// size shown and at full size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/frm_main.h"
#include "app/kelpo_application.h"
#include "app/photo_loader.h"
#include "platform/database.h"
#include "platform/picture.h"

namespace {

kelpo::KelpoApplication& application() {
  static int argc = 1;
  static char name[] = "bench_photo";
  static char* argv[] = {name, nullptr};
  static kelpo::KelpoApplication app(argc, argv);
  return app;
}

// A photograph with the detail of a real one (gradients and edges), so that the file has a
// phone picture's size.
void writePhotograph(const QString& file, QColor tint) {
  QImage image(4000, 3000, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 4000, 3000);
  g.setColorAt(0, tint);
  g.setColorAt(1, Qt::white);
  p.fillRect(image.rect(), g);
  for (int i = 0; i < 400; ++i) {
    p.setPen(QColor::fromHsv(i * 37 % 360, 200, 150));
    p.drawEllipse(QPoint(i * 97 % 4000, i * 61 % 3000), 20 + i % 150, 10 + i % 90);
  }
  p.end();
  image.save(file, "JPG", 90);
}

// A catalogue of two recipes, each with its own 4000 x 3000 photograph, in a folder that
// becomes the current one.
class PhotoCatalogue {
 public:
  PhotoCatalogue() {
    QDir::setCurrent(folder_.path());
    QDir(folder_.path()).mkpath(QStringLiteral("Pictures/家常菜"));
    writePhotograph(folder_.filePath(QStringLiteral("Pictures/家常菜/甲.jpg")), Qt::red);
    writePhotograph(folder_.filePath(QStringLiteral("Pictures/家常菜/乙.jpg")), Qt::darkGreen);
    QFile file(QStringLiteral("Kelpo.db"));
    file.open(QIODevice::WriteOnly);
    file.close();
    kelpo::Connection db;
    db.setConnectionString(QStringLiteral("Data Source=Kelpo.db"));
    db.open();
    db.execute(
        QString::fromUtf8("create table 饮食 (类别 text, 菜谱 text, 配料 text, 方法 text, "
                          "图片 text, 提示 text, 特点 text)"));
    const QString insert = QString::fromUtf8(
        "insert into 饮食 (类别, 菜谱, 配料, 方法, 图片, 提示, 特点) values (?,?,?,?,?,?,?)");
    for (const char* name : {"甲", "乙"})
      db.execute(insert,
                 {QString::fromUtf8("家常菜"), QString::fromUtf8(name), QString::fromUtf8("豆腐"),
                  QString::fromUtf8("炒"),
                  QString::fromUtf8("\\Pictures\\家常菜\\%1.jpg").arg(QString::fromUtf8(name)),
                  QString::fromUtf8("无"), QString()});
  }
  QString folder() const { return folder_.path() + u'/'; }

 private:
  QTemporaryDir folder_;
};

PhotoCatalogue& catalogue() {
  application();
  static PhotoCatalogue c;
  return c;
}

void BM_SelectRecipeWith12MegapixelPhoto(benchmark::State& state) {
  PhotoCatalogue& c = catalogue();
  kelpo::TFrmMain window(c.folder());
  auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
  QTreeWidgetItem* category = tree->topLevelItem(0)->child(0);
  int next = 0;
  for (auto _ : state) {
    window.TreeView1Change(category->child(next));
    while (window.photoLoader()->pending())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    benchmark::DoNotOptimize(window.photograph());
    next = 1 - next;
  }
  state.counters["shown_width"] = window.photograph().width();
}
BENCHMARK(BM_SelectRecipeWith12MegapixelPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Decode12MegapixelPhoto(benchmark::State& state) {
  const QString file = catalogue().folder() + QStringLiteral("Pictures/家常菜/甲.jpg");
  const QSize shown = state.range(0) ? QSize(192, 161) : QSize();
  for (auto _ : state) benchmark::DoNotOptimize(kelpo::loadPicture(file, shown));
}
BENCHMARK(BM_Decode12MegapixelPhoto)
    ->Arg(1)
    ->Arg(0)
    ->ArgNames({"shown"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
