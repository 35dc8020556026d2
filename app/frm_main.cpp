// The catalogue window's handlers: tree building, selection, menus.
#include "app/frm_main.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTreeWidget>

#include "app/add_data.h"
#include "app/catalogue/catalogue.h"
#include "app/catalogue/catalogue_folder.h"
#include "app/catalogue/recipe_search.h"
#include "app/catalogue/recipe_store.h"
#include "app/cookbook_form.h"
#include "app/form_helpers.h"
#include "app/kelpo_application.h"
#include "app/my_soft.h"
#include "app/photo_loader.h"
#include "app/seach.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "report/core/report.h"
#include "report/expr/datasets.h"
#include "resources/skin/stored_skin.h"
#include "skin/skin_data.h"
#include "ui_frm_main.h"

namespace kelpo {
namespace {

const char* const kContactLine = "Kelpo 家常菜谱";
const char* const kContactAddress = "联系作者：kelpo@example.org";

QLabel* statusPanel(const QString& text, QWidget* owner) {
  auto* panel = new QLabel(text, owner);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return panel;
}

}  // namespace

QString TFrmMain::cookingProgrammePage() {
  return QStringLiteral("https://example.org/cooking-programme/");
}
QString TFrmMain::authorHomePage() { return QStringLiteral("https://example.org/kelpo/"); }

TFrmMain::TFrmMain(QWidget* parent) : TFrmMain(recipes::catalogueFolder(), parent) {}

TFrmMain::TFrmMain(const QString& catalogueFolder, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TFrmMain>()),
      programFolder_(catalogueFolder.endsWith(u'/') ? catalogueFolder : catalogueFolder + u'/'),
      opener_(&shellOpen),
      runner_([](QDialog& window) { window.exec(); }) {
  ui_->setupUi(this);
  setFont(pixelFont(QStringLiteral("宋体"), 13));
  for (QLabel* label : {ui_->Label1, ui_->Label2})
    label->setFont(pixelFont(QStringLiteral("宋体"), 19, true));
  for (QGroupBox* box : {ui_->GroupBox1, ui_->GroupBox2}) captionOnFrame(box);
  showWholeNodeTexts(ui_->TreeView1);
  // Menus are windows of their own and do not take the window's font by themselves.
  for (QMenu* menu : ui_->MainMenu1->findChildren<QMenu*>()) menu->setFont(font());
  // Tab leaves the tips box instead of typing into it.
  ui_->Memo3->setTabChangesFocus(true);
  // A fixed-size window with a system menu and a minimize box, no maximize box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The client area is 688 x 437 with the status bar's 22 pixels at its bottom.
  ui_->centralWidget->setFixedSize(688, 437 - 22);
  ui_->StatusBar1->setFixedHeight(22);
  QLabel* left = statusPanel(QString::fromUtf8(kContactLine), this);
  left->setFixedWidth(150);
  ui_->StatusBar1->addWidget(left);
  ui_->StatusBar1->addWidget(statusPanel(QString::fromUtf8(kContactAddress), this), 1);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }

  showPhotograph(recipes::placeholderPhotograph());
  photoLoader_ = new PhotoLoader(this);

  ADOConnect = new Connection(this);
  ADOConnect->setObjectName(QStringLiteral("ADOConnect"));
  ADOConnect->setConnectionString(recipes::connectionStringFor(programFolder_));
  ADOQuery3 = new Query(this);
  ADOQuery3->setObjectName(QStringLiteral("ADOQuery3"));
  ADOQuery3->setConnection(ADOConnect);

  // The skin data component decodes the skin stored with the window and switches skinning on
  // for every window the program opens.
  auto* SkinData1 = new skin::TSkinData(this);
  SkinData1->setObjectName(QStringLiteral("SkinData1"));
  SkinData1->setActive(true);
  SkinData1->setSkinControls(
      skin::TSkinControls::all().without(skin::xcSystemMenu).without(skin::xcReportWindows));
  SkinData1->readSkinStream(storedSkinStream());
  SkinData1->formDataLoaded();

