// The catalogue window's changes to the catalogue: editing and deleting the selected recipe,
// printing it on the sheet that holds all of it, and keeping the tree current afterwards.
#include <QAction>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSet>
#include <QTreeWidget>

#include "app/add_data.h"
#include "app/catalogue/catalogue.h"
#include "app/catalogue/recipe_store.h"
#include "app/frm_main.h"
#include "app/recipe_sheet.h"
#include "platform/error.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "report/core/report.h"
#include "report/ui/preview_form.h"
#include "ui_frm_main.h"

namespace kelpo {
namespace {

int level(const QTreeWidgetItem* node) {
  int n = 0;
  for (const QTreeWidgetItem* p = node->parent(); p != nullptr; p = p->parent()) ++n;
  return n;
}

qint64 recipeId(const QTreeWidgetItem* node) {
  return node != nullptr && level(node) == 2 ? node->data(0, Qt::UserRole).toLongLong() : 0;
}

// Recipe nodes in the order the tree shows them.
QList<QTreeWidgetItem*> recipeNodes(QTreeWidget* tree) {
  QList<QTreeWidgetItem*> nodes;
  for (int r = 0; r < tree->topLevelItemCount(); ++r) {
    QTreeWidgetItem* root = tree->topLevelItem(r);
    for (int c = 0; c < root->childCount(); ++c)
      for (int d = 0; d < root->child(c)->childCount(); ++d) nodes << root->child(c)->child(d);
  }
  return nodes;
}

}  // namespace

QString TFrmMain::fullSheetNote() { return QStringLiteral("内容较长，已改用完整版式"); }

void TFrmMain::refreshTree(qint64 select) {
  QTreeWidget* tree = ui_->TreeView1;
  // What the user had open and selected, by what identifies it after the rebuild.
  const QTreeWidgetItem* current = tree->currentItem();
  const int currentLevel = current ? level(current) : -1;
  const QString currentText = current ? current->text(0) : QString();
  if (select == 0) select = recipeId(current);
  bool rootOpen = false;
  QSet<QString> open;
  if (QTreeWidgetItem* root = tree->topLevelItem(0)) {
    rootOpen = root->isExpanded();
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->isExpanded()) open << root->child(i)->text(0);
  }

  {
    const QSignalBlocker quiet(tree);
    tree->setUpdatesEnabled(false);
    try {
      fillTree();
    } catch (...) {
      tree->setUpdatesEnabled(true);
      throw;
    }
    QTreeWidgetItem* root = tree->topLevelItem(0);
    root->setExpanded(rootOpen);
    for (int i = 0; i < root->childCount(); ++i)
      if (open.contains(root->child(i)->text(0))) root->child(i)->setExpanded(true);
    tree->setUpdatesEnabled(true);
  }

  // Selecting shows the node's recipe afresh, so an edited recipe shows its new texts.
  QTreeWidgetItem* again = nullptr;
  if (select != 0) {
    for (QTreeWidgetItem* node : recipeNodes(tree))
      if (recipeId(node) == select) again = node;
  } else if (currentLevel == 1) {
    for (int i = 0; i < tree->topLevelItem(0)->childCount() && !again; ++i)
      if (tree->topLevelItem(0)->child(i)->text(0) == currentText)
        again = tree->topLevelItem(0)->child(i);
  } else if (currentLevel == 0) {
    again = tree->topLevelItem(0);
  }
  if (again != nullptr) {
    for (QTreeWidgetItem* p = again->parent(); p != nullptr; p = p->parent()) p->setExpanded(true);
    tree->setCurrentItem(again);
    tree->scrollToItem(again);
  } else if (current != nullptr) {
    // What was shown is gone.
    clearDetails();
  }
}

void TFrmMain::clearDetails() {
  ui_->TreeView1->setCurrentItem(nullptr);
  ui_->Memo1->clear();
  ui_->Memo2->clear();
  ui_->Memo3->clear();
  showPhotograph(recipes::placeholderPhotograph());
  ui_->N2->setEnabled(false);
  ui_->N14->setEnabled(false);
}

void TFrmMain::N8Click() {
  const qint64 id = recipeId(ui_->TreeView1->currentItem());
  if (id == 0) {
    showMessage(QStringLiteral("请先在“菜谱目录”中选中要修改的菜谱。"), this);
    return;
  }
  const std::optional<recipes::Recipe> recipe = store_->read(id);
  if (!recipe) {
    refreshTree();
    throw DatabaseError(fromQString(QStringLiteral("这个菜谱已不在菜谱库中")));
  }
  auto* window = new TAddData(store_, programFolder_, this, *recipe);
  bool saved = false;
  connect(window, &TAddData::recipeSaved, this, [&saved] { saved = true; });
  runWindow(window);
  if (saved) refreshTree(id);
}

void TFrmMain::N7Click() {
  QTreeWidget* tree = ui_->TreeView1;
  QTreeWidgetItem* node = tree->currentItem();
  const qint64 id = recipeId(node);
  if (id == 0) {
    showMessage(QStringLiteral("请先在“菜谱目录”中选中要删除的菜谱。"), this);
    return;
  }
  if (messageBox(QStringLiteral("确定删除菜谱“%1”吗？").arg(node->text(0)),
                 QGuiApplication::applicationDisplayName(), MessageIcon::Question,
                 QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No) != QMessageBox::Yes)
    return;
  // The recipe after it in the tree is shown next; after the last one, the one before it.
  const QList<QTreeWidgetItem*> nodes = recipeNodes(tree);
  const qsizetype at = nodes.indexOf(node);
  qint64 next = 0;
  if (at + 1 < nodes.size()) next = recipeId(nodes[at + 1]);
  else if (at > 0) next = recipeId(nodes[at - 1]);
  // The photograph file stays: it is the user's, and another recipe may show it too.
  store_->remove(id);
  if (next == 0) clearDetails();
  refreshTree(next);
}

void TFrmMain::N2Click() {
  // The stored sheet as designed when every text fits its box; a recipe it would cut gets the
  // full sheet instead, and the preview says so.
  if (!recipeSheetCutsText(*frReport1)) {
    frReport1->ShowPreparedReport();
    return;
  }
  frReport1->emfPages.clear();
  showFullSheet(fullSheetNote());
}

void TFrmMain::N14Click() { showFullSheet(QString()); }

void TFrmMain::showFullSheet(const QString& note) {
  report::TfrReport* full = fullRecipeSheet(*this, programFolder_);
  full->setProperty(report::kPreviewNoteProperty, note);
  full->ShowReport();
}

}  // namespace kelpo
