// The search window driven through its widgets: the search choice, searching by name or by
// ingredient, and showing the result the user picks.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/seach.h"
#include "window_fixture.h"

namespace kelpo::testing_windows {
namespace {

// The search window's widgets, found by their names.
struct SearchWidgets {
  // Each pointer is looked up once, by object name, among the children of the window passed in;
  // the widgets belong to that window, so this struct must not be used after the window is gone.
  explicit SearchWidgets(QObject* w)
      : RadioButton1(child<QRadioButton>(w, "RadioButton1")),
        RadioButton2(child<QRadioButton>(w, "RadioButton2")),
        Edit1(child<QLineEdit>(w, "Edit1")),
        Edit2(child<QLineEdit>(w, "Edit2")),
        Button1(child<QPushButton>(w, "Button1")),
        ComboBox1(child<QComboBox>(w, "ComboBox1")),
        Memo1(child<QPlainTextEdit>(w, "Memo1")),
        Memo2(child<QPlainTextEdit>(w, "Memo2")) {}
  QRadioButton* RadioButton1;  // 名称
  QRadioButton* RadioButton2;  // 原料
  // Enabled only while RadioButton1 is checked, and it holds the name text; Edit2 takes over when
  // RadioButton2 is checked, and each keeps its own text across switches.
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QPushButton* Button1;
  // Not editable: it lists the names a search found, and picking an entry fills Memo1, Memo2 and
  // the photograph.
  QComboBox* ComboBox1;
  QPlainTextEdit* Memo1;  // ingredients
  QPlainTextEdit* Memo2;  // method
};

// Fills a small table and opens the search window on it; the rows are chosen for the edge cases
// below: a null ingredient list, a picture path stored without the leading separator, a picture
// file that does not exist, and double quotes inside a name.
class SearchWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fatal failure in the base setup leaves no usable connection, so nothing more is built.
    if (HasFatalFailure()) return;
    createTable();
    // The CR LF pair comes back as a single line break in Memo1 when this row is shown.
    insert({"川菜", "宫保鸡丁", "鸡肉\r\n花生", "炒", "\\Pictures\\家常菜\\红烧肉.jpg", "辣"});
    insert({"家常菜", "鸡蛋羹", "鸡蛋", "蒸", "Pictures/家常菜/清蒸鱼.bmp", "嫩"});
    // Null ingredients: an ingredient search, even with an empty text, never finds this row, while
    // a name search does.
    insert({"家常菜", "清蒸鱼", nullptr, "蒸\r\n淋油", "\\Pictures\\家常菜\\清蒸鱼.bmp", nullptr});
    insert({"粤菜", "他说\"好\"", "鸡", "煮", "\\Pictures\\none.jpg", nullptr});
    // Built after the rows are written, on the fixture's connection and program folder.
    window_ = std::make_unique<TSeach>(&connection_, programFolder_);
    widgets_ = std::make_unique<SearchWidgets>(window_.get());
  }
  SearchWidgets* ui() { return widgets_.get(); }
  QStringList results() {
    QStringList names;
    for (int i = 0; i < ui()->ComboBox1->count(); ++i) names << ui()->ComboBox1->itemText(i);
    return names;
  }
  // Types into whichever edit the current choice enables, so a test can switch the choice first
  // and then search without naming the edit.
  void search(const QString& text) {
    (ui()->RadioButton1->isChecked() ? ui()->Edit1 : ui()->Edit2)->setText(text);
    ui()->Button1->click();
  }
  // The user steps to the next entry of the closed list with the arrow key.
  void pickNext() {
    // sendEvent delivers the key press synchronously, so the list has moved and the recipe is
    // shown before this returns.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(ui()->ComboBox1, &down);
  }

  // Declared before widgets_, so widgets_ is destroyed first and never holds pointers into a
  // deleted window.
  std::unique_ptr<TSeach> window_;
  std::unique_ptr<SearchWidgets> widgets_;
};

TEST_F(SearchWindow, StartsSearchingByName) {
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("查询"));
  EXPECT_EQ(window_->size(), QSize(584, 393));
  EXPECT_TRUE(ui()->RadioButton1->isChecked());
  EXPECT_TRUE(ui()->Edit1->isEnabled());
  EXPECT_FALSE(ui()->Edit2->isEnabled());
  EXPECT_FALSE(ui()->ComboBox1->isEditable());
  // The photograph starts as the 200 by 150 placeholder picture.
  EXPECT_EQ(window_->photograph().size(), QSize(200, 150));
}

