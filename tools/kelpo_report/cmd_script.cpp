// kelpo-report script: compiles a report script and prints its instruction lines, one a line,
// or the compile error with its line and column.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"
#include "report/expr/interpreter.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/input_file.h"
#include "tools/cli_common/subcommands.h"

namespace kelpo::tools {
namespace {

// Scripts are a few lines of text; more than this is no script.
constexpr std::size_t kScriptLimit = std::size_t{16} << 20;

int runScript(cli::CommandLine& line) {
  // "-" reads the standard input, with the same size limit as a file.
  const std::string text =
      cli::readInputFile(cli::argumentBytes(line.positional(1, 1)[0]), kScriptLimit);
  report::TfrStrings source;
  std::istringstream lines(utf8ToEngine(text));
  for (std::string row; std::getline(lines, row);) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    source.push_back(row);
  }
  report::TfrInterpretator interpreter;
  report::TfrStrings compiled, errors;
  interpreter.CompileScript(source, compiled, errors);
  if (!errors.empty()) {
    for (const std::string& e : errors) std::printf("%s\n", engineToUtf8(e).c_str());
    return cli::kExitFailure;
  }
  for (std::size_t i = 0; i < compiled.size(); ++i)
    std::printf("%zu: %s\n", i,
                engineToUtf8(report::TfrInterpretator::Describe(compiled[i])).c_str());
  return cli::kExitOk;
}

}  // namespace

KELPO_SUBCOMMAND({"script", "FILE|-",
                  "Compile a report script (a file, or - for the standard input) and print its "
                  "instruction lines (jz TARGET COND, jmp TARGET, call EXPR, set NAME EXPR; "
                  "postfix operators as {name}), or its compile errors.",
                  nullptr, runScript});

}  // namespace kelpo::tools
