// The catalogue's recipe search: its index, built when the catalogue opens and kept current as
// recipes are added, edited and deleted. The search window and the command line both ask it.
#pragma once

#include <QMetaObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "app/catalogue/recipe_search_index.h"

namespace kelpo {
class Connection;
}

namespace kelpo::recipes {

class Catalogue;

class RecipeSearch {
 public:
  // The search of a catalogue, kept current through the catalogue's changes while both live.
  explicit RecipeSearch(Catalogue& catalogue);

  // Reads every recipe of the catalogue open on `connection`; the synonyms are Kelpo's own
  // and those of the cook's file in `catalogueFolder` (with its trailing separator).
  RecipeSearch(Connection* connection, const QString& catalogueFolder);
  ~RecipeSearch();
  RecipeSearch(const RecipeSearch&) = delete;
  RecipeSearch& operator=(const RecipeSearch&) = delete;

  // The recipe `id` was added, changed or removed by one row written through `connection`:
  // its row is read again (and left out when it is gone).
  void recipeChanged(std::int64_t id);

  // The recipes found for the typed text in the chosen column, best matches first (see
  // RecipeSearchIndex::search). Changes made to the catalogue without telling this search (by
  // another program, or a statement of its own) are read in first, as a search statement
  // would see them.
  std::vector<SearchHit> search(const QString& text, SearchField field);

  const RecipeSearchIndex& index() const { return index_; }

 private:
  // What the database says of its changes: by other connections, and rows written by ours.
  struct Changes {
    std::int64_t elsewhere = 0;
    std::int64_t here = 0;
    bool operator==(const Changes&) const = default;
  };
  Changes changes() const;
  void rebuild();

  Connection* connection_;
  RecipeSearchIndex index_;
  Changes seen_;
  QMetaObject::Connection following_;
};

}  // namespace kelpo::recipes
