// Keeping a catalogue in the catalogue window: editing, deleting and adding recipes, with the
// tree kept current and the reader's place in it kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/add_data.h"
#include "app/catalogue/recipe_store.h"
#include "app/frm_main.h"
#include "catalogue_fixture.h"

namespace kelpo {
namespace {

using catalogue_testing::CatalogueTest;
using catalogue_testing::MessageCapture;
using catalogue_testing::u8;

// A widget of a window by its form name.
template <typename T>
T* find(QObject* window, const char* name) {
  // Looks the widget up by object name among all descendants of the window. If none is found, it
  // records a non-fatal failure and returns null, so the test keeps running and the caller gets
  // null.
  T* found = window->findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) ADD_FAILURE() << "no " << name;
  return found;
}
QAction* item(TFrmMain& window, const char* name) { return find<QAction>(&window, name); }

// The add window's boxes.
struct Form {
  // The boxes are looked up when the Form is built, so it must be built inside the window runner
  // while the dialog exists.
  explicit Form(QDialog& dialog)
      : ComboBox1(find<QComboBox>(&dialog, "ComboBox1")),
        Edit1(find<QLineEdit>(&dialog, "Edit1")),
        Memo1(find<QPlainTextEdit>(&dialog, "Memo1")),
        Memo2(find<QPlainTextEdit>(&dialog, "Memo2")),
        Memo3(find<QPlainTextEdit>(&dialog, "Memo3")),
        Button1(find<QPushButton>(&dialog, "Button1")) {}
  // The category box: its current text is the category saved, and a text no row has yet makes a
  // new category in the tree.
  QComboBox* ComboBox1;
  QLineEdit* Edit1;
  QPlainTextEdit* Memo1;  // tips
  QPlainTextEdit* Memo2;  // method
  QPlainTextEdit* Memo3;  // ingredients
  // Saves what the boxes hold. Each click saves again within the same showing, as the add test
  // does twice.
  QPushButton* Button1;
};

class CatalogueEditing : public CatalogueTest {
 protected:
  // The last two columns have defaults and no box on the form, so the edit test can check that an
  // update leaves them as they were.
  static constexpr const char* kSchema =
      "create table 饮食 (类别 text, 菜谱 text, 配料 text, 方法 text, 图片 varchar(40), "
      "提示 text, 特点 text default '家常', 来源 text default '奶奶')";

  std::unique_ptr<TFrmMain> openWindow() {
    // The window reads the catalogue from the program folder as it is built. A window that
    // terminates while opening fails the test but is still returned.
    auto window = std::make_unique<TFrmMain>(programFolder_);
    EXPECT_FALSE(window->terminating());
    return window;
  }

  // The tree as "category:recipe,recipe" texts.
  static QStringList tree(TFrmMain& window) {
    // Reads only the first top-level item: categories are its children and recipes are theirs. For
    // example, rows 川菜/麻婆豆腐 and 川菜/回锅肉 give the text "川菜:麻婆豆腐,回锅肉".
    QStringList texts;
    QTreeWidgetItem* root = find<QTreeWidget>(&window, "TreeView1")->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
      QStringList names;
      for (int j = 0; j < root->child(i)->childCount(); ++j)
        names << root->child(i)->child(j)->text(0);
      texts << root->child(i)->text(0) + u':' + names.join(u',');
    }
    return texts;
  }
  static QTreeWidgetItem* node(TFrmMain& window, const QString& category,
                               const QString& name = QString()) {
    QTreeWidgetItem* root = find<QTreeWidget>(&window, "TreeView1")->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
      QTreeWidgetItem* c = root->child(i);
      if (c->text(0) != category) continue;
      // An empty name asks for the category node itself. Otherwise the recipe under it is
      // returned, or null if either is absent.
      if (name.isEmpty()) return c;
      for (int j = 0; j < c->childCount(); ++j)
        if (c->child(j)->text(0) == name) return c->child(j);
    }
    return nullptr;
  }
  static QString selected(TFrmMain& window) {
    const QTreeWidgetItem* n = find<QTreeWidget>(&window, "TreeView1")->currentItem();
    if (n == nullptr) return QStringLiteral("<none>");
    // A recipe node has a grandparent (the root), so it reads "category/recipe". A category or the
    // root reads as its own text alone.
    return n->parent() && n->parent()->parent() ? n->parent()->text(0) + u'/' + n->text(0)
                                                : n->text(0);
  }
  static void select(TFrmMain& window, const char* category, const char* name) {
    QTreeWidgetItem* n = node(window, u8(category), u8(name));
    // ASSERT inside a void helper returns from the helper only, so the test goes on after a
    // missing node.
    ASSERT_NE(n, nullptr) << category << "/" << name;
    find<QTreeWidget>(&window, "TreeView1")->setCurrentItem(n);
  }
  std::vector<QStringList> rows(const char* sql) {
    // Opens its own connection to Kelpo.db, so the check reads what was written rather than what
    // the window shows.
    Connection db;
    db.setConnectionString(QStringLiteral("Data Source=") + path(QStringLiteral("Kelpo.db")));
    db.open();
    Query q;
    q.setConnection(&db);
    q.setSql(u8(sql));
    q.open();
    std::vector<QStringList> result;
    for (; !q.eof(); q.next()) {
      QStringList row;
      // Every field is read as text, so a count comes back as a string such as "3".
      for (const QString& f : q.fieldNames()) row << q.text(f);
      result.push_back(row);
    }
    return result;
  }
};

