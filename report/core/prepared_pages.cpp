// Prepared pages: page records, reading and writing their object streams, drawing them at any
// scale on any paint device, link hit tests, and the prepared-report file.
#include "report/core/prepared_pages.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

#include "platform/shell.h"
#include "platform/text.h"
#include "report/core/addin_registry.h"
#include "report/core/memo_view.h"
#include "report/core/report.h"
#include "report/core/view_painting.h"
#include "report/expr/engine_state.h"
#include "report/expr/names.h"

namespace kelpo::report {

namespace {

// The geometry drawing scales and restores, kept across a Paint that may fail half-way.
struct Geometry {
  std::int32_t x, y, dx, dy, gapX, gapY;
  float frameWidth;
};
// Copies the same seven fields that restoreGeometryOf writes back, so a field added to Geometry
// must be added to both functions.
Geometry geometryOf(const TfrView& v) {
  return {v.x, v.y, v.dx, v.dy, v.gapX, v.gapY, v.frameWidth};
}
void restoreGeometryOf(TfrView& v, const Geometry& g) {
  v.x = g.x, v.y = g.y, v.dx = g.dx, v.dy = g.dy;
  v.gapX = g.gapX, v.gapY = g.gapY, v.frameWidth = g.frameWidth;
}

// A function-local static that holds a plain compressor from first use; setCompressor puts a plain
// one back when given null, so this slot never becomes empty through these two functions.
std::unique_ptr<TfrCompressor>& compressorSlot() {
  static std::unique_ptr<TfrCompressor> slot = std::make_unique<TfrCompressor>();
  return slot;
}

// Makes the engine's mode and current page what drawing needs, and puts them back after.
class OutputScope {
 public:
  // Saves the engine's document mode and current page, then switches the mode to Output; the
  // current page is left alone here, and callers install their own page after creating the scope.
  OutputScope() : mode_(frDocMode()), page_(frCurPage()) { frDocMode() = TfrDocMode::Output; }
  // Runs on every exit, including when reading or painting throws, so the engine never stays in
  // Output mode or on the page a caller installed.
  ~OutputScope() {
    frDocMode() = mode_;
    frCurPage() = page_;
  }
  // Copying is removed so the saved state is put back exactly once.
  OutputScope(const OutputScope&) = delete;
  OutputScope& operator=(const OutputScope&) = delete;

