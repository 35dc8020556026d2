// The database layer against real SQLite files: connection strings, static cursors, bound
// values, appending, and a second process writing the same file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/database.h"
#include "platform/error.h"
#include "platform/text.h"

namespace kelpo {
namespace {

// Only the Data Source value matters to these tests: it names Kelpo.mdb, the file SetUp makes in
// the current folder, and ConnectionStringValuesMayBeQuoted expects it back unchanged.
const QString kConnection = QStringLiteral(
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Kelpo.mdb;Persist Security Info=False;"
    "Jet OLEDB:Database Password=pantry-key-714");

// A catalogue file in a fresh folder that is the current directory while the test runs, as
// the program finds its file.
class Database : public testing::Test {
 protected:
  // The temporary folder must be made current before the file is created, so the relative
  // Kelpo.mdb lands inside it and the relative Data Source in kConnection finds it.
  void SetUp() override {
    // A fatal assertion here ends SetUp, and gtest then skips the test body, so no test ever runs
    // outside the temporary folder.
    ASSERT_TRUE(folder_.isValid());
    previous_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
    QFile file(QStringLiteral("Kelpo.mdb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // an empty file is an empty database
    file.close();
    connection_.setConnectionString(kConnection);
    connection_.open();
    // The default '家常' on 特点 is what the reads and PostStoresTheRowAndStandsOnIt see: the inserts
    // below never name 特点, so each row gets it.
    connection_.execute(QString::fromUtf8(
        "create table 饮食 (类别 text, 菜谱 varchar(50), 配料 text, 方法 text, 图片 "
        "varchar(40), 提示 text, 特点 text default '家常')"));
    // The counts checked later rest on these rows: three in all, two of them 川菜. Each nullptr
    // becomes a null, so 回锅肉 has no 提示 and 白切鸡 has no 图片. The first row's 配料 holds a CR LF pair
    // that must come back intact.
    const char* rows[][6] = {
        {"川菜", "麻婆豆腐", "豆腐\r\n牛肉", "炒", "\\Pictures\\川菜\\1.jpg", "辣"},
        {"川菜", "回锅肉", "猪肉", "煮后炒", "\\Pictures\\川菜\\2.jpg", nullptr},
        {"粤菜", "白切鸡", "鸡", "煮", nullptr, "无"},
    };
    for (const auto& r : rows) {
      QVariantList values;
      // A default QVariant is bound as null, not as empty text;
      // ReadsFieldsByNameWithNullAsEmptyText checks 图片 with isNull for this reason.
      for (const char* v : r) values << (v ? QVariant(QString::fromUtf8(v)) : QVariant());
      connection_.execute(QString::fromUtf8("insert into 饮食 (类别, 菜谱, 配料, 方法, 图片, 提示) "
                                            "values (?, ?, ?, ?, ?, ?)"),
                          values);
    }
  }
  // The connection is closed before the folder stops being current. The folder itself is removed
  // later, when folder_ is destroyed.
  void TearDown() override {
    connection_.close();
    QDir::setCurrent(previous_);
  }

  // Runs a statement on a fresh query and returns it open.
  std::unique_ptr<Query> run(const char* sql, const QVariantList& parameters = {}) {
    // Each call makes a new query that points at connection_. The returned query must not outlive
    // the fixture.
    auto query = std::make_unique<Query>();
    query->setConnection(&connection_);
    query->setSql(QString::fromUtf8(sql));
    query->setParameters(parameters);
    query->open();
    return query;
  }
  // Counts every row now in the table: 3 after SetUp, more after a post or after another process
  // writes.
  int rowCount() { return run("select * from 饮食")->recordCount(); }

  QTemporaryDir folder_;
  QString previous_;
  Connection connection_;
};

// Three failures, each of which must name its cause. One file is missing. junk.mdb is 4096 bytes
// of 'x', which is not a database. The last string has no Data Source at all. The second case also
// shows that keys match with any case, with spaces around '=' and ';', and with a quoted value.
TEST_F(Database, OpenFailsNamingAMissingOrDamagedFile) {
  QFile junk(QStringLiteral("junk.mdb"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  struct Case {
    const char* connection;
    const char* named;
  };
  const Case cases[] = {
      {"Provider=x;Data Source=gone.mdb;", "gone.mdb"},
      {"data source = 'junk.mdb' ; Other=1", "junk.mdb"},
      {"Provider=x", "Data Source"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    Connection other;
    other.setConnectionString(QString::fromUtf8(c.connection));
    try {
      other.open();
      ADD_FAILURE() << "opened";
    } catch (const DatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
    EXPECT_FALSE(other.isOpen());
  }
  // Opening a missing file must not create an empty database in its place.
  EXPECT_FALSE(QFile::exists(QStringLiteral("gone.mdb")));  // never created
}

TEST_F(Database, ConnectionStringValuesMayBeQuoted) {
  Connection c;
  // The ';' inside the double quotes belongs to the value and does not split the string.
  c.setConnectionString(QStringLiteral("A=1;DATA SOURCE=\"my;file.db\";B=2"));
  EXPECT_EQ(c.dataSource(), QStringLiteral("my;file.db"));
  c.setConnectionString(kConnection);
  EXPECT_EQ(c.dataSource(), QStringLiteral("Kelpo.mdb"));
  // Any file name comes back as given, whatever it holds.
  for (const char* name : {"semi;colon.db", "quote\"d.db", "it's=x.db", " spaced .db", "菜谱.db"}) {
    c.setConnectionString(dataSourceConnectionString(QString::fromUtf8(name)));
    EXPECT_EQ(c.dataSource(), QString::fromUtf8(name)) << name;
  }
}

TEST_F(Database, ReadsFieldsByNameWithNullAsEmptyText) {
  auto q = run("select * from 饮食 where 菜谱 = ?", {QString::fromUtf8("白切鸡")});
  ASSERT_EQ(q->recordCount(), 1);
  EXPECT_EQ(q->text(QString::fromUtf8("类别")), QString::fromUtf8("粤菜"));
  EXPECT_EQ(q->engineText(QString::fromUtf8("类别")), fromQString(QString::fromUtf8("粤菜")));
  EXPECT_TRUE(q->isNull(QString::fromUtf8("图片")));
  EXPECT_EQ(q->text(QString::fromUtf8("图片")), QString());
  EXPECT_EQ(q->text(QString::fromUtf8("特点")), QString::fromUtf8("家常"));
  // The seven columns that SetUp declares, 特点 included.
  EXPECT_EQ(q->fieldNames().size(), 7);

  auto crlf = run("select 配料 as Items from 饮食 where 菜谱 = ?", {QString::fromUtf8("麻婆豆腐")});
  // The alias Items is found as iTEMS, so field names match without regard to case.
  EXPECT_EQ(crlf->text(QStringLiteral("iTEMS")), QString::fromUtf8("豆腐\r\n牛肉"));
  EXPECT_THROW(crlf->text(QStringLiteral("nothing")), DatabaseError);
}

TEST_F(Database, WalksRowsAsAStaticCursor) {
  auto q = run("select 菜谱 from 饮食 order by rowid");
  const QString name = QString::fromUtf8("菜谱");
  EXPECT_EQ(q->recordCount(), 3);
  EXPECT_TRUE(q->bof());
  EXPECT_FALSE(q->eof());
  QStringList seen;
  while (!q->eof()) {
    seen << q->text(name);
    q->next();
  }
  EXPECT_EQ(seen, (QStringList{QString::fromUtf8("麻婆豆腐"), QString::fromUtf8("回锅肉"),
                               QString::fromUtf8("白切鸡")}));
  // Stepping past the last row sets eof but keeps the last row as the current row. The prior below
  // therefore lands on the second row, not the third.
  EXPECT_EQ(q->text(name), QString::fromUtf8("白切鸡"));  // the last row stays current
  q->prior();
  EXPECT_FALSE(q->eof());
  EXPECT_EQ(q->text(name), QString::fromUtf8("回锅肉"));
  q->prior();
  // The first prior goes to row 0. The second, already at the first row, only sets bof.
  q->prior();
  EXPECT_TRUE(q->bof());
  EXPECT_EQ(q->text(name), QString::fromUtf8("麻婆豆腐"));
  q->last();
  EXPECT_EQ(q->text(name), QString::fromUtf8("白切鸡"));
  q->first();
  EXPECT_EQ(q->recNo(), 0);

  auto empty = run("select * from 饮食 where 类别 = ?", {QStringLiteral("none")});
  EXPECT_EQ(empty->recordCount(), 0);
  EXPECT_TRUE(empty->eof());
  EXPECT_TRUE(empty->bof());
  EXPECT_EQ(empty->text(name), QString());
  // An empty result has no row to mark, so its bookmark is -1.
  EXPECT_EQ(empty->bookmark(), -1);
}

TEST_F(Database, BookmarksSurviveMoves) {
  auto q = run("select 菜谱 from 饮食 order by rowid");
  // The mark is taken on the second row, 回锅肉, and must still lead there after the cursor has gone
  // past the end.
  q->next();
  const Query::Bookmark mark = q->bookmark();
  q->last();
  q->next();
  EXPECT_TRUE(q->eof());
  q->gotoBookmark(mark);
  EXPECT_FALSE(q->eof());
  EXPECT_EQ(q->text(QString::fromUtf8("菜谱")), QString::fromUtf8("回锅肉"));
  // For this three-row result, 3 is past the end and -1 names no row. Both must be refused rather
  // than move the cursor.
  EXPECT_FALSE(q->bookmarkValid(3));
  EXPECT_THROW(q->gotoBookmark(3), DatabaseError);
  EXPECT_THROW(q->gotoBookmark(-1), DatabaseError);
}

TEST_F(Database, BoundValuesAreValuesNeverSql) {
  // Names that look like SQL or like a column are stored and found as plain text.
  const QString tricky[] = {QString::fromUtf8("菜谱"), QStringLiteral("say \"hi\""),
                            QStringLiteral("x' or '1'='1"), QStringLiteral(" spaced ")};
  for (const QString& name : tricky) {
    SCOPED_TRACE(name.toStdString());
    connection_.execute(QString::fromUtf8("insert into 饮食 (类别, 菜谱) values (?, ?)"),
                        {name, name});
    // Exactly one row must match each name. If the name had been spliced into the SQL text, the
    // quote case would match every row.
    auto q = run("select  *  from 饮食 where 类别=?", {name});
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->text(QString::fromUtf8("菜谱")), name);
  }
  // The double-quoted literal form of the windows' statements works for ordinary values.
  EXPECT_EQ(run("select  *  from 饮食 where 类别=\"川菜\"")->recordCount(), 2);
  // SQLite reads a double-quoted word that names no column as a string literal. So "川菜" matches
  // the first two rows. like "%%" matches the three SetUp rows; the rows inserted above have a
  // null 配料, which never matches.
  EXPECT_EQ(run("select  *  from 饮食 where 配料  like \"%%\"")->recordCount(), 3);
  // A parameter list longer than the statement's marks is a mistake, not silently dropped.
  EXPECT_THROW(run("select * from 饮食", {1}), DatabaseError);
}

TEST_F(Database, StatementErrorsCarryMessageAndStatement) {
  try {
    // The stray quote after a breaks the statement and must raise a DatabaseError.
    run("select * from 饮食 where 菜谱=\"a\"b\"");
    ADD_FAILURE() << "ran";
  } catch (const DatabaseError& e) {
    // The message names the file for the user; the statement is kept for developers.
    const QString message = toQString(e.what());
    EXPECT_TRUE(message.contains(QStringLiteral("syntax error"))) << e.what();
    // The file is named by its absolute path, which is resolved against the temporary folder that
    // is current during the test.
    EXPECT_TRUE(message.contains(QFileInfo(QStringLiteral("Kelpo.mdb")).absoluteFilePath()))
        << e.what();
    EXPECT_FALSE(message.contains(QStringLiteral("select"))) << e.what();
    EXPECT_TRUE(toQString(e.statement()).contains(QString::fromUtf8("where 菜谱=\"a\"b\"")));
  }
}

TEST_F(Database, FieldTypesComeFromDeclaredTypes) {
  connection_.execute(QStringLiteral(
      "create table t (a INTEGER, b smallint, c TinyInt, d money, e BOOLEAN, f real, "
      "g numeric(10,2), h datetime, i blob, j varchar(20), k, l double precision)"));
  connection_.execute(QStringLiteral("insert into t values (1,2,3,4,1,6.5,7,'2024-01-02',"
                                     "x'00ff',NULL,'k',1.5)"));
  auto q = run("select *, count(*) as n from t");
  using F = FieldType;
  const std::vector<F> expected{F::Integer, F::SmallInt, F::Byte,     F::Currency, F::Boolean,
                                F::Float,   F::Float,    F::DateTime, F::Blob,     F::String,
                                F::String,  F::Float,    F::Integer};
  ASSERT_EQ(q->fieldCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < q->fieldCount(); ++i) {
    SCOPED_TRACE(q->fieldInfo(i).name.toStdString());
    EXPECT_EQ(q->fieldInfo(i).type, expected[static_cast<std::size_t>(i)]);
  }
  // x'00ff' is a blob of two bytes, 0x00 and 0xff. It must come back whole, not cut at the zero
  // byte.
  EXPECT_EQ(q->blob(QStringLiteral("i")), QByteArray("\x00\xff", 2));
  EXPECT_EQ(q->text(QStringLiteral("f")), QStringLiteral("6.5"));
  EXPECT_EQ(q->fieldInfo(QStringLiteral("H")).type, F::DateTime);
}

TEST_F(Database, PostStoresTheRowAndStandsOnIt) {
  auto q = run("SELECT  * FROM 饮食");
  q->append();
  q->setFieldValue(QString::fromUtf8("类别"), QString::fromUtf8("湘菜"));
  q->setFieldValue(QString::fromUtf8("菜谱"), QString::fromUtf8("剁椒\"鱼头"));
  q->setFieldValue(QString::fromUtf8("提示"), QString::fromUtf8("无"));
  // An unknown field must throw. The half-made row stays in place for the post.
  EXPECT_THROW(q->setFieldValue(QStringLiteral("nope"), 1), DatabaseError);
  q->post();
  EXPECT_EQ(q->recordCount(), 4);
  EXPECT_EQ(q->text(QString::fromUtf8("菜谱")), QString::fromUtf8("剁椒\"鱼头"));
  // 特点 was never set, so the stored row takes the table default.
  EXPECT_EQ(q->text(QString::fromUtf8("特点")), QString::fromUtf8("家常"));  // the default
  EXPECT_FALSE(q->isAppending());

  auto stored = run("select * from 饮食 where 菜谱=?", {QString::fromUtf8("剁椒\"鱼头")});
  ASSERT_EQ(stored->recordCount(), 1);
  EXPECT_EQ(stored->text(QString::fromUtf8("类别")), QString::fromUtf8("湘菜"));
  EXPECT_TRUE(stored->isNull(QString::fromUtf8("图片")));
}

// Three ways to drop a pending row: close, open while appending, and destroying the query. None of
// them may store it.
TEST_F(Database, AnUnpostedRowNeverReachesTheTable) {
  const QString name = QString::fromUtf8("菜谱");
  {
    auto q = run("SELECT  * FROM 饮食");
    q->append();
    q->setFieldValue(name, QStringLiteral("dropped by close"));
    q->close();
    q->open();
    q->append();
    q->setFieldValue(name, QStringLiteral("dropped by open"));
    q->open();
    q->append();
    q->setFieldValue(name, QStringLiteral("dropped by destruction"));
  }
  // Only the three SetUp rows remain.
  EXPECT_EQ(rowCount(), 3);
  auto q = run("SELECT  * FROM 饮食");
  // A fresh query is not appending, so setting a field or posting must throw.
  EXPECT_THROW(q->setFieldValue(name, QStringLiteral("x")), DatabaseError);  // not appending
  EXPECT_THROW(q->post(), DatabaseError);
}

TEST_F(Database, ClosedQueriesRaiseInsteadOfCrashing) {
  // A query with no connection and no statement must raise on every operation below.
  Query q;
  const std::function<void()> operations[] = {
      [&] { q.open(); },  // no connection
      [&] { q.first(); }, [&] { q.next(); },   [&] { q.prior(); },       [&] { q.last(); },
      [&] { q.eof(); },   [&] { q.bof(); },    [&] { q.recordCount(); }, [&] { q.bookmark(); },
      [&] { q.gotoBookmark(0); },              [&] { q.value(QStringLiteral("a")); },
      [&] { q.fieldNames(); },                 [&] { q.append(); },
      [&] { q.setFieldValue(QStringLiteral("a"), 1); },                  [&] { q.post(); },
  };
  // Each operation is run on its own, so one that fails to throw is reported alone.
  for (const auto& op : operations) EXPECT_THROW(op(), DatabaseError);
  EXPECT_FALSE(q.hasField(QStringLiteral("a")));

  // A connection destroyed before its query leaves the query unable to open, not dangling.
  auto gone = std::make_unique<Connection>();
  gone->setConnectionString(kConnection);
  gone->open();
  q.setConnection(gone.get());
  q.setSql(QStringLiteral("select 1"));
  gone.reset();
  // The connection was destroyed while the query still pointed at it. open must throw rather than
  // use the freed connection.
  EXPECT_THROW(q.open(), DatabaseError);
}

TEST_F(Database, PostWaitsForAnotherProcessAndLosesNothing) {
  const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  if (shell.isEmpty()) GTEST_SKIP() << "the sqlite3 shell is not installed";
  // The other process takes the write lock, says so, holds it for a second, then commits.
  QProcess other;
  // The sqlite3 path is passed as $0 of the bash script, so a path with spaces stays one word
  // inside the quotes.
  other.start(QStringLiteral("bash"),
              {QStringLiteral("-c"),
               QString::fromUtf8("(echo \"BEGIN IMMEDIATE; INSERT INTO 饮食(菜谱) VALUES('别人');\"; "
                                 "echo \"SELECT 'locked';\"; sleep 1; echo 'COMMIT;') | \"$0\" Kelpo.mdb"),
               shell});
  ASSERT_TRUE(other.waitForStarted());
  // 'locked' is printed only after BEGIN IMMEDIATE holds the write lock. The post below therefore
  // starts while the other process holds the lock.
  ASSERT_TRUE(other.waitForReadyRead(5000));
  ASSERT_TRUE(other.readAll().contains("locked"));

  auto q = run("SELECT  * FROM 饮食");
  q->append();
  q->setFieldValue(QString::fromUtf8("菜谱"), QString::fromUtf8("我的"));
  EXPECT_NO_THROW(q->post());  // waits for the other commit instead of failing
  ASSERT_TRUE(other.waitForFinished(5000));
  EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();

  // 3 rows from SetUp, plus 别人 from the other process, plus 我的 from this one, make 5.
  EXPECT_EQ(rowCount(), 5);
  EXPECT_EQ(run("select * from 饮食 where 菜谱 in ('我的', '别人')")->recordCount(), 2);
  // integrity_check returns one row reading ok when the file is sound after the two writers.
  EXPECT_EQ(run("PRAGMA integrity_check")->text(QStringLiteral("integrity_check")),
            QStringLiteral("ok"));
}

}  // namespace
}  // namespace kelpo
