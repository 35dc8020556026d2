// The add window driven through its widgets: validation, the duplicate check, what is stored,
// the picture chooser, failed posts and a second process writing the same file.
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include "app/add_data.h"
#include "app/open_picture_dialog.h"
#include "app/catalogue/recipe_store.h"
#include "platform/error.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "readable_message.h"
#include "window_fixture.h"

namespace kelpo::testing_windows {
namespace {

// The add window's widgets, found by their names.
struct AddWidgets {
  // Each pointer is looked up by object name on the given window when the struct is built; the
  // struct holds no state of its own, so tests build one wherever they need the widgets.
  explicit AddWidgets(QObject* w)
      : ComboBox1(child<QComboBox>(w, "ComboBox1")),
        Edit1(child<QLineEdit>(w, "Edit1")),
        Memo1(child<QPlainTextEdit>(w, "Memo1")),
        Memo2(child<QPlainTextEdit>(w, "Memo2")),
        Memo3(child<QPlainTextEdit>(w, "Memo3")),
        Image1(child<QLabel>(w, "Image1")),
        Button1(child<QPushButton>(w, "Button1")) {}
  // The category box, editable so a new category can be typed.
  QComboBox* ComboBox1;
  // The recipe name, the field the duplicate check compares.
  QLineEdit* Edit1;
  QPlainTextEdit* Memo1;  // tips
  QPlainTextEdit* Memo2;  // method
  QPlainTextEdit* Memo3;  // ingredients
  // The photograph; clicking it opens the picture chooser.
  QLabel* Image1;
  // The add button, which validates, checks for a duplicate and stores the row.
  QPushButton* Button1;
};

// Reads back the six columns the form fills, in insertion order, so rows(kSelectAll)[i][4] is the
// picture value and [5] the tips. 特点 is left out because the form has no box for it.
const char* kSelectAll = "select 类别, 菜谱, 配料, 方法, 图片, 提示 from 饮食 order by rowid";

class AddWindow : public WindowTest {
 protected:
  // Seeds three rows: two in 川菜 and one in 家常菜, so the category list has two entries. The third
  // row has no picture and no tips.
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    createTable();
    insert({"川菜", "麻婆豆腐", "豆腐", "炒", "\\Pictures\\川菜\\1.jpg", "辣"});
    insert({"家常菜", "红烧肉", "猪肉", "炖", "\\Pictures\\家常菜\\红烧肉.jpg", "无"});
    insert({"川菜", "回锅肉", "猪肉", "煮后炒", nullptr, nullptr});
  }

  // Builds the window on the fixture's connection and program folder. It replaces the picture
  // dialog with a chooser that answers whatever nextChoice_ holds when the photograph is clicked.
  std::unique_ptr<TAddData> open() {
    auto window = std::make_unique<TAddData>(&connection_, programFolder_);
    AddWidgets ui(window.get());
    window->setPictureChooser([this](QWidget*) { return nextChoice_; });
    return window;
  }
  // Clicks the photograph; the chooser answers `file` (empty: the user cancels).
  void choose(TAddData& window, const QString& file) {
    // Must be set before the click, because the installed chooser reads it only when called.
    nextChoice_ = file;
    click(AddWidgets(&window).Image1, QPoint(20, 20));
  }
  // Sets the boxes directly rather than through keys. The category goes through setEditText, so it
  // need not be one of the list's items.
  static void fill(TAddData& window, const QString& category, const QString& name,
                   const QString& ingredients, const QString& method, const QString& tips) {
    const AddWidgets ui(&window);
    ui.ComboBox1->setEditText(category);
    ui.Edit1->setText(name);
    ui.Memo3->setPlainText(ingredients);
    ui.Memo2->setPlainText(method);
    ui.Memo1->setPlainText(tips);
  }
  int storedRows() { return static_cast<int>(rows(kSelectAll).size()); }

  // The chooser's next answer; an empty string stands for a cancelled choice.
  QString nextChoice_;
};

TEST_F(AddWindow, CategoryListHoldsTheDistinctCategoriesWithTheFirstShown) {
  auto window = open();
  AddWidgets ui(window.get());
  QComboBox* box = ui.ComboBox1;
  // Three rows but two items, because 川菜 appears twice.
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), QStringLiteral("川菜"));
  EXPECT_EQ(box->itemText(1), QStringLiteral("家常菜"));
  EXPECT_EQ(box->currentText(), QStringLiteral("川菜"));
  EXPECT_TRUE(box->isEditable());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("菜谱的添加"));
  EXPECT_EQ(window->size(), QSize(609, 393));
  // The photograph box starts with the placeholder photograph.
  EXPECT_EQ(window->photograph().size(), QSize(200, 150));
}

// With no rows there is no category to list, and the box shows no text rather than a stale one.
TEST_F(AddWindow, EmptyTableLeavesTheCategoryBoxEmpty) {
  connection_.execute(QStringLiteral("delete from 饮食"));
  auto window = open();
  AddWidgets ui(window.get());
  EXPECT_EQ(ui.ComboBox1->count(), 0);
  EXPECT_EQ(ui.ComboBox1->currentText(), QString());
}

