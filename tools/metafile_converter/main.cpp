// kelpo-metafile-converter emf | wmf [LEFT TOP RIGHT BOTTOM INCH]
// Reads one metafile on standard input and writes one line "KELPO-SVG WIDTH HEIGHT" followed
// by the SVG document. Exit 0 on success, 1 when the metafile cannot be converted, 2 on misuse.
// The process limits its own memory: the converters trust the sizes a file claims.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/metafile_converter/convert.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELPO_CONVERTER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELPO_CONVERTER_ASAN 1
#endif
#endif

#ifdef KELPO_CONVERTER_ASAN
// The sanitizer reserves terabytes of address space, so an address-space limit would stop it
// from starting; it is given a resident-memory limit instead.
extern "C" const char* __asan_default_options() {
  return "hard_rss_limit_mb=768:allocator_may_return_null=1:detect_leaks=0";
}
#endif

namespace {

constexpr std::size_t kMaxInputBytes = 256u * 1024 * 1024;

void limitMemory() {
#ifndef KELPO_CONVERTER_ASAN
  // Metafiles are small drawings; their pictures and the converters' work fit well within this.
  constexpr rlim_t kMemoryBytes = 768ull * 1024 * 1024;
  const rlimit memory{kMemoryBytes, kMemoryBytes};
  setrlimit(RLIMIT_AS, &memory);
#endif
}

bool readAll(std::string& into) {
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(0, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (into.size() + std::size_t(n) > kMaxInputBytes) return false;
    into.append(chunk, std::size_t(n));
  }
}

bool parseInt(const char* text, int& value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < -2147483647L || v > 2147483647L)
    return false;
  value = int(v);
  return true;
}

int usage() {
  std::fputs("usage: kelpo-metafile-converter emf | wmf [LEFT TOP RIGHT BOTTOM INCH]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelpo::metafile_converter;
  limitMemory();
  if (argc < 2) return usage();
  const std::string kind = argv[1];
  PlaceableFrame frame;
  const PlaceableFrame* placeable = nullptr;
  if (kind == "emf") {
    if (argc != 2) return usage();
  } else if (kind == "wmf") {
    if (argc == 7) {
      if (!parseInt(argv[2], frame.left) || !parseInt(argv[3], frame.top) ||
          !parseInt(argv[4], frame.right) || !parseInt(argv[5], frame.bottom) ||
          !parseInt(argv[6], frame.inch))
        return usage();
      placeable = &frame;
    } else if (argc != 2) {
      return usage();
    }
  } else {
    return usage();
  }
  std::string bytes;
  if (!readAll(bytes)) {
    std::fputs("cannot read the metafile\n", stderr);
    return 1;
  }
  const Converted c =
      kind == "emf" ? enhancedToSvg(std::move(bytes)) : oldStyleToSvg(std::move(bytes), placeable);
  if (c.svg.empty()) {
    std::fputs("cannot convert the metafile\n", stderr);
    return 1;
  }
  std::printf("KELPO-SVG %.6f %.6f\n", c.width, c.height);
  if (std::fwrite(c.svg.data(), 1, c.svg.size(), stdout) != c.svg.size() || std::fflush(stdout))
    return 1;
  return 0;
}
