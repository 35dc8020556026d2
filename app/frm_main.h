// The catalogue window: the category tree and the selected recipe's details.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "platform/database.h"

class QDialog;
class QLabel;
class QTreeWidgetItem;

namespace Ui {
class TFrmMain;
}

namespace kelpo {

class PhotoLoader;
namespace recipes {
class Catalogue;
class RecipeSearch;
}
namespace report {
class TfrReport;
}

class TFrmMain : public QMainWindow {
  Q_OBJECT
 public:
  // Opens the catalogue in `catalogueFolder` (Kelpo.db there; pictures resolved against it)
  // and the detail query (a missing database raises DatabaseError), then builds the tree. A
  // failure while building shows the start-up message and asks the program to end:
  // terminating() tells so. Without a folder, the user's catalogue folder.
  explicit TFrmMain(QWidget* parent = nullptr);
  explicit TFrmMain(const QString& catalogueFolder, QWidget* parent = nullptr);
  ~TFrmMain() override;

  bool terminating() const { return terminating_; }

  // The folder pictures are resolved against; the catalogue folder unless set.
  void setProgramFolder(const QString& folder) { programFolder_ = folder; }
  QString programFolder() const { return programFolder_; }

  // How web pages are opened (the desktop's default handler) and how a secondary window is
  // run (modally); tests replace both to watch instead of block.
  using Opener = std::function<void(const QString& address)>;
  void setOpener(Opener opener) { opener_ = std::move(opener); }
  using WindowRunner = std::function<void(QDialog& window)>;
  void setWindowRunner(WindowRunner runner) { runner_ = std::move(runner); }

  Connection* connection() const { return ADOConnect; }
  recipes::Catalogue* catalogue() const { return store_; }
  // The catalogue's search, built once the tree is (null before).
  recipes::RecipeSearch* recipeSearch() const { return search_.get(); }
  Query* detailQuery() const { return ADOQuery3; }
  Ui::TFrmMain* ui() const { return ui_.get(); }
  // The picture the photograph box shows.
  QImage photograph() const { return photograph_; }
  // Loads the photographs of selected recipes.
  PhotoLoader* photoLoader() const { return photoLoader_; }

  static QString cookingProgrammePage();
  static QString authorHomePage();

  // Handlers; failures leave them as exceptions (the connected signals report them).
  void FormCreate();
  void TreeView1Change(QTreeWidgetItem* node);
  void N2Click();   // 打印
  void N14Click();  // 打印完整菜谱
  void N6Click();   // 添加
  void N7Click();   // 删除
  void N8Click();   // 修改
  void N9Click();   // 查询
  void N13Click();  // 说明

  // Builds the tree again from the catalogue, keeping the expanded categories and the selected
  // node; `select`, when given, is the recipe to select instead. Failures are raised.
  void refreshTree(qint64 select = 0);

  // The status note the preview of a recipe sheet shows when the full sheet stands in for the
  // stored one.
  static QString fullSheetNote();

 private:
  void fillTree();
  void showFullSheet(const QString& note);
  void clearDetails();
  void showPhotograph(const QImage& image);
  void openDetail(const QString& sql, const QVariantList& parameters);
  void runWindow(QDialog* window);

  std::unique_ptr<Ui::TFrmMain> ui_;
  Connection* ADOConnect = nullptr;
  Query* ADOQuery3 = nullptr;
  recipes::Catalogue* store_ = nullptr;
  std::unique_ptr<recipes::RecipeSearch> search_;
  report::TfrReport* frReport1 = nullptr;
  QImage photograph_;
  PhotoLoader* photoLoader_ = nullptr;
  QString programFolder_;
  Opener opener_;
  WindowRunner runner_;
  bool terminating_ = false;
};

}  // namespace kelpo
