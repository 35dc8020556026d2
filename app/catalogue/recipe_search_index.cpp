// Building, keeping and searching the recipe index.
#include "app/catalogue/recipe_search_index.h"

#include <algorithm>

#include "app/catalogue/search_text.h"

namespace kelpo::recipes {
namespace {

// Whether `text` holds the pieces one after another, each as one of its alternatives.
bool holdsFrom(const QString& text, qsizetype at, const std::vector<QStringList>& pieces,
               std::size_t piece) {
  // Tries each alternative in turn and backtracks when the rest fails, since one alternative may
  // be a prefix of another. The pieces must follow one another with no gap.
  if (piece == pieces.size()) return true;
  for (const QString& alternative : pieces[piece])
    if (QStringView(text).sliced(at).startsWith(alternative) &&
        holdsFrom(text, at + alternative.size(), pieces, piece + 1))
      return true;
  return false;
}

// `pieces` must not be empty. Every occurrence of each first alternative is tried, overlapping
// ones included, because the scan restarts one character on.
bool holds(const QString& text, const std::vector<QStringList>& pieces) {
  for (const QString& first : pieces.front())
    for (qsizetype at = text.indexOf(first); at >= 0; at = text.indexOf(first, at + 1))
      if (holdsFrom(text, at + first.size(), pieces, 1)) return true;
  return false;
}

}  // namespace

RecipeSearchIndex::RecipeSearchIndex(SynonymTable synonyms) : synonyms_(std::move(synonyms)) {}

// A null text gives a field with present false, which search skips.
RecipeSearchIndex::Field RecipeSearchIndex::index(const std::optional<QString>& text) {
  Field field;
  if (!text) return field;
  field.present = true;
  field.exact = asciiLower(*text);
  field.folded = searchForm(*text);
  // Assigning makes folded share exact's buffer, which lets search tell cheaply through
  // isSharedWith that folding changed nothing.
  if (field.folded == field.exact) field.folded = field.exact;  // one copy in memory
  // Encoding adds the text's new characters to characters_, which the next PinyinQuery covers.
  field.chars = characters_.encode(field.folded);
  // encode reserves one id per UTF-16 unit, more than are kept when spaces or surrogate pairs are
  // dropped.
  field.chars.shrink_to_fit();
  return field;
}

RecipeSearchIndex::Entry RecipeSearchIndex::entry(const SearchRecord& record) {
  // A null name is carried into hits as an empty string.
  return Entry{
      record.id, record.name.value_or(QString()), {index(record.name), index(record.ingredients)}};
}

void RecipeSearchIndex::rebuild(const std::vector<SearchRecord>& records) {
  entries_.clear();
  // A fresh table drops characters that only removed or replaced rows used; put and remove never
  // shrink it.
  characters_ = CharacterTable();
  entries_.reserve(records.size());
  for (const SearchRecord& record : records) entries_.push_back(entry(record));
  // Keeps entries in id order for the binary searches in put and remove; equal ids keep their read
  // order.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.id < b.id; });
}

void RecipeSearchIndex::put(const SearchRecord& record) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), record.id,
                             [](const Entry& e, std::int64_t id) { return e.id < id; });
  // Replacing in place or inserting where lower_bound points keeps the order by id.
  if (at != entries_.end() && at->id == record.id)
    *at = entry(record);
  else
    entries_.insert(at, entry(record));
}

void RecipeSearchIndex::remove(std::int64_t id) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, std::int64_t v) { return e.id < v; });
  // An id not in the index is ignored.
  if (at != entries_.end() && at->id == id) entries_.erase(at);
}

std::vector<SearchHit> RecipeSearchIndex::search(const QString& text, SearchField which) const {
  const int f = which == SearchField::Name ? 0 : 1;
  const QString exact = asciiLower(text);
  const QString folded = searchForm(text);
  // Built against the table as it stands, so it has a row for every id held in entries_.
  const PinyinQuery pinyin(folded, characters_);
  const std::vector<QStringList> synonyms = synonyms_.alternatives(folded);

  // Where a text and the typed text both read the same folded, folding finds nothing new.
  const bool typedFolds = folded != exact;
  std::vector<SearchHit> found[4];
  for (const Entry& e : entries_) {
    const Field& field = e.fields[f];
    if (!field.present) continue;
    MatchKind kind;
    // Kinds are tried from best to worst and the first that holds is taken, so each row is listed
    // at most once.
    if (field.exact.contains(exact))
      kind = MatchKind::Exact;
    else if ((typedFolds || !field.folded.isSharedWith(field.exact)) &&
             field.folded.contains(folded))
      kind = MatchKind::Simplified;
    else if (pinyin.usable() && pinyin.matches(field.chars))
      kind = MatchKind::Pinyin;
    else if (!synonyms.empty() && holds(field.folded, synonyms))
      kind = MatchKind::Synonym;
    else
      continue;
    // found is indexed by MatchKind, whose order is best first.
    found[static_cast<int>(kind)].push_back({e.id, e.name, kind});
  }
  std::vector<SearchHit> hits = std::move(found[0]);
  // Concatenating the buckets in kind order puts the best matches first, each bucket in id order.
  for (int k = 1; k < 4; ++k) hits.insert(hits.end(), found[k].begin(), found[k].end());
  return hits;
}

}  // namespace kelpo::recipes
