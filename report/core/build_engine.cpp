/*
 * Builds a whole report into prepared pages. BuildAll makes this engine the current one, runs each
 * dialog page's script, initialises the report pages, caches field references and registers
 * aggregate calls, then forms each visible page in order; for a multiple report it repeats this
 * for every record of the report dataset. TfrPageRun::FormPage prints the title, headers, the
 * nested data loop (DoLoop), the summary and the last footers, while NewPage and NewColumn open
 * fresh space and repeat headers. While a run is recording, ShowBand appends bands to a play list
 * instead of printing them, and PlayRecording prints that list later, page by page. HandleError
 * keeps only the first error of a build and terminates the master report.
 */
#include "report/core/build_engine.h"

#include <QCoreApplication>
#include <algorithm>

#include "platform/text.h"
#include "report/core/report.h"
#include "report/expr/datasets.h"
#include "report/expr/engine_strings.h"
#include "report/expr/names.h"
#include "report/expr/parser.h"

namespace kelpo::report {

namespace {

constexpr int kErrorCalculating = 55200;
constexpr int kErrorReport = 55201;
constexpr int kErrorObject = 55202;
// StackBand silently ignores bands once this many are waiting on the stack.
constexpr std::size_t kMaxStackedBands = 100;

// Empty until setPageScriptRunner is called; while it is empty, RunScript on a page does nothing.
TfrBuildEngine::PageScriptRunner& pageScriptRunner() {
  static TfrBuildEngine::PageScriptRunner runner;
  return runner;
}

// The page index lives in the shared engine state, which band output also reads and writes.
int& pageNo() { return frEngine().pageNo; }

}  // namespace

// Set at the start of BuildAll; the destructor clears it only while it still points to the engine
// being destroyed.
TfrBuildEngine*& frBuild() {
  static TfrBuildEngine* engine = nullptr;
  return engine;
}

// Nothing runs for an object with no script or when no script runner is installed.
void TfrBuildEngine::RunScript(TfrView& view) {
  if (!view.script.empty() && frScriptRunner()) frScriptRunner()(view);
}

void TfrBuildEngine::RunScript(TfrPage& page) {
  if (!page.script.empty() && pageScriptRunner()) pageScriptRunner()(page);
}

void TfrBuildEngine::setPageScriptRunner(PageScriptRunner runner) {
  pageScriptRunner() = std::move(runner);
}

TfrBuildEngine::AggregateHooks& TfrBuildEngine::aggregateHooks() {
  static AggregateHooks hooks;
  return hooks;
}

// One run per report page, created in page order with the page's index.
TfrBuildEngine::TfrBuildEngine(TfrReport* r) : report(r), masterReport(r) {
  for (int i = 0; i < report->pages.count(); ++i)
    pages.push_back(std::make_unique<TfrPageRun>(this, report->pages[i], i));
}

TfrBuildEngine::~TfrBuildEngine() {
  if (frBuild() == this) frBuild() = nullptr;
}

TfrPageRun* TfrBuildEngine::runOf(const TfrPage* page) {
  for (auto& p : pages)
    if (p->page == page) return p.get();
  return nullptr;
}

// Prepared pages always belong to the master report, so a report built under another master writes
// into its master's list.
TfrEMFPages& TfrBuildEngine::prepared() { return masterReport->emfPages; }

// Set by STOPREPORT, HandleError or the report itself; either report being terminated stops every
// build loop.
bool TfrBuildEngine::terminated() const { return report->terminated || masterReport->terminated; }

void TfrBuildEngine::AddPreparedPage(TfrPageRun* run) {
  // Adding a prepared page fires the begin-page event.
  prepared().add(*run->page);
}

// With no current page only finalPass is refreshed. For each data level, nullopt means the page
// has no such band, while a present band yields its dataset, which may be null.
void TfrBuildEngine::syncState() {
  TfrEngineState& s = frEngine();
  s.finalPass = report->finalPass;
  if (!curPage) return;
  s.curY = curPage->curY;
  s.pageBottom = curPage->curBottomY;
  s.pageRight = curPage->rightEdge;
  s.current = curPage->currentPos;
  s.column = curPage->columnPos;
  auto level = [&](int type) -> std::optional<TfrDataset*> {
    TfrBand* b = curPage->bands[type];
    if (!b || !b->exists()) return std::nullopt;
    return b->dataset;
  };
  s.masterData = level(btMasterData);
  s.detailData = level(btDetailData);
  s.subDetailData = level(btSubDetailData);
  s.crossData = level(btCrossData);
}

// Only the first error after BuildAll's reset is recorded. The text joins the current object's
// memo lines, the report name, the object name and the exception message with "\r", and the master
// report is terminated so every loop stops.
void TfrBuildEngine::HandleError(const std::exception& e) {
  if (handledError) return;
  std::string text = frLoadStr(kErrorCalculating);
  TfrView* view = frCurView();
  if (view)
    for (const std::string& line : view->memo) text += "\r" + line;
  text += "\r\r" + frLoadStr(kErrorReport) + " " + fromQString(report->objectName()) + "\r";
  if (view) text += frLoadStr(kErrorObject) + " " + view->name + "\r";
  text += "\r";
  text += e.what();
  frEngine().errorText = text;
  frEngine().errorFlag = true;
  handledError = true;
  masterReport->terminated = true;
}

// Returns true only for the names it handles. NEWPAGE and NEWCOLUMN only count requests on the
// current band; its Print applies them after the band's script has run.
bool TfrBuildEngine::CallFunction(const std::string& name, const Value& p1, Value& result) {
  if (name == "STOPREPORT") {
    masterReport->terminated = true;
    report->terminated = true;
    return true;
  }
  if (name == "NEWPAGE") {
    if (curBand) ++curBand->forceNewPage;
    return true;
  }
  if (name == "NEWCOLUMN") {
    if (curBand) ++curBand->forceNewColumn;
    return true;
  }
  if (name == "SHOWBAND") {
    // The argument names the band; an expression giving the name works too.
    std::string bandName = p1.toText();
    TfrBand* found = nullptr;
    auto findByName = [&](const std::string& wanted) {
      for (auto& run : pages)
        for (int t = 0; t < kBandTypeCount && !found; ++t)
          for (TfrBand* b = run->bands[t]; b && !found; b = b->next)
            if (b->view && sameName(b->view->name, wanted)) found = b;
    };
    findByName(bandName);
    if (!found) findByName(frParser().Evaluate(bandName).toText());
    if (found) {
      // Print makes the shown band current, so the caller's band is put back afterwards.
      TfrBand* saved = curBand;
      found->Print();
      curBand = saved;
    }
    result = Value();
    return true;
  }
  return false;
}

// --- pages ---------------------------------------------------------------------------------

std::int32_t TfrPageRun::ColumnFooterHeight() const {
  // FormPage sets this only while the report summary prints, so the summary's fit check reserves
  // no room for a column footer.
  if (columnFooterZero_) return 0;
  const TfrBand* f = bands[btColumnFooter];
  return f && f->view && f->visible ? f->dy : 0;
}

void TfrPageRun::StackBand(TfrBand* band) {
  if (band && stack_.size() < kMaxStackedBands) stack_.push_back(band);
}

// The stack is emptied before any band prints, so bands stacked while these print are kept for a
// later ShowStack instead of being lost or shown twice.
void TfrPageRun::ShowStack() {
  std::vector<TfrBand*> list;
  list.swap(stack_);
  for (TfrBand* b : list)
    if (b->exists()) ShowBand(b);
}

// Returns false for a missing or non-existent band and while recording; otherwise Print's result,
// which is true when the band moved to a new column or page, or left a sub-report unfinished.
bool TfrPageRun::ShowBand(TfrBand* band) {
  if (!band || !band->exists()) return false;
  if (recording) {
    playList.push_back({band, TfrPlayAction::Show});
    // The group ends where its condition changes, also while it is only recorded: the record
    // the header belongs to is the current one now, not when the list is played.
    if (band->type == btGroupHeader && !band->disableInit) band->RememberGroupValues();
    return false;
  }
  return band->Print();
}

// Fires the end-page events and shows the footer on every prepared page from the current index to
// the last, then points the index past the last page. Example: three prepared pages with the index
// at 1 gives events and footers on pages 1 and 2. When appending with footers already printed, no
// page is visited.
void TfrPageRun::PrintPageFooters(bool onFirstPageForced) {
  curColumn = 0;
  xAdjust = leftMargin;
  TfrBand* footer = bands[btPageFooter];
  TfrReport* report = engine->report;
  const bool onFirst = onFirstPageForced || (footer->flags & flBandOnFirstPage);
  const int count = engine->prepared().count();
  for (int i = pageNo(); i < count; ++i) {
    if (engine->append && engine->footerDone) continue;
    pageNo() = i;
    // Every page gets its end-page event; only the footer is left off the first page.
    if (report->OnEndPage) report->OnEndPage(i);
    if (engine->masterReport != report && engine->masterReport->OnEndPage)
      engine->masterReport->OnEndPage(i);
    endPageFired_ = i;
    if (i != 0 || onFirst) ShowBand(footer);
  }
  pageNo() = engine->prepared().count();
}

// The order matters: the old page is closed with its column and page footers before the new
// prepared page is added, and contentTop marks where content starts below the new headers, which
// Print uses to decide that a band too tall for an empty page must split.
void TfrPageRun::NewPage() {
  TfrReport* report = engine->report;
  report->InternalOnProgress(pageNo() + 1);
  if (!disableRepeatHeader) ShowBand(bands[btColumnFooter]);
  PrintPageFooters(false);
  curBottomY = bottomEdge;
  engine->AddPreparedPage(this);
  engine->append = false;
  ShowBand(bands[btOverlay]);
  curY = topMargin;
  lastStaticColumnY = curY;
  ShowBand(bands[btPageHeader]);
  // Without a column header, later columns restart directly below the page header.
  if (!bands[btColumnHeader]->exists()) lastStaticColumnY = curY;
  ShowBand(bands[btColumnHeader]);
  contentTop = curY;
}

// Moves to the next column while one is left, otherwise to a new page; then repeats, for the band
// that moved, the group headers above it marked to repeat and its data header.
void TfrPageRun::NewColumn(TfrBand* band) {
  if (curColumn < columns - 1) {
    ShowBand(bands[btColumnFooter]);
    ++curColumn;
    xAdjust += colWidth + page->colGap;
    curY = lastStaticColumnY;
    ShowBand(bands[btColumnHeader]);
    contentTop = curY;
  } else {
    NewPage();
  }
  if (!band) return;
  TfrBand* data = isDataBand(band->type)        ? band
                  : band->type == btGroupHeader ? band->dataBand
                                                : nullptr;
  if (data && !disableRepeatHeader) {
    for (TfrBand* g = data->firstGroup; g && g != band; g = g->nextGroup) {
      if (!(g->flags & flBandRepeatHeader)) continue;
      // disableInit keeps a repeated group header from remembering group values again or resetting
      // its totals.
      g->disableInit = true;
      ShowBand(g);
      g->disableInit = false;
    }
  }
  if (isDataBand(band->type) && band->header && (band->header->flags & flBandRepeatHeader))
    ShowBand(band->header);
}

// Resumes at playPos with this run as the current page, restoring the caller's page on return. A
// Show whose Print reports a move returns false with playPos still on that band, so the next call
// prints it again; true means the list is done or the build was terminated.
bool TfrPageRun::PlayRecording() {
  TfrBuildEngine* saved = engine;
  TfrPageRun* outer = engine->curPage;
  engine->curPage = this;
  while (playPos < playList.size() && !engine->terminated()) {
    const TfrPlayRecord& record = playList[playPos];
    TfrBand* b = record.band;
    switch (record.action) {
      case TfrPlayAction::First:
        if (b->dataset) b->dataset->First();
        b->positions[0] = b->positions[1] = 1;
        break;
      case TfrPlayAction::Next:
        if (b->dataset) b->dataset->Next();
        ++currentPos;
        ++b->positions[0];
        ++b->positions[1];
        break;
      case TfrPlayAction::Show:
        // A band that does not fit stays next in the list for the following page.
        if (b->Print()) {
          saved->curPage = outer;
          return false;
        }
        break;
    }
    ++playPos;
  }
  saved->curPage = outer;
  return true;
}

void TfrPageRun::ResetPositions() {
  for (auto& b : owned) b->positions[0] = b->positions[1] = 0;
}

// Loops over the records of every band in the chain at this level (1 master, 2 detail, 3
// sub-detail). Headers, group headers and the data band are only stacked; they print together when
// a record prints, so a record whose deeper levels print nothing can be dropped with its headers
// unless printIfSubsetEmpty is set.
void TfrPageRun::DoLoop(int level) {
  const int type = level == 1 ? btMasterData : level == 2 ? btDetailData : btSubDetailData;
  for (TfrBand* b = bands[type]; b; b = b->next) {
    if (!b->dataset || !b->view) continue;
    TfrDataset* ds = b->dataset;
    ds->First();
    if (recording) {
      playList.push_back({b, TfrPlayAction::First});
    } else {
      b->positions[0] = b->positions[1] = 1;
    }
    for (TfrBand* g = b->firstGroup; g; g = g->nextGroup) g->positions[0] = g->positions[1] = 0;
    if (!ds->Eof()) {
      StackBand(b->header);
      for (TfrBand* g = b->firstGroup; g; g = g->nextGroup) {
        ++g->positions[0];
        ++g->positions[1];
        StackBand(g);
      }
      if (b->footer) b->footer->InitValues();
    }
    while (!ds->Eof() && !engine->terminated()) {
      StackBand(b);
      if (b->printIfSubsetEmpty) ShowStack();
      bool printed = true;
      // A stack still holding bands after the deeper loop means no deeper record printed.
      if (level < maxLevel_) {
        DoLoop(level + 1);
        if (!stack_.empty()) {
          if (b->printIfSubsetEmpty) {
            ShowStack();
          } else {
            DropStack();
            printed = false;
          }
        }
      } else {
        ShowStack();
      }
      ds->Next();
      bool leave = false;
      for (TfrBand* g = b->firstGroup; g; g = g->nextGroup) {
        const bool atEnd = ds->Eof();
        // A group whose value was never remembered always breaks.
        bool breaks = atEnd || g->lastGroupValue.isEmpty();
        if (!breaks) {
          try {
            const Value now = frParser().Evaluate(g->groupCondition);
            Ordering order = Ordering::Unordered;
            try {
              order = compareValues(now, g->lastGroupValue);
            } catch (const Error&) {
              // Values that cannot be compared are different groups.
            }
            // Values the comparison rejects count as unequal, so a new group starts.
            breaks = order != Ordering::Equal;
          } catch (const std::exception& ex) {
            engine->HandleError(ex);
            return;
          }
        }
        if (!breaks) continue;
        bool stepped = true;
        // Stepping back lets the group footers see the last record of the ending group; if that
        // fails, the footers print on the new record and the forward step is skipped.
        try {
          ds->Prior();
        } catch (const std::exception&) {
          stepped = false;
        }
        // Footers print from the innermost group outward: with groups A containing B, B's footer
        // precedes A's when A breaks.
        for (TfrBand* h = b->lastGroup; h && h != g; h = h->prevGroup) {
          h->positions[0] = h->positions[1] = 0;
          StackBand(h->footer);
        }
        StackBand(g->footer);
        ShowStack();
        if (atEnd) {
          leave = true;
          break;
        }
        if (stepped) ds->Next();
        if (g->newPageAfter && g->visible) NewPage();
        // The breaking group and every inner group start again with a new number; only the
        // outermost breaking group is handled, as the loop ends here.
        for (TfrBand* h = g; h; h = h->nextGroup) {
          ++h->positions[0];
          ++h->positions[1];
          StackBand(h);
        }
        // Reset so the increment below makes the first record of the new group number 1.
        b->positions[0] = 0;
        break;
      }
      if (leave) break;
      // While recording, the step is replayed by PlayRecording, which does the counting then.
      if (recording) {
        playList.push_back({b, TfrPlayAction::Next});
      } else if (printed) {
        ++currentPos;
        ++b->positions[0];
        ++b->positions[1];
        if (!ds->Eof() && b->newPageAfter && b->visible) NewPage();
      }
    }
    if (!stack_.empty())
      DropStack();
    else
      ShowBand(b->footer);
  }
}

void TfrPageRun::FormPage() {
  TfrReport* report = engine->report;
  // 1. A page whose master data has nothing to print produces nothing.
  if (!report->PrintIfEmpty) {
    TfrBand* master = bands[btMasterData];
    bool empty = !master->dataset;
    if (!empty) {
      try {
        master->dataset->First();
        empty = master->dataset->Eof();
      } catch (const std::exception&) {
        empty = true;
      }
    }
    // An appended page that prints nothing still uses up a page index.
    if (empty) {
      if (engine->append) ++pageNo();
      return;
    }
  }

  // 2. Start the page, or continue the previous one.
  disableRepeatHeader = false;
  engine->curPage = this;
  if (!recording) {
    try {
      TfrBuildEngine::RunScript(*page);
    } catch (const std::exception& ex) {
      engine->HandleError(ex);
      return;
    }
  }
  // The previous page was left full (savedY equal to savedBottom), so this page starts a new one
  // instead of continuing it.
  if (engine->append && engine->savedY == engine->savedBottom) {
    engine->append = false;
    pageNo() = engine->prepared().count();
  }
  curBottomY = engine->append && engine->footerDone ? engine->savedBottom : bottomEdge;
  curColumn = 0;
  xAdjust = leftMargin;
  endPageFired_ = -1;
  if (engine->append) {
    curY = engine->savedY;
  } else {
    if (!recording) engine->AddPreparedPage(this);
    curY = topMargin;
    ShowBand(bands[btOverlay]);
    ShowBand(bands[btNone]);
  }
  lastStaticColumnY = curY;
  // A page continued from the previous one is not empty where it continues.
  contentTop = engine->append ? topMargin : curY;

  // 3-4. Title, first page header and column header, then the data.
  const bool manual = static_cast<bool>(report->OnManualBuild);
  if (!manual) {
    if (!ShowBand(bands[btReportTitle])) {
      // Under the first page's headers the page is still empty when no title printed.
      const bool empty = curY == contentTop;
      if (bands[btPageHeader]->flags & flBandOnFirstPage) ShowBand(bands[btPageHeader]);
      if (!bands[btColumnHeader]->exists()) lastStaticColumnY = curY;
      ShowBand(bands[btColumnHeader]);
      if (empty) contentTop = curY;
    }
    // The deepest level with a band; DoLoop descends no further than this.
    maxLevel_ = 0;
    for (int level = 1; level <= 3; ++level) {
      const int type = level == 1 ? btMasterData : level == 2 ? btDetailData : btSubDetailData;
      if (bands[type]->view) maxLevel_ = level;
    }
    if (maxLevel_ > 0) DoLoop(1);
  }

  // 5. Summary and the last page's footers.
  if (!recording) {
    const int before = pageNo();
    if (manual) {
      report->OnManualBuild(page);
    } else {
      // Stops NewPage and NewColumn from repeating column footers and group headers while the
      // summary prints.
      disableRepeatHeader = true;
      ShowBand(bands[btColumnFooter]);
      columnFooterZero_ = true;
      ShowBand(bands[btReportSummary]);
      columnFooterZero_ = false;
      disableRepeatHeader = false;
    }
    // A multi-column page saves its bottom as the resume point, so a following page printed onto
    // it starts a new page instead.
    engine->savedY = columns > 1 ? curBottomY : curY;
    engine->savedBottom = curBottomY;
    curColumn = 0;
    xAdjust = leftMargin;
    TfrBand* footer = bands[btPageFooter];
    engine->footerDone = false;
    // Footers print here only when they belong on this last page: the one page of a one-page
    // report or any last page.
    if (!manual && ((engine->prepared().count() == 1 && (footer->flags & flBandOnFirstPage)) ||
                    (footer->flags & flBandOnLastPage))) {
      PrintPageFooters(true);
      engine->footerDone = footer->exists();
    }
    // End page fires once per page: not again when the footers just fired it.
    const int last = engine->prepared().count() - 1;
    if (endPageFired_ != last) {
      if (report->OnEndPage) report->OnEndPage(pageNo());
      if (engine->masterReport != report && engine->masterReport->OnEndPage)
        engine->masterReport->OnEndPage(pageNo());
    }
    pageNo() = before + 1;
  }
  // The next page starts without a previous band, so band columns begin again at the first column.
  lastBand = nullptr;
}

// --- the whole build -----------------------------------------------------------------------

void TfrBuildEngine::prepareFieldObjects(TfrPageRun* run) {
  // An object whose whole text is one field reference remembers the field, so that a blob
  // field (a picture, a long text) is read whole when it is output.
  TfrDataDictionary& dictionary = report->dictionary;
  // Every object's cache is cleared first, so nothing survives from an earlier build.
  for (auto& v : run->page->objects) {
    v->cachedDataset = nullptr;
    v->cachedField.clear();
    if (v->typ == gtBand || v->memo.size() != 1) continue;
    if (v->typ == gtMemo && (v->flags & flTextOnly)) continue;
    const std::string& text = v->memo.front();
    if (text.size() < 3 || text.front() != '[') continue;
    std::size_t pos = 0;
    const std::string name = TfrParser::ReadBracketed(text, pos);
    if (pos >= text.size() || name.empty()) continue;
    // Without the default dataset name, a name without a dot is cached only when it is a
    // dictionary variable.
    if (!report->UseDefaultDataSetName && name.find('.') == std::string::npos &&
        !dictionary.VariableList.Contains(name))
      continue;
    try {
      if (!dictionary.CanResolve(name)) continue;
    } catch (const std::exception&) {
      continue;  // a name that reaches no component is resolved (and reported) when printed
    }
    if (const TfrCacheItem* item = dictionary.CachedField(name); item && item->dataset) {
      v->cachedDataset = item->dataset;
      v->cachedField = fromQString(item->field);
    }
  }
}

// For every data band that can feed totals, evaluates the aggregate calls found in each total band
// (and its child) of that level, with aggregateCollection set and aggregateTarget pointing at the
// data band, so the evaluation registers the totals instead of computing them.
void TfrBuildEngine::registerAggregates(TfrPageRun* run) {
  auto& hooks = aggregateHooks();
  if (!hooks.collect) return;
  struct Level {
    int data;
    std::vector<int> totals;
  };
  static const Level kLevels[] = {
      {btMasterData,
       {btPageFooter, btColumnFooter, btMasterFooter, btGroupFooter, btReportSummary}},
      {btDetailData,
       {btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter, btGroupFooter,
        btReportSummary}},
      {btSubDetailData,
       {btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter, btSubDetailFooter,
        btGroupFooter, btReportSummary}},
      {btCrossData, {btCrossFooter}},
  };
  TfrEngineState& state = frEngine();
  for (const Level& level : kLevels) {
    for (TfrBand* data = run->bands[level.data]; data; data = data->next) {
      // A band further down a chain without its own dataset registers no totals; the chain's first
      // band registers them.
      if (!data->view || (data != run->bands[level.data] && !data->dataset)) continue;
      for (int type : level.totals) {
        for (TfrBand* b = run->bands[type]; b; b = b->next) {
          for (TfrBand* band : {b, b->child}) {
            if (!band || !band->exists()) continue;
            // Calls are registered with their object current: a cross-tab cell's totals are
            // kept per column.
            std::vector<std::pair<TfrView*, std::vector<std::string>>> sources;
            sources.push_back({band->view, hooks.collect(band->script, true)});
            for (TfrView* v : band->objects) {
              std::vector<std::string> calls;
              if (v->typ == gtMemo) calls = hooks.collect(v->memo, false);
              for (auto& c : hooks.collect(v->script, true)) calls.push_back(std::move(c));
              sources.push_back({v, std::move(calls)});
            }
            curBand = band;
            aggregateTarget = data;
            state.aggregateCollection = true;
            for (const auto& [view, calls] : sources) {
              frCurView() = view;
              for (const std::string& call : calls) {
                try {
                  frParser().Evaluate(call);
                } catch (const std::exception& ex) {
                  // The flag is cleared before reporting, but the remaining calls are still
                  // evaluated.
                  state.aggregateCollection = false;
                  HandleError(ex);
                }
              }
            }
            state.aggregateCollection = false;
            aggregateTarget = nullptr;
          }
        }
      }
    }
  }
  curBand = nullptr;
  frCurView() = nullptr;
}

void TfrBuildEngine::BuildAll() {
  frBuild() = this;
  QCoreApplication::processEvents();
  report->canRebuild = true;
  frDocMode() = TfrDocMode::Output;
  frCurReport() = report;
  frMasterReport() = masterReport;
  report->dictionary.ClearCache();
  report->InstallParserCallbacks();
  // No band prints yet: the bands and datasets of an earlier build may be gone since.
  TfrEngineState& state = frEngine();
  state.bandType.reset();
  state.masterData.reset();
  state.detailData.reset();
  state.subDetailData.reset();
  state.crossData.reset();
  // Only this build's failures are reported: what an earlier load left pending was shown then.
  state.errorFlag = false;
  state.errorText.clear();
  handledError = false;
  // In the final pass of a double-pass report, hooks, skip flags and aggregate registration from
  // the first pass are kept; firstPass makes objects only run their scripts.
  const bool finalOfTwo = report->doublePass && report->finalPass;
  firstPass = report->doublePass && !report->finalPass;

  // A multiple report forms the whole page sequence once per record of the report dataset.
  const bool multiple = report->ReportType == TfrReportType::rtMultiple && report->Dataset;
  if (multiple) {
    report->Dataset->OpenRange();
    report->Dataset->First();
  }
  if (!finalOfTwo) {
    hookList.clear();
    for (auto& p : pages) p->skip = false;
    dialogCancelled = false;
  }

  // Dialog pages run their script: no controls exist to show a window with.
  for (auto& p : pages) {
    if (p->page->pageType != 1) continue;
    curPage = p.get();
    try {
      RunScript(*p->page);
    } catch (const std::exception& ex) {
      HandleError(ex);
    }
    // Once dialogCancelled is set, later dialog pages and the whole report build are skipped.
    if (dialogCancelled) break;
  }

  if (!dialogCancelled) {
    for (auto& p : pages)
      if (p->page->pageType == 0) {
        try {
          p->InitReport();
        } catch (const std::exception& ex) {
          HandleError(ex);
        }
      }
    if (!finalOfTwo) {
      for (auto& p : pages) {
        if (p->page->pageType != 0 || !p->initialised) continue;
        prepareFieldObjects(p.get());
        registerAggregates(p.get());
      }
    }
    for (;;) {
      report->InternalOnProgress(pageNo() + 1);
      for (std::size_t j = 0; j < pages.size(); ++j) {
        TfrPageRun* p = pages[j].get();
        curPage = p;
        frCurPage() = p->page;
        p->page->pageNumber = static_cast<std::int32_t>(j) + 1;
        // An invisible page only runs its script and adds no prepared page.
        if (!p->page->visible) {
          try {
            RunScript(*p->page);
          } catch (const std::exception& ex) {
            HandleError(ex);
          }
        } else if (!p->skip && p->page->pageType == 0 && p->initialised) {
          p->recording = false;
          p->FormPage();
          append = false;
          // A next page printed onto the previous one steps the index back and sets append, so its
          // FormPage continues the last prepared page at savedY.
          if (j + 1 < pages.size() && pages[j + 1]->page->printToPrevPage &&
              prepared().count() > 0) {
            --pageNo();
            append = true;
          }
          if (!append) {
            pageNo() = prepared().count();
            report->InternalOnProgress(pageNo());
          }
        }
        if (terminated()) break;
      }
      report->InternalOnProgress(pageNo());
      if (!multiple) break;
      report->Dataset->Next();
      if (terminated() || report->Dataset->Eof()) break;
    }
  }
  if (multiple) report->Dataset->CloseRange();
  curPage = nullptr;
  curBand = nullptr;
}

// Releases each page run's build state and the hooks collected during the build.
void TfrBuildEngine::FinishAll() {
  for (auto& p : pages) p->DoneReport();
  hookList.clear();
}

}  // namespace kelpo::report
