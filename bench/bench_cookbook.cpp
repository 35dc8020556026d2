// The cookbook of a 1,000-recipe catalogue in 10 categories, every recipe with a photograph of
// its own (800 x 600 JPEG files): preparing the book (both passes) and writing it as a PDF file
// through the print run. Peak memory of the process is reported with each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "app/cookbook/cookbook.h"
#include "platform/database.h"
#include "platform/fonts.h"
#include "report/ui/print_run.h"

using namespace kelpo;
using namespace kelpo::recipes;

namespace {

// With kCategories the recipes fall into ten categories by i % 10 + 1: recipe 1 goes to 类别1,
// recipe 10 to 类别10, recipe 11 back to 类别1, so each category holds 100 recipes.
constexpr int kRecipes = 1000;
constexpr int kCategories = 10;

// Every object here is a function static, so the application is made on the first call only. The
// platform variable is set before the QApplication is constructed, which gives the offscreen
// platform and needs no display.
QApplication& application() {
  static int argc = 1;
  static char name[] = "bench_cookbook";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  // This runs once, after the application exists. It registers the font substitutions and installs
  // the print run that BM_CookbookPdf1000 writes through.
  static const bool ready = [] {
    registerFontSubstitutions();
    report::installPrintRun();
    return true;
  }();
  (void)ready;
  return app;
}

// ru_maxrss counts kilobytes on Linux, so dividing by 1024 gives megabytes. It is the process's
// peak so far, so it never falls and includes the catalogue's construction and any benchmark run
// earlier.
double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A photograph-like picture: soft colour fields with grain, so it compresses like a photo.
QByteArray photograph(int seed) {
  // The seed fixes the sequence, so the same seed always gives the same picture.
  QImage image(800, 600, QImage::Format_RGB32);
  QRandomGenerator random(static_cast<quint32>(seed));
  QPainter painter(&image);
  for (int i = 0; i < 40; ++i) {
    // Each of the 40 ellipses gets a random hue, a saturation of 120 to 239 and a value of 100 to
    // 249.
    painter.setBrush(QColor::fromHsv(random.bounded(360), 120 + random.bounded(120),
                                     100 + random.bounded(150)));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(random.bounded(800), random.bounded(600)), 40 + random.bounded(200),
                        40 + random.bounded(160));
  }
  painter.end();
  // Grain: all three channels of a pixel shift by the same n in −12..11, clamped to the 0..255
  // range; a red of 250 with n = 11 gives 261, stored as 255.
  for (int y = 0; y < 600; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < 800; ++x) {
      const int n = random.bounded(24) - 12;
      const QRgb c = line[x];
      line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                     std::clamp(qBlue(c) + n, 0, 255));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  return bytes;
}

// The catalogue folder: Kelpo.db and Pictures/<category>/<n>.jpg, made once per process.
struct BigCatalogue {
  BigCatalogue() {
    application();
    // The trailing slash lets later lines append file names directly, as in folder + "Kelpo.db".
    folder = dir.path() + u'/';
    // The temporary QFile creates the empty database file and is closed again at the end of the
    // statement, before the connection opens it.
    QFile(folder + "Kelpo.db").open(QIODevice::WriteOnly);
    connection.setConnectionString(QStringLiteral("Data Source=") + folder + "Kelpo.db");
    connection.open();
    connection.execute(QStringLiteral("create table 饮食 (类别 text, 菜谱 text, 配料 text, "
                                      "方法 text, 图片 text, 提示 text, 特点 text)"));
    std::vector<QByteArray> photos;
    // Only 16 pictures are encoded; recipe i reuses picture i % 16.
    for (int i = 0; i < 16; ++i) photos.push_back(photograph(i));
    // The 1,000 inserts run inside one transaction, committed at the end.
    connection.execute(QStringLiteral("begin"));
    for (int i = 0; i < kRecipes; ++i) {
      const QString category = QStringLiteral("类别%1").arg(i % kCategories + 1);
      const QString name = QStringLiteral("家常菜谱第%1号").arg(i + 1);
      // mkpath also succeeds when the folder already exists, so calling it for each recipe is
      // harmless.
      QDir(folder).mkpath(QStringLiteral("Pictures/") + category);
      const QString picture = QStringLiteral("Pictures/%1/%2.jpg").arg(category).arg(i + 1);
      QFile file(folder + picture);
      file.open(QIODevice::WriteOnly);
      // Each file its own bytes: the last byte after the image's end marker differs.
      file.write(photos[static_cast<std::size_t>(i) % photos.size()] + QByteArray::number(i));
      QStringList ingredients, method;
      for (int k = 1; k <= 8; ++k) {
        ingredients.append(QStringLiteral("配料%1 %2克").arg(k).arg(k * 25));
        method.append(QStringLiteral("%1．把第%1样材料处理好，下锅用中火翻炒两到三分钟，"
                                     "再加入调料拌匀，盛出备用。")
                          .arg(k));
      }
      // 图片 holds the path with backslashes and a leading backslash: "Pictures/类别3/3.jpg" is stored
      // as "\Pictures\类别3\3.jpg".
      connection.execute(QStringLiteral("insert into 饮食 values (?, ?, ?, ?, ?, ?, ?)"),
                         {category, name, ingredients.join("\r\n"), method.join("\r\n"),
                          u'\\' + QString(picture).replace(u'/', u'\\'),
                          QStringLiteral("火候要掌握好，出锅前尝一下咸淡。"),
                          QStringLiteral("色香味俱全，老少皆宜。")});
    }
    connection.execute(QStringLiteral("commit"));
  }
  QTemporaryDir dir;
  QString folder;
  Connection connection;
};

// The catalogue is built on the first call and shared by both benchmarks for the rest of the
// process.
BigCatalogue& catalogue() {
  static BigCatalogue big;
  return big;
}

// Each iteration builds and prepares a fresh Cookbook. The page count reported is the last
// iteration's.
void BM_CookbookPrepare1000(benchmark::State& state) {
  BigCatalogue& big = catalogue();
  int pages = 0;
  for (auto _ : state) {
    Cookbook book(&big.connection, big.folder, {});
    book.report().ShowProgress = false;
    // A failed preparation marks the run as an error, and the counters still follow.
    if (!book.prepare()) state.SkipWithError("the cookbook was not prepared");
    pages = book.report().emfPages.count();
  }
  state.counters["pages"] = pages;
  state.counters["peak MB"] = peakMegabytes();
}
BENCHMARK(BM_CookbookPrepare1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The book is prepared once, outside the timed loop, so only the writing of the PDF is measured.
void BM_CookbookPdf1000(benchmark::State& state) {
  BigCatalogue& big = catalogue();
  Cookbook book(&big.connection, big.folder, {});
  book.report().ShowProgress = false;
  if (!book.prepare()) state.SkipWithError("the cookbook was not prepared");
  const QString pdf = big.folder + QStringLiteral("book.pdf");
  for (auto _ : state) {
    auto target = report::makePdfTarget(pdf);
    // Each iteration writes the whole prepared book again to the same file through a new PDF
    // target. The callback answers true to every call.
    report::printPreparedReport(book.report(), {}, *target, [](int) { return true; });
  }
  state.counters["pages"] = book.report().emfPages.count();
  // The size of the last written file, in mebibytes.
  state.counters["PDF MB"] = static_cast<double>(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
  state.counters["peak MB"] = peakMegabytes();
}
BENCHMARK(BM_CookbookPdf1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
