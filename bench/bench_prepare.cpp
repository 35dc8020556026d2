// Preparing a list report of 10,000 records from SQLite: A4, one data band of three 9-point text
// fields (id, name, price), 57 rows a page, 176 pages; with Latin and with Chinese names, and
// with a SUM of the prices in a report summary and a script on the data band that colours the
// prices over 100. Also the prepared list written to a PDF file through the print run.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/database.h"
#include "platform/fonts.h"
#include "report/core/report.h"
#include "report/expr/datasets.h"
#include "report/ui/print_run.h"

using namespace kelpo;
using namespace kelpo::report;

namespace {

// Made once per process on the offscreen platform, like the cookbook benchmark's application, but
// as a QGuiApplication.
QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "bench_prepare";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
  // The fonts the program draws with, as every program of Kelpo registers them.
  static const bool fonts = (registerFontSubstitutions(), true);
  (void)fonts;
  return app;
}

// The connection, query, dataset and report are all children of `form`. Members are destroyed in
// reverse order, so `form` deletes them before the temporary folder goes.
class ListReport {
 public:
  explicit ListReport(bool chinese, bool scripted = false) {
    application();
    const QString file = folder.filePath(QStringLiteral("list.db"));
    // This creates the empty database file that the connection then opens.
    QFile(file).open(QIODevice::WriteOnly);
    auto* connection = new Connection(&form);
    connection->setConnectionString(QStringLiteral("Data Source=") + file);
    connection->open();
    connection->execute(QStringLiteral("create table items (id integer, name text, price real)"));
    connection->execute(QStringLiteral("begin"));
    // Prices run from 3.25 for id 1 up to 2,503 for id 10,000 (i * 0.25 + 3).
    for (int i = 1; i <= 10000; ++i) {
      const QString name = chinese ? QString::fromUtf8("宫保鸡丁第%1号").arg(i)
                                   : QStringLiteral("Item number %1").arg(i);
      connection->execute(QStringLiteral("insert into items values (?, ?, ?)"),
                          {i, name, i * 0.25 + 3});
    }
    connection->execute(QStringLiteral("commit"));
    auto* query = new Query(&form);
    // The name "Items" is what the memo texts refer to, as in [Items."id"].
    query->setObjectName(QStringLiteral("Items"));
    query->setConnection(connection);
    query->setSql(QStringLiteral("select * from items order by id"));
    query->open();
    auto* dataset = new TfrDBDataSet(&form);
    // "ItemsData" is the name the data band's formatStr gives, which ties the band to this
    // dataset.
    dataset->setObjectName(QStringLiteral("ItemsData"));
    dataset->SetDataSet(query);

    report = new TfrReport(&form);
    report->setObjectName(QStringLiteral("frReport1"));
    report->ShowProgress = false;
    TfrPage* page = report->pages.add();
    page->changePaper(9, 2100, 2970, 0xFFFF, 0);
    page->marginTop = 20;
    page->marginBottom = 20;  // 1,031 units of rows: 57 rows of 18
    // Bands and memos 18 units high, in 9-point text.
    auto addBand = [page](const char* name, int type, std::int32_t y) {
      auto band = std::make_unique<TfrBandView>();
      band->name = name;
      band->frameTyp = static_cast<std::uint16_t>(type);
      band->y = y;
      band->dx = 700;
      band->dy = 18;
      page->objects.push_back(std::move(band));
      return static_cast<TfrBandView*>(page->objects.back().get());
    };
    // Each memo is one row high (18 units), word-wrapped at its own width, with one line of text.
    auto addMemo = [page](std::string name, std::int32_t x, std::int32_t y, std::int32_t width,
                          const char* text) {
      auto memo = std::make_unique<TfrMemoView>();
      memo->name = std::move(name);
      memo->x = x;
      memo->y = y;
      memo->dx = width;
      memo->dy = 18;
      memo->font.size = 9;
      memo->flags = flWordWrap;
      memo->memo = {text};
      page->objects.push_back(std::move(memo));
    };
    TfrBandView* data = addBand("MasterData1", 5, 100);
    data->formatStr = "ItemsData";
    // The columns are id at x 20 (width 70), name at 100 (width 390) and price at 500 (width 120).
    // The last ends at 620, inside the band's 700.
    const char* fields[] = {"[Items.\"id\"]", "[Items.\"name\"]", "[Items.\"price\"]"};
    const int xs[] = {20, 100, 500}, widths[] = {70, 390, 120};
    for (int i = 0; i < 3; ++i)
      addMemo("Memo" + std::to_string(i + 1), xs[i], 100, widths[i], fields[i]);
    // The plain list stops here with the data band alone.
    if (!scripted) return;
    // The script is evaluated on the data band for each record.
    data->script = {"if [price] > 100 then Memo1.Font.Color := clRed"};
    addBand("ReportSummary1", 1, 200);
    // The summary memo sits in the price column and totals [price] over all records.
    addMemo("Total", 500, 200, 120, "[SUM([price])]");
  }

  QTemporaryDir folder;
  QObject form;
  TfrReport* report = nullptr;
};

