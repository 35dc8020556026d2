// Picture loading: the decoder chosen by extension and content, photographs as phones make
// them (orientation, size), budgets against hostile files, and every failure naming the file.
#include <gtest/gtest.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <vector>

#include "platform/error.h"
#include "platform/picture.h"
#include "platform/text.h"

namespace kelpo {
namespace {

class PictureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 20));
    ASSERT_TRUE(image.save(path("菜.jpg"), "JPG"));
    ASSERT_TRUE(image.save(path("upper.JPEG"), "JPG"));
    ASSERT_TRUE(image.save(path("b.bmp"), "BMP"));
    ASSERT_TRUE(image.scaled(16, 16).save(path("i.ico"), "ICO"));
    ASSERT_TRUE(image.save(path("p.png"), "PNG"));
    ASSERT_TRUE(image.save(path("w.webp"), "WEBP"));
    ASSERT_TRUE(image.save(path("t.tiff"), "TIFF"));
    // Qt writes no GIF: a 2 x 1 one by hand (red, blue).
    write("g.gif", QByteArray::fromHex("474946383961 0200 0100 800000 ff0000 0000ff"
                                       "2c 0000 0000 0200 0100 00 02 02440a 00 3b"));
    QFile jpg(path("菜.jpg"));
    ASSERT_TRUE(jpg.open(QIODevice::ReadOnly));
    jpegBytes_ = jpg.readAll();
  }
  QString path(const QString& name) const { return dir_.filePath(name); }
  void write(const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir dir_;
  QByteArray jpegBytes_;
};

TEST_F(PictureTest, LoadsEachFormatByExtension) {
  for (const char* name : {"菜.jpg", "upper.JPEG", "b.bmp", "i.ico", "p.png", "w.webp", "t.tiff"}) {
    SCOPED_TRACE(name);
    const QImage image = loadPicture(path(QString::fromUtf8(name)));
    EXPECT_FALSE(image.isNull());
    EXPECT_NEAR(qRed(image.pixel(5, 5)), 200, 8);
  }
  const QImage gif = loadPicture(path("g.gif"));
  ASSERT_EQ(gif.size(), QSize(2, 1));
  EXPECT_EQ(gif.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(gif.pixelColor(1, 0), QColor(0, 0, 255));
  // Photographs saved under another format's name load by what they hold.
  ASSERT_TRUE(QFile::copy(path("p.png"), path("png.jpg")));
  ASSERT_TRUE(QFile::copy(path("菜.jpg"), path("jpeg.png")));
  EXPECT_EQ(readPictureFile(path("png.jpg")).kind, GraphicKind::Bitmap);
  EXPECT_EQ(readPictureFile(path("jpeg.png")).kind, GraphicKind::Jpeg);
  EXPECT_EQ(loadPicture(path("png.jpg")).size(), QSize(40, 30));
  const QImage jpg = loadPicture(path("菜.jpg"));
  EXPECT_EQ(jpg.size(), QSize(40, 30));
  EXPECT_NEAR(qRed(jpg.pixel(20, 15)), 200, 8);  // decoded colours, not a grey fill
  // A doubled separator names the same file, and so do the backslashes of stored paths.
  EXPECT_FALSE(loadPicture(dir_.path() + "//" + QString::fromUtf8("菜.jpg")).isNull());
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QString::fromUtf8("Pictures/川菜")));
  ASSERT_TRUE(QFile::copy(path("b.bmp"), path(QString::fromUtf8("Pictures/川菜/1.bmp"))));
  EXPECT_FALSE(
      loadPicture(dir_.path() + "/" + QString::fromUtf8("\\Pictures\\川菜\\1.bmp")).isNull());
}

TEST_F(PictureTest, FailuresNameTheFile) {
  write("damaged.jpg", jpegBytes_.left(jpegBytes_.size() / 2));
  QByteArray corrupt = jpegBytes_;
  for (int i = 20; i < corrupt.size(); i += 7) corrupt[i] = static_cast<char>(0xFF);
  write("corrupt.jpg", corrupt);
  write("garbage.bmp", "not a bitmap");
  write("empty.jpeg", "");
  write("notes.png", "shopping list: tofu, chilli");
  write("vector.png", "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>");
  write("p.psd", "8BPS");
  const char* names[] = {"p.psd",      "missing.jpg", "damaged.jpg", "corrupt.jpg", "garbage.bmp",
                         "empty.jpeg", "notes.png",   "vector.png",  "x.emf",       "noext"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const QString file = path(QString::fromUtf8(name));
    try {
      loadPicture(file);
      ADD_FAILURE() << "loaded";
    } catch (const PictureError& e) {
      EXPECT_NE(toQString(e.message()).indexOf(file), -1) << e.what();
    }
  }
  EXPECT_THROW(loadPicture(QString()), PictureError);
  // A metafile cut short after its placeable header is damaged, not of an unknown format.
  write("real.wmf", "\xD7\xCD\xC6\x9A");
  try {
    loadPicture(path("real.wmf"));
    ADD_FAILURE() << "loaded";
  } catch (const PictureError& e) {
    EXPECT_TRUE(toQString(e.message()).contains(QString::fromUtf8("已损坏"))) << e.what();
    EXPECT_NE(toQString(e.message()).indexOf(path("real.wmf")), -1) << e.what();
  }
}

