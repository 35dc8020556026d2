// Any byte string given as a metafile goes the program's own way (the record checks, then the
// converter program under its limits, then the SVG renderer) and must end in a picture or the
// metafile error: no crash, no hang, no read outside the buffer. A fault of the converter
// itself ends only the converter's process; what is fuzzed here is everything Kelpo's own
// process does with the bytes and with what the converter hands back.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/error.h"
#include "platform/metafile.h"
#include "tests/fuzz/fuzz_gui.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzGuiApplication("fuzz_metafile");
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const kelpo::Metafile m = kelpo::Metafile::decode(bytes);
    if (m.size().isEmpty() || m.size().width() > 10000 || m.size().height() > 10000) std::abort();
    QImage canvas(32, 32, QImage::Format_RGB32);
    QPainter painter(&canvas);
    m.draw(painter, QRectF(canvas.rect()));
  } catch (const kelpo::DecoderError&) {
  }
  return 0;
}
