// Any byte string given as a raster picture (JPEG, a bitmap holding BMP, PNG, WebP, GIF or
// TIFF, an icon) must decode within its budgets or be refused with a decoder error: no crash, no
// hang, no read outside the buffer, no picture past the pixel limit. The first byte chooses the
// kind and the size it is shown at, as the windows and the report engine ask for them.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/error.h"
#include "platform/graphic.h"
#include "platform/picture.h"
#include "tests/fuzz/fuzz_gui.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzGuiApplication("fuzz_picture");
  if (size < 1) return 0;
  static const kelpo::GraphicKind kinds[] = {kelpo::GraphicKind::Jpeg, kelpo::GraphicKind::Bitmap,
                                             kelpo::GraphicKind::Icon};
  const kelpo::GraphicKind kind = kinds[data[0] % 3];
  // Whole pictures (the report) or pictures for a box of the windows' sizes.
  const QSize shown = (data[0] & 0x80) ? QSize(192, 161) : QSize();
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  try {
    const kelpo::Graphic g = kelpo::Graphic::decode(kind, bytes, shown);
    const QSize s = g.size();
    if (std::uint64_t(s.width()) * std::uint64_t(s.height()) > kelpo::kMaxPicturePixels)
      std::abort();
    QImage canvas(16, 16, QImage::Format_RGB32);
    QPainter painter(&canvas);
    g.draw(painter, canvas.rect());
  } catch (const kelpo::DecoderError&) {
  }
  return 0;
}
