/*
 * Turns recipe names into export file stems. fileStem replaces characters that file systems
 * refuse, trims the ends and caps the UTF-8 length. StemSet::take numbers a stem until its
 * case-folded form is new, then remembers it.
 */
#include "app/exchange/export_names.h"

namespace kelpo::exchange {

namespace {
// Room for a suffix and a number in a 255-byte file name.
constexpr qsizetype kStemBytes = 200;
}  // namespace

QString fileStem(const QString& name) {
  QString stem;
  for (const QChar c : name)
    stem += (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c)) ? QChar(u'_') : c;
  while (!stem.isEmpty() && (stem.front().isSpace() || stem.front() == u'.')) stem.remove(0, 1);
  while (!stem.isEmpty() && (stem.back().isSpace() || stem.back() == u'.')) stem.chop(1);
  // Chops one UTF-16 unit at a time and also drops a high surrogate left at the end, so no half
  // pair remains. For example, 67 CJK characters take 201 bytes, and one chop brings them to 198.
  while (stem.toUtf8().size() > kStemBytes) {
    stem.chop(1);
    if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
  }
  return stem.isEmpty() ? QStringLiteral("recipe") : stem;
}

QString StemSet::take(const QString& name) {
  const QString stem = fileStem(name);
  QString candidate = stem;
  // "Soup" followed by "soup" gives "Soup" and then "soup-2".
  for (int n = 2; taken_.contains(candidate.toCaseFolded()); ++n)
    candidate = QStringLiteral("%1-%2").arg(stem).arg(n);
  taken_.insert(candidate.toCaseFolded());
  return candidate;
}

}  // namespace kelpo::exchange
