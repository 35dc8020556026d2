// The skin data component: values at creation, loading (good, older, damaged), the deferred
// commands with their timer, and which windows are skinned with which component.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/message_box.h"
#include "resources/skin/stored_skin.h"
#include "skin/bytes.h"
#include "skin/skin_data.h"
#include "skin/skin_manager.h"
#include "skin/skin_reader.h"
#include "skin/skin_stream.h"
#include "tests/skin/support_skin.h"
#include "tools/skin_pack/lzh_encoder.h"
#include "tools/skin_pack/package_writer.h"

namespace kelpo::skin {

// A form of the report engine, recognised by its class name.
class TfrPreviewForm : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
};

namespace {

// Each test starts with a fresh manager and an empty message list: the hook stores every message
// text instead of showing a box, and the manager singleton is destroyed after each test, so its
// hook, timer, activation count and pending command never carry over into the next test.
class SkinDataTest : public ::testing::Test {
 protected:
  // QApplication keeps references to argc and argv for its whole life, so they are static; the
  // qApp check reuses an application that another suite in the same program already created.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }
  void SetUp() override {
    // Answering Ok lets the skin code go on as if the user had closed the box, so the size of
    // messages equals the number of boxes that would have appeared.
    setMessageHook([this](const MessageRecord& r) {
      messages.push_back(r.text);
      return QMessageBox::Ok;
    });
  }
  void TearDown() override {
    // The hook captures this, so it is cleared before the fixture object goes away.
    setMessageHook({});
    TSkinManage::destroyInstance();
  }
  std::vector<QString> messages;
};

// The package starts with a little-endian 32-bit number and 12 zero bytes and is then packed and
// wrapped the same way as a real skin; the test that uses it shows that the reader takes it for an
// older skin.
std::string olderSkinStream() {
  std::string package;
  appendLe32(package, 19999);
  package += std::string(12, '\0');
  return writeSkinStream(tools::packSkin(package));
}

TEST_F(SkinDataTest, ValuesAtCreation) {
  TSkinData data;
  EXPECT_FALSE(data.Active());
  EXPECT_EQ(data.DisableTag(), 99);
  // Index m runs over every control type, and each one is skinned by default except
  // xcReportWindows.
  for (int m = 0; m < kSkinControlTypes; ++m)
    EXPECT_EQ(data.SkinControls().has(static_cast<TSkinControlType>(m)), m != xcReportWindows) << m;
  const QStringList& lines = data.Skin3rd();
  // This is the default list of other class names and the control kind each is skinned as: 95
  // lines, in which two entries appear twice.
  ASSERT_EQ(lines.size(), 95);
  EXPECT_EQ(lines.front(), "TTBDock=Panel");
  EXPECT_EQ(lines[44], "TLMDEDIT=Edit");
  EXPECT_EQ(lines.back(), "TOVCDBNUMERICFIELD=Edit");
  EXPECT_EQ(lines.count("TDBCheckboxEh=Checkbox"), 2);
  EXPECT_EQ(lines.count("TWWDBCombobox=Combobox"), 2);
  EXPECT_TRUE(data.SkinFile().isEmpty());
  EXPECT_EQ(data.SkinStore(), "(none)");
  EXPECT_EQ(data.SkinFormtype(), TSkinFormType::sfMainform);
  EXPECT_TRUE(data.MenuUpdate());
  EXPECT_FALSE(data.loaded());
  // With nothing loaded, writing gives four zero bytes and no package.
  EXPECT_EQ(data.writeSkinStream(), std::string(4, '\0'));
  // Four 16 x 16 glyphs, one bit per pixel, each with ink and each different.
  const QImage& glyphs = data.menuGlyphs();
  // 64 x 16 means four 16-wide glyphs side by side, and depth 1 means one bit per pixel.
  EXPECT_EQ(glyphs.size(), QSize(64, 16));
  EXPECT_EQ(glyphs.depth(), 1);
  for (int i = 0; i < 4; ++i) {
    const QImage g = data.menuGlyph(i);
    // Each glyph must differ from a new image of its format and from every earlier glyph; for i =
    // 3 it is compared with glyphs 0, 1 and 2, which makes six pairwise comparisons over all four.
    EXPECT_NE(g, QImage(16, 16, g.format())) << i;
    for (int j = 0; j < i; ++j) EXPECT_NE(g, data.menuGlyph(j)) << i << j;
  }
}

TEST_F(SkinDataTest, StoredSkinLoadsIntoObjectsAndWritesBackUnchanged) {
  TSkinData data;
  const std::string stored = storedSkinStream();
  data.readSkinStream(stored);
  ASSERT_TRUE(data.loaded()) << data.lastError();
  EXPECT_EQ(data.skinName(), "Kelpo Kitchen");
  EXPECT_EQ(data.buttonFaceBrush().color(), QColor(236, 233, 216));
  // Writing gives back exactly the bytes that were read, so loading drops and rewrites nothing.
  EXPECT_EQ(data.writeSkinStream(), stored);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SkinDataTest, OlderSkinShowsTheMessageAndLeavesNoSkinActive) {
  TSkinData data;
  data.setActive(true);
  data.readSkinStream(olderSkinStream());
  // The component was set active before a failed read, and formDataLoaded then leaves it inactive
  // instead of activating a skin that is not there.
  data.formDataLoaded();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "This is Older Skin File\rPlease update to new version !");
  EXPECT_FALSE(data.loaded());
  EXPECT_FALSE(data.Active());
  // Later activation does nothing while no skin is loaded.
  TSkinManage::instance()->countActivation();
  data.setActive(true);
  EXPECT_EQ(TSkinManage::instance()->pendingCommand(), SkinCommand::None);
}

