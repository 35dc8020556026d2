// Finding and first filling the catalogue folder.
#include "app/catalogue/catalogue_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/catalogue/recipe_store.h"

namespace kelpo::recipes {
namespace {

QString withSeparator(const QString& folder) {
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

const QString kCatalogue = QString::fromLatin1(kCatalogueFile);

// Copies are written under a passing name and renamed, so a copy cut short is never taken for
// the user's catalogue; the package's files are read-only, the user's copies must not be.
bool copyWritable(const QString& from, const QString& to) {
  const QString part = to + QStringLiteral(".part");
  QFile::remove(part);
  if (!QFile::copy(from, part)) return false;
  QFile::setPermissions(part, QFile::permissions(part) | QFile::ReadOwner | QFile::WriteOwner);
  if (!QFile::rename(part, to)) {
    QFile::remove(part);
    return false;
  }
  return true;
}

void copyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  QDir().mkpath(to);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + u'/' + QDir(from).relativeFilePath(source);
    if (it.fileInfo().isDir())
      QDir().mkpath(target);
    else if (!QFileInfo::exists(target))
      copyWritable(source, target);
  }
}

}  // namespace

QString catalogueFolder() { return catalogueFolderBeside(QCoreApplication::applicationDirPath()); }

QString catalogueFolderBeside(const QString& programFolder) {
  const QString beside = withSeparator(programFolder);
  if (QFileInfo::exists(beside + kCatalogue)) return beside;
  return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/kelpo"));
}

QString catalogueFile() { return catalogueFolder() + kCatalogue; }

QString bundledSampleFolder() {
  QStringList candidates = {QCoreApplication::applicationDirPath() +
                            QStringLiteral("/../share/kelpo/sample")};
  for (const QString& data :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    candidates << data + QStringLiteral("/kelpo/sample");
  for (const QString& candidate : candidates)
    if (QFileInfo::exists(candidate + u'/' + kCatalogue))
      return withSeparator(QDir::cleanPath(candidate));
  return {};
}

bool prepareCatalogueFolder(const QString& folder, const QString& sample) {
  const QString target = withSeparator(folder);
  if (QFileInfo::exists(target + kCatalogue)) return true;
  if (sample.isEmpty() || !QFileInfo::exists(withSeparator(sample) + kCatalogue)) return false;
  if (!QDir().mkpath(target)) return false;
  // Photographs of the sample that the folder lacks; a file of the same name is the user's.
  const QString pictures = withSeparator(sample) + QStringLiteral("Pictures");
  if (QFileInfo(pictures).isDir()) copyTree(pictures, target + QStringLiteral("Pictures"));
  return copyWritable(withSeparator(sample) + kCatalogue, target + kCatalogue);
}

}  // namespace kelpo::recipes
