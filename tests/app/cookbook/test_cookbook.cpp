// The cookbook printed to PDF: its contents give each recipe the page it starts on, grouped by
// category in the catalogue's order, and the cover counts the recipes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "app/cookbook/cookbook.h"
#include "platform/database.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "report/ui/print_run.h"

namespace kelpo::recipes {
namespace {

QString run(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

struct Row {
  const char* category;
  const char* name;
  int methodLines;
  bool photograph;
};

// Categories interleave in the catalogue, one method runs over two pages, one recipe has a
// photograph: the book must still group, number and load each.
const Row kRows[] = {
    {"汤羹", "紫菜汤", 3, false},   {"家常菜", "炒青菜", 4, false}, {"汤羹", "冬瓜汤", 2, false},
    {"川菜", "长做法鱼", 120, false}, {"家常菜", "煎豆腐", 5, true},  {"川菜", "凉面", 3, false},
};

class CookbookPdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_cookbook";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    registerFontSubstitutions();
    report::installPrintRun();
  }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path() + u'/';
    QDir(folder).mkpath(QStringLiteral("Pictures/家常菜"));
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkYellow);
    ASSERT_TRUE(photo.save(folder + QStringLiteral("Pictures/家常菜/煎豆腐.jpg")));
    QFile(folder + "Kelpo.db").open(QIODevice::WriteOnly);  // the connection opens files that exist
    connection.setConnectionString(QStringLiteral("Data Source=") + folder + "Kelpo.db");
    connection.open();
    connection.execute(QStringLiteral(
        "create table 饮食 (类别 text, 菜谱 text, 配料 text, 方法 text, 图片 text, 提示 text, 特点 text)"));
    for (const Row& r : kRows) {
      QStringList method;
      for (int i = 1; i <= r.methodLines; ++i) method.append(QStringLiteral("%1．第%1步").arg(i));
      connection.execute(
          QStringLiteral("insert into 饮食 values (?, ?, ?, ?, ?, ?, ?)"),
          {QString::fromUtf8(r.category), QString::fromUtf8(r.name), QStringLiteral("盐"),
           method.join(QStringLiteral("\r\n")),
           r.photograph ? QStringLiteral("\\Pictures\\家常菜\\煎豆腐.jpg") : QString(),
           QStringLiteral("无"), QString()});
    }
  }

  // Prepares and prints the book; returns the pages' texts, page 1 first.
  QStringList print(const CookbookOptions& options) {
    Cookbook book(&connection, folder, options);
    book.report().ShowProgress = false;
    std::string error;
    setMessageHook([&error](const MessageRecord& m) {
      error = m.text.toStdString();
      return QMessageBox::Ok;
    });
    const bool prepared = book.prepare();
    setMessageHook(nullptr);
    EXPECT_TRUE(prepared) << error;
    pdf = folder + QStringLiteral("book.pdf");
    auto target = report::makePdfTarget(pdf);
    report::printPreparedReport(book.report(), {}, *target, [](int) { return true; });
    target.reset();
    QStringList pages;
    const int count = run("pdfinfo", {pdf}).section(QStringLiteral("Pages:"), 1).trimmed()
                          .section(u'\n', 0, 0).toInt();
    for (int p = 1; p <= count; ++p)
      pages.append(run("pdftotext", {"-layout", "-f", QString::number(p), "-l",
                                     QString::number(p), pdf, "-"}));
    return pages;
  }

  QTemporaryDir dir;
  QString folder, pdf;
  Connection connection;
};

// The contents lines "name ... page", in order.
std::vector<std::pair<QString, int>> contentsOf(const QStringList& pages) {
  static const QRegularExpression line(QStringLiteral("^\\s*(\\S+)\\s{2,}(\\d+)\\s*$"),
                                       QRegularExpression::MultilineOption);
  std::vector<std::pair<QString, int>> entries;
  for (const QString& page : pages.mid(1)) {  // after the cover
    if (page.contains(QStringLiteral("配料"))) break;  // the recipes have begun
    for (auto it = line.globalMatch(page); it.hasNext();) {
      const auto m = it.next();
      entries.emplace_back(m.captured(1), m.captured(2).toInt());
    }
  }
  return entries;
}

// The page (from 1) where each recipe's sheet starts: the first page naming it with 配料.
int startPage(const QStringList& pages, const QString& name) {
  for (int p = 0; p < pages.size(); ++p)
    if (pages[p].contains(QStringLiteral("配料")) &&
        pages[p].contains(QRegularExpression(QStringLiteral("^\\s*%1\\s*$").arg(name),
                                             QRegularExpression::MultilineOption)))
      return p + 1;
  return 0;
}

TEST_F(CookbookPdf, ContentsGiveThePageEachRecipeStartsOn) {
  const QStringList pages = print({});
  ASSERT_GE(pages.size(), 9);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("共 6 道菜"))) << pages[0].toStdString();

  const auto contents = contentsOf(pages);
  const std::vector<QString> order = {"紫菜汤", "冬瓜汤", "炒青菜", "煎豆腐", "长做法鱼", "凉面"};
  ASSERT_EQ(contents.size(), order.size()) << pages[1].toStdString();
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(contents[i].first, order[i]);
    EXPECT_EQ(contents[i].second, startPage(pages, order[i])) << order[i].toStdString();
  }
  // The long method goes on over further pages before the next recipe starts.
  EXPECT_GT(contents[5].second, contents[4].second + 1);
  // Categories head their recipes in the catalogue's order.
  const QString toc = pages[1];
  EXPECT_LT(toc.indexOf(QStringLiteral("汤羹")), toc.indexOf(QStringLiteral("家常菜")));
  EXPECT_LT(toc.indexOf(QStringLiteral("家常菜")), toc.indexOf(QStringLiteral("川菜")));
  // Every page but the cover carries its number and the total.
  const QString total = QStringLiteral("共 %1 页").arg(pages.size());
  for (int p = 1; p < pages.size(); ++p) {
    EXPECT_TRUE(pages[p].contains(QStringLiteral("第 %1 页").arg(p + 1))) << p;
    EXPECT_TRUE(pages[p].contains(total)) << p;
  }
  // The photograph is found in the catalogue folder.
  const int photoPage = startPage(pages, QStringLiteral("煎豆腐"));
  const QString images = run("pdfimages", {"-list", "-f", QString::number(photoPage), "-l",
                                           QString::number(photoPage), pdf});
  EXPECT_GE(images.count(u'\n'), 3) << images.toStdString();  // two heading lines and the image
}

TEST_F(CookbookPdf, ChosenCategoriesOnly) {
  CookbookOptions options;
  options.categories = {QStringLiteral("川菜"), QStringLiteral("汤羹")};
  options.title = QStringLiteral("周末菜单");
  const QStringList pages = print(options);
  ASSERT_FALSE(pages.isEmpty());
  EXPECT_TRUE(pages[0].contains(QStringLiteral("周末菜单")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("共 4 道菜")));
  const auto contents = contentsOf(pages);
  ASSERT_EQ(contents.size(), 4u);
  EXPECT_EQ(contents[0].first, "紫菜汤");
  EXPECT_EQ(contents[3].first, "凉面");
  for (const auto& [name, page] : contents) EXPECT_EQ(page, startPage(pages, name));
}

}  // namespace
}  // namespace kelpo::recipes
