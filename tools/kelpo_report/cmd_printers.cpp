// kelpo-report printers: the printer model's list, the current printer first and marked.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text.h"
#include "report/ui/printer.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::tools {
namespace {

int run(cli::CommandLine& line) {
  // Calling positional(0, 0) rejects any positional argument.
  line.positional(0, 0);
  report::TfrPrinter& printer = report::createPrinterModel();
  const std::vector<std::string>& names = printer.printerNames();
  const int current = printer.printerIndex();
  // The current printer is printed first with "* ", and the rest follow in list order with the
  // current index skipped. For example, names A, B, C with B current print "* B", "  A", "  C".
  std::printf("* %s\n", engineToUtf8(names[current]).c_str());
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
    if (i != current) std::printf("  %s\n", engineToUtf8(names[i]).c_str());
  return cli::kExitOk;
}

}  // namespace

// There is no declare function, so the command has no options of its own.
KELPO_SUBCOMMAND({"printers", "", "List the printers, the current one first and marked with *.",
                  nullptr, run});

}  // namespace kelpo::tools
