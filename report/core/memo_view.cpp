// Memo layout and drawing: expansion for output, wrapping on the scratch canvas, heights for the
// build engine, split parts, and painting with alignment, spacing, rotation and rule lines.
#include "report/core/memo_view.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "platform/text.h"
#include "report/core/band.h"
#include "report/core/line_breaking.h"
#include "report/core/pdf_text_layer.h"
#include "report/core/report.h"
#include "report/core/view_painting.h"
#include "report/expr/engine_state.h"
#include "report/expr/memo_expand.h"
#include "report/expr/parser.h"

namespace kelpo::report {

QPaintDevice& scratchDevice() {
  static QImage image = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);  // 96 dpi
    img.setDotsPerMeterY(3780);
    return img;
  }();
  return image;
}

void withScratchCanvas(const std::function<void(QPainter&)>& draw) {
  auto& shared = static_cast<QImage&>(scratchDevice());
  if (!shared.paintingActive()) {
    QPainter canvas(&shared);
    draw(canvas);
    return;
  }
  QImage own(1, 1, QImage::Format_RGB32);
  own.setDotsPerMeterX(3780);
  own.setDotsPerMeterY(3780);
  QPainter canvas(&own);
  draw(canvas);
}

TfrStrings& wrappedLines() {
  static TfrStrings lines;
  return lines;
}

std::vector<double>& wrappedWidths() {
  static std::vector<double> widths;
  return widths;
}

TfrExportFilter*& frCurrentExportFilter() {
  static TfrExportFilter* filter = nullptr;
  return filter;
}

QFont memoFont(const TfrFont& font, int pixelHeight, int characterSpacing) {
  QFont f(toQString(font.name));
  // Qt needs a positive size; beyond a few thousand pixels glyphs are only costly.
  f.setPixelSize(std::clamp(pixelHeight, 1, 4096));
  f.setItalic(font.style & 1);
  f.setBold(font.style & 2);
  f.setUnderline(font.style & 4);
  f.setStrikeOut(font.style & 8);
  if (characterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, characterSpacing);
  return f;
}

int scratchFontHeight(int pointSize) { return roundEven(pointSize * 96.0 / 72.0); }

namespace {

struct ScratchKey {
  std::string name;
  int pixelHeight, style, spacing;
  bool operator==(const ScratchKey&) const = default;
};

struct ScratchKeyHash {
  std::size_t operator()(const ScratchKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.name);
    for (int v : {k.pixelHeight, k.style, k.spacing})
      h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(v));
    return h;
  }
};

}  // namespace

const TfrScratchFont& scratchFont(const TfrFont& font, int pixelHeight, int characterSpacing) {
  // A new QFont finds its font engine again and its metrics start empty; a report draws the
  // same few fonts thousands of times, so each is made once. Memos one after another mostly
  // share their font: the last one found is tried first.
  using Cache = std::unordered_map<ScratchKey, TfrScratchFont, ScratchKeyHash>;
  static Cache cache;
  static const Cache::value_type* last = nullptr;
  const int style = font.style & 15;
  if (last && last->first.pixelHeight == pixelHeight && last->first.style == style &&
      last->first.spacing == characterSpacing && last->first.name == font.name)
    return last->second;
  ScratchKey key{font.name, pixelHeight, style, characterSpacing};
  auto it = cache.find(key);
  if (it == cache.end()) {
    if (cache.size() > 512) cache.clear();
    it =
        cache
            .emplace(std::move(key), makeScratchFont(memoFont(font, pixelHeight, characterSpacing)))
            .first;
  }
  last = &*it;
  return it->second;
}

TfrScratchFont makeScratchFont(const QFont& font) {
  QFontMetricsF metrics(font, &scratchDevice());
  const double maxWidth = metrics.maxWidth();
  return {font, std::move(metrics), maxWidth};
}

namespace {

// Code page 1251 upper case of a single-byte code (Latin and Cyrillic letters).
unsigned upper1251(unsigned c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 224 && c <= 255) return c - 32;
  if (c == 184) return 168;
  return c;
}
bool isVowel(unsigned c) {
  switch (c) {
    case 168:
    case 192:
    case 197:
    case 200:
    case 206:
    case 211:
    case 219:
    case 221:
    case 222:
    case 223:
      return true;
    default:
      return false;
  }
}
bool isSign(unsigned c) { return c == 218 || c == 220; }
bool isSeparator(unsigned c) { return c == 32 || c == 44 || c == 45 || c == 46; }

