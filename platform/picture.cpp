// Picture files by extension; JPEG goes through libjpeg-turbo with errors turned into exceptions,
// its orientation tag applied, decoded at the size it is shown and within a time budget.
#include "platform/picture.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTransform>
#include <chrono>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/error.h"
#include "platform/text.h"

namespace kelpo {
namespace {

// Larger files cannot be pictures of a recipe catalogue; refusing them keeps a stray huge
// file from exhausting memory.
constexpr qint64 kMaxFileBytes = 256ll * 1024 * 1024;

// A progressive JPEG is decoded once per scan; sound encoders write about ten. Thousands of tiny
// scans in a small file would keep the decoder busy for many seconds.
constexpr int kMaxScans = 100;

// However a file is made, decoding one picture may take no longer than this.
constexpr std::chrono::milliseconds kDecodeBudget{3000};

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back into
// runDecoder, which releases libjpeg's state and reports failure.
struct JpegErrorManager {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegErrorManager*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings: data that ends early (or a segment cut short) would make libjpeg fill the rest
// with grey and call it a picture; treat that as damage. Other warnings (stray bytes
// between markers, unknown JFIF revisions) leave a sound picture and are ignored.
void onJpegMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace output
  const int code = info->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) onJpegError(info);
}

struct JpegJob;

// Called by libjpeg as it works through the data, many times a scan: the place to stop a file
// that would take too long.
struct JpegProgress {
  jpeg_progress_mgr mgr;
  JpegJob* job;
  std::chrono::steady_clock::time_point deadline;
};

// Everything the jump may touch lives here, outside the function that calls setjmp, so its
// value is well defined after a jump; runDecoder itself holds no object with a destructor.
struct JpegJob {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  QSize atLeast;  // the decoded size wanted at least, when the picture is larger; empty: all
  jpeg_decompress_struct info{};
  JpegErrorManager err{};
  JpegProgress progress{};
  QImage image;
  int orientation = 1;
  const char* failure = nullptr;  // our own reason, when not libjpeg's message
};

[[noreturn]] void stopJpeg(JpegJob& job, const char* reason) {
  job.failure = reason;
  std::longjmp(job.err.jump, 1);
}

void onJpegProgress(j_common_ptr info) {
  auto* progress = reinterpret_cast<JpegProgress*>(info->progress);
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans)
    stopJpeg(*progress->job, "the picture has too many scans");
  if (std::chrono::steady_clock::now() > progress->deadline)
    stopJpeg(*progress->job, "the picture takes too long to decode");
}

std::uint16_t exifU16(const JOCTET* p, bool big) {
  return big ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
}
std::uint32_t exifU32(const JOCTET* p, bool big) {
  return big ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
                   p[3]
             : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 |
                   p[0];
}

// The orientation tag of the first image's directory in an Exif segment; 1 (as stored) when
// the segment has none or is damaged: a photograph shown unturned beats one refused.
int exifOrientation(const jpeg_saved_marker_ptr markers) {
  for (jpeg_saved_marker_ptr m = markers; m != nullptr; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 14) continue;
    if (std::memcmp(m->data, "Exif\0\0", 6) != 0) continue;
    const JOCTET* tiff = m->data + 6;
    const std::size_t size = m->data_length - 6;
    bool big;
    if (tiff[0] == 'M' && tiff[1] == 'M')
      big = true;
    else if (tiff[0] == 'I' && tiff[1] == 'I')
      big = false;
    else
      continue;
    if (exifU16(tiff + 2, big) != 42) continue;
    const std::uint64_t directory = exifU32(tiff + 4, big);
    if (directory + 2 > size) continue;
    const std::uint16_t entries = exifU16(tiff + directory, big);
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint64_t at = directory + 2 + std::uint64_t(i) * 12;
      if (at + 12 > size) break;
      if (exifU16(tiff + at, big) != 0x0112) continue;
      // A SHORT, count 1, its value in the first two bytes of the value field.
      if (exifU16(tiff + at + 2, big) != 3) break;
      const int value = exifU16(tiff + at + 8, big);
      return value >= 1 && value <= 8 ? value : 1;
    }
  }
  return 1;
}

// Orientations 5 to 8 are stored turned a quarter: the shown width is the stored height.
bool turnsQuarter(int orientation) { return orientation >= 5; }

