// File names made from recipe names: safe on any file system, unique within one export.
#pragma once

#include <QSet>
#include <QString>

namespace kelpo::exchange {

// `name` as one file name without suffix: separators, reserved and control characters become
// "_", the ends lose blanks and dots, and the name is cut to fit a file system's limit.
QString fileStem(const QString& name);

// Hands out stems that differ from those handed out before ("name", "name-2", ...), compared
// without regard to case so that exports stay apart on case-blind file systems too.
class StemSet {
 public:
  QString take(const QString& name);

 private:
  QSet<QString> taken_;
};

}  // namespace kelpo::exchange
