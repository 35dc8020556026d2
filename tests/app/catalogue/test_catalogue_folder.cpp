// The catalogue folder: beside the programs when the catalogue is there, else the user's own,
// filled once from the bundled sample and never replaced.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/catalogue/catalogue_folder.h"

namespace kelpo::recipes {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

void write(const QString& file, const QByteArray& bytes) {
  QDir().mkpath(file.section(u'/', 0, -2));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray read(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(CatalogueFolder, BesideTheProgramsOnlyWhenTheCatalogueIsThere) {
  QTemporaryDir dir;
  const QString programs = dir.path() + QStringLiteral("/bin");
  const QString data = dir.path() + QStringLiteral("/data");
  QDir().mkpath(programs);
  const QByteArray previous = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", data.toUtf8());
  EXPECT_EQ(catalogueFolderBeside(programs), data + QStringLiteral("/kelpo/"));
  write(programs + QStringLiteral("/Kelpo.db"), "");
  EXPECT_EQ(catalogueFolderBeside(programs), programs + u'/');
  qputenv("XDG_DATA_HOME", previous);
}

TEST(CatalogueFolder, FilledOnceFromTheSampleAndNeverReplaced) {
  QTemporaryDir dir;
  const QString sample = dir.path() + u8("/share/kelpo/sample/");
  write(sample + QStringLiteral("Kelpo.db"), "sample");
  write(sample + u8("Pictures/川菜/麻婆豆腐.jpg"), "photo");
  write(sample + u8("Pictures/凉菜/拍黄瓜.jpg"), "photo 2");
  // The package's files are read-only; the user's copies must not be.
  for (const char* file : {"Kelpo.db", "Pictures/川菜/麻婆豆腐.jpg"})
    QFile::setPermissions(sample + u8(file), QFile::ReadOwner | QFile::ReadOther);
  const QString folder = dir.path() + u8("/home/数据/kelpo/");

  EXPECT_FALSE(prepareCatalogueFolder(folder, QString()));
  ASSERT_TRUE(prepareCatalogueFolder(folder, sample));
  EXPECT_EQ(read(folder + QStringLiteral("Kelpo.db")), "sample");
  EXPECT_EQ(read(folder + u8("Pictures/川菜/麻婆豆腐.jpg")), "photo");
  EXPECT_TRUE(QFile::permissions(folder + QStringLiteral("Kelpo.db")) & QFile::WriteOwner);
  EXPECT_TRUE(QFile::permissions(folder + u8("Pictures/川菜/麻婆豆腐.jpg")) & QFile::WriteOwner);

  // The user's recipes and photographs stay; a photograph the user removed stays removed.
  write(folder + QStringLiteral("Kelpo.db"), "mine");
  write(folder + u8("Pictures/川菜/麻婆豆腐.jpg"), "my photo");
  QFile::remove(folder + u8("Pictures/凉菜/拍黄瓜.jpg"));
  ASSERT_TRUE(prepareCatalogueFolder(folder, sample));
  EXPECT_EQ(read(folder + QStringLiteral("Kelpo.db")), "mine");
  EXPECT_EQ(read(folder + u8("Pictures/川菜/麻婆豆腐.jpg")), "my photo");
  EXPECT_EQ(read(folder + u8("Pictures/凉菜/拍黄瓜.jpg")), "<missing>");
}

}  // namespace
}  // namespace kelpo::recipes
