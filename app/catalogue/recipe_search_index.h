// The recipe search over the catalogue: finds recipes by name or by ingredients the way cooks
// type. Rows that hold the typed text come first, in the table's order; then rows that hold it
// once traditional characters are simplified, rows whose characters read as the typed pinyin,
// and rows that hold a synonym of a typed ingredient name.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/catalogue/pinyin_match.h"
#include "app/catalogue/synonym_table.h"

namespace kelpo::recipes {

enum class SearchField { Name, Ingredients };

// How a recipe was found, best first.
enum class MatchKind { Exact, Simplified, Pinyin, Synonym };

// What the search knows of a recipe row. A null column is found by no search, as a LIKE
// finds no null.
struct SearchRecord {
  std::int64_t id = 0;  // the row's id; records are kept in its order, the table's own
  std::optional<QString> name;
  std::optional<QString> ingredients;
};

struct SearchHit {
  std::int64_t id;
  QString name;
  MatchKind kind;
};

class RecipeSearchIndex {
 public:
  explicit RecipeSearchIndex(SynonymTable synonyms = {});

  void setSynonyms(SynonymTable synonyms) { synonyms_ = std::move(synonyms); }
  const SynonymTable& synonyms() const { return synonyms_; }

  // Replaces every record.
  void rebuild(const std::vector<SearchRecord>& records);
  // Adds a record, or replaces the one with its id.
  void put(const SearchRecord& record);
  void remove(std::int64_t id);
  std::size_t size() const { return entries_.size(); }

  // The recipes found for `text` in the chosen column. The typed text is taken literally:
  // "%" and "_" are characters like any other, and ASCII letters match either case. An empty
  // text finds every row whose column is not null.
  std::vector<SearchHit> search(const QString& text, SearchField field) const;

 private:
  struct Field {
    bool present = false;
    QString exact;                     // the stored text, ASCII letters lower case
    QString folded;                    // its search form (shares `exact` when the same)
    std::vector<std::uint32_t> chars;  // its search form as character ids, for pinyin
  };
  struct Entry {
    std::int64_t id;
    QString name;
    Field fields[2];
  };
  Field index(const std::optional<QString>& text);
  Entry entry(const SearchRecord& record);

  SynonymTable synonyms_;
  CharacterTable characters_;
  std::vector<Entry> entries_;  // by id
};

}  // namespace kelpo::recipes
