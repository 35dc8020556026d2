// Reading and writing the files a command line names, safely whatever is named: inputs must
// be regular files of bounded size (never a pipe, a device such as /dev/zero or a folder),
// names are used as the bytes the system gave (see arguments.h), and failures name the file.
//
// Use:
//   const std::string bytes = readInputFile(line.fileName("template"));  // or argumentBytes()
//   writeOutputFile(argumentBytes(files[1]), pngBytes);
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelpo::cli {

// Large enough for any template, prepared report, skin or script the programs write (pictures
// included), small enough that a wrong file cannot exhaust the memory.
inline constexpr std::size_t kInputLimit = std::size_t{256} << 20;

// The whole file `name` (bytes, as given). "-" reads standard input, which may be a pipe, up to
// the same limit. Throws kelpo::Error (exit status kExitFailure) with a message naming the file.
std::string readInputFile(const std::string& name, std::size_t limit = kInputLimit);

// Writes `bytes` into the file `name` (created or truncated, as given).
void writeOutputFile(const std::string& name, std::string_view bytes);

// The name for messages (UTF-8, undecodable bytes shown as U+FFFD).
std::string displayFileName(const std::string& name);

}  // namespace kelpo::cli
