// The recipe store: one catalogue (Kelpo.db in a catalogue folder) read and changed by the
// windows and the command-line tools through the same statements, transactions and backups.
#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/catalogue/recipe.h"

namespace kelpo {
class Connection;
}

namespace kelpo::recipes {

class Catalogue : public QObject {
  Q_OBJECT
 public:
  // Works on an open connection that stays the caller's (the catalogue window shares its own
  // with the report and its secondary windows). `folder` is the catalogue folder with its
  // trailing separator: pictures are resolved and backups kept there.
  Catalogue(Connection* connection, const QString& folder, QObject* owner = nullptr);
  ~Catalogue() override;

  // Opens Kelpo.db in `folder` (trailing separator optional) on a connection of its own. A
  // missing or unreadable file raises DatabaseError naming it.
  static std::unique_ptr<Catalogue> open(const QString& folder);

  Connection* connection() const { return connection_; }
  // With its trailing separator.
  QString folder() const { return folder_; }

  // Distinct categories, in the order the database gives them.
  QStringList categories() const;
  // Every recipe, or those of one category, in the order the database gives them.
  std::vector<Recipe> recipes() const;
  std::vector<Recipe> recipesOf(const QString& category) const;
  // The first recipe of that name in that category (compared as text), if any.
  std::optional<Recipe> find(const QString& category, const QString& name) const;
  // The first recipe other than `except` whose name has exactly these characters, in any
  // category: the duplicate check of adding and editing.
  std::optional<Recipe> findByName(const QString& name, qint64 except = 0) const;
  // The recipe of that identity, if it is still there.
  std::optional<Recipe> read(qint64 id) const;

  // Each change is one transaction with bound values, preceded by the day's backup: a failure
  // raises an error and leaves the catalogue as it was. Returns the new recipe's identity.
  qint64 add(const Recipe& recipe);
  // Adds all or none (an import).
  std::vector<qint64> addAll(const std::vector<Recipe>& recipes);
  // Adds `added` and writes `replaced` over their rows (by id, as update does) in one
  // transaction: an import that replaces the recipes of the names it brings. Returns the new
  // recipes' identities.
  std::vector<qint64> addAndReplace(const std::vector<Recipe>& added,
                                    const std::vector<Recipe>& replaced);
  // Writes category, name, ingredients, method, picture, tips (and 特点 when set) over the row
  // `recipe.id`; every other column keeps its value. A row that is gone raises an error.
  void update(const Recipe& recipe);
  // Removes the row; its photograph file stays where it is.
  void remove(qint64 id);

  // Copies the catalogue to backups/Kelpo-YYYY-MM-DD.db unless today's copy exists, keeping the
  // last 14 copies. Runs by itself before the first change of a day; a failed copy raises an
  // error, and the change does not happen. Returns the copy's path.
  QString backUpToday();
  // A consistent copy of the catalogue into `file` (a backup asked for; made under a passing
  // name and renamed, so a copy cut short is never taken for one). Raises DatabaseError.
  void backUpTo(const QString& file);
  // Where the day's copies lie (with its trailing separator).
  QString backupFolder() const;
  static constexpr int kBackupsKept = 14;
  // The date that names a day's backup; tests move the clock.
  void setToday(std::function<QDate()> today) { today_ = std::move(today); }

 signals:
  // After each committed change, once per recipe.
  void changed(const kelpo::recipes::RecipeChange& change);

 private:
  std::vector<Recipe> select(const QString& sql, const QVariantList& parameters) const;
  void insert(const Recipe& recipe);
  // Inside a transaction: writes `recipe` over its row; returns the row as it was.
  Recipe updateRow(const Recipe& recipe);
  template <typename Write>
  void inTransaction(Write write);

  Connection* connection_ = nullptr;
  QString folder_;
  std::function<QDate()> today_;
};

}  // namespace kelpo::recipes
