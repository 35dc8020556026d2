// The command-line pieces every tool shares: numbers read with their ranges, arguments that
// keep every byte, and input files that cannot be endless or huge.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <climits>
#include <fstream>

#include "platform/error.h"
#include "platform/text.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/command_line.h"
#include "tools/cli_common/input_file.h"

namespace kelpo::cli {
namespace {

// parseInteger must accept only a whole decimal, with an optional sign, that lies within [min,
// max]; any other text throws UsageError.
TEST(CommandLineNumbers, IntegersAreWholeAndInRange) {
  struct Case {
    const char* text;
    long long min, max;
    std::optional<long long> want;  // nothing: a usage error
  };
  // The past-32-bit case is 2^32 + 1: cut to 32 bits it becomes 1, which lies inside 1..INT_MAX,
  // so only a check on the full value refuses it. "2147483647" is INT_MAX itself, the highest
  // value accepted. The leading-space, trailing-letter and "3.0" cases show the whole text must be
  // the number.
  const Case cases[] = {
      {"7", 1, 10, 7},
      {"+7", 1, 10, 7},
      {"-3", -5, 5, -3},
      {"0", 1, 10, std::nullopt},
      {"11", 1, 10, std::nullopt},
      // Past 32 bits: once read with atoi this wrapped to page 1.
      {"4294967297", 1, INT_MAX, std::nullopt},
      {"99999999999999999999999", 1, INT_MAX, std::nullopt},
      {"2147483647", 1, INT_MAX, 2147483647LL},
      {"", 0, 10, std::nullopt},
      {"3x", 0, 10, std::nullopt},
      {" 3", 0, 10, std::nullopt},
      {"3.0", 0, 10, std::nullopt},
      {"out.png", 0, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    // Labels any failure inside the loop with the input text, since several cases share the same
    // bounds.
    SCOPED_TRACE(c.text);
    if (c.want) {
      EXPECT_EQ(parseInteger(QString::fromUtf8(c.text), "--n", c.min, c.max), *c.want);
    } else {
      EXPECT_THROW(parseInteger(QString::fromUtf8(c.text), "--n", c.min, c.max), UsageError);
    }
  }
  // The message names the option, prints both bounds in full and quotes the text exactly as given.
  try {
    parseInteger(QStringLiteral("4294967297"), "--page", 1, INT_MAX);
  } catch (const UsageError& e) {
    EXPECT_STREQ(e.what(), "--page must be 1 to 2147483647, got \"4294967297\"");
  }
}

TEST(CommandLineNumbers, DecimalsAreFiniteAndInRange) {
  // Exponent notation is accepted, so "2e1" reads as 20.
  EXPECT_DOUBLE_EQ(parseDecimal(QStringLiteral("1.5"), "--zoom", 0, 100), 1.5);
  EXPECT_DOUBLE_EQ(parseDecimal(QStringLiteral("2e1"), "--zoom", 0, 100), 20);
  EXPECT_DOUBLE_EQ(parseDecimal(QStringLiteral("-90"), "--rotation", -360, 360), -90);
  // "1e999" overflows a double to infinity and is refused like "inf". "2147483647" is finite but
  // above the maximum of 100. A comma is not a decimal separator, and a second point is refused.
  for (const char* bad : {"nan", "inf", "-inf", "1e999", "2147483647", "1,5", "", "1.5.2"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseDecimal(QString::fromUtf8(bad), "--zoom", 0, 100), UsageError);
  }
}

TEST(CommandLineParser, MissingValuesAndUnknownOptionsAreUsageErrors) {
  // Each call builds a fresh CommandLine with one option, "page", that takes a value, then parses
  // the list. It returns a unique_ptr so that line can be reassigned further down.
  const auto parsed = [](const QStringList& args) {
    auto line = std::make_unique<CommandLine>(QStringLiteral("render"),
                                              QStringLiteral("FILE.frp OUT.png"), QString());
    line->addOption({QStringLiteral("page")}, QStringLiteral("N"), QString());
    line->parse(args);
    return line;
  };
  // A missing value never turns into a file name.
  EXPECT_THROW(
      parsed({QStringLiteral("in.frp"), QStringLiteral("out.png"), QStringLiteral("--page")}),
      UsageError);
  EXPECT_THROW(parsed({QStringLiteral("--bogus")}), UsageError);
  auto line =
      parsed({QStringLiteral("in.frp"), QStringLiteral("--page=3"), QStringLiteral("out.png")});
  // The value written as "--page=3" reads back as 3, within 1..10.
  EXPECT_EQ(line->integer(QStringLiteral("page"), 1, 10, 1), 3);
  // With two positionals, asking for exactly two succeeds and asking for exactly three is a usage
  // error.
  EXPECT_EQ(line->positional(2, 2).size(), 2);
  EXPECT_THROW(line->positional(3, 3), UsageError);
  // "-" names the standard input; "--" ends the options.
  line = parsed({QStringLiteral("-"), QStringLiteral("--"), QStringLiteral("--page")});
  // After "--", "--page" is kept as a plain positional rather than read as the option.
  EXPECT_EQ(line->positional(2, 2), QStringList({QStringLiteral("-"), QStringLiteral("--page")}));
}

TEST(CommandLineArguments, KeepEveryByteOfANonUtf8Name) {
  // Beyond valid UTF-8, the names hold Latin-1 bytes, a lone lead byte, an encoded surrogate and a
  // code point above U+10FFFF. Each must survive argumentText and then argumentBytes byte for
  // byte.
  const std::string names[] = {"plain.frp",
                               "菜谱.frp",
                               "latin1-\xe9t\xe9.frp",
                               "\xff\xfe",
                               "\xc3",
                               "\xed\xa0\x80 surrogate",
                               "\xf4\x90\x80\x80 too big"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(argumentBytes(argumentText(name)), name);
  }
  EXPECT_EQ(argumentText("菜谱.frp"), QString::fromUtf8("菜谱.frp"));
  // Only for display is the invalid byte 0xFF replaced, by U+FFFD, whose UTF-8 form is EF BF BD.
  EXPECT_EQ(argumentForDisplay(argumentText("a\xff")), "a\xef\xbf\xbd");
}

// Each test gets its own QTemporaryDir, removed when the fixture is destroyed.
class InputFiles : public ::testing::Test {
 protected:
  std::string path(const char* name) {
    return (dir.path() + QLatin1Char('/')).toStdString() + name;
  }
  // Returns the error text, or "read" when readInputFile succeeds. The limit defaults to
  // kInputLimit.
  static std::string message(const std::string& name, std::size_t limit = kInputLimit) {
    try {
      readInputFile(name, limit);
    } catch (const Error& e) {
      return engineToUtf8(e.what());
    }
    return "read";
  }
  QTemporaryDir dir;
};

TEST_F(InputFiles, OnlyBoundedRegularFilesAreRead) {
  const std::string file = path("t.frf");
  std::ofstream(file, std::ios::binary) << "0123456789";
  EXPECT_EQ(readInputFile(file), "0123456789");
  // Ten bytes against a limit of 9 is one byte over, and the message states the limit.
  EXPECT_EQ(message(file, 9), "\"" + file + "\" is larger than 9 bytes; it is not read");
  // Endless or blocking inputs are refused before anything is read.
  EXPECT_EQ(message("/dev/zero"),
            "\"/dev/zero\" is not a regular file (a device, pipe or socket is not read)");
  EXPECT_EQ(message(dir.path().toStdString()),
            "\"" + dir.path().toStdString() + "\" is not a regular file but a folder");
  const std::string fifo = path("fifo");
  // A named pipe would block a reader until a writer appears, so it must be refused on its file
  // type alone.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(message(fifo),
            "\"" + fifo + "\" is not a regular file (a device, pipe or socket is not read)");
  // Only "cannot read" is checked, because the rest of this message comes from the system.
  EXPECT_NE(message(path("missing")).find("cannot read"), std::string::npos);
}

TEST_F(InputFiles, NamesAreUsedAsTheSystemGaveThem) {
  // The bytes 0xE9 are not valid UTF-8, so any re-encoding of the name would change it.
  const std::string name = path("r\xe9sum\xe9.frp");  // Latin-1, not UTF-8
  writeOutputFile(name, "bytes");
  EXPECT_EQ(readInputFile(name), "bytes");
  struct stat st {};
  // stat on the raw bytes proves the file was written under exactly that name.
  EXPECT_EQ(::stat(name.c_str(), &st), 0);  // under exactly that name
  // Qt cannot name it to clean the folder up.
  EXPECT_EQ(::unlink(name.c_str()), 0);
}

}  // namespace
}  // namespace kelpo::cli
