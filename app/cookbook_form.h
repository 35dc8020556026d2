// The window of 文件 → 打印菜谱集…: the book's title and the categories it holds (all, or those
// ticked), then the cookbook prepared and shown in the preview.
#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TCookbookForm;
}

namespace kelpo {
class Connection;
}

namespace kelpo::recipes {

class TCookbookForm : public QDialog {
  Q_OBJECT
 public:
  // `categories` in the catalogue's order; every one is ticked at first.
  explicit TCookbookForm(const QStringList& categories, QWidget* owner = nullptr);
  ~TCookbookForm() override;

  // The ticked categories; empty when the book holds all of them.
  QStringList chosenCategories() const;
  // The title typed; empty for the template's own.
  QString bookTitle() const;

 private:
  void allToggled(bool all);
  void updateButton();
  std::unique_ptr<Ui::TCookbookForm> ui_;
};

// Asks for the book's categories and prints the cookbook of the catalogue on `connection` (whose
// photographs lie below `folder`) through the preview, as the print of one recipe does.
void printCookbook(QWidget* owner, Connection* connection, const QString& folder,
                   const QStringList& categories);

}  // namespace kelpo::recipes
