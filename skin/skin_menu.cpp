// The skinned menu bar: its buttons, painting, opening the menus and switching between them.
#include "skin/skin_menu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

#include "skin/skin_data.h"
#include "skin/skin_form.h"
#include "skin/skin_manager.h"

namespace kelpo::skin {
namespace {

// Finds the Alt letter of a caption: the first '&' followed by anything but another '&',
// upper-cased. A "&&" pair is a literal ampersand and is stepped over as a whole, so "Save &&
// &Quit" gives 'Q'. A caption with no mnemonic, or one ending in a single '&', gives a null QChar.
QChar accelerator(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toUpper();
    ++i;
  }
  return {};
}

// Strips mnemonic markers for measuring: "&&" pairs are parked as U+FFFF, the single '&' markers
// are removed, then each pair comes back as one '&'. For example, "&File && Edit" becomes "File &
// Edit".
QString withoutMnemonic(QString text) {
  text.replace(QLatin1String("&&"), QString(QChar(0xFFFF)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0xFFFF), QLatin1Char('&'));
  return text;
}

}  // namespace

// Takes a snapshot of the action's text, enabled and visible state, which only rebuild()
// refreshes. `index` is the position among non-separator actions, which is the same as the
// position in the bar's buttons_.
TMenuBtn::TMenuBtn(TWinSkinForm* frame, TWinSkinMenu* bar, int i, QAction* action)
    : TNCObject(frame), index(i), bar_(bar) {
  caption = action->text();
  enabled = action->isEnabled();
  visible = action->isVisible();
  submenu = action->menu();
  command = action;
}

void TMenuBtn::mouseDown() {
  // Runs the base handling first, then opens the menu. If the bar is already opening this button,
  // the inner open() sees openMenu_ set, goes to switchTo(), and returns at once because the index
  // is the open one.
  TNCObject::mouseDown();
  bar_->open(index);
}

void TMenuBtn::paint() { frame_->repaintObject(*this); }

TWinSkinMenu::TWinSkinMenu(TWinSkinForm* frame, TSkinData* data, QMenuBar* menuBar)
    : frame_(frame), data_(data), menuBar_(menuBar), barKey_(menuBar) {
  rebuild();
  if (menuBar_) menuBar_->installEventFilter(this);
}

TWinSkinMenu::~TWinSkinMenu() {
  if (menuBar_) menuBar_->removeEventFilter(this);
  // Shortcuts are parented to the window, so the QPointers may already be null here; deleting null
  // does nothing.
  for (QShortcut* s : shortcuts_) delete s;
  if (openMenu_) {
    openMenu_->removeEventFilter(this);
    disconnect(openMenu_, nullptr, this, nullptr);
    openMenu_->hide();
  }
  // Clears the manager's flag in every case, including when no menu was open.
  if (TSkinManage* m = TSkinManage::instance()) m->setMenuFromBar(false);
}

void TWinSkinMenu::rebuild() {
  buttons_.clear();
  for (QShortcut* s : shortcuts_) delete s;
  shortcuts_.clear();
  if (!menuBar_) return;
  QWidget* window = frame_->window();
  int index = 0;
  // `index` counts only buttons, not separators, so shortcut lambdas and buttons agree on
  // positions.
  for (QAction* a : menuBar_->actions()) {
    if (a->isSeparator()) continue;
    auto button = std::make_unique<TMenuBtn>(frame_, this, index, a);
    // Alt and the item's letter open it, as the hidden bar did.
    const QChar key = accelerator(button->caption);
    if (!key.isNull() && window) {
      auto* shortcut = new QShortcut(
          QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key.unicode()))), window);
      shortcut->setContext(Qt::WindowShortcut);
      connect(shortcut, &QShortcut::activated, this, [this, index] { open(index); });
      shortcuts_.push_back(shortcut);
    }
    buttons_.push_back(std::move(button));
    ++index;
  }
}

QImage TWinSkinMenu::background(TSkinData& data, QSize size, bool active) {
  const SkinObjects* s = data.skin();
  // A null image tells callers there is no skinned bar, for example when the size is empty or the
  // bitmap is missing.
  if (!s || !s->menuBar || s->menuBar->bitmap.isNull() || size.isEmpty()) return {};
  // Two frames stacked: active above, inactive below. TileMenu 1 stretches the middle between
  // the two margins; otherwise it is repeated.
  return data.painter().threeBuild(*s->menuBar, s->menuBar->bitmap, s->framesRead(*s->menuBar),
                                   active ? 1 : 2, size, s->tileLeftMenu, s->tileRightMenu,
                                   s->stacksFrames(*s->menuBar), false, s->tileMenu == 1);
}

