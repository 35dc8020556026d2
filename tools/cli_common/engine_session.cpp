#include "tools/cli_common/engine_session.h"

#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>

#include "platform/error.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "report/core/prepared_pages.h"
#include "report/core/report.h"
#include "report/expr/engine_strings.h"
#include "report/ui/engine_start_up.h"

namespace kelpo::cli {

namespace {

constexpr int kPasswordPrompt = 55654;  // "Enter password for opening report"

std::optional<std::string>& givenPassword() {
  static std::optional<std::string> password;
  return password;
}

// One line from the terminal with its echo turned off; nothing at the end of input.
std::optional<std::string> readHiddenLine() {
  termios saved{};
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  bool ended = false;
  // A password is short; a line that never ends is cut rather than read for ever.
  for (int c; line.size() < 4096;) {
    c = std::fgetc(stdin);
    if (c == EOF) {
      ended = line.empty();
      break;
    }
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  std::fputc('\n', stderr);
  if (ended) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

EngineSession::EngineSession(bool showsWindow) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    if (!showsWindow) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (qEnvironmentVariableIsEmpty("DISPLAY") &&
               qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
      // Qt would abort the program without a screen; say so instead.
      throw Error(
          utf8ToEngine("there is no screen to show a window on (neither DISPLAY nor "
                       "WAYLAND_DISPLAY is set)"));
    }
  }
  app_ = std::make_unique<QApplication>(argc_, argv_);
  QApplication::setApplicationName(QStringLiteral("Kelpo"));
  // Text is measured and drawn with the program's fonts.
  registerFontSubstitutions();
  report::startReportEngine();
  report::TfrReport::setPasswordPrompt(askTemplatePassword);
  // An object that cannot be drawn is left out of the output and named once on stderr.
  report::frDrawFailureHandler() = [](int page, const std::string& object,
                                      const std::string& message) {
    std::fprintf(stderr, "error: page %d: object \"%s\" cannot be drawn: %s\n", page + 1,
                 engineToUtf8(object).c_str(), engineToUtf8(message).c_str());
  };
}

EngineSession::~EngineSession() = default;

void setTemplatePassword(std::optional<std::string> password) {
  givenPassword() = std::move(password);
}

std::optional<std::string> askTemplatePassword() {
  if (givenPassword()) return givenPassword();
  if (!isatty(STDIN_FILENO)) return std::nullopt;
  std::fprintf(stderr, "%s: ", engineToUtf8(report::frLoadStr(kPasswordPrompt)).c_str());
  std::fflush(stderr);
  const std::optional<std::string> typed = readHiddenLine();
  if (!typed) return std::nullopt;
  return utf8ToEngine(*typed);
}

}  // namespace kelpo::cli
