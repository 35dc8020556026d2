// Up-down arrow pairs from the skin's up-down images.
#include "skin/skin_updown.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSpinBox>

#include "skin/skin_data.h"

namespace kelpo::skin {

bool paintUpDownArrow(QPainter& p, TSkinData& data, const QRect& rect, bool vertical, int arrow,
                      bool pressed, bool hot, bool enabled) {
  // Returns false when the skin has no image for this orientation, and draws nothing in that case.
  const SkinObjects* skin = data.skin();
  if (!skin) return false;
  const TDataSkinBorder* image = vertical ? skin->upDownVert.get() : skin->upDownHorz.get();
  if (!image || image->bitmap.isNull()) return false;
  // Faces per arrow: normal, pressed, hot, disabled.
  const int face = !enabled ? 3 : pressed ? 1 : hot ? 2 : 0;
  p.fillRect(rect, toQColor(skin->colours.buttonFace));
  // Arrow 1 uses frames 1–4 and the other arrow frames 5–8; for example, a hot second arrow draws
  // frame 5 + 2 = 7.
  data.painter().drawNine(p, *image, (arrow == 1 ? 1 : 5) + face, rect);
  return true;
}

bool paintUpDown(QPainter& p, TSkinData& data, const QRect& first, const QRect& second,
                 bool vertical, int pressed, int hot, bool enabled) {
  // Short-circuits: if the first arrow cannot be drawn, the second is not tried and false is
  // returned.
  return paintUpDownArrow(p, data, first, vertical, 1, pressed == 1, hot == 1, enabled) &&
         paintUpDownArrow(p, data, second, vertical, 2, pressed == 2, hot == 2, enabled);
}

// The stand-alone up-down is a spin box whose text is hidden, or a bar used as two arrows;
// its arrows split the control in two along its orientation.
bool TSkinUpDown::vertical() const {
  // Slider-based controls follow their orientation; everything else, such as spin boxes, is
  // vertical.
  if (const auto* bar = qobject_cast<const QAbstractSlider*>(control_))
    return bar->orientation() == Qt::Vertical;
  return true;
}

void spinArrowRects(const QAbstractSpinBox* spin, QRect& up, QRect& down) {
  QStyleOptionSpinBox option;
  option.initFrom(spin);
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
  option.frame = spin->hasFrame();
  // The rects come from the widget's own style, so the skinned arrows cover the same area the
  // style uses for them.
  up = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
  down = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, spin);
}

void TSkinUpDown::arrowRects(QRect& first, QRect& second) const {
  const QRect r = control_->rect();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control_))
    return spinArrowRects(spin, first, second);
  if (vertical()) {
    first = QRect(r.left(), r.top(), r.width(), r.height() / 2);
    // An odd size gives the extra pixel to the second arrow: a height of 21 splits into 10 and 11.
    second = QRect(r.left(), first.bottom() + 1, r.width(), r.height() - first.height());
  } else {
    first = QRect(r.left(), r.top(), r.width() / 2, r.height());
    second = QRect(first.right() + 1, r.top(), r.width() - first.width(), r.height());
  }
}

int TSkinUpDown::arrowAt(const QPoint& point) const {
  QRect first, second;
  arrowRects(first, second);
  // 1 is the first arrow, 2 the second, 0 is neither.
  return first.contains(point) ? 1 : second.contains(point) ? 2 : 0;
}

bool TSkinUpDown::beforeMessage(QEvent* event) {
  // Every branch returns true; presses and moves only record arrow state. A double click counts as
  // a press.
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // The control steps its value; the skin shows the arrow pressed.
      pressedArrow_ = arrowAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      control_->update();
      return true;
    }
    case QEvent::MouseMove: {
      const int over = arrowAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      // Repaints only when the hot arrow changes, not on every move.
      if (over != hotArrow_) {
        hotArrow_ = over;
        control_->update();
      }
      return true;
    }
    default:
      return true;
  }
}

bool TSkinUpDown::wantsAfter(int type) const {
  // The release is added to the base set so that the pressed look can be cleared after the control
  // has handled it.
  return type == QEvent::MouseButtonRelease || TSkinControl::wantsAfter(type);
}

void TSkinUpDown::afterMessage(QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    pressedArrow_ = 0;
    repaintNow();
    return;
  }
  // The arrows are painted after the control's own paint, so they cover it.
  if (event->type() == QEvent::Paint) return paintArrows();
  TSkinControl::afterMessage(event);
}

void TSkinUpDown::paintArrows() {
  QRect first, second;
  arrowRects(first, second);
  QPainter p(control_);
  // The result is ignored; without skin images, the control's own painting stays as it is.
  paintUpDown(p, *data_, first, second, vertical(), pressedArrow_, hotArrow_,
              control_->isEnabled());
}

// Hot state comes from mouse moves, so entering needs no action.
void TSkinUpDown::onEnter() {}

// Clears the hot arrow so that no arrow stays lit after the pointer leaves.
void TSkinUpDown::onLeave() {
  hotArrow_ = 0;
  if (control_) control_->update();
}

}  // namespace kelpo::skin
