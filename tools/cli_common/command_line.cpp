/*
 * Implements the shared command-line reader. A CommandLine is built, then its flags and options
 * are added, then parse runs, and only after that are values and positional arguments read. All of
 * these are handled by one QCommandLineParser. parseInteger and parseDecimal check that the whole
 * text is a number within its range. Every usage problem is thrown as a UsageError whose UTF-8
 * message is first converted to engine text.
 */
#include "tools/cli_common/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/text.h"
#include "tools/cli_common/arguments.h"

namespace kelpo::cli {

UsageError::UsageError(const std::string& utf8) : Error(utf8ToEngine(utf8)) {}

void fail(const std::string& utf8) { throw Error(utf8ToEngine(utf8)); }

namespace {

// Quotes the argument and shows any escaped byte as U+FFFD, so a message never carries raw invalid
// bytes.
std::string shown(const QString& text) { return "\"" + argumentForDisplay(text) + "\""; }

// The text without one leading '+', which from_chars does not take.
std::string numberText(const QString& text) {
  std::string s = text.toStdString();
  // "+5" becomes "5". "+-5" is kept as it is, so it fails as not a number, and a lone "+" becomes
  // empty and is refused.
  if (!s.empty() && s[0] == '+' && (s.size() < 2 || s[1] != '-')) s.erase(0, 1);
  return s;
}

template <typename T>
std::string rangeText(T min, T max) {
  // 64 characters are enough for a %g number or for any long long.
  char a[64], b[64];
  if constexpr (std::is_floating_point_v<T>) {
    std::snprintf(a, sizeof a, "%g", min);
    std::snprintf(b, sizeof b, "%g", max);
  } else {
    std::snprintf(a, sizeof a, "%lld", static_cast<long long>(min));
    std::snprintf(b, sizeof b, "%lld", static_cast<long long>(max));
  }
  return std::string(a) + " to " + b;
}

}  // namespace

long long parseInteger(const QString& text, const std::string& what, long long min, long long max) {
  const std::string s = numberText(text);
  long long value = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, value);
  // Text with anything after the digits, such as "12abc", stops before the end and gets the "whole
  // number" message. Out-of-range digits still reach the end, so they are reported in the range
  // check below.
  if (s.empty() || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
    throw UsageError(what + " must be a whole number, got " + shown(text));
  // "99999999999999999999" sets result_out_of_range and gets the range message instead of a
  // wrapped value.
  if (ec == std::errc::result_out_of_range || value < min || value > max)
    throw UsageError(what + " must be " + rangeText(min, max) + ", got " + shown(text));
  return value;
}

double parseDecimal(const QString& text, const std::string& what, double min, double max) {
  const std::string s = numberText(text);
  double value = 0;
  const char* end = s.data() + s.size();
  // The general format reads fixed and exponent forms but not hex.
  const auto [ptr, ec] = std::from_chars(s.data(), end, value, std::chars_format::general);
  // from_chars also reads "inf" and "nan", which are no sizes or angles.
  if (s.empty() || ptr != end || ec != std::errc() || !std::isfinite(value))
    throw UsageError(what + " must be a number, got " + shown(text));
  if (value < min || value > max)
    throw UsageError(what + " must be " + rangeText(min, max) + ", got " + shown(text));
  return value;
}

CommandLine::CommandLine(QString command, QString arguments, QString summary)
    : command_(std::move(command)), arguments_(std::move(arguments)), summary_(std::move(summary)) {
  // Options may follow the arguments ("render in.frp --page 2 out.png"); "--" ends them.
  parser_.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
  // A single-dash word such as "-page" is read as "--page", so one-letter flags cannot be grouped,
  // as in "-hv".
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Every command gets -h/--help as the first option, so it also comes first in the help text.
  addFlag({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("show this help"));
}

void CommandLine::addFlag(const QStringList& names, const QString& description) {
  // options_ keeps each declared option in order, and helpText uses it to list names, value names
  // and descriptions. Options must be added before parse.
  options_.emplace_back(names, description);
  parser_.addOption(options_.back());
}

void CommandLine::addOption(const QStringList& names, const QString& valueName,
                            const QString& description) {
  options_.emplace_back(names, description, valueName);
  parser_.addOption(options_.back());
}

void CommandLine::parse(const QStringList& arguments) {
  // The parser skips the first entry as the program's name.
  QStringList all = arguments;
  // QCommandLineParser treats the first entry as the program name, so the command name fills that
  // slot and no real argument is dropped.
  all.prepend(command_);
  if (!parser_.parse(all)) throw UsageError(parser_.errorText().toStdString());
}

bool CommandLine::helpWanted() const { return parser_.isSet(QStringLiteral("help")); }

QString CommandLine::optionLabel(const QString& name) const {
  // A one-letter name takes one dash and a longer name takes two, for example "h" becomes "-h" and
  // "page" becomes "--page".
  return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString CommandLine::helpText(const QString& tool) const {
  QString text;
  const QStringList forms = arguments_.split(QLatin1Char('\n'));
  // Each form gets its own line. Arguments "A\nB" give "usage: tool cmd [options] A" and then a
  // second line indented seven spaces so that it lines up under it.
  for (qsizetype i = 0; i < forms.size(); ++i)
    text += (i == 0 ? QStringLiteral("usage: ") : QStringLiteral("       ")) + tool +
            QLatin1Char(' ') + command_ + QStringLiteral(" [options] ") + forms[i] +
            QLatin1Char('\n');
  text += QLatin1Char('\n') + summary_ + QStringLiteral("\n\noptions:\n");
  std::vector<QString> labels;
  qsizetype width = 0;
  for (const QCommandLineOption& o : options_) {
    QStringList names;
    for (const QString& n : o.names()) names << optionLabel(n);
    QString label = names.join(QStringLiteral(", "));
    if (!o.valueName().isEmpty()) label += QLatin1Char(' ') + o.valueName();
    // width is the length of the longest label, and every description starts two columns after it.
    width = std::max(width, label.size());
    labels.push_back(label);
  }
  for (std::size_t i = 0; i < options_.size(); ++i)
    text += QStringLiteral("  ") + labels[i].leftJustified(width + 2) + options_[i].description() +
            QLatin1Char('\n');
  return text;
}

bool CommandLine::isSet(const QString& name) const { return parser_.isSet(name); }

QString CommandLine::value(const QString& name) const { return parser_.value(name); }

QStringList CommandLine::values(const QString& name) const { return parser_.values(name); }

std::string CommandLine::fileName(const QString& name) const {
  return argumentBytes(parser_.value(name));
}

std::string CommandLine::engineText(const QString& name) const {
  return utf8ToEngine(argumentBytes(parser_.value(name)));
}

std::optional<long long> CommandLine::integer(const QString& name, long long min,
                                              long long max) const {
  if (!parser_.isSet(name)) return std::nullopt;
  // An unset option gives nullopt. A set option is read strictly, and its dashed label names it in
  // any error, such as "--page must be 1 to ...".
  return parseInteger(parser_.value(name), optionLabel(name).toStdString(), min, max);
}

long long CommandLine::integer(const QString& name, long long min, long long max,
                               long long fallback) const {
  return integer(name, min, max).value_or(fallback);
}

double CommandLine::decimal(const QString& name, double min, double max, double fallback) const {
  if (!parser_.isSet(name)) return fallback;
  return parseDecimal(parser_.value(name), optionLabel(name).toStdString(), min, max);
}

QStringList CommandLine::positional(qsizetype min, qsizetype max) const {
  const QStringList list = parser_.positionalArguments();
  if (list.size() < min || list.size() > max) {
    // Alternative usage forms are joined with " | " so that the message stays on one line.
    const QString usage = arguments_.split(QLatin1Char('\n')).join(QStringLiteral(" | "));
    // When there are too many arguments, the message quotes the first extra one, list[max].
    if (list.size() > max)
      throw UsageError(command_.toStdString() + " does not take " + shown(list[max]) +
                       "; it wants " + usage.toStdString());
    throw UsageError(command_.toStdString() + " wants " + usage.toStdString());
  }
  return list;
}

}  // namespace kelpo::cli
