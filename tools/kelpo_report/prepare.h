// Preparing a report from the command line, shared by the commands that prepare before they
// write, draw or show pages: a template over queries of a SQLite file, or the stored recipe
// sheet of one recipe, as the catalogue window prepares it.
#pragma once

#include <string>

#include "tools/cli_common/command_line.h"

namespace kelpo::tools {

// Declares --recipe NAME, --full and --db FILE and, with `templates`, what a template file
// needs beside them: --query, --report-dataset, --dataset, --two-pass and --password.
void addPrepareOptions(cli::CommandLine& line, bool templates);

// Prepares the template file `templateFile` (bytes as given), or with an empty name the
// recipe sheet of the line's --recipe. Returns the prepared-report bytes and their page count.
// Build errors throw with the engine's text.
std::string prepareReport(const cli::CommandLine& line, bool templates,
                          const std::string& templateFile, int* pageCount);

// Whether the line asks for a recipe sheet (--recipe given).
bool wantsRecipe(const cli::CommandLine& line);

}  // namespace kelpo::tools
