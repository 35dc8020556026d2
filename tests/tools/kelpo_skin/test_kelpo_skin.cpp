// kelpo-skin from the outside: the stored skin listed, unpacked and packed again, and damaged
// input refused with a message and exit status 1.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "resources/skin/stored_skin.h"
#include "skin/bytes.h"
#include "skin/skin_reader.h"
#include "skin/skin_stream.h"
#include "tools/skin_pack/lzh_encoder.h"
#include "tools/skin_pack/package_writer.h"

namespace {

// The result of one run of the tool: its exit code and both output streams, decoded from the local
// 8-bit encoding.
struct ToolRun {
  int status;
  QString out, err;
};

// Runs the built tool with args and waits up to 60 seconds. A timeout or a crash is recorded with
// EXPECT, so the test goes on and the caller still checks the returned status.
ToolRun kelpoSkin(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(KELPO_SKIN_TOOL), args);
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);  // never a crash
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

// ASSERT inside a void helper leaves only the helper on a failed open; the calling test keeps
// running.
void write(const QString& path, const std::string& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

QByteArray read(const QString& path) {
  QFile f(path);
  // EXPECT is used because the helper returns a value. A file that cannot be opened yields an
  // empty array, so the comparison that follows fails.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

TEST(KelpoSkin, StoredSkinListsUnpacksAndPacksAgain) {
  QTemporaryDir dir;
  const QString stored = dir.filePath("stored.bin");
  // "stored" writes the built-in skin stream, and the file must match kelpo::storedSkinStream()
  // byte for byte.
  ASSERT_EQ(kelpoSkin({"stored", stored}).status, 0);
  const std::string expected = kelpo::storedSkinStream();
  EXPECT_EQ(read(stored), QByteArray(expected.data(), static_cast<qsizetype>(expected.size())));

  const ToolRun list = kelpoSkin({"list", stored});
  EXPECT_EQ(list.status, 0) << list.err.toStdString();
  EXPECT_TRUE(list.out.contains("skin name: Kelpo Kitchen"));
  EXPECT_TRUE(list.out.contains("45 items"));
  EXPECT_TRUE(list.out.contains("kelpo.ini"));

  const QString items = dir.filePath("items");
  ASSERT_EQ(kelpoSkin({"unpack", stored, items}).status, 0);
  const QStringList files = QDir(items).entryList(QDir::Files);
  // One file for each of the 45 items that list reports.
  EXPECT_EQ(files.size(), 45);

  // A packed skin (no length prefix) made from the folder unpacks to the same files.
  const QString repacked = dir.filePath("repacked.skin");
  ASSERT_EQ(kelpoSkin({"pack", items, repacked}).status, 0);
  const QString again = dir.filePath("again");
  ASSERT_EQ(kelpoSkin({"unpack", repacked, again}).status, 0);
  // Files are compared by name in both folders, so a changed item or a missing file fails.
  for (const QString& f : files)
    EXPECT_EQ(read(items + "/" + f), read(again + "/" + f)) << f.toStdString();
}

// Each damaged input goes through "list" and must end with status 1 and the expected fragment on
// stderr.
TEST(KelpoSkin, DamagedInputIsRefusedWithAMessage) {
  QTemporaryDir dir;
  const std::string stored = kelpo::storedSkinStream();
  std::string forged;
  // A little-endian 32-bit size of 0x40000000 followed by only four bytes: the declared size
  // cannot fit in what follows.
  kelpo::skin::appendLe32(forged, 0x40000000);
  forged += "tiny";
  std::string older;
  // The value 19999 followed by 12 zero bytes, packed with packSkin; the tool must answer with the
  // older-file message.
  kelpo::skin::appendLe32(older, 19999);
  older += std::string(12, '\0');
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "error: "},
      {"forged size", forged, "does not fit"},
      {"truncated", stored.substr(0, stored.size() / 3), "error: "},
      {"older", kelpo::skin::tools::packSkin(older), "This is Older Skin File"},
      {"text", "just some text that is not a skin at all", "error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(c.name);
    write(path, c.bytes);
    const ToolRun run = kelpoSkin({"list", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
  // A missing file and an unknown command both end with status 1.
  EXPECT_EQ(kelpoSkin({"list", dir.filePath("missing")}).status, 1);
  EXPECT_EQ(kelpoSkin({"frobnicate"}).status, 1);
}

// Damaged bytes inside the items: the package still reads, but a bitmap and the description
// do not decode. Both commands name them and fail; unpack still writes what there is.
TEST(KelpoSkin, ItemsThatDoNotDecodeAreNamedAndFail) {
  QTemporaryDir dir;
  kelpo::skin::TSkinReader stored;
  ASSERT_TRUE(stored.load(kelpo::skin::readSkinStream(kelpo::storedSkinStream())));
  std::vector<kelpo::skin::tools::PackageItem> items;
  for (std::size_t i = 0; i < stored.names().size(); ++i) {
    std::string bytes(stored.item(i));
    // The first 16 bytes of menubar.bmp are overwritten with 0x5A, so its bitmap header no longer
    // decodes.
    if (stored.names()[i] == "menubar.bmp") bytes.replace(0, 16, std::string(16, '\x5a'));
    if (stored.names()[i].find(".ini") != std::string::npos)
      bytes.replace(bytes.size() / 2, 4, std::string("\0\x03\0\x04", 4));
    items.push_back({stored.names()[i], bytes});
  }
  const QString path = dir.filePath(QStringLiteral("damaged.skn"));
  // writePackage and packSkin wrap the damaged items, so the outer package is still well formed.
  write(path, kelpo::skin::tools::packSkin(kelpo::skin::tools::writePackage(items)));
  for (const QStringList& args :
       {QStringList{"list", path}, QStringList{"unpack", path, dir.filePath("out")}}) {
    SCOPED_TRACE(args.front().toStdString());
    const ToolRun run = kelpoSkin(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("menubar.bmp does not decode as a bitmap")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral(".ini does not decode as a skin description")))
        << run.err.toStdString();
    // Items left untouched, such as button.bmp, must not be named.
    EXPECT_FALSE(run.err.contains(QStringLiteral("button.bmp"))) << run.err.toStdString();
  }
  // The damaged bitmap is still written by unpack.
  EXPECT_TRUE(QFile::exists(dir.filePath("out/menubar.bmp")));
  // Bytes damaged in the compressed stream itself: whatever comes out is refused.
  std::string damaged = kelpo::storedSkinStream();
  // XOR with 0x5A changes each of the 64 bytes starting at the middle of the compressed stream.
  for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i) damaged[i] ^= 0x5A;
  write(dir.filePath("stream"), damaged);
  const ToolRun run = kelpoSkin({"list", dir.filePath("stream")});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("error: "))) << run.err.toStdString();
}

TEST(KelpoSkin, UnpackKeepsItemsInsideTheFolder) {
  QTemporaryDir dir;
  const QString path = dir.filePath("evil.skin");
  write(path, kelpo::skin::tools::packSkin(
                  kelpo::skin::tools::writePackage({{"a.ini", "[x]"}, {"../escaped.bmp", "BM"}})));
  const ToolRun run = kelpoSkin({"unpack", path, dir.filePath("out")});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("not a plain file name"));
  // The checked path is in dir, the parent of out, where the escaped item would have landed.
  EXPECT_FALSE(QFile::exists(dir.filePath("escaped.bmp")));
}

}  // namespace

namespace {

TEST(KelpoSkin, ReadsOnlyRegularFiles) {
  // Endless input (a device, a pipe) is refused before it is read, so memory never runs out.
  const ToolRun run = kelpoSkin({"list", QStringLiteral("/dev/zero")});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("is not a regular file"))) << run.err.toStdString();
}

}  // namespace
