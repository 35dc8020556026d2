// 查询 from the catalogue window: the search window asks the catalogue's own search, which
// knows every recipe added, edited or deleted since the catalogue opened.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/catalogue/catalogue.h"
#include "app/frm_main.h"
#include "app/seach.h"
#include "catalogue_fixture.h"

namespace kelpo::catalogue_testing {
namespace {

// CatalogueSearch adds one helper to CatalogueTest so that each search in the test goes through
// the main window's menu, the same way a user would reach it.
class CatalogueSearch : public CatalogueTest {
 protected:
  // What 查询 lists for `text` typed into the name box.
  QStringList searchFromMenu(TFrmMain& window, const QString& text) {
    QStringList found;
    // The runner gets the dialog that the menu action opens. It types the text into Edit1, presses
    // Button1, then copies every ComboBox1 entry into found while the dialog still exists.
    window.setWindowRunner([&](QDialog& dialog) {
      dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(text);
      dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
      const auto* list = dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
      for (int i = 0; i < list->count(); ++i) found << list->itemText(i);
    });
    // found is returned right after trigger, so the assertions depend on the runner having
    // finished by the time trigger returns.
    window.findChild<QAction*>(QStringLiteral("N9"))->trigger();
    return found;
  }
};

TEST_F(CatalogueSearch, TheSearchWindowFindsWhatWasChangedThroughTheCatalogue) {
  // The second recipe has a third field holding two lines split by CR LF. 西红柿 appears in none of
  // the fields written here, yet the search for it must still list 番茄炒蛋.
  writeCatalogue({{"川菜", "麻婆豆腐"}, {"家常菜", "番茄炒蛋", "番茄\r\n鸡蛋"}});
  MessageCapture messages;
  TFrmMain window(programFolder_);
  ASSERT_NE(window.recipeSearch(), nullptr);
  EXPECT_EQ(searchFromMenu(window, u8("mpdf")), QStringList{u8("麻婆豆腐")});
  EXPECT_EQ(searchFromMenu(window, u8("西红柿")), QStringList{u8("番茄炒蛋")});

  // Every change below goes through catalogue() after the window has opened: a rename, an add,
  // then a remove. The search has to reflect each one without the window being reopened.
  recipes::Recipe recipe = *window.catalogue()->find(u8("川菜"), u8("麻婆豆腐"));
  recipe.name = u8("麻婆茄子");
  window.catalogue()->update(recipe);
  recipes::Recipe added;
  added.category = u8("家常菜");
  added.name = u8("西红柿鸡蛋汤");
  window.catalogue()->add(added);
  // After the rename, the initials of the old name match nothing.
  EXPECT_TRUE(searchFromMenu(window, u8("mpdf")).isEmpty());
  EXPECT_EQ(searchFromMenu(window, u8("mpqz")), QStringList{u8("麻婆茄子")});
  // The recipe added through the catalogue appears second, after the existing 番茄炒蛋.
  EXPECT_EQ(searchFromMenu(window, u8("番茄")), (QStringList{u8("番茄炒蛋"), u8("西红柿鸡蛋汤")}));
  window.catalogue()->remove(recipe.id);
  EXPECT_TRUE(searchFromMenu(window, u8("mpqz")).isEmpty());
  EXPECT_TRUE(messages.records.empty());
}

}  // namespace
}  // namespace kelpo::catalogue_testing
