// Reading a report template named on the command line: a template stream or the ReportForm
// bytes that wrap one, with the password of a protected template from --password or the
// terminal, and the engine's messages collected instead of shown in boxes.
#pragma once

#include <string>
#include <vector>

#include "tools/cli_common/command_line.h"

namespace kelpo::report {
class TfrReport;
}

namespace kelpo::tools {

// Declares --password TEXT.
void addPasswordOption(cli::CommandLine& line);

// Whether the bytes are the ReportForm property (int32 25, int32 length, stream).
bool isReportForm(const std::string& bytes);

// Loads the template bytes read from `fileName` into `report` and returns the messages the
// engine would have shown (engine text; damaged or unsupported templates, missing classes).
// A protected template asks for its password (the line's --password, else the terminal); a
// wrong or missing password throws instead of leaving an empty report behind.
std::vector<std::string> loadTemplate(report::TfrReport& report, const std::string& bytes,
                                      const std::string& fileName, const cli::CommandLine& line);

}  // namespace kelpo::tools