void TWinSkinMenu::paint(QPainter& p, const QRect& bar, bool active) {
  // rect_ is recorded even when nothing can be drawn.
  rect_ = bar;
  if (!data_ || !data_->skin() || bar.isEmpty()) return;
  const SkinObjects& s = *data_->skin();
  // The bar is composed off-screen: first the menuBar colour, then the skin image, then the items,
  // and the result is blitted once.
  QImage work(bar.size(), QImage::Format_ARGB32_Premultiplied);
  work.fill(toQColor(s.colours.menuBar));
  QPainter wp(&work);
  int x = 6;
  if (s.menuBar && !s.menuBar->bitmap.isNull()) {
    wp.drawImage(0, 0, background(*data_, bar.size(), active));
    x = s.tileLeftMenu + 4;
    // A bar narrower than its left margin falls back to a fixed start of 12.
    if (bar.width() < x) x = 12;
  }
  const bool rtl = frame_->window() && frame_->window()->layoutDirection() == Qt::RightToLeft;
  // Right to left, x starts at the right margin and items are laid out leftwards, each one's
  // rectangle ending at the current x.
  if (rtl) x = bar.width() - (s.menuBar ? s.tileRightMenu + 8 : 6);
  QFont font = menuBar_ ? menuBar_->font() : QApplication::font("QMenuBar");
  wp.setFont(font);
  const QFontMetrics fm(font);
  for (auto& b : buttons_) {
    if (!b->visible) continue;
    const QString text = withoutMnemonic(b->caption);
    // The width comes from the stripped text plus 10, so a 30-pixel caption occupies 40 pixels and
    // the next one starts 40 further on. An empty caption takes no width.
    const int width = text.isEmpty() ? 0 : fm.horizontalAdvance(text) + 10;
    const QRect r(rtl ? x - width : x, 0, width, bar.height() - 1);
    x = rtl ? x - width : x + width;
    // Any non-Normal state (hot or pressed) gets the highlight frame.
    if (b->state != TNCObject::Normal && width > 0) {
      wp.setPen(toQColor(s.colours.buttonHilight));
      wp.drawRect(r.adjusted(0, 0, -1, -1));
    }
    wp.setPen(b->enabled ? toQColor(s.colours.menuBarText) : toQColor(sys::ButtonShadow));
    wp.drawText(r, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, b->caption);
    // Button rects are stored in window coordinates; buttonAt, open() and the mouse-move filter
    // rely on this. Hidden buttons keep their previous rect.
    b->rect = r.translated(bar.topLeft());
  }
  wp.end();
  p.drawImage(bar.topLeft(), work);
}

TMenuBtn* TWinSkinMenu::buttonAt(QPoint p) const {
  for (const auto& b : buttons_)
    if (b->visible && !b->caption.isEmpty() && b->rect.contains(p)) return b.get();
  return nullptr;
}

TMenuBtn* TWinSkinMenu::buttonForAccelerator(QChar key) const {
  for (const auto& b : buttons_)
    if (b->enabled && b->visible && accelerator(b->caption) == key.toUpper()) return b.get();
  return nullptr;
}

void TWinSkinMenu::open(int index) {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return;
  TMenuBtn& b = *buttons_[static_cast<std::size_t>(index)];
  QWidget* window = frame_->window();
  if (!window) return;
  // While a menu is open, opening another goes through switchTo, which hides the current menu
  // first.
  if (openMenu_) {
    switchTo(index);
    return;
  }
  if (!b.submenu) {
    // An item without a menu is a command of its own.
    if (b.command && b.enabled) b.command->trigger();
    b.mouseLeave();
    return;
  }
  if (!b.enabled) {
    b.mouseLeave();
    return;
  }
  openIndex_ = index;
  openMenu_ = b.submenu;
  openKey_ = openMenu_;
  // b.rect is in window coordinates, so the drop-down lands under the button's left edge on
  // screen.
  if (frame_->current() != &b) b.mouseDown();
  b.state = TNCObject::Pressed;
  b.paint();
  if (TSkinManage* m = TSkinManage::instance()) m->setMenuFromBar(true);
  openMenu_->installEventFilter(this);
  // UniqueConnection prevents stacking a second aboutToHide connection when the same menu is
  // opened again.
  connect(openMenu_, &QMenu::aboutToHide, this, &TWinSkinMenu::menuClosed, Qt::UniqueConnection);
  const QPoint at = window->mapToGlobal(QPoint(b.rect.left(), b.rect.bottom() + 1));
  openMenu_->popup(at);
  // The first item is selected by a down key, which (unlike selecting it directly) does not
  // open its submenu.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // Sent after popup() so that the menu exists and receives it.
  QCoreApplication::sendEvent(openMenu_, &down);
}