  // The connection and the detail query open with the window; a failure leaves the
  // constructor, before any handler runs.
  ADOConnect->open();
  ADOQuery3->setSql(QString::fromUtf8(recipes::kAllRecipes));
  ADOQuery3->open();
  // The tree is built, and every change written, through the recipe store on this connection.
  store_ = new recipes::Catalogue(ADOConnect, programFolder_, this);
  store_->setObjectName(QStringLiteral("Catalogue"));

  // The report component reads the recipe template stored with the window once the detail
  // query runs, and walks that query through its report dataset.
  auto* sheetReport = frReport1 = new report::TfrReport(this);
  sheetReport->setObjectName(QStringLiteral("frReport1"));
  QFile storedTemplate(QStringLiteral(":/report/recipe_template.frf"));
  if (storedTemplate.open(QIODevice::ReadOnly)) {
    const QByteArray form = storedTemplate.readAll();
    sheetReport->readReportForm(
        std::string_view(form.constData(), static_cast<std::size_t>(form.size())));
  }
  auto* frDBDataSet1 = new report::TfrDBDataSet(this);
  frDBDataSet1->setObjectName(QStringLiteral("frDBDataSet1"));
  frDBDataSet1->SetDataSet(ADOQuery3);
  sheetReport->Dataset = frDBDataSet1;

  connect(ui_->TreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node) { runHandler([&] { TreeView1Change(node); }); });
  connect(ui_->N2, &QAction::triggered, this, [this] { runHandler([this] { N2Click(); }); });
  connect(ui_->N14, &QAction::triggered, this, [this] { runHandler([this] { N14Click(); }); });
  connect(ui_->N15, &QAction::triggered, this, [this] {
    runHandler([this] {
      recipes::printCookbook(this, store_->connection(), store_->folder(), store_->categories());
    });
  });
  connect(ui_->N4, &QAction::triggered, this, &QWidget::close);
  connect(ui_->N6, &QAction::triggered, this, [this] { runHandler([this] { N6Click(); }); });
  connect(ui_->N7, &QAction::triggered, this, [this] { runHandler([this] { N7Click(); }); });
  connect(ui_->N8, &QAction::triggered, this, [this] { runHandler([this] { N8Click(); }); });
  connect(ui_->N9, &QAction::triggered, this, [this] { runHandler([this] { N9Click(); }); });
  connect(ui_->N11, &QAction::triggered, this, [this] { opener_(cookingProgrammePage()); });
  connect(ui_->N12, &QAction::triggered, this, [this] { opener_(authorHomePage()); });
  connect(ui_->N13, &QAction::triggered, this, [this] { runHandler([this] { N13Click(); }); });

  FormCreate();
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::fillTree() {
  QTreeWidget* tree = ui_->TreeView1;
  tree->clear();
  auto* root = new QTreeWidgetItem(tree, QStringList(QStringLiteral("Kelpo")));
  // Each node shows its whole text as a tool tip too, for a tree scrolled sideways.
  const auto node = [](const QString& text, QTreeWidgetItem* parent = nullptr) {
    auto* item = new QTreeWidgetItem(parent, QStringList(text));
    item->setToolTip(0, text);
    return item;
  };
  // One pass over the recipes, grouped by category: one statement however many categories.
  std::vector<recipes::Recipe> all = store_->recipes();
  QHash<QString, QList<QTreeWidgetItem*>> dishes;
  for (const recipes::Recipe& r : all) {
    // The node knows its row, so editing and deleting reach that row even where another
    // program stored two recipes of one name.
    QTreeWidgetItem* dish = node(r.name);
    dish->setData(0, Qt::UserRole, QVariant::fromValue(r.id));
    dishes[r.category] << dish;
  }
  QSet<QString> shown;
  for (const QString& category : store_->categories()) {
    // A category stored once as text and once as bytes is one node.
    if (shown.contains(category)) continue;
    shown.insert(category);
    node(category, root)->addChildren(dishes.take(category));
  }
  // Every recipe's category is among the distinct ones; anything else would be a leak.
  for (QList<QTreeWidgetItem*>& rest : dishes) qDeleteAll(rest);
}

