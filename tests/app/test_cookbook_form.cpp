// The cookbook window: all categories, or those ticked, and a title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/cookbook_form.h"

namespace kelpo::recipes {
namespace {

// The QApplication is static, so it is built once, before any widget, and outlives the test.
TEST(CookbookForm, ChoosesAllOrTheTickedCategories) {
  static int argc = 1;
  static char name[] = "test_cookbook_form";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  TCookbookForm form({"家常菜", "川菜", "汤羹"});
  auto* all = form.findChild<QCheckBox*>("CheckBox1");
  auto* list = form.findChild<QListWidget*>("ListBox1");
  auto* print = form.findChild<QPushButton*>("Button1");
  ASSERT_TRUE(all && list && print);
  EXPECT_TRUE(all->isChecked());
  EXPECT_FALSE(list->isEnabled());
  EXPECT_TRUE(form.chosenCategories().isEmpty());  // the whole catalogue

  // Unticking "all" enables the list, with every category ticked and in the order given.
  all->setChecked(false);
  EXPECT_TRUE(list->isEnabled());
  EXPECT_EQ(form.chosenCategories(), QStringList({"家常菜", "川菜", "汤羹"}));
  // Unticking one item drops only that category; the others keep their order.
  list->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(form.chosenCategories(), QStringList({"家常菜", "汤羹"}));
  list->item(0)->setCheckState(Qt::Unchecked);
  list->item(2)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(print->isEnabled());  // a book of nothing is not printed
  // Ticking "all" again enables printing even though no item is ticked, because an empty choice
  // means the whole catalogue.
  all->setChecked(true);
  EXPECT_TRUE(print->isEnabled());

  // bookTitle trims the spaces at both ends of the typed title.
  form.findChild<QLineEdit*>("Edit1")->setText("  周末菜单 ");
  EXPECT_EQ(form.bookTitle(), "周末菜单");
}

}  // namespace
}  // namespace kelpo::recipes