// The same report is prepared again in each iteration, and the checks look at the last
// preparation.
void prepareList(benchmark::State& state, bool chinese, bool scripted = false) {
  ListReport list(chinese, scripted);
  for (auto _ : state) {
    list.report->PrepareReport();
    benchmark::DoNotOptimize(list.report->emfPages.count());
  }
  // 10,000 rows at 57 a page make 175 full pages plus 25 rows, so there are 176 pages.
  if (list.report->emfPages.count() != 176) state.SkipWithError("expected 176 pages");
  if (scripted) {
    // The total of 10,000 prices i * 0.25 + 3 is 12,531,250; it is the page's last object.
    auto& last = list.report->emfPages[175];
    // The last page's objects are read in before `last.page` is inspected.
    list.report->emfPages.readObjects(175);
    const auto& objects = last.page->objects;
    // The check compares the exact text: the sum of i from 1 to 10,000 is 50,005,000, times 0.25
    // gives 12,501,250, and 10,000 × 3 adds 30,000, for 12,531,250.
    if (objects.empty() || objects.back()->memo.empty() || objects.back()->memo[0] != "12531250")
      state.SkipWithError("wrong summary total");
  }
  state.counters["pages"] = list.report->emfPages.count();
  // kIsRate divides by the elapsed time, so this is records prepared per second, at 10,000 per
  // iteration.
  state.counters["records/s"] = benchmark::Counter(
      10000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The list is prepared once; each iteration writes the whole 176-page PDF.
void writePdf(benchmark::State& state, bool chinese) {
  ListReport list(chinese);
  list.report->PrepareReport();
  const QString file = list.folder.filePath(QStringLiteral("list.pdf"));
  for (auto _ : state) {
    // A new target each iteration writes over the same file.
    auto target = makePdfTarget(file);
    printPreparedReport(*list.report, {}, *target);
  }
  if (list.report->emfPages.count() != 176) state.SkipWithError("expected 176 pages");
  state.counters["pages/s"] = benchmark::Counter(176.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  // The size of the file written by the last iteration.
  state.counters["bytes"] = static_cast<double>(QFileInfo(file).size());
}

// The floor under the PDF of the list: the same 30,000 texts drawn straight with QPainter, each
// clipped to its box, on the same pages of the same PDF device, with nothing measured or wrapped.
void writeQtTexts(benchmark::State& state, bool chinese) {
  application();
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("texts.pdf"));
  // Pixel size 12 applies in layout units, because the painter is scaled before the text is drawn.
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF());
    QPainter canvas(&printer);
    // This maps the 756 layout units across the page's device width; where printer.width() is
    // 9921, the scale is about 13.12.
    const double scale = printer.width() / 756.0;  // A4 width in layout units
    int record = 1;
    for (int page = 0; page < 176; ++page) {
      if (page > 0) printer.newPage();
      // Rows start at 20 and step by 18, 57 to a page. The record cap leaves 25 rows on page 176.
      for (int row = 0; row < 57 && record <= 10000; ++row, ++record) {
        const QString texts[] = {QString::number(record),
                                 chinese ? QString::fromUtf8("宫保鸡丁第%1号").arg(record)
                                         : QStringLiteral("Item number %1").arg(record),
                                 QString::number(record * 0.25 + 3)};
        const int xs[] = {20, 100, 500}, widths[] = {70, 390, 120};
        for (int f = 0; f < 3; ++f) {
          canvas.save();
          // The clip is set before scaling, so the box is converted to device pixels by hand and
          // truncated to whole pixels.
          canvas.setClipRect(
              QRect(static_cast<int>(xs[f] * scale), static_cast<int>((20 + row * 18) * scale),
                    static_cast<int>(widths[f] * scale), static_cast<int>(18 * scale)));
          canvas.scale(scale, scale);
          canvas.setFont(font);
          // The baseline sits 12 units below the row's top and 2 units in from the box's left
          // edge, in scaled units.
          canvas.drawText(QPointF(xs[f] + 2, 20 + row * 18 + 12), texts[f]);
          canvas.restore();
        }
      }
    }
  }
}

}  // namespace

// The benchmarks register in this order: the bare QPainter floor, the PDF of the list, then
// preparation.
static void BM_PdfQtTexts30000(benchmark::State& state) { writeQtTexts(state, false); }
BENCHMARK(BM_PdfQtTexts30000)->Unit(benchmark::kMillisecond);

static void BM_PdfQtTexts30000Chinese(benchmark::State& state) { writeQtTexts(state, true); }
BENCHMARK(BM_PdfQtTexts30000Chinese)->Unit(benchmark::kMillisecond);

static void BM_PdfList10000(benchmark::State& state) { writePdf(state, false); }
BENCHMARK(BM_PdfList10000)->Unit(benchmark::kMillisecond);

static void BM_PdfList10000Chinese(benchmark::State& state) { writePdf(state, true); }
BENCHMARK(BM_PdfList10000Chinese)->Unit(benchmark::kMillisecond);

static void BM_PrepareList10000(benchmark::State& state) { prepareList(state, false); }
BENCHMARK(BM_PrepareList10000)->Unit(benchmark::kMillisecond);

static void BM_PrepareList10000Chinese(benchmark::State& state) { prepareList(state, true); }
BENCHMARK(BM_PrepareList10000Chinese)->Unit(benchmark::kMillisecond);

// This is the only benchmark with the script and the summary total, and the only one whose total
// is checked.
static void BM_PrepareList10000SumAndScript(benchmark::State& state) {
  prepareList(state, false, true);
}
BENCHMARK(BM_PrepareList10000SumAndScript)->Unit(benchmark::kMillisecond);
