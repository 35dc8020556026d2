// kelpo-report preview: opens the preview window on a prepared-report file or on the recipe
// sheet of one recipe, or draws the window into a PNG (--grab) at a chosen zoom and size, so
// the preview can be looked at without a screen.
#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QRegularExpression>
#include <cstdio>

#include "platform/error.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "report/core/report.h"
#include "report/ui/preview_form.h"
#include "report/ui/print_run.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/input_file.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_report/png_output.h"
#include "tools/kelpo_report/prepare.h"
#include "tools/kelpo_report/print_options.h"

namespace kelpo::tools {
namespace {

using namespace kelpo::report;
using cli::CommandLine;

void declare(CommandLine& line) {
  line.addOption({QStringLiteral("grab")}, QStringLiteral("OUT.png"),
                 QStringLiteral("draw the window into a PNG picture instead of showing it"));
  line.addOption({QStringLiteral("zoom")}, QStringLiteral("TAG"),
                 QStringLiteral("with --grab: 1 page width, 2 whole page, 3 two pages, or a "
                                "percentage 10 to 1000"));
  line.addOption({QStringLiteral("size")}, QStringLiteral("WxH"),
                 QStringLiteral("with --grab: the window's size, 200x150 to 8000x8000 (default "
                                "1000x760)"));
  addPrepareOptions(line, false);
}

bool showsWindow(const CommandLine& line) { return !line.isSet(QStringLiteral("grab")); }

int run(CommandLine& line) {
  const bool fromRecipe = wantsRecipe(line);
  const QStringList files = line.positional(fromRecipe ? 0 : 1, fromRecipe ? 0 : 1);
  if (!fromRecipe && line.isSet(QStringLiteral("db")))
    throw cli::UsageError("--db goes with --recipe NAME");
  if (!fromRecipe && line.isSet(QStringLiteral("full")))
    throw cli::UsageError("--full goes with --recipe NAME");
  const bool grab = line.isSet(QStringLiteral("grab"));
  int zoom = 0, width = 1000, height = 760;
  if (line.isSet(QStringLiteral("zoom"))) {
    zoom = static_cast<int>(line.integer(QStringLiteral("zoom"), 1, 1000, 0));
    if (zoom > 3 && zoom < 10) throw cli::UsageError("--zoom must be 1, 2, 3 or 10 to 1000");
  }
  if (line.isSet(QStringLiteral("size"))) {
    static const QRegularExpression form(QStringLiteral("^([0-9]+)x([0-9]+)$"));
    const auto m = form.match(line.value(QStringLiteral("size")));
    if (!m.hasMatch())
      throw cli::UsageError("--size wants WIDTHxHEIGHT, got \"" +
                            line.value(QStringLiteral("size")).toStdString() + "\"");
    width = static_cast<int>(cli::parseInteger(m.captured(1), "the window's width", 200, 8000));
    height = static_cast<int>(cli::parseInteger(m.captured(2), "the window's height", 150, 8000));
  }
  if (!grab && (line.isSet(QStringLiteral("zoom")) || line.isSet(QStringLiteral("size"))))
    throw cli::UsageError("--zoom and --size go with --grab");
  QApplication::setApplicationName(QStringLiteral("Kelpo"));
  // The preview's print button goes through the print dialog and the print run, as in Kelpo.
  installPrintRun();
  if (grab) {
    // Nobody is there to press OK: boxes go to the error stream.
    setMessageHook([](const MessageRecord& r) {
      std::fprintf(stderr, "%s\n", r.text.toUtf8().constData());
      return QMessageBox::Ok;
    });
  }

  TfrReport report;
  int status = cli::kExitOk;
  if (fromRecipe) {
    int pages = 0;
    report.Title = utf8ToEngine(cli::argumentBytes(line.value(QStringLiteral("recipe"))));
    loadPreparedBytes(prepareReport(line, false, "", &pages), "", report);
  } else {
    const std::string in = cli::argumentBytes(files[0]);
    report.Title = fromQString(QFileInfo(files[0]).fileName());
    try {
      loadPreparedFile(in, report);
    } catch (const std::exception& e) {
      // As opening from the window: the error is reported and the window shows no pages.
      report.emfPages.clear();
      showMessage(toQString(e.what()));
      status = cli::kExitFailure;
    }
  }
  if (!grab) {
    TfrPreviewForm::ShowPreview(report);
    return status;
  }
  TfrPreviewForm form;
  form.resize(width, height);
  form.attach(report);
  form.show();
  if (zoom > 0) form.chooseZoom(zoom);
  QApplication::processEvents();
  writePng(form.grab().toImage(), cli::argumentBytes(line.value(QStringLiteral("grab"))));
  return status;
}

}  // namespace

KELPO_SUBCOMMAND({"preview", "FILE.frp\n--recipe NAME [--full] [--db FILE]",
                  "Open the preview window on a prepared report or on the recipe sheet of one "
                  "recipe, or draw the window into a PNG picture.",
                  declare, run, showsWindow});

}  // namespace kelpo::tools
