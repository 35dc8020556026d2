// The skin data component: stored properties, loading a skin, and the commands it sends.
#include "skin/skin_data.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "platform/message_box.h"
#include "platform/text.h"
#include "skin/menu_glyphs.h"
#include "skin/skin_description.h"
#include "skin/skin_error.h"
#include "skin/skin_manager.h"
#include "skin/skin_reader.h"
#include "skin/skin_stream.h"

namespace kelpo::skin {

// The menu-glyph strip is taken once, when the component is made; menuGlyph later cuts its
// 16-pixel squares out of this copy.
TSkinData::TSkinData(QObject* owner) : QObject(owner), menuGlyphs_(menuGlyphImage()) {}

TSkinData::~TSkinData() {
  // The manager is only told when one exists, so destroying a component that never registered does
  // nothing else.
  if (TSkinManage* m = TSkinManage::instance()) m->unregisterData(this);
}

// Walks up the QObject parents to the first widget and answers with that widget's top-level
// window; if no ancestor is a widget the component has no form.
QWidget* TSkinData::form() const {
  for (QObject* o = parent(); o; o = o->parent())
    if (o->isWidgetType()) return static_cast<QWidget*>(o)->window();
  return nullptr;
}

QImage TSkinData::menuGlyph(int index) const {
  // Only indices 0 to 3 name a glyph; for example, index 2 copies the 16 x 16 square starting at x
  // = 32.
  if (index < 0 || index > 3) return {};
  return menuGlyphs_.copy(16 * index, 0, 16, 16);
}

void TSkinData::reportDamage(const std::string& reason) {
  lastError_ = reason;
  // One message, and the windows keep their own look rather than show garbage.
  showMessage(QString::fromUtf8("皮肤数据已损坏，窗口保持原来的样子。\r") + toQString(reason));
}

void TSkinData::readSkinStream(std::string_view property) {
  // A damaged stream empties the packed bytes, so writeSkinStream later writes an empty package;
  // an empty stream is kept without a load.
  try {
    packed_ = skin::readSkinStream(property);
  } catch (const SkinDamagedError& e) {
    packed_.clear();
    reportDamage(e.message());
    return;
  }
  if (!packed_.empty()) loadFromStore();
}

std::string TSkinData::writeSkinStream() const { return skin::writeSkinStream(packed_); }

bool TSkinData::loadFromStore() {
  // Frames hold title-bar buttons made from the objects about to go.
  if (TSkinManage* manager = TSkinManage::instance()) manager->dropButtons(this);
  skin_.reset();
  painter_.clear();
  lastError_.clear();
  try {
    TSkinReader reader;
    if (!reader.load(packed_)) {
      // A package the reader refuses is the version case: the message is kept for lastError() but
      // no damage message is shown.
      lastError_ = kOlderSkinMessage;
      return false;
    }
    if (const auto bad = undecodableItems(reader); !bad.empty())
      throw SkinDamagedError("These items of the skin do not decode: " + describeUndecodable(bad));
    skin_ = readSkinDescription(reader);
  } catch (const Error& e) {
    // A damaged skin leaves the program with its ordinary look; the reason stays readable.
    skin_.reset();
    reportDamage(e.message());
    return false;
  }
  buttonFaceBrush_ = QBrush(toQColor(skin_->colours.buttonFace));
  return true;
}

void TSkinData::setActive(bool value) {
  active_ = value;
  // While stored properties are still being set, or for a dialog form, only the flag is kept; no
  // command is sent.
  if (reading_ || formType_ == TSkinFormType::sfDialog) return;
  TSkinManage* manager = TSkinManage::instance();
  if (!manager) return;
  // Deactivation is still sent when no skin is loaded.
  if (value && !loaded()) return;  // nothing to activate
  manager->sendCommand(value ? SkinCommand::Activate : SkinCommand::Deactivate, this);
}

void TSkinData::setSkinFile(const QString& path) {
  skinFile_ = path;
  // While reading, an empty path is only stored; otherwise an empty, missing or unreadable file
  // leaves the packed and loaded skin as they were.
  if (reading_ && path.isEmpty()) return;
  QFile file(path);
  if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  packed_.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // The load result is not checked: a damaged file still replaces the package, and outside reading
  // SkinChanged is sent either way.
  loadFromStore();
  if (reading_) return;
  if (TSkinManage* manager = TSkinManage::instance())
    manager->sendCommand(SkinCommand::SkinChanged, this);
}

void TSkinData::formDataLoaded() {
  // Ends the reading phase, so later setActive and setSkinFile calls send commands; a stored
  // Active of true with no loaded skin is turned back to false.
  reading_ = false;
  TSkinManage& manager = TSkinManage::create();
  manager.registerData(this);
  if (formType_ != TSkinFormType::sfMainform) {
    manager.setSkinning(true);
    manager.countActivation();
    if (QWidget* owner = form()) manager.skinWindow(owner);
    return;
  }
  manager.installHook();
  if (active_) {
    if (!loaded())
      active_ = false;
    else
      manager.sendCommand(SkinCommand::Activate, this);
  }
}

}  // namespace kelpo::skin
