// What the commands that print or show prepared pages share: their page options and reading a
// prepared-report file.
#pragma once

#include <string>

#include "report/ui/print_run.h"
#include "tools/cli_common/command_line.h"

namespace kelpo::tools {

// --pages LIST, --odd, --even and, with `withCopies`, --copies N, --collate, --no-collate.
void addPageOptions(cli::CommandLine& line, bool withCopies);
report::TfrPrintOptions readPageOptions(const cli::CommandLine& line, bool withCopies);

// Loads a prepared-report file (read with the size limit of every input) into the report's
// prepared pages; throws on an unreadable or damaged file.
void loadPreparedFile(const std::string& fileName, report::TfrReport& report);
// The same for prepared pages already in memory; `name` is for messages.
void loadPreparedBytes(const std::string& data, const std::string& name, report::TfrReport& report);

// Runs the print run into `target` and returns how many pages it sent.
int printCountingPages(report::TfrReport& report, const report::TfrPrintOptions& options,
                       report::TfrPrintTarget& target);

}  // namespace kelpo::tools
