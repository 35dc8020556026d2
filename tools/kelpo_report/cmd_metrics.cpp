// kelpo-report metrics: the 12 printer metrics of one paper on one printer, in the order pages
// store them.
#include <cstdio>
#include <string>

#include "platform/error.h"
#include "platform/text.h"
#include "report/ui/paper_table.h"
#include "report/ui/printer.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::tools {
namespace {

using cli::CommandLine;
using cli::parseInteger;

// Paper sizes in tenths of a millimetre: up to 10 m, far beyond any printer.
constexpr long long kMaxPaperTenths = 100000;

void declare(CommandLine& line) {
  line.addOption({QStringLiteral("printer")}, QStringLiteral("NAME"),
                 QStringLiteral("an installed printer (default: the virtual printer)"));
}

int run(CommandLine& line) {
  // The command takes one to four words: the paper code, then an optional orientation word, then
  // an optional WIDTH HEIGHT pair.
  const QStringList rest = line.positional(1, 4);
  const int code = static_cast<int>(parseInteger(rest[0], "the paper code", 0, 65535));
  auto orientation = report::TPrinterOrientation::poPortrait;
  qsizetype next = 1;
  // The orientation is recognised only as the second word, and any other word there is taken as
  // the width. For example, "9 landscape" sets landscape and moves next to 2, while "9 2100 2970"
  // stays portrait.
  if (next < rest.size() &&
      (rest[next] == QLatin1String("portrait") || rest[next] == QLatin1String("landscape"))) {
    if (rest[next] == QLatin1String("landscape"))
      orientation = report::TPrinterOrientation::poLandscape;
    ++next;
  }
  int width = 0, height = 0;
  if (next < rest.size()) {
    // The two sizes must be given together and must be the last words. "9 2100" has next 1 and
    // size 2, so 1 + 2 is not 2 and it fails. "9 landscape 2100 2970" has next 2 and size 4, which
    // passes.
    if (next + 2 != rest.size()) throw cli::UsageError("metrics wants WIDTH and HEIGHT together");
    width = static_cast<int>(parseInteger(rest[next], "the width", 1, kMaxPaperTenths));
    height = static_cast<int>(parseInteger(rest[next + 1], "the height", 1, kMaxPaperTenths));
  } else if (code == report::kUserPaperSize) {
    throw cli::UsageError(
        "a user-defined paper (256) wants WIDTH HEIGHT in tenths of a millimetre");
  }

  report::TfrPrinter& printer = report::createPrinterModel();
  if (!line.isSet(QStringLiteral("printer"))) {
    printer.selectPrinter(printer.virtualPrinterIndex());
  } else {
    const std::string name =
        utf8ToEngine(cli::argumentBytes(line.value(QStringLiteral("printer"))));
    if (!printer.selectPrinter(name)) throw Error("no printer named \"" + name + "\"");
    // A name that lands on the virtual printer is accepted only when it is the virtual printer's
    // own name.
    if (printer.isVirtual() && printer.printerName() != name)
      throw Error("printer \"" + name + "\" cannot be used");
  }
  printer.setPaper(code, width, height, orientation, -1, true);
  const report::TfrPrnInfo m = printer.metrics();
  // The twelve fields are printed on one line, space-separated, in this fixed order.
  std::printf("%d %d %d %d %d %d %d %d %d %d %d %d\n", m.pgw, m.pgh, m.pw, m.ph, m.ofx, m.ofy,
              m.ofpx, m.ofpy, m.ppgw, m.ppgh, m.ppw, m.pph);
  return cli::kExitOk;
}

}  // namespace

KELPO_SUBCOMMAND({"metrics", "PAPERCODE [portrait|landscape] [WIDTH HEIGHT]",
                  "Print the 12 printer metrics of a paper (sizes in tenths of a millimetre) "
                  "on the virtual printer or a named one.",
                  declare, run});

}  // namespace kelpo::tools