// A line of engine text laid out once on the scratch canvas: the byte offset and the x position
// of every character, so that any run of characters is measured without converting or shaping
// it again.
class MeasuredLine {
 public:
  MeasuredLine(std::string_view text, const QString& converted, const QFont& font)
      : text_(text), q_(converted) {
    for (std::size_t pos = 0; pos < text.size(); pos += engineCharSize(text, pos))
      bytes_.push_back(pos);
    bytes_.push_back(text.size());
    // 4-byte characters from lead byte 0x90 on lie beyond the basic plane (two UTF-16 units).
    units_.reserve(bytes_.size());
    int unit = 0;
    for (std::size_t i = 0; i + 1 < bytes_.size(); ++i) {
      units_.push_back(unit);
      const auto lead = static_cast<unsigned char>(text[bytes_[i]]);
      unit += (bytes_[i + 1] - bytes_[i] == 4 && lead >= 0x90) ? 2 : 1;
    }
    units_.push_back(unit);
    if (unit != q_.size()) {
      // Malformed bytes convert unevenly: convert character by character instead.
      QString rebuilt;
      for (std::size_t i = 0; i + 1 < bytes_.size(); ++i) {
        units_[i] = static_cast<int>(rebuilt.size());
        rebuilt += toQString(text.substr(bytes_[i], bytes_[i + 1] - bytes_[i]));
      }
      units_.back() = static_cast<int>(rebuilt.size());
      q_ = rebuilt;
    }
    // Line breaks are measured as spaces: the layout stays one line (runs never span them).
    for (QChar& c : q_)
      if (c == u'\r' || c == u'\n') c = u' ';
    QTextLayout layout(q_, font, &scratchDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    xs_.reserve(units_.size());
    for (int u : units_) xs_.push_back(line.isValid() ? line.cursorToX(u) : 0.0);
  }
  int count() const { return static_cast<int>(bytes_.size()) - 1; }
  unsigned char first(int i) const { return static_cast<unsigned char>(text_[bytes_[i]]); }
  bool single(int i) const { return bytes_[i + 1] - bytes_[i] == 1; }
  std::string_view slice(int from, int to) const {
    return text_.substr(bytes_[from], bytes_[to] - bytes_[from]);
  }
  double width(int from, int to) const { return xs_[to] - xs_[from]; }
  // The converted text (line breaks as spaces) and where character i starts in it.
  const QString& converted() const { return q_; }
  int unit(int i) const { return units_[static_cast<std::size_t>(i)]; }

 private:
  std::string_view text_;
  QString q_;
  std::vector<std::size_t> bytes_;
  std::vector<int> units_;
  std::vector<double> xs_;
};

bool isBreakChar(unsigned char c) { return c == '\r' || c == '\n'; }

// An upper bound of the width of a line, from the widest glyph of the face for printable ASCII
// and one em for Chinese characters and full-width forms (which every Chinese face sets square);
// infinity for anything else, which must be measured.
double widthBound(const QString& text, const TfrScratchFont& sf) {
  const double ascii = sf.maxWidth, em = sf.font.pixelSize();
  const double spacing = std::abs(sf.font.letterSpacing());
  double bound = 0;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x20 && u < 0x7F)
      bound += ascii;
    else if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) ||
             (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF01 && u <= 0xFF5E))
      bound += std::max(em, ascii);
    else
      return std::numeric_limits<double>::infinity();
    bound += spacing;
  }
  return bound;
}

// Whether a line drawn at `start`, `at` (layout units; `width` its measured width, 0 when not
// measured) surely leaves no ink outside `clip` (device pixels) once mapped by `toDevice`.
bool lineInside(const QString& text, int start, int at, int width, const TfrScratchFont& sf,
                const QTransform& toDevice, const QRect& clip) {
  const QFontMetricsF& fm = sf.metrics;
  double w = width > 0 ? width : widthBound(text, sf);
  if (!std::isfinite(w)) w = fm.horizontalAdvance(text);
  // Only the end glyphs can reach past the advance of a line of upright text; their bearings
  // say by how much. A glyph outside the basic plane is given a quarter of an em.
  double left = 0, right = 0;
  if (!text.isEmpty()) {
    const double guess = sf.font.pixelSize() * 0.25;
    const QChar first = text.front(), last = text.back();
    left = first.isSurrogate() ? guess : std::max(0.0, -fm.leftBearing(first));
    right = last.isSurrogate() ? guess : std::max(0.0, -fm.rightBearing(last));
  }
  const QRectF ink(start - left, at, w + left + right, fm.height());
  return QRectF(clip).contains(toDevice.mapRect(ink));
}

// A painter state saved for a scope, put back however the scope is left.
class SavedPainter {
 public:
  explicit SavedPainter(QPainter& painter) : painter_(painter) { painter_.save(); }
  ~SavedPainter() { painter_.restore(); }
  SavedPainter(const SavedPainter&) = delete;
  SavedPainter& operator=(const SavedPainter&) = delete;