TEST_F(CatalogueEditing, EditWritesTheChangedRowAndTheTreeFollowsAtOnce) {
  writeCatalogue(
      {{"川菜", "麻婆豆腐", "豆腐", "切块\r\n下锅", "\\Pictures\\川菜\\豆腐.bmp", "趁热"},
       {"川菜", "回锅肉", "五花肉", "煮后炒", "", "无"},
       {"凉菜", "拍黄瓜", "黄瓜", "拍", "", "无"}},
      kSchema);
  writePhoto(u8("Pictures/川菜/豆腐.bmp"), Qt::red);
  writePhoto(u8("Pictures/川菜/新.bmp"), Qt::blue);
  auto window = openWindow();
  // Opening 凉菜 first lets the test check that rebuilding the tree keeps an open category open.
  node(*window, u8("凉菜"))->setExpanded(true);
  select(*window, "川菜", "麻婆豆腐");

  MessageCapture messages;
  QStringList shown;
  int windows = 0;
  // The runner takes the place of showing the dialog. The lambda drives the form and the dialog
  // closes when it returns.
  window->setWindowRunner([&](QDialog& dialog) {
    ++windows;
    auto& form = static_cast<TAddData&>(dialog);
    const Form ui(dialog);
    // The form comes filled with the recipe.
    shown << form.windowTitle() << ui.ComboBox1->currentText() << ui.Edit1->text()
          << ui.Memo3->toPlainText() << ui.Memo2->toPlainText() << ui.Memo1->toPlainText();
    // Red here shows that the stored backslash path was found under the program folder.
    EXPECT_EQ(form.photograph().pixelColor(0, 0), QColor(Qt::red));
    // A name another recipe has is refused; the recipe's own name is no duplicate.
    ui.Edit1->setText(u8("回锅肉"));
    // The first save uses the other recipe's name: it is refused with a message, and the same
    // dialog takes the next attempt.
    ui.Button1->click();
    ui.Edit1->setText(u8("麻婆豆腐"));
    ui.ComboBox1->setCurrentText(u8("家常菜"));
    // Replaces the file chooser with a fixed answer, so Image1Click picks the blue photograph.
    form.setPictureChooser([this](QWidget*) { return path(u8("Pictures/川菜/新.bmp")); });
    form.Image1Click();
    // Typed with \n line breaks; the stored row is expected with \r\n.
    ui.Memo2->setPlainText(u8("切块\n下锅\n出锅"));
    ui.Button1->click();
  });
  item(*window, "N8")->trigger();

  EXPECT_EQ(windows, 1);
  EXPECT_EQ(shown, (QStringList{u8("修改菜谱"), u8("川菜"), u8("麻婆豆腐"), u8("豆腐"),
                                u8("切块\n下锅"), u8("趁热")}));
  EXPECT_EQ(messages.texts(), (QStringList{u8("这个菜谱已存在！请检查....."), u8("修改成功！")}));
  // One row changed in place; the columns the form does not hold keep their values.
  const auto stored = rows("select 类别, 菜谱, 方法, 图片, 特点, 来源 from 饮食 order by rowid");
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0], (QStringList{u8("家常菜"), u8("麻婆豆腐"), u8("切块\r\n下锅\r\n出锅"),
                                    u8("\\Pictures\\川菜\\新.bmp"), u8("家常"), u8("奶奶")}));
  // The node moved to a category made for it and stays selected, showing the new texts; the
  // category the user had open stays open.
  // Categories come in the order the database gives them: the edited row comes first.
  EXPECT_EQ(tree(*window),
            (QStringList{u8("家常菜:麻婆豆腐"), u8("川菜:回锅肉"), u8("凉菜:拍黄瓜")}));
  EXPECT_EQ(selected(*window), u8("家常菜/麻婆豆腐"));
  EXPECT_EQ(find<QPlainTextEdit>(window.get(), "Memo2")->toPlainText(), u8("切块\n下锅\n出锅"));
  EXPECT_EQ(window->photograph().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_TRUE(node(*window, u8("凉菜"))->isExpanded());

  // Moving the last recipe out of a category empties it away; a rename shows at once.
  select(*window, "凉菜", "拍黄瓜");
  // 拍黄瓜 is the only recipe in 凉菜, so moving it to 川菜 leaves 凉菜 empty, and the tree then drops it.
  window->setWindowRunner([](QDialog& dialog) {
    const Form ui(dialog);
    ui.ComboBox1->setCurrentText(u8("川菜"));
    ui.Edit1->setText(u8("老醋拍黄瓜"));
    ui.Button1->click();
  });
  item(*window, "N8")->trigger();
  EXPECT_EQ(tree(*window), (QStringList{u8("家常菜:麻婆豆腐"), u8("川菜:回锅肉,老醋拍黄瓜")}));
  EXPECT_EQ(selected(*window), u8("川菜/老醋拍黄瓜"));

  // Closing the form without saving changes nothing.
  window->setWindowRunner([](QDialog&) {});
  item(*window, "N8")->trigger();
  EXPECT_EQ(rows("select count(*) from 饮食")[0][0], QStringLiteral("3"));
}

