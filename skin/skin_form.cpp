// The skinned frame of a top-level window: attach and restore, metrics, painting, the shape,
// and the mouse in the frame.
#include "skin/skin_form.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QSizeGrip>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "skin/skin_control.h"
#include "skin/skin_data.h"
#include "skin/skin_manager.h"
#include "skin/skin_menu.h"

namespace kelpo::skin {
namespace {

// Each call registers a fresh custom event type with Qt; the accessors below call it once each
// through a function-local static, so each kind of skin event keeps one type value for the whole
// run.
QEvent::Type newType() { return static_cast<QEvent::Type>(QEvent::registerEventType()); }

// Frame pieces keep their Stretch value in the tile field, where 1 means stretch the middle.
int pieceTile(const TDataSkinObject& o) { return o.tile == 1 ? 0 : 1; }

// Picks the frame to draw: frame 1 when the window is active or the piece has at most one frame,
// frame 2 only for an inactive window whose piece has more; e.g. frameCount 2 and inactive gives
// 2, frameCount 1 and inactive gives 1.
int pieceFrame(const TDataSkinObject& o, bool active) {
  return active || o.frameCount <= 1 ? 1 : 2;
}

// Thickness of a border piece: its bitmap's width (left, right) or height (top, bottom) divided by
// its frame count, with a count below 1 taken as 1; e.g. a 40-pixel-wide bitmap with 2 frames
// gives 20, and a missing piece or null bitmap gives 0.
int span(const TDataSkinBorder* o, bool width) {
  if (!o || o->bitmap.isNull()) return 0;
  return (width ? o->bitmap.width() : o->bitmap.height()) / std::max(1, o->frameCount);
}

// Qt's largest widget size, used here as the unbounded size limit.
constexpr int kMaxSize = QWIDGETSIZE_MAX;

// Adds the frame to a size limit: an unbounded dimension stays unbounded and sums are clamped, so
// a maximum of 400 by kMaxSize grown by 10 by 30 becomes 410 by kMaxSize.
QSize grown(QSize size, QSize by) {
  return QSize(
      size.width() >= kMaxSize ? kMaxSize : std::min(kMaxSize, size.width() + by.width()),
      size.height() >= kMaxSize ? kMaxSize : std::min(kMaxSize, size.height() + by.height()));
}

}  // namespace

// Created on the first call; every later call returns the same registered type.
QEvent::Type skinRefreshEvent() {
  static const QEvent::Type type = newType();
  return type;
}
QEvent::Type skinRepaintEvent() {
  static const QEvent::Type type = newType();
  return type;
}
QEvent::Type skinFirstLayoutEvent() {
  static const QEvent::Type type = newType();
  return type;
}
QEvent::Type SysButtonActionEvent::eventType() {
  static const QEvent::Type type = newType();
  return type;
}
// Carries the title-bar button's action code; runAction posts it for any action it does not handle
// itself.
SysButtonActionEvent::SysButtonActionEvent(int a) : QEvent(eventType()), action(a) {}

// key_ keeps the window's address as a plain pointer, so eventFilter can still recognise the
// window's events by comparison. The hover timer fires every 250 ms so hoverTick can notice the
// pointer leaving a button without a Leave event. Attaching happens here, so the form is live once
// constructed.
TWinSkinForm::TWinSkinForm(QWidget* window, TSkinData* data)
    : window_(window), key_(window), data_(data) {
  hover_.setInterval(250);
  connect(&hover_, &QTimer::timeout, this, &TWinSkinForm::hoverTick);
  attach();
}

// Detach with its default resize, so the window gets its saved size back; detach returns at once
// if it has already run.
TWinSkinForm::~TWinSkinForm() { detach(); }

void TWinSkinForm::readWindow() {
  QWidget* w = window_;
  const Qt::WindowFlags f = w->windowFlags();
  caption_ = w->windowTitle();
  className_ = windowClassName(w);
  const Qt::WindowType type = w->windowType();
  // popup_ decides where the caption stops (captionBox) and whether a window without a title hint
  // gets no border at all.
  popup_ = type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool || type == Qt::Popup;
  // A minimum equal to the maximum means the window cannot be sized.
  const bool fixed = w->minimumSize() == w->maximumSize();
  caps_ = 0;
  // A window whose size is fixed cannot be maximised, whatever its flags say.
  if (f.testFlag(Qt::WindowMaximizeButtonHint) && !fixed) caps_ |= MaximiseBox;
  if (f.testFlag(Qt::WindowMinimizeButtonHint)) caps_ |= MinimiseBox;
  if (f.testFlag(Qt::WindowSystemMenuHint) || f.testFlag(Qt::WindowCloseButtonHint))
    caps_ |= SystemMenu;
  rtl_ = w->layoutDirection() == Qt::RightToLeft;
  // Child-window hosts do not occur among Kelpo's windows; one is recognised, nothing more.
  windowKind_ = 0;
  for (QObject* child : w->children())
    if (child->inherits("QMdiArea")) windowKind_ = 1;
  // Border kind 2 (frameless windows, popups, tooltips, splash screens, titleless dialogs) means
  // no frame: attach leaves the window unframed and computeMetrics zeroes the metrics. Kind 0 has
  // a title; kind 3 is neither, and resizable and buttonVisible treat it as unsizable with no
  // system-menu button.
  if (f.testFlag(Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip ||
      type == Qt::SplashScreen || (popup_ && !f.testFlag(Qt::WindowTitleHint)))
    borderKind_ = 2;
  else if (f.testFlag(Qt::WindowTitleHint))
    borderKind_ = 0;
  else
    borderKind_ = 3;
}

// The order matters. readWindow fills caps_, which buildWindowMenu reads. Everything detach
// restores is saved before any of it changes. The frame is applied only when a skin is loaded, it
// skins the main menu, and the window has a border.
void TWinSkinForm::attach() {
  QWidget* w = window_;
  readWindow();
  active_ = w->isActiveWindow();
  saved_.flags = w->windowFlags();
  saved_.mask = w->mask();
  saved_.margins = w->contentsMargins();
  saved_.minimum = w->minimumSize();
  saved_.maximum = w->maximumSize();
  saved_.size = w->size();
  saved_.pos = w->pos();
  saved_.mouseTracking = w->hasMouseTracking();
  saved_.ownPalette = w->testAttribute(Qt::WA_SetPalette);
  saved_.palette = w->palette();
  saved_.autoFill = w->autoFillBackground();
  // client_ starts as the whole window size; remeasure later adds the frame to it, so the contents
  // keep this size.
  client_ = w->size();

  // The caption uses the platform's title font in bold; captionBox and widthForCaption measure
  // with the same font.
  captionFont_ = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  captionFont_.setBold(true);
  buildWindowIcon();
  buildWindowMenu();

  const SkinObjects* skin = data_ ? data_->skin() : nullptr;
  if (skin) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, toQColor(skin->colours.buttonFace));
    w->setPalette(pal);
  }
  // Unframed windows still get the skin's palette, mouse tracking and the event filter, but no
  // margins, mask or painting.
  framed_ = skin && data_->SkinControls().has(xcMainMenu) && borderKind_ != 2;
  if (framed_) {
    menuBarWidget_ = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (menuBarWidget_ && windowKind_ != 2) {
      saved_.menuBarVisible = menuBarWidget_->isVisibleTo(w);
      if (saved_.menuBarVisible) {
        // A bar with a height of 1 or less has not been laid out yet, so its size hint gives the
        // band's height.
        M = menuBarWidget_->height() > 1 ? menuBarWidget_->height()
                                         : menuBarWidget_->sizeHint().height();
        // With a layout the bar was part of the window and its band now belongs to the frame, so
        // the contents lose that height; e.g. a 400 by 300 window with a 20-pixel bar keeps a 400
        // by 280 client. Forms without a layout shift their controls instead.
        if (w->layout()) client_.rheight() -= M;
        menu_ = std::make_unique<TWinSkinMenu>(this, data_, menuBarWidget_);
        // The real bar is hidden; TWinSkinMenu paints its replacement in the band between the
        // caption and the contents.
        menuBarWidget_->hide();
      }
    }
    // Metrics come before buttons and applyFrame, because margins, offsets and button places all
    // depend on L, T, R, B and M.
    computeMetrics();
    rebuildButtons();
    // The frame sizes the window by its borders; a size grip already shown would sit on the
    // frame's corner (ones appearing later are refused by the manager).
    for (QSizeGrip* grip : w->findChildren<QSizeGrip*>())
      if (grip->isVisibleTo(w)) {
        grip->hide();
        // Only grips that were visible are recorded, so detach shows just those again.
        saved_.grips.emplace_back(grip);
      }
    applyFrame();
    remeasure();
  }
  // Tracking lets button-less moves reach the filter for hover effects. The filter is installed
  // last, so no event reaches this form before the frame is set up.
  w->setMouseTracking(true);
  w->installEventFilter(this);
  w->update();
}