TEST_F(PictureTest, MetafilesLoadByExtensionWithTheirKindAndBytes) {
  for (const char* name : {"red_rect.emf", "red_rect.wmf"}) {
    SCOPED_TRACE(name);
    const QString file = QStringLiteral(KELPO_TEST_DATA "/pictures/") + QString::fromUtf8(name);
    const PictureFile picture = readPictureFile(file);
    EXPECT_EQ(picture.kind, GraphicKind::Metafile);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.bytes, f.readAll());
    const QImage image = loadPicture(file);
    EXPECT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(image.pixelColor(50, 25), QColor(255, 0, 0));
  }
  // Upper-case extensions count too.
  ASSERT_TRUE(QFile::copy(QStringLiteral(KELPO_TEST_DATA "/pictures/red_rect.emf"), path("A.EMF")));
  EXPECT_EQ(readPictureFile(path("A.EMF")).kind, GraphicKind::Metafile);
}

TEST_F(PictureTest, HugeClaimedSizeIsRefusedBeforeDecoding) {
  // A header claiming 65500 x 65500 pixels must not make the decoder take gigabytes.
  QByteArray huge = jpegBytes_;
  const qsizetype sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
  ASSERT_GT(sof, 0);
  for (int i : {5, 6, 7, 8}) huge[sof + i] = static_cast<char>(i % 2 ? 0xFF : 0xDC);
  EXPECT_THROW(decodeJpeg(reinterpret_cast<const std::uint8_t*>(huge.constData()),
                          static_cast<std::size_t>(huge.size())),
               DecoderError);
}

TEST_F(PictureTest, DecoderRejectsEveryTruncation) {
  // No prefix of a JPEG may crash or exit; each either decodes fully or raises.
  for (qsizetype n = 0; n < jpegBytes_.size(); n += 13) {
    try {
      decodeJpeg(reinterpret_cast<const std::uint8_t*>(jpegBytes_.constData()),
                 static_cast<std::size_t>(n));
      ADD_FAILURE() << "prefix of " << n << " bytes decoded";
    } catch (const DecoderError&) {
    }
  }
}

