/*
 * Provides the dialog that chooses a cookbook's title and categories, and the function that prints
 * it. Every category is listed as a checkable item and starts ticked. CheckBox1 switches between
 * the whole catalogue and the ticked list, and Button1 is enabled only while it can produce a book
 * with recipes. printCookbook runs the dialog modally and reads chosenCategories and bookTitle
 * only after it is accepted. It then builds a Cookbook and shows the preview only when preparing
 * that Cookbook succeeds.
 */
#include "app/cookbook_form.h"

#include <QListWidget>
#include <QPushButton>

#include "app/cookbook/cookbook.h"
#include "ui_cookbook_form.h"

namespace kelpo::recipes {

TCookbookForm::TCookbookForm(const QStringList& categories, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::TCookbookForm>()) {
  ui_->setupUi(this);
  // Fixed at the size the ui layout gives, so the window cannot be resized.
  setFixedSize(size());
  for (const QString& category : categories) {
    auto* item = new QListWidgetItem(category, ui_->ListBox1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  // The list starts disabled; only allToggled enables it, and only when CheckBox1 is turned off.
  ui_->ListBox1->setEnabled(false);
  connect(ui_->CheckBox1, &QCheckBox::toggled, this, &TCookbookForm::allToggled);
  // itemChanged also fires on a change of check state, so unticking the last category disables
  // Button1 at once.
  connect(ui_->ListBox1, &QListWidget::itemChanged, this, &TCookbookForm::updateButton);
  connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TCookbookForm::~TCookbookForm() = default;

void TCookbookForm::allToggled(bool all) {
  ui_->ListBox1->setEnabled(!all);
  updateButton();
}

// A book of no category would be a cover and nothing else.
void TCookbookForm::updateButton() {
  ui_->Button1->setEnabled(ui_->CheckBox1->isChecked() || !chosenCategories().isEmpty());
}

QStringList TCookbookForm::chosenCategories() const {
  QStringList chosen;
  // With CheckBox1 on, the result is empty even though items are ticked; Cookbook reads an empty
  // list as every category.
  if (ui_->CheckBox1->isChecked()) return chosen;
  for (int i = 0; i < ui_->ListBox1->count(); ++i)
    if (ui_->ListBox1->item(i)->checkState() == Qt::Checked)
      chosen.append(ui_->ListBox1->item(i)->text());
  return chosen;
}

// Trimmed so that a title of blanks only counts as empty and the template's title is used.
QString TCookbookForm::bookTitle() const { return ui_->Edit1->text().trimmed(); }

void printCookbook(QWidget* owner, Connection* connection, const QString& folder,
                   const QStringList& categories) {
  TCookbookForm form(categories, owner);
  // A cancelled dialog builds no book at all.
  if (form.exec() != QDialog::Accepted) return;
  CookbookOptions options;
  options.categories = form.chosenCategories();
  options.title = form.bookTitle();
  // The book lives on the stack, so its query and report, which are its children, are destroyed
  // when this function returns.
  Cookbook book(connection, folder, options);
  // Prepared in the progress window and shown in the preview, from which it is printed.
  if (book.prepare()) book.report().ShowPreparedReport();
}

}  // namespace kelpo::recipes