TEST_F(SkinDataTest, DamagedStreamsLeaveTheComponentWithoutASkin) {
  std::string forged;
  appendLe32(forged, 0x7FFFFFFF);  // far more than 8 bytes of bits can produce
  forged += std::string(8, '\0');
  // Three kinds of damage: bytes that do not form a whole stream, a wrapped stream whose declared
  // unpacked size its data cannot reach, and a correctly packed stream whose contents are not a
  // package.
  const std::string cases[] = {"\x10\0\0\0ab", writeSkinStream(forged),
                               writeSkinStream(tools::packSkin("not a package"))};
  for (const std::string& bytes : cases) {
    TSkinData data;
    data.readSkinStream(bytes);
    EXPECT_FALSE(data.loaded());
    EXPECT_FALSE(data.lastError().empty());
  }
  // One message for each damaged skin, naming the reason.
  ASSERT_EQ(messages.size(), std::size(cases));
  for (const QString& m : messages) EXPECT_TRUE(m.startsWith(QString::fromUtf8("皮肤数据已损坏")));
}

TEST_F(SkinDataTest, ItemsThatDoNotDecodeLeaveTheOrdinaryLookWithOneMessage) {
  TSkinReader stored;
  ASSERT_TRUE(stored.load(readSkinStream(storedSkinStream())));
  std::vector<tools::PackageItem> items;
  // The stored skin's items are copied out so that two of them can be damaged and the whole skin
  // packed again.
  for (std::size_t i = 0; i < stored.names().size(); ++i)
    items.push_back({stored.names()[i], std::string(stored.item(i))});
  // Damage the way broken bytes do: a bitmap whose header is garbage, a description with
  // binary noise in it.
  std::string* bitmap = nullptr;
  std::string* description = nullptr;
  // Only the first item named button.bmp and the first whose name contains ".ini" are picked.
  for (auto& item : items) {
    if (!bitmap && item.name == "button.bmp") bitmap = &item.data;
    if (!description && item.name.find(".ini") != std::string::npos) description = &item.data;
  }
  ASSERT_TRUE(bitmap && description);
  // The 14 leading bytes are overwritten; 0xA5 ^ i gives a different byte at each of the 14
  // positions.
  for (int i = 0; i < 14; ++i) (*bitmap)[i] = static_cast<char>(0xA5 ^ i);
  // The explicit length 6 is needed because the replacement contains NUL bytes: built from the
  // literal alone, the string would stop at the first NUL and be empty.
  description->replace(40, 6, std::string("\0\x01\x9f\0\x02\0", 6));
  TSkinData data;
  data.setActive(true);
  // The items go through writePackage, then packSkin, then writeSkinStream, the same wrapping a
  // stored skin has.
  data.readSkinStream(writeSkinStream(tools::packSkin(tools::writePackage(items))));
  data.formDataLoaded();
  EXPECT_FALSE(data.loaded());
  EXPECT_FALSE(data.Active());
  // Both bad items are named together in a single message, not in one message each.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("button.bmp (bitmap)")))
      << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral(".ini (description)")))
      << messages[0].toStdString();
}