void TWinSkinForm::setControls(std::unique_ptr<QObject> controls) {
  controls_ = std::move(controls);
}

void TWinSkinForm::setFrameless(bool on) {
  // Starting from the flags saved at attach means turning frameless off restores exactly the
  // original flags.
  Qt::WindowFlags f = saved_.flags;
  if (on) f |= Qt::FramelessWindowHint;
  // Setting the widget's flags would hide the window (and end a dialog's modal loop); the
  // flags change in place instead.
  window_->overrideWindowFlags(f);
  // The native window, once it exists, gets the same flags, because overrideWindowFlags alone does
  // not reach the platform.
  if (QWindow* handle = window_->windowHandle()) handle->setFlags(f);
}

void TWinSkinForm::applyFrame() {
  QWidget* w = window_;
  setFrameless(true);
  // Controls placed by hand shift by this offset; e.g. with L 4, T 22 and M 20, a control at
  // (10,10) moves to (14,52).
  const QPoint offset(L, T + M);
  // Layouts, and forms that place their controls in the contents rectangle by hand, keep
  // clear of the frame through the margins.
  w->setContentsMargins(saved_.margins + frameMargins());
  if (!w->layout()) {
    // A form laid out by positions: its controls move by the frame, keeping their places
    // relative to each other.
    if (saved_.children.empty()) {
      // The original places are recorded only on the first call. Each later call from refresh
      // moves the controls from those places, so the offsets never add up.
      for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        // Other top-level windows and the hidden menu bar are not part of the contents.
        if (!child || child->isWindow() || child == menuBarWidget_) continue;
        saved_.children.emplace_back(child, child->pos());
      }
    }
    for (auto& [child, pos] : saved_.children)
      if (child) child->move(pos + offset);
    relayOut();
  }
}

