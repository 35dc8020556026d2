// Reading synonym groups and cutting search texts into alternatives.
#include "app/catalogue/synonym_table.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#include "app/catalogue/search_text.h"

namespace kelpo::recipes {

namespace {

QString readUtf8(const QString& path) {
  QFile file(path);
  // A missing or unreadable file reads as empty text, which adds no groups.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

SynonymTable SynonymTable::load(const QString& catalogueFolder) {
  SynonymTable table;
  // The built-in groups come first, so a cook's line naming a known name joins or merges into
  // them.
  table.addGroups(readUtf8(QStringLiteral(":/search/synonyms.txt")));
  table.addGroups(readUtf8(catalogueFolder + QString::fromUtf8(kCookSynonymsFile)));
  return table;
}

void SynonymTable::addGroups(const QString& text) {
  // Names are separated by slashes, enumeration and full-width commas, commas or whitespace; the
  // whitespace class also drops the CR of CR LF line ends.
  static const QRegularExpression separators(QStringLiteral("[/、，,\\s]+"));
  for (QString line : text.split(u'\n')) {
    const qsizetype comment = line.indexOf(u'#');
    if (comment >= 0) line.truncate(comment);
    QStringList names;
    for (const QString& word : line.split(separators, Qt::SkipEmptyParts)) {
      // Names are kept in search form, the same form alternatives is given, so traditional and
      // full-width spellings meet.
      const QString name = searchForm(word);
      if (!names.contains(name)) names.append(name);
    }
    // A line with fewer than two distinct names links nothing and is skipped.
    if (names.size() < 2) continue;

    // Every group the line touches is folded into the first of them.
    int target = -1;
    // With group 0 {番茄, 西红柿} and group 1 {土豆, 马铃薯}, the line "番茄 土豆" takes 0 as target and moves
    // all of group 1 into it.
    for (const QString& name : names) {
      const auto known = groupOf_.constFind(name);
      if (known == groupOf_.constEnd() || known.value() == target) continue;
      if (target < 0) {
        target = known.value();
        continue;
      }
      const int merged = known.value();
      for (const QString& other : groups_[merged]) {
        groups_[target].append(other);
        groupOf_[other] = target;
      }
      // The merged group is left as an empty list rather than erased, so the indexes held in
      // groupOf_ stay valid.
      groups_[merged].clear();
    }
    if (target < 0) {
      target = static_cast<int>(groups_.size());
      groups_.emplace_back();
    }
    for (const QString& name : names) {
      if (groupOf_.contains(name)) continue;
      groups_[target].append(name);
      groupOf_.insert(name, target);
      // Only new names can widen longest_; merged ones were measured when first added.
      longest_ = std::max(longest_, name.size());
    }
  }
}

std::vector<QStringList> SynonymTable::alternatives(const QString& text) const {
  std::vector<QStringList> pieces;
  QString plain;
  bool anyName = false;
  for (qsizetype i = 0; i < text.size();) {
    // Greedy, longest name first at each position, so a name inside a longer one is not chosen
    // there. With {番茄, 西红柿}, "番茄炒蛋" gives the pieces {番茄, 西红柿} and {炒蛋}, and holds then finds
    // "西红柿炒蛋".
    qsizetype length = std::min(longest_, text.size() - i);
    for (; length > 0; --length) {
      if (groupOf_.contains(text.sliced(i, length))) break;
    }
    if (length == 0) {
      plain += text[i++];
      continue;
    }
    if (!plain.isEmpty()) pieces.push_back({plain});
    plain.clear();
    pieces.push_back(groups_[groupOf_.value(text.sliced(i, length))]);
    anyName = true;
    i += length;
  }
  // A text naming nothing gets no pieces, and search then skips synonyms.
  if (!anyName) return {};
  if (!plain.isEmpty()) pieces.push_back({plain});
  return pieces;
}

QStringList SynonymTable::groupOf(const QString& name) const {
  const auto found = groupOf_.constFind(name);
  // An unknown name gives an empty list.
  return found == groupOf_.constEnd() ? QStringList() : groups_[found.value()];
}

int SynonymTable::groupCount() const {
  // Groups emptied by merging are not counted.
  return static_cast<int>(std::count_if(groups_.begin(), groups_.end(),
                                        [](const QStringList& g) { return !g.isEmpty(); }));
}

}  // namespace kelpo::recipes
