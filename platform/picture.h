// Picture loading by file extension: JPEG through libjpeg-turbo, BMP, PNG, WebP, GIF, TIFF and
// ICO through Qt's image readers, EMF and WMF through the metafile converter.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/graphic.h"

namespace kelpo {

// Pictures beyond this many pixels are refused before any memory is taken for them: a
// damaged header can claim 65500 x 65500 pixels in a few bytes.
inline constexpr std::uint64_t kMaxPicturePixels = 64ull * 1024 * 1024;

// A picture file as read: its kind (by extension), its bytes as stored, and the decoded picture.
struct PictureFile {
  GraphicKind kind = GraphicKind::None;
  QByteArray bytes;
  Graphic graphic;
};

// Reads and decodes the picture file at `path`, choosing the kind by its extension
// (case-insensitive: jpg, jpeg, bmp, png, webp, gif, tif, tiff, ico, emf, wmf; among the raster
// ones the content tells a JPEG from the others, which are kept as bitmaps). A missing file, an
// empty path, an unknown extension or damaged content raises PictureError naming the file.
// A JPEG's orientation tag is applied.
PictureFile readPictureFile(const QString& path);

// The picture file at `path` as an image (a metafile drawn at its own size); errors as above.
// With `atLeast` given, a large JPEG is decoded at a smaller size that is still at least that
// large (the caller shows it in a box of that size).
QImage loadPicture(const QString& path, QSize atLeast = QSize());

// Decodes JPEG bytes, its orientation tag applied; any decoder complaint, a picture past
// kMaxPicturePixels, one of absurdly many scans or one that takes seconds raises DecoderError
// (never exits, never crashes). `atLeast` as for loadPicture.
QImage decodeJpeg(const std::uint8_t* data, std::size_t size, QSize atLeast = QSize());

}  // namespace kelpo
