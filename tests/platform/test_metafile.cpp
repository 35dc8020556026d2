// Metafiles: both kinds drawn from their own frame, every kind of damage refused with the
// metafile error before a converter sees it, and what the checks let through converted where a
// converter fault cannot hurt the program.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <chrono>

#include "platform/confined_process.h"
#include "platform/error.h"
#include "platform/metafile.h"
#include "platform/text.h"

namespace kelpo {
namespace {

class MetafileTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  static QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(KELPO_TEST_DATA "/pictures/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
  }
  static void put32(QByteArray& b, int at, std::uint32_t v) {
    qToLittleEndian<std::uint32_t>(v, b.data() + at);
  }
  static void put16(QByteArray& b, int at, std::uint16_t v) {
    qToLittleEndian<std::uint16_t>(v, b.data() + at);
  }
};

// Both fixtures hold a red rectangle from (10, 10) to (90, 40) on a 100 x 50 frame.
TEST_F(MetafileTest, BothKindsDrawTheirFrameStretchedIntoTheTarget) {
  for (const char* name : {"red_rect.emf", "red_rect.wmf"}) {
    SCOPED_TRACE(name);
    const Metafile m = Metafile::decode(fixture(name));
    EXPECT_EQ(m.enhanced(), QByteArray(name).endsWith("emf"));
    EXPECT_EQ(m.size(), QSize(100, 50));
    // Drawn twice as large, the rectangle's inside is red and the frame's corners are not.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      m.draw(p, QRectF(0, 0, 200, 100));
    }
    EXPECT_EQ(image.pixelColor(100, 50), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(40, 30), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(160, 70), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(195, 95), QColor(Qt::white));
  }
}

TEST_F(MetafileTest, OldStyleHeaderWithABogusLargestRecordStillDecodes) {
  // The largest-record field sizes the converter's buffer; the records themselves decide it
  // (the fuzz target for prepared pages finds the memory this would otherwise take).
  QByteArray b = fixture("red_rect.wmf");
  put32(b, 22 + 12, 0xFFFFFFFF);
  const Metafile m = Metafile::decode(b);
  EXPECT_EQ(m.toImage().pixelColor(50, 25), QColor(255, 0, 0));
}

// The red rectangle with `records` drawn after it (before the end-of-file record).
QByteArray enhancedWith(const QByteArray& base, const QByteArray& records, int count) {
  QByteArray b = base.left(base.size() - 20) + records + base.right(20);
  qToLittleEndian<std::uint32_t>(std::uint32_t(b.size()), b.data() + 48);
  qToLittleEndian<std::uint32_t>(qFromLittleEndian<std::uint32_t>(b.constData() + 52) + count,
                                 b.data() + 52);
  return b;
}

QByteArray record32(std::initializer_list<std::uint32_t> words) {
  QByteArray r;
  for (std::uint32_t w : words) {
    char bytes[4];
    qToLittleEndian(w, bytes);
    r.append(bytes, 4);
  }
  return r;
}