// Each case leaves exactly one required field empty or made only of blanks, tabs or newlines. Tips
// are empty in every case because they are not required.
TEST_F(AddWindow, FieldsOfBlanksOnlyAreRefusedAsMissing) {
  struct Case {
    const char* category;
    const char* name;
    const char* ingredients;
    const char* method;
  };
  const Case cases[] = {
      {"", "新菜", "料", "法"},       {"川菜", "   ", "料", "法"}, {"川菜", "新菜", "\t \n ", "法"},
      {"川菜", "新菜", "料", "\n\n"}, {" \t", "新菜", "料", "法"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf8(c.name).toStdString() + "|" + c.ingredients + "|" + c.method);
    // A fresh window per case, with a photograph chosen, so the one blank field is the only thing
    // wrong.
    auto window = open();
    AddWidgets ui(window.get());
    choose(*window, redPhoto_);
    MessageCapture messages;
    fill(*window, QString::fromUtf8(c.category), QString::fromUtf8(c.name),
         QString::fromUtf8(c.ingredients), QString::fromUtf8(c.method), QString());
    ui.Button1->click();
    // Exactly one message, so the refusal stops before the duplicate check or the insert could
    // report anything.
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, QStringLiteral("资料不完全！"));
    EXPECT_EQ(messages.records[0].caption, QStringLiteral("提醒"));
    EXPECT_EQ(messages.records[0].icon, MessageIcon::Question);
    EXPECT_EQ(storedRows(), 3);
    EXPECT_EQ(ui.Edit1->text(), QString::fromUtf8(c.name));  // nothing changes
  }
}

TEST_F(AddWindow, StoresUntrimmedTextsAndReportsSuccessOnlyOnceTheRowIsStored) {
  auto window = open();
  AddWidgets ui(window.get());
  choose(*window, redPhoto_);
  MessageCapture messages;
  int rowsWhenReported = -1;
  // Runs while the success message is shown, so the row count at that moment shows whether the
  // insert finished before the report.
  messages.onMessage = [&](const MessageRecord&) { rowsWhenReported = storedRows(); };
  fill(*window, QStringLiteral("湘菜 "), QStringLiteral(" 剁椒鱼头"), QStringLiteral("鱼头\n剁椒"),
       QStringLiteral("蒸"), QStringLiteral("  "));
  ui.Button1->click();

  // One success message and no other, so nothing was refused on the way.
  ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("添加成功！")});
  EXPECT_EQ(messages.records[0].caption, QStringLiteral("Kelpo"));
  EXPECT_EQ(messages.records[0].icon, MessageIcon::None);
  // Three seeded rows plus the new one, counted when the message appeared.
  EXPECT_EQ(rowsWhenReported, 4);
  const auto stored = rows(kSelectAll);
  // redPhoto_ lies in the program's Pictures/家常菜 folder as 红烧肉.jpg, so its stored value is that
  // relative path and no copy is made.
  ASSERT_EQ(stored.size(), 4u);
  // A leading blank stays; tips of blanks only are text; lines are stored with CR LF.
  EXPECT_EQ(stored[3],
            (QStringList{QStringLiteral("湘菜 "), QStringLiteral(" 剁椒鱼头"),
                         QStringLiteral("鱼头\r\n剁椒"), QStringLiteral("蒸"),
                         QStringLiteral("\\Pictures\\家常菜\\红烧肉.jpg"), QStringLiteral("  ")}));
  // The texts and the photograph are cleared for the next recipe; the category stays.
  EXPECT_EQ(ui.Edit1->text(), QString());
  // Tips of two blanks were stored as they stood, and the box is still emptied afterwards.
  EXPECT_EQ(ui.Memo1->toPlainText(), QString());
  EXPECT_EQ(ui.Memo3->toPlainText(), QString());
  EXPECT_EQ(ui.Memo2->toPlainText(), QString());
  // The typed category, trailing blank included, stays in the box for the next recipe.
  EXPECT_EQ(ui.ComboBox1->currentText(), QStringLiteral("湘菜 "));
  EXPECT_EQ(window->chosenPictureFile(), QString());
  EXPECT_EQ(window->photograph(), recipes::placeholderPhotograph());
  // A category typed for one recipe does not join the list.
  EXPECT_EQ(ui.ComboBox1->count(), 2);
}