 private:
  QPainter& painter_;
};

// Keeps what drawing a memo's lines changes on a painter and puts it back, without a saved
// painter state (which a PDF page records, with the clip, around every memo). The font is left
// as the memo set it: whatever draws text sets its font first, and a font set again finds its
// glyphs again (a page of memos in one face would do so twice for every memo).
class TextStateKeeper {
 public:
  explicit TextStateKeeper(QPainter& painter)
      : painter_(painter),
        transform_(painter.transform()),
        pen_(painter.pen()),
        mode_(painter.backgroundMode()) {}
  ~TextStateKeeper() {
    painter_.setTransform(transform_);
    painter_.setPen(pen_);
    painter_.setBackgroundMode(mode_);
  }
  TextStateKeeper(const TextStateKeeper&) = delete;
  TextStateKeeper& operator=(const TextStateKeeper&) = delete;

 private:
  QPainter& painter_;
  QTransform transform_;
  QPen pen_;
  Qt::BGMode mode_;
};

}  // namespace

std::vector<int> hyphenationPoints(const std::vector<unsigned>& codes) {
  std::vector<int> points;
  const int n = static_cast<int>(codes.size());
  if (n < 4) return points;
  std::vector<unsigned> u(codes.size());
  std::transform(codes.begin(), codes.end(), u.begin(), upper1251);
  for (int i = 2; i <= n - 2; ++i) {
    const unsigned c = u[i - 1], next = u[i], after = u[i + 1];
    bool allowed;
    if (isVowel(c))
      allowed = isVowel(next) || isVowel(after);
    else if (isSign(c))
      allowed = !isSeparator(after);
    else
      allowed = !isVowel(next) && !isSign(next) && isVowel(after);
    if (allowed) points.push_back(i);
  }
  return points;
}

void wrapLine(std::string_view line, int width, const QFont& font, bool wordBreak, TfrStrings& out,
              std::vector<double>* widths) {
  wrapLine(line, width, makeScratchFont(font), wordBreak, out, widths);
}