bool runDecoder(JpegJob& job) {
  job.info.err = jpeg_std_error(&job.err.mgr);
  job.err.mgr.error_exit = onJpegError;
  job.err.mgr.emit_message = onJpegMessage;
  job.err.message[0] = '\0';
  if (setjmp(job.err.jump)) {
    jpeg_destroy_decompress(&job.info);
    return false;
  }
  jpeg_create_decompress(&job.info);
  job.progress.mgr.progress_monitor = onJpegProgress;
  job.progress.job = &job;
  job.progress.deadline = std::chrono::steady_clock::now() + kDecodeBudget;
  job.info.progress = &job.progress.mgr;
  jpeg_mem_src(&job.info, job.data, static_cast<unsigned long>(job.size));
  jpeg_save_markers(&job.info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&job.info, TRUE);
  job.orientation = exifOrientation(job.info.marker_list);
  // The whole picture's coefficients are held while a progressive one decodes, whatever the
  // output size: the limit holds for the stored size.
  const std::uint64_t stored = std::uint64_t(job.info.image_width) * job.info.image_height;
  if (stored == 0 || stored > kMaxPicturePixels) {
    job.failure = "the picture is too large";  // libjpeg's own words are English too
    jpeg_destroy_decompress(&job.info);
    return false;
  }
  const bool cmyk = job.info.jpeg_color_space == JCS_CMYK || job.info.jpeg_color_space == JCS_YCCK;
  // Both outputs take four bytes a pixel, so rows decode straight into the image.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  job.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
#else
  job.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_XRGB;
#endif
  jpeg_calc_output_dimensions(&job.info);
  if (!job.atLeast.isEmpty()) {
    // The smallest of libjpeg's eighths that is still at least as large as it is shown: a
    // 12-megapixel photograph shown in a small box is decoded an eighth of its size.
    const QSize want = turnsQuarter(job.orientation) ? job.atLeast.transposed() : job.atLeast;
    for (unsigned eighths = 1; eighths <= 8; ++eighths) {
      job.info.scale_num = eighths;
      job.info.scale_denom = 8;
      jpeg_calc_output_dimensions(&job.info);
      if (job.info.output_width >= unsigned(want.width()) &&
          job.info.output_height >= unsigned(want.height()))
        break;
    }
  }
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(job.info.output_width) * job.info.output_height;
  if (pixels == 0 || pixels > kMaxPicturePixels) {
    job.failure = "the picture is too large";  // libjpeg's own words are English too
    jpeg_destroy_decompress(&job.info);
    return false;
  }
  jpeg_start_decompress(&job.info);
  job.image = QImage(static_cast<int>(job.info.output_width),
                     static_cast<int>(job.info.output_height), QImage::Format_RGB32);
  if (job.image.isNull()) {
    job.failure = "not enough memory for the picture";
    jpeg_destroy_decompress(&job.info);
    return false;
  }
  while (job.info.output_scanline < job.info.output_height) {
    JSAMPROW row = job.image.scanLine(static_cast<int>(job.info.output_scanline));
    if (jpeg_read_scanlines(&job.info, &row, 1) != 1) {
      job.failure = "the picture data ends early";
      jpeg_destroy_decompress(&job.info);
      return false;
    }
    if (cmyk) {
      // Adobe writes CMYK inverted (as libjpeg hands it over): each byte is already
      // 255 - ink, so the colour is the product of ink-free share and the black share.
      auto* p = row;
      auto* px = reinterpret_cast<QRgb*>(row);
      for (JDIMENSION x = 0; x < job.info.output_width; ++x, p += 4) {
        const int k = p[3];
        px[x] = qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
      }
    }
  }
  jpeg_finish_decompress(&job.info);
  jpeg_destroy_decompress(&job.info);
  return true;
}

// The picture as the camera was held: the orientation tag's turn and mirror applied.
QImage oriented(const QImage& image, int orientation) {
  QTransform turn;
  switch (orientation) {
    case 2:
      return image.mirrored(true, false);
    case 3:
      turn.rotate(180);
      break;
    case 4:
      return image.mirrored(false, true);
    case 5:  // mirrored along the main diagonal
      turn.rotate(90);
      return image.transformed(turn).mirrored(true, false);
    case 6:
      turn.rotate(90);
      break;
    case 7:  // mirrored along the other diagonal
      turn.rotate(90);
      return image.transformed(turn).mirrored(false, true);
    case 8:
      turn.rotate(270);
      break;
    default:
      return image;
  }
  return image.transformed(turn);
}

