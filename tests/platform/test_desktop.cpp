// Desktop services: the message box seam, font substitutions and the program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/shell.h"

namespace kelpo {
namespace {

QApplication& app() {
  static int argc = 1;
  static char name[] = "test_desktop";
  static char* argv[] = {name, nullptr};
  static QApplication instance(argc, argv);
  return instance;
}

TEST(Desktop, MessageBoxesGoToTheHook) {
  app().setApplicationDisplayName(QStringLiteral("Kelpo"));
  std::vector<MessageRecord> seen;
  setMessageHook([&](const MessageRecord& r) {
    seen.push_back(r);
    return QMessageBox::No;
  });
  showMessage(QString::fromUtf8("添加成功"));
  const auto pressed = messageBox(QStringLiteral("Delete?"), QStringLiteral("Ask"),
                                  MessageIcon::Question, QMessageBox::Yes | QMessageBox::No);
  setMessageHook({});
  EXPECT_EQ(pressed, QMessageBox::No);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, QString::fromUtf8("添加成功"));
  EXPECT_EQ(seen[0].caption, QStringLiteral("Kelpo"));
  EXPECT_EQ(seen[0].icon, MessageIcon::None);
  EXPECT_EQ(seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(seen[1].caption, QStringLiteral("Ask"));
  EXPECT_EQ(seen[1].icon, MessageIcon::Question);
  EXPECT_EQ(seen[1].buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST(Desktop, FontSubstitutionsAreRegisteredOnce) {
  app();
  registerFontSubstitutions();
  registerFontSubstitutions();
  const std::pair<const char*, const char*> table[] = {
      {"宋体", "AR PL UMing CN"},     {"华文中宋", "AR PL UMing CN"},
      {"楷体_GB2312", "AR PL UKai CN"}, {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"}};
  for (const auto& [from, to] : table) {
    SCOPED_TRACE(from);
    const QStringList substitutes = QFont::substitutes(QString::fromUtf8(from));
    // The mapped face, then the two Chinese fallbacks, each once.
    ASSERT_EQ(substitutes.size(), 3);
    EXPECT_EQ(substitutes[0].compare(QString::fromUtf8(to), Qt::CaseInsensitive), 0);
    // The installed font is what text in that name is drawn with.
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(from))).family(), QString::fromUtf8(to));
  }
}

// Characters of recipes that the mapped faces lack (rare fish names, beyond the basic plane and
// inside it) get a glyph from the fallback behind them: the Ming faces from the serif face, the
// others from the sans; characters the mapped face has keep its look.
TEST(Desktop, EveryCharacterHasAGlyph) {
  app();
  registerFontSubstitutions();
  const QString rare = QString::fromUtf8("𩽾𩾌𫚉𬶍㐀");
  struct Case {
    const char* name;
    const char* fallback;
  } cases[] = {{"宋体", "Noto Serif CJK SC"}, {"楷体", "Noto Sans CJK SC"},
               {"Arial", "Noto Sans CJK SC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFont font(QString::fromUtf8(c.name));
    font.setPixelSize(16);
    QTextLayout layout(rare + QString::fromUtf8("鱼"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) {
      for (quint32 glyph : run.glyphIndexes()) EXPECT_NE(glyph, 0u) << run.rawFont().familyName().toStdString();
      families << run.rawFont().familyName();
    }
    EXPECT_TRUE(families.contains(QString::fromUtf8(c.fallback), Qt::CaseInsensitive))
        << families.join(u',').toStdString();
  }
}

TEST(Desktop, ProgramFolderEndsWithASeparator) {
  app();
  const QString folder = programFolder();
  EXPECT_TRUE(folder.endsWith(u'/'));
  EXPECT_EQ(folder, QCoreApplication::applicationDirPath() + u'/');
}

}  // namespace
}  // namespace kelpo