// relayOut sends a resize event whose old and new sizes are both the present size, so the form's
// own resize handling runs again without the window changing.
void TWinSkinForm::relayOut() {
  // A form that places its controls itself when resized does so again in the new contents
  // rectangle; a form with fixed places ignores this.
  QResizeEvent e(window_->size(), window_->size());
  QCoreApplication::sendEvent(window_, &e);
}

// Without a skin the metrics keep their values. M is set only by attach (and zeroed for border
// kind 2), so refresh leaves the menu band's height alone.
void TWinSkinForm::computeMetrics() {
  const SkinObjects* s = data_ ? data_->skin() : nullptr;
  if (!s) return;
  if (borderKind_ == 2) {
    L = T = R = B = M = 0;
    return;
  }
  L = span(s->left.get(), true);
  T = span(s->top.get(), false);
  R = span(s->right.get(), true);
  B = span(s->bottom.get(), false);
}

void TWinSkinForm::rebuildButtons() {
  // current_ may point at one of the buttons destroyed below, so it is cleared first.
  if (current_) current_ = nullptr;
  buttons_.clear();
  const SkinObjects* s = data_ ? data_->skin() : nullptr;
  if (!s) return;
  for (const auto& b : s->sysButtons) {
    auto button = std::make_unique<TWinSysButton>(this, b.get());
    if (button->isIcon()) {
      button->setIcon(icon_);
      // The first icon button seen seeds the data's shared icon cache; buildWindowIcon uses it for
      // windows that have no icon of their own.
      if (data_->iconCache.isNull()) data_->iconCache = icon_;
    }
    buttons_.push_back(std::move(button));
  }
}

void TWinSkinForm::dropButtons() {
  current_ = nullptr;
  buttons_.clear();
}

void TWinSkinForm::buildWindowIcon() {
  // Without a style the icon side falls back to 16 pixels.
  const int side =
      QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize) : 16;
  // The window's own icon keeps its alpha: filled with the key colour, its soft edges would
  // blend into a magenta fringe that the key no longer matches.
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QIcon icon = window_->windowIcon();
  if (!icon.isNull()) {
    QPainter p(&image);
    p.drawPixmap(0, 0, icon.pixmap(side, side));
  } else {
    // The icon is looked for in order: the data's cache, then the cache of any registered
    // main-form skin data; with neither it stays null.
    image = QImage();
    if (data_ && !data_->iconCache.isNull()) image = data_->iconCache;
    if (image.isNull() && TSkinManage::instance())
      for (TSkinData* d : TSkinManage::instance()->registered())
        if (d->SkinFormtype() == TSkinFormType::sfMainform && !d->iconCache.isNull()) {
          image = d->iconCache;
          break;
        }
  }
  icon_ = image;
}

