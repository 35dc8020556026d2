// One way to read a command's options and arguments: a QCommandLineParser behind typed readers
// that check every number's range, plus the exit statuses and the usage error every command
// line tool shares.
//
// Use:
//   CommandLine line("render", "FILE.frp OUT.png", "draw one prepared page into a PNG");
//   line.addOption({"page"}, "N", "the page to draw (default 1)");
//   line.parse(arguments);                        // UsageError on anything unknown
//   const int page = line.integer("page", 1, INT_MAX, 1);
//   const QStringList files = line.positional(2, 2);
//   readInputFile(argumentBytes(files[0]));       // file names keep their bytes
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace kelpo::cli {

// Exit statuses of every command-line tool.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFailure = 1,  // the work failed: unreadable input, a damaged file, an engine error
  kExitUsage = 2,    // the command line itself is wrong: unknown option, missing value, bad number
};

// The command line cannot be understood; the message (engine text, made from UTF-8 here) is
// shown with a pointer to --help and the tool exits with kExitUsage.
class UsageError : public Error {
 public:
  explicit UsageError(const std::string& utf8);
};

// A failure of the work with a message written in UTF-8 (exit status kExitFailure).
[[noreturn]] void fail(const std::string& utf8);

// Whole numbers and decimals read strictly: the whole text (an optional sign, digits, for
// decimals a fraction and exponent), finite and within [min, max], or a UsageError that names
// `what` and the allowed range. Never wraps: 4294967297 is out of range, not 1.
long long parseInteger(const QString& text, const std::string& what, long long min, long long max);
double parseDecimal(const QString& text, const std::string& what, double min, double max);

class CommandLine {
 public:
  // `arguments`: the positional part of the usage line; alternative forms separated by '\n'.
  CommandLine(QString command, QString arguments, QString summary);

  // Declaring, before parse. Names are without dashes; one-letter names take one dash.
  void addFlag(const QStringList& names, const QString& description);
  void addOption(const QStringList& names, const QString& valueName, const QString& description);

  // Reads the arguments after the command's name. A missing value, an unknown option or a
  // value that is itself missing becomes a UsageError.
  void parse(const QStringList& arguments);
  bool helpWanted() const;
  QString helpText(const QString& tool) const;

  // Reading, after parse. Values of an option given twice: the last one.
  bool isSet(const QString& name) const;
  QString value(const QString& name) const;
  QStringList values(const QString& name) const;
  // The value as bytes for opening a file (see arguments.h); empty when not given.
  std::string fileName(const QString& name) const;
  // The value as engine text (GB18030) for the report engine.
  std::string engineText(const QString& name) const;
  std::optional<long long> integer(const QString& name, long long min, long long max) const;
  long long integer(const QString& name, long long min, long long max, long long fallback) const;
  double decimal(const QString& name, double min, double max, double fallback) const;

  // The positional arguments, at least `min` and at most `max` of them, else a UsageError.
  QStringList positional(qsizetype min, qsizetype max) const;

  const QString& command() const { return command_; }

 private:
  QString optionLabel(const QString& name) const;

  QString command_, arguments_, summary_;
  QCommandLineParser parser_;
  std::vector<QCommandLineOption> options_;
};

}  // namespace kelpo::cli
