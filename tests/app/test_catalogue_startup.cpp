// Program start-up and the generic error report: what reaches the user when things fail.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "app/frm_main.h"
#include "app/kelpo_application.h"
#include "app/my_soft.h"
#include "app/start_up.h"
#include "catalogue_fixture.h"
#include "platform/error.h"
#include "platform/text.h"
#include "report/core/addin_registry.h"

namespace kelpo {
namespace {

using catalogue_testing::application;
using catalogue_testing::CatalogueTest;
using catalogue_testing::MessageCapture;
using catalogue_testing::u8;

// A widget whose event handling fails, as a handler with a failing statement would.
class FailingWidget : public QWidget {
 public:
  // handled counts the User events that reached the handler, so the test can prove the handler ran
  // each time even though it threw.
  int handled = 0;

 protected:
  // Only QEvent::User throws. Every other event goes to QWidget::event, so the widget can be built
  // and sent ordinary events as usual.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) {
      ++handled;
      throw DatabaseError(utf8ToEngine("语句失败: no such column"));
    }
    return QWidget::event(event);
  }
};

TEST(ErrorReport, AFailingHandlerIsReportedAndTheProgramGoesOn) {
  KelpoApplication& app = application();
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), u8("Kelpo"));
  MessageCapture messages;
  FailingWidget widget;
  QEvent event(QEvent::User);
  // The same event goes through notify twice. The second call runs only if the first returned,
  // which shows that notify reported the exception rather than letting it end the program.
  for (int i = 0; i < 2; ++i) app.notify(&widget, &event);
  EXPECT_EQ(widget.handled, 2);
  ASSERT_EQ(messages.records.size(), 2u);
  // The message text is the exception's own text, and the caption is the display name checked
  // above.
  EXPECT_EQ(messages.records[0].text, u8("语句失败: no such column"));
  EXPECT_EQ(messages.records[0].caption, u8("Kelpo"));

  bool after = false;
  // runHandler reports an exception from any handler body the same way. The assignment after the
  // throw never runs, so after stays false and a third message is recorded.
  runHandler([&] {
    throw std::runtime_error("picture missing");
    after = true;
  });
  EXPECT_FALSE(after);
  ASSERT_EQ(messages.records.size(), 3u);
  EXPECT_EQ(messages.records[2].text, u8("picture missing"));
}

TEST(QtTexts, MessageBoxButtonsSpeakChinese) {
  application();
  // Each pair is a standard button and the text it should show. application() runs first so that
  // the application exists before any message box is built.
  for (const auto& [button, text] :
       {std::pair{QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}}) {
    QMessageBox box(QMessageBox::NoIcon, u8("Kelpo"), u8("添加成功！"), button);
    ASSERT_NE(box.button(button), nullptr);
    EXPECT_EQ(box.button(button)->text(), u8(text));
  }
}

// StartUpTest adds nothing to CatalogueTest; it only groups the start-up cases under one name.
class StartUpTest : public CatalogueTest {};

TEST_F(StartUpTest, WithoutADatabaseTheProgramSaysWhichFileAndFails) {
  MessageCapture messages;
  // No Kelpo.db has been written here. The null callback means nothing runs inside a window, and
  // the run has to fail with exactly one message.
  EXPECT_NE(runKelpo(application(), nullptr, programFolder_), 0);
  ASSERT_EQ(messages.records.size(), 1u);
  // The full path, since the file is looked for in the current directory.
  EXPECT_TRUE(messages.records[0].text.contains(path(QStringLiteral("Kelpo.db"))))
      << messages.records[0].text.toStdString();
}

TEST_F(StartUpTest, AnUnreadableDatabaseFailsTheSameWay) {
  QFile file(path(QStringLiteral("Kelpo.db")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 4096 bytes of 'x' make a Kelpo.db that exists but cannot be read as a database. It must end
  // the same way as a missing file: one message naming Kelpo.db.
  file.write(QByteArray(4096, 'x'));
  file.close();
  MessageCapture messages;
  EXPECT_NE(runKelpo(application(), nullptr, programFolder_), 0);
  ASSERT_EQ(messages.records.size(), 1u);
  EXPECT_TRUE(messages.records[0].text.contains(u8("Kelpo.db")));
}

TEST_F(StartUpTest, ATreeFailureEndsTheProgramAfterItsMessage) {
  // The replacement table has only 类别, so its rows cannot be made into the catalogue tree. The
  // inserted row gives the tree something to read.
  writeCatalogue({}, "create table 饮食 (类别 text)");
  Connection db;
  // The relative Data Source reaches the Kelpo.db the fixture wrote, because the file is looked
  // for in the current directory.
  db.setConnectionString(QStringLiteral("Data Source=Kelpo.db"));
  db.open();
  db.execute(u8("insert into 饮食 values ('川菜')"));
  db.close();
  MessageCapture messages;
  // Were the message loop entered, nothing would end it and the test would hang.
  EXPECT_NE(runKelpo(application(), nullptr, programFolder_), 0);
  ASSERT_EQ(messages.records.size(), 1u);
  EXPECT_EQ(messages.records[0].caption, u8("无法打开数据库"));
}

TEST_F(StartUpTest, TheWindowRunsUntilClosedWithAHiddenAboutWindow) {
  writeCatalogue({{"川菜", "麻婆豆腐"}});
  MessageCapture messages;
  // The callback is a lambda without captures, so it can report back only through statics. The
  // reset on the next line keeps values from an earlier run from counting.
  static bool sawAbout = false;
  static bool wasShown = false;
  sawAbout = wasShown = false;
  const int status = runKelpo(
      application(),
      [](TFrmMain& window) {
    const auto abouts = window.findChildren<TMySoft*>();
    // Start-up must have made exactly one TMySoft, and it must not be visible.
    sawAbout = abouts.size() == 1 && !abouts[0]->isVisible();
    wasShown = window.isVisible();
    // The close is queued rather than called, so it runs from the message loop. That ends the
    // loop, and runKelpo returns 0.
    QTimer::singleShot(0, &window, &QWidget::close);
      },
      programFolder_);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(sawAbout);
  EXPECT_TRUE(wasShown);
  EXPECT_TRUE(messages.records.empty());
  // Templates with barcodes can be read once the program has started.
  EXPECT_NO_THROW(report::createAddInView("TfrBarCodeView"));
}

}  // namespace
}  // namespace kelpo