bool TWinSkinForm::resizable() const {
  // Windows of border kind 3 are never sized by their frame, whatever their size limits.
  return window_ && window_->minimumSize() != window_->maximumSize() && borderKind_ != 3;
}

int TWinSkinForm::showState() const {
  if (!window_) return Normal;
  // Minimised is checked first, so a minimised window that was maximised reports Minimised.
  if (window_->isMinimized()) return Minimised;
  // Maximised by the frame, the platform may not know it (no window manager to tell it).
  if (window_->isMaximized() || handMaximised_) return Maximised;
  return Normal;
}

// A maximised window is only repainted; its size belongs to the screen. Otherwise the window
// becomes client_ plus the frame; e.g. a 400 by 280 client with L and R 4, T 22, M 20 and B 4
// gives 408 by 326.
void TWinSkinForm::remeasure() {
  QWidget* w = window_;
  if (!framed_ || !w) return;
  if (showState() == Maximised) {
    w->update();
    return;
  }
  const QSize frame(L + R, T + M + B);
  QSize size = client_ + frame;
  // A message box is at least as wide as its caption needs: a short text under a long
  // caption would otherwise cut the caption off.
  if (className_ == QLatin1String("TMessageForm")) size.setWidth(widthForCaption(size.width()));
  // Fixed is judged by the limits saved at attach, since the current limits already include the
  // frame.
  if (saved_.minimum == saved_.maximum) {
    w->setFixedSize(size);
  } else {
    w->setMinimumSize(grown(saved_.minimum, frame));
    w->setMaximumSize(grown(saved_.maximum, frame));
  }
  w->resize(size);
}

void TWinSkinForm::firstLayout() {
  // Runs only from Attached, so a repeated first-layout event does nothing.
  if (life_ != Attached) return;
  // A minimised window is not resized here, but it still becomes Ready and gets its mask.
  if (framed_ && showState() != Minimised) {
    life_ = FirstLayout;
    remeasure();
  }
  life_ = Ready;
  if (framed_) {
    // The mask is built after remeasure because the region depends on the final size. regionSize_
    // lets the resize handler rebuild the region only when the size really changes.
    region_ = buildRegion();
    regionSize_ = window_->size();
    if (!region_.isEmpty()) window_->setMask(region_);
  }
  if (active_) hover_.start();
  window_->update();
}

void TWinSkinForm::refresh() {
  QWidget* w = window_;
  if (!w || !data_) return;
  const SkinObjects* skin = data_->skin();
  if (skin) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, toQColor(skin->colours.buttonFace));
    w->setPalette(pal);
  }
  if (controls_) RefreshSkinControls(controls_.get());
  // Remeasuring lets paintFrame keep painting and the resize handler keep rebuilding the region
  // while the frame is redone.
  life_ = Remeasuring;
  if (framed_ && skin) {
    // The bar is rebuilt first, then metrics and buttons, then margins, control offsets and size,
    // and the mask last, because each step uses the results of the one before.
    if (menu_) menu_->rebuild();
    computeMetrics();
    rebuildButtons();
    applyFrame();
    remeasure();
    region_ = buildRegion();
    regionSize_ = w->size();
    if (!region_.isEmpty()) w->setMask(region_);
  }
  life_ = Ready;
  w->update();
}

