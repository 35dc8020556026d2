// kelpo-report barcode: draws one barcode view into a PNG with a quiet zone of ten modules, at
// --scale pixels per layout unit, or prints the generator's pattern for a text.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"
#include "report/core/barcode_view.h"
#include "tools/cli_common/arguments.h"
#include "tools/cli_common/subcommands.h"
#include "tools/kelpo_report/png_output.h"

namespace kelpo::tools {
namespace {

using report::TfrBarcode;

// Far beyond any barcode a reader could scan, small enough that widths stay within int.
constexpr std::size_t kMaxBarcodeText = 10000;

// A display name ("Code39 Extended", case ignored) or a number 0 to 22.
int barcodeType(const std::string& name) {
  for (int t = 0; t < report::kBarcodeTypeCount; ++t)
    if (QString::fromStdString(name).compare(report::barcodeTypeName(t), Qt::CaseInsensitive) ==
            0 ||
        name == std::to_string(t))
      return t;
  std::string names;
  for (int t = 0; t < report::kBarcodeTypeCount; ++t)
    names += std::string(t ? ", " : "") + "\"" + report::barcodeTypeName(t) + "\"";
  throw Error("unknown barcode type \"" + name + "\"; the types are 0 to 22 or " + names);
}

void declare(cli::CommandLine& line) {
  line.addFlag({QStringLiteral("pattern")},
               QStringLiteral("print the generator's pattern instead of drawing (no OUT.png)"));
  line.addFlag({QStringLiteral("check")}, QStringLiteral("add the check digit"));
  line.addFlag({QStringLiteral("no-text")}, QStringLiteral("no readable text under the bars"));
  line.addOption({QStringLiteral("zoom")}, QStringLiteral("Z"),
                 QStringLiteral("length along the barcode = pattern width x Z, above 0 and at "
                                "most 100 (default 1)"));
  line.addOption({QStringLiteral("rotation")}, QStringLiteral("R"),
                 QStringLiteral("degrees, -360 to 360 (default 0)"));
  line.addOption({QStringLiteral("height")}, QStringLiteral("H"),
                 QStringLiteral("the view's size across the barcode, 1 to 10000 layout units "
                                "(default 64)"));
  line.addOption({QStringLiteral("scale")}, QStringLiteral("S"),
                 QStringLiteral("pixels per layout unit, 1 to 20 (default 3)"));
}

int runBarcode(cli::CommandLine& line) {
  const bool patternOnly = line.isSet(QStringLiteral("pattern"));
  const QStringList rest = line.positional(patternOnly ? 2 : 3, patternOnly ? 2 : 3);
  const double zoom = line.decimal(QStringLiteral("zoom"), 0, 100, 1);
  if (!(zoom > 0)) throw cli::UsageError("--zoom must be above 0");
  const double rotation = line.decimal(QStringLiteral("rotation"), -360, 360, 0);
  const int height = static_cast<int>(line.integer(QStringLiteral("height"), 1, 10000, 64));
  // Pixels per layout unit: decoders read modules of several pixels far more surely than one.
  const int scale = static_cast<int>(line.integer(QStringLiteral("scale"), 1, 20, 3));
  const bool check = line.isSet(QStringLiteral("check"));
  const int type = barcodeType(cli::argumentBytes(rest[0]));
  const std::string text = utf8ToEngine(cli::argumentBytes(rest[1]));
  if (text.size() > kMaxBarcodeText)
    cli::fail("the text has " + std::to_string(text.size()) + " bytes; a barcode takes at most " +
              std::to_string(kMaxBarcodeText));

  // The generator judges the text first, as the barcode editor does, so a rejected text is an
  // error here rather than a placeholder in the picture.
  TfrBarcode scratch;
  scratch.SetTyp(type);
  scratch.SetText(text);
  scratch.SetChecksum(check);
  const std::string pattern = scratch.MakePattern();
  if (patternOnly) {
    std::printf("%s\n", pattern.c_str());
    return cli::kExitOk;
  }

  report::TfrBarCodeView view;
  view.barType = static_cast<std::uint8_t>(type);
  view.memo = {text};
  view.calcCheckSum = check;
  view.showText = !line.isSet(QStringLiteral("no-text"));
  view.zoom = zoom;
  view.rotation = rotation;
  const bool across = rotation == 90 || rotation == 270;
  (across ? view.dx : view.dy) = height;
  // Laid out once for the picture's size; painting lays it out again the same way.
  view.memo1 = view.memo;
  view.layoutBarcode();

  // Drawn as a prepared page draws it, scaled, with the quiet zone as the page offset.
  const int quiet = static_cast<int>(std::lround(10 * zoom * scale));
  // The size is checked before the picture takes its memory: long texts, zoom and scale
  // multiply.
  const double width = double(view.dx) * scale + 2.0 * quiet;
  const double tall = double(view.dy) * scale + 2.0 * quiet;
  checkImageSize(width, tall, "the barcode picture");
  QImage image(static_cast<int>(width), static_cast<int>(tall), QImage::Format_RGB32);
  image.fill(Qt::white);
  view.scaleX = view.scaleY = scale;
  view.offsetX = view.offsetY = quiet;
  const report::TfrDocMode mode = report::frDocMode();
  report::frDocMode() = report::TfrDocMode::Output;
  {
    QPainter painter(&image);
    view.Paint(painter);
  }
  report::frDocMode() = mode;
  writePng(image, cli::argumentBytes(rest[2]));
  return cli::kExitOk;
}

KELPO_SUBCOMMAND({"barcode", "TYPE TEXT OUT.png\n--pattern TYPE TEXT",
                  "Draw a barcode view into a PNG picture with a quiet zone of ten modules, or "
                  "print the generator's pattern. TYPE is a number 0 to 22 or a type's name.",
                  declare, runBarcode});

}  // namespace
}  // namespace kelpo::tools