// Two additions in one window: the first with bluePhoto_ and tips, the second with neither
// photograph nor tips.
TEST_F(AddWindow, TheNextRecipeNeverGetsThePreviousPhotographAndEmptyTipsStoreNone) {
  auto window = open();
  AddWidgets ui(window.get());
  choose(*window, bluePhoto_);
  MessageCapture messages;
  fill(*window, QStringLiteral("家常菜"), QStringLiteral("清蒸鱼"), QStringLiteral("鱼"),
       QStringLiteral("蒸"), QStringLiteral("鲜"));
  ui.Button1->click();
  fill(*window, QStringLiteral("家常菜"), QStringLiteral("糖醋鱼"), QStringLiteral("鱼"),
       QStringLiteral("炸"), QString());
  ui.Button1->click();

  EXPECT_EQ(messages.texts(),
            (QStringList{QStringLiteral("添加成功！"), QStringLiteral("添加成功！")}));
  const auto stored = rows(kSelectAll);
  ASSERT_EQ(stored.size(), 5u);
  // bluePhoto_ lies in the program's Pictures/家常菜 folder, so its relative path is stored.
  EXPECT_EQ(stored[3][4], QStringLiteral("\\Pictures\\家常菜\\清蒸鱼.bmp"));
  // The second recipe gets no picture value, because the first recipe's choice was cleared when
  // the first was stored.
  EXPECT_EQ(stored[4][4], QString());
  EXPECT_EQ(stored[3][5], QStringLiteral("鲜"));
  // Empty tips are stored as 无, whereas tips of blanks only were kept as text in the test above.
  EXPECT_EQ(stored[4][5], QStringLiteral("无"));
  // The stored value resolves to the chosen file again.
  EXPECT_EQ(loadPicture(recipes::picturePathForDisplay(programFolder_, stored[3][4])).size(),
            QSize(30, 40));
}

// No photograph is chosen at all, so the picture column is left without a value.
TEST_F(AddWindow, ARecipeWithoutAPhotographIsStored) {
  auto window = open();
  AddWidgets ui(window.get());
  MessageCapture messages;
  fill(*window, QStringLiteral("川菜"), QStringLiteral("水煮鱼"), QStringLiteral("鱼"),
       QStringLiteral("煮"), QStringLiteral("辣"));
  ui.Button1->click();
  EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("添加成功！")});
  const auto stored = rows(kSelectAll);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[3][1], QStringLiteral("水煮鱼"));
  EXPECT_EQ(stored[3][4], QString());
  EXPECT_EQ(stored[3][5], QStringLiteral("辣"));
  // The column's default stands for what the form does not hold.
  EXPECT_EQ(rows("select 特点 from 饮食 order by rowid")[3][0], QStringLiteral("家常"));
}

// 回锅肉 exists under 川菜; entered under 家常菜 it is still refused, so the check spans all categories.
TEST_F(AddWindow, DuplicateIsTheExactNameOverAllCategories) {
  auto window = open();
  AddWidgets ui(window.get());
  choose(*window, redPhoto_);
  MessageCapture messages;
  fill(*window, QStringLiteral("家常菜"), QStringLiteral("回锅肉"), QStringLiteral("肉"),
       QStringLiteral("炒"), QString());
  ui.Button1->click();
  EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("这个菜谱已存在！请检查.....")});
  EXPECT_EQ(messages.records[0].caption, QStringLiteral("Kelpo"));
  EXPECT_EQ(storedRows(), 3);
  // The refused name stays in the box so the user can change it.
  EXPECT_EQ(ui.Edit1->text(), QStringLiteral("回锅肉"));

  // A trailing blank makes another name; so does a double quote, which is just a character.
  for (const QString& name : {QStringLiteral("回锅肉 "), QStringLiteral("\"回锅肉\"")}) {
    // Each name is entered once; both are new, so both are stored.
    messages.records.clear();
    fill(*window, QStringLiteral("川菜"), name, QStringLiteral("肉"), QStringLiteral("炒"),
         QString());
    ui.Button1->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("添加成功！")});
  }
  messages.records.clear();
  // The quoted name is now stored, so entering it again is refused: the quotes are compared as
  // plain characters.
  fill(*window, QStringLiteral("川菜"), QStringLiteral("\"回锅肉\""), QStringLiteral("肉"),
       QStringLiteral("炒"), QString());
  ui.Button1->click();
  EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("这个菜谱已存在！请检查.....")});
  // Three seeded rows plus the two names added in the loop.
  EXPECT_EQ(storedRows(), 5);
}

TEST_F(AddWindow, NameTheDatabaseMatchesLooselyIsNoDuplicate) {
  // The table is rebuilt with the text columns passed to createTable as case-insensitive, leaving
  // Pizza as its only row.
  connection_.execute(QStringLiteral("drop table 饮食"));
  createTable("text collate nocase");
  insert({"西餐", "Pizza", "面", "烤", "\\Pictures\\x.jpg", "无"});
  auto window = open();
  AddWidgets ui(window.get());
  choose(*window, redPhoto_);
  MessageCapture messages;
  fill(*window, QStringLiteral("西餐"), QStringLiteral("PIZZA"), QStringLiteral("面"),
       QStringLiteral("烤"), QString());
  ui.Button1->click();
  // PIZZA is accepted although an equality test on a nocase column would match Pizza; rows go from
  // 1 to 2.
  EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("添加成功！")});
  EXPECT_EQ(storedRows(), 2);
}

