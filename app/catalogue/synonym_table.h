// Groups of ingredient names that mean the same food (西红柿/番茄/蕃茄): Kelpo's own list and
// the groups a cook adds in the catalogue folder.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace kelpo::recipes {

// The cook's own groups, read from the catalogue folder beside Kelpo.db.
inline constexpr const char* kCookSynonymsFile = "同义词.txt";

class SynonymTable {
 public:
  // Kelpo's shipped groups, then those of the cook's file in `catalogueFolder` (with its
  // trailing separator) when there is one. A missing cook's file adds nothing.
  static SynonymTable load(const QString& catalogueFolder);

  // Adds the groups of a synonym text (UTF-8 lines): one group a line, names separated by "/",
  // "、", "，", "," or white space, "#" starting a comment. A group that shares a name with a
  // known group joins it; a line with fewer than two names says nothing and is skipped. Names
  // are kept in search form, so a group written in traditional characters still applies.
  void addGroups(const QString& text);

  // A search text (in search form) cut into pieces: runs of plain text, each its own only
  // alternative, and names of groups, each with every name of its group (the longest name
  // that starts at a place is taken). Empty when the text holds no name of any group.
  std::vector<QStringList> alternatives(const QString& text) const;

  // The group of a name (in search form), empty when the name is in none.
  QStringList groupOf(const QString& name) const;
  int groupCount() const;

 private:
  std::vector<QStringList> groups_;  // a merged group leaves an empty slot behind
  QHash<QString, int> groupOf_;
  qsizetype longest_ = 0;
};

}  // namespace kelpo::recipes
