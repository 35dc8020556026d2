// One recipe row of the catalogue as the store hands it out and takes it in.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace kelpo::recipes {

struct Recipe {
  // The row's identity in its catalogue; 0 for a recipe that is not stored yet. Names are not
  // unique enough: other programs may store two recipes of one name.
  qint64 id = 0;
  QString category;     // 类别
  QString name;         // 菜谱
  QString ingredients;  // 配料, lines separated by CR LF as stored
  QString method;       // 方法, lines separated by CR LF as stored
  QString picture;      // 图片, by the picture path rule
  QString tips;         // 提示
  // 特点: unset when the table has no such column, and on writing when it is to be left as it
  // is (a new row then takes the column's default).
  std::optional<QString> features;
  // Every further column of the row, by name, as stored. Updates never touch them; a new row
  // gets those of them that its table has.
  QList<QPair<QString, QVariant>> others;

  friend bool operator==(const Recipe&, const Recipe&) = default;
};

// What changed in a catalogue, for whoever keeps something derived from it (a search index,
// an open window). `before` is empty for an added recipe, `after` for a removed one.
struct RecipeChange {
  enum class Kind { Added, Updated, Removed };
  Kind kind = Kind::Added;
  Recipe before;
  Recipe after;
  qint64 id() const { return kind == Kind::Removed ? before.id : after.id; }
};

}  // namespace kelpo::recipes
