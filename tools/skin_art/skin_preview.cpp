// A sample window skinned by the skin engine itself: its frame, caption, title-bar buttons and
// menu bar are drawn by the skinned frame, its controls by their skin objects, so what the
// preview shows is what the program's windows show.
#include "tools/skin_art/skin_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "skin/skin_control.h"
#include "skin/skin_data.h"
#include "skin/skin_form.h"

namespace kelpo::skin::tools {
namespace {

// The sample's controls, placed by hand in its contents rectangle.
void fill(QMainWindow& window) {
  QMenuBar* bar = window.menuBar();
  for (const char* title : {"文件(&F)", "查询(&S)", "帮助(&H)"})
    bar->addMenu(QString::fromUtf8(title));
  auto* centre = new QWidget(&window);
  window.setCentralWidget(centre);
  const char* captions[] = {"添加", "查询", "不可用", "关闭"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(captions[i]), centre);
    b->setGeometry(12 + i * 82, 12, 75, 25);
    b->setEnabled(i != 2);
  }
  auto* check = new QCheckBox(QString::fromUtf8("家常菜"), centre);
  check->setGeometry(12, 48, 90, 20);
  check->setChecked(true);
  auto* radio = new QRadioButton(QString::fromUtf8("按菜名"), centre);
  radio->setGeometry(110, 48, 90, 20);
  radio->setChecked(true);
  auto* edit = new QLineEdit(QString::fromUtf8("红烧肉"), centre);
  edit->setGeometry(12, 76, 160, 22);
  auto* combo = new QComboBox(centre);
  combo->addItem(QString::fromUtf8("川菜"));
  combo->setGeometry(184, 76, 140, 22);
  auto* progress = new QProgressBar(centre);
  progress->setTextVisible(false);
  progress->setValue(60);
  progress->setGeometry(12, 108, 312, 16);
  auto* memo = new QPlainTextEdit(centre);
  memo->setPlainText(QString::fromUtf8("切片，下锅。\n").repeated(20));
  memo->setGeometry(336, 12, 80, 112);
  window.statusBar()->showMessage(QString::fromUtf8("共 12 道菜"));
}

QImage skinnedSample(TSkinData& data, QSize size, bool active) {
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Kelpo 家常菜谱"));
  window.resize(size);
  fill(window);
  TWinSkinForm frame(&window, &data);
  frame.setControls(SkinControlsOf(&window, &data));
  frame.firstLayout();
  // The frame follows the window's activation as the platform reports it.
  QEvent activation(active ? QEvent::WindowActivate : QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&window, &activation);
  return window.grab().toImage();
}

}  // namespace

QImage skinPreview(TSkinData& data, int width, int height) {
  const QImage active = data.skin() ? skinnedSample(data, {width, height}, true) : QImage();
  const QImage inactive = data.skin() ? skinnedSample(data, {width, height}, false) : QImage();
  const QSize one = active.isNull() ? QSize(width, height) : active.size();
  QImage image(one.width() + 20, 2 * one.height() + 30, QImage::Format_RGB32);
  image.fill(QColor(84, 110, 122));  // a desktop
  if (active.isNull()) return image;
  QPainter p(&image);
  p.drawImage(10, 10, active);
  p.drawImage(10, one.height() + 20, inactive);
  return image;
}

}  // namespace kelpo::skin::tools