void TWinSkinForm::detach(bool resize) {
  // Guards against a second run, such as the destructor after an explicit detach.
  if (life_ == Detaching || life_ == Destroyed) return;
  life_ = Detaching;
  windowMenu_.reset();
  hover_.stop();
  // The controls go first: they were skinned inside the frame.
  controls_.reset();
  QWidget* w = window_;
  // The window is already gone, so nothing is left to restore.
  if (!w) {
    life_ = Destroyed;
    return;
  }
  w->removeEventFilter(this);
  current_ = nullptr;
  buttons_.clear();
  menu_.reset();
  if (menuBarWidget_ && saved_.menuBarVisible) menuBarWidget_->show();
  // A window without its own palette gets the default back, and its WA_SetPalette flag is cleared
  // below, so it follows the application's palette again.
  if (saved_.ownPalette)
    w->setPalette(saved_.palette);
  else
    w->setPalette(QPalette());
  w->setAttribute(Qt::WA_SetPalette, saved_.ownPalette);
  w->setAutoFillBackground(saved_.autoFill);
  if (framed_) {
    for (auto& [child, pos] : saved_.children)
      if (child) child->move(pos);
    for (QWidget* grip : saved_.grips)
      if (grip) grip->show();
    saved_.grips.clear();
    const bool placedByHand = !saved_.children.empty();
    saved_.children.clear();
    w->setContentsMargins(saved_.margins);
    // Without resizing, the controls placed by hand are laid out once, at the present size. With
    // resizing, this waits until the size is back.
    if (placedByHand && !resize) relayOut();
    setFrameless(false);
    if (saved_.mask.isEmpty())
      w->clearMask();
    else
      w->setMask(saved_.mask);
    region_ = QRegion();
    // The limits are opened fully first, so the saved size can be set even where it falls outside
    // limits that still include the frame; the saved limits then return.
    if (resize) {
      w->setMinimumSize(0, 0);
      w->setMaximumSize(kMaxSize, kMaxSize);
      w->resize(saved_.size);
    }
    w->setMinimumSize(saved_.minimum);
    w->setMaximumSize(saved_.maximum);
    if (resize && w->layout()) w->layout()->activate();
    if (resize && placedByHand) relayOut();
  }
  w->setMouseTracking(saved_.mouseTracking);
  w->update();
  life_ = Destroyed;
}

QRegion TWinSkinForm::buildRegion() {
  QWidget* w = window_;
  const SkinObjects* s = data_ ? data_->skin() : nullptr;
  // An empty result tells callers to leave the mask alone: no window, no skin, no frame or a zero
  // size.
  if (!w || !s || !framed_) return {};
  const int W = w->width(), H = w->height();
  if (W <= 0 || H <= 0) return {};
  const TDataSkinBorder* pieces[] = {s->left.get(), s->right.get(), s->top.get(), s->bottom.get()};
  bool transparent = false;
  for (const TDataSkinBorder* piece : pieces)
    if (piece && piece->trans && !piece->bitmap.isNull()) transparent = true;
  // When no border piece uses transparency, the shape is the whole rectangle.
  if (!transparent) return QRegion(0, 0, W, H);
  TSkinPainter& painter = data_->painter();
  // The inside starts at T, not T+M, so the menu band is included; e.g. a 408 by 326 window with L
  // and R 4, T 22 and B 4 gives (4,22,400,300).
  QRegion r(L, T, W - L - R, H - T - B);
  if (borderKind_ == 2) return r;
  // An empty destination adds nothing. A missing piece, or one too thin to shape, adds its whole
  // rectangle. Otherwise the painter supplies the opaque part of the piece's current frame.
  auto piece = [&](const TDataSkinBorder* o, const QRect& dest, bool plain) {
    if (dest.isEmpty()) return QRegion();
    if (!o || plain) return QRegion(dest);
    return painter.opaqueRegion(*o, pieceFrame(*o, active_), dest, s->stacksFrames(*o),
                                pieceTile(*o));
  };
  // Sides are taken whole when the window is at most 1 pixel high, the top when it is at most 1
  // pixel thick, and the bottom below 2.
  r += piece(s->left.get(), QRect(0, 0, L, H), H <= 1);
  r += piece(s->right.get(), QRect(W - R, 0, R, H), H <= 1);
  r += piece(s->bottom.get(), QRect(L, H - B, W - L - R, B), B < 2);
  r += piece(s->top.get(), QRect(L, 0, W - L - R, T), T <= 1);
  return r;
}