void TWinSkinMenu::switchTo(int index) {
  // Only records the target and hides the menu; the actual opening happens in menuClosed, which
  // aboutToHide triggers.
  if (!openMenu_ || index == openIndex_) return;
  switchTo_ = index;
  openMenu_->hide();
}

void TWinSkinMenu::menuClosed() {
  if (openMenu_) {
    openMenu_->removeEventFilter(this);
    disconnect(openMenu_, &QMenu::aboutToHide, this, &TWinSkinMenu::menuClosed);
  }
  if (openIndex_ >= 0 && openIndex_ < static_cast<int>(buttons_.size()))
    buttons_[static_cast<std::size_t>(openIndex_)]->mouseLeave();
  openMenu_ = nullptr;
  openKey_ = nullptr;
  openIndex_ = -1;
  if (TSkinManage* m = TSkinManage::instance()) m->setMenuFromBar(false);
  const int next = switchTo_;
  switchTo_ = -1;
  // The next menu opens on a later event-loop turn, after the current hide has finished. The call
  // is skipped if some menu opened in the meantime.
  if (next >= 0)
    QTimer::singleShot(0, this, [this, next] {
      if (!openMenu_) open(next);
    });
}

bool TWinSkinMenu::eventFilter(QObject* watched, QEvent* event) {
  // Raw addresses: the watched object may be half destroyed already.
  if (watched == barKey_ && watched != openKey_) {
    const QEvent::Type t = event->type();
    // The bar follows changes of the menu while MenuUpdate is on.
    if ((t == QEvent::ActionAdded || t == QEvent::ActionRemoved || t == QEvent::ActionChanged) &&
        data_ && data_->MenuUpdate() && !openMenu_) {
      QTimer::singleShot(0, this, [this] {
        // Checked again because a menu may have opened between scheduling and running.
        if (openMenu_) return;
        rebuild();
        frame_->repaintFrame();
      });
    }
    return false;
  }
  // From here on, only events of the open menu are handled.
  if (watched != openKey_ || !openMenu_ || buttons_.empty()) return false;
  const int count = static_cast<int>(buttons_.size());
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    int code = key->key();
    QWidget* window = frame_->window();
    // Right to left, the arrows are swapped so that Left always moves to the item shown on the
    // left.
    if (window && window->layoutDirection() == Qt::RightToLeft) {
      if (code == Qt::Key_Left)
        code = Qt::Key_Right;
      else if (code == Qt::Key_Right)
        code = Qt::Key_Left;
    }
    // Left switches only when the bar's menu itself is the active popup; with a submenu open, Left
    // closes that submenu instead. The index wraps, so item 0 of 4 goes to 3.
    if (code == Qt::Key_Left && QApplication::activePopupWidget() == openMenu_) {
      switchTo((openIndex_ + count - 1) % count);
      return true;
    }
    if (code == Qt::Key_Right) {
      QAction* active = openMenu_->activeAction();
      // Right moves to the next item, wrapping 3 of 4 to 0, unless the highlighted action has a
      // submenu; in that case the key is left to the menu to open it.
      if (!active || !active->menu()) {
        switchTo((openIndex_ + 1) % count);
        return true;
      }
    }
    return false;
  }
  if (event->type() == QEvent::MouseMove) {
    QWidget* window = frame_->window();
    if (!window) return false;
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    // Hovering over another bar item while a menu is open switches to it; the move itself is not
    // consumed.
    if (TMenuBtn* b = buttonAt(window->mapFromGlobal(global)); b && b->index != openIndex_)
      switchTo(b->index);
    return false;
  }
  return false;
}

}  // namespace kelpo::skin
