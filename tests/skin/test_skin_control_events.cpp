// A skinned control keeps its events for everyone else who watches it: a filter the
// application installed before the skin (a dialog watching its page box) still sees focus,
// pointer enter and leave and keys, and the control still handles them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <functional>
#include <map>

#include "skin/skin_control.h"
#include "skin/skin_control_set.h"
#include "skin/skin_data.h"
#include "tests/skin/support_controls.h"

namespace kelpo::skin {
namespace {

using namespace testing;

// Counts the events of each type it sees on the control, and lets them all go on.
class Watcher : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    ++seen[event->type()];
    return false;
  }
  std::map<QEvent::Type, int> seen;
};

// Counts the key presses the control itself handled.
template <typename W>
class Counting : public W {
 public:
  using W::W;
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    ++keys;
    W::keyPressEvent(e);
  }
};

class SkinControlEvents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureApplication(); }
  void SetUp() override {
    form.resize(320, 240);
    data = loadSkin(&form, controlSkin());
    ASSERT_TRUE(data->loaded()) << data->lastError();
  }
  QWidget form;
  TSkinData* data = nullptr;
};

TEST_F(SkinControlEvents, AnApplicationFilterOnASkinnedControlOfEachKindSeesItsEvents) {
  struct Case {
    const char* kind;
    std::function<QWidget*(QWidget*, int*&)> make;
  };
  const Case cases[] = {
      {"push button",
       [](QWidget* p, int*& keys) {
         auto* w = new Counting<QPushButton>(QStringLiteral("确认"), p);
         keys = &w->keys;
         return w;
       }},
      {"speed button",
       [](QWidget* p, int*& keys) {
         auto* w = new Counting<QToolButton>(p);
         keys = &w->keys;
         return w;
       }},
      {"check box",
       [](QWidget* p, int*& keys) {
         auto* w = new Counting<QCheckBox>(QStringLiteral("对齐"), p);
         keys = &w->keys;
         return w;
       }},
      {"radio button",
       [](QWidget* p, int*& keys) {
         auto* w = new Counting<QRadioButton>(QStringLiteral("全部"), p);
         keys = &w->keys;
         return w;
       }},
      {"combo box",
       [](QWidget* p, int*& keys) {
         auto* w = new Counting<QComboBox>(p);
         w->addItems({QStringLiteral("全部页"), QStringLiteral("奇数页")});
         keys = &w->keys;
         return w;
       }},
      {"edit",
       [](QWidget* p, int*& keys) {
         auto* w = new Counting<QLineEdit>(p);
         keys = &w->keys;
         return w;
       }},
      {"spin edit",
       [](QWidget* p, int*& keys) {
         auto* w = new Counting<QSpinBox>(p);
         keys = &w->keys;
         return w;
       }},
      {"memo with scroll bars",
       [](QWidget* p, int*& keys) {
         auto* w = new Counting<QPlainTextEdit>(p);
         w->setPlainText(QStringLiteral("一\n").repeated(40));
         keys = &w->keys;
         return w;
       }},
      {"track bar",
       [](QWidget* p, int*& keys) {
         auto* w = new Counting<QSlider>(Qt::Horizontal, p);
         keys = &w->keys;
         return w;
       }},
      {"progress bar",
       [](QWidget* p, int*& keys) {
         auto* w = new Counting<QProgressBar>(p);
         keys = &w->keys;
         return w;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    int* keys = nullptr;
    QWidget* control = c.make(&form, keys);
    control->setGeometry(10, 10, 150, 60);
    control->setFocusPolicy(Qt::StrongFocus);
    Watcher watcher;
    control->installEventFilter(&watcher);  // before the skin, as a dialog's own filter is
    form.show();
    auto set = SkinControlsOf(&form, data);
    ASSERT_NE(static_cast<TSkinControlSet*>(set.get())->skinControlOf(control), nullptr);

    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(control, &focusIn);
    sendEnter(control);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(control, &key);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(control, &space);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(control, &spaceUp);
    sendLeave(control);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(control, &focusOut);

    for (QEvent::Type type : {QEvent::FocusIn, QEvent::Enter, QEvent::KeyPress, QEvent::KeyRelease,
                              QEvent::Leave, QEvent::FocusOut})
      EXPECT_EQ(watcher.seen[type], type == QEvent::KeyPress ? 2 : 1) << "event type " << type;
    EXPECT_EQ(*keys, 2) << "the control handles its keys itself";
    set.reset();
    delete control;
  }
}

// The skin still shows what it notes on the way: a hot button and a focused edit are drawn in
// their frames while the events also went on to the application.
TEST_F(SkinControlEvents, TheSkinStillShowsHotAndFocusedStates) {
  auto* button = new QPushButton(QStringLiteral("确认"), &form);
  button->setGeometry(10, 10, 80, 26);
  Watcher watcher;
  button->installEventFilter(&watcher);
  form.show();
  auto set = SkinControlsOf(&form, data);
  sendEnter(button);
  EXPECT_EQ(pixel(button, {1, 1}), artColour(Art::Button, 4));
  sendLeave(button);
  EXPECT_EQ(pixel(button, {1, 1}), artColour(Art::Button, 1));
  EXPECT_EQ(watcher.seen[QEvent::Enter], 1);
  EXPECT_EQ(watcher.seen[QEvent::Leave], 1);
}

}  // namespace
}  // namespace kelpo::skin