void wrapLine(std::string_view line, int width, const TfrScratchFont& sf, bool wordBreak,
              TfrStrings& out, std::vector<double>* widths) {
  const QFont& font = sf.font;
  const QFontMetricsF& fm = sf.metrics;
  const QString converted = toQString(line);
  const bool hasBreak = std::any_of(
      line.begin(), line.end(), [](char c) { return isBreakChar(static_cast<unsigned char>(c)); });
  if (!hasBreak) {
    // A line that surely fits is taken whole without shaping it at all; its width is measured
    // only if drawing needs it (kUnmeasured).
    const double bound = widthBound(converted, sf);
    if (bound <= width) {
      out.emplace_back(line).push_back(kParagraphMark);
      if (widths) widths->push_back(kUnmeasured);
      return;
    }
    // A line that fits is taken whole: measured once, never laid out character by character.
    const double whole = fm.horizontalAdvance(converted);
    if (whole <= width || line.size() <= 1 || engineCharSize(line, 0) == line.size()) {
      out.emplace_back(line).push_back(kParagraphMark);
      if (widths) widths->push_back(whole);
      return;
    }
  }
  const MeasuredLine m(line, converted, font);
  const int n = m.count();
  // Chinese text breaks between ideographs and around punctuation by the rules its readers
  // expect; text without it keeps the word wrap exactly.
  std::vector<bool> cjkBreak;
  if (hasCjk(m.converted())) {
    const std::vector<bool> byUnit = cjkBreakOpportunities(m.converted());
    cjkBreak.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) cjkBreak[static_cast<std::size_t>(i)] = byUnit[m.unit(i)];
  }
  const double hyphen = wordBreak ? fm.horizontalAdvance(QStringLiteral("-")) : 0.0;
  auto take = [&](int from, int to, bool paragraphEnd, std::string_view suffix = {}) {
    std::string& s = out.emplace_back(m.slice(from, to));
    s.append(suffix);
    if (paragraphEnd) s.push_back(kParagraphMark);
    if (widths) widths->push_back(m.width(from, to) + (suffix.empty() ? 0.0 : hyphen));
  };
  int lineStart = 0;
  int segStart = 0;
  while (segStart <= n) {
    // One segment: up to the next CR or LF.
    int segEnd = segStart;
    while (segEnd < n && !(m.single(segEnd) && isBreakChar(m.first(segEnd)))) ++segEnd;
    int lastHyphenStart = -1;
    for (;;) {
      // The first character whose inclusive prefix is wider than the width: prefix widths only
      // grow, so it is found by galloping and then bisection (measuring stays proportional to
      // the output line, not to the whole paragraph); spaces are never measured, so it moves to
      // the next non-space character.
      int lo = lineStart, hi = segEnd;
      for (int len = 1; lineStart + len < segEnd; len *= 2) {
        if (m.width(lineStart, lineStart + len) > width) {
          hi = lineStart + len - 1;
          break;
        }
        lo = lineStart + len;
      }
      while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (m.width(lineStart, mid + 1) > width)
          hi = mid;
        else
          lo = mid + 1;
      }
      int k = lo;
      while (k < segEnd && m.single(k) && m.first(k) == ' ') ++k;
      if (k >= segEnd) break;
      if (!cjkBreak.empty()) {
        // The last allowed break at or before the first character that does not fit; the
        // spaces before it stay behind. Without one the line breaks as plain text does.
        int at = k;
        while (at > lineStart && !cjkBreak[static_cast<std::size_t>(at)]) --at;
        int end = at;
        while (end > lineStart && m.single(end - 1) && m.first(end - 1) == ' ') --end;
        if (at > lineStart && end > lineStart) {
          take(lineStart, end, false);
          lineStart = at;
          continue;
        }
      }
      int lastSpace = -1;
      for (int j = k - 1; j >= lineStart; --j)
        if (m.single(j) && m.first(j) == ' ') {
          lastSpace = j;
          break;
        }
      if (wordBreak) {
        const int wordStart = lastSpace >= 0 ? lastSpace + 1 : lineStart;
        int wordEnd = k;
        while (wordEnd < segEnd &&
               !(m.single(wordEnd) && std::string_view(" ,-.").find(static_cast<char>(
                                          m.first(wordEnd))) != std::string_view::npos))
          ++wordEnd;
        std::vector<unsigned> codes;
        for (int j = wordStart; j < wordEnd; ++j) codes.push_back(m.single(j) ? m.first(j) : 0u);
        int breakAt = -1;
        for (int p : hyphenationPoints(codes)) {
          const int at = wordStart + p;
          if (at > lineStart && at <= k && m.width(lineStart, at) + hyphen <= width) breakAt = at;
        }
        // The same position twice means the word cannot be shortened further.
        if (breakAt > 0 && breakAt != lastHyphenStart) {
          take(lineStart, breakAt, false, "-");
          lineStart = lastHyphenStart = breakAt;
          continue;
        }
      }
      if (lastSpace >= 0) {
        take(lineStart, lastSpace, false);
        lineStart = lastSpace + 1;
      } else {
        // A first character wider than the line stays on it: the break comes after it.
        const int at = k > lineStart ? k : k + 1;
        if (at >= segEnd) break;
        take(lineStart, at, false);
        lineStart = at;
      }
    }
    if (segEnd >= n) break;
    // A CR or LF ends the line as a paragraph; the whole run of them is skipped.
    take(lineStart, segEnd, true);
    int next = segEnd;
    while (next < n && m.single(next) && isBreakChar(m.first(next))) ++next;
    lineStart = segStart = next;
  }
  take(lineStart, n, true);
}

// ---- the memo view

namespace {
std::string joined(const TfrStrings& lines) { return joinLines(lines); }
bool hasMark(const std::string& s) { return s.find(kParagraphMark) != std::string::npos; }
}  // namespace

void TfrMemoView::runScript() {
  if (frScriptRunner()) frScriptRunner()(*this);
}

void TfrMemoView::expandText() { memo1 = ExpandMemo(memo, this, (flags & flTextOnly) != 0); }

void TfrMemoView::ApplyHighlight() {
  highlighted_ = false;
  if (highlightCondition.empty()) return;
  bool on = false;
  try {
    on = frParser().Evaluate(highlightCondition).toFloat() != 0;
  } catch (...) {
    // A faulty condition simply does not highlight.
  }
  if (!on) return;
  highlighted_ = true;
  savedStyle_ = font.style;
  savedColor_ = font.color;
  savedFill_ = fillColor;
  font.style = highlightStyle;
  font.color = highlightColor;
  fillColor = highlightFill;
}

void TfrMemoView::RestoreHighlight() {
  if (!highlighted_) return;
  highlighted_ = false;
  font.style = savedStyle_;
  font.color = savedColor_;
  fillColor = savedFill_;
}

