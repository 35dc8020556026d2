// The print road's dialogs skinned with Kelpo's own skin, driven by their widgets: a typed page
// range, the copies arrows, the file dialogs' tool buttons, the buttons of a dialog's button
// row, and captions and texts that fit. With KELPO_SHOTS_DIR set, each dialog is saved there.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/open_picture_dialog.h"
#include "report/core/report.h"
#include "report/ui/preview_form.h"
#include "report/ui/print_form.h"
#include "report/ui/print_run.h"
#include "report/ui/printer.h"
#include "report/ui/printer_properties_dialog.h"
#include "report/ui/toolbar_controls.h"
#include "resources/skin/stored_skin.h"
#include "skin/skin_button.h"
#include "skin/skin_control.h"
#include "skin/skin_control_set.h"
#include "skin/skin_data.h"
#include "skin/skin_form.h"
#include "tests/app/window_fixture.h"
#include "tests/report/ui/fake_printer_backend.h"

namespace kelpo::testing_windows {
namespace {

using report::TfrPrintForm;
using skin::TSkinControlSet;

class SkinnedDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    application();
    data.readSkinStream(storedSkinStream());
    ASSERT_TRUE(data.loaded()) << data.lastError();
    printer.attach();
  }
  void TearDown() override {
    report::TfrReport::setPrintHook({});
    frames.clear();
  }

  // Skins `window` as the skin manager does when it is first activated: the frame, then its
  // controls; the window is then the active one.
  skin::TWinSkinForm* skinned(QWidget* window, const char* shot) {
    window->show();
    auto frame = std::make_unique<skin::TWinSkinForm>(window, &data);
    frame->setControls(skin::SkinControlsOf(window, &data));
    frame->firstLayout();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    if (const QByteArray dir = qgetenv("KELPO_SHOTS_DIR"); !dir.isEmpty())
      window->grab().save(QString::fromLocal8Bit(dir) + "/skinned-" + shot + ".png");
    frames.push_back(std::move(frame));
    return frames.back().get();
  }
  TSkinControlSet* controlsOf(skin::TWinSkinForm* frame) {
    return static_cast<TSkinControlSet*>(frame->controls());
  }

  skin::TSkinData data;
  report::testing::FakePrinterBackend::State state;
  report::TfrPrinter printer{std::make_unique<report::testing::FakePrinterBackend>(&state)};
  std::vector<std::unique_ptr<skin::TWinSkinForm>> frames;
};

TEST_F(SkinnedDialogs, APageRangeTypedIntoTheSkinnedPrintDialogPrintsOnlyThosePages) {
  report::TfrReport report;
  report::TfrPage a4;
  a4.changePaper(9, 2100, 2970, 7, 0);
  for (int i = 0; i < 6; ++i) report.emfPages.add(a4);
  report::TfrReport::TfrPrintJob job;
  bool printed = false;
  report::TfrReport::setPrintHook([&](report::TfrReport& r) {
    job = r.printJob;
    printed = true;
  });

  TfrPrintForm dialog(nullptr, &printer);
  dialog.setCopies(2);
  skin::TWinSkinForm* frame = skinned(&dialog, "print-dialog");
  auto* pages = dialog.findChild<QLineEdit*>(QStringLiteral("E2"));
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Button1"));
  ASSERT_TRUE(pages && ok);
  ASSERT_NE(controlsOf(frame)->skinControlOf(pages), nullptr);
  ASSERT_NE(controlsOf(frame)->skinControlOf(ok), nullptr);

  QTest::mouseClick(pages, Qt::LeftButton);
  QTest::keyClicks(pages, QStringLiteral("1"));
  EXPECT_EQ(dialog.pageChoice(), TfrPrintForm::PageChoice::List);
  EXPECT_EQ(dialog.pageText(), QStringLiteral("1"));
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  dialog.print(report, 1);
  ASSERT_TRUE(printed);
  const report::TfrPageSet set = report::parsePageList(QString::fromStdString(job.pageNumbers), 6);
  int chosen = 0;
  for (int page = 1; page <= 6; ++page) chosen += set.contains(page);
  EXPECT_EQ(chosen * job.copies, 2) << "sheets for page 1 twice";
}

// The copies arrows keep their black arrows under the skin's button face.
TEST_F(SkinnedDialogs, CopiesArrowsShowTheirArrows) {
  TfrPrintForm dialog(nullptr, &printer);
  skin::TWinSkinForm* frame = skinned(&dialog, "print-dialog-arrows");
  for (const char* name : {"frSpeedButton1", "frSpeedButton2"}) {
    SCOPED_TRACE(name);
    auto* arrow = dialog.findChild<report::TfrSpeedButton*>(QString::fromLatin1(name));
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(controlsOf(frame)->skinControlOf(arrow), nullptr);
    const QImage image = arrow->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) black += image.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_EQ(black, 1 + 3 + 5 + 7) << "the arrow's pixels";
  }
}

