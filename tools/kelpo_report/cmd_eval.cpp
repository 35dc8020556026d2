// kelpo-report eval: evaluates one expression; names resolve as in a report (system variables,
// constants, dataset fields of --query queries), and names supplied by --set win.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text.h"
#include "report/expr/names.h"
#include "report/expr/parser.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_report/report_data.h"

namespace kelpo::tools {
namespace {

using report::EParserError;
using report::TfrParser;
using report::Value;

struct Definition {
  std::string name;        // engine text
  std::string expression;  // engine text
  bool evaluated = false;
  bool evaluating = false;
  Value value;
};

void declare(cli::CommandLine& line) {
  ReportData::addOptions(line, QStringLiteral("a SQLite file for --query"), true);
  line.addOption({QStringLiteral("set")}, QStringLiteral("NAME=EXPRESSION"),
                 QStringLiteral("a name the expression may use (repeatable)"));
}

int runEval(cli::CommandLine& line) {
  ReportData data;
  data.read(line, true);
  std::vector<Definition> definitions;
  for (const QString& assignment : line.values(QStringLiteral("set"))) {
    const qsizetype eq = assignment.indexOf(QLatin1Char('='));
    if (eq <= 0)
      throw cli::UsageError("--set wants NAME=EXPRESSION, got \"" + assignment.toStdString() +
                            "\"");
    Definition d;
    d.name = utf8ToEngine(cli::argumentBytes(assignment.left(eq)));
    d.expression = utf8ToEngine(cli::argumentBytes(assignment.mid(eq + 1)));
    definitions.push_back(std::move(d));
  }
  const std::string expression = utf8ToEngine(cli::argumentBytes(line.positional(1, 1)[0]));

  data.start(nullptr);
  TfrParser& parser = report::frParser();
  // The report's OnGetValue: the application's names come before every other source.
  data.report.OnGetValue = [&](const std::string& name, Value& value) {
    for (Definition& d : definitions) {
      if (!report::sameName(d.name, name)) continue;
      if (!d.evaluated) {
        // A definition that refers to itself would otherwise never finish.
        if (d.evaluating) throw EParserError("\"" + d.name + "\" is defined through itself");
        d.evaluating = true;
        d.value = parser.Evaluate(d.expression);
        d.evaluating = false;
        d.evaluated = true;
      }
      value = d.value;
      return;
    }
  };

  const Value result = parser.Evaluate(expression);
  std::printf("%s\n", engineToUtf8(report::describe(result)).c_str());
  return 0;
}

}  // namespace

KELPO_SUBCOMMAND({"eval", "EXPRESSION",
                  "Evaluate a report expression and print its kind and value; names resolve "
                  "as in a report (system variables, constants, fields of --query queries).",
                  declare, runEval});

}  // namespace kelpo::tools
