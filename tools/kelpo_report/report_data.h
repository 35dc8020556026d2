// The data side of kelpo-report's expression commands: a database opened with --db, named
// queries made with --query, and the report context and view that name resolution reads.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/database.h"
#include "report/expr/dictionary.h"
#include "report/expr/engine_state.h"
#include "tools/cli_common/command_line.h"

namespace kelpo::tools {

// The view the expanded text belongs to: its display format and blank-zero option.
class CommandView : public report::TfrCurrentView {
 public:
  int CalcWidth() override { return 0; }  // no layout here
  std::uint32_t FormatCode() const override { return code; }
  std::string FormatText() const override { return text; }
  bool HideZeros() const override { return hideZeros; }

  std::uint32_t code = 0;
  std::string text;  // engine text
  bool hideZeros = false;
};

// The catalogue the recipe commands read when no --db is given.
std::string defaultCatalogue();

class ReportData {
 public:
  ReportData();
  ~ReportData();
  ReportData(const ReportData&) = delete;
  ReportData& operator=(const ReportData&) = delete;

  // Declares --db FILE and, `withQueries`, --query NAME=STATEMENT (repeatable);
  // `databaseHelp` says what the database is for the command.
  static void addOptions(cli::CommandLine& line, const QString& databaseHelp, bool withQueries);
  // Takes them from a parsed command line (declared with the same `withQueries`).
  void read(const cli::CommandLine& line, bool withQueries);
  bool hasDatabase() const { return !database_.empty(); }
  void setDatabase(std::string fileName) { database_ = std::move(fileName); }

  // Opens the database and the queries (each on its first row) and points the engine state
  // and the parser at this report. Queries without --db are an error.
  void start(report::TfrCurrentView* view);

  report::TfrReportContext report;
  // The form that owns the connection and the queries (and whatever else a command adds).
  QObject& form() { return form_; }

 private:
  struct QueryOption {
    std::string name, statement;  // UTF-8
  };
  QObject form_;          // owns the connection and the queries, as a window would
  std::string database_;  // file name bytes, as given
  std::vector<QueryOption> queries_;
  report::TfrDataDictionary dictionary_;
};

}  // namespace kelpo::tools