TEST_F(SearchWindow, SwitchingTheChoiceKeepsBothTextsAndSearchesTheEnabledOne) {
  ui()->Edit1->setText(QStringLiteral("鱼"));
  ui()->RadioButton2->click();
  EXPECT_FALSE(ui()->Edit1->isEnabled());
  EXPECT_TRUE(ui()->Edit2->isEnabled());
  // Switching the choice also moves the focus into the edit it enables.
  EXPECT_EQ(window_->focusWidget(), ui()->Edit2);
  ui()->Edit2->setText(QStringLiteral("鸡蛋"));
  ui()->Button1->click();
  EXPECT_EQ(results(), QStringList{QStringLiteral("鸡蛋羹")});

  ui()->RadioButton1->click();
  EXPECT_TRUE(ui()->Edit1->isEnabled());
  EXPECT_FALSE(ui()->Edit2->isEnabled());
  EXPECT_EQ(window_->focusWidget(), ui()->Edit1);
  EXPECT_EQ(ui()->Edit1->text(), QStringLiteral("鱼"));
  EXPECT_EQ(ui()->Edit2->text(), QStringLiteral("鸡蛋"));
  ui()->Button1->click();
  EXPECT_EQ(results(), QStringList{QStringLiteral("清蒸鱼")});
}

// Every search is a substring match on the raw text: a leading space stops 鸡 from matching, and a
// double quote matches as a plain character.
TEST_F(SearchWindow, TextIsMatchedAnywhereAndUsedAsTyped) {
  struct Case {
    bool byName;
    const char* text;
    QStringList expected;
  };
  const Case cases[] = {
      {true, "鸡", {QStringLiteral("宫保鸡丁"), QStringLiteral("鸡蛋羹")}},
      {true, "丁", {QStringLiteral("宫保鸡丁")}},
      {true, " 鸡", {}},  // not trimmed
      {true, "\"", {QStringLiteral("他说\"好\"")}},
      {false,
       "鸡",
       {QStringLiteral("宫保鸡丁"), QStringLiteral("鸡蛋羹"), QStringLiteral("他说\"好\"")}},
      {false, "花生", {QStringLiteral("宫保鸡丁")}},
      // An empty text finds every row whose column is not null.
      {true,
       "",
       {QStringLiteral("宫保鸡丁"), QStringLiteral("鸡蛋羹"), QStringLiteral("清蒸鱼"),
        QStringLiteral("他说\"好\"")}},
      {false,
       "",
       {QStringLiteral("宫保鸡丁"), QStringLiteral("鸡蛋羹"), QStringLiteral("他说\"好\"")}},
  };
  // Catches any message box the window raises; none may appear for these searches, even the empty
  // ones.
  MessageCapture messages;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.byName ? "name " : "ingredient ") + c.text);
    (c.byName ? ui()->RadioButton1 : ui()->RadioButton2)->click();
    search(QString::fromUtf8(c.text));
    EXPECT_EQ(results(), c.expected);
    // After a search the first found name is current, or none (-1) when nothing was found.
    EXPECT_EQ(ui()->ComboBox1->currentIndex(), c.expected.isEmpty() ? -1 : 0);
  }
  EXPECT_TRUE(messages.records.empty());
}

TEST_F(SearchWindow, OnlyAChosenResultIsShown) {
  MessageCapture messages;
  search(QStringLiteral("鸡"));
  // The search puts the first name into the list but shows nothing yet.
  EXPECT_EQ(ui()->ComboBox1->currentText(), QStringLiteral("宫保鸡丁"));
  EXPECT_EQ(ui()->Memo1->toPlainText(), QString());
  EXPECT_EQ(window_->photograph().size(), QSize(200, 150));

  // Stepping to the second entry is a user choice, and only that fills the boxes and loads the
  // picture.
  pickNext();
  EXPECT_EQ(ui()->ComboBox1->currentText(), QStringLiteral("鸡蛋羹"));
  EXPECT_EQ(ui()->Memo1->toPlainText(), QStringLiteral("鸡蛋"));
  EXPECT_EQ(ui()->Memo2->toPlainText(), QStringLiteral("蒸"));
  // Stored without a leading separator, the picture path resolves all the same.
  EXPECT_EQ(window_->photograph().size(), QSize(30, 40));

  // A new search leaves the boxes showing the recipe chosen before.
  search(QStringLiteral("蒸"));
  // The name text 蒸 stays in Edit1; this search uses Edit2 with 鸡肉.
  ui()->RadioButton2->click();
  search(QStringLiteral("鸡肉"));
  EXPECT_EQ(results(), QStringList{QStringLiteral("宫保鸡丁")});
  EXPECT_EQ(ui()->Memo1->toPlainText(), QStringLiteral("鸡蛋"));
  // Choosing the name the search put there shows it.
  emit ui()->ComboBox1->activated(0);
  EXPECT_EQ(ui()->Memo1->toPlainText(), QStringLiteral("鸡肉\n花生"));
  EXPECT_EQ(window_->photograph().size(), QSize(40, 30));
  EXPECT_TRUE(messages.records.empty());
}