bool TWinSkinForm::buttonVisible(const TWinSysButton& b) const {
  const bool maximised = showState() == Maximised;
  const int action = b.action();
  // Each button has two visibility codes and both must pass. Code 0 always passes as the second
  // code; as the first it needs a border of a kind other than 3 and either a non-zero action or a
  // system menu. Codes 6 and 8 as first codes also need the system menu. Codes 200 to 2000 pass,
  // and any other unlisted code fails.
  auto test = [&](int code, bool second) {
    switch (code) {
      case 0:
        return second || (borderKind_ != 3 && (action != 0 || has(SystemMenu)));
      case 1:
        return maximised;
      case 2:
        return !maximised;
      case 3:
        return active_;
      case 4:
        return !active_;
      case 6:
        return second ? has(MaximiseBox) : has(MaximiseBox) && has(SystemMenu);
      case 7:
        return !has(MaximiseBox);
      case 8:
        return second ? has(MinimiseBox) : has(MinimiseBox) && has(SystemMenu);
      case 9:
        return !has(MinimiseBox);
      case 100:
        return false;  // no window here hosts child windows
      default:
        return code >= 200 && code <= 2000;
    }
  };
  if (!test(b.skin().visibility, false) || !test(b.skin().visibility1, true)) return false;
  // A button with action 1 or 2 hides when the window lacks the matching box, whatever its codes
  // say.
  if (action == 1 && !has(MaximiseBox)) return false;
  if (action == 2 && !has(MinimiseBox)) return false;
  return true;
}

// Align 0 places a button from the left edge and 1 from the right edge; e.g. W 408 and xcoord 30
// give x 378. Aligns 2 and 8 sit left of the caption text, 3 and 9 right of it, and 100 in the
// menu band. Any other align leaves the rectangle from the last layout.
void TWinSkinForm::layoutButtons(int textLeft, int textRight) {
  const int W = window_->width();
  const SkinObjects* s = data_->skin();
  buttonsLeft_ = 0;
  for (auto& b : buttons_) {
    b->visible = buttonVisible(*b);
    const QImage& image = b->isIcon() && !icon_.isNull() ? icon_ : b->image();
    if (!b->visible || image.isNull()) continue;
    // A window-icon button counts as one frame; other buttons split their image's width by their
    // frame count.
    const int frames = b->isIcon() ? 1 : b->frames();
    const int w = image.width() / frames, h = image.height();
    const TDataSkinSysButton& k = b->skin();
    switch (k.align) {
      case 0:
        b->rect = QRect(k.xcoord, k.ycoord, w, h);
        break;
      case 1:
        b->rect = QRect(W - k.xcoord, k.ycoord, w, h);
        // The caption text of a dialog stops before the leftmost of these.
        if (buttonsLeft_ == 0 || b->rect.left() < buttonsLeft_) buttonsLeft_ = b->rect.left();
        break;
      case 2:
      case 8:
        b->rect = QRect(textLeft - w - k.xcoord, k.ycoord, w, h);
        break;
      case 3:
      case 9:
        b->rect = QRect(textRight + k.xcoord, k.ycoord, w, h);
        break;
      case 100: {
        const int left = s->menuBar ? s->menuBar->leftWidth : 0;
        // Right to left, the menu-band button is placed from the left, after the left border and
        // the bar's left end. It is centred in the band: T 22, M 20 and h 16 give y 24.
        const int x = rtl_ ? k.xcoord + left + L : W - k.xcoord - R - left;
        b->rect = QRect(x, T + (M - h) / 2, w, h);
        break;
      }
      default:
        break;
    }
  }
}

// Matches how layoutButtons places right-aligned buttons, but without laying them out, so
// widthForCaption can use it before any paint. Returns 0 when there are none.
int TWinSkinForm::rightButtonsLeft(int W) const {
  int left = 0;
  for (const auto& b : buttons_) {
    const QImage& image = b->isIcon() && !icon_.isNull() ? icon_ : b->image();
    if (b->skin().align != 1 || image.isNull() || !buttonVisible(*b)) continue;
    const int x = W - b->skin().xcoord;
    if (left == 0 || x < left) left = x;
  }
  return left;
}