TEST_F(AddWindow, PictureTheStoredPathCouldNotFindIsCopiedIntoItsCategoryFolder) {
  // Pictures chosen outside the program folder, or too deep in it for the 40 bytes, would be
  // stored as a cut of their path that names no file.
  const QString elsewhere = folder_.path() + QStringLiteral("/elsewhere/");
  // Two folders outside the program folder hold two different pictures with the same file name,
  // dish.jpg.
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_TRUE(QDir().mkpath(folder_.path() + QStringLiteral("/other")));
  const QString green = elsewhere + QStringLiteral("dish.jpg");
  const QString yellow = folder_.path() + QStringLiteral("/other/dish.jpg");
  // A long file name outside the program folder and another long one deep inside Pictures both
  // test the length limit.
  const QString longName = elsewhere + QStringLiteral("一二三四五六七八九十百千万亿兆.bmp");
  const QString deep =
      programFolder_ + QStringLiteral("Pictures/家常菜/很长很长的名字的红烧肉照片.bmp");
  ASSERT_TRUE(solid(Qt::green, 10, 10).save(green, "JPG"));
  ASSERT_TRUE(solid(Qt::yellow, 10, 10).save(yellow, "JPG"));
  ASSERT_TRUE(solid(Qt::cyan, 12, 10).save(longName, "BMP"));
  ASSERT_TRUE(solid(Qt::magenta, 14, 10).save(deep, "BMP"));

  struct Case {
    QString category;
    QString chosen;
    // The row's expected stored value; the colour is what the copied file's pixel (1, 1) must
    // show.
    QString stored;  // empty: any value of at most 40 bytes below the category's folder
    QColor colour;
  };
  const Case cases[] = {
      // Copied into a folder made for the category.
      {QStringLiteral("川菜"), green, QStringLiteral("\\Pictures\\川菜\\dish.jpg"), Qt::green},
      // The same picture again is the same copy.
      {QStringLiteral("川菜"), green, QStringLiteral("\\Pictures\\川菜\\dish.jpg"), Qt::green},
      // Another picture of that name never overwrites it.
      {QStringLiteral("川菜"), yellow, QStringLiteral("\\Pictures\\川菜\\dish-2.jpg"), Qt::yellow},
      // Long names and categories are shortened so the value fits without a cut.
      {QStringLiteral("四川风味家常小炒菜"), longName, QString(), Qt::cyan},
      {QStringLiteral("家常菜"), deep, QString(), Qt::magenta},
      // A category spelling a path still makes one folder below Pictures.
      {QStringLiteral("../川菜/小吃"), green, QString(), Qt::green},
  };
  auto window = open();
  AddWidgets ui(window.get());
  int added = 0;
  // One window serves all cases, so the copies made by earlier cases are what the later ones must
  // reuse or avoid. The names 外来菜1 to 外来菜6 are distinct, so the duplicate check never fires.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category.toStdString() + " " + c.chosen.toStdString());
    choose(*window, c.chosen);
    MessageCapture messages;
    fill(*window, c.category, QStringLiteral("外来菜%1").arg(++added), QStringLiteral("料"),
         QStringLiteral("法"), QString());
    ui.Button1->click();
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("添加成功！")});
    // The choice is cleared after each addition, so no case inherits the previous picture.
    EXPECT_EQ(window->chosenPictureFile(), QString());
    const QString stored = rows(kSelectAll).back()[4];
    if (!c.stored.isEmpty()) {
      EXPECT_EQ(stored, c.stored);
    }
    // Every stored value must fit in 40 bytes as counted by engineByteLength, starts at the
    // Pictures folder and has exactly three backslashes, so it names exactly one folder below
    // Pictures.
    EXPECT_LE(engineByteLength(stored), 40u);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("\\Pictures\\"))) << stored.toStdString();
    EXPECT_EQ(stored.count(u'\\'), 3) << stored.toStdString();
    // The copy keeps the chosen file's extension.
    EXPECT_EQ(stored.section(u'.', -1), QFileInfo(c.chosen).suffix());
    const QString file = recipes::picturePathForDisplay(programFolder_, stored);
    // The canonical path resolves any .. in the file, so the category ../川菜/小吃 cannot lead the
    // copy out of Pictures.
    EXPECT_TRUE(QFileInfo(file).canonicalFilePath().startsWith(programFolder_ + "Pictures/"));
    const QColor shown = loadPicture(file).pixelColor(1, 1);  // JPEG colours are near
    EXPECT_NEAR(shown.red(), c.colour.red(), 8);
    EXPECT_NEAR(shown.green(), c.colour.green(), 8);
    EXPECT_NEAR(shown.blue(), c.colour.blue(), 8);
  }
  // One copy per picture; the originals stay where they were.
  EXPECT_EQ(QDir(programFolder_ + QStringLiteral("Pictures/川菜")).entryList(QDir::Files),
            (QStringList{QStringLiteral("dish-2.jpg"), QStringLiteral("dish.jpg")}));
  // The originals are copied, not moved; deep already lay inside Pictures and is still there.
  EXPECT_TRUE(QFileInfo::exists(green));
  EXPECT_TRUE(QFileInfo::exists(deep));
}

