// Phone photographs in the catalogue window: turned as the camera was held, in the formats
// phones write, a large one decoded no larger than needed, and a slow one arriving after the
// handler has returned, with the tips it belongs to.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <chrono>

#include "app/frm_main.h"
#include "app/photo_loader.h"
#include "tests/app/catalogue_fixture.h"

namespace kelpo::catalogue_testing {
namespace {

using namespace std::chrono_literals;

class CataloguePhotographs : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(path(u8("Pictures/家常菜"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELPO_TEST_DATA "/pictures/phone_turned.jpg"),
                            path(u8("Pictures/家常菜/手机.jpg"))));
    writePhoto(u8("Pictures/家常菜/截图.png"), Qt::blue);
    writePhoto(u8("Pictures/家常菜/网图.webp"), Qt::green);
    writePhoto(u8("Pictures/家常菜/大图.jpg"), Qt::darkCyan, 1600, 1200);
    writeCatalogue({{"家常菜", "手机", "", "", "\\Pictures\\家常菜\\手机.jpg", "竖着拍"},
                    {"家常菜", "截图", "", "", "\\Pictures\\家常菜\\截图.png", "蓝"},
                    {"家常菜", "网图", "", "", "\\Pictures\\家常菜\\网图.webp", "绿"},
                    {"家常菜", "大图", "", "", "\\Pictures\\家常菜\\大图.jpg", "大"}});
    window_ = std::make_unique<TFrmMain>(programFolder_);
  }

  QTreeWidgetItem* recipe(const char* name) const {
    QTreeWidgetItem* category = tree()->topLevelItem(0)->child(0);
    for (int i = 0; i < category->childCount(); ++i)
      if (category->child(i)->text(0) == u8(name)) return category->child(i);
    return nullptr;
  }
  QTreeWidget* tree() const {
    return window_->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
  }
  QString tips() const {
    return window_->findChild<QPlainTextEdit*>(QStringLiteral("Memo3"))->toPlainText();
  }
  void select(const char* name) {
    QTreeWidgetItem* item = recipe(name);
    ASSERT_NE(item, nullptr) << name;
    tree()->setCurrentItem(item);
    for (QDeadlineTimer wait(5000); window_->photoLoader()->pending() && !wait.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  std::unique_ptr<TFrmMain> window_;
};

TEST_F(CataloguePhotographs, PhonePhotographsShowUprightInEveryFormat) {
  MessageCapture messages;
  select("手机");
  // Stored 40 x 30 with the camera turned a quarter: shown 30 x 40, the red corner top right.
  const QImage turned = window_->photograph();
  ASSERT_EQ(turned.size(), QSize(30, 40));
  EXPECT_GT(qRed(turned.pixel(27, 2)), 200);
  EXPECT_LT(qGreen(turned.pixel(27, 2)), 60);
  EXPECT_GT(qGreen(turned.pixel(2, 37)), 200);
  EXPECT_EQ(tips(), u8("竖着拍"));
  select("截图");
  EXPECT_EQ(window_->photograph().pixelColor(3, 3), QColor(Qt::blue));
  select("网图");
  EXPECT_GT(window_->photograph().pixelColor(3, 3).green(), 200);
  EXPECT_EQ(tips(), u8("绿"));
  // 1600 x 1200 for a box of 192 x 161: decoded at a quarter, still larger than the box.
  select("大图");
  EXPECT_EQ(window_->photograph().size(), QSize(400, 300));
  EXPECT_TRUE(messages.records.empty());
}

TEST_F(CataloguePhotographs, SlowPhotographArrivesWithItsTipsAfterTheHandlerReturns) {
  select("截图");
  window_->photoLoader()->setPatience(0ms);
  tree()->setCurrentItem(recipe("网图"));
  // The handler has returned: the box and the tips still show the recipe before...
  if (window_->photoLoader()->pending()) {
    EXPECT_EQ(window_->photograph().pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(tips(), u8("蓝"));
  }
  // ...until the photograph arrives, with its tips.
  for (QDeadlineTimer wait(5000); window_->photoLoader()->pending() && !wait.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_GT(window_->photograph().pixelColor(3, 3).green(), 200);
  EXPECT_EQ(tips(), u8("绿"));
}

}  // namespace
}  // namespace kelpo::catalogue_testing