void TfrMemoView::WrapMemo(bool templateLayout) {
  TfrStrings& lines = wrappedLines();
  std::vector<double>& widths = wrappedWidths();
  const bool rotated = alignment & 4;
  const int px = scratchFontHeight(font.size);
  // Turned text runs along the height, between the vertical gaps.
  const int available = rotated ? dy - 2 * gapY : dx - 2 * gapX;
  lineHeight = lineSpacing + px;
  const int gap = rotated ? gapX : gapY;
  const bool wordWrap = flags & flWordWrap, wordBreak = flags & flWordBreak;
  auto setHeight = [&] {
    const std::int64_t height = static_cast<std::int64_t>(lines.size()) * lineHeight + 2 * gap;
    textHeight = static_cast<std::int32_t>(std::clamp<std::int64_t>(height, INT32_MIN, INT32_MAX));
  };
  std::string key = font.name;
  key += '\0';
  for (long long v : {static_cast<long long>(font.size), static_cast<long long>(font.style & 15),
                      static_cast<long long>(characterSpacing), static_cast<long long>(available),
                      static_cast<long long>(wordWrap) * 2 + wordBreak,
                      static_cast<long long>(alreadyWrapped) * 2 + templateLayout}) {
    key += std::to_string(v);
    key += ',';
  }
  for (const std::string& line : memo1) {
    key += std::to_string(line.size());
    key += ':';
    key += line;
  }
  if (key == wrapCache_.key) {
    lines = wrapCache_.lines;
    widths = wrapCache_.widths;
    setHeight();
    return;
  }
  lines.clear();
  widths.clear();
  const TfrScratchFont& sf = scratchFont(font, px, characterSpacing);
  auto measured = [&](const std::string& line) {
    std::string bare = line;
    bare.erase(std::remove(bare.begin(), bare.end(), kParagraphMark), bare.end());
    return sf.metrics.horizontalAdvance(toQString(bare));
  };
  if (templateLayout && memo1.size() == 1 && !memo1[0].empty() && memo1[0][0] == '[') {
    const double w = measured(memo1[0]);
    if (w > available) {
      lines.push_back(memo1[0] + kParagraphMark);
      widths.push_back(w);
    }
  }
  if (lines.empty()) {
    for (const std::string& line : memo1) {
      if (alreadyWrapped) {
        lines.push_back(line);
        widths.push_back(kUnmeasured);
      } else if (wordWrap) {
        wrapLine(line, available, sf, wordBreak, lines, &widths);
      } else {
        lines.push_back(line + kParagraphMark);
        widths.push_back(kUnmeasured);
      }
    }
  }
  setHeight();
  wrapCache_ = {std::move(key), lines, widths};
}

std::int32_t TfrMemoView::CalcHeight() {
  drawMode = drCalcHeight;
  const std::int32_t x0 = x, dx0 = dx;
  PrepareDrawing();
  runScript();
  std::int32_t result = 0;
  if (visible) {
    memo1 = memo;
    if (!BeforePrintHook()) expandText();
    ApplyHighlight();
    ApplyScale();
    alreadyWrapped = std::any_of(memo1.begin(), memo1.end(), hasMark);
    WrapMemo();
    result = textHeight;
    const bool suppress = flags & flSuppressRepeated;
    const std::string text = joined(memo1);
    if (suppress && text == lastValue) result = 0;
    if (suppress && !frEngine().finalPass) lastValue = text;
    RestoreGeometry();
    RestoreHighlight();
  }
  x = x0, dx = dx0;
  return result;
}

std::int32_t TfrMemoView::MinHeight() {
  return roundEven(frameWidth * 2.0) + lineSpacing + 2 * gapY + scratchFontHeight(font.size);
}

std::int32_t TfrMemoView::RemainHeight() {
  const int frame = roundEven(frameWidth * 2.0);
  const int step = lineSpacing + scratchFontHeight(font.size);
  // A memo whose lines take no room holds no whole line to subtract.
  if (step <= 0) return 2 * gapY + frame;
  return 2 * gapY + frame + (dy - frame - 2 * gapY) % step;
}

