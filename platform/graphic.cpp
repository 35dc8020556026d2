// Decoding a stored picture by its kind: JPEG through the libjpeg-turbo decoder, the other raster
// formats and ICO through Qt's readers, metafiles through the metafile converter.
#include "platform/graphic.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "platform/error.h"
#include "platform/metafile.h"
#include "platform/picture.h"
#include "platform/text.h"

namespace kelpo {
namespace {

[[noreturn]] void undecodable(const QString& reason) {
  throw DecoderError(fromQString(QStringLiteral("图像数据无法解码（%1）").arg(reason)));
}

// A bitmap holds a Windows bitmap or, loaded from a photograph, a PNG, WebP, GIF or TIFF file:
// the content tells which. Other formats Qt could read (SVG with its links, scanner formats)
// are no photographs and stay refused.
QByteArray bitmapFormat(QBuffer& buffer) {
  if (buffer.data().startsWith("BM")) return "bmp";
  const QByteArray format = QImageReader::imageFormat(&buffer);
  for (const char* allowed : {"png", "webp", "gif", "tiff"})
    if (format == allowed) return format;
  if (format.isEmpty()) undecodable(QStringLiteral("不是图片"));
  if (!QImageReader::supportedImageFormats().contains(format))
    undecodable(QStringLiteral("缺少 %1 图片读取组件").arg(QString::fromLatin1(format)));
  undecodable(QStringLiteral("不支持的图片格式 %1").arg(QString::fromLatin1(format)));
}

QImage readWithQt(const QByteArray& bytes, const char* fixedFormat) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  const QByteArray format = fixedFormat ? QByteArray(fixedFormat) : bitmapFormat(buffer);
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  // Orientation tags of TIFF and WebP photographs, as for JPEG.
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid() &&
      std::uint64_t(size.width()) * std::uint64_t(size.height()) > kMaxPicturePixels)
    undecodable(QStringLiteral("图片尺寸过大"));
  QImage image = reader.read();
  if (image.isNull())
    throw DecoderError(
        fromQString(QStringLiteral("图像数据无法解码（%1）").arg(reader.errorString())));
  return image;
}

}  // namespace

Graphic Graphic::decode(GraphicKind kind, const QByteArray& bytes, QSize atLeast) {
  Graphic g;
  switch (kind) {
    case GraphicKind::None:
      return g;
    case GraphicKind::Bitmap:
      g.image_ = readWithQt(bytes, nullptr);
      break;
    case GraphicKind::Icon:
      g.image_ = readWithQt(bytes, "ico");
      break;
    case GraphicKind::Jpeg:
      g.image_ = decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size()), atLeast);
      break;
    case GraphicKind::Metafile:
      g.metafile_ = std::make_shared<const Metafile>(Metafile::decode(bytes));
      break;
    default:
      throw DecoderError(fromQString(QStringLiteral("未知的图片种类（%1）").arg(int(kind))));
  }
  g.kind_ = kind;
  return g;
}

QSize Graphic::size() const {
  if (metafile_) return metafile_->size();
  return image_.size();
}

void Graphic::draw(QPainter& canvas, const QRect& target) const {
  if (metafile_) {
    metafile_->draw(canvas, QRectF(target));
  } else if (!image_.isNull()) {
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.drawImage(target, image_);
    canvas.restore();
  }
}

QImage Graphic::toImage() const {
  if (metafile_) return metafile_->toImage();
  return image_;
}

}  // namespace kelpo