TEST_F(SkinDataTest, ActiveBeforeAnyWindowSwitchesAtOnceAfterwardsOnlyTheLastCommandRuns) {
  QWidget form;
  auto* data = new TSkinData(&form);
  data->readSkinStream(storedSkinStream());
  data->formDataLoaded();
  TSkinManage& manager = *TSkinManage::instance();
  EXPECT_TRUE(manager.hookInstalled());

  // No activation has been counted yet, so setActive takes effect at once, with skinning on and no
  // timer started.
  data->setActive(true);  // no window activated yet: no timer
  EXPECT_TRUE(manager.skinning());
  EXPECT_FALSE(manager.commandTimer().isActive());

  // After one counted activation, changes wait for the timer: setActive(false) followed by
  // setActive(true) leaves only Activate pending, because the later command replaces the earlier
  // one.
  manager.countActivation();
  int changed = 0;
  data->OnSkinChanged = [&](QObject* sender) {
    EXPECT_EQ(sender, data);
    ++changed;
  };
  data->setActive(false);
  data->setActive(true);
  EXPECT_TRUE(manager.commandTimer().isActive());
  EXPECT_EQ(manager.commandTimer().interval(), 250);
  EXPECT_EQ(manager.pendingCommand(), SkinCommand::Activate);
  QElapsedTimer wait;
  wait.start();
  // Events are processed for up to 2 seconds until the 250 ms timer runs the command; the handler
  // must fire exactly once, with the component as its sender.
  while (changed == 0 && wait.elapsed() < 2000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(manager.skinning());
  EXPECT_EQ(manager.pendingCommand(), SkinCommand::None);
}

TEST_F(SkinDataTest, SkinFileLoadsAnExistingFileAndRemembersAMissingOne) {
  TSkinData data;
  data.formDataLoaded();
  TSkinManage::instance()->countActivation();
  // For a file that does not exist, the name is still kept, but nothing is loaded and no command
  // is queued.
  data.setSkinFile("/nonexistent/kelpo.skin");
  EXPECT_EQ(data.SkinFile(), "/nonexistent/kelpo.skin");
  EXPECT_FALSE(data.loaded());
  EXPECT_EQ(TSkinManage::instance()->pendingCommand(), SkinCommand::None);

  QTemporaryDir dir;
  const QString path = dir.filePath("kelpo.skin");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // readSkinStream takes off the stream wrapping and returns the packed bytes, which are what a
  // skin file holds.
  const std::string packed = readSkinStream(storedSkinStream());  // a skin file has no prefix
  file.write(packed.data(), static_cast<qint64>(packed.size()));
  file.close();
  data.setSkinFile(path);
  EXPECT_TRUE(data.loaded()) << data.lastError();
  // Loading a file after an activation has been counted queues SkinChanged.
  EXPECT_EQ(TSkinManage::instance()->pendingCommand(), SkinCommand::SkinChanged);
}

TEST_F(SkinDataTest, ChoosingTheComponentAndDecidingWhichWindowsAreSkinned) {
  QWidget mainForm, ownForm;
  auto* mainData = new TSkinData(&mainForm);
  auto* dialogData = new TSkinData(&mainForm);
  auto* ownData = new TSkinData(&ownForm);
  dialogData->setSkinFormtype(TSkinFormType::sfDialog);
  ownData->setSkinFormtype(TSkinFormType::sfOnlyThisForm);
  for (TSkinData* d : {mainData, dialogData, ownData}) {
    d->readSkinStream(storedSkinStream());
    d->formDataLoaded();
  }
  TSkinManage& manager = *TSkinManage::instance();
  QMessageBox box;
  QWidget plain;
  // A QMessageBox gets the sfDialog component, the form that owns an sfOnlyThisForm component gets
  // that component, and any other window gets the main one.
  EXPECT_EQ(manager.chooseSkinData(&box), dialogData);
  EXPECT_EQ(manager.chooseSkinData(&plain), mainData);
  EXPECT_EQ(manager.chooseSkinData(&ownForm), ownData);

  manager.setSkinning(true);
  plain.resize(100, 80);
  EXPECT_TRUE(manager.acceptsWindow(&plain));
  QWidget child(&plain);
  child.resize(10, 10);
  // acceptsWindow needs skinning to be on, a top-level window with a non-zero size, and a Tag
  // other than 99, which is the DisableTag value seen at creation.
  EXPECT_FALSE(manager.acceptsWindow(&child));  // child windows are not skinned
  QWidget empty;
  empty.resize(0, 0);
  EXPECT_FALSE(manager.acceptsWindow(&empty));  // no size
  QWidget tagged;
  tagged.resize(100, 80);
  tagged.setProperty("Tag", 99);
  EXPECT_FALSE(manager.acceptsWindow(&tagged));

  TfrPreviewForm preview;
  preview.resize(100, 80);
  EXPECT_TRUE(manager.acceptsWindow(&preview));
  // The report form is accepted until xcReportWindows is added to the main component's controls.
  mainData->setSkinControls(mainData->SkinControls().with(xcReportWindows));
  EXPECT_FALSE(manager.acceptsWindow(&preview));
  QStringList asked;
  // Once the handler is set, it is called with the window's class name and its doSkin answer
  // decides; asked shows one call for each acceptsWindow call, in order.
  mainData->OnFormSkin = [&](QObject*, const QString& name, bool& doSkin) {
    asked << name;
    doSkin = name != "QWidget";
  };
  EXPECT_TRUE(manager.acceptsWindow(&preview));  // the handler decides instead
  EXPECT_FALSE(manager.acceptsWindow(&plain));
  EXPECT_EQ(asked, QStringList({"TfrPreviewForm", "QWidget"}));

  mainData->OnFormSkin = nullptr;
  EXPECT_TRUE(manager.skinWindow(&box));
  EXPECT_EQ(manager.skinDataOf(&box), dialogData);
  // A window that already has a frame is refused, so skinWindow returns false.
  EXPECT_FALSE(manager.skinWindow(&box));  // never twice
  manager.setSkinning(false);
  // With skinning off, no window is accepted.
  EXPECT_FALSE(manager.acceptsWindow(&plain));
}

TEST_F(SkinDataTest, OnlyThisFormSkinsItsFormAtOnceAndDeactivatesOnlyIt) {
  QWidget other, own;
  other.resize(200, 100);
  own.resize(200, 100);
  auto* mainData = new TSkinData(&other);
  mainData->readSkinStream(storedSkinStream());
  mainData->formDataLoaded();
  auto* ownData = new TSkinData(&own);
  ownData->setSkinFormtype(TSkinFormType::sfOnlyThisForm);
  ownData->readSkinStream(storedSkinStream());
  ownData->formDataLoaded();
  TSkinManage& manager = *TSkinManage::instance();
  // Loading the sfOnlyThisForm component has already turned skinning on, counted one activation
  // and tied own to ownData.
  EXPECT_TRUE(manager.skinning());
  EXPECT_EQ(manager.activations(), 1);
  EXPECT_EQ(manager.skinDataOf(&own), ownData);
  ASSERT_TRUE(manager.skinWindow(&other));
  EXPECT_EQ(manager.skinDataOf(&other), mainData);

  // Deactivating the own component queues Deactivate; runCommand runs it without the timer and
  // removes only own's frame.
  ownData->setActive(false);
  EXPECT_EQ(manager.pendingCommand(), SkinCommand::Deactivate);
  manager.runCommand();
  EXPECT_FALSE(manager.isSkinned(&own));
  EXPECT_TRUE(manager.isSkinned(&other));
}

}  // namespace
}  // namespace kelpo::skin

#include "test_skin_data.moc"
