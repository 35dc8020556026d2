// kelpo-report render: draws one page of a prepared-report file into a PNG at 96 dpi.
#include <QImage>
#include <QPainter>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/error.h"
#include "platform/text.h"
#include "report/core/report.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/input_file.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_report/png_output.h"
#include "tools/kelpo_report/print_options.h"

namespace kelpo::tools {
namespace {

using namespace kelpo::report;

void declare(cli::CommandLine& line) {
  line.addOption({QStringLiteral("page")}, QStringLiteral("N"),
                 QStringLiteral("the page to draw (default 1)"));
  line.addOption({QStringLiteral("scale")}, QStringLiteral("S"),
                 QStringLiteral("above 0 and at most 8; 1 draws at 96 dpi (default)"));
}

int runRender(cli::CommandLine& line) {
  // The page number is 1-based and defaults to 1.
  const long long pageNo = line.integer(QStringLiteral("page"), 1, INT_MAX, 1);
  const double scale = line.decimal(QStringLiteral("scale"), 0, 8, 1);
  // The decimal range allows 0, so 0 is refused here. Written as !(scale > 0), the check also
  // refuses a NaN scale.
  if (!(scale > 0)) throw cli::UsageError("--scale must be above 0");
  const QStringList files = line.positional(2, 2);
  const std::string in = cli::argumentBytes(files[0]);
  TfrReport report;
  loadPreparedFile(in, report);
  // The page is checked only after loading. A three-page file with --page 5 fails, and the message
  // names the page count.
  if (pageNo > report.emfPages.count())
    cli::fail("\"" + cli::displayFileName(in) + "\" has " +
              std::to_string(report.emfPages.count()) + " pages, no page " +
              std::to_string(pageNo));
  const int index = static_cast<int>(pageNo - 1);
  TfrEMFPage& page = report.emfPages[index];
  // A damaged picture would draw as an empty box; say which one instead of writing that page.
  report.emfPages.readObjects(index);
  for (const auto& v : page.page->objects) {
    auto* picture = dynamic_cast<const TfrPictureView*>(v.get());
    if (!picture) continue;
    try {
      // The graphic is fetched only to see whether it throws. The first damaged picture ends the
      // command with 1 and no PNG is written.
      picture->graphic();
    } catch (const Error& e) {
      std::fprintf(stderr, "error: page %lld: picture \"%s\": %s\n", pageNo,
                   engineToUtf8(picture->name).c_str(), engineToUtf8(e.message()).c_str());
      return 1;
    }
  }
  // Layout units are 1/91.6 inch; at scale 1 the page is drawn at 96 dpi.
  const double pixelsPerUnit = 96.0 / kLayoutUnitsPerInch * scale;
  // With 91.6 units an inch, a page 916 units wide at scale 1 gives 916 × 96 / 91.6 = 960 pixels.
  // At scale 2 it gives 1920.
  const double width = std::round(page.prnInfo.pw * pixelsPerUnit);
  const double height = std::round(page.prnInfo.ph * pixelsPerUnit);
  // The size is checked while still a double, before the int casts, so oversized pages fail here
  // instead of overflowing.
  checkImageSize(width, height, "page " + std::to_string(pageNo));
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  QImage image(w, h, QImage::Format_RGB32);
  // 3780 dots a metre is 96 dots an inch, since 96 / 0.0254 is about 3779.5. This records the 96
  // dpi in the PNG.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  {
    QPainter canvas(&image);
    // The page is visible only while it is drawn. The painter's scope ends before the image is
    // written, so drawing is finished first.
    page.visible = true;
    report.emfPages.draw(index, canvas, QRect(0, 0, w, h));
    page.visible = false;
  }
  writePng(image, cli::argumentBytes(files[1]));
  return cli::kExitOk;
}

}  // namespace

KELPO_SUBCOMMAND({"render", "FILE.frp OUT.png", "Draw one prepared page into a PNG picture.",
                  declare, runRender});

}  // namespace kelpo::tools
