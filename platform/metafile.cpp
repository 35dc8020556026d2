// Metafiles are converted to SVG by kelpo-metafile-converter (enhanced metafiles by libemf2svg,
// old-style ones by libwmf's SVG device) and drawn with Qt Svg. Neither converter guards
// itself against damaged files, so every record is first checked here and by libUEMF's record
// checks (metafile_records.cpp), and the conversion runs in a process of its own with limits on
// time, memory and output: a fault the checks miss ends that process, never Kelpo.
#include "platform/metafile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "platform/confined_process.h"
#include "platform/error.h"
#include "platform/metafile_records.h"
#include "platform/picture.h"
#include "platform/text.h"

namespace kelpo {
namespace {

constexpr std::uint32_t kEmfHeaderType = 1;
constexpr std::uint32_t kEmfEof = 14;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kEmfMinHeader = 88;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kPlaceableSize = 22;
constexpr int kWmfHeaderSize = 18;
// A picture of a report or a recipe is never larger than this many pixels a side; a damaged
// frame claiming more would make every drawing of it enormous.
constexpr int kMaxSide = 10000;
// Images made from a metafile for display stay within this many pixels a side.
constexpr int kMaxImageSide = 2048;

[[noreturn]] void damaged(const char* reason) {
  throw DecoderError(
      fromQString(QStringLiteral("图元文件已损坏（%1）").arg(QString::fromUtf8(reason))));
}

std::uint32_t u32(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<std::uint32_t>(b.constData() + at);
}
std::int32_t i32(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<std::int32_t>(b.constData() + at);
}
std::uint16_t u16(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<std::uint16_t>(b.constData() + at);
}
std::int16_t i16(const QByteArray& b, qsizetype at) {
  return qFromLittleEndian<std::int16_t>(b.constData() + at);
}

bool isEnhanced(const QByteArray& b) {
  return b.size() >= qsizetype(kEmfMinHeader) && u32(b, 0) == kEmfHeaderType &&
         u32(b, 40) == kEmfSignature;
}

QSize checkedSize(double w, double h) {
  const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
  if (!(w > 0 && h > 0) || iw <= 0 || ih <= 0) damaged("图片尺寸为零");
  if (iw > kMaxSide || ih > kMaxSide) damaged("图片尺寸过大");
  return {iw, ih};
}

// A bitmap inside a record is drawn at the size its header claims, whatever data follows: a
// run-length bitmap of a few bytes can claim 20000 x 20000 pixels. `at` is the bitmap header's
// offset in the record of `size` bytes.
void checkBitmapHeader(const QByteArray& b, qsizetype record, std::uint64_t at,
                       std::uint64_t size) {
  if (at + 12 > size) return;  // no header there; the record checks judge the rest
  const std::int64_t width = i32(b, record + qsizetype(at) + 4);
  const std::int64_t height = i32(b, record + qsizetype(at) + 8);
  if (u32(b, record + qsizetype(at)) < 40) return;  // an old core header: 16-bit sizes
  if (std::uint64_t(width < 0 ? -width : width) * std::uint64_t(height < 0 ? -height : height) >
      kMaxPicturePixels)
    damaged("图片尺寸过大");
}

// Where the bitmap header's offset field lies in the enhanced records that carry a bitmap.
qsizetype enhancedBitmapOffsetField(std::uint32_t type) {
  switch (type) {
    case 76:   // bit block transfer
    case 77:   // stretched block transfer
    case 78:   // masked block transfer
    case 114:  // alpha blend
    case 116:  // transparent block transfer
      return 84;
    case 79:  // parallelogram block transfer
      return 96;
    case 80:  // bits to device
    case 81:  // stretched bits
      return 48;
    case 93:  // monochrome pattern brush
    case 94:  // bitmap pattern brush
      return 16;
    default:
      return 0;
  }
}

// Every record must lie inside the data, pass libUEMF's check of its own fields, and the
// records must end with an end-of-file record.
void checkEnhancedRecords(const QByteArray& b) {
  const std::uint32_t headerSize = u32(b, 4);
  if (headerSize < kEmfMinHeader || headerSize % 4 != 0 || headerSize > std::uint32_t(b.size()))
    damaged("文件头大小不对");
  // The header's own offset/size pairs (the description, a pixel format when the header is
  // long enough to hold one) must lie inside the header: the converter reads them unchecked.
  auto inHeader = [&](std::uint64_t offset, std::uint64_t bytes) {
    return bytes == 0 || (offset >= kEmfMinHeader && offset + bytes <= headerSize);
  };
  if (!inHeader(u32(b, 64), std::uint64_t(u32(b, 60)) * 2)) damaged("文件头说明不对");
  if (headerSize >= 100 && !inHeader(u32(b, 92), u32(b, 88))) damaged("文件头不对");
  qsizetype at = 0;
  for (;;) {
    if (b.size() - at < 8) damaged("记录不完整");
    const std::uint32_t type = u32(b, at), size = u32(b, at + 4);
    if (size < 8 || size % 4 != 0 || size > std::uint64_t(b.size() - at)) damaged("记录长度不对");
    // The check reads the record it is given in place; a copy gives it aligned memory.
    const QByteArray record = b.mid(at, size);
    if (!metafile_records::enhancedRecordSound(record.constData())) damaged("记录内容不对");
    if (const qsizetype field = enhancedBitmapOffsetField(type); field && field + 8 <= size) {
      // A bitmap is there when its header's size (the field after the offset) is not zero.
      if (u32(b, at + field + 4) != 0) checkBitmapHeader(b, at, u32(b, at + field), size);
    }
    if (type == kEmfEof) return;
    at += size;
  }
}

QSize enhancedSize(const QByteArray& b) {
  // The frame is in hundredths of a millimetre, both edges inclusive.
  const double fw = double(i32(b, 32)) - i32(b, 24), fh = double(i32(b, 36)) - i32(b, 28);
  if (fw > 0 && fh > 0) return checkedSize(fw * 96 / 2540, fh * 96 / 2540);
  const double bw = double(i32(b, 16)) - i32(b, 8) + 1, bh = double(i32(b, 20)) - i32(b, 12) + 1;
  return checkedSize(bw, bh);
}

struct WmfLayout {
  qsizetype headerAt = 0;  // of the standard header, after the placeable one when present
  bool placeable = false;
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
  std::uint16_t inch = 0;
};

WmfLayout wmfLayout(const QByteArray& b) {
  WmfLayout l;
  if (b.size() >= 4 && u32(b, 0) == kPlaceableKey) {
    if (b.size() < kPlaceableSize + kWmfHeaderSize) damaged("文件头不完整");
    l.placeable = true;
    l.left = i16(b, 6), l.top = i16(b, 8), l.right = i16(b, 10), l.bottom = i16(b, 12);
    l.inch = u16(b, 14);
    l.headerAt = kPlaceableSize;
  }
  if (b.size() - l.headerAt < kWmfHeaderSize) damaged("不是图元文件");
  const std::uint16_t type = u16(b, l.headerAt), words = u16(b, l.headerAt + 2);
  if ((type != 1 && type != 2) || words != kWmfHeaderSize / 2) damaged("不是图元文件");
  return l;
}

// Where the bitmap starts in the old-style records that carry one (0 when none does): after
// the record's size and function and the parameters before the bitmap.
int oldBitmapAt(std::uint16_t function, std::uint64_t bytes) {
  switch (function) {
    case 0x0F43:  // stretched bitmap
      return 6 + 22;
    case 0x0B41:  // stretched block transfer: with a bitmap unless the record is this short
      return bytes > 6 + 22 ? 6 + 20 : 0;
    case 0x0940:  // block transfer, likewise
      return bytes > 6 + 18 ? 6 + 16 : 0;
    case 0x0D33:  // bitmap to device
      return 6 + 18;
    case 0x0142:  // bitmap pattern brush
      return 6 + 4;
    default:
      return 0;
  }
}

// Returns the size of the largest record, in 16-bit words.
std::uint32_t checkWmfRecords(const QByteArray& b, const WmfLayout& l) {
  const char* limit = b.constData() + b.size();
  qsizetype at = l.headerAt + kWmfHeaderSize;
  std::uint32_t largest = 0;
  for (;;) {
    if (b.size() - at < 6) damaged("记录不完整");
    const std::uint64_t bytes = std::uint64_t(u32(b, at)) * 2;
    const std::uint16_t function = u16(b, at + 4);
    if (bytes < 6 || bytes > std::uint64_t(b.size() - at)) damaged("记录长度不对");
    if (!metafile_records::oldRecordSound(b.constData() + at, limit)) damaged("记录内容不对");
    if (const int bitmapAt = oldBitmapAt(function, bytes))
      checkBitmapHeader(b, at, bitmapAt, bytes);
    largest = std::max(largest, u32(b, at));
    if (function == 0) return largest;  // end of file
    at += static_cast<qsizetype>(bytes);
  }
}

// The converter is built beside Kelpo's programs, and installed as a helper that no user runs
// (lib/kelpo/ beside the programs' bin/).
QString converterProgram() {
  const QDir programs(executableFolder());
  for (const QString& path :
       {programs.filePath(QStringLiteral("kelpo-metafile-converter")),
        programs.filePath(QStringLiteral("../lib/kelpo/kelpo-metafile-converter"))})
    if (QFileInfo(path).isExecutable()) return QDir::cleanPath(path);
  damaged("找不到图元文件转换程序");
}

struct Conversion {
  QByteArray svg;
  double width = 0, height = 0;
};

Conversion convert(const QByteArray& bytes, const QStringList& arguments) {
  ProcessLimits limits;
  limits.wallMilliseconds = 5000;
  limits.cpuSeconds = 5;
  limits.maxOutputBytes = 64u * 1024 * 1024;
  const ProcessResult run = runConfined(converterProgram(), arguments, bytes, limits);
  switch (run.outcome) {
    case ProcessResult::Outcome::NotStarted:
      damaged("无法启动转换程序");
    case ProcessResult::Outcome::TimedOut:
      damaged("转换超时");
    case ProcessResult::Outcome::OutputTooLarge:
      damaged("转换结果过大");
    case ProcessResult::Outcome::Crashed:
      damaged("转换程序异常结束");
    case ProcessResult::Outcome::Exited:
      break;
  }
  if (run.exitCode != 0) damaged("无法转换");
  const qsizetype lineEnd = run.output.indexOf('\n');
  const QList<QByteArray> head = run.output.left(lineEnd).split(' ');
  Conversion c;
  bool wOk = false, hOk = false;
  if (lineEnd < 0 || head.size() != 3 || head[0] != "KELPO-SVG") damaged("无法转换");
  c.width = head[1].toDouble(&wOk);
  c.height = head[2].toDouble(&hOk);
  if (!wOk || !hOk) damaged("无法转换");
  c.svg = run.output.mid(lineEnd + 1);
  if (c.svg.isEmpty()) damaged("无法转换");
  return c;
}

}  // namespace

Metafile Metafile::decode(const QByteArray& bytes) {
  Metafile m;
  if (bytes.isEmpty()) damaged("没有数据");
  if (isEnhanced(bytes)) {
    checkEnhancedRecords(bytes);
    m.enhanced_ = true;
    m.size_ = enhancedSize(bytes);
    m.svg_ = convert(bytes, {QStringLiteral("emf")}).svg;
  } else {
    const WmfLayout layout = wmfLayout(bytes);
    const std::uint32_t largest = checkWmfRecords(bytes, layout);
    // libwmf sizes its record buffer by the header's largest-record field; a damaged header
    // claiming gigabytes gets the size the records really have.
    QByteArray patched = bytes;
    qToLittleEndian<std::uint32_t>(largest, patched.data() + layout.headerAt + 12);
    QStringList arguments{QStringLiteral("wmf")};
    if (layout.placeable) {
      if (layout.inch == 0) damaged("文件头不对");
      for (int v : {int(layout.left), int(layout.top), int(layout.right), int(layout.bottom),
                    int(layout.inch)})
        arguments << QString::number(v);
    }
    const Conversion c = convert(patched, arguments);
    m.size_ = checkedSize(c.width, c.height);
    m.svg_ = c.svg;
  }
  m.renderer_ = std::make_shared<QSvgRenderer>(m.svg_);
  if (!m.renderer_->isValid()) damaged("无法转换");
  return m;
}

void Metafile::draw(QPainter& canvas, const QRectF& target) const {
  if (renderer_) renderer_->render(&canvas, target);
}

QImage Metafile::toImage() const {
  // Metafiles are drawings: one that claims a huge frame is shown smaller, not refused.
  const QSize size = size_.width() > kMaxImageSide || size_.height() > kMaxImageSide
                         ? size_.scaled(kMaxImageSide, kMaxImageSide, Qt::KeepAspectRatio)
                         : size_;
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter canvas(&image);
  canvas.setRenderHint(QPainter::Antialiasing);
  draw(canvas, QRectF(image.rect()));
  return image;
}

}  // namespace kelpo
