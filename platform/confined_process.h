// Running a helper program on untrusted bytes where its faults cannot reach Kelpo: in a
// process of its own, fed on standard input, stopped when it runs too long or says too much.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>

namespace kelpo {

struct ProcessLimits {
  int wallMilliseconds = 5000;  // the whole run, from start to exit
  int cpuSeconds = 5;           // the process's own processor time
  std::size_t maxOutputBytes = 64u * 1024 * 1024;
};

struct ProcessResult {
  enum class Outcome { Exited, Crashed, TimedOut, OutputTooLarge, NotStarted };
  Outcome outcome = Outcome::NotStarted;
  int exitCode = -1;  // when Exited
  int signal = 0;     // when Crashed
  QByteArray output;  // standard output, whole only when Exited
  QByteArray errors;  // standard error, at most a few kilobytes
  bool succeeded() const { return outcome == Outcome::Exited && exitCode == 0; }
};

// Runs `program` with `arguments`, writes `input` to its standard input and collects its
// output, within `limits`. A program that overruns a limit is killed. Never throws for the
// program's sake; the caller decides what each outcome means.
ProcessResult runConfined(const QString& program, const QStringList& arguments,
                          const QByteArray& input, const ProcessLimits& limits);

// The folder of the running executable (found without a QCoreApplication), where Kelpo's
// helper programs sit beside it.
QString executableFolder();

}  // namespace kelpo