// A file with a picture's extension but text inside, placed in the program's Pictures folder.
TEST_F(AddWindow, UnloadablePictureIsReportedButStaysChosen) {
  const QString damaged = programFolder_ + QStringLiteral("Pictures/家常菜/坏.jpg");
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  auto window = open();
  AddWidgets ui(window.get());
  choose(*window, redPhoto_);
  // The red photograph is shown before the damaged file is chosen, for comparison afterwards.
  const QImage shown = window->photograph();
  MessageCapture messages;
  choose(*window, damaged);
  ASSERT_EQ(messages.records.size(), 1u);
  EXPECT_EQ(messages.records[0].icon, MessageIcon::Critical);
  EXPECT_TRUE(messages.records[0].text.contains(QStringLiteral("坏.jpg")));
  // The display keeps the previous photograph, but the damaged file becomes the choice that will
  // be stored.
  EXPECT_EQ(window->photograph(), shown);
  EXPECT_EQ(window->chosenPictureFile(), damaged);

  messages.records.clear();
  fill(*window, QStringLiteral("川菜"), QStringLiteral("新菜"), QStringLiteral("料"),
       QStringLiteral("法"), QString());
  ui.Button1->click();
  EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("添加成功！")});
  // The unloadable file lies inside the program folder, so its relative path is stored as chosen.
  EXPECT_EQ(rows(kSelectAll)[3][4], QStringLiteral("\\Pictures\\家常菜\\坏.jpg"));
}

// The trigger aborts only the insert of 禁菜, with a message the window must pass on to the user.
TEST_F(AddWindow, RefusedPostIsReportedAsAnErrorAndTheBoxesKeepTheirTexts) {
  connection_.execute(
      QString::fromUtf8("create trigger refuse before insert on 饮食 when new.菜谱 = '禁菜' "
                        "begin select raise(abort, 'row refused'); end"));
  auto window = open();
  AddWidgets ui(window.get());
  choose(*window, redPhoto_);
  MessageCapture messages;
  fill(*window, QStringLiteral("川菜"), QStringLiteral("禁菜"), QStringLiteral("料"),
       QStringLiteral("法"), QStringLiteral("提示"));
  ui.Button1->click();
  ASSERT_EQ(messages.records.size(), 1u);
  EXPECT_TRUE(messages.records[0].text.contains(QStringLiteral("row refused")));
  EXPECT_EQ(messages.records[0].icon, MessageIcon::Critical);
  EXPECT_EQ(storedRows(), 3);
  // Nothing is cleared after a failed insert, so the user can retry without retyping.
  EXPECT_EQ(ui.Edit1->text(), QStringLiteral("禁菜"));
  EXPECT_EQ(ui.Memo1->toPlainText(), QStringLiteral("提示"));
  EXPECT_EQ(ui.Memo3->toPlainText(), QStringLiteral("料"));
}

