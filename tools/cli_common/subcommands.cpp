/*
 * Keeps the registered subcommands in one list, filled by KELPO_SUBCOMMAND during static
 * initialisation, and dispatches argv against it. runTool answers the help forms first, then
 * builds a fresh CommandLine for the chosen command, parses the remaining arguments, calls the
 * tool's startUp hook and only then the command, holding startUp's result until run returns. A
 * UsageError exits with kExitUsage and a pointer to the command's help; any other std::exception
 * exits with kExitFailure.
 */
#include "tools/cli_common/subcommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/text.h"
#include "tools/cli_common/arguments.h"

namespace kelpo::cli {

namespace {

// A function-local static, so registrations made by other files' static initialisers find it
// constructed whatever order those files are initialised in.
std::vector<Subcommand>& registry() {
  static std::vector<Subcommand> list;
  return list;
}

const Subcommand* find(const QString& name) {
  for (const Subcommand& c : registry())
    if (name == QLatin1String(c.name)) return &c;
  return nullptr;
}

void printToolUsage(const Tool& tool, std::FILE* to) {
  // A sorted copy, so the registry keeps its registration order.
  std::vector<Subcommand> sorted = registry();
  std::sort(sorted.begin(), sorted.end(), [](const Subcommand& a, const Subcommand& b) {
    return std::strcmp(a.name, b.name) < 0;
  });
  std::size_t width = 0;
  for (const Subcommand& c : sorted) width = std::max(width, std::strlen(c.name));
  std::fprintf(to, "usage: %s COMMAND [options] [ARGUMENTS]\n\n%s\n\ncommands:\n", tool.name,
               tool.summary);
  for (const Subcommand& c : sorted) {
    // The list shows the summary's first sentence; the command's help shows all of it.
    const char* end = std::strstr(c.summary, ". ");
    const int length = static_cast<int>(end ? end - c.summary : std::strlen(c.summary));
    std::fprintf(to, "  %-*s  %.*s\n", static_cast<int>(width), c.name, length, c.summary);
  }
  std::fprintf(to, "\n\"%s help COMMAND\" or \"%s COMMAND --help\" describes a command.\n",
               tool.name, tool.name);
}

std::unique_ptr<CommandLine> lineFor(const Subcommand& c) {
  auto line = std::make_unique<CommandLine>(
      QString::fromUtf8(c.name), QString::fromUtf8(c.arguments), QString::fromUtf8(c.summary));
  if (c.declare) c.declare(*line);
  return line;
}

void printError(const std::exception& e) {
  std::fprintf(stderr, "error: %s\n", engineToUtf8(e.what()).c_str());
}

}  // namespace

bool registerSubcommand(const Subcommand& command) {
  registry().push_back(command);
  return true;
}

int runTool(const Tool& tool, int argc, char** argv) {
  const QStringList args = argumentList(argc, argv);
  if (args.size() < 2) {
    printToolUsage(tool, stderr);
    return kExitUsage;
  }
  const QString name = args[1];
  if (name == QLatin1String("help") || name == QLatin1String("--help") ||
      name == QLatin1String("-h")) {
    if (args.size() == 2) {
      printToolUsage(tool, stdout);
      return kExitOk;
    }
    // More than one word after help never names a command; all of the words are joined into the
    // error message.
    const Subcommand* c = args.size() == 3 ? find(args[2]) : nullptr;
    if (!c) {
      std::fprintf(stderr, "error: no command \"%s\"; \"%s help\" lists them\n",
                   argumentForDisplay(args.mid(2).join(QLatin1Char(' '))).c_str(), tool.name);
      return kExitUsage;
    }
    std::fputs(lineFor(*c)->helpText(QString::fromUtf8(tool.name)).toUtf8().constData(), stdout);
    return kExitOk;
  }
  const Subcommand* c = find(name);
  if (!c) {
    std::fprintf(stderr, "error: unknown command \"%s\"; \"%s help\" lists the commands\n",
                 argumentForDisplay(name).c_str(), tool.name);
    return kExitUsage;
  }
  try {
    const std::unique_ptr<CommandLine> owned = lineFor(*c);
    CommandLine& line = *owned;
    try {
      line.parse(args.mid(2));
    } catch (const UsageError&) {
      // Asking for help is never wrong, whatever else the line holds.
      if (!args.mid(2).contains(QLatin1String("--help"))) throw;
    }
    // A --help anywhere after the command wins, even when parsing failed on something else.
    if (line.helpWanted() || args.mid(2).contains(QLatin1String("--help"))) {
      std::fputs(line.helpText(QString::fromUtf8(tool.name)).toUtf8().constData(), stdout);
      return kExitOk;
    }
    // Held in a local declared before run, so whatever startUp started lives until the command has
    // returned.
    const std::shared_ptr<void> session = tool.startUp ? tool.startUp(*c, line) : nullptr;
    return c->run(line);
  } catch (const UsageError& e) {
    printError(e);
    std::fprintf(stderr, "(\"%s %s --help\" describes the command)\n", tool.name, c->name);
    return kExitUsage;
  } catch (const std::exception& e) {
    printError(e);
    return kExitFailure;
  }
}

}  // namespace kelpo::cli
