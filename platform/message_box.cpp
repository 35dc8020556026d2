// Message boxes through one seam; a hook set by tests receives them instead of the screen.
#include "platform/message_box.h"

#include <QGuiApplication>

namespace kelpo {
namespace {

// Every message box goes through messageBox(). When a hook is set, messageBox() hands it a
// MessageRecord and returns its answer; otherwise it runs a modal QMessageBox. hook() holds the
// single hook, which setMessageHook replaces, and showMessage is an Ok box captioned with the
// application's display name.
MessageHook& hook() {
  static MessageHook h;
  return h;
}

QMessageBox::Icon toQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    // None leaves the switch and falls to NoIcon below.
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void setMessageHook(MessageHook h) { hook() = std::move(h); }

QMessageBox::StandardButton messageBox(const QString& text, const QString& caption,
                                       MessageIcon icon, QMessageBox::StandardButtons buttons,
                                       QWidget* parent,
                                       QMessageBox::StandardButton defaultButton) {
  // A set hook answers instead of the screen, so no dialog is built or shown.
  if (hook()) return hook()(MessageRecord{text, caption, icon, buttons, defaultButton});
  QMessageBox box(toQt(icon), caption, text, buttons, parent);
  // NoButton leaves the choice of default button to QMessageBox.
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  // With standard buttons, exec() returns the clicked button's StandardButton value.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void showMessage(const QString& text, QWidget* parent) {
  messageBox(text, QGuiApplication::applicationDisplayName(), MessageIcon::None,
             QMessageBox::Ok, parent);
}

}  // namespace kelpo