TEST_F(MetafileTest, DamagedMetafilesAreRefused) {
  const QByteArray emf = fixture("red_rect.emf");
  const QByteArray wmf = fixture("red_rect.wmf");
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  std::vector<Case> cases = {{"empty", {}}, {"not a metafile", "GIF89a and so on"}};
  // Every truncation of either kind.
  for (int n = 1; n < emf.size(); n += 4) cases.push_back({"enhanced cut", emf.left(n)});
  for (int n = 1; n < wmf.size(); n += 3) cases.push_back({"old-style cut", wmf.left(n)});
  QByteArray b = emf;
  put32(b, 88 + 4, 0x7FFFFFF0);  // first record claims more than the file
  cases.push_back({"enhanced record too long", b});
  b = emf;
  put32(b, 88 + 24 + 12 + 4, 8);  // the rectangle record shorter than its fields
  cases.push_back({"enhanced record too short", b});
  b = emf;
  for (int at : {24, 28, 32, 36}) put32(b, at, 0);  // no frame
  for (int at : {8, 12}) put32(b, at, 0);
  for (int at : {16, 20}) put32(b, at, 0xFFFFFFFF);  // and bounds of no width
  cases.push_back({"enhanced of no size", b});
  b = emf;
  put32(b, 32, 0x7FFFFFFF);  // a frame a few kilometres wide
  cases.push_back({"enhanced too large", b});
  b = wmf;
  put16(b, 14, 0);  // zero units per inch
  cases.push_back({"old-style without units", b});
  b = wmf;
  put32(b, 22 + 18, 0x00FFFFFF);  // first record claims more than the file
  cases.push_back({"old-style record too long", b});
  b = wmf;
  b.chop(6);  // the end-of-file record missing
  cases.push_back({"old-style without end", b});
  b = emf;
  put32(b, 60, 10);          // a description of ten characters...
  put32(b, 64, 0xFFFFFF00);  // ...far past the end
  cases.push_back({"enhanced description past the end", b});
  b = emf;
  put32(b, 60, 0x40000000);  // one that wraps a 32-bit byte count
  put32(b, 64, 88);
  cases.push_back({"enhanced description too long", b});
  {
    // A stretched bitmap of 20000 x 20000 pixels in two bytes of runs.
    QByteArray r = record32({81,    1148,  0,  0,    99,   49, 0, 0,          0,   0,
                             20000, 20000, 80, 1064, 1144, 2,  0, 0x00CC0020, 100, 50});
    r += record32({40, 20000, 20000, 0x00080001, 1, 2, 0, 0, 256, 0});
    r += QByteArray(256 * 4, '\x40') + QByteArray::fromHex("00010000");
    cases.push_back({"enhanced bitmap bomb", enhancedWith(emf, r, 1)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " of " + std::to_string(c.bytes.size()) + " bytes");
    try {
      Metafile::decode(c.bytes);
      ADD_FAILURE() << "decoded";
    } catch (const DecoderError& e) {
      EXPECT_TRUE(toQString(e.message()).startsWith(QString::fromUtf8("图元文件已损坏")))
          << e.what();
    }
  }
}

// Text drawn by glyph index in a selected font: the enhanced-metafile converter looks the
// glyphs up through the system's font configuration and tears it down afterwards, which
// ended the whole program when it ran inside it.
QByteArray glyphIndexText(const QByteArray& base) {
  QByteArray font = record32({82, 104, 1, std::uint32_t(-20), 0, 0, 0, 400, 0x00000001u << 24});
  font += record32({0});  // precisions, quality, pitch
  QByteArray face(64, '\0');
  const char16_t name[] = u"DejaVu Sans";
  for (int i = 0; name[i]; ++i) qToLittleEndian<std::uint16_t>(name[i], face.data() + 2 * i);
  font += face;
  const QByteArray select = record32({37, 12, 1});
  QByteArray text = record32({84, 96, 0, 0, 99, 49, 1, 0, 0, 10, 30, 3, 76, 0x10, 0, 0,
                              std::uint32_t(-1), std::uint32_t(-1), 84});
  text += QByteArray::fromHex("240048004f000000");
  text += record32({10, 10, 10});
  return enhancedWith(base, font + select + text, 3);
}

// An old-style metafile holding a 20000 x 20000 run-length bitmap in 1,176 bytes: drawn, it
// takes gigabytes and most of a minute.
QByteArray bitmapBomb(const QByteArray& base) {
  QByteArray dib = record32({40, 20000, 20000});
  dib += QByteArray::fromHex(
      "0100"
      "0800");                            // planes, bits per pixel
  dib += record32({1, 2, 0, 0, 256, 0});  // run-length, 2 bytes of runs, 256 colours
  dib += QByteArray(256 * 4, '\x40');
  dib += QByteArray::fromHex("0001");  // end of bitmap
  QByteArray params = record32({0x00CC0020});
  params += QByteArray::fromHex(
      "0000"
      "204e"
      "204e"
      "0000"
      "0000"
      "3200"
      "6400"
      "0000"
      "0000");
  QByteArray r(4, '\0');
  r += QByteArray::fromHex("430f");
  r += params + dib;
  qToLittleEndian<std::uint32_t>(std::uint32_t(r.size() / 2), r.data());
  QByteArray b = base.left(base.size() - 6) + r + base.right(6);
  // The header's file size and largest record, as a writer would set them.
  qToLittleEndian<std::uint32_t>(std::uint32_t((b.size() - 22) / 2), b.data() + 22 + 6);
  qToLittleEndian<std::uint32_t>(std::uint32_t(r.size() / 2), b.data() + 22 + 12);
  return b;
}

TEST_F(MetafileTest, ConverterFaultsEndInTheMetafileErrorAndTheProgramGoesOn) {
  const QByteArray bomb = bitmapBomb(fixture("red_rect.wmf"));
  const QByteArray glyphs = glyphIndexText(fixture("red_rect.emf"));
  struct Case {
    const char* what;
    QByteArray bytes;
    bool refused;
  };
  const Case cases[] = {{"glyph-index text", glyphs, false}, {"bitmap bomb", bomb, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    try {
      const Metafile m = Metafile::decode(c.bytes);
      EXPECT_FALSE(c.refused) << "decoded";
      EXPECT_EQ(m.size(), QSize(100, 50));
    } catch (const DecoderError& e) {
      EXPECT_TRUE(c.refused) << e.what();
      EXPECT_TRUE(toQString(e.message()).startsWith(QString::fromUtf8("图元文件已损坏")))
          << e.what();
    }
    // Well inside the minute the bomb took when it was drawn in full.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  }
  // The bomb is refused by the checks before any converter runs.
  try {
    Metafile::decode(bomb);
  } catch (const DecoderError& e) {
    EXPECT_TRUE(toQString(e.message()).contains(QString::fromUtf8("图片尺寸过大"))) << e.what();
  }
  // Text still draws here: the font configuration this process uses is untouched.
  QImage image(120, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Kelpo"));
  }
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += image.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_GT(inked, 20);
}

// Were a bomb to pass the checks, the converter program stops itself at its memory limit
// instead of taking gigabytes: run on the bomb directly, it fails within seconds.
TEST_F(MetafileTest, ConverterProgramLimitsItsOwnMemory) {
  ProcessLimits limits;
  limits.wallMilliseconds = 20000;
  limits.cpuSeconds = 20;
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult r = runConfined(executableFolder() + "/kelpo-metafile-converter",
                                      {"wmf", "0", "0", "100", "50", "96"},
                                      bitmapBomb(fixture("red_rect.wmf")), limits);
  EXPECT_FALSE(r.succeeded());
  EXPECT_NE(r.outcome, ProcessResult::Outcome::TimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  // The same program converts a sound drawing.
  const ProcessResult sound = runConfined(executableFolder() + "/kelpo-metafile-converter", {"emf"},
                                          fixture("red_rect.emf"), limits);
  ASSERT_TRUE(sound.succeeded());
  EXPECT_TRUE(sound.output.startsWith("KELPO-SVG "));
  EXPECT_TRUE(sound.output.contains("<svg"));
}

}  // namespace
}  // namespace kelpo
