// kelpo-report expand: expands the bracketed pieces of a memo text and prints its lines.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"
#include "report/expr/memo_expand.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_report/report_data.h"

namespace kelpo::tools {
namespace {

// "CODE" or "CODE:TEXT"; the code is decimal or 0x hexadecimal.
void parseFormat(const QString& spec, CommandView& view) {
  // The code is everything before the first colon, and a spec with no colon is all code with an
  // empty text. For example, "0x10:Total" gives code 16 and text "Total", while "7" gives code 7
  // and no text.
  const qsizetype colon = spec.indexOf(QLatin1Char(':'));
  const QString code = colon < 0 ? spec : spec.left(colon);
  bool ok = false;
  const qulonglong value = code.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                               ? code.mid(2).toULongLong(&ok, 16)
                               : code.toULongLong(&ok, 10);
  // Values above 32 bits are rejected here instead of being cut down by the cast below. An empty
  // code, as in ":TEXT", fails too.
  if (code.isEmpty() || !ok || value > 0xFFFFFFFFull)
    throw cli::UsageError(
        "--format wants CODE[:TEXT] with a decimal or 0x code up to "
        "0xFFFFFFFF, got \"" +
        spec.toStdString() + "\"");
  view.code = static_cast<std::uint32_t>(value);
  // Only the first colon splits, so the text may contain colons. "5:" and "5" both leave the text
  // empty.
  view.text = colon < 0 ? std::string() : utf8ToEngine(cli::argumentBytes(spec.mid(colon + 1)));
}

void declare(cli::CommandLine& line) {
  ReportData::addOptions(line, QStringLiteral("a SQLite file for --query"), true);
  line.addOption({QStringLiteral("format")}, QStringLiteral("CODE[:TEXT]"),
                 QStringLiteral("the memo's display format"));
  line.addFlag({QStringLiteral("hide-zeros")}, QStringLiteral("zero values print as nothing"));
}

int runExpand(cli::CommandLine& line) {
  ReportData data;
  data.read(line, true);
  CommandView view;
  // Without --format, the view keeps whatever code and text it was built with.
  if (line.isSet(QStringLiteral("format"))) parseFormat(line.value(QStringLiteral("format")), view);
  view.hideZeros = line.isSet(QStringLiteral("hide-zeros"));
  // The command takes exactly one positional argument, the memo text. It is turned from the
  // command line's bytes into the engine's encoding.
  const std::string text = utf8ToEngine(cli::argumentBytes(line.positional(1, 1)[0]));
  // The data is started only after the view holds its format and hide-zeros settings. The same
  // view is then passed to ExpandMemo.
  data.start(&view);

  // The memo's design text: one line per line of the argument.
  std::vector<std::string> lines;
  report::AppendAsText(lines, text);
  // Each expanded line goes back from the engine's encoding to UTF-8 before it is printed.
  for (const std::string& line : report::ExpandMemo(lines, &view))
    std::printf("%s\n", engineToUtf8(line).c_str());
  return 0;
}

}  // namespace

KELPO_SUBCOMMAND({"expand", "TEXT", "Expand the [...] pieces of a memo text and print its lines.",
                  declare, runExpand});

}  // namespace kelpo::tools
