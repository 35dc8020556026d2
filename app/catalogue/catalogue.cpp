// Reading and changing the recipes of one catalogue.
#include "app/catalogue/catalogue.h"

#include <sqlite3.h>

#include <QDir>

#include "app/catalogue/recipe_store.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/text.h"

namespace kelpo::recipes {
namespace {

// The row identity travels under a name no recipe table uses, beside all columns.
const QString kIdColumn = QStringLiteral("kelpo_rowid");
// The row identity comes first under kIdColumn, and the `*` after it brings every column the table
// has, so select can pass unknown columns on in `others`.
const char* const kRows = "select _rowid_ as kelpo_rowid, * from 饮食";

// The column names of the 饮食 table; select, insert and updateRow match and write fields by these
// exact names.
const QString kCategory = QStringLiteral("类别");
const QString kName = QStringLiteral("菜谱");
const QString kIngredients = QStringLiteral("配料");
const QString kMethod = QStringLiteral("方法");
const QString kPicture = QStringLiteral("图片");
const QString kTips = QStringLiteral("提示");
const QString kFeatures = QStringLiteral("特点");

// True for the seven columns Recipe holds in named fields; insert uses it so that an entry of
// `others` never writes one of them a second time.
bool isCoreColumn(const QString& name) {
  for (const QString& core : {kCategory, kName, kIngredients, kMethod, kPicture, kTips, kFeatures})
    if (name == core) return true;
  return false;
}

[[noreturn]] void raise(const QString& message) { throw DatabaseError(fromQString(message)); }

// Gives folder_ the trailing separator it promises: "a/b" becomes "a/b/", "a/b/" is kept, and an
// empty folder stays empty.
QString withSeparator(const QString& folder) {
  return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// The columns of the recipe table, as the database names them.
QStringList tableColumns(Connection* connection) {
  Query query;
  query.setConnection(connection);
  query.setSql(QStringLiteral("pragma table_info(饮食)"));
  query.open();
  QStringList names;
  for (; !query.eof(); query.next()) names << query.text(QStringLiteral("name"));
  // No rows means the table is absent, since a SQLite table has at least one column.
  if (names.isEmpty()) raise(QStringLiteral("菜谱库中没有“饮食”表"));
  return names;
}

}  // namespace

// today_ defaults to the system date; setToday replaces it, so backUpToday names its copy by
// another day.
Catalogue::Catalogue(Connection* connection, const QString& folder, QObject* owner)
    : QObject(owner),
      connection_(connection),
      folder_(withSeparator(folder)),
      today_([] { return QDate::currentDate(); }) {}

Catalogue::~Catalogue() = default;

std::unique_ptr<Catalogue> Catalogue::open(const QString& folder) {
  // The connection is created bare so that it can be deleted if opening fails; afterwards the
  // catalogue becomes its parent and deletes it with itself.
  auto* connection = new Connection;
  connection->setConnectionString(connectionStringFor(withSeparator(folder)));
  try {
    connection->open();
  } catch (...) {
    delete connection;
    throw;
  }
  auto catalogue = std::make_unique<Catalogue>(connection, folder);
  connection->setParent(catalogue.get());
  return catalogue;
}

// Runs the query with bound parameters and turns each row into a Recipe: kIdColumn fills id, the
// seven known columns fill their fields, and any other column goes to `others` with its value, in
// field order. A result without 类别 or 菜谱 raises even when it has no rows.
std::vector<Recipe> Catalogue::select(const QString& sql, const QVariantList& parameters) const {
  Query query;
  query.setConnection(connection_);
  query.setSql(sql);
  query.setParameters(parameters);
  query.open();
  const QStringList fields = query.fieldNames();
  // A recipe is known by its category and name; a table without them is no catalogue.
  for (const QString& needed : {kCategory, kName})
    if (!fields.contains(needed)) raise(QStringLiteral("“饮食”表中没有字段“%1”").arg(needed));
  std::vector<Recipe> found;
  for (; !query.eof(); query.next()) {
    Recipe r;
    r.id = query.value(kIdColumn).toLongLong();
    for (const QString& field : fields) {
      if (field == kIdColumn) continue;
      const QString text = query.text(field);
      if (field == kCategory) r.category = text;
      else if (field == kName) r.name = text;
      else if (field == kIngredients) r.ingredients = text;
      else if (field == kMethod) r.method = text;
      else if (field == kPicture) r.picture = text;
      else if (field == kTips) r.tips = text;
      else if (field == kFeatures) r.features = text;
      else r.others.append({field, query.value(field)});
    }
    found.push_back(std::move(r));
  }
  return found;
}

QStringList Catalogue::categories() const {
  Query query;
  query.setConnection(connection_);
  // kDistinctCategories comes from recipe_store.h; its rows are read by the 类别 column name.
  query.setSql(QString::fromUtf8(kDistinctCategories));
  query.open();
  QStringList names;
  for (; !query.eof(); query.next()) names << query.text(kCategory);
  return names;
}

std::vector<Recipe> Catalogue::recipes() const { return select(QString::fromUtf8(kRows), {}); }

std::vector<Recipe> Catalogue::recipesOf(const QString& category) const {
  // The cast compares as text, so a category stored as the number 3 matches "3".
  return select(QString::fromUtf8(kRows) + QStringLiteral(" where cast(类别 as text)=?"),
                {category});
}

std::optional<Recipe> Catalogue::find(const QString& category, const QString& name) const {
  // The query only narrows the rows; the loop then returns the first one whose name and category
  // have exactly the given characters.
  for (Recipe& r :
       select(QString::fromUtf8(kRows) +
                  QStringLiteral(" where cast(菜谱 as text)=? and cast(类别 as text)=?"),
              {name, category}))
    if (r.name == name && r.category == category) return std::move(r);
  return std::nullopt;
}

std::optional<Recipe> Catalogue::findByName(const QString& name, qint64 except) const {
  // The database may match names loosely (a case-blind column); only the exact characters
  // make a namesake.
  for (Recipe& r :
       select(QString::fromUtf8(kRows) + QStringLiteral(" where cast(菜谱 as text)=?"), {name}))
    if (r.name == name && r.id != except) return std::move(r);
  return std::nullopt;
}

// Looks the row up by _rowid_; an empty result means the row is gone.
std::optional<Recipe> Catalogue::read(qint64 id) const {
  std::vector<Recipe> rows = select(QString::fromUtf8(kRows) + QStringLiteral(" where _rowid_=?"),
                                    {QVariant::fromValue(id)});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// The backup runs before begin, so a failed backup raises before anything is written. On any
// exception a rollback is tried only while SQLite reports a transaction still open (autocommit 0),
// and the original exception is rethrown.
template <typename Write>
void Catalogue::inTransaction(Write write) {
  backUpToday();
  // Taking the write lock at the start means a second writer waits here instead of failing
  // half-way through.
  connection_->execute(QStringLiteral("begin immediate"));
  try {
    write();
    connection_->execute(QStringLiteral("commit"));
  } catch (...) {
    if (sqlite3_get_autocommit(connection_->handle()) == 0) {
      try {
        connection_->execute(QStringLiteral("rollback"));
      } catch (const std::exception&) {
        // The first failure is the one to report.
      }
    }
    throw;
  }
}

// The six core columns are always written; 特点 only when the recipe carries one and the table has
// that column; an entry of `others` only when the table has it, it is neither core nor the id, and
// no earlier entry named it, so a duplicate keeps its first value.
void Catalogue::insert(const Recipe& recipe) {
  const QStringList columns = tableColumns(connection_);
  QStringList names = {kCategory, kName, kIngredients, kMethod, kPicture, kTips};
  QVariantList values = {recipe.category, recipe.name,    recipe.ingredients,
                         recipe.method,   recipe.picture, recipe.tips};
  if (recipe.features && columns.contains(kFeatures)) {
    names << kFeatures;
    values << *recipe.features;
  }
  for (const auto& [column, value] : recipe.others)
    if (!isCoreColumn(column) && column != kIdColumn && columns.contains(column) &&
        !names.contains(column)) {
      names << column;
      values << value;
    }
  QStringList quoted;
  // Each name is double-quoted with inner quotes doubled, so a column a"b becomes "a""b"; every
  // value is bound through its own "?".
  for (const QString& n : names) quoted << u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
  connection_->execute(QStringLiteral("insert into 饮食 (%1) values (%2)")
                           .arg(quoted.join(u','),
                                QStringList(names.size(), QStringLiteral("?")).join(u',')),
                       values);
}

// front() is the single id addAll returns for the single recipe.
qint64 Catalogue::add(const Recipe& recipe) { return addAll({recipe}).front(); }

std::vector<qint64> Catalogue::addAll(const std::vector<Recipe>& recipes) {
  return addAndReplace(recipes, {});
}

// Each id is read right after its insert, so ids[i] belongs to added[i]. Signals go out only after
// commit: Added with the new id, then Updated with the old row and the row read back, or the given
// recipe when that read finds nothing.
std::vector<qint64> Catalogue::addAndReplace(const std::vector<Recipe>& added,
                                             const std::vector<Recipe>& replaced) {
  std::vector<qint64> ids;
  std::vector<Recipe> before;
  inTransaction([&] {
    for (const Recipe& r : added) {
      insert(r);
      ids.push_back(sqlite3_last_insert_rowid(connection_->handle()));
    }
    for (const Recipe& r : replaced) before.push_back(updateRow(r));
  });
  for (std::size_t i = 0; i < added.size(); ++i) {
    RecipeChange change{RecipeChange::Kind::Added, {}, added[i]};
    change.after.id = ids[i];
    emit changed(change);
  }
  for (std::size_t i = 0; i < replaced.size(); ++i)
    emit changed(RecipeChange{RecipeChange::Kind::Updated, before[i],
                              read(replaced[i].id).value_or(replaced[i])});
  return ids;
}

// The old row is read first, both to raise when it is gone and to return it for the change signal.
// 特点 is written only when the recipe carries one and the table has that column (the row read back
// then has one); otherwise it keeps its value.
Recipe Catalogue::updateRow(const Recipe& recipe) {
  const std::optional<Recipe> before = read(recipe.id);
  if (!before) raise(QStringLiteral("菜谱“%1”已不在菜谱库中，无法修改").arg(recipe.name));
  QString sql = QStringLiteral("update 饮食 set 类别=?, 菜谱=?, 配料=?, 方法=?, 图片=?, 提示=?");
  QVariantList values = {recipe.category, recipe.name,    recipe.ingredients,
                         recipe.method,   recipe.picture, recipe.tips};
  if (recipe.features && before->features) {
    sql += QStringLiteral(", 特点=?");
    values << *recipe.features;
  }
  // The row id is bound last, matching the trailing where clause.
  connection_->execute(sql + QStringLiteral(" where _rowid_=?"),
                       values << QVariant::fromValue(recipe.id));
  return *before;
}

void Catalogue::update(const Recipe& recipe) {
  std::optional<Recipe> before;
  inTransaction([&] { before = updateRow(recipe); });
  // `before` is dereferenced only after inTransaction returned normally, which means updateRow
  // succeeded and set it.
  RecipeChange change{RecipeChange::Kind::Updated, *before, read(recipe.id).value_or(recipe)};
  emit changed(change);
}

void Catalogue::remove(qint64 id) {
  std::optional<Recipe> before;
  // Reading inside the transaction keeps the existence check and the delete under one write lock;
  // the Removed change carries an empty `after`.
  inTransaction([&] {
    before = read(id);
    if (!before) raise(QStringLiteral("这个菜谱已不在菜谱库中"));
    connection_->execute(QStringLiteral("delete from 饮食 where _rowid_=?"),
                         {QVariant::fromValue(id)});
  });
  emit changed(RecipeChange{RecipeChange::Kind::Removed, *before, {}});
}

}  // namespace kelpo::recipes
