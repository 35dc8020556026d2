// The day's copy of a catalogue, taken before its first change of the day.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/catalogue/catalogue.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/text.h"

namespace kelpo::recipes {
namespace {

[[noreturn]] void backupFailed(const QString& file, const QString& why, bool beforeChange = true) {
  const QString message = beforeChange
                              ? QStringLiteral("无法备份菜谱库到“%1”（%2），所以没有修改菜谱库")
                              : QStringLiteral("无法备份菜谱库到“%1”（%2）");
  throw DatabaseError(fromQString(message.arg(QDir::toNativeSeparators(file), why)));
}

// SQLite's online backup copies a consistent state of the file even while another program
// writes to it, which a file copy does not.
void copyDatabase(sqlite3* source, const QString& target, bool beforeChange = true) {
  sqlite3* copy = nullptr;
  const QByteArray name = target.toUtf8();
  int rc = sqlite3_open_v2(name.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  QString why;
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (backup == nullptr) {
      rc = sqlite3_errcode(copy);
    } else {
      // Another program committing holds the file briefly; one that holds it longer than a
      // write would wait for it makes the backup fail, and with it the change.
      int waits = 0;
      do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
      } while (rc == SQLITE_OK ||
               ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < 200));
      sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK)
    why = QString::fromUtf8(rc == SQLITE_BUSY || rc == SQLITE_LOCKED || copy == nullptr
                                ? sqlite3_errstr(rc)
                                : sqlite3_errmsg(copy));
  sqlite3_close_v2(copy);
  if (rc != SQLITE_OK) {
    QFile::remove(target);
    backupFailed(target, why, beforeChange);
  }
}

}  // namespace

void Catalogue::backUpTo(const QString& file) {
  if (connection_ == nullptr || !connection_->isOpen())
    backupFailed(file, QStringLiteral("数据库没有打开"), false);
  const QString part = file + QStringLiteral(".part");
  QFile::remove(part);
  copyDatabase(connection_->handle(), part, false);
  if (!QFile::rename(part, file)) {
    QFile::remove(part);
    backupFailed(file, QStringLiteral("无法改名"), false);
  }
}

QString Catalogue::backupFolder() const { return folder_ + QStringLiteral("backups/"); }

QString Catalogue::backUpToday() {
  const QString folder = backupFolder();
  const QString file =
      folder + QStringLiteral("Kelpo-%1.db").arg(today_().toString(QStringLiteral("yyyy-MM-dd")));
  if (QFileInfo::exists(file)) return file;
  if (!QDir().mkpath(folder)) backupFailed(file, QStringLiteral("无法建立文件夹"));
  if (connection_ == nullptr || !connection_->isOpen())
    backupFailed(file, QStringLiteral("数据库没有打开"));
  // Written under a passing name and then renamed, so a copy cut short by a crash is never
  // taken for the day's backup.
  const QString part = file + QStringLiteral(".part");
  QFile::remove(part);
  copyDatabase(connection_->handle(), part);
  if (!QFile::rename(part, file)) {
    QFile::remove(part);
    backupFailed(file, QStringLiteral("无法改名"));
  }

  // Only the day copies count and go; any other file a user put there stays.
  static const QRegularExpression dayCopy(QStringLiteral("^Kelpo-\\d{4}-\\d{2}-\\d{2}\\.db$"));
  QStringList copies;
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
    if (dayCopy.match(name).hasMatch()) copies << name;
  for (qsizetype i = 0; i + kBackupsKept < copies.size(); ++i) QFile::remove(folder + copies[i]);
  return file;
}

}  // namespace kelpo::recipes
