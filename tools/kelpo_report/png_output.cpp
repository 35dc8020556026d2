/*
 * Guards and writes the PNG pictures of the drawing commands. checkImageSize refuses a size before
 * any image memory is taken, and writePng encodes a finished image in memory and hands the bytes
 * to the shared output writer.
 */
#include "tools/kelpo_report/png_output.h"

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <cstdio>

#include "tools/cli_common/command_line.h"
#include "tools/cli_common/input_file.h"

namespace kelpo::tools {

void checkImageSize(double width, double height, const std::string& what) {
  char size[64];
  std::snprintf(size, sizeof size, "%.0f x %.0f", width, height);
  // Written as a negation so that a NaN width or height fails too.
  if (!(width >= 1 && height >= 1))
    cli::fail(what + " would be " + size + " pixels: nothing to draw");
  if (width * height > kMaxImagePixels || width > 1e6 || height > 1e6)
    cli::fail(what + " would be " + size + " pixels, more than the 200 million a picture may have");
}

void writePng(const QImage& image, const std::string& fileName) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.save(&buffer, "PNG")) cli::fail("cannot encode the PNG picture");
  cli::writeOutputFile(fileName,
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace kelpo::tools