 private:
  TfrDocMode mode_;
  TfrPage* page_;
};

// The scaled box of a view enlarged by `grow` pixels on each side, kept within QRect's range
// whatever the geometry.
QRect scaledBox(const TfrView& v, double sx, double sy, double ox, double oy, int grow) {
  // Clamps to ±1e9 before rounding so the conversion to int cannot overflow: x = 1'000'000 at sx =
  // 5000 gives 5e9, drawn as 1e9. Width and height grow by 2 * grow so the box extends `grow` on
  // every side.
  auto within = [](double d) { return roundEven(std::clamp(d, -1e9, 1e9)); };
  return QRect(within(v.x * sx + ox - grow), within(v.y * sy + oy - grow),
               within(v.dx * sx + 2.0 * grow), within(v.dy * sy + 2.0 * grow));
}

// A prefix test on the upper-cased name, since rfind at position 0 only matches at the start:
// "urlHome" qualifies, "myURL" does not.
bool startsWithUrl(const std::string& name) { return upperName(name).rfind("URL", 0) == 0; }

// Prepared objects come from files: geometry, spacing and font sizes far beyond any paper are
// damage, refused before they reach the drawing arithmetic.
void checkPlausible(const TfrView& v) {
  constexpr std::int32_t kMaxUnits = 1'000'000;  // about 277 m
  // Compares in 64 bits, so every int32 field is widened before the test.
  auto within = [](std::int64_t value, std::int64_t limit) {
    return value >= -limit && value <= limit;
  };
  bool ok = within(v.x, kMaxUnits) && within(v.y, kMaxUnits) && within(v.dx, kMaxUnits) &&
            within(v.dy, kMaxUnits) && within(v.gapX, kMaxUnits) && within(v.gapY, kMaxUnits) &&
            v.frameWidth >= -kMaxUnits && v.frameWidth <= kMaxUnits;
  // Memos also have their font size and both spacings limited.
  if (auto* m = dynamic_cast<const TfrMemoView*>(&v))
    ok = ok && within(m->font.size, 5000) && within(m->lineSpacing, kMaxUnits) &&
         within(m->characterSpacing, kMaxUnits);
  // Thrown before the view is added; readObjects then frees its half-built page and leaves the
  // record's cached page as it was.
  if (!ok) throw StreamError("prepared page: object " + v.name + " has impossible geometry");
}
}  // namespace

// The reference stays valid only until the next setCompressor, which destroys the object it refers
// to.
TfrCompressor& frCompressor() { return *compressorSlot(); }
void setCompressor(std::unique_ptr<TfrCompressor> replacement) {
  compressorSlot() = replacement ? std::move(replacement) : std::make_unique<TfrCompressor>();
}

// A throwaway page whose changePaper computes the metrics for these paper settings; only its
// prnInfo is kept.
void computePageMetrics(TfrEMFPage& page) {
  TfrPage scratch;
  scratch.changePaper(page.pgSize, page.pgWidth, page.pgHeight, page.pgBin, page.orientation);
  page.prnInfo = scratch.prnInfo;
}

TfrEMFPages::~TfrEMFPages() = default;

// Also re-arms draw-failure reporting, so the new pages can report one failure again.
void TfrEMFPages::clear() {
  pages_.clear();
  drawFailureReported_ = false;
}

// The stream starts with the version byte, which readObjects takes as the version of all records
// that follow it.
std::unique_ptr<TfrEMFPage> TfrEMFPages::makePage(const TfrPage& tp) const {
  auto p = std::make_unique<TfrEMFPage>();
  p->pgSize = static_cast<std::int16_t>(tp.pgSize);
  p->pgWidth = tp.pgWidth;
  p->pgHeight = tp.pgHeight;
  p->orientation = tp.orientation;
  p->pgBin = tp.pgBin;
  p->useMargins = tp.useMargins;
  p->margins = {tp.marginLeft, tp.marginTop, tp.marginRight, tp.marginBottom};
  p->prnInfo = tp.prnInfo;
  p->stream.u8(kPreparedVersion);
  return p;
}

void TfrEMFPages::firePageAdded() {
  // The page number is whatever the engine holds when the page is added.
  const int pageNo = frEngine().pageNo;
  // Uses the engine's current report, or this list's own report when the engine has none.
  TfrReport* current = frCurReport() ? frCurReport() : report_;
  if (current && current->OnBeginPage) current->OnBeginPage(pageNo);
  TfrReport* master = frMasterReport();
  // The master report also gets the event, unless it is the report already called, so no report
  // hears it twice.
  if (master && master != current && master->OnBeginPage) master->OnBeginPage(pageNo);
}

void TfrEMFPages::add(const TfrPage& tp) { insert(count(), tp); }

void TfrEMFPages::insert(int index, const TfrPage& tp) {
  // Out-of-range positions are clamped: -3 inserts first and count() + 5 appends. The event fires
  // only once the page is in the list.
  index = std::clamp(index, 0, count());
  pages_.insert(pages_.begin() + index, makePage(tp));
  firePageAdded();
}

void TfrEMFPages::remove(int index) {
  // An index outside the list is ignored.
  if (index >= 0 && index < count()) pages_.erase(pages_.begin() + index);
}

void TfrEMFPages::readObjects(int index) {
  TfrEMFPage& rec = (*this)[index];
  auto page = std::make_unique<TfrPage>();
  page->pgSize = rec.pgSize;
  page->pgWidth = rec.pgWidth;
  page->pgHeight = rec.pgHeight;
  page->orientation = rec.orientation;
  page->pgBin = rec.pgBin;
  page->useMargins = rec.useMargins;
  page->marginLeft = rec.margins[0];
  page->marginTop = rec.margins[1];
  page->marginRight = rec.margins[2];
  page->marginBottom = rec.margins[3];
  page->prnInfo = rec.prnInfo;
  // The scope restores the previous current page even when a record fails to load.
  OutputScope scope;
  // The page being built is the engine's current page while its views are created and loaded.
  frCurPage() = page.get();
  TfrReader r(rec.stream.data());
  // An empty stream yields a page with no objects.
  if (!r.atEnd()) {
    // The leading version byte applies to every record in the stream.
    const TfrStreamContext ctx{r.u8(), false};
    while (!r.atEnd()) {
      const std::uint8_t typ = r.u8();
      std::unique_ptr<TfrView> view;
      // An add-in record carries its class name as a string before its data.
      if (typ == gtAddIn)
        view = createAddInView(r.readString(ctx.version));
      else
        view = createBuiltInView(typ);
      // The page being built is freed, and rec.page keeps its previous value because it is only
      // assigned at the end.
      if (!view) throw StreamError("unknown object type in a prepared page");
      view->loadFromStream(r, ctx);
      checkPlausible(*view);
      view->templateMode = true;
      // The record's text is what is drawn.
      view->memo1 = view->memo;
      // A memo that follows its text's width learns it by being drawn once.
      if (auto* memo = dynamic_cast<TfrMemoView*>(view.get()); memo && (memo->flags & flAutoSize)) {
        // Measured here, at load time, so that culling in draw and hit tests already see the
        // memo's measured box.
        withScratchCanvas([&](QPainter& canvas) { memo->Paint(canvas); });
      }
      page->objects.push_back(std::move(view));
    }
  }
  // Assigned only after every record has been read and checked.
  rec.page = std::move(page);
}

void TfrEMFPages::writeObjects(int index) {
  TfrEMFPage& rec = (*this)[index];
  // A page whose objects are not cached keeps its stream unchanged.
  if (!rec.page) return;
  TfrWriter w;
  w.u8(kPreparedVersion);
  for (const auto& v : rec.page->objects) {
    // Refreshes memo1 from memo, as readObjects does, before each record is written.
    v->memo1 = v->memo;
    v->writePreparedRecord(w);
  }
  // The old stream is replaced only after every record has been written.
  rec.stream = std::move(w);
}

void TfrEMFPages::releaseObjects(int index) { (*this)[index].page.reset(); }

void TfrEMFPages::draw(int index, QPainter& canvas, const QRect& rect) {
  TfrEMFPage& rec = (*this)[index];
  QPaintDevice* device = canvas.device();
  const int devType = device ? device->devType() : 0;
  const bool printing = devType == QInternal::Printer;
  OutputScope scope;
  // A hidden page drops its cached objects and draws nothing.
  if (!rec.visible) {
    rec.page.reset();
    return;
  }
  // Objects are read on first use; reader errors propagate to the caller.
  if (!rec.page) readObjects(index);
  frCurPage() = rec.page.get();
  // A page with no printable size draws nothing, which also keeps the divisions below away from
  // zero.
  if (rec.prnInfo.pw <= 0 || rec.prnInfo.ph <= 0) return;
  // Scales layout units to the target rectangle: a rect 800 pixels wide for pw = 1600 gives sx =
  // 0.5.
  const double sx = static_cast<double>(rect.width()) / rec.prnInfo.pw;
  const double sy = static_cast<double>(rect.height()) / rec.prnInfo.ph;
  // Everything is drawn onto printers and recorded pictures; on screens only what shows.
  const bool cull = !printing && devType != QInternal::Picture;
  QRect visibleArea = canvas.hasClipping() ? canvas.clipBoundingRect().toAlignedRect()
                                           : QRect(0, 0, device ? device->width() : 0,
                                                   device ? device->height() : 0);
  // Joins the area with its inverse-transformed copy, so an object is kept if its box meets the
  // area in either device or logical coordinates.
  if (cull && canvas.transform().isInvertible())
    visibleArea = canvas.transform().inverted().mapRect(visibleArea) | visibleArea;
  // Every object leaves the painter as it found it; only one that fails may not, and the
  // painter is then put back to the state saved here. (A saved state per object would cost a
  // PDF page a pair of graphics-state operators around every object.)
  canvas.save();
  for (const auto& v : rec.page->objects) {
    if (cull) {
      // Boxes are widened by 10 pixels before the test, so objects just at the edge of the area
      // are still drawn.
      const QRect area = scaledBox(*v, sx, sy, rect.left(), rect.top(), 10);
      if (!area.intersects(visibleArea)) continue;
    }
    // Set before every Paint because the same cached views are drawn at different scales and
    // offsets.
    v->scaleX = sx;
    v->scaleY = sy;
    v->offsetX = rect.left();
    v->offsetY = rect.top();
    v->printing = printing;
    // A failing object may leave the painter and its own geometry half changed: both are put
    // back, and the page goes on without it.
    const Geometry saved = geometryOf(*v);
    try {
      v->Paint(canvas);
    } catch (const std::exception& e) {
      // Restoring and saving again puts the painter back to the page's starting state and keeps
      // one saved state on the stack for the next failure and for the final restore.
      restoreGeometryOf(*v, saved);
      canvas.restore();
      canvas.save();
      // Only the first failure is reported until clear or loadFromStream re-arms the flag; an
      // empty handler is skipped.
      if (!drawFailureReported_) {
        drawFailureReported_ = true;
        if (auto& handler = frDrawFailureHandler()) handler(index, v->name, e.what());
      }
    }
  }
  canvas.restore();
}

TfrDrawFailureHandler& frDrawFailureHandler() {
  static TfrDrawFailureHandler handler;
  return handler;
}

void TfrEMFPages::exportPage(int index) {
  // Always re-reads the stream, replacing any cached objects; the fresh objects are freed again
  // once exported.
  readObjects(index);
  OutputScope scope;
  TfrEMFPage& rec = (*this)[index];
  frCurPage() = rec.page.get();
  for (const auto& v : rec.page->objects) v->Export();
  rec.page.reset();
}

TfrHitResult TfrEMFPages::hitTest(int index, QPoint point, bool isClick) {
  TfrEMFPage& rec = (*this)[index];
  if (!rec.page) readObjects(index);
  // Margins come from the file: the arithmetic is done in floating point.
  double sx = 1, sy = 1, ox = 0, oy = 0;
  const TfrPrnInfo& m = rec.prnInfo;
  const auto& mg = rec.margins;
  // Without margins the page is stretched to the printable area: ppw = 1000 with margins 50 and 50
  // and pw = 900 gives sx = 1.0, offset by the left margin plus ofpx. With margins the scale stays
  // 1 and the offset 0.
  if (!rec.useMargins && m.pw > 0 && m.ph > 0) {
    sx = (static_cast<double>(m.ppw) - mg[0] - mg[2]) / m.pw;
    sy = (static_cast<double>(m.pph) - mg[1] - mg[3]) / m.ph;
    ox = static_cast<double>(mg[0]) + m.ofpx;
    oy = static_cast<double>(mg[1]) + m.ofpy;
  }
  TfrHitResult result;
  TfrReport* report = frCurReport() ? frCurReport() : report_;
  auto& objects = rec.page->objects;
  // Walks from last to first because later objects are drawn on top; the first hit ends the
  // search.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    TfrView& v = **it;
    const QRect area = scaledBox(v, sx, sy, ox, oy, 0);
    if (!area.contains(point)) continue;
    result.found = true;
    const bool link = startsWithUrl(v.name);
    if (isClick) {
      // The click handler may set handled; a link is still followed afterwards.
      if (report && report->OnObjectClick) report->OnObjectClick(v, result.handled);
      if (link) {
        // A tag without '@' is opened by the shell; one with '@' is returned to the caller as an
        // in-report link.
        if (engineFind(v.tag, '@') == std::string::npos) {
          shellOpen(toQString(v.tag));
          result.handled = true;
        } else {
          result.link = v.tag;
        }
      }
    } else {
      int cursor = 0;
      if (report && report->OnMouseOverObject) report->OnMouseOverObject(v, cursor);
      if (link) {
        result.handCursor = true;
        result.link = v.tag;
      }
    }
    break;
  }
  return result;
}

