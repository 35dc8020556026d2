/*
 * Reads the files a command names and writes its outputs through raw POSIX descriptors, turning
 * every failure into a message that names the file. readInputFile checks with fstat that the
 * target is a regular file within the limit, then hands the descriptor to readAll, which checks
 * the limit again while reading, so a file that grows after fstat is still refused. Descriptor
 * closes whatever is still open when fail throws.
 */
#include "tools/cli_common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/cli_common/arguments.h"
#include "tools/cli_common/command_line.h"

namespace kelpo::cli {

namespace {

// Owns one descriptor; a negative value means none, so the destructor closes only a descriptor
// still held.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor back so the caller can close it and check the result; the destructor then
  // does nothing.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

std::string quoted(const std::string& name) { return "\"" + displayFileName(name) + "\""; }

std::string limitText(std::size_t limit) {
  // Whole mebibytes read better: kInputLimit, 256 << 20, shows as "256 MiB", while 1000 shows as
  // "1000 bytes".
  if (limit % (std::size_t{1} << 20) == 0) return std::to_string(limit >> 20) + " MiB";
  return std::to_string(limit) + " bytes";
}

// Reads until the end or until more than `limit` bytes came.
std::string readAll(int fd, std::size_t limit, const std::string& what) {
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A read interrupted by a signal is retried, not reported.
      if (errno == EINTR) continue;
      fail("cannot read " + what + " (" + std::strerror(errno) + ")");
    }
    // Checked before appending, so data never holds more than limit bytes.
    if (data.size() + static_cast<std::size_t>(n) > limit)
      fail(what + " is larger than " + limitText(limit) + "; it is not read");
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

}  // namespace

std::string displayFileName(const std::string& name) {
  return argumentForDisplay(argumentText(name));
}

std::string readInputFile(const std::string& name, std::size_t limit) {
  // Standard input skips the stat checks because it may be a pipe; only readAll's limit bounds it.
  if (name == "-") return readAll(STDIN_FILENO, limit, "the standard input");
  if (name.empty()) fail("an empty file name");
  // Not blocking, so that naming a pipe without a writer cannot hang the open.
  Descriptor fd(::open(name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) fail("cannot read " + quoted(name) + " (" + std::strerror(errno) + ")");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0)
    fail("cannot read " + quoted(name) + " (" + std::strerror(errno) + ")");
  if (!S_ISREG(st.st_mode))
    fail(quoted(name) + " is not a regular file" +
         (S_ISDIR(st.st_mode) ? " but a folder" : " (a device, pipe or socket is not read)"));
  if (static_cast<unsigned long long>(st.st_size) > limit)
    fail(quoted(name) + " is larger than " + limitText(limit) + "; it is not read");
  return readAll(fd.get(), limit, quoted(name));
}

void writeOutputFile(const std::string& name, std::string_view bytes) {
  if (name.empty()) fail("an empty output file name");
  // The 0666 mode is narrowed by the process umask.
  Descriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666));
  if (fd.get() < 0) fail("cannot write " + quoted(name) + " (" + std::strerror(errno) + ")");
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered; done advances by what it took and the loop sends
    // the rest.
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write " + quoted(name) + " (" + std::strerror(errno) + ")");
    }
    done += static_cast<std::size_t>(n);
  }
  // Closing reports a full disk on some file systems.
  if (::close(fd.release()) != 0) {
    // errno is saved before the message is built, since building it may change errno.
    const int error = errno;
    fail("cannot write " + quoted(name) + " (" + std::strerror(error) + ")");
  }
}

}  // namespace kelpo::cli
