/*
 * Turns the page options of the printing and showing commands into print options, and loads
 * prepared pages for them. readPageOptions must be given the same withCopies that addPageOptions
 * declared. Prepared pages come from a file or from bytes, both through loadPreparedBytes.
 * printCountingPages then runs the print and counts what it sent.
 */
#include "tools/kelpo_report/print_options.h"

#include <QRegularExpression>
#include <climits>

#include "platform/error.h"
#include "platform/text.h"
#include "report/core/report.h"
#include "tools/cli_common/input_file.h"

namespace kelpo::tools {

using cli::CommandLine;

void addPageOptions(CommandLine& line, bool withCopies) {
  line.addOption({QStringLiteral("pages")}, QStringLiteral("LIST"),
                 QStringLiteral("the pages, as \"1,3-5\" (default: all)"));
  line.addFlag({QStringLiteral("odd")}, QStringLiteral("only the odd pages"));
  line.addFlag({QStringLiteral("even")}, QStringLiteral("only the even pages"));
  if (!withCopies) return;
  line.addOption({QStringLiteral("copies")}, QStringLiteral("N"),
                 QStringLiteral("copies, 1 to 999 (default 1)"));
  line.addFlag({QStringLiteral("collate")}, QStringLiteral("print copy after copy (default)"));
  line.addFlag({QStringLiteral("no-collate")}, QStringLiteral("print each page's copies together"));
}

report::TfrPrintOptions readPageOptions(const CommandLine& line, bool withCopies) {
  report::TfrPrintOptions options;
  if (line.isSet(QStringLiteral("pages"))) {
    options.pageList = line.value(QStringLiteral("pages"));
    // Numbers, ranges and commas only, each number one a page could have.
    static const QRegularExpression form(QStringLiteral("^[0-9 ,-]*$"));
    if (!form.match(options.pageList).hasMatch())
      throw cli::UsageError("--pages wants page numbers and ranges such as \"1,3-5\", got \"" +
                            options.pageList.toStdString() + "\"");
    // Each run of digits must fit an int. "1,3-99999999999" passes the form above but fails here
    // with a usage error.
    static const QRegularExpression numbers(QStringLiteral("[0-9]+"));
    for (const auto& m : numbers.globalMatch(options.pageList))
      cli::parseInteger(m.captured(), "a page number in --pages", 0, INT_MAX);
  }
  // Checked before either is applied, so giving both is an error rather than the later one
  // winning.
  if (line.isSet(QStringLiteral("odd")) && line.isSet(QStringLiteral("even")))
    throw cli::UsageError("--odd and --even exclude each other");
  if (line.isSet(QStringLiteral("odd"))) options.which = report::TfrPrintPages::ppOdd;
  if (line.isSet(QStringLiteral("even"))) options.which = report::TfrPrintPages::ppEven;
  if (withCopies) {
    // Without --copies the count is 1, and the range allowed is 1 to 999.
    options.copies = static_cast<int>(line.integer(QStringLiteral("copies"), 1, 999, 1));
    if (line.isSet(QStringLiteral("collate")) && line.isSet(QStringLiteral("no-collate")))
      throw cli::UsageError("--collate and --no-collate exclude each other");
    // Only --no-collate changes collate; --collate just states the default.
    if (line.isSet(QStringLiteral("no-collate"))) options.collate = false;
  }
  return options;
}

void loadPreparedBytes(const std::string& data, const std::string& name,
                       report::TfrReport& report) {
  // A file's pages cannot be prepared again: they have no template behind them.
  report.canRebuild = false;
  try {
    report.emfPages.loadFromStream(data);
  } catch (const std::exception& e) {
    // The loader's message is kept and prefixed with the displayed file name, so the error says
    // which input failed.
    throw Error(
        utf8ToEngine("\"" + cli::displayFileName(name) + "\" is not a readable prepared report: ") +
        e.what());
  }
}

void loadPreparedFile(const std::string& fileName, report::TfrReport& report) {
  loadPreparedBytes(cli::readInputFile(fileName), fileName, report);
}

int printCountingPages(report::TfrReport& report, const report::TfrPrintOptions& options,
                       report::TfrPrintTarget& target) {
  int pages = 0;
  // The callback runs once for each page sent and returns true each time, so the count equals the
  // pages printed.
  report::printPreparedReport(report, options, target, [&pages](int) {
    ++pages;
    return true;
  });
  return pages;
}

}  // namespace kelpo::tools