// A second row with the same name but other ingredients, written after the first.
TEST_F(SearchWindow, NameListedTwiceShowsTheFirstMatchingRow) {
  insert({"川菜", "鸡蛋羹", "鸡蛋\r\n虾仁", "蒸", "\\Pictures\\家常菜\\红烧肉.jpg", nullptr});
  search(QStringLiteral("鸡蛋"));
  EXPECT_EQ(results(), (QStringList{QStringLiteral("鸡蛋羹"), QStringLiteral("鸡蛋羹")}));
  pickNext();
  // Picking index 1 still shows the first row's ingredients, 鸡蛋, so a choice is looked up by name,
  // not by position in the list.
  EXPECT_EQ(ui()->ComboBox1->currentIndex(), 1);
  EXPECT_EQ(ui()->Memo1->toPlainText(), QStringLiteral("鸡蛋"));
}

TEST_F(SearchWindow, NoRowFoundEmptiesTheListSilently) {
  MessageCapture messages;
  search(QStringLiteral("鸡"));
  // The list must hold entries first, so the empty result below shows that it was cleared.
  ASSERT_EQ(results().size(), 2);
  search(QStringLiteral("牛排"));
  EXPECT_TRUE(results().isEmpty());
  EXPECT_EQ(ui()->ComboBox1->currentText(), QString());
  EXPECT_TRUE(messages.records.empty());
}

// The first search and activation leave a real 40 by 30 picture in place to compare against.
TEST_F(SearchWindow, MissingPhotographIsReportedAfterTheTextsAreShown) {
  search(QStringLiteral("宫保"));
  emit ui()->ComboBox1->activated(0);
  const QImage shown = window_->photograph();
  ASSERT_EQ(shown.size(), QSize(40, 30));
  MessageCapture messages;
  search(QStringLiteral("好"));
  emit ui()->ComboBox1->activated(0);
  // Exactly one critical message naming the missing file, raised once the texts are already in the
  // boxes.
  ASSERT_EQ(messages.records.size(), 1u);
  EXPECT_EQ(messages.records[0].icon, MessageIcon::Critical);
  EXPECT_TRUE(messages.records[0].text.contains(QStringLiteral("none.jpg")));
  EXPECT_EQ(ui()->Memo1->toPlainText(), QStringLiteral("鸡"));
  EXPECT_EQ(ui()->Memo2->toPlainText(), QStringLiteral("煮"));
  // The failed load leaves the previous picture unchanged rather than falling back to the
  // placeholder.
  EXPECT_EQ(window_->photograph(), shown);
}

TEST_F(SearchWindow, EscapeLeavesTheWindowOpen) {
  search(QStringLiteral("鸡"));
  const QStringList found = results();
  ASSERT_FALSE(found.isEmpty());
  expectEscapeKeepsOpen(window_.get(), ui()->Edit1);
  // Escape neither closes the window nor clears the found list.
  EXPECT_EQ(results(), found);  // nothing was thrown away
}

// A catalogue to search the way cooks type: pinyin, initials, traditional characters,
// synonyms, Latin letters and the LIKE wildcards typed as plain characters.
class SearchAsCooksType : public SearchWindow {
 protected:
  // Calls WindowTest::SetUp directly, skipping SearchWindow's rows, so only the rows below are in
  // the table.
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    createTable();
    // Empty method, with no picture or note: only names and ingredients take part in these
    // searches.
    for (const Row& row : std::initializer_list<Row>{
             {"家常菜", "西红柿炒鸡蛋", "西红柿\r\n鸡蛋", "", nullptr, nullptr},
             {"家常菜", "番茄牛腩", "番茄\r\n牛腩", "", nullptr, nullptr},
             {"面食", "蔥油拌麵", "蔥\r\n麵條", "", nullptr, nullptr},
             {"家常菜", "红烧茄子", "茄子\r\n土豆", "", nullptr, nullptr},
             {"面食", "长寿面", "面条", "", nullptr, nullptr},
             {"面食", "薄饼", "面粉", "", nullptr, nullptr},
             {"西餐", "DIY披萨", "马铃薯", "", nullptr, nullptr},
             {"西餐", "100%全麦面包", "全麦粉", "", nullptr, nullptr},
             {"其他", "蛋饼_二号", "鸡蛋", "", nullptr, nullptr},
             {"其他", "私房\\菜", "猪里脊", "", nullptr, nullptr},
         })
      insert(row);
    window_ = std::make_unique<TSeach>(&connection_, programFolder_);
    widgets_ = std::make_unique<SearchWidgets>(window_.get());
  }
};