void TfrMemoView::EmitPrepared(TfrWriter& stream) {
  const std::int32_t x0 = x, y0 = y, dx0 = dx, dy0 = dy;
  const std::uint8_t align0 = bandAlign;
  PrepareDrawing();
  clipped = true;
  if (drawMode == drAll) runScript();
  bool hookChanged = false;
  if (drawMode == drAll) {
    TfrReport* report = frCurReport();
    if (report && report->OnBeforePrint) {
      memo1 = memo;
      hookChanged = BeforePrintHook();
    }
  }
  if (drawMode != drPart && !hookChanged) expandText();
  if (visible) {
    ApplyHighlight();
    TfrStrings fullWrapped;
    if (drawMode == drPart) {
      ApplyScale();
      alreadyWrapped = std::any_of(memo1.begin(), memo1.end(), hasMark);
      if (!memo1.empty() && memo1.back() == std::string(1, kParagraphMark)) memo1.pop_back();
      WrapMemo();
      fullWrapped = wrappedLines();
      // Count the lines whose bottom fits, as drawing in clipped mode would.
      withScratchCanvas(
          [&](QPainter& counter) { drawText(counter, fullWrapped, nullptr, drawRect, {}); });
      memo1.assign(fullWrapped.begin(), fullWrapped.begin() + linesDrawn);
      if (std::none_of(memo1.begin(), memo1.end(), hasMark))
        memo1.push_back(std::string(1, kParagraphMark));
      RestoreGeometry();
    }
    const std::string savedTag = tag;
    tag = expandedTag();
    if (parent && bandAlign == 6) y = parent->y;
    if (parent && bandAlign == 4 && parent->vertical()) {
      dx = parent->dx;
      bandAlign = 0;
    }
    const bool suppress = flags & flSuppressRepeated;
    const std::string text = joined(memo1);
    if (!(suppress && text == lastValue)) {
      writePreparedRecord(stream);
      if (suppress) lastValue = text;
    }
    if (drawMode == drPart)
      memo1.assign(fullWrapped.begin() + std::min<std::size_t>(linesDrawn, fullWrapped.size()),
                   fullWrapped.end());
    tag = savedTag;
    RestoreHighlight();
  }
  x = x0, y = y0, dx = dx0, dy = dy0;
  bandAlign = align0;
  clipped = false;
  drawMode = drAll;
}

std::int32_t TfrMemoView::CalcTextWidth(QPainter*) {
  const QFontMetricsF& fm =
      scratchFont(font, scratchFontHeight(font.size), characterSpacing).metrics;
  std::string text = joined(memo1);
  text.erase(std::remove(text.begin(), text.end(), kParagraphMark), text.end());
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
    text.resize(text.size() - 2);
  double widest = 0;
  for (const std::string& line : splitLines(text))
    widest = std::max(widest, fm.horizontalAdvance(toQString(line)));
  return roundEven(widest + frameWidth + 2 * gapX + 1);
}

namespace {

// The scale and offset a view is drawn with (templates are drawn at scale 1).
struct DrawScale {
  double sx, sy;
  int ox, oy;
};
DrawScale drawScaleOf(const TfrView& v) {
  if (frDocMode() == TfrDocMode::Template) return {1.0, 1.0, 0, 0};
  return {v.scaleX, v.scaleY, v.offsetX, v.offsetY};
}

}  // namespace

void TfrMemoView::drawRuleLines(QPainter& canvas) {
  // The rules sit under the lines of text, which are placed in layout units: they are placed
  // the same way and mapped, so they stay under the text at every scale.
  const TfrSavedGeometry& g = savedGeometry();
  const DrawScale s = drawScaleOf(*this);
  const int px = scratchFontHeight(font.size);
  const int step = lineSpacing + px;
  if (step <= 0) return;
  const int gap = roundEven(g.gapY) + roundEven(g.frameWidth / 2.0) / 2;
  QPen pen(colorFromValue(frameColor), std::max(0, roundEven(frameWidth)));
  if (roundEven(frameWidth) <= 1) pen.setWidth(0);
  canvas.save();
  canvas.setPen(pen);
  // Rules below the device are not drawn (a damaged height may ask for a million of them).
  const int bottom = canvas.device() ? canvas.device()->height() : INT_MAX;
  for (int i = 0; i < g.dy / step; ++i) {
    const double unitY = double(g.y) + gap + double(i) * step + 2 + px;
    const std::int64_t ly64 = roundEven(unitY * s.sy) + std::int64_t(s.oy);
    if (canvas.transform().isIdentity() && ly64 > bottom) break;
    const int ly = static_cast<int>(std::clamp<std::int64_t>(ly64, INT_MIN, INT_MAX));
    canvas.drawLine(x, ly, x + dx - 1, ly);
  }
  canvas.restore();
}