// The tool buttons beside "查找范围" (back, forward, up, new folder, the two views) show their
// icons when the file dialog is skinned.
TEST_F(SkinnedDialogs, FileDialogToolButtonsKeepTheirIcons) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  skin::TWinSkinForm* frame = skinned(&dialog, "file-dialog");
  const QList<QToolButton*> tools = dialog.findChildren<QToolButton*>();
  int checked = 0;
  for (QToolButton* tool : tools) {
    if (!tool->isVisible() || tool->icon().isNull()) continue;
    SCOPED_TRACE(tool->objectName().toStdString());
    ASSERT_NE(controlsOf(frame)->skinControlOf(tool), nullptr);
    const QImage withIcon = tool->grab().toImage();
    const QIcon icon = tool->icon();
    tool->setIcon(QIcon());
    const QImage without = tool->grab().toImage();
    tool->setIcon(icon);
    EXPECT_NE(withIcon, without) << "the icon is not drawn";
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

// The buttons of a dialog's button row are skinned like every other push button.
TEST_F(SkinnedDialogs, ButtonRowsAreSkinned) {
  OpenPictureDialog chooser;
  report::PrinterPropertiesDialog properties(QStringLiteral("Office"), {}, {{9, "A4"}},
                                             {{1, "Upper"}}, {});
  for (QDialog* dialog : std::initializer_list<QDialog*>{&chooser, &properties}) {
    skin::TWinSkinForm* frame =
        skinned(dialog, dialog == &chooser ? "picture-chooser" : "printer-properties");
    auto* row = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(row, nullptr);
    const QList<QAbstractButton*> buttons = row->buttons();
    ASSERT_GE(buttons.size(), 2);
    for (QAbstractButton* b : buttons)
      EXPECT_NE(controlsOf(frame)->skinControlOf(b), nullptr) << b->text().toStdString();
  }
}

// "添加成功！" under the caption "Kelpo": the box is wide enough for the whole caption.
TEST_F(SkinnedDialogs, MessageBoxShowsItsWholeCaption) {
  QMessageBox box;
  box.setWindowTitle(QStringLiteral("Kelpo"));
  box.setText(QStringLiteral("添加成功！"));
  box.setStandardButtons(QMessageBox::Ok);
  skin::TWinSkinForm* frame = skinned(&box, "message-box");
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the box sizes itself again
  box.grab();                                                     // paints the caption
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const int need = QFontMetrics(font).horizontalAdvance(QStringLiteral("  Kelpo"));
  EXPECT_GE(frame->captionTextRect().width(), need);
}

// The zoom button, 60 pixels wide, shows "139%" beside its glyph without cutting it off.
TEST_F(SkinnedDialogs, ZoomButtonShowsItsWholeCaption) {
  report::TfrReport report;
  report::TfrPage a4;
  a4.changePaper(9, 2100, 2970, 7, 0);
  report.emfPages.add(a4);
  report::TfrPreviewForm::lastScale() = 1.39;
  report::TfrPreviewForm::lastZoom() = report::TfrPreviewZoom::pzPercent;
  report::TfrPreviewForm preview;
  preview.resize(800, 600);
  preview.attach(report);
  skin::TWinSkinForm* frame = skinned(&preview, "preview-zoom");
  auto* zoom = preview.findChild<report::TfrSpeedButton*>(QStringLiteral("ZoomBtn"));
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(controlsOf(frame)->skinControlOf(zoom), nullptr);
  ASSERT_EQ(zoom->caption(), QStringLiteral("139%"));
  // The layout the skinned button draws with, on the button's own glyph, font and settings.
  const QSize glyph(zoom->glyph().width() / zoom->numGlyphs(), zoom->glyph().height());
  const QSize text = QFontMetrics(zoom->font()).size(Qt::TextShowMnemonic, zoom->caption());
  const skin::GlyphLayout g = skin::layoutGlyph(zoom->rect(), glyph, text, zoom->buttonLayout(),
                                                zoom->margin(), zoom->spacing(), true);
  EXPECT_GE(g.glyph.x(), 0);
  EXPECT_GE(g.text.left(), g.glyph.x() + glyph.width());
  EXPECT_GE(g.text.width(), text.width()) << "the caption is cut off";
  EXPECT_LE(g.text.right(), zoom->rect().right());
  // The zoom menu draws 页宽, 全页 and 双页 in the preview's face, as the percentages: the
  // face the menu's items are drawn in is the preview's, whose Chinese characters it holds.
  auto* menu = preview.findChild<QMenu*>(QStringLiteral("ProcMenu"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(QFontInfo(menu->font()).family(), QFontInfo(preview.font()).family());
  EXPECT_EQ(QFontInfo(menu->font()).pixelSize(), QFontInfo(preview.font()).pixelSize());
  report::TfrPreviewForm::lastScale() = 1.0;
}

}  // namespace
}  // namespace kelpo::testing_windows
