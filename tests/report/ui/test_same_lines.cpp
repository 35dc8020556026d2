// One prepared page drawn at several zooms and into a PDF shows the same memo lines: lines are
// broken once on the layout measure, and only whole lines are shown.
#include <gtest/gtest.h>

#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextItem>
#include <cmath>
#include <map>

#include "platform/fonts.h"
#include "platform/text.h"
#include "report/core/memo_view.h"
#include "report/core/report.h"
#include "report/ui/print_run.h"

namespace kelpo::report {
namespace {

std::string E(const char* utf8) { return utf8ToEngine(utf8); }

// A device that keeps every text item with its baseline in device coordinates (unrounded, so
// that the line an item belongs to is known even at 10 %).
class BaselineRecorder : public QPaintDevice {
 public:
  struct Item {
    QString text;
    QPointF baseline;
  };
  explicit BaselineRecorder(QSize size) : size_(size), engine_(*this) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<Item> items;

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        return size_.width() * 254 / 960;
      case PdmHeightMM:
        return size_.height() * 254 / 960;
      case PdmNumColors:
        return 0x7fffffff;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 96;
    }
  }

 private:
  class Engine : public QPaintEngine {
   public:
    explicit Engine(BaselineRecorder& owner) : QPaintEngine(AllFeatures), owner_(owner) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
      owner_.items.push_back({item.text(), painter()->combinedTransform().map(p)});
    }

   private:
    BaselineRecorder& owner_;
  };
  QSize size_;
  mutable Engine engine_;
};

struct MemoCase {
  const char* name;
  const char* font;
  int size;
  int x, y, dx, dy;
  const char* text;
};

// A Chinese method with rare characters, step numbers and punctuation, and a Latin one; both
// boxes end part-way through a line.
const MemoCase kMemos[] = {
    {"Chinese", "宋体", 12, 40, 40, 300, 101,
     "1．𩽾𩾌鱼洗净切块，用料酒、姜片腌制十分钟。2．锅中放油烧热，下鱼块煎至两面金黄（约三分钟）"
     "，盛出备用。3．另起锅，爆香葱段、蒜片和干辣椒，加入“秘制”酱汁200ml与𫚉、𬶍少许"
     "，"
     "放回鱼块小火焖煮。(4)收汁后撒上香菜即可装盘……"},
    {"Latin", "Arial", 10, 40, 200, 250, 70,
     "Rinse the fish, cut it into pieces and marinate them with wine and ginger for ten "
     "minutes. Fry until golden on both sides, then braise slowly in the sauce with garlic, "
     "chilli and spring onions until the liquid has nearly gone."},
};

class SameLines : public ::testing::Test {
 protected:
  SameLines() {
    registerFontSubstitutions();
    TfrPage a4;
    a4.changePaper(9, 2100, 2970, 7, 0);
    report.emfPages.add(a4);
    frDocMode() = TfrDocMode::Output;
    for (const MemoCase& c : kMemos) {
      TfrMemoView m;
      m.name = c.name;
      m.x = c.x, m.y = c.y, m.dx = c.dx, m.dy = c.dy;
      m.frameTyp = 0;
      m.flags = flStretched | flWordWrap;
      m.font.name = E(c.font);
      m.font.size = c.size;
      m.memo = {E(c.text)};
      m.EmitPrepared(report.emfPages[0].stream);
      expected.push_back(fittingLines(m));
    }
    report.emfPages[0].visible = true;
  }
  ~SameLines() override { frDocMode() = TfrDocMode::Template; }

  // The memo's lines as wrapped on the layout measure, as many as fit whole in its box.
  static std::vector<QString> fittingLines(TfrMemoView& m) {
    const int px = scratchFontHeight(m.font.size);
    TfrStrings wrapped;
    // Gaps of a memo with frame width 1: 2 across, 1 down.
    wrapLine(m.memo[0], m.dx - 4, scratchFont(m.font, px, 0).font, false, wrapped);
    const int step = m.lineSpacing + px;
    const std::size_t fit = static_cast<std::size_t>((m.dy - 1 - px) / step + 1);
    EXPECT_GT(wrapped.size(), fit) << m.name << ": the box should cut the text";
    std::vector<QString> lines;
    for (std::size_t i = 0; i < std::min(fit, wrapped.size()); ++i) {
      std::string line = wrapped[i];
      line.erase(std::remove(line.begin(), line.end(), kParagraphMark), line.end());
      lines.push_back(toQString(line));
    }
    return lines;
  }

