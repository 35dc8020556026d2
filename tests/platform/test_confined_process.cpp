// Helper programs run confined: whatever the program does (loops, floods, aborts, stops
// reading), the caller gets an outcome in bounded time and goes on.
#include <gtest/gtest.h>

#include <QByteArray>
#include <chrono>

#include "platform/confined_process.h"

namespace kelpo {
namespace {

ProcessResult shell(const char* script, const QByteArray& input = {}, int wallMs = 2000,
                    std::size_t maxOutput = 1u << 20) {
  ProcessLimits limits;
  limits.wallMilliseconds = wallMs;
  limits.cpuSeconds = 10;
  limits.maxOutputBytes = maxOutput;
  return runConfined(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(script)},
                     input, limits);
}

TEST(ConfinedProcess, PassesInputAndOutputLargerThanAPipeHolds) {
  // Both directions at once: a child that writes while it reads must not deadlock.
  QByteArray input(3 * 1024 * 1024, 'k');
  for (int i = 0; i < input.size(); i += 4097) input[i] = char('a' + i % 26);
  const ProcessResult r = shell("cat; echo done >&2", input, 10000, 8u << 20);
  ASSERT_TRUE(r.succeeded()) << int(r.outcome);
  EXPECT_EQ(r.output, input);
  EXPECT_EQ(r.errors, "done\n");
}

TEST(ConfinedProcess, EveryMisbehaviourEndsInItsOutcome) {
  using O = ProcessResult::Outcome;
  struct Case {
    const char* what;
    const char* script;
    O outcome;
  };
  const Case cases[] = {
      {"endless loop", "while :; do :; done", O::TimedOut},
      {"sleeps with its output closed", "exec >&- 2>&-; sleep 30", O::TimedOut},
      {"floods its output", "while :; do echo flood flood flood flood; done", O::OutputTooLarge},
      {"aborts", "kill -ABRT $$", O::Crashed},
      {"fails", "exit 3", O::Exited},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    // Input it never reads: writing it must neither block nor kill the caller.
    const ProcessResult r = shell(c.script, QByteArray(1 << 20, 'x'), 500, 64 * 1024);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_FALSE(r.succeeded());
    EXPECT_TRUE(r.output.isEmpty());  // nothing half-made reaches the caller
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    if (c.outcome == O::Exited) {
      EXPECT_EQ(r.exitCode, 3);
    }
  }
}

TEST(ConfinedProcess, AMissingProgramFails) {
  const ProcessResult r =
      runConfined(QStringLiteral("/nonexistent/kelpo-helper"), {}, "x", ProcessLimits{});
  EXPECT_FALSE(r.succeeded());
}

}  // namespace
}  // namespace kelpo