// A JPEG with an Exif segment whose first directory holds only the orientation tag.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
  QByteArray exif("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
  exif += char(0);
  exif += char(orientation);
  exif += QByteArray(6, '\0');  // rest of the value field, no next directory
  QByteArray segment("\xFF\xE1");
  segment += char((exif.size() + 2) >> 8);
  segment += char((exif.size() + 2) & 0xFF);
  return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// A JPEG written through libjpeg: progressive with `scans` single-coefficient AC scans after
// the DC scan (a sound encoder writes about ten in all), or baseline when `scans` is 0.
QByteArray encodeJpeg(const QImage& source, int scans) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = JDIMENSION(image.width());
  info.image_height = JDIMENSION(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  std::vector<jpeg_scan_info> script;
  if (scans > 0) {
    script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int i = 0; i < scans; ++i) {
      const int k = 1 + i % 63, component = i / 63 % 3;
      script.push_back({1, {component, 0, 0, 0}, k, k, 0, 0});
    }
    info.scan_info = script.data();
    info.num_scans = int(script.size());
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uchar*>(image.constScanLine(int(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

QImage decode(const QByteArray& bytes, QSize atLeast = QSize()) {
  return decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                    std::size_t(bytes.size()), atLeast);
}

// Where the red corner of a 40 x 30 photograph ends up, as a phone held each way shows it.
TEST_F(PictureTest, OrientationTagTurnsAndMirrorsThePhotograph) {
  QImage photo(40, 30, QImage::Format_RGB32);
  photo.fill(Qt::white);
  QPainter(&photo).fillRect(0, 0, 10, 10, Qt::red);
  const QByteArray plain = encodeJpeg(photo, 0);
  struct Case {
    int orientation;
    QSize size;
    QPoint red;
  };
  const Case cases[] = {
      {1, {40, 30}, {2, 2}},   {2, {40, 30}, {37, 2}}, {3, {40, 30}, {37, 27}},
      {4, {40, 30}, {2, 27}},  {5, {30, 40}, {2, 2}},  {6, {30, 40}, {27, 2}},
      {7, {30, 40}, {27, 37}}, {8, {30, 40}, {2, 37}}, {9, {40, 30}, {2, 2}},  // unknown: as stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    const QImage shown = decode(withOrientation(plain, c.orientation));
    ASSERT_EQ(shown.size(), c.size);
    EXPECT_GT(qRed(shown.pixel(c.red)), 200);
    EXPECT_LT(qGreen(shown.pixel(c.red)), 60);
    // The opposite corner stays white.
    const QPoint opposite(c.size.width() - 1 - c.red.x(), c.size.height() - 1 - c.red.y());
    EXPECT_GT(qGreen(shown.pixel(opposite)), 200);
  }
  // The report's picture and the windows' box take the same turn.
  write("turned.jpg", withOrientation(plain, 6));
  EXPECT_EQ(readPictureFile(path("turned.jpg")).graphic.size(), QSize(30, 40));
  EXPECT_EQ(loadPicture(path("turned.jpg"), QSize(15, 20)).size(), QSize(15, 20));
  // A damaged Exif segment leaves the photograph as stored: a directory past the end, or
  // one claiming more entries than the segment holds.
  QByteArray damaged = withOrientation(plain, 6);
  qToBigEndian<std::uint32_t>(0xFFFFFFF0, damaged.data() + 16);
  EXPECT_EQ(decode(damaged).size(), QSize(40, 30));
  damaged = withOrientation(plain, 6);
  qToBigEndian<std::uint16_t>(0xFFFF, damaged.data() + 20);
  qToBigEndian<std::uint16_t>(0x0100, damaged.data() + 22);  // first entry no longer the tag
  EXPECT_EQ(decode(damaged).size(), QSize(40, 30));
}

TEST_F(PictureTest, LargePhotographIsDecodedAtTheSizeItIsShown) {
  QImage photo(1600, 1200, QImage::Format_RGB32);
  photo.fill(QColor(30, 120, 200));
  const QByteArray jpeg = encodeJpeg(photo, 0);
  struct Case {
    QSize shown, decoded;
  };
  const Case cases[] = {
      {{192, 144}, {200, 150}},                          // an eighth is still larger than the box
      {{192, 161}, {400, 300}},                          // an eighth would be lower than the box
      {{400, 300}, {400, 300}},                          // two eighths
      {{401, 300}, {600, 450}},                          // never smaller than shown
      {{3000, 3000}, {1600, 1200}}, {{}, {1600, 1200}},  // no size: all of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.width());
    const QImage image = decode(jpeg, c.shown);
    EXPECT_EQ(image.size(), c.decoded);
    EXPECT_NEAR(qBlue(image.pixel(image.width() / 2, image.height() / 2)), 200, 8);
  }
}

TEST_F(PictureTest, ProgressiveJpegWithAbsurdlyManyScansIsRefused) {
  QImage photo(64, 48, QImage::Format_RGB32);
  photo.fill(QColor(90, 160, 40));
  // A sound progressive photograph decodes.
  EXPECT_EQ(decode(encodeJpeg(photo, 20)).size(), QSize(64, 48));
  // Every extra scan is one more pass over the picture: thousands keep the decoder busy for
  // seconds. This one is small and valid, and refused for its scan count alone.
  const QByteArray many = encodeJpeg(photo, 189);
  try {
    decode(many);
    ADD_FAILURE() << "decoded";
  } catch (const DecoderError& e) {
    EXPECT_NE(e.message().find("scans"), std::string::npos) << e.what();
  }
  write("many.jpg", many);
  EXPECT_THROW(loadPicture(path("many.jpg"), QSize(8, 8)), PictureError);
}

// PNG chunk CRC, for headers patched by the test.
std::uint32_t crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char ch : bytes) {
    crc ^= std::uint8_t(ch);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

TEST_F(PictureTest, OtherFormatsClaimingHugeSizesAreRefused) {
  QFile f(path("p.png"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray png = f.readAll();
  // IHDR: width and height at 16 and 20, its CRC over type and data at 29.
  qToBigEndian<std::uint32_t>(30000, png.data() + 16);
  qToBigEndian<std::uint32_t>(30000, png.data() + 20);
  qToBigEndian<std::uint32_t>(crc32(png.mid(12, 17)), png.data() + 29);
  write("huge.png", png);
  try {
    loadPicture(path("huge.png"));
    ADD_FAILURE() << "loaded";
  } catch (const PictureError& e) {
    EXPECT_TRUE(toQString(e.message()).contains(QString::fromUtf8("过大"))) << e.what();
  }
}

}  // namespace
}  // namespace kelpo