QRect TWinSkinForm::captionBox(int W) const {
  const TDataSkinTitle& title = *data_->skin()->title;
  const QRect C(L, 0, W - L - R, T);
  const QFontMetrics fm(captionFont_);
  // The plate is the text plus three spaces plus the plate's two ends. Right to left always aligns
  // it right. E.g. centred, with a 400-pixel band and tw 120, x is 140, so the plate starts at
  // L+140.
  const int tw = fm.horizontalAdvance(QStringLiteral("   ") + caption_) + title.textBackLeft +
                 title.textBackRight;
  int x = 0;
  switch (rtl_ ? 2 : title.textAlignment) {
    case 0:
      x = title.leftWidth;
      break;
    case 1:
      x = (C.width() - tw) / 2;
      break;
    case 2:
      x = C.width() - title.rightWidth - tw;
      break;
    default:
      break;
  }
  const int th = fm.height();
  // The text is centred in the caption band, lowered by half the title's top height.
  const int y = (C.height() - th) / 2 + title.topHeight / 2;
  QRect tr(C.left() + x, y, tw, th);
  // A dialog's caption stops before its right-hand buttons, another window's at the clip.
  const int buttonsLeft = popup_ ? rightButtonsLeft(W) : 0;
  if (!popup_) {
    if (tr.right() > C.right() - title.rightWidth) tr.setRight(C.right() - title.rightWidth);
  } else if (buttonsLeft > 0) {
    tr.setRight(buttonsLeft - 5);
  }
  return tr;
}

int TWinSkinForm::widthForCaption(int W) const {
  const SkinObjects* s = data_ ? data_->skin() : nullptr;
  if (!s || !s->title || caption_.isEmpty()) return W;
  const QFontMetrics fm(captionFont_);
  // The drawn text is measured with two leading spaces while the plate adds three, so the test
  // leaves a little slack. With no skin, title or caption, the width stays W.
  const int need = fm.horizontalAdvance(QStringLiteral("  ") + caption_);
  const int back = s->title->textBackLeft + s->title->textBackRight;
  // The caption box grows by at most one pixel per pixel of width; a few hundred steps at most.
  for (int width = W; width < W + 2000; ++width)
    if (captionBox(width).width() - back >= need) return width;
  return W;
}

// The plate is drawn at the caption box, and the text inside it, inset by the plate's ends and
// elided to fit. captionRect_ keeps that rectangle for captionTextRect. Buttons are laid out after
// the text because aligns 2 and 3 depend on it. frame is 1 for an active window and 2 otherwise.
void TWinSkinForm::paintCaption(QPainter& p, int frame) {
  const SkinObjects& s = *data_->skin();
  const TDataSkinTitle& title = *s.title;
  TSkinPainter& painter = data_->painter();
  const int W = window_->width();
  p.setFont(captionFont_);
  const QFontMetrics fm(captionFont_);
  const QString text = QStringLiteral("  ") + caption_;
  const int tbl = title.textBackLeft, tbr = title.textBackRight;
  const QRect tr = captionBox(W);
  if (tr.width() > 0 && !title.bitmap.isNull())
    p.drawImage(tr.left(), 0,
                painter.threeBuild(title, title.bitmap, s.framesRead(title), frame,
                                   QSize(tr.width(), T), tbl, tbr, s.stacksFrames(title), true));
  const QRect textRect = tr.adjusted(tbl, 0, -tbr, 0);
  captionRect_ = textRect;
  if (textRect.width() > 0) {
    TColor colour = active_ ? s.colours.titleTextActive : s.colours.titleTextNoActive;
    p.setPen(toQColor(colour));
    p.drawText(textRect,
               Qt::TextSingleLine | Qt::AlignVCenter | (rtl_ ? Qt::AlignRight : Qt::AlignLeft),
               fm.elidedText(text, Qt::ElideRight, textRect.width()));
  }
  layoutButtons(textRect.left(), textRect.right());
  for (const auto& b : buttons_) {
    if (!b->visible || b->skin().visibility == 100) continue;
    if (b->isIcon()) {
      if (!icon_.isNull()) p.drawImage(b->rect.topLeft(), TSkinPainter::keyed(icon_));
      continue;
    }
    if (b->image().isNull()) continue;
    int f = b->state;
    // A button at rest draws frame 1, except in an inactive window whose button has at least 4
    // frames, which draws frame 4.
    if (f == TNCObject::Normal) f = active_ || b->frames() < 4 ? 1 : 4;
    painter.drawFrame(p, b->skin(), f, b->rect);
  }
}