// The expected lists are compared in order, so each case also checks that rows matching the typed
// text come before rows found through a synonym, reading or other script.
TEST_F(SearchAsCooksType, FindsWhatTheCookMeansWithTheTypedTextFirst) {
  struct Case {
    bool byName;
    const char* text;
    std::vector<const char*> expected;
  };
  const Case cases[] = {
      {true, "鸡蛋", {"西红柿炒鸡蛋", "蛋饼_二号"}},  // the synonym 蛋 after the text itself
      {true, "xihongshi", {"西红柿炒鸡蛋"}},
      {true, "xi hong shi", {"西红柿炒鸡蛋"}},
      {true, "XHS", {"西红柿炒鸡蛋"}},
      {true, "xhscjd", {"西红柿炒鸡蛋"}},
      {true, "xihs", {"西红柿炒鸡蛋"}},
      {true, "xihong柿", {"西红柿炒鸡蛋"}},
      {true, "fanq", {"番茄牛腩"}},
      {true, "qiezi", {"红烧茄子"}},  // 茄 read qie and jia
      {true, "jiazi", {"红烧茄子"}},
      {true, "changshou", {"长寿面"}},  // 长 read chang and zhang
      {true, "zsm", {"长寿面"}},
      {true, "baobing", {"薄饼"}},  // 薄 read bao and bo
      {true, "bobing", {"薄饼"}},
      {true, "congyou", {"蔥油拌麵"}},  // pinyin of a traditional name
      {true, "葱油拌面", {"蔥油拌麵"}},  // simplified finds traditional
      {true, "雞蛋", {"西红柿炒鸡蛋", "蛋饼_二号"}},  // and traditional simplified
      {true, "番茄", {"番茄牛腩", "西红柿炒鸡蛋"}},  // synonyms follow the text itself
      {true, "蕃茄", {"西红柿炒鸡蛋", "番茄牛腩"}},
      {false, "土豆", {"红烧茄子", "DIY披萨"}},
      {false, "mls", {"DIY披萨"}},
      {false, "里脊肉", {"私房\\菜"}},
      {true, "diy", {"DIY披萨"}},  // Latin letters in either case
      {true, "DIYps", {"DIY披萨"}},
      {true, "牛排", {}},
      {true, "zzz", {}},
      // The wildcards of a LIKE are characters like any other.
      {true, "%", {"100%全麦面包"}},
      {true, "100%", {"100%全麦面包"}},
      {true, "_", {"蛋饼_二号"}},
      {true, "\\", {"私房\\菜"}},
      {true, "饼_", {"蛋饼_二号"}},
  };
  MessageCapture messages;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.byName ? "name " : "ingredient ") + c.text);
    (c.byName ? ui()->RadioButton1 : ui()->RadioButton2)->click();
    // Clicking a radio button that is already checked changes nothing, so each case searches the
    // right column whatever the case before it used.
    search(QString::fromUtf8(c.text));
    QStringList expected;
    for (const char* name : c.expected) expected << QString::fromUtf8(name);
    EXPECT_EQ(results(), expected);
  }
  EXPECT_TRUE(messages.records.empty());
}

TEST_F(SearchAsCooksType, RecipesWrittenAfterTheWindowOpenedAreFound) {
  // Searching once before the table changes shows that a later search does not reuse what this one
  // read.
  search(QStringLiteral("hsr"));
  EXPECT_TRUE(results().isEmpty());
  // Written behind the search's back, as another program would.
  insert({"家常菜", "红烧肉", "五花肉", "", nullptr, nullptr});
  // A separate connection to the same database file changes a row, so the window's own connection
  // has not seen the write.
  Connection other;
  other.setConnectionString(QStringLiteral("Data Source=") + databaseFile_);
  other.open();
  other.execute(QString::fromUtf8("update 饮食 set 菜谱='红烧茄盒' where 菜谱='红烧茄子'"));
  search(QStringLiteral("hsr"));
  EXPECT_EQ(results(), QStringList{QStringLiteral("红烧肉")});
  search(QStringLiteral("hsqh"));
  // The renamed row is found under its new name's initials.
  EXPECT_EQ(results(), QStringList{QStringLiteral("红烧茄盒")});
}

// Each named group box is checked by the fixture's caption helper.
TEST_F(SearchWindow, GroupBoxCaptionsSitOnTheirFramesClearOfTheEdge) {
  for (const char* name : {"RadioGroup1", "GroupBox1", "GroupBox2"})
    expectCaptionOnFrame(child<QGroupBox>(window_.get(), name));
}

}  // namespace
}  // namespace kelpo::testing_windows