// The real chooser: confirmed through its own dialog, with the preview of the selection.
TEST_F(AddWindow, PictureDialogConfirmsTheSelectedFileAndPreviewsIt) {
  // No chooser is installed here, so clicking the photograph opens the window's own picture
  // dialog.
  auto window = std::make_unique<TAddData>(&connection_, programFolder_);
  AddWidgets ui(window.get());
  OpenPictureDialog* dialog = window->pictureDialog();
  // A Qt-drawn dialog, not the platform's, so its child views and models can be found and driven
  // below.
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog->nameFilters(), OpenPictureDialog::pictureFilters());
  ASSERT_EQ(dialog->nameFilters().size(), 6);
  EXPECT_EQ(dialog->nameFilters()[0],
            QStringLiteral("所有图片 (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"));

  // Extensions are matched without regard to case; other files are not offered.
  const QString folder = programFolder_ + QStringLiteral("Pictures/家常菜");
  // An upper-case extension that a case-sensitive filter would miss, and a text file that no
  // filter matches.
  ASSERT_TRUE(solid(Qt::gray, 8, 8).save(folder + QStringLiteral("/大图.JPG"), "JPG"));
  QFile notes(folder + QStringLiteral("/notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();

  QString previewCaption;
  QSize previewSize;
  QStringList offered;
  // The click below opens the dialog and waits for it to close, so this queued call only runs once
  // the dialog's own event loop is running. With the dialog as context, the call is dropped if the
  // dialog is destroyed first.
  QTimer::singleShot(0, dialog, [&] {
    dialog->setDirectory(folder);
    auto* model = dialog->findChild<QFileSystemModel*>();
    // The file list is shown in detail or list form; the user clicks the one on screen.
    QAbstractItemView* list = nullptr;
    // The last visible one of the two views is the one the user would click.
    for (auto* view : dialog->findChildren<QAbstractItemView*>())
      if ((view->objectName() == u"listView" || view->objectName() == u"treeView") &&
          view->isVisible())
        list = view;
    // The folder is read in the background; wait until its files are listed.
    QDeadlineTimer listed(5000);
    // The folder's three picture files are expected; it waits up to five seconds in 50 ms steps.
    while (model && model->rowCount(model->index(folder)) < 3 && !listed.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (model && list) {
      const QModelIndex parent = model->index(folder);
      // Collects only file names, leaving out subfolders.
      for (int i = 0; i < model->rowCount(parent); ++i)
        if (!model->isDir(model->index(i, 0, parent)))
          offered << model->index(i, 0, parent).data().toString();
      offered.sort();
      // The user clicks the file in the list.
      list->setFocus();
      // Makes the red photograph the current, selected row, which drives the preview and the
      // selected file list just as a click would.
      list->selectionModel()->setCurrentIndex(
          model->index(redPhoto_), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    previewCaption = dialog->previewCaption();
    previewSize = dialog->preview().size();
    // Accepts only if the selection reached the red photograph. Otherwise it rejects, so the check
    // on chosenPictureFile fails instead of the dialog waiting for a user.
    if (dialog->selectedFiles().value(0) == redPhoto_)
      static_cast<QDialog*>(dialog)->accept();
    else
      static_cast<QDialog*>(dialog)->reject();  // fails below instead of hanging here
  });
  MessageCapture messages;
  click(ui.Image1, QPoint(20, 20));
  EXPECT_TRUE(messages.records.empty());
  EXPECT_EQ(offered, (QStringList{QStringLiteral("大图.JPG"), QStringLiteral("清蒸鱼.bmp"),
                                  QStringLiteral("红烧肉.jpg")}));
  // The red photograph is 40 by 30, and the preview shows it at that size with a caption of width
  // by height.
  EXPECT_EQ(previewSize, QSize(40, 30));
  EXPECT_EQ(previewCaption, QStringLiteral("40 x 30"));
  EXPECT_EQ(window->chosenPictureFile(), redPhoto_);
  EXPECT_EQ(window->photograph().size(), QSize(40, 30));

  // Cancelling the dialog keeps the file chosen before.
  QTimer::singleShot(0, dialog, [&] { static_cast<QDialog*>(dialog)->reject(); });
  // The queued reject is the user pressing cancel; the earlier choice must survive it.
  click(ui.Image1, QPoint(20, 20));
  EXPECT_EQ(window->chosenPictureFile(), redPhoto_);
}

// Makes the database file read-only for this user, the super-user included, and undoes it.
class ReadOnlyFile {
 public:
  // Clears every write bit. If access still reports the file writable, as it does for the
  // super-user, it also sets the immutable flag. readOnly_ records whether writing is then
  // refused, so the test can skip when neither step worked.
  explicit ReadOnlyFile(const QString& file) : file_(file) {
    QFile::setPermissions(file_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The super-user writes to any file whose mode forbids it; only the immutable flag stops
    // that user as well.
    if (::access(QFile::encodeName(file_).constData(), W_OK) == 0) immutable_ = setImmutable(true);
    readOnly_ = ::access(QFile::encodeName(file_).constData(), W_OK) != 0;
  }
  // Restores writability even when the test fails midway, so the temporary folder can be removed.
  ~ReadOnlyFile() { makeWritable(); }
  bool readOnly() const { return readOnly_; }
  // Clears the immutable flag only if this object set it. If clearing fails, immutable_ stays true
  // so a later call tries again, as the destructor does. Finally it restores owner read and write
  // with read for the others.
  void makeWritable() {
    if (immutable_) immutable_ = !setImmutable(false);
    QFile::setPermissions(
        file_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }

 private:
  // Reads the file's inode flags with FS_IOC_GETFLAGS, toggles FS_IMMUTABLE_FL and writes them
  // back. It returns false if the open or either ioctl fails, for example when the file system
  // lacks the flag or the process lacks the privilege to change it.
  bool setImmutable(bool on) {
    const int fd = ::open(QFile::encodeName(file_).constData(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }
  QString file_;
  bool immutable_ = false;
  bool readOnly_ = false;
};

TEST_F(AddWindow, AFileMadeWritableAgainTakesTheNextAdditionWithoutARestart) {
  // Closed first so the connection opens again only after the file has been made read-only.
  connection_.close();
  ReadOnlyFile readOnly(databaseFile_);
  if (!readOnly.readOnly()) GTEST_SKIP() << "this user cannot make a file read-only";
  connection_.open();  // as Kelpo started on a read-only catalogue
  auto window = open();
  AddWidgets ui(window.get());
  choose(*window, redPhoto_);
  MessageCapture messages;
  fill(*window, QStringLiteral("川菜"), QStringLiteral("夫妻肺片"), QStringLiteral("牛肉"),
       QStringLiteral("拌"), QString());
  ui.Button1->click();
  ASSERT_EQ(messages.records.size(), 1u);
  EXPECT_EQ(messages.records[0].icon, MessageIcon::Critical);
  // The engine's own wording about a read-only database reaches the user.
  EXPECT_TRUE(messages.records[0].text.contains(QStringLiteral("readonly")))
      << messages.records[0].text.toStdString();
  testing_messages::expectReadable(messages.records[0].text, databaseFile_);
  EXPECT_EQ(storedRows(), 3);
  EXPECT_EQ(ui.Edit1->text(), QStringLiteral("夫妻肺片"));

  // The connection is not reopened: the same window and connection must take the next click once
  // the file is writable again.
  readOnly.makeWritable();
  messages.records.clear();
  // The boxes still hold 夫妻肺片 from the refused attempt, so the same click adds it.
  ui.Button1->click();
  EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("添加成功！")});
  EXPECT_EQ(storedRows(), 4);
}

// Each of the three multi-line boxes gets a Tab key press with a tab character; the text must stay
// as it was and focus must leave the box.
TEST_F(AddWindow, TabMovesOnFromTheMultiLineBoxesAndEscapeKeepsTheRecipe) {
  auto window = open();
  AddWidgets ui(window.get());
  window->show();
  // Focus only moves within an active window, so the window is shown and made active first.
  QApplication::setActiveWindow(window.get());
  for (QPlainTextEdit* memo : {ui.Memo3, ui.Memo2, ui.Memo1}) {
    SCOPED_TRACE(memo->objectName().toStdString());
    memo->setPlainText(QStringLiteral("豆腐"));
    memo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), memo);
    pressKey(memo, Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("豆腐"));
    EXPECT_NE(QApplication::focusWidget(), memo);
  }
  fill(*window, QStringLiteral("川菜"), QStringLiteral("半道菜"), QStringLiteral("料"), QString(),
       QString());
  // The recipe is only half filled, with the method empty, when Escape is pressed.
  expectEscapeKeepsOpen(window.get(), ui.Memo3);
  EXPECT_EQ(ui.Edit1->text(), QStringLiteral("半道菜"));
  EXPECT_EQ(ui.Memo3->toPlainText(), QStringLiteral("料"));
}

// Qt's own texts in the chooser come from its Chinese translations; the program's own
// captions stay as set, even when a folder is selected.
TEST_F(AddWindow, PictureChooserSpeaksChineseAndShowsWholeColumns) {
  // The real dialog is opened and always rejected at the end; the values are read inside its event
  // loop and checked after it closes.
  auto window = std::make_unique<TAddData>(&connection_, programFolder_);
  OpenPictureDialog* dialog = window->pictureDialog();
  const QString pictures = programFolder_ + QStringLiteral("Pictures");
  const QString folder = pictures + QStringLiteral("/家常菜");
  QStringList headers;
  QString onFolder;
  QString onFile;
  QString cancel;
  std::vector<std::pair<int, int>> widths;  // column width, width its contents need
  QTimer::singleShot(0, dialog, [&] {
    dialog->setViewMode(QFileDialog::Detail);
    auto* model = dialog->findChild<QFileSystemModel*>();
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // Waits up to five seconds, in 50 ms steps, until the folder shows at least the given number
    // of rows, since the model reads folders in the background.
    const auto listed = [&](const QString& where, int rows) {
      QDeadlineTimer deadline(5000);
      while (model->rowCount(model->index(where)) < rows && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    if (model && details && buttons) {
      // The header texts of every column in the file model, collected before any folder is
      // entered.
      for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
      cancel = buttons->button(QDialogButtonBox::Cancel)->text();
      dialog->setDirectory(pictures);
      listed(pictures, 1);
      // Selecting the 家常菜 folder row in Pictures checks the Open button's caption while a folder
      // is selected.
      details->selectionModel()->setCurrentIndex(
          model->index(folder), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      onFolder = buttons->button(QDialogButtonBox::Open)->text();
      dialog->setDirectory(folder);
      listed(folder, 2);
      // Then a file inside the folder is selected, for the caption with a file selected.
      details->selectionModel()->setCurrentIndex(
          model->index(redPhoto_), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      onFile = buttons->button(QDialogButtonBox::Open)->text();
      // Lets the view lay out its columns for the listed files before widths are measured.
      QCoreApplication::processEvents();
      QHeaderView* header = details->header();
      // Starts at column 1, skipping the name column. Each width must reach the larger of what the
      // contents and the header text need.
      for (int column = 1; column < header->count(); ++column)
        widths.emplace_back(
            header->sectionSize(column),
            std::max(static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column),
                     header->sectionSizeHint(column)));
    }
    // Rejects whether or not the widgets were found, so the click below always returns.
    static_cast<QDialog*>(dialog)->reject();
  });
  click(AddWidgets(window.get()).Image1, QPoint(20, 20));

  ASSERT_EQ(headers.size(), 4);
  for (const QString& header : headers) {
    ASSERT_FALSE(header.isEmpty());
    // 0x2E80 is where the CJK radicals block begins in Unicode, so each header must start with a
    // Chinese character.
    EXPECT_GE(header.front().unicode(), 0x2E80) << header.toStdString();  // Chinese
  }
  EXPECT_EQ(cancel, QStringLiteral("取消"));
  EXPECT_EQ(onFolder, QStringLiteral("打开"));
  EXPECT_EQ(onFile, QStringLiteral("打开"));
  // Three columns besides the name column were measured.
  ASSERT_EQ(widths.size(), 3u);
  for (const auto& [width, needed] : widths) EXPECT_GE(width, needed);
}

// A second process writing the same file: the addition waits for it, or fails plainly when
// the other writer holds the file too long; the file stays sound either way.
class AddBesideAnotherWriter : public AddWindow {
 protected:
  // Needs the sqlite3 command-line shell as the second process and skips without it.
  void SetUp() override {
    AddWindow::SetUp();
    if (HasFatalFailure()) return;
    shell_ = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell_.isEmpty()) GTEST_SKIP() << "the sqlite3 shell is not installed";
  }
  // Starts the shell holding a write transaction for `holdSeconds`, with one row of its own.
  void startWriter(QProcess& writer, double holdSeconds) {
    // Merged channels let the .print output and any shell error be read from one stream.
    writer.setProcessChannelMode(QProcess::MergedChannels);
    writer.start(shell_, {databaseFile_});
    ASSERT_TRUE(writer.waitForStarted(5000));
    // BEGIN IMMEDIATE takes the write lock at once. The .print line reports that the lock is held,
    // and the sleep keeps it held for holdSeconds before the commit.
    writer.write(QStringLiteral("BEGIN IMMEDIATE;\n"
                                "INSERT INTO 饮食 (类别, 菜谱) VALUES ('外来', '另一进程的菜');\n"
                                ".print holding\n"
                                ".shell sleep %1\n"
                                "COMMIT;\n.quit\n")
                     .arg(holdSeconds)
                     .toUtf8());
    // Closing the input lets the shell see the end of its script.
    writer.closeWriteChannel();
    QByteArray said;
    QDeadlineTimer deadline(5000);
    // Reads for up to five seconds until the shell reports holding, so the test's own write is
    // sure to meet the held lock.
    while (!said.contains("holding") && !deadline.hasExpired()) {
      writer.waitForReadyRead(100);
      said += writer.readAll();
    }
    ASSERT_TRUE(said.contains("holding")) << said.toStdString();
  }
  // The integrity check returns one row reading ok when the file is sound.
  void expectSoundFile() {
    const auto check = rows("pragma integrity_check");
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0][0], QStringLiteral("ok"));
  }
  QString shell_;
};

TEST_F(AddBesideAnotherWriter, AdditionWaitsForTheOtherWriterAndIsStored) {
  auto window = open();
  AddWidgets ui(window.get());
  choose(*window, redPhoto_);
  MessageCapture messages;
  fill(*window, QStringLiteral("川菜"), QStringLiteral("夫妻肺片"), QStringLiteral("牛肉"),
       QStringLiteral("拌"), QString());
  QProcess writer;
  // The other process holds its write lock for 1.5 seconds, and the busy wait outlasts that.
  startWriter(writer, 1.5);
  QElapsedTimer waited;
  waited.start();
  // Blocks until the other process commits, since the add waits on the held lock.
  ui.Button1->click();
  EXPECT_GE(waited.elapsed(), 500);  // it did wait for the other writer's commit
  ASSERT_TRUE(writer.waitForFinished(10000));
  EXPECT_EQ(writer.exitCode(), 0) << writer.readAll().toStdString();

  EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("添加成功！")});
  const auto stored = rows(kSelectAll);
  // Three seeded rows, the other process's row and this addition.
  ASSERT_EQ(stored.size(), 5u);
  QStringList names;
  for (const auto& row : stored) names << row[1];
  EXPECT_TRUE(names.contains(QStringLiteral("另一进程的菜")));
  EXPECT_TRUE(names.contains(QStringLiteral("夫妻肺片")));
  expectSoundFile();
}

TEST_F(AddBesideAnotherWriter, WriterHoldingTooLongGivesAClearErrorAndLosesNothing) {
  auto window = open();
  AddWidgets ui(window.get());
  // Waiting the full ten seconds would only slow the test; the outcome is the same.
  sqlite3_busy_timeout(connection_.handle(), 300);
  choose(*window, redPhoto_);
  MessageCapture messages;
  fill(*window, QStringLiteral("川菜"), QStringLiteral("夫妻肺片"), QStringLiteral("牛肉"),
       QStringLiteral("拌"), QString());
  QProcess writer;
  startWriter(writer, 2);
  ui.Button1->click();
  ASSERT_EQ(messages.records.size(), 1u);
  EXPECT_EQ(messages.records[0].icon, MessageIcon::Critical);
  EXPECT_TRUE(messages.records[0].text.contains(QStringLiteral("locked")))
      << messages.records[0].text.toStdString();
  // The failed addition keeps the boxes filled, so the retry below needs no typing.
  EXPECT_EQ(ui.Edit1->text(), QStringLiteral("夫妻肺片"));
  ASSERT_TRUE(writer.waitForFinished(10000));

  // Once the other writer is done the same addition goes through.
  messages.records.clear();
  // The other process has finished and committed its own row, so the retry succeeds: three seeded
  // rows, its row and this one make five.
  ui.Button1->click();
  EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("添加成功！")});
  EXPECT_EQ(storedRows(), 5);
  expectSoundFile();
}

}  // namespace
}  // namespace kelpo::testing_windows
