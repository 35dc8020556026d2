// 打印 in the catalogue window: the stored recipe sheet prepared over the selected recipe.
#include <gtest/gtest.h>

#include <QAction>
#include <QTreeWidget>

#include "app/frm_main.h"
#include "catalogue_fixture.h"
#include "platform/text.h"
#include "report/core/report.h"
#include "report/ui/preview_form.h"

namespace kelpo {
namespace {

using catalogue_testing::CatalogueTest;
using catalogue_testing::u8;

TEST_F(CatalogueTest, PrintShowsTheSelectedRecipesSheet) {
  catalogue_testing::MessageCapture boxes;
  writeCatalogue(
      {{"川菜", "麻婆豆腐", "豆腐 1块", "1. 豆腐切块\r\n2. 下锅", "\\Pictures\\a.bmp", "趁热吃"},
       {"川菜", "回锅肉", "五花肉", "先煮后炒", "\\Pictures\\a.bmp", "肉要煮透"}});
  writePhoto(QStringLiteral("Pictures/a.bmp"), Qt::red);
  TFrmMain window(programFolder_);
  window.setProgramFolder(programFolder_);
  auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
  auto* print = window.findChild<QAction*>(QStringLiteral("N2"));
  ASSERT_TRUE(tree && print);
  QTreeWidgetItem* recipe = tree->topLevelItem(0)->child(0)->child(1);
  ASSERT_EQ(recipe->text(0), u8("回锅肉"));
  tree->setCurrentItem(recipe);
  ASSERT_TRUE(print->isEnabled());

  std::vector<std::string> texts;
  int pages = 0;
  report::TfrReport::setPreviewHook([&](report::TfrReport& r) {
    pages = r.emfPages.count();
    r.emfPages.readObjects(0);
    for (const auto& v : r.emfPages[0].page->objects)
      texts.push_back(engineToUtf8(v->memo.empty() ? std::string() : v->memo.front()));
  });
  print->trigger();
  report::TfrReport::setPreviewHook(nullptr);
  for (const auto& box : boxes.records) ADD_FAILURE() << box.text.toStdString();
  EXPECT_EQ(pages, 1);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[1], "回锅肉");
  EXPECT_EQ(texts[3], "先煮后炒");
  EXPECT_EQ(texts[5], "肉要煮透");
}

// What the preview was handed: which sheet, its note, its pages' texts.
struct Shown {
  QString sheet;
  QString note;
  int pages = 0;
  std::string text;  // every memo line of every page
};

Shown printWith(TFrmMain& window, const char* action) {
  Shown shown;
  report::TfrReport::setPreviewHook([&](report::TfrReport& r) {
    shown.sheet = r.objectName();
    shown.note = r.property(report::kPreviewNoteProperty).toString();
    shown.pages = r.emfPages.count();
    for (int p = 0; p < shown.pages; ++p) {
      r.emfPages.readObjects(p);
      for (const auto& v : r.emfPages[p].page->objects)
        for (const std::string& line : v->memo) shown.text += engineToUtf8(line) + "\n";
    }
  });
  window.findChild<QAction*>(QString::fromLatin1(action))->trigger();
  report::TfrReport::setPreviewHook(nullptr);
  return shown;
}

TEST_F(CatalogueTest, PrintNeverCutsARecipe) {
  catalogue_testing::MessageCapture boxes;
  // 12 ingredients do not fit the stored sheet's 6 lines, 15 steps not its 13.
  QStringList ingredients, steps;
  for (int i = 1; i <= 12; ++i) ingredients << u8("配料%1 10克").arg(i);
  for (int i = 1; i <= 15; ++i) steps << u8("%1．第%1步").arg(i);
  const QByteArray longIngredients = ingredients.join(QStringLiteral("\r\n")).toUtf8();
  const QByteArray longMethod = steps.join(QStringLiteral("\r\n")).toUtf8();
  // Exactly as many lines as the boxes show still fit.
  const QByteArray fullIngredients = ingredients.mid(0, 6).join(QStringLiteral("\r\n")).toUtf8();
  const QByteArray fullMethod = steps.mid(0, 13).join(QStringLiteral("\r\n")).toUtf8();
  writeCatalogue({{"川菜", "短菜", "豆腐", "炒", "\\Pictures\\a.bmp", "趁热吃"},
                  {"川菜", "长菜", longIngredients.constData(), longMethod.constData(),
                   "\\Pictures\\a.bmp", "慢慢吃"},
                  {"川菜", "刚好", fullIngredients.constData(), fullMethod.constData(),
                   "\\Pictures\\a.bmp", "刚好"},
                  {"川菜", "无图", "料", "法", "", "没有照片"}});
  writePhoto(QStringLiteral("Pictures/a.bmp"), Qt::red);
  TFrmMain window(programFolder_);
  auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
  QTreeWidgetItem* category = tree->topLevelItem(0)->child(0);

  // What fits prints on the stored sheet as designed, with nothing to say.
  tree->setCurrentItem(category->child(0));
  Shown shortSheet = printWith(window, "N2");
  EXPECT_EQ(shortSheet.sheet, QStringLiteral("frReport1"));
  EXPECT_EQ(shortSheet.note, QString());
  EXPECT_EQ(shortSheet.pages, 1);

  // What the stored sheet would cut prints on the full sheet, whole, and the preview says why.
  tree->setCurrentItem(category->child(1));
  Shown longSheet = printWith(window, "N2");
  EXPECT_EQ(longSheet.sheet, QStringLiteral("FullSheetReport"));
  EXPECT_EQ(longSheet.note, TFrmMain::fullSheetNote());
  EXPECT_EQ(longSheet.note, u8("内容较长，已改用完整版式"));
  for (const char* last : {"配料12 10克", "15．第15步", "慢慢吃"})
    EXPECT_NE(longSheet.text.find(last), std::string::npos) << last;

  tree->setCurrentItem(category->child(2));
  Shown fitting = printWith(window, "N2");
  EXPECT_EQ(fitting.sheet, QStringLiteral("frReport1"));
  EXPECT_NE(fitting.text.find("13．第13步"), std::string::npos);

  // 打印完整菜谱 always gives the full sheet, without the note.
  tree->setCurrentItem(category->child(0));
  Shown full = printWith(window, "N14");
  EXPECT_EQ(full.sheet, QStringLiteral("FullSheetReport"));
  EXPECT_EQ(full.note, QString());
  EXPECT_NE(full.text.find("趁热吃"), std::string::npos);
  // A recipe without a photograph prints its full sheet without one, and without an error.
  tree->setCurrentItem(category->child(3));
  Shown noPhoto = printWith(window, "N14");
  EXPECT_EQ(noPhoto.pages, 1);
  EXPECT_NE(noPhoto.text.find("没有照片"), std::string::npos);
  tree->setCurrentItem(category->child(0));
  // The short recipe on the stored sheet again: the full sheet did not change it.
  EXPECT_EQ(printWith(window, "N2").sheet, QStringLiteral("frReport1"));
  for (const auto& box : boxes.records) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(CatalogueTest, ThePreviewShowsTheReportsNoteWhereLinksGo) {
  writeCatalogue({{"川菜", "短菜", "豆腐", "炒", "", "趁热吃"}});
  TFrmMain window(programFolder_);
  auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
  tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
  auto* sheet = window.findChild<report::TfrReport*>(QStringLiteral("frReport1"));
  ASSERT_TRUE(sheet->PrepareReport());
  sheet->setProperty(report::kPreviewNoteProperty, u8("内容较长，已改用完整版式"));
  report::TfrPreviewForm preview;
  preview.attach(*sheet);
  EXPECT_EQ(preview.noteText(), u8("内容较长，已改用完整版式"));
  EXPECT_EQ(preview.linkText(), u8("内容较长，已改用完整版式"));
}

}  // namespace
}  // namespace kelpo
