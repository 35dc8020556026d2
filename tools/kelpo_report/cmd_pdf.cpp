// kelpo-report pdf: writes a prepared report, or the recipe sheet of one recipe, as a PDF file
// with selectable text, through the same print run as the printers.
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/error.h"
#include "report/core/report.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/input_file.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_report/prepare.h"
#include "tools/kelpo_report/print_options.h"

namespace kelpo::tools {
namespace {

using cli::CommandLine;

void declare(CommandLine& line) {
  addPageOptions(line, false);
  addPrepareOptions(line, false);
}

int run(CommandLine& line) {
  const report::TfrPrintOptions options = readPageOptions(line, false);
  const bool fromRecipe = wantsRecipe(line);
  const QStringList files = line.positional(fromRecipe ? 1 : 2, fromRecipe ? 1 : 2);
  if (!fromRecipe && line.isSet(QStringLiteral("db")))
    throw cli::UsageError("--db goes with --recipe NAME");
  if (!fromRecipe && line.isSet(QStringLiteral("full")))
    throw cli::UsageError("--full goes with --recipe NAME");
  const std::string out = cli::argumentBytes(files.back());

  report::TfrReport report;
  if (fromRecipe) {
    int prepared = 0;
    loadPreparedBytes(prepareReport(line, false, "", &prepared), "", report);
  } else {
    loadPreparedFile(cli::argumentBytes(files[0]), report);
  }
  // Qt writes PDF files by QString names, which cannot carry every name the system allows: the
  // file is made in a scratch folder and copied under the name given.
  QTemporaryDir scratch;
  if (!scratch.isValid()) cli::fail("cannot make a scratch folder");
  const QString pdf = scratch.filePath(QStringLiteral("out.pdf"));
  int pages = 0;
  {
    auto target = report::makePdfTarget(pdf);
    pages = printCountingPages(report, options, *target);
  }
  if (pages == 0) cli::fail("no page of the report matches the page list");
  QFile made(pdf);
  if (!made.open(QIODevice::ReadOnly)) cli::fail("the PDF file was not made");
  const QByteArray bytes = made.readAll();
  cli::writeOutputFile(out,
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  std::printf("%d\n", pages);
  return cli::kExitOk;
}

}  // namespace

KELPO_SUBCOMMAND({"pdf", "FILE.frp OUT.pdf\n--recipe NAME [--full] [--db FILE] OUT.pdf",
                  "Write prepared pages, or the recipe sheet of one recipe, as a PDF file. "
                  "Prints the number of pages written.",
                  declare, run});

}  // namespace kelpo::tools