std::string TfrEMFPages::saveToStream() const {
  TfrWriter w;
  // The flag is written into the file so the loader knows whether to decompress the page data.
  const bool compress = frCompressor().enabled;
  w.u8(kPreparedVersion);
  w.u8(compress ? 1 : 0);
  std::string printer = report_ ? report_->printerName : std::string();
  // The printer model's name, when there is one, takes the place of the report's.
  if (TfrPrinterModel* model = printerModel()) printer = model->printerName();
  w.writeString(printer);
  w.i32(count());
  for (const auto& p : pages_) {
    // Reserves room for the offset of the next entry; it is patched below with the absolute
    // position after this entry's data, which the loader takes as the entry's end.
    const std::size_t next = w.placeholder();
    w.i16(p->pgSize);
    w.i32(p->pgWidth);
    w.i32(p->pgHeight);
    w.u8(p->orientation);
    w.i32(p->pgBin);
    w.u8(p->useMargins ? 1 : 0);
    for (std::int32_t m : p->margins) w.i32(m);
    if (compress) {
      std::string packed;
      frCompressor().Compress(p->stream.data(), packed);
      w.bytes(packed);
    } else {
      w.bytes(p->stream.data());
    }
    w.patchI32(next, static_cast<std::int32_t>(w.pos()));
  }
  w.u8(report_ ? report_->info.generatorVersion : 88);
  return w.take();
}

