// kelpo-report prepare: prepares a template over queries of a SQLite file (or the stored recipe
// template for one recipe, as the catalogue window does) and writes the prepared report.
#include <QFileInfo>
#include <cstdio>

#include "app/catalogue/recipe_store.h"
#include "platform/error.h"
#include "platform/message_box.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "report/core/report.h"
#include "report/expr/datasets.h"
#include "report/expr/names.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/input_file.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_report/prepare.h"
#include "tools/kelpo_report/report_data.h"
#include "tools/kelpo_report/template_file.h"
#include "tools/recipe_template/recipe_template.h"

namespace kelpo::tools {

using cli::CommandLine;
using cli::UsageError;

namespace {

// Holds one --report-dataset pair: the name of the report dataset to create and the name of the
// form query it reads.
struct Binding {
  std::string dataset, query;  // UTF-8
};

}  // namespace

// The prepare command passes templates as true; pdf and preview pass false, which declares only
// --recipe, --full and the data options.
void addPrepareOptions(CommandLine& line, bool templates) {
  line.addOption({QStringLiteral("recipe")}, QStringLiteral("NAME"),
                 QStringLiteral("the recipe sheet of this recipe, prepared as the catalogue "
                                "window prepares it"));
  line.addFlag({QStringLiteral("full")},
               QStringLiteral("with --recipe: the full A4 sheet with the photograph"));
  ReportData::addOptions(line,
                         QStringLiteral("the SQLite catalogue (for --recipe default: the one "
                                        "beside the programs)"),
                         templates);
  // Callers that declare without templates must not read the template options; prepareReport reads
  // them only when templates is true.
  if (!templates) return;
  line.addOption({QStringLiteral("report-dataset")}, QStringLiteral("NAME=QUERY"),
                 QStringLiteral("a report dataset on a --query query (repeatable)"));
  line.addOption({QStringLiteral("dataset")}, QStringLiteral("NAME"),
                 QStringLiteral("the report's own dataset"));
  line.addFlag({QStringLiteral("two-pass")}, QStringLiteral("prepare in two passes"));
  addPasswordOption(line);
}

bool wantsRecipe(const CommandLine& line) { return line.isSet(QStringLiteral("recipe")); }

// Reads the data options and bindings, loads the template bytes and starts the data. It then
// builds the recipe query and the datasets on the form, loads the report and prepares it. It
// returns the prepared pages as stream bytes and stores their number in *pageCount.
std::string prepareReport(const CommandLine& line, bool templates, const std::string& templateFile,
                          int* pageCount) {
  ReportData data;
  data.read(line, templates);
  const bool fromRecipe = wantsRecipe(line);
  const std::string recipe = cli::argumentBytes(line.value(QStringLiteral("recipe")));
  const bool full = line.isSet(QStringLiteral("full"));
  if (full && !fromRecipe) throw UsageError("--full goes with --recipe NAME");
  // This catches --recipe given with an empty value.
  if (fromRecipe && recipe.empty()) throw UsageError("--recipe wants a recipe's name");
  std::vector<Binding> bindings;
  std::string ownDataset;
  bool twoPass = false;
  if (templates) {
    for (const QString& b : line.values(QStringLiteral("report-dataset"))) {
      const qsizetype eq = b.indexOf(QLatin1Char('='));
      // A missing '=' gives -1 and an empty name gives 0; a trailing '=' leaves an empty query.
      // "Items=ItemsQuery" binds dataset Items to query ItemsQuery. The split is at the first '=',
      // so the query name may itself contain '='.
      if (eq <= 0 || eq + 1 == b.size())
        throw UsageError("--report-dataset wants NAME=QUERY, got \"" + b.toStdString() + "\"");
      bindings.push_back({b.left(eq).toStdString(), b.mid(eq + 1).toStdString()});
    }
    ownDataset = line.value(QStringLiteral("dataset")).toStdString();
    twoPass = line.isSet(QStringLiteral("two-pass"));
  }
  if (fromRecipe) {
    // A --db given on the command line takes precedence over the default catalogue.
    if (!data.hasDatabase()) data.setDatabase(defaultCatalogue());
    // The recipe binding is added after any --report-dataset pairs, and the recipe's dataset
    // replaces any --dataset value.
    bindings.push_back({"frDBDataSet1", "ADOQuery3"});
    ownDataset = "frDBDataSet1";
  }
  // Read before anything opens, so that an unreadable template fails first.
  const std::string bytes =
      fromRecipe ? (full ? report::fullRecipeTemplateStream() : report::recipeTemplateForm())
                 : cli::readInputFile(templateFile);

  data.start(nullptr);
  QObject& form = data.form();
  if (fromRecipe) {
    // The detail query holds exactly the chosen recipe, as after a click in the catalogue tree.
    auto* query = new Query(&form);
    query->setObjectName(QStringLiteral("ADOQuery3"));
    query->setConnection(form.findChild<Connection*>(QString(), Qt::FindDirectChildrenOnly));
    query->setSql(QString::fromUtf8(recipes::kRecipeByName));
    query->setParameters({QString::fromStdString(recipe)});
    query->open();
    // If the query is at end of data right after opening, no row matched the name.
    if (query->eof()) throw Error("no recipe named \"" + utf8ToEngine(recipe) + "\"");
  }
  // Each dataset becomes a named direct child of the form. This lets the --dataset lookup below
  // and the template find it by name, and a later binding with the same query name gets its own
  // dataset.
  for (const Binding& b : bindings) {
    auto* query =
        form.findChild<Query*>(QString::fromStdString(b.query), Qt::FindDirectChildrenOnly);
    if (!query) throw Error("--report-dataset names no query \"" + utf8ToEngine(b.query) + "\"");
    auto* dataset = new report::TfrDBDataSet(&form);
    dataset->setObjectName(QString::fromStdString(b.dataset));
    dataset->SetDataSet(query);
  }

  // The report is owned by the form as its QObject parent.
  auto* sheet = new report::TfrReport(&form);
  sheet->setObjectName(QStringLiteral("frReport1"));
  // Nobody is there to press a progress window's cancel button.
  sheet->ShowProgress = false;
  // Recipe photographs (of the full sheet, the cookbook and templates like them) are found in
  // the catalogue's folder, as the recipe windows find them.
  if (const auto* connection = form.findChild<Connection*>(QString(), Qt::FindDirectChildrenOnly)) {
    // The folder ends in a slash and is captured by value, so the handler does not depend on the
    // connection afterwards.
    const std::string folder = fromQString(QFileInfo(connection->fileName()).absolutePath() + u'/');
    sheet->OnGetValue = [folder](const std::string& name, report::Value& value) {
      // Only ProgramFolder is answered here; other names leave the value untouched.
      if (report::sameName(name, "ProgramFolder")) value = report::Value(folder);
    };
  }
  if (fromRecipe) {
    // The program's own templates live in memory and never ask for a password.
    if (isReportForm(bytes))
      sheet->readReportForm(bytes);
    else
      sheet->loadFromStream(bytes);
  } else {
    // Damaged templates are reported on the standard error instead of a message box.
    const std::vector<std::string> messages = loadTemplate(*sheet, bytes, templateFile, line);
    // When a template gives several messages, only the first one is reported.
    if (!messages.empty()) throw Error(messages.front());
  }
  // An empty --dataset value, like an unset one, leaves the report's dataset as the template set
  // it.
  if (!ownDataset.empty()) {
    auto* dataset = form.findChild<report::TfrDataset*>(QString::fromStdString(ownDataset),
                                                        Qt::FindDirectChildrenOnly);
    if (!dataset)
      throw Error("--dataset names no report dataset \"" + utf8ToEngine(ownDataset) + "\"");
    sheet->Dataset = dataset;
  }
  if (twoPass) sheet->doublePass = true;

  std::string shown;
  // Each message box overwrites the recorded text, so the last one wins, and it is answered with
  // OK so that preparation continues. Any box shown at all makes the run fail afterwards.
  setMessageHook([&shown](const MessageRecord& m) {
    shown = fromQString(m.text);
    return QMessageBox::Ok;
  });
  sheet->PrepareReport();
  // The hook captures the local string, so it is removed before this function returns.
  setMessageHook(nullptr);
  if (!shown.empty()) throw Error(shown);
  *pageCount = sheet->emfPages.count();
  // These are the bytes prepare writes to OUT.frp and the bytes pdf and preview load with
  // loadPreparedBytes.
  return sheet->emfPages.saveToStream();
}

namespace {

void declare(CommandLine& line) { addPrepareOptions(line, true); }

int run(CommandLine& line) {
  // In recipe mode the only positional argument is OUT; otherwise the arguments are TEMPLATE and
  // OUT.
  const QStringList files = line.positional(wantsRecipe(line) ? 1 : 2, wantsRecipe(line) ? 1 : 2);
  // In recipe mode the template file name stays empty and is never read.
  const std::string templateFile = files.size() == 2 ? cli::argumentBytes(files[0]) : "";
  int pages = 0;
  const std::string prepared = prepareReport(line, true, templateFile, &pages);
  cli::writeOutputFile(cli::argumentBytes(files.back()), prepared);
  std::printf("%d\n", pages);
  return cli::kExitOk;
}

}  // namespace

KELPO_SUBCOMMAND({"prepare", "TEMPLATE OUT.frp\n--recipe NAME [--full] OUT.frp",
                  "Prepare a template (a template stream or ReportForm bytes) over queries of a "
                  "SQLite file and write the prepared report; or the recipe sheet of one recipe. "
                  "Prints the number of pages.",
                  declare, run});

}  // namespace kelpo::tools
