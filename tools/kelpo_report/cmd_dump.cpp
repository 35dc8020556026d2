// kelpo-report dump: prints a readable listing of a template stream (or of ReportForm bytes), or
// of a prepared-report file (.frp).
#include <cstdio>

#include "platform/text.h"
#include "report/core/barcode_view.h"
#include "report/core/report.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/input_file.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_report/template_file.h"

namespace kelpo::tools {
namespace {

using namespace kelpo::report;

// Converts engine text to UTF-8 for printing.
std::string u(const std::string& engine) { return engineToUtf8(engine); }

// Joins a list into one bracketed line, for example {"a","b"} gives "[a | b]" and an empty list
// gives "[]".
std::string lines(const TfrStrings& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? " | " : "") + u(list[i]);
  return "[" + out + "]";
}

// Prints the fields every view has, then at most one type-specific line, taken from the first
// dynamic_cast that succeeds. Views of any other type get the common lines only.
void dumpView(const TfrView& v) {
  std::printf("  object %s typ %d class %s id %d rec %d.%d\n", u(v.name).c_str(), v.typ,
              v.className().c_str(), v.id, v.versionMajor, v.versionMinor);
  std::printf(
      "    pos %d,%d size %dx%d flags 0x%X frameTyp %d frameWidth %g frameColor 0x%X "
      "frameStyle %d fill 0x%X\n",
      v.x, v.y, v.dx, v.dy, v.flags, v.frameTyp, v.frameWidth, v.frameColor, v.frameStyle,
      v.fillColor);
  std::printf(
      "    format 0x%X formatStr \"%s\" visible %d restrictions 0x%X gaps %d,%d "
      "bandAlign %d tag \"%s\"\n",
      v.format, u(v.formatStr).c_str(), v.visible, v.restrictions, v.gapX, v.gapY, v.bandAlign,
      u(v.tag).c_str());
  std::printf("    text %s\n    script %s\n", lines(v.memo).c_str(), lines(v.script).c_str());
  // Memo views add their font, highlight and spacing settings.
  if (auto* m = dynamic_cast<const TfrMemoView*>(&v)) {
    std::printf("    font \"%s\" %d style 0x%X colour 0x%X charset %d alignment 0x%X\n",
                u(m->font.name).c_str(), m->font.size, m->font.style, m->font.color,
                m->font.charset, m->alignment);
    std::printf(
        "    highlight style 0x%X colour 0x%X fill 0x%X \"%s\" lineSpacing %d "
        "charSpacing %d\n",
        m->highlightStyle, m->highlightColor, m->highlightFill, u(m->highlightCondition).c_str(),
        m->lineSpacing, m->characterSpacing);
  } else if (auto* b = dynamic_cast<const TfrBandView*>(&v)) {
    std::printf("    band %s child \"%s\" master \"%s\" columns %d width %d gap %d after %d\n",
                bandTypeName(b->bandType()), u(b->childBand).c_str(), u(b->master).c_str(),
                b->columns, b->columnWidth, b->columnGap, b->newColumnAfter);
  } else if (auto* p = dynamic_cast<const TfrPictureView*>(&v)) {
    // The picture's graphic data is shown only by its size in bytes, not its contents.
    std::printf("    graphic kind %d blob type %d, %zu bytes\n", p->graphicKind, p->blobType,
                p->graphicData.size());
  } else if (auto* s = dynamic_cast<const TfrSubReportView*>(&v)) {
    std::printf("    sub-report page %d\n", s->subPage);
  } else if (auto* c = dynamic_cast<const TfrBarCodeView*>(&v)) {
    std::printf("    barcode type %d checksum %d showText %d mode %d zoom %g rotation %g\n",
                c->barType, c->calcCheckSum, c->showText, c->mode, c->zoom, c->rotation);
  }
}

// Prints the count, then each name with its value converted to text, in list order.
void dumpList(const char* title, const TfrVariables& list) {
  std::printf("  %s: %d\n", title, list.Count());
  for (int i = 0; i < list.Count(); ++i)
    std::printf("    \"%s\" = \"%s\"\n", u(list.GetNameAt(i)).c_str(),
                u(list.GetValueAt(i).toText()).c_str());
}

// The suffix is compared without regard to case, and the name must be longer than the suffix, so
// "a.FRP" counts but ".frp" alone does not.
bool isPreparedFile(const std::string& name) {
  return name.size() > 4 &&
         QString::fromStdString(name.substr(name.size() - 4)).toLower() == ".frp";
}

// Pages in order with their paper, margins and metrics, then their objects in output order.
int dumpPrepared(const std::string& data) {
  TfrReport r;
  // A prepared file fills only the report's page store. Its template pages stay empty.
  r.emfPages.loadFromStream(data);
  std::printf("prepared report: printer \"%s\" pages %d generator %d\n", u(r.printerName).c_str(),
              r.emfPages.count(), r.info.generatorVersion);
  for (int i = 0; i < r.emfPages.count(); ++i) {
    TfrEMFPage& p = r.emfPages[i];
    const TfrPrnInfo& m = p.prnInfo;
    // Prepared pages are numbered from 1 here, while template pages below are numbered from 0.
    std::printf("page %d: size %d %dx%d orientation %d bin %d UseMargins %d margins %d,%d,%d,%d\n",
                i + 1, p.pgSize, p.pgWidth, p.pgHeight, p.orientation, p.pgBin, p.useMargins,
                p.margins[0], p.margins[1], p.margins[2], p.margins[3]);
    std::printf(
        "  metrics device %dx%d units %dx%d offsets %d,%d / %d,%d printable %dx%d / %dx%d\n", m.pgw,
        m.pgh, m.pw, m.ph, m.ofx, m.ofy, m.ofpx, m.ofpy, m.ppgw, m.ppgh, m.ppw, m.pph);
    // Each page's objects are loaded just for the listing and released afterwards, so only one
    // page's objects are held at a time.
    r.emfPages.readObjects(i);
    for (const auto& v : p.page->objects) dumpView(*v);
    r.emfPages.releaseObjects(i);
  }
  return 0;
}

// The password option is the only one, and loadTemplate receives the whole command line.
void declare(cli::CommandLine& line) { addPasswordOption(line); }

int runDump(cli::CommandLine& line) {
  const std::string file = cli::argumentBytes(line.positional(1, 1)[0]);
  const std::string data = cli::readInputFile(file);
  // A prepared file is recognised by its name alone, and it skips template loading and the
  // password.
  if (isPreparedFile(file)) return dumpPrepared(data);
  TfrReport r;
  const std::vector<std::string> messages = loadTemplate(r, data, file, line);
  // Loader messages go to standard error, but the listing still prints in full from whatever was
  // loaded.
  for (const std::string& m : messages) std::fprintf(stderr, "%s\n", u(m).c_str());
  if (isReportForm(data))
    std::printf("ReportForm wrapping: int32 25, stream of %zu bytes\n", data.size() - 8);
  std::printf("report: PrintToDefault %d DoublePass %d printer \"%s\"\n", r.printToDefault,
              r.doublePass, u(r.printerName).c_str());
  for (int i = 0; i < r.pages.count(); ++i) {
    const TfrPage& p = *r.pages[i];
    std::printf(
        "page %d \"%s\": size %d %dx%d orientation %d bin 0x%X margins %d,%d,%d,%d "
        "UseMargins %d PrintToPrevPage %d columns %d gap %d type %d\n",
        i, u(p.name).c_str(), p.pgSize, p.pgWidth, p.pgHeight, p.orientation, p.pgBin, p.marginLeft,
        p.marginTop, p.marginRight, p.marginBottom, p.useMargins, p.printToPrevPage, p.columns,
        p.colGap, p.pageType);
    std::printf("  dialog: border %d caption \"%s\" colour 0x%X bounds %d,%d,%d,%d position %d\n",
                p.borderStyle, u(p.caption).c_str(), p.color, p.left, p.top, p.width, p.height,
                p.position);
    std::printf("  script %s\n", lines(p.script).c_str());
    for (const auto& v : p.objects) dumpView(*v);
  }
  std::printf("dictionary:\n");
  dumpList("variables", r.dictionary.VariableList);
  dumpList("aliases", r.dictionary.AliasList);
  dumpList("band sources", r.dictionary.BandSourceList);
  const auto& inf = r.info;
  // The password is reported only by its length, never its contents.
  std::printf(
      "report information: comment \"%s\" name \"%s\" author \"%s\" version "
      "\"%s\".\"%s\".\"%s\".\"%s\" password %zu bytes protected %d generator %d "
      "created %.8f last change %.8f\n",
      u(inf.comment).c_str(), u(inf.name).c_str(), u(inf.author).c_str(), u(inf.vMajor).c_str(),
      u(inf.vMinor).c_str(), u(inf.vRelease).c_str(), u(inf.vBuild).c_str(), inf.password.size(),
      inf.passwordProtected, inf.generatorVersion, inf.created, inf.lastChange);
  // Any loader message makes the exit status a failure, even though the listing was printed.
  return messages.empty() ? cli::kExitOk : cli::kExitFailure;
}

}  // namespace

KELPO_SUBCOMMAND({"dump", "FILE",
                  "List the report settings, pages, objects, dictionary and information of a "
                  "template stream or ReportForm bytes; or the printer, pages and objects of a "
                  "prepared-report file (.frp).",
                  declare, runDump});

}  // namespace kelpo::tools
