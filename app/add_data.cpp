// The add window's handlers: the category list, choosing a photograph, storing a recipe.
#include "app/add_data.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/form_helpers.h"
#include "app/kelpo_application.h"
#include "app/open_picture_dialog.h"
#include "app/catalogue/catalogue.h"
#include "app/catalogue/recipe_store.h"
#include "platform/message_box.h"
#include "platform/picture.h"
#include "ui_add_data.h"

namespace kelpo {
namespace {

// The completeness test ignores blanks, tabs and line breaks around a text (every character
// up to code 32), but nothing else: an ideographic space is text.
bool blankOnly(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 32) return false;
  return true;
}

QString memoText(const QPlainTextEdit* memo) { return recipes::toStoredLines(memo->toPlainText()); }

}  // namespace

TAddData::TAddData(Connection* connection, const QString& programFolder, QWidget* owner)
    : TAddData(new recipes::Catalogue(connection, programFolder), programFolder, owner) {
  store_->setParent(this);
}

TAddData::TAddData(recipes::Catalogue* store, const QString& programFolder, QWidget* owner,
                   std::optional<recipes::Recipe> editing)
    : QDialog(owner),
      ui_(std::make_unique<Ui::TAddData>()),
      store_(store),
      programFolder_(programFolder),
      editing_(std::move(editing)) {
  ui_->setupUi(this);
  // Fixed-size single border with a system menu and a minimize box.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(609, 393);
  setFont(pixelFont(QStringLiteral("宋体"), 16));
  for (QWidget* label :
       {ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4, ui_->Label5, ui_->Label6})
    label->setFont(pixelFont(QStringLiteral("宋体"), 16, true));
  for (QLabel* label : {ui_->Label3, ui_->Label4, ui_->Label5, ui_->Label6})
    setVerticalCaption(label, 18);
  for (QWidget* memo : {ui_->Memo3, ui_->Memo2})
    memo->setFont(pixelFont(QStringLiteral("宋体"), 13));
  // Tab moves on to the next box, as in every multi-line box of these windows; a tab
  // character typed into a recipe would be stored with it.
  for (QPlainTextEdit* memo : {ui_->Memo3, ui_->Memo2, ui_->Memo1}) memo->setTabChangesFocus(true);

  photograph_ = recipes::placeholderPhotograph();
  showStretched(ui_->Image1, photograph_);
  ui_->Image1->installEventFilter(this);

  OpenPictureDialog1 = new OpenPictureDialog(this);

  connect(ui_->Button1, &QPushButton::clicked, this,
          [this] { runHandler([this] { Button1Click(); }); });

  FormCreate();
  if (editing_) {
    setWindowTitle(QStringLiteral("修改菜谱"));
    ui_->Button1->setText(QStringLiteral("保存"));
    fillForm(*editing_);
  }
}

TAddData::~TAddData() = default;

void TAddData::FormCreate() {
  QComboBox* box = ui_->ComboBox1;
  box->clear();
  box->addItems(store_->categories());
  // An empty list leaves the box empty.
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void TAddData::Image1Click() {
  QString file;
  if (chooser_) {
    file = chooser_(this);
  } else if (OpenPictureDialog1->exec() == QDialog::Accepted) {
    file = OpenPictureDialog1->selectedFiles().value(0);
  }
  if (file.isEmpty()) return;  // cancelled: the file chosen before stays chosen
  // The file counts as chosen even when it cannot be shown; the load failure is reported.
  chosenFile_ = file;
  showPhotograph(loadPicture(file));
}

void TAddData::fillForm(const recipes::Recipe& recipe) {
  ui_->ComboBox1->setCurrentText(recipe.category);
  ui_->Edit1->setText(recipe.name);
  ui_->Memo3->setPlainText(recipes::fromStoredLines(recipe.ingredients));
  ui_->Memo2->setPlainText(recipes::fromStoredLines(recipe.method));
  ui_->Memo1->setPlainText(recipes::fromStoredLines(recipe.tips));
  // A photograph that cannot be shown still belongs to the recipe: the form opens with the
  // placeholder, and saving keeps the stored path unless another file is chosen.
  try {
    showPhotograph(recipes::recipePhotograph(programFolder_, recipe.picture, recipe.name));
  } catch (const std::exception&) {
    showPhotograph(recipes::placeholderPhotograph());
  }
}

void TAddData::Button1Click() {
  const QString category = ui_->ComboBox1->currentText();
  const QString name = ui_->Edit1->text();
  const QString ingredients = memoText(ui_->Memo3);
  const QString method = memoText(ui_->Memo2);
  if (blankOnly(category) || blankOnly(name) || blankOnly(ingredients) || blankOnly(method)) {
    messageBox(QStringLiteral("资料不完全！"), QStringLiteral("提醒"), MessageIcon::Question,
               QMessageBox::Ok, this);
    return;
  }

  // By the exact name over all categories; a recipe being edited is no namesake of itself.
  if (store_->findByName(name, editing_ ? editing_->id : 0)) {
    showMessage(QStringLiteral("这个菜谱已存在！请检查....."), this);
    return;
  }

  recipes::Recipe recipe = editing_ ? *editing_ : recipes::Recipe{};
  recipe.category = category;
  recipe.name = name;
  recipe.ingredients = ingredients;
  recipe.method = method;
  // A recipe without a photograph is still a recipe: its picture stays empty (or, when
  // editing, what it was). A picture the stored path could not find again is copied below the
  // program folder.
  if (!chosenFile_.isEmpty())
    recipe.picture = recipes::pictureForRecipe(programFolder_, category, chosenFile_);
  const QString tips = memoText(ui_->Memo1);
  recipe.tips = tips.isEmpty() ? QStringLiteral("无") : tips;
  // Only the columns of the form are written; 特点 and the rest keep their values.
  recipe.features.reset();

  // Success is reported only once the row is stored; a failed write reaches the error report
  // and the boxes keep what the user typed.
  qint64 id = recipe.id;
  if (editing_) {
    store_->update(recipe);
    editing_ = recipe;
  } else {
    id = store_->add(recipe);
  }
  emit recipeSaved(id);
  showMessage(editing_ ? QStringLiteral("修改成功！") : QStringLiteral("添加成功！"), this);
  if (editing_) {
    accept();
    return;
  }

  ui_->Edit1->clear();
  ui_->Memo1->clear();
  ui_->Memo3->clear();
  ui_->Memo2->clear();
  // The next recipe starts without a photograph, so it never gets this one's unnoticed.
  chosenFile_.clear();
  showPhotograph(recipes::placeholderPhotograph());
}

void TAddData::showPhotograph(const QImage& image) {
  photograph_ = image;
  showStretched(ui_->Image1, image);
}

bool TAddData::eventFilter(QObject* watched, QEvent* event) {
  // A click is a left-button release over the photograph that was pressed there.
  if (watched == ui_->Image1 && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton &&
        ui_->Image1->rect().contains(mouse->position().toPoint())) {
      runHandler([this] { Image1Click(); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TAddData::keyPressEvent(QKeyEvent* event) {
  // The window has no cancel button: Escape must not throw away a half-typed recipe.
  if (event->key() == Qt::Key_Escape) return event->accept();
  QDialog::keyPressEvent(event);
}

void TAddData::showEvent(QShowEvent* event) {
  if (!placed_) {
    centreOnScreen(this);
    placed_ = true;
  }
  QDialog::showEvent(event);
}

}  // namespace kelpo
