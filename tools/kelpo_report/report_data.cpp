/*
 * Holds the data an expression command resolves names against: a form object that owns the
 * connection and the queries, a data dictionary, and the report context. The constructor wires the
 * report context to the form and the dictionary. read collects --db and --query from the line, and
 * start must come after it. start opens them, then resets the global engine state and parser to
 * point at this report. The destructor clears that global state only while it still points here.
 */
#include "tools/kelpo_report/report_data.h"

#include <QDateTime>
#include <QFileInfo>

#include "app/catalogue/catalogue_folder.h"
#include "platform/error.h"
#include "platform/text.h"
#include "report/core/report_interpreter.h"
#include "report/expr/parser.h"
#include "report/expr/variables.h"
#include "tools/cli_common/arguments.h"

namespace kelpo::tools {

std::string defaultCatalogue() {
  // The user's own catalogue, the one the catalogue window shows.
  return recipes::catalogueFile().toStdString();
}

ReportData::ReportData() {
  form_.setObjectName(QStringLiteral("FrmMain"));
  dictionary_.SetOwner(&form_);
  report.owner = &form_;
  report.dictionary = &dictionary_;
}

ReportData::~ReportData() {
  // Cleared only when it still points at this object, so destroying an older ReportData leaves a
  // newer one's state intact.
  if (report::frEngine().report == &report) report::frEngine() = report::TfrEngineState{};
}

void ReportData::addOptions(cli::CommandLine& line, const QString& databaseHelp, bool withQueries) {
  line.addOption({QStringLiteral("db")}, QStringLiteral("FILE"), databaseHelp);
  if (!withQueries) return;
  line.addOption({QStringLiteral("query")}, QStringLiteral("NAME=STATEMENT"),
                 QStringLiteral("a query on the database, named for the report (repeatable)"));
}

void ReportData::read(const cli::CommandLine& line, bool withQueries) {
  if (line.isSet(QStringLiteral("db"))) {
    database_ = line.fileName(QStringLiteral("db"));
    if (database_.empty()) throw cli::UsageError("--db wants a file name");
  }
  if (!withQueries) return;
  for (const QString& q : line.values(QStringLiteral("query"))) {
    const qsizetype eq = q.indexOf(QLatin1Char('='));
    // eq is -1 without '=' and 0 for an empty name, and both are refused. The first '=' splits, so
    // "t=SELECT a=b" gives name t and statement "SELECT a=b".
    if (eq <= 0)
      throw cli::UsageError("--query wants NAME=STATEMENT, got \"" + q.toStdString() + "\"");
    queries_.push_back({q.left(eq).toStdString(), q.mid(eq + 1).toStdString()});
  }
}

void ReportData::start(report::TfrCurrentView* view) {
  // Checked here rather than in read, since setDatabase may supply the file after the line is
  // read.
  if (!queries_.empty() && database_.empty()) throw cli::UsageError("--query needs --db FILE");
  Connection* connection = nullptr;
  if (!database_.empty()) {
    // Parented to form_, which deletes it along with the ReportData; each query below is parented
    // the same way.
    connection = new Connection(&form_);
    connection->setObjectName(QStringLiteral("ADOConnection1"));
    // Quoted, so that a name holding ';' or '=' stays one file name.
    connection->setConnectionString(dataSourceConnectionString(cli::argumentText(database_)));
    connection->open();
  }
  for (const QueryOption& option : queries_) {
    auto* query = new Query(&form_);
    query->setObjectName(QString::fromStdString(option.name));
    query->setConnection(connection);
    query->setSql(QString::fromStdString(option.statement));
    query->open();
  }

  report::TfrEngineState& state = report::frEngine();
  // Reset to defaults first, so nothing of an earlier run survives.
  state = report::TfrEngineState{};
  state.report = &report;
  state.view = view;
  const QDateTime now = QDateTime::currentDateTime();
  // The date is a count of whole days from a fixed base day, and the time is a fraction of a day:
  // noon is 43200000 / 86400000 = 0.5.
  state.startDate = static_cast<double>(QDate(1899, 12, 30).daysTo(now.date()));
  state.startTime = now.time().msecsSinceStartOfDay() / 86400000.0;
  dictionary_.ClearCache();

  report::TfrParser& parser = report::frParser();
  parser.setValueCallback(report::ResolveVariable);
  // The report's function dispatch without a report: the function libraries and the
  // procedures that need no build.
  parser.setFunctionCallback(
      [](const std::string& name, const report::Value& p1, const report::Value& p2,
         const report::Value& p3,
         report::Value& result) { report::DispatchFunction(nullptr, name, p1, p2, p3, result); });
}

}  // namespace kelpo::tools
