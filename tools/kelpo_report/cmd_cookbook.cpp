// kelpo-report cookbook: the cookbook of a catalogue (all recipes, or those of chosen
// categories) prepared through the cookbook template, written as a PDF file, printed on a
// queue or shown in the preview.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "app/cookbook/cookbook.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "report/ui/preview_form.h"
#include "report/ui/print_run.h"
#include "report/ui/printer.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/input_file.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_report/print_options.h"
#include "tools/kelpo_report/report_data.h"
#include "tools/kelpo_report/template_file.h"

namespace kelpo::tools {
namespace {

using cli::CommandLine;

void declare(CommandLine& line) {
  line.addOption({QStringLiteral("category")}, QStringLiteral("CATEGORY"),
                 QStringLiteral("only the recipes of this category (repeatable; default: all)"));
  line.addOption({QStringLiteral("title")}, QStringLiteral("TITLE"),
                 QStringLiteral("the book's title on the cover"));
  line.addOption({QStringLiteral("template")}, QStringLiteral("FILE"),
                 QStringLiteral("a cookbook template of your own instead of the built-in one"));
  line.addOption({QStringLiteral("db")}, QStringLiteral("FILE"),
                 QStringLiteral("the catalogue (default: your own); its folder holds the photographs"));
  line.addOption({QStringLiteral("print")}, QStringLiteral("QUEUE"),
                 QStringLiteral("print on this printer queue instead of writing a PDF file"));
  line.addFlag({QStringLiteral("preview")},
               QStringLiteral("show the book in the preview window, from which it prints"));
  // Page options are read back by readPageOptions with the same second argument.
  addPageOptions(line, false);
  addPasswordOption(line);
}

// True only with --preview, the one mode of this command that opens a window.
bool showsWindow(const CommandLine& line) { return line.isSet(QStringLiteral("preview")); }

int run(CommandLine& line) {
  const bool preview = line.isSet(QStringLiteral("preview"));
  const bool print = line.isSet(QStringLiteral("print"));
  // --print and --preview each replace the output file, so they cannot be combined.
  if (preview && print) throw cli::UsageError("--print and --preview exclude each other");
  // Exactly one OUT.pdf is required when writing a file, and no positional argument is allowed
  // when printing or previewing.
  const QStringList files = line.positional(preview || print ? 0 : 1, preview || print ? 0 : 1);
  const report::TfrPrintOptions options = readPageOptions(line, false);

  recipes::CookbookOptions book;
  book.categories = line.values(QStringLiteral("category"));
  book.title = line.value(QStringLiteral("title"));
  const std::string templateFile = line.fileName(QStringLiteral("template"));
  // A template given by --template is read in full before the catalogue opens, so an unreadable
  // template fails early.
  const std::string templateBytes = templateFile.empty() ? "" : cli::readInputFile(templateFile);
  const std::string db = line.isSet(QStringLiteral("db")) ? line.fileName(QStringLiteral("db"))
                                                          : defaultCatalogue();
  const QString dbFile = QFile::decodeName(db.c_str());
  // Checking that the file exists gives an error message showing the name as it was typed.
  if (!QFileInfo(dbFile).isFile()) cli::fail("no catalogue file " + cli::displayFileName(db));
  Connection connection;
  connection.setConnectionString(dataSourceConnectionString(QFileInfo(dbFile).absoluteFilePath()));
  connection.open();

  // The catalogue's folder, with a trailing slash, is passed alongside the connection.
  recipes::Cookbook cookbook(&connection, QFileInfo(dbFile).absolutePath() + u'/', book);
  if (!templateFile.empty()) {
    // A cook's own template, with its messages reported instead of shown in boxes.
    const std::vector<std::string> messages =
        loadTemplate(cookbook.report(), templateBytes, templateFile, line);
    // Only the first loader message is reported, and it ends the run.
    if (!messages.empty()) cli::fail(engineToUtf8(messages.front()));
  }
  // Build errors are reported on the standard error instead of a message box.
  std::string shown;
  // Only the first message is kept, and every box is answered with Ok. The hook is cleared right
  // after prepare, so later messages are not caught here.
  setMessageHook([&shown](const MessageRecord& m) {
    if (shown.empty()) shown = m.text.toStdString();
    return QMessageBox::Ok;
  });
  if (cookbook.recipeCount() == 0) cli::fail("no recipe for the book");
  report::TfrReport& report = cookbook.report();
  // Nobody is there to press a progress window's cancel button.
  report.ShowProgress = false;
  // The result is kept so the hook can be removed before either failure below ends the run.
  const bool prepared = cookbook.prepare();
  setMessageHook(nullptr);
  // A message caught during preparation is reported in preference to the generic "not prepared"
  // error.
  if (!shown.empty()) cli::fail(shown);
  if (!prepared) cli::fail("the cookbook was not prepared");

  if (preview) {
    // The application name is set before the print run is installed and the preview window opens.
    QApplication::setApplicationName(QStringLiteral("Kelpo"));
    report::installPrintRun();
    report::TfrPreviewForm::ShowPreview(report);
    return cli::kExitOk;
  }
  if (print) {
    report::TfrPrinter& model = report::createPrinterModel();
    const std::string queue = utf8ToEngine(cli::argumentBytes(line.value(QStringLiteral("print"))));
    // A queue name that selects nothing and a virtual printer are both rejected as no printer.
    if (!model.selectPrinter(queue) || model.isVirtual())
      throw Error("no printer named \"" + queue + "\"");
    auto target = report::makePrinterTarget(model);
    // Like the PDF path, the printed run writes its page count to standard output.
    std::printf("%d\n", printCountingPages(report, options, *target));
    return cli::kExitOk;
  }
  // Qt names PDF files by QString; the file is made in a scratch folder and copied under the
  // name given, whatever its bytes.
  QTemporaryDir scratch;
  if (!scratch.isValid()) cli::fail("cannot make a scratch folder");
  const QString pdf = scratch.filePath(QStringLiteral("book.pdf"));
  int pages = 0;
  {
    // The block destroys the PDF target before the file is read back below.
    auto target = report::makePdfTarget(pdf);
    pages = printCountingPages(report, options, *target);
  }
  // Zero pages here means the page list from the page options selected none of the book's pages.
  if (pages == 0) cli::fail("no page of the book matches the page list");
  QFile made(pdf);
  if (!made.open(QIODevice::ReadOnly)) cli::fail("the PDF file was not made");
  const QByteArray bytes = made.readAll();
  // The bytes are copied under the name exactly as given, so names that QString cannot carry still
  // work.
  cli::writeOutputFile(cli::argumentBytes(files.front()),
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  std::printf("%d\n", pages);
  return cli::kExitOk;
}

}  // namespace

KELPO_SUBCOMMAND({"cookbook", "OUT.pdf\n--print QUEUE\n--preview",
                  "Print the cookbook of the catalogue: a cover, the contents by category with "
                  "each recipe's page, and every recipe on the full sheet from a page of its "
                  "own. Prints the number of pages.",
                  declare, run, showsWindow});

}  // namespace kelpo::tools
