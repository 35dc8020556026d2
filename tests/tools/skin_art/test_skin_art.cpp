// Every strip of Kelpo's own skin, read back through the skin engine's painters: each frame
// the painters draw at its own size must be the frame the art drew. A strip laid out one way
// and read another (side by side against stacked) shows up as bands of the wrong frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <map>

#include "skin/skin_data.h"
#include "skin/skin_menu.h"
#include "skin/skin_painting.h"
#include "skin/skin_stream.h"
#include "tools/skin_art/skin_art.h"
#include "tools/skin_pack/lzh_encoder.h"

namespace kelpo::skin::tools {
namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "tools_skin_art";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class KelpoSkinArt : public ::testing::Test {
 protected:
  void SetUp() override {
    application();
    bitmaps = drawKelpoBitmaps();
    data.readSkinStream(writeSkinStream(packSkin(writePackage(kelpoPackageItems()))));
    ASSERT_TRUE(data.loaded()) << data.lastError();
  }

  // The art item whose strip is the object's bitmap.
  const SkinBitmap* artOf(const QImage& bitmap) const {
    for (const SkinBitmap& b : bitmaps)
      if (b.image == bitmap.convertToFormat(QImage::Format_RGB32)) return &b;
    return nullptr;
  }
  // Or a run of frames of one side-by-side strip (a strip the description cuts into several
  // buttons): the art item and the run's first frame (0-based).
  std::pair<const SkinBitmap*, int> artRunOf(const QImage& bitmap) const {
    if (const SkinBitmap* whole = artOf(bitmap)) return {whole, 0};
    const QImage want = bitmap.convertToFormat(QImage::Format_RGB32);
    for (const SkinBitmap& b : bitmaps) {
      if (b.stacked || b.image.height() != want.height()) continue;
      const int fw = b.frames[0].width();
      if (want.width() % fw) continue;
      const int n = want.width() / fw;
      for (int first = 0; first + n <= static_cast<int>(b.frames.size()); ++first)
        if (b.image.copy(first * fw, 0, n * fw, want.height()) == want) return {&b, first};
    }
    return {nullptr, 0};
  }

  std::vector<SkinBitmap> bitmaps;
  TSkinData data;
};

QImage keyedIf(bool transparent, const QImage& art) {
  return transparent ? TSkinPainter::keyed(art).convertToFormat(QImage::Format_ARGB32)
                     : art.convertToFormat(QImage::Format_ARGB32);
}

TEST_F(KelpoSkinArt, EveryFrameOfEveryStripPaintsAsItsArt) {
  const SkinObjects& s = *data.skin();
  TSkinPainter& painter = data.painter();
  std::map<const SkinBitmap*, int> checked;
  for (const TDataSkinObject* o : s.allObjects()) {
    if (o->bitmap.isNull()) continue;
    const auto [art, first] = artRunOf(o->bitmap);
    ASSERT_NE(art, nullptr) << o->name << ": no art item holds this bitmap";
    const int frames = s.framesRead(*o);
    const bool stacked = s.stacksFrames(*o);
    if (first == 0 && o->bitmap.size() == art->image.size())
      ASSERT_EQ(static_cast<int>(art->frames.size()), frames)
          << art->name << " read as " << o->name;
    ASSERT_LE(first + frames, static_cast<int>(art->frames.size())) << art->name;
    EXPECT_EQ(art->stacked, stacked) << art->name << " read as " << o->name;
    for (int k = 1; k <= frames; ++k) {
      const QImage& want = art->frames[first + k - 1];
      const QImage got =
          painter.nineBuild(*o, k, want.size(), stacked).convertToFormat(QImage::Format_ARGB32);
      EXPECT_EQ(got, keyedIf(o->trans, want)) << art->name << " frame " << k << " as " << o->name;
    }
    ++checked[art];
  }
  // The check-box and radio marks come with the button section, read side by side.
  for (auto [bitmap, count] : {std::pair{s.button->checkBitmap, s.button->checkFrame},
                               std::pair{s.button->radioBitmap, s.button->radioFrame}}) {
    const SkinBitmap* art = artOf(bitmap);
    ASSERT_NE(art, nullptr);
    ASSERT_EQ(static_cast<int>(art->frames.size()), count) << art->name;
    EXPECT_FALSE(art->stacked) << art->name;
    for (int k = 1; k <= count; ++k)
      EXPECT_EQ(bitmap.copy(TSkinPainter::frameRect(bitmap, count, k)), art->frames[k - 1])
          << art->name << " frame " << k;
    ++checked[art];
  }
  // Every strip of more than one frame that the description names was read above.
  const std::string description = kelpoDescription();
  for (const SkinBitmap& b : bitmaps)
    if (b.frames.size() > 1 && description.find("=" + b.name) != std::string::npos &&
        !checked.count(&b))
      ADD_FAILURE() << b.name << " is named but read by nothing";
}

TEST_F(KelpoSkinArt, MenuBarBackgroundIsOneCalmBandPerActivation) {
  const SkinObjects& s = *data.skin();
  ASSERT_TRUE(s.menuBar);
  const SkinBitmap* art = artOf(s.menuBar->bitmap);
  ASSERT_NE(art, nullptr);
  ASSERT_EQ(art->frames.size(), 2u);
  const QSize frame = art->frames[0].size();
  EXPECT_EQ(TWinSkinMenu::background(data, frame, true).convertToFormat(QImage::Format_RGB32),
            art->frames[0]);
  EXPECT_EQ(TWinSkinMenu::background(data, frame, false).convertToFormat(QImage::Format_RGB32),
            art->frames[1]);
  // A wide bar repeats the middle: every column of a row has the colour of the art's middle
  // column in that row, with no stripes of the other frame.
  const QImage wide = TWinSkinMenu::background(data, QSize(400, frame.height()), true)
                          .convertToFormat(QImage::Format_RGB32);
  const int mid = frame.width() / 2;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = s.tileLeftMenu; x < 400 - s.tileRightMenu; x += 7)
      ASSERT_EQ(wide.pixel(x, y), art->frames[0].pixel(mid, y)) << "x " << x << " y " << y;
}

}  // namespace
}  // namespace kelpo::skin::tools