void TfrMemoView::drawText(QPainter& canvas, const TfrStrings& lines,
                           const std::vector<double>* widths, const QRect& clip,
                           const QTransform& toDevice) {
  linesDrawn = 0;
  const int px = scratchFontHeight(font.size);
  const TfrScratchFont& sf = scratchFont(font, px, characterSpacing);
  const QFontMetricsF& fm = sf.metrics;
  const bool rotated = alignment & 4;
  const int halign = alignment & 3;
  const int valign = (alignment >> 3) & 3;
  // The text rectangle: the drawing rectangle less one pixel at the left, two at the right and
  // one at the bottom (right and bottom exclusive).
  const int rl = drawRect.left() + 1, rt = drawRect.top();
  const int rr = drawRect.right() + 1 - 2, rb = drawRect.bottom() + 1 - 1;
  const QRect textRect(QPoint(rl, rt), QPoint(rr - 1, rb - 1));
  const int rectW = drawRect.width(), rectH = drawRect.height();
  const int th = textHeight;
  const int step = lineSpacing + px;
  int bx = x, by = y;
  if (!clipped) {
    if (!rotated) {
      if (valign == 1) by += (rectH - th) / 2;
      if (valign == 2) by = rb - th - 1;
    } else {
      if (valign == 1) bx += (rectW - th) / 2;
      if (valign == 2) bx = drawRect.right() + 1 - th;
    }
  }
  std::int64_t pos = static_cast<std::int64_t>(rotated ? bx : by) + (rotated ? gapX : gapY);
  // A line is shown whole or not at all: none starts before the text rectangle or ends past it.
  const std::int64_t before = rotated ? rl - 1 : rt;
  const std::int64_t beyond = rotated ? rr : rb;
  TfrExportFilter* filter = exporting ? frCurrentExportFilter() : nullptr;
  const bool drawing = !exporting && !clipped;
  // First where each line goes, then the drawing: whether the lines need the clip is known only
  // once all of them are placed.
  struct PlacedLine {
    QString text;
    std::string line;  // without its paragraph mark, for an export filter
    int index, at, start, width, extra, spaces;
    bool justify;
  };
  std::vector<PlacedLine> placed;
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i < count; ++i) {
    if (!exporting && pos + px > beyond) break;
    const int at = static_cast<int>(std::clamp<std::int64_t>(pos, INT_MIN, INT_MAX));
    if (drawing && pos < before) {
      pos += step;
      continue;
    }
    pos += step;
    ++linesDrawn;
    if (clipped || (!drawing && !filter)) continue;
    std::string line = lines[static_cast<std::size_t>(i)];
    const bool paragraphEnd = line.empty() || hasMark(line);
    line.erase(std::remove(line.begin(), line.end(), kParagraphMark), line.end());
    QString q = toQString(line);
    const int spaces = static_cast<int>(q.count(u' ') + q.count(QChar(0xA0)));
    const bool justify = halign == 3 && spaces > 0 && !paragraphEnd;
    // A left-aligned line that is not stretched or turned needs no width.
    double measured = widths && static_cast<std::size_t>(i) < widths->size()
                          ? (*widths)[static_cast<std::size_t>(i)]
                          : kUnmeasured;
    if (measured == kUnmeasured && (halign != 0 || justify || rotated || filter))
      measured = fm.horizontalAdvance(q);
    const int tw = measured == kUnmeasured ? 0 : roundEven(measured);
    int start;  // along the line: x for normal lines, y (bottom-up) for rotated ones
    if (!rotated) {
      switch (halign) {
        case 1:
          start = x + rectW - gapX - tw - 1;
          break;
        case 2:
          start = x + gapX + (rectW - 2 * gapX - tw) / 2;
          break;
        default:
          start = x + gapX;
          break;
      }
    } else {
      switch (halign) {
        case 1:
          start = y + gapY + tw;
          break;
        case 2:
          start = rb - gapY - (rectH - 2 * gapY - tw) / 2 - 1;
          break;
        default:
          start = rb - gapY;
          break;
      }
    }
    const int extra = (rotated ? rectH - 2 * gapY : rectW - 2 * gapX) - tw;
    placed.push_back({std::move(q), filter ? std::move(line) : std::string(), i, at, start, tw,
                      extra, spaces, justify});
  }
  if (placed.empty()) return;

  if (filter) {
    const auto mapX = [&](int v) { return roundEven(toDevice.map(QPointF(v, 0)).x()); };
    const auto mapY = [&](int v) { return roundEven(toDevice.map(QPointF(0, v)).y()); };
    const QRect mapped(QPoint(mapX(textRect.left()), mapY(textRect.top())),
                       QPoint(mapX(textRect.right() + 1) - 1, mapY(textRect.bottom() + 1) - 1));
    for (const PlacedLine& p : placed) {
      std::uint16_t frames = frameTyp;
      if (p.index > 0) frames &= ~8;
      if (p.index < count - 1) frames &= ~2;
      filter->OnText(mapped, rotated ? mapX(p.at) : mapX(p.start),
                     rotated ? mapY(p.start) : mapY(p.at), p.line, *this, frames);
    }
    return;
  }
  if (!drawing) return;

  // The common memo, plain lines that stay inside the box, is drawn without a clip path or a
  // saved painter state of its own: on a PDF page those cost more than the text itself.
  const bool plain =
      !rotated && !(flags & flRTLReading) &&
      std::none_of(placed.begin(), placed.end(), [](const PlacedLine& p) { return p.justify; });
  const bool inside = plain && std::all_of(placed.begin(), placed.end(), [&](const PlacedLine& p) {
                        return lineInside(p.text, p.start, p.at, p.width, sf, toDevice, clip);
                      });
  // Set before any state is saved, so that it stays for the memos after this one.
  if (canvas.font() != sf.font) canvas.setFont(sf.font);
  std::optional<TextStateKeeper> keeper;
  std::optional<SavedPainter> saved;
  if (inside) {
    keeper.emplace(canvas);
  } else {
    saved.emplace(canvas);
    canvas.setClipRect(clip, Qt::IntersectClip);
  }
  canvas.setTransform(toDevice, true);
  canvas.setPen(colorFromValue(font.color));
  canvas.setBackgroundMode(Qt::TransparentMode);
  for (const PlacedLine& p : placed) {
    const QString& q = p.text;
    notePdfText(canvas, q, sf.font);
    if (plain) {
      // The common line needs no state of its own: one text output at its baseline.
      canvas.drawText(QPointF(p.start, p.at + fm.ascent()), q);
      continue;
    }
    const SavedPainter lineState(canvas);
    if (rotated) {
      canvas.translate(p.at, p.start);
      canvas.rotate(-90);
    } else {
      canvas.translate(p.start, p.at);
    }
    const double ascent = fm.ascent();
    if (p.justify) {
      // The extra width goes to the spaces, the first ones taking the remainder.
      int seen = 0;
      double along = 0;
      int from = 0;
      for (int c = 0; c <= q.size(); ++c) {
        if (c < q.size() && q[c] != u' ' && q[c] != QChar(0xA0)) continue;
        canvas.drawText(QPointF(along, ascent), q.mid(from, c - from));
        if (c == q.size()) break;
        along += fm.horizontalAdvance(q.mid(from, c - from + 1));
        along += p.extra / p.spaces + (seen < p.extra % p.spaces ? 1 : 0);
        ++seen;
        from = c + 1;
      }
    } else if (flags & flRTLReading) {
      canvas.drawText(QRectF(0, 0, std::max(p.width, 1) + 2.0, fm.height()),
                      Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextForceRightToLeft |
                          Qt::TextDontClip,
                      q);
    } else {
      canvas.drawText(QPointF(0, ascent), q);
    }
  }
}

