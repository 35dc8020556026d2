// SQLite behind the connection and static-cursor query objects the windows use.
#include "platform/database.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QMetaType>
#include <algorithm>
#include <limits>

#include "platform/error.h"
#include "platform/text.h"

namespace kelpo {
namespace {

// Long enough that another program's ordinary write finishes; a writer that holds the file
// longer gives "database is locked" instead of a hang.
constexpr int kBusyTimeoutMs = 10000;

// Messages are for the user: Chinese, naming the file or the field concerned, SQLite's own
// words in parentheses after them. The statement itself travels apart (DatabaseError).
QString named(const QString& text) { return u'“' + text + u'”'; }

// Marked noreturn, so a caller can write `if (bad) raise(...)` and go on as if the check passed.
// The statement goes into the exception apart from the user's message.
[[noreturn]] void raise(const QString& message, const QString& statement = {}) {
  throw DatabaseError(fromQString(message), fromQString(statement));
}

// A null handle comes only from sqlite3_open_v2 failing to allocate one, so there is no error text
// to ask for and the message falls back to out of memory.
QString sqliteMessage(sqlite3* db) {
  return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Opens the file read-write where the file allows it; SQLite falls back to read-only by
// itself when it does not. Returns null with `why` set on failure.
sqlite3* openHandle(const QString& file, QString& why) {
  sqlite3* db = nullptr;
  const QByteArray name = file.toUtf8();
  // The flags hold no SQLITE_OPEN_CREATE, so a missing file fails here rather than being created
  // empty. SQLite can return a handle even on failure, which is why it is closed before returning
  // null.
  if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    why = sqliteMessage(db);
    sqlite3_close_v2(db);
    return nullptr;
  }
  // Makes SQLite retry a locked file for up to 10 seconds before a statement fails.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // The windows' statements delimit text with double quotes; let SQLite read "..." that
  // names no column as text, whatever its build default.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
  // sqlite3_open_v2 does not read the file; a file that is no database fails only here.
  sqlite3_stmt* check = nullptr;
  // count(*) always yields exactly one row, so SQLITE_ROW proves the file reads as a database.
  // Anything else, such as a text file opened by mistake, leaves the handle's error message in
  // `why`.
  int checkRc = sqlite3_prepare_v2(db, "select count(*) from sqlite_master", -1, &check, nullptr);
  if (checkRc == SQLITE_OK) checkRc = sqlite3_step(check);
  sqlite3_finalize(check);
  if (checkRc != SQLITE_ROW) {
    why = sqliteMessage(db);
    sqlite3_close_v2(db);
    return nullptr;
  }
  return db;
}

// Finalizes the statement however the scope is left.
struct Statement {
  // Copying is deleted so each prepared statement is finalized exactly once. A statement never
  // prepared stays null, and finalizing null does nothing.
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Binds one value; text goes in as UTF-8, as SQLite stores it.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
  // An invalid QVariant and a null one both bind as SQL NULL.
  if (!value.isValid() || value.isNull()) return sqlite3_bind_null(stmt, index);
  switch (value.typeId()) {
    case QMetaType::Bool:
      return sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return sqlite3_bind_int64(stmt, index, value.toLongLong());
    // Unsigned values above the int64 maximum go in as a double instead of wrapping to a negative
    // integer: 2^63 binds as 9.223372036854776e18.
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong v = value.toULongLong();
      if (v > static_cast<qulonglong>(std::numeric_limits<sqlite3_int64>::max()))
        return sqlite3_bind_double(stmt, index, static_cast<double>(v));
      return sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(v));
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
      // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, which is needed
      // because `bytes` and `utf8` are locals that die at return.
      const QByteArray bytes = value.toByteArray();
      return sqlite3_bind_blob64(stmt, index, bytes.constData(),
                                 static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    }
    // Every other type goes in as UTF-8 text through QVariant::toString, QString included.
    default: {
      const QByteArray utf8 = value.toString().toUtf8();
      return sqlite3_bind_text64(stmt, index, utf8.constData(),
                                 static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
}

// Maps each SQLite storage class to a QVariant. Integers come back as qlonglong, which Query::open
// relies on when it types computed columns; SQL NULL comes back as an invalid QVariant.
QVariant columnValue(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
      // The text pointer is taken before the byte count, as SQLite asks. The explicit length keeps
      // text with embedded NUL characters whole.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
      return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default:
      return QVariant();
  }
}

// The declared type decides the field kind, as a table designer would read it; the size in
// parentheses (VARCHAR(40)) does not matter.
FieldType typeFromDeclaration(const char* declared) {
  // A null declaration, as for an expression column, reads as empty text and ends as String. The
  // name is upper-cased, cut at '(' and its white space collapsed, then it must equal a table
  // entry: "varchar(40)" becomes "VARCHAR", matches nothing and is String; "double   precision"
  // becomes "DOUBLE PRECISION" and is Float.
  QString type = QString::fromUtf8(declared).toUpper();
  const qsizetype paren = type.indexOf(u'(');
  if (paren >= 0) type.truncate(paren);
  type = type.simplified();
  static const std::pair<const char*, FieldType> kTypes[] = {
      {"INTEGER", FieldType::Integer},   {"INT", FieldType::Integer},
      {"BIGINT", FieldType::Integer},    {"LONG", FieldType::Integer},
      {"COUNTER", FieldType::Integer},   {"AUTOINCREMENT", FieldType::Integer},
      {"SMALLINT", FieldType::SmallInt}, {"SHORT", FieldType::SmallInt},
      {"TINYINT", FieldType::Byte},      {"BYTE", FieldType::Byte},
      {"MONEY", FieldType::Currency},    {"CURRENCY", FieldType::Currency},
      {"BOOL", FieldType::Boolean},      {"BOOLEAN", FieldType::Boolean},
      {"BIT", FieldType::Boolean},       {"YESNO", FieldType::Boolean},
      {"REAL", FieldType::Float},        {"FLOAT", FieldType::Float},
      {"DOUBLE", FieldType::Float},      {"DOUBLE PRECISION", FieldType::Float},
      {"NUMERIC", FieldType::Float},     {"DECIMAL", FieldType::Float},
      {"SINGLE", FieldType::Float},      {"DATE", FieldType::DateTime},
      {"DATETIME", FieldType::DateTime}, {"TIME", FieldType::DateTime},
      {"TIMESTAMP", FieldType::DateTime}, {"BLOB", FieldType::Blob},
      {"BINARY", FieldType::Blob},       {"VARBINARY", FieldType::Blob},
      {"LONGBINARY", FieldType::Blob},   {"IMAGE", FieldType::Blob},
  };
  for (const auto& [name, kind] : kTypes)
    if (type == QLatin1String(name)) return kind;
  return FieldType::String;
}

// Column names match without regard to ASCII case; other characters (Chinese names) match
// exactly.
bool sameName(const QString& a, const QString& b) {
  // Lengths are compared first, in UTF-16 units.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode();
    char16_t y = b[i].unicode();
    // Case is folded only when both units are ASCII, so "Name" equals "NAME" while a Han or
    // accented character must match exactly.
    if (x < 0x80 && y < 0x80) {
      if (x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x + 32);
      if (y >= 'A' && y <= 'Z') y = static_cast<char16_t>(y + 32);
    }
    if (x != y) return false;
  }
  return true;
}

// Doubles every inner double quote and wraps the result: my"t becomes "my""t".
QString quoteIdentifier(const QString& name) {
  QString escaped = name;
  escaped.replace(u'"', QLatin1String("\"\""));
  return u'"' + escaped + u'"';
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The first table after the outermost FROM of a statement, with its quoting removed.
// Quoted text and identifiers are skipped while looking for the keyword.
QString tableAfterFrom(const QString& sql) {
  // `depth` counts open parentheses, so a FROM inside a subquery is passed over. In `select
  // (select x from a) from b` the answer is b.
  int depth = 0;
  qsizetype i = 0;
  const qsizetype n = sql.size();
  while (i < n) {
    const QChar c = sql[i];
    // Skips quoted text up to its closing mark. An unclosed quote runs to the end of the
    // statement, and the result is then empty.
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      ++i;
      while (i < n && sql[i] != close) ++i;
      ++i;
      continue;
    }
    if (c == u'(') ++depth;
    if (c == u')') --depth;
    // The keyword counts only as a whole word outside parentheses, so a column such as "fromage"
    // or "xfrom" does not match.
    if (depth == 0 && (i == 0 || !isWordChar(sql[i - 1])) &&
        sql.mid(i, 4).compare(QLatin1String("from"), Qt::CaseInsensitive) == 0 &&
        (i + 4 >= n || !isWordChar(sql[i + 4]))) {
      qsizetype p = i + 4;
      while (p < n && sql[p].isSpace()) ++p;
      // FROM at the very end of the statement names no table.
      if (p >= n) return {};
      const QChar open = sql[p];
      if (open == u'"' || open == u'`' || open == u'[') {
        const QChar close = open == u'[' ? QChar(u']') : open;
        const qsizetype end = sql.indexOf(close, p + 1);
        if (end < 0) return {};
        return sql.mid(p + 1, end - p - 1);
      }
      // An unquoted name runs over letters, digits, '_' and '.', so `from main.t where` gives
      // "main.t" and Han names such as 饮食 come out whole. A quoted name is returned as written
      // between its marks, with doubled quotes left as they are.
      qsizetype end = p;
      while (end < n && (isWordChar(sql[end]) || sql[end] == u'.')) ++end;
      return sql.mid(p, end - p);
    }
    ++i;
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Connection

Connection::Connection(QObject* owner) : QObject(owner) {}

Connection::~Connection() { close(); }

// Builds the form that dataSource() reads back, doubling inner quotes: a"b.db becomes Data
// Source="a""b.db".
QString dataSourceConnectionString(const QString& file) {
  QString quoted = file;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QStringLiteral("Data Source=\"") + quoted + QLatin1Char('"');
}

void Connection::setConnectionString(const QString& text) { connectionString_ = text; }

// The first key equal to "Data Source", ignoring case, wins, and an empty string means there was
// none. `Provider=x; Data Source='C:\a;b.db'` gives C:\a;b.db, because the quoted value may hold
// ';'. Text between a closing quote and the next ';' is dropped.
QString Connection::dataSource() const {
  // `Key=Value;` pairs; a value may be quoted with ' or " so it can hold ';'.
  const QString& s = connectionString_;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const qsizetype eq = s.indexOf(u'=', i);
    if (eq < 0) break;
    const QString key = s.mid(i, eq - i).trimmed();
    qsizetype p = eq + 1;
    while (p < n && s[p].isSpace() && s[p] != u';') ++p;
    QString value;
    if (p < n && (s[p] == u'"' || s[p] == u'\'')) {
      const QChar q = s[p];
      ++p;
      // A doubled quote inside stands for one quote character.
      while (p < n) {
        if (s[p] == q) {
          if (p + 1 < n && s[p + 1] == q) {
            value += q;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        value += s[p++];
      }
      // After a quoted value, parsing resumes past the next ';' or stops at the end of the text.
      const qsizetype semi = s.indexOf(u';', p);
      i = semi < 0 ? n : semi + 1;
    } else {
      const qsizetype semi = s.indexOf(u';', p);
      const qsizetype end = semi < 0 ? n : semi;
      value = s.mid(p, end - p).trimmed();
      i = end + 1;
    }
    if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

// Calling open on a connection that is already open does nothing, even when the connection string
// has changed since.
void Connection::open() {
  if (db_) return;
  const QString file = dataSource();
  if (file.isEmpty())
    raise(QStringLiteral("无法打开数据库：连接字符串没有指明数据库文件（Data Source）"));
  // file_ is the absolute path, used in messages. source_ keeps the name as given, and
  // makeWritable reopens by that name, so a relative name resolves against the current folder at
  // that time.
  file_ = QFileInfo(file).absoluteFilePath();
  QString why;
  db_ = openHandle(file, why);
  if (!db_) raise(QStringLiteral("无法打开数据库文件 %1（%2）").arg(named(file_), why));
  source_ = file;
}

// sqlite3_db_readonly gives 1 only for a read-only main database. A writable one (0) or a closed
// connection returns at once.
void Connection::makeWritable() {
  if (!db_ || sqlite3_db_readonly(db_, "main") != 1) return;
  // SQLite opened a file that was read-only then for reading only, and a connection stays
  // so for good; once the file is writable again a fresh connection can write to it. A
  // file still read-only keeps the old connection, whose write then fails plainly.
  QString why;
  sqlite3* fresh = openHandle(source_, why);
  if (!fresh) return;
  if (sqlite3_db_readonly(fresh, "main") == 1) {
    sqlite3_close_v2(fresh);
    return;
  }
  // The old handle is closed only once the fresh one has proved writable, so db_ is never left
  // without a handle.
  sqlite3_close_v2(db_);
  db_ = fresh;
}

void Connection::close() {
  if (!db_) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Every write first tries makeWritable. Only the first statement in `sql` is compiled; the tail
// after it is never run. Result rows are stepped through and discarded.
void Connection::execute(const QString& sql, const QVariantList& parameters) {
  if (!db_) raise(QStringLiteral("数据库没有打开"), sql);
  makeWritable();
  Statement st;
  const QByteArray text = sql.toUtf8();
  const auto failed = [&] {
    raise(QStringLiteral("数据库文件 %1 执行失败（%2）").arg(named(file_), sqliteMessage(db_)), sql);
  };
  if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &st.stmt,
                         nullptr) != SQLITE_OK)
    failed();
  if (!st.stmt) return;  // only white space or a comment
  // Passing fewer values than placeholders leaves the rest unbound, which SQLite reads as NULL.
  // Passing more raises before anything runs.
  if (parameters.size() > sqlite3_bind_parameter_count(st.stmt))
    raise(QStringLiteral("语句的参数太多"), sql);
  for (qsizetype i = 0; i < parameters.size(); ++i)
    if (bindValue(st.stmt, static_cast<int>(i + 1), parameters[i]) != SQLITE_OK) failed();
  // The loop ends on DONE or on an error code. Any code but DONE raises, and Statement finalizes
  // in either case.
  int rc;
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) failed();
}

// ---------------------------------------------------------------------------------------------
// Query

Query::Query(QObject* owner) : QObject(owner) {}

// The Query does not own its connection; destruction only drops an unfinished append.
Query::~Query() { dropPending(); }

void Query::fail(const QString& message) const { raise(message, sql_); }

void Query::failReading(sqlite3* db) const {
  fail(QStringLiteral("读取数据库文件 %1 失败（%2）").arg(named(fileName()), sqliteMessage(db)));
}

QString Query::fileName() const { return connection_ ? connection_->fileName() : QString(); }

void Query::requireActive() const {
  if (!active_) fail(QStringLiteral("查询%1没有打开").arg(named(objectName())));
}

void Query::dropPending() {
  appending_ = false;
  pending_.clear();
}

void Query::clearSql() {
  sql_.clear();
  parameters_.clear();
}

void Query::setSql(const QString& text) { sql_ = text; }

// close() comes first, so a failed open leaves the query inactive with no rows rather than showing
// the old result. Every row is read into memory and the statement is finalized at the end of the
// method; moving over the rows afterwards never touches the database again.
void Query::open() {
  close();
  if (!connection_ || !connection_->isOpen())
    fail(QStringLiteral("查询%1没有打开的数据库连接").arg(named(objectName())));
  sqlite3* db = connection_->handle();
  Statement st;
  const QByteArray text = sql_.toUtf8();
  if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &st.stmt,
                         nullptr) != SQLITE_OK)
    failReading(db);
  if (!st.stmt) fail(QStringLiteral("查询%1没有语句").arg(named(objectName())));
  if (parameters_.size() > sqlite3_bind_parameter_count(st.stmt))
    fail(QStringLiteral("语句的参数太多"));
  for (qsizetype i = 0; i < parameters_.size(); ++i)
    if (bindValue(st.stmt, static_cast<int>(i + 1), parameters_[i]) != SQLITE_OK)
      failReading(db);

  // sqlite3_column_decltype gives the declared type of a plain table column and null for an
  // expression, which typeFromDeclaration turns into String.
  const int columns = sqlite3_column_count(st.stmt);
  std::vector<FieldInfo> fields;
  fields.reserve(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    FieldInfo info;
    info.name = QString::fromUtf8(sqlite3_column_name(st.stmt, c));
    info.type = typeFromDeclaration(sqlite3_column_decltype(st.stmt, c));
    fields.push_back(info);
  }
  std::vector<std::vector<QVariant>> rows;
  int rc;
  while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    std::vector<QVariant> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(columnValue(st.stmt, c));
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) failReading(db);

  // A computed column (count(*), an expression) has no declared type: take its kind from
  // the values, so a number stays a number.
  for (int c = 0; c < columns; ++c) {
    // Only columns without a declared type are retyped. The first non-null value decides: count(*)
    // yields a qlonglong and becomes Integer. Text, or a column that is null on every row, stays
    // String.
    if (sqlite3_column_decltype(st.stmt, c) != nullptr) continue;
    for (const auto& row : rows) {
      const QVariant& v = row[static_cast<std::size_t>(c)];
      if (v.isNull()) continue;
      if (v.typeId() == QMetaType::LongLong) fields[static_cast<std::size_t>(c)].type = FieldType::Integer;
      if (v.typeId() == QMetaType::Double) fields[static_cast<std::size_t>(c)].type = FieldType::Float;
      if (v.typeId() == QMetaType::QByteArray) fields[static_cast<std::size_t>(c)].type = FieldType::Blob;
      break;
    }
  }

  // State is replaced only after every row has been read, so a failed read leaves the closed
  // state. The new query stands before the first row with row_ at 0; eof is already true only when
  // there are no rows.
  fields_ = std::move(fields);
  rows_ = std::move(rows);
  row_ = 0;
  beforeFirst_ = true;
  pastEnd_ = rows_.empty();
  active_ = true;
}

void Query::close() {
  dropPending();
  active_ = false;
  fields_.clear();
  rows_.clear();
  row_ = 0;
  beforeFirst_ = false;
  pastEnd_ = false;
}

// bof is set while row_ points at row 0, so the first row's values can be read right away.
void Query::first() {
  requireActive();
  dropPending();
  row_ = 0;
  beforeFirst_ = true;
  pastEnd_ = rows_.empty();
}

// The mirror of first(): eof is set while row_ points at the last row, whose values stay readable.
// bof is set only when the query has no rows.
void Query::last() {
  requireActive();
  dropPending();
  row_ = rows_.empty() ? 0 : static_cast<long long>(rows_.size()) - 1;
  beforeFirst_ = rows_.empty();
  pastEnd_ = true;
}

// On the last row, next sets eof and leaves row_ where it is. With 3 rows, `first(); while
// (!eof()) { read; next(); }` reads rows 0, 1 and 2 once each and stops after the third next.
void Query::next() {
  requireActive();
  dropPending();
  if (row_ + 1 < static_cast<long long>(rows_.size())) {
    ++row_;
    beforeFirst_ = false;
    pastEnd_ = false;
  } else {
    pastEnd_ = true;
    if (!rows_.empty()) beforeFirst_ = false;
  }
}

// On row 0, prior sets bof and row_ stays at 0.
void Query::prior() {
  requireActive();
  dropPending();
  if (row_ > 0) {
    --row_;
    beforeFirst_ = false;
    pastEnd_ = false;
  } else {
    beforeFirst_ = true;
    if (!rows_.empty()) pastEnd_ = false;
  }
}

bool Query::eof() const {
  requireActive();
  return pastEnd_;
}

bool Query::bof() const {
  requireActive();
  return beforeFirst_;
}

int Query::recordCount() const {
  requireActive();
  return static_cast<int>(rows_.size());
}

// A bookmark is the row index. -1 means no row: the query is empty or a record is being appended.
Query::Bookmark Query::bookmark() const {
  requireActive();
  if (rows_.empty() || appending_) return -1;
  return row_;
}

// Unlike the other members, this check raises nothing on an inactive query; it just answers false.
bool Query::bookmarkValid(Bookmark mark) const {
  return active_ && mark >= 0 && mark < static_cast<long long>(rows_.size());
}

void Query::gotoBookmark(Bookmark mark) {
  requireActive();
  if (!bookmarkValid(mark)) fail(QStringLiteral("书签 %1 不指向任何记录").arg(mark));
  dropPending();
  row_ = mark;
  beforeFirst_ = false;
  pastEnd_ = false;
}

QStringList Query::fieldNames() const {
  requireActive();
  QStringList names;
  for (const auto& f : fields_) names << f.name;
  return names;
}

int Query::fieldCount() const {
  requireActive();
  return static_cast<int>(fields_.size());
}

FieldInfo Query::fieldInfo(int index) const {
  requireActive();
  if (index < 0 || index >= static_cast<int>(fields_.size()))
    fail(QStringLiteral("字段序号 %1 超出范围").arg(index));
  return fields_[static_cast<std::size_t>(index)];
}

// Answers false instead of raising when the query is not open.
bool Query::hasField(const QString& name) const { return active_ && columnIndex(name) >= 0; }

FieldInfo Query::fieldInfo(const QString& name) const {
  requireActive();
  const int c = columnIndex(name);
  if (c < 0) fail(QStringLiteral("没有字段%1").arg(named(name)));
  return fields_[static_cast<std::size_t>(c)];
}

// A linear search by sameName that returns the first match, or -1.
int Query::columnIndex(const QString& name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (sameName(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

QVariant Query::value(const QString& name) const {
  requireActive();
  const int c = columnIndex(name);
  if (c < 0) fail(QStringLiteral("没有字段%1").arg(named(name)));
  // While appending, fields read from the pending values, and a field not yet set reads as NULL.
  if (appending_) {
    for (const auto& [field, v] : pending_)
      if (sameName(field, fields_[static_cast<std::size_t>(c)].name)) return v;
    return QVariant();
  }
  // Otherwise the current row is read. row_ stays in range even when bof or eof is set, so this
  // reads the first or last row at those ends.
  if (rows_.empty()) return QVariant();
  return rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(c)];
}

bool Query::isNull(const QString& name) const {
  const QVariant v = value(name);
  return !v.isValid() || v.isNull();
}

// A blob is decoded as UTF-8; a number comes back in QVariant's text form.
QString Query::text(const QString& name) const {
  const QVariant v = value(name);
  if (!v.isValid() || v.isNull()) return QString();
  if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
  return v.toString();
}

std::string Query::engineText(const QString& name) const { return fromQString(text(name)); }

QString Query::displayText(const QString& name) const { return text(name); }

// Text is returned as UTF-8 bytes, so a column stored either way gives the same bytes.
QByteArray Query::blob(const QString& name) const {
  const QVariant v = value(name);
  if (!v.isValid() || v.isNull()) return QByteArray();
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  return v.toString().toUtf8();
}

// Parsed from sql_ on each call. append and post need the result to be non-empty.
QString Query::tableName() const { return tableAfterFrom(sql_); }

// A second append discards the values of the first.
void Query::append() {
  requireActive();
  if (tableName().isEmpty()) fail(QStringLiteral("无法添加记录：语句没有指明表"));
  pending_.clear();
  appending_ = true;
}

// The value is stored under the column's own spelling, so "NAME" and then "name" fill one entry
// and the later value wins.
void Query::setFieldValue(const QString& name, const QVariant& value) {
  requireActive();
  if (!appending_) fail(QStringLiteral("无法填写字段%1：没有正在添加的记录").arg(named(name)));
  const int c = columnIndex(name);
  if (c < 0) fail(QStringLiteral("没有字段%1").arg(named(name)));
  const QString& field = fields_[static_cast<std::size_t>(c)].name;
  for (auto& [existing, v] : pending_) {
    if (existing == field) {
      v = value;
      return;
    }
  }
  pending_.emplace_back(field, value);
}

// Columns go into the INSERT in the order they were first set. {类别, 菜谱} gives INSERT INTO "饮食"
// ("类别","菜谱") VALUES (?,?); with nothing set it is DEFAULT VALUES.
void Query::post() {
  requireActive();
  if (!appending_) fail(QStringLiteral("无法保存记录：没有正在添加的记录"));
  if (!connection_ || !connection_->isOpen())
    fail(QStringLiteral("无法保存记录：数据库没有打开"));
  connection_->makeWritable();
  sqlite3* db = connection_->handle();
  const QString table = tableName();

  // The table name is quoted as tableAfterFrom returned it. A name with a schema prefix such as
  // main.t therefore becomes the single identifier "main.t".
  QString insert = "INSERT INTO " + quoteIdentifier(table);
  QVariantList values;
  if (pending_.empty()) {
    insert += " DEFAULT VALUES";
  } else {
    QStringList names;
    QStringList marks;
    for (const auto& [field, v] : pending_) {
      names << quoteIdentifier(field);
      marks << QStringLiteral("?");
      values << v;
    }
    insert += " (" + names.join(u',') + ") VALUES (" + marks.join(u',') + ")";
  }

  const auto failed = [&] {
    raise(QStringLiteral("无法把记录写入数据库文件 %1（%2）").arg(named(fileName()), sqliteMessage(db)),
          insert);
  };
  // The rowid SQLite assigned to this insert, used to read the stored row back.
  sqlite3_int64 rowid = 0;
  {
    Statement st;
    const QByteArray text = insert.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &st.stmt,
                           nullptr) != SQLITE_OK)
      failed();
    for (qsizetype i = 0; i < values.size(); ++i)
      if (bindValue(st.stmt, static_cast<int>(i + 1), values[i]) != SQLITE_OK)
        failed();
    if (sqlite3_step(st.stmt) != SQLITE_DONE)
      failed();
    rowid = sqlite3_last_insert_rowid(db);
  }

  // The cached row shows what the table now holds, defaults included; where the stored row
  // cannot be read back (a table without rowid) the posted values stand in.
  std::vector<QVariant> row(fields_.size());
  // columnIndex cannot be -1 here, since setFieldValue stored only names it found in fields_.
  for (const auto& [field, v] : pending_) row[static_cast<std::size_t>(columnIndex(field))] = v;
  {
    Statement st;
    const QByteArray text =
        ("SELECT * FROM " + quoteIdentifier(table) + " WHERE rowid = ?").toUtf8();
    // If reading back fails at any step, no error is raised and the posted values stand.
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &st.stmt,
                           nullptr) == SQLITE_OK &&
        sqlite3_bind_int64(st.stmt, 1, rowid) == SQLITE_OK && sqlite3_step(st.stmt) == SQLITE_ROW) {
      const int columns = sqlite3_column_count(st.stmt);
      for (int c = 0; c < columns; ++c) {
        // Columns are matched by name. A table column the query did not select is skipped, and a
        // query column the table lacks keeps its posted value or stays NULL.
        const int index = columnIndex(QString::fromUtf8(sqlite3_column_name(st.stmt, c)));
        if (index >= 0) row[static_cast<std::size_t>(index)] = columnValue(st.stmt, c);
      }
    }
  }
  // The new row goes to the end of the cache, outside the query's own order, and becomes the
  // current row; recordCount grows by one.
  rows_.push_back(std::move(row));
  row_ = static_cast<long long>(rows_.size()) - 1;
  beforeFirst_ = false;
  pastEnd_ = false;
  dropPending();
}

// Discards the values being appended without writing them; the cursor stays on the row it was on.
void Query::cancel() {
  requireActive();
  dropPending();
}

}  // namespace kelpo