void TFrmMain::FormCreate() {
  QTreeWidget* tree = ui_->TreeView1;
  const QSignalBlocker quiet(tree);
  // One repaint for the whole tree instead of one per node.
  tree->setUpdatesEnabled(false);
  try {
    fillTree();
  } catch (const std::exception& e) {
    tree->setUpdatesEnabled(true);
    // The reason goes in parentheses after the message, as the program's other messages have it.
    messageBox(
        QString::fromUtf8("找不到数据库，引起该问题的原因是数据库文件可能被人为删除或改名.") +
            QStringLiteral("（%1）").arg(toQString(e.what())),
        QString::fromUtf8("无法打开数据库"), MessageIcon::None, QMessageBox::Ok, this);
    // The program ends instead of entering its message loop (see the start-up).
    terminating_ = true;
    return;
  }
  tree->setCurrentItem(nullptr);
  tree->setUpdatesEnabled(true);
  // The search index is built with the catalogue and follows its changes, so every search,
  // the first included, is quick.
  search_ = std::make_unique<recipes::RecipeSearch>(*store_);
}

void TFrmMain::openDetail(const QString& sql, const QVariantList& parameters) {
  ADOQuery3->close();
  ADOQuery3->clearSql();
  ADOQuery3->setSql(sql);
  ADOQuery3->setParameters(parameters);
  ADOQuery3->open();
}

void TFrmMain::TreeView1Change(QTreeWidgetItem* node) {
  if (node == nullptr) return;
  ui_->TreeView1->setFocus();
  int level = 0;
  for (QTreeWidgetItem* p = node->parent(); p != nullptr; p = p->parent()) ++level;
  if (level == 0) {
    openDetail(QString::fromUtf8(recipes::kAllRecipes), {});
  } else if (level == 1) {
    openDetail(QString::fromUtf8(recipes::kRecipesOfCategory), {node->text(0)});
  } else {
    openDetail(QString::fromUtf8(recipes::kOneRecipe), {node->text(0), node->parent()->text(0)});
  }
  // Only a recipe can be printed.
  ui_->N2->setEnabled(level == 2);
  ui_->N14->setEnabled(level == 2);
  ui_->Memo1->setPlainText(recipes::fromStoredLines(ADOQuery3->text(QStringLiteral("配料"))));
  ui_->Memo2->setPlainText(recipes::fromStoredLines(ADOQuery3->text(QStringLiteral("方法"))));
  // A picture that cannot be loaded stops the handler here: the photograph and the tips keep
  // what they showed. A photograph that takes long to decode is shown, with the tips, when it
  // arrives, so that the window answers meanwhile.
  const QString folder = programFolder_, stored = ADOQuery3->text(QStringLiteral("图片"));
  const QString name = ADOQuery3->text(QStringLiteral("菜谱"));
  const QString tips = recipes::fromStoredLines(ADOQuery3->text(QStringLiteral("提示")));
  const QSize shown = ui_->Image1->size() * ui_->Image1->devicePixelRatioF();
  auto load = [folder, stored, name, shown] {
    return recipes::recipePhotograph(folder, stored, name, shown);
  };
  photoLoader_->request(std::move(load), [this, tips](const QImage& image) {
    showPhotograph(image);
    ui_->Memo3->setPlainText(tips);
  });
}

void TFrmMain::runWindow(QDialog* window) {
  // Owned by this window while shown; gone when it closes. Nothing here is refreshed after.
  std::unique_ptr<QDialog> owned(window);
  runner_(*owned);
}

void TFrmMain::N6Click() {
  runWindow(new TAddData(store_, programFolder_, this));
  // What was added shows at once.
  refreshTree();
}
void TFrmMain::N9Click() { runWindow(new TSeach(ADOConnect, programFolder_, search_.get(), this)); }
void TFrmMain::N13Click() { runWindow(new TMySoft(this)); }

void TFrmMain::showPhotograph(const QImage& image) {
  photograph_ = image;
  showStretched(ui_->Image1, image);
}

}  // namespace kelpo
