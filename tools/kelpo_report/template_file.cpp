/*
 * Loads a report template for the command line. The password option is applied first, engine
 * message boxes become collected strings, and a password prompt is installed that records whether
 * it was asked and what it got. Both hooks are restored on every exit. An empty result after a
 * prompt becomes a failure naming the file.
 */
#include "tools/kelpo_report/template_file.h"

#include <optional>

#include "platform/message_box.h"
#include "platform/text.h"
#include "report/core/report.h"
#include "tools/cli_common/engine_session.h"
#include "tools/cli_common/input_file.h"

namespace kelpo::tools {

void addPasswordOption(cli::CommandLine& line) {
  line.addOption({QStringLiteral("password")}, QStringLiteral("TEXT"),
                 QStringLiteral("the password of a protected template (else it is asked for on "
                                "the terminal)"));
}

bool isReportForm(const std::string& bytes) {
  // An input shorter than eight bytes has no length field, and is accepted only at exactly four
  // bytes equal to the fixed literal.
  if (bytes.size() < 8) return bytes.size() == 4 && bytes.compare(0, 4, "\x19\0\0\0", 4) == 0;
  std::uint32_t tag = 0, length = 0;
  // Both 32-bit fields are read little-endian. Bytes 25,0,0,0 then 10,0,0,0, followed by 10 more,
  // give tag 25 and length 10 = 18 - 8.
  for (int i = 3; i >= 0; --i) {
    tag = tag << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    length = length << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i) + 4]);
  }
  return tag == 25 && length == bytes.size() - 8;
}

std::vector<std::string> loadTemplate(report::TfrReport& report, const std::string& bytes,
                                      const std::string& fileName, const cli::CommandLine& line) {
  if (line.isSet(QStringLiteral("password")))
    cli::setTemplatePassword(line.engineText(QStringLiteral("password")));
  std::vector<std::string> messages;
  setMessageHook([&messages](const MessageRecord& m) {
    messages.push_back(fromQString(m.text));
    return QMessageBox::Ok;
  });
  // The engine refuses a wrong password by emptying the report; whether it asked, and what it
  // got, tell a refusal from a template that is empty.
  bool asked = false;
  std::optional<std::string> answer;
  report::TfrReport::setPasswordPrompt([&] {
    asked = true;
    answer = cli::askTemplatePassword();
    return answer;
  });
  try {
    // ReportForm bytes hold a template embedded in the program, which never asks.
    if (isReportForm(bytes))
      report.readReportForm(bytes);
    else
      report.loadFromStream(bytes, true);
  } catch (...) {
    // The hooks capture locals of this call, so they are reset before the exception leaves.
    report::TfrReport::setPasswordPrompt(cli::askTemplatePassword);
    setMessageHook({});
    throw;
  }
  report::TfrReport::setPasswordPrompt(cli::askTemplatePassword);
  setMessageHook({});
  if (asked && !report.info.passwordProtected) {
    const std::string name = "\"" + cli::displayFileName(fileName) + "\"";
    if (!answer)
      cli::fail(name +
                " is protected by a password: give it with --password, or run the "
                "command on a terminal to be asked for it");
    cli::fail("wrong password for " + name);
  }
  return messages;
}

}  // namespace kelpo::tools