// Messages are for the user: Chinese, naming the file, the decoder's own words in
// parentheses after them.
QString named(const QString& path) {
  return u'“' + QDir::toNativeSeparators(QDir::cleanPath(path)) + u'”';
}

[[noreturn]] void fail(const QString& message) { throw PictureError(fromQString(message)); }

}  // namespace

QImage decodeJpeg(const std::uint8_t* data, std::size_t size, QSize atLeast) {
  if (data == nullptr || size == 0) throw DecoderError(fromQString(QStringLiteral("图像数据为空")));
  // The job holds libjpeg's state (several kilobytes): on the heap, not a worker's stack.
  auto job = std::make_unique<JpegJob>();
  job->data = data;
  job->size = size;
  job->atLeast = atLeast;
  if (!runDecoder(*job))
    throw DecoderError(
        fromQString(QStringLiteral("图像数据无法解码（%1）")
                        .arg(QString::fromUtf8(job->failure ? job->failure : job->err.message))));
  return oriented(job->image, job->orientation);
}

namespace {

// Photographs are often saved under another format's extension; the content decides between
// the JPEG decoder and the other image readers.
bool looksLikeJpeg(const QByteArray& bytes) { return bytes.startsWith("\xFF\xD8\xFF"); }
bool looksLikeOtherRaster(const QByteArray& bytes) {
  static const QByteArray signatures[] = {
      "\x89PNG", "BM", "GIF8", "RIFF", QByteArray("II*\0", 4), QByteArray("MM\0*", 4)};
  for (const QByteArray& signature : signatures)
    if (bytes.startsWith(signature)) return true;
  return false;
}

PictureFile readFile(const QString& given, QSize atLeast) {
  if (given.isEmpty()) fail(QStringLiteral("没有给出图片文件名"));
  // Stored picture paths use backslashes; where no file of the exact name exists, the same
  // path with '/' is the one meant.
  QString path = given;
  if (path.contains(u'\\') && !QFileInfo::exists(path)) path.replace(u'\\', u'/');

  const QFileInfo fileInfo(path);
  const QString ext = fileInfo.suffix().toLower();
  static const QStringList kRaster = {QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                      QStringLiteral("bmp"),  QStringLiteral("png"),
                                      QStringLiteral("webp"), QStringLiteral("gif"),
                                      QStringLiteral("tif"),  QStringLiteral("tiff")};
  PictureFile picture;
  const bool raster = kRaster.contains(ext);
  if (raster)
    picture.kind = GraphicKind::Bitmap;  // or JPEG, once the content is seen
  else if (ext == u"ico")
    picture.kind = GraphicKind::Icon;
  else if (ext == u"emf" || ext == u"wmf")
    picture.kind = GraphicKind::Metafile;
  if (fileInfo.isDir()) fail(QStringLiteral("%1 是文件夹，不是图片文件").arg(named(path)));
  if (picture.kind == GraphicKind::None) {
    if (fileInfo.suffix().isEmpty())
      fail(QStringLiteral("图片文件 %1 没有扩展名，无法识别图片格式").arg(named(path)));
    fail(QStringLiteral("无法识别图片文件 %1 的格式（.%2）").arg(named(path), fileInfo.suffix()));
  }
  if (!fileInfo.exists()) fail(QStringLiteral("找不到图片文件 %1").arg(named(path)));

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    fail(QStringLiteral("无法打开图片文件 %1（%2）").arg(named(path), file.errorString()));
  if (file.size() > kMaxFileBytes) fail(QStringLiteral("图片文件 %1 太大").arg(named(path)));
  picture.bytes = file.readAll();
  // A .jpg whose content is no other format (damaged, empty) is reported as a damaged JPEG.
  const bool jpegName = ext == u"jpg" || ext == u"jpeg";
  if (raster &&
      (looksLikeJpeg(picture.bytes) || (jpegName && !looksLikeOtherRaster(picture.bytes))))
    picture.kind = GraphicKind::Jpeg;
  try {
    picture.graphic = Graphic::decode(picture.kind, picture.bytes, atLeast);
  } catch (const DecoderError& e) {
    fail(QStringLiteral("图片文件 %1 已损坏：%2").arg(named(path), toQString(e.message())));
  }
  return picture;
}

}  // namespace

PictureFile readPictureFile(const QString& path) { return readFile(path, QSize()); }

QImage loadPicture(const QString& path, QSize atLeast) {
  return readFile(path, atLeast).graphic.toImage();
}

}  // namespace kelpo
