// The report engine started for a command-line tool exactly as the program starts it (one
// shared start-up, see report/ui/engine_start_up.h), on an application object that needs no
// screen unless a window is to be shown. Protected templates read from files take the
// password given on the command line, or ask for it on the terminal.
//
// Use: make one EngineSession before any template or prepared report is read, and keep it
// until the command ends (a Tool's startUp hook is the place):
//   auto session = std::make_shared<EngineSession>(/*showsWindow=*/false);
//   setTemplatePassword(line.isSet("password") ? line.engineText("password") : std::nullopt);
#pragma once

#include <memory>
#include <optional>
#include <string>

class QApplication;

namespace kelpo::cli {

class EngineSession {
 public:
  // Without `showsWindow` the offscreen platform is used unless QT_QPA_PLATFORM names another.
  explicit EngineSession(bool showsWindow);
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

 private:
  int argc_ = 1;
  char name_[6] = "Kelpo";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// The password (engine text) protected templates are opened with; nothing: ask on the
// terminal when standard input is one, otherwise refuse the template.
void setTemplatePassword(std::optional<std::string> password);

// What the engine's password question gets from the command line: the password set above, or
// the one typed on the terminal (without echo), or nothing.
std::optional<std::string> askTemplatePassword();

}  // namespace kelpo::cli
