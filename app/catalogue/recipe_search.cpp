// Reading the catalogue into the search index and keeping it current.
#include "app/catalogue/recipe_search.h"

#include <sqlite3.h>

#include "app/catalogue/catalogue.h"
#include "platform/database.h"

namespace kelpo::recipes {
namespace {

// The rowid gets the alias kelpo_rowid, the name read() looks its value up by.
constexpr const char* kSearchRecords = "select _rowid_ as kelpo_rowid, 菜谱, 配料 from 饮食";
constexpr const char* kSearchRecord =
    "select _rowid_ as kelpo_rowid, 菜谱, 配料 from 饮食 where _rowid_=?";
// Changes by other connections to the database file since this connection last asked.
constexpr const char* kDataVersion = "pragma data_version";

// A null column stays unset, so the index marks the field absent and no search finds it.
std::optional<QString> column(const Query& query, const QString& name) {
  if (query.isNull(name)) return std::nullopt;
  return query.text(name);
}

// Binds `parameters` at the statement's marks and returns the rows in the order the statement
// yields them.
std::vector<SearchRecord> read(Connection* connection, const QString& sql,
                               const QVariantList& parameters) {
  Query query;
  query.setConnection(connection);
  query.setSql(sql);
  query.setParameters(parameters);
  query.open();
  std::vector<SearchRecord> records;
  records.reserve(static_cast<std::size_t>(query.recordCount()));
  const QString id = QStringLiteral("kelpo_rowid");
  const QString name = QStringLiteral("菜谱");
  const QString ingredients = QStringLiteral("配料");
  for (query.first(); !query.eof(); query.next())
    records.push_back(
        {query.value(id).toLongLong(), column(query, name), column(query, ingredients)});
  return records;
}

}  // namespace

RecipeSearch::RecipeSearch(Connection* connection, const QString& catalogueFolder)
    : connection_(connection), index_(SynonymTable::load(catalogueFolder)) {
  rebuild();
}

RecipeSearch::RecipeSearch(Catalogue& catalogue)
    : RecipeSearch(catalogue.connection(), catalogue.folder()) {
  // Each told change rereads only that recipe's row instead of the whole catalogue.
  following_ = QObject::connect(&catalogue, &Catalogue::changed,
                                [this](const RecipeChange& change) { recipeChanged(change.id()); });
}

// Disconnecting keeps the catalogue from calling the lambda, which holds `this`, after the search
// is gone.
RecipeSearch::~RecipeSearch() { QObject::disconnect(following_); }

void RecipeSearch::rebuild() {
  // The counts are taken before the rows are read. A write landing in between therefore makes the
  // next search see new counts and rebuild again, rather than be missed.
  seen_ = changes();
  index_.rebuild(read(connection_, QString::fromUtf8(kSearchRecords), {}));
}

RecipeSearch::Changes RecipeSearch::changes() const {
  Query query;
  query.setConnection(connection_);
  query.setSql(QString::fromUtf8(kDataVersion));
  query.open();
  // data_version moves only for commits by other connections, and sqlite3_total_changes64 counts
  // rows written by this one, so together they notice either kind of write.
  return {query.value(query.fieldNames().value(0)).toLongLong(),
          sqlite3_total_changes64(connection_->handle())};
}

// With seen_.here at 10 and one told update, the connection's count becomes 11 and so does
// seen_.here, so the next search skips the rebuild. A statement that wrote two rows leaves them at
// 12 and 11.
void RecipeSearch::recipeChanged(std::int64_t id) {
  const std::vector<SearchRecord> row =
      read(connection_, QString::fromUtf8(kSearchRecord), {QVariant::fromValue(id)});
  // An empty result means the row is gone, so it leaves the index.
  if (row.empty())
    index_.remove(id);
  else
    index_.put(row.front());
  // A told change wrote one row; any row written untold still shows at the next search.
  ++seen_.here;
}

std::vector<SearchHit> RecipeSearch::search(const QString& text, SearchField field) {
  // A difference in either count rereads the whole catalogue rather than finding which rows
  // changed.
  if (changes() != seen_) rebuild();
  return index_.search(text, field);
}

}  // namespace kelpo::recipes