  // Lines of one memo drawn at `zoom`: text items grouped by the line their baseline lies on.
  std::vector<std::vector<QString>> drawnAt(double zoom) {
    const TfrPrnInfo& info = report.emfPages[0].prnInfo;
    const QSize size(static_cast<int>(std::lround(info.pw * zoom)),
                     static_cast<int>(std::lround(info.ph * zoom)));
    BaselineRecorder device(size);
    {
      QPainter canvas(&device);
      report.emfPages.draw(0, canvas, QRect(QPoint(0, 0), size));
    }
    const double sy = size.height() / static_cast<double>(info.ph);
    std::vector<std::vector<QString>> memos;
    for (const MemoCase& c : kMemos) {
      const int px = scratchFontHeight(c.size);
      const double ascent = scratchFont({E(c.font), c.size}, px, 0).metrics.ascent();
      std::map<int, QString> lines;
      for (const auto& item : device.items) {
        const double units = item.baseline.y() / sy - c.y - 1 - ascent;
        const int index = static_cast<int>(std::lround(units / (2 + px)));
        if (units < -px || units > c.dy) continue;
        EXPECT_NEAR(units, index * (2 + px), 1.0) << c.name << " at " << zoom;
        lines[index] += item.text;
      }
      std::vector<QString> ordered;
      for (const auto& [index, text] : lines) ordered.push_back(text);
      memos.push_back(ordered);
    }
    return memos;
  }

  TfrReport report;
  std::vector<std::vector<QString>> expected;
};

TEST_F(SameLines, EveryZoomDrawsTheMeasuredLines) {
  for (double zoom : {0.1, 0.61, 1.0, 2.0}) {
    const auto drawn = drawnAt(zoom);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(std::string(kMemos[i].name) + " at " + std::to_string(zoom));
      ASSERT_EQ(drawn[i].size(), expected[i].size());
      for (std::size_t j = 0; j < expected[i].size(); ++j)
        EXPECT_EQ(drawn[i][j].toStdString(), expected[i][j].toStdString()) << j;
    }
  }
}

// The PDF holds the same lines as text, every character of them (those beyond the basic plane
// included), and no line the box cuts.
TEST_F(SameLines, ThePdfHoldsTheMeasuredLines) {
  QTemporaryDir dir;
  const QString path = dir.filePath("page.pdf");
  {
    // Through the print run's PDF file, as the preview writes it.
    auto target = makePdfTarget(path);
    printPreparedReport(report, {}, *target);
  }
  QProcess bbox;
  bbox.start("pdftotext", {"-bbox", path, "-"});
  ASSERT_TRUE(bbox.waitForFinished(20000));
  const QString html = QString::fromUtf8(bbox.readAllStandardOutput());
  // Words by line (their bottom edge), left to right.
  std::map<long, std::map<double, QString>> byLine;
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    byLine[std::lround(m.captured(2).toDouble() * 2)][m.captured(1).toDouble()] +=
        m.captured(3).replace("&amp;", "&");
  }
  std::vector<QString> pdfLines;
  for (const auto& [y, words] : byLine) {
    QString line;
    for (const auto& [x, text] : words) line += text;
    pdfLines.push_back(line);
  }
  std::vector<QString> wanted;
  for (const auto& memo : expected)
    for (const QString& line : memo) wanted.push_back(QString(line).remove(u' '));
  ASSERT_EQ(pdfLines.size(), wanted.size()) << html.toStdString();
  for (std::size_t i = 0; i < wanted.size(); ++i)
    EXPECT_EQ(pdfLines[i].toStdString(), wanted[i].toStdString()) << i;
}

}  // namespace
}  // namespace kelpo::report
