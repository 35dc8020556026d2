// Fork, exec and a poll loop of our own rather than QProcess: it needs no QCoreApplication or
// event loop (the fuzz targets and command-line tools have neither), runs on any thread, and
// lets the child's limits be set between fork and exec.
#include "platform/confined_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace kelpo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxErrorBytes = 4096;

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what is there; false at end of data or on an error.
// Past `keep` bytes one more byte is kept when `markOverflow` is set, so that the caller sees
// the output ran over.
bool drain(int fd, QByteArray& into, std::size_t keep, bool markOverflow) {
  char chunk[65536];
  const ssize_t n = ::read(fd, chunk, sizeof chunk);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  const std::size_t room = keep > std::size_t(into.size()) ? keep - std::size_t(into.size()) : 0;
  into.append(chunk, static_cast<qsizetype>(std::min<std::size_t>(room, std::size_t(n))));
  if (markOverflow && std::size_t(n) > room) into.append('\0');
  return true;
}

}  // namespace

QString executableFolder() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return QString();
  return QFileInfo(QString::fromLocal8Bit(buffer, n)).absolutePath();
}

ProcessResult runConfined(const QString& program, const QStringList& arguments,
                          const QByteArray& input, const ProcessLimits& limits) {
  ProcessResult result;
  // Everything the child needs is made before fork: between fork and exec only
  // async-signal-safe calls are allowed.
  std::vector<std::string> argStrings;
  argStrings.push_back(program.toLocal8Bit().toStdString());
  for (const QString& a : arguments) argStrings.push_back(a.toLocal8Bit().toStdString());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // Standard input is a socket so that writing to a child that died raises no SIGPIPE.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return result;
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]}) closeFd(*fd);
    return result;
  }
  const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1};
  const rlimit noCore{0, 0};

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::dup2(in[1], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::closefrom(3);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  closeFd(in[1]);
  closeFd(out[1]);
  closeFd(err[1]);
  if (pid < 0) {
    for (int* fd : {&in[0], &out[0], &err[0]}) closeFd(*fd);
    return result;
  }
  for (int fd : {in[0], out[0], err[0]}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

  const auto deadline = Clock::now() + std::chrono::milliseconds(limits.wallMilliseconds);
  auto remaining = [&] {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
  };
  qsizetype written = 0;
  if (input.isEmpty()) ::shutdown(in[0], SHUT_WR);
  ProcessResult::Outcome stopped = ProcessResult::Outcome::Exited;
  while (out[0] >= 0 || err[0] >= 0) {
    pollfd fds[3];
    int count = 0;
    int outAt = -1, errAt = -1, inAt = -1;
    if (out[0] >= 0) fds[outAt = count++] = {out[0], POLLIN, 0};
    if (err[0] >= 0) fds[errAt = count++] = {err[0], POLLIN, 0};
    if (in[0] >= 0 && written < input.size()) fds[inAt = count++] = {in[0], POLLOUT, 0};
    const int wait = remaining();
    if (wait == 0) {
      stopped = ProcessResult::Outcome::TimedOut;
      break;
    }
    const int ready = ::poll(fds, nfds_t(count), wait);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (inAt >= 0 && fds[inAt].revents) {
      const ssize_t n = ::send(in[0], input.constData() + written,
                               std::size_t(input.size() - written), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) written += n;
      // A child that stopped reading has all it will take.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written >= input.size()) closeFd(in[0]);
    }
    if (outAt >= 0 && fds[outAt].revents &&
        !drain(out[0], result.output, limits.maxOutputBytes, true))
      closeFd(out[0]);
    if (std::size_t(result.output.size()) > limits.maxOutputBytes) {
      stopped = ProcessResult::Outcome::OutputTooLarge;
      break;
    }
    if (errAt >= 0 && fds[errAt].revents && !drain(err[0], result.errors, kMaxErrorBytes, false))
      closeFd(err[0]);
  }
  for (int* fd : {&in[0], &out[0], &err[0]}) closeFd(*fd);

  int status = 0;
  if (stopped == ProcessResult::Outcome::Exited) {
    // Output closed; the child may still be running (or hold its output open elsewhere).
    for (;;) {
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (done < 0 && errno != EINTR) break;
      if (remaining() == 0) {
        stopped = ProcessResult::Outcome::TimedOut;
        break;
      }
      ::usleep(1000);
    }
  }
  if (stopped != ProcessResult::Outcome::Exited) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.outcome = stopped;
    result.output.clear();
    return result;
  }
  if (WIFEXITED(status)) {
    result.outcome = ProcessResult::Outcome::Exited;
    result.exitCode = WEXITSTATUS(status);
    // The CPU limit ends a process with SIGXCPU; SIGKILL after the soft limit.
  } else if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    result.outcome =
        sig == SIGXCPU ? ProcessResult::Outcome::TimedOut : ProcessResult::Outcome::Crashed;
    result.signal = sig;
  } else {
    result.outcome = ProcessResult::Outcome::Crashed;
  }
  if (!result.succeeded()) result.output.clear();
  return result;
}

}  // namespace kelpo
