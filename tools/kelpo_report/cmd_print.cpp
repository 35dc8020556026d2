// kelpo-report print: runs the print run of a prepared report on an installed printer without
// the print dialog.
#include <cstdio>

#include "platform/error.h"
#include "platform/text.h"
#include "report/core/report.h"
#include "report/ui/printer.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_report/print_options.h"

namespace kelpo::tools {
namespace {

void declare(cli::CommandLine& line) {
  line.addOption({QStringLiteral("printer")}, QStringLiteral("NAME"),
                 QStringLiteral("the installed printer to print on (required)"));
  addPageOptions(line, true);
}

int run(cli::CommandLine& line) {
  // Page options are read and checked before the file name and printer.
  const report::TfrPrintOptions options = readPageOptions(line, true);
  const QStringList files = line.positional(1, 1);
  if (!line.isSet(QStringLiteral("printer"))) throw cli::UsageError("print wants --printer NAME");
  report::TfrPrinter& model = report::createPrinterModel();
  const std::string name = utf8ToEngine(cli::argumentBytes(line.value(QStringLiteral("printer"))));
  // The virtual printer is refused even when it is named exactly, unlike in metrics.
  if (!model.selectPrinter(name) || model.isVirtual())
    throw Error("no printer named \"" + name + "\"");
  report::TfrReport report;
  loadPreparedFile(cli::argumentBytes(files[0]), report);
  auto target = report::makePrinterTarget(model);
  // The printed count is whatever printCountingPages returns; unlike pdf, a count of 0 is printed,
  // not treated as an error.
  std::printf("%d\n", printCountingPages(report, options, *target));
  return cli::kExitOk;
}

}  // namespace

KELPO_SUBCOMMAND({"print", "FILE.frp --printer NAME",
                  "Print prepared pages on an installed printer, without the print dialog. "
                  "Prints the number of pages sent.",
                  declare, run});

}  // namespace kelpo::tools