TEST_F(CatalogueEditing, DeleteAsksThenRemovesTheRowAndShowsTheNextRecipe) {
  writeCatalogue({{"川菜", "麻婆豆腐", "豆腐", "炒", "\\Pictures\\川菜\\豆腐.bmp", "无"},
                  {"川菜", "回锅肉", "五花肉", "炒", "", "无"},
                  {"凉菜", "拍黄瓜", "黄瓜", "拍", "\\Pictures\\川菜\\豆腐.bmp", "无"}});
  writePhoto(u8("Pictures/川菜/豆腐.bmp"), Qt::red);
  auto window = openWindow();
  select(*window, "川菜", "麻婆豆腐");
  MessageCapture messages;
  // Every question box is answered No, so this first delete must leave all three rows.
  messages.answer = QMessageBox::No;
  item(*window, "N7")->trigger();
  ASSERT_EQ(messages.records.size(), 1u);
  EXPECT_EQ(messages.records[0].text, u8("确定删除菜谱“麻婆豆腐”吗？"));
  EXPECT_EQ(messages.records[0].buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(messages.records[0].defaultButton, QMessageBox::No);
  EXPECT_EQ(rows("select count(*) from 饮食")[0][0], QStringLiteral("3"));

  messages.answer = QMessageBox::Yes;
  item(*window, "N7")->trigger();
  // Deleting the first recipe of 川菜 selects the next one, 回锅肉. The main window's Memo1 then shows
  // its ingredients, unlike the add form's Memo1.
  EXPECT_EQ(tree(*window), (QStringList{u8("川菜:回锅肉"), u8("凉菜:拍黄瓜")}));
  EXPECT_EQ(selected(*window), u8("川菜/回锅肉"));
  EXPECT_EQ(find<QPlainTextEdit>(window.get(), "Memo1")->toPlainText(), u8("五花肉"));
  // The photograph is the user's file and stays.
  EXPECT_TRUE(QFile::exists(path(u8("Pictures/川菜/豆腐.bmp"))));

  // The last recipe of the tree: the one before it is shown, and its category goes.
  select(*window, "凉菜", "拍黄瓜");
  // 拍黄瓜 is the last recipe in the tree, so the one before it, 回锅肉, is selected, and 凉菜 goes with
  // its only recipe.
  item(*window, "N7")->trigger();
  EXPECT_EQ(tree(*window), (QStringList{u8("川菜:回锅肉")}));
  EXPECT_EQ(selected(*window), u8("川菜/回锅肉"));

  // Nothing left to show: the boxes empty and printing is off.
  item(*window, "N7")->trigger();
  EXPECT_EQ(tree(*window), QStringList());
  EXPECT_EQ(selected(*window), QStringLiteral("<none>"));
  EXPECT_EQ(find<QPlainTextEdit>(window.get(), "Memo1")->toPlainText(), QString());
  EXPECT_FALSE(item(*window, "N2")->isEnabled());
  EXPECT_EQ(rows("select count(*) from 饮食")[0][0], QStringLiteral("0"));
  // Every box shown, including those answered Yes, was a delete question, so no error box
  // appeared.
  for (const auto& box : messages.records)
    EXPECT_TRUE(box.text.startsWith(u8("确定删除"))) << box.text.toStdString();
}

TEST_F(CatalogueEditing, ARecipeAddedShowsWhenTheAddWindowClosesWithTheReaderKeptInPlace) {
  writeCatalogue(
      {{"川菜", "麻婆豆腐", "豆腐", "炒", "", "无"}, {"凉菜", "拍黄瓜", "黄瓜", "拍", "", "无"}});
  auto window = openWindow();
  node(*window, u8("凉菜"))->setExpanded(true);
  select(*window, "川菜", "麻婆豆腐");
  MessageCapture messages;
  // Both saves happen in one showing. The tree is only checked after the runner returns, that is,
  // after the window closes.
  window->setWindowRunner([](QDialog& dialog) {
    const Form ui(dialog);
    for (const char* name : {"蒜泥白肉", "夫妻肺片"}) {
      ui.ComboBox1->setCurrentText(u8("凉菜"));
      ui.Edit1->setText(u8(name));
      ui.Memo3->setPlainText(u8("料"));
      ui.Memo2->setPlainText(u8("法"));
      ui.Button1->click();
    }
  });
  item(*window, "N6")->trigger();
  EXPECT_EQ(messages.texts(), (QStringList{u8("添加成功！"), u8("添加成功！")}));
  // New recipes follow the existing ones in their category, in the order they were saved.
  EXPECT_EQ(tree(*window), (QStringList{u8("川菜:麻婆豆腐"), u8("凉菜:拍黄瓜,蒜泥白肉,夫妻肺片")}));
  EXPECT_EQ(selected(*window), u8("川菜/麻婆豆腐"));
  EXPECT_TRUE(node(*window, u8("凉菜"))->isExpanded());
}

TEST_F(CatalogueEditing, ANameStoredAsBytesIsFoundBySelectionAndByTheDuplicateCheck) {
  writeCatalogue({{"川菜", "麻婆豆腐", "豆腐", "炒", "", "趁热"}});
  {
    Connection db;
    db.setConnectionString(QStringLiteral("Data Source=") + path(QStringLiteral("Kelpo.db")));
    db.open();
    // cast as blob stores the name as bytes instead of text, and the window must still match it
    // against text.
    db.execute(
        u8("insert into 饮食 (类别, 菜谱, 配料, 方法, 图片, 提示) values "
           "('凉菜', cast('拍黄瓜' as blob), '黄瓜', '拍', '', '无')"));
  }
  auto window = openWindow();
  MessageCapture messages;
  // Selecting by the node's text works only if the tree shows the blob name as ordinary text.
  select(*window, "凉菜", "拍黄瓜");
  EXPECT_EQ(find<QPlainTextEdit>(window.get(), "Memo1")->toPlainText(), u8("黄瓜"));
  EXPECT_TRUE(item(*window, "N2")->isEnabled());
  window->setWindowRunner([](QDialog& dialog) {
    const Form ui(dialog);
    ui.ComboBox1->setCurrentText(u8("川菜"));
    ui.Edit1->setText(u8("拍黄瓜"));
    ui.Memo3->setPlainText(u8("料"));
    ui.Memo2->setPlainText(u8("法"));
    ui.Button1->click();
  });
  // The add puts 拍黄瓜 under 川菜, while the stored one is under 凉菜. It is still refused, so here the
  // duplicate check matches the name across categories.
  item(*window, "N6")->trigger();
  EXPECT_EQ(messages.texts(), QStringList{u8("这个菜谱已存在！请检查.....")});
  // Two rows: the one written by writeCatalogue and the blob row. The refused add wrote nothing.
  EXPECT_EQ(rows("select count(*) from 饮食")[0][0], QStringLiteral("2"));
}

}  // namespace
}  // namespace kelpo