namespace {
// The end of one page entry: at or after the entry's fixed fields, within the file.
std::size_t entryEnd(std::int32_t next, const TfrReader& r) {
  // Rejects negative offsets, offsets before the fixed fields just read (they would give a
  // negative length) and offsets past the end of the data.
  if (next < 0 || static_cast<std::size_t>(next) < r.pos() ||
      static_cast<std::size_t>(next) > r.size())
    throw StreamError("prepared report: bad page entry position");
  return static_cast<std::size_t>(next);
}

// A page of the oldest layout: one picture covering the page, holding the page's metafile.
void oldestLayoutPage(TfrEMFPage& page, std::string_view metafile) {
  // The picture spans the page's printable size and is stretched, so the metafile fills whatever
  // box the page is drawn into.
  TfrPictureView picture;
  picture.x = picture.y = 0;
  picture.dx = page.prnInfo.pw;
  picture.dy = page.prnInfo.ph;
  picture.graphicKind = 2;
  picture.graphicData = std::string(metafile);
  picture.flags = flStretched;
  picture.writePreparedRecord(page.stream);
}
}  // namespace

void TfrEMFPages::loadFromStream(std::string_view data) {
  TfrReader r(data);
  // Only 24 to 31 count as a version byte; any other first byte means the file has none, so
  // reading restarts at 0 with version 0.
  int ver = r.u8();
  if (ver < 24 || ver > 31) {
    r.seek(0);
    ver = 0;
  }
  const std::uint8_t compressed = r.u8();
  std::vector<std::unique_ptr<TfrEMFPage>> loaded;
  std::string printer;
  std::uint8_t generator = 0;
  bool haveGenerator = false;
  // Flag 0 stores page data plainly; 1 and 255 both pass it through the decompressor. Any other
  // value selects the oldest layout, read again from the start.
  if (compressed == 0 || compressed == 1 || compressed == 255) {
    printer = r.readString(ver);
    const std::int32_t n = r.i32();
    if (n < 0) throw StreamError("prepared report: bad page count");
    for (std::int32_t k = 0; k < n; ++k) {
      auto page = std::make_unique<TfrEMFPage>();
      const std::int32_t next = r.i32();
      page->pgSize = r.i16();
      page->pgWidth = r.i32();
      page->pgHeight = r.i32();
      page->orientation = r.u8();
      // Before version 24 there is no bin (it becomes -1) and no margins (they stay zero).
      page->pgBin = ver >= 24 ? r.i32() : -1;
      page->useMargins = r.u8() != 0;
      if (ver >= 24)
        for (std::int32_t& m : page->margins) m = r.i32();
      const std::size_t end = entryEnd(next, r);
      // The entry's data runs from the end of its fixed fields to the offset written at its start.
      std::string_view bytes = r.view(end - r.pos());
      if (compressed != 0) {
        std::string unpacked;
        frCompressor().Decompress(bytes, unpacked);
        page->stream.bytes(unpacked);
      } else {
        page->stream.bytes(bytes);
      }
      computePageMetrics(*page);
      loaded.push_back(std::move(page));
    }
    generator = r.u8();
    haveGenerator = true;
  } else {
    r.seek(0);
    TfrStrings names = r.readStringList(0);
    if (!names.empty()) printer = names.front();
    const std::int32_t n = r.i32();
    if (n < 0) throw StreamError("prepared report: bad page count");
    for (std::int32_t k = 0; k < n; ++k) {
      auto page = std::make_unique<TfrEMFPage>();
      const std::int32_t next = r.i32();
      page->pgSize = r.i16();
      page->pgWidth = r.i32();
      page->pgHeight = r.i32();
      page->orientation = r.u8();
      page->useMargins = r.u8() != 0;
      const std::size_t end = entryEnd(next, r);
      std::string_view metafile = r.view(end - r.pos());
      computePageMetrics(*page);
      // The rebuilt stream holds the version byte, then a single picture record carrying the old
      // page's metafile.
      page->stream.u8(kPreparedVersion);
      oldestLayoutPage(*page, metafile);
      loaded.push_back(std::move(page));
    }
  }
  // Only a file read to its end replaces the pages.
  pages_ = std::move(loaded);
  drawFailureReported_ = false;
  if (report_) {
    // An empty printer name leaves the report's printer as it is.
    if (!printer.empty()) report_->setPrinter(printer);
    if (haveGenerator) report_->info.generatorVersion = generator;
  }
}

}  // namespace kelpo::report