void TfrMemoView::Paint(QPainter& canvas) {
  const bool autoWidth = flags & flAutoSize;
  const bool rotated = alignment & 4;
  if (autoWidth && frDocMode() == TfrDocMode::Output && !memo1.empty()) {
    const std::int32_t w = CalcTextWidth();
    if (rotated) {
      dy = w;
    } else {
      if (alignment & 1) x -= w - dx;
      dx = w;
    }
  }
  const std::int32_t x0 = x, dx0 = dx;
  PrepareDrawing();
  clipped = false;
  // Everything about the text is decided in layout units, whatever the scale of this drawing:
  // the breaks, the widths, which lines fit. Only the mapping to the device changes.
  const double sx = scaleX, sy = scaleY;
  const std::int32_t ox = offsetX, oy = offsetY;
  auto atUnitScale = [&](const std::function<void()>& work) {
    scaleX = scaleY = 1.0;
    offsetX = offsetY = 0;
    ApplyScale();
    work();
    RestoreGeometry();
    scaleX = sx, scaleY = sy, offsetX = ox, offsetY = oy;
  };
  TfrStrings text;
  std::vector<double> widths;
  if (!memo1.empty()) {
    alreadyWrapped = std::any_of(memo1.begin(), memo1.end(), hasMark);
    const bool markOnly = memo1.back() == std::string(1, kParagraphMark);
    atUnitScale([&] {
      if (autoWidth) dx += 100;
      TfrStrings expanded;
      if (markOnly) {
        expanded = memo1;
        memo1.pop_back();
      }
      WrapMemo(frDocMode() == TfrDocMode::Template);
      if (markOnly) memo1 = std::move(expanded);
    });
    text.swap(wrappedLines());
    widths.swap(wrappedWidths());
  }
  ApplyScale();
  if (!exporting) {
    PaintBackground(canvas);
    PaintFrame(canvas);
    if (flags & flUnderlines) drawRuleLines(canvas);
  }
  const QRect clip(QPoint(drawRect.left() + 1, drawRect.top()),
                   QPoint(drawRect.right() - 2, drawRect.bottom() - 1));
  RestoreGeometry();
  const DrawScale s = drawScaleOf(*this);
  const QTransform toDevice(s.sx, 0, 0, s.sy, s.ox, s.oy);
  atUnitScale([&] { drawText(canvas, text, &widths, clip, toDevice); });
  x = x0, dx = dx0;
}

void TfrMemoView::Export() {
  exporting = true;
  try {
    withScratchCanvas([&](QPainter& canvas) { Paint(canvas); });
  } catch (...) {
    exporting = false;
    throw;
  }
  exporting = false;
}

}  // namespace kelpo::report