void TWinSkinForm::paintFrame(QPainter& p) {
  QWidget* w = window_;
  const SkinObjects* s = data_ ? data_->skin() : nullptr;
  // Painting happens only when Ready or Remeasuring, so nothing is drawn during attach, before the
  // first layout, or while detaching.
  if (!w || !s || !framed_ || (life_ != Ready && life_ != Remeasuring)) return;
  TSkinPainter& painter = data_->painter();
  const int W = w->width(), H = w->height();
  auto draw = [&](const TDataSkinBorder* o, const QRect& dest) {
    if (o && !o->bitmap.isNull())
      painter.drawNine(p, *o, pieceFrame(*o, active_), dest, s->stacksFrames(*o), pieceTile(*o));
  };
  // The sides run the full height and the top and bottom fit between them. The caption then paints
  // over the top, and the bar fills the band under it.
  draw(s->left.get(), QRect(0, 0, L, H));
  draw(s->right.get(), QRect(W - R, 0, R, H));
  draw(s->bottom.get(), QRect(L, H - B, W - L - R, B));
  draw(s->top.get(), QRect(L, 0, W - L - R, T));
  if (s->title) paintCaption(p, active_ ? 1 : 2);
  if (menu_ && M > 0) menu_->paint(p, QRect(L, T, W - L - R, M), active_);
}

void TWinSkinForm::repaintObject(const TNCObject& object) {
  // The one-pixel margin also covers the object's edges.
  if (window_) window_->update(object.rect.adjusted(-1, -1, 1, 1));
}

void TWinSkinForm::repaintFrame() {
  if (!window_) return;
  const QRect all = window_->rect();
  // Only the frame's margins are repainted, never the contents.
  window_->update(QRegion(all) - QRegion(all.marginsRemoved(frameMargins())));
}

bool TWinSkinForm::eventFilter(QObject* watched, QEvent* event) {
  // Clicks on the open window menu are handled first, because they may close the window.
  if (windowMenu_ && watched == windowMenu_.get()) return windowMenuMouse(event);
  if (watched != key_ || !window_) return false;
  QWidget* w = window_;
  const QEvent::Type type = event->type();
  // The skin engine's own events are consumed here.
  if (type == skinFirstLayoutEvent()) {
    firstLayout();
    return true;
  }
  if (type == skinRefreshEvent()) {
    refresh();
    return true;
  }
  if (type == skinRepaintEvent()) {
    repaintFrame();
    return true;
  }
  switch (type) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      // The hover timer runs only while the window is active and Ready. Losing activation also
      // drops any button's hover.
      active_ = type == QEvent::WindowActivate;
      if (active_ && life_ == Ready)
        hover_.start();
      else
        hover_.stop();
      if (!active_ && current_) current_->mouseLeave();
      repaintFrame();
      return false;
    case QEvent::WindowTitleChange:
      // The caption follows the window's text.
      caption_ = w->windowTitle();
      repaintFrame();
      return false;
    case QEvent::WindowStateChange:
    case QEvent::Resize:
      // A message box sizes itself again whenever its layout changes, by its contents alone;
      // it is widened once more so the whole caption shows.
      if (framed_ && type == QEvent::Resize && className_ == QLatin1String("TMessageForm") &&
          life_ == Ready && widthForCaption(w->width()) > w->width()) {
        QPointer<QWidget> box(w);
        QPointer<TWinSkinForm> self(this);
        QMetaObject::invokeMethod(
            this,
            [box, self] {
              if (box && self) box->setFixedWidth(self->widthForCaption(box->width()));
            },
            Qt::QueuedConnection);
      }
      // The shape is rebuilt only when the size really changed, and never for a minimised window.
      if (framed_ && (life_ == Ready || life_ == Remeasuring) && showState() != Minimised &&
          w->size() != regionSize_) {
        regionSize_ = w->size();
        region_ = buildRegion();
        if (!region_.isEmpty()) w->setMask(region_);
      }
      repaintFrame();
      return false;
    case QEvent::Leave:
      // An open bar menu takes the pointer; its button stays pressed meanwhile.
      if (current_ && dragEdges_ == 0 && !(menu_ && menu_->openIndex() >= 0))
        current_->mouseLeave();
      return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return framed_ && mouseEvent(event);
    case QEvent::Paint: {
      // guard_ lets the re-sent paint event pass through this filter to the window. Returning true
      // afterwards stops Qt delivering the original event a second time.
      if (guard_ || !framed_) return false;
      // The window paints itself first; the frame then paints over its margins.
      guard_ = true;
      QCoreApplication::sendEvent(w, event);
      guard_ = false;
      try {
        QPainter p(w);
        paintFrame(p);
      } catch (...) {
        // A failed frame paint leaves the window's own paint; nothing is live afterwards.
        current_ = nullptr;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kelpo::skin
