/*
 * Prints and previews a grid through TGridPrintEngine: pages are first counted into a
 * TGridPrintLayout, then each page is drawn from its entry. Previews share one cached layout,
 * guarded by m_cacheMutex and stamped with m_cacheGeneration, and keyed by everything the layout
 * depends on besides the cell texts. LayOutPreview can grow that layout page by page while
 * drawPreview draws as far as it has come; InvalidateLayout drops it. Printing lays out afresh,
 * lets OnPrintStart narrow the page range, and aborts the job if drawing throws.
 */
#include "gridout/print/TGridPrinter.h"

#include "gridout/TCellGrid.h"
#include "gridout/print/TGridPrintEngine.h"
#include "platform/base/TextMeasurer.h"
#include "platform/print/Printer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace foliant {

// Everything a page layout depends on besides the cell texts.
struct TGridPrinter::LayoutKey {
  TGridRect Range;
  int SelectionKind = 0;
  int PageWidth = 0;
  int PageBottom = 0;
  int TurnedPageWidth = 0;
  int TurnedPageBottom = 0;
  TPrintSettings Settings;
  int ScreenDpi = 0;
  int Rows = 0, Cols = 0, AllCols = 0, FixedRows = 0, FixedCols = 0, FixedFooters = 0, FixedRightCols = 0;
  FontSpec Font, FixedFont;
  TBands Bands;
  bool WordWrap = false;
  bool Multiline = false;
  TGridRect Selection;
  std::size_t Merges = 0;
  // Defaulted equality compares every field, so any changed setting, size, font, band or selection
  // makes a cached layout unusable.
  bool operator==(const LayoutKey&) const = default;
};

struct TGridPrinter::CachedLayout {
  LayoutKey Key;
  TGridPrintLayout Layout;
  // Growing marks a layout that a LayOutPreview run is still filling in.
  bool Growing = false; // LayOutPreview is still adding pages
};

void TGridPrinter::CacheDeleter::operator()(CachedLayout* p) const { delete p; }

namespace {

// Restores a canvas's state and raises the end-of-run progress, also on errors.
class PreviewScope {
public:
  // As the first local of drawPreview, its destructor restores the canvas and raises psPrintDone
  // on return and on exceptions alike.
  PreviewScope(Canvas& canvas, const TGridPrintEvents& events) : m_canvas(canvas), m_events(events) {
    if (m_events.OnPrintProgress)
      m_events.OnPrintProgress(psPrintStart, -1);
    m_canvas.save();
  }
  ~PreviewScope() {
    m_canvas.restore();
    if (m_events.OnPrintProgress)
      m_events.OnPrintProgress(psPrintDone, -1);
  }
  PreviewScope(const PreviewScope&) = delete;
  PreviewScope& operator=(const PreviewScope&) = delete;

private:
  Canvas& m_canvas;
  const TGridPrintEvents& m_events;
};

// 2480 pixels at 300 dpi give 2099.7, rounded to 2100. A dpi of 0 or below is taken as 1.
int tenthsOfMm(int pixels, int dpi) { return static_cast<int>(std::lround(pixels * 254.0 / std::max(1, dpi))); }

// A preview page's canvas: MM_LOMETRIC with the page's corner at the rectangle's corner.
void mapPreviewPage(Canvas& canvas, const Rect& rect) {
  canvas.setMapMode(MM_LOMETRIC);
  canvas.setWindowOrg({0, 0});
  canvas.setViewportOrg({rect.left, rect.top});
}

} // namespace

// Counts minus one are inclusive bounds, so an empty grid gives -1.
TGridRect TGridPrinter::wholeGrid() const { return {0, 0, m_grid.ColCount() - 1, m_grid.RowCount() - 1}; }

// A range (a selection, say) held inside the grid; one outside it is left empty.
TGridRect TGridPrinter::insideGrid(const TGridRect& range) const {
  // A range of columns 5..20 on a grid of columns 0..9 becomes 5..9. A range wholly outside ends
  // with Left > Right or Top > Bottom.
  const TGridRect whole = wholeGrid();
  return {std::max(range.Left, whole.Left), std::max(range.Top, whole.Top), std::min(range.Right, whole.Right),
          std::min(range.Bottom, whole.Bottom)};
}

void TGridPrinter::notifyProgress(TPrintProgressState state) const {
  if (m_events.OnPrintProgress)
    m_events.OnPrintProgress(state, -1);
}

void TGridPrinter::DrawPreviewPage(Canvas& canvas, const Rect& rect) { drawPreview(canvas, rect, wholeGrid(), 0); }

void TGridPrinter::DrawPreviewPageSelection(Canvas& canvas, const Rect& rect) {
  drawPreview(canvas, rect, m_grid.Selection(), 0);
}

void TGridPrinter::DrawPreviewPageSelectedRowsCols(Canvas& canvas, const Rect& rect) {
  drawPreview(canvas, rect, wholeGrid(), 1);
}

// Bumping the generation makes a running LayOutPreview discard what it lays out, because its
// stores compare against the generation it took.
void TGridPrinter::InvalidateLayout() {
  const std::lock_guard lock(m_cacheMutex);
  m_cache.reset();
  ++m_cacheGeneration;
}

bool TGridPrinter::PreviewPageTurned() const {
  const std::lock_guard lock(m_cacheMutex);
  return m_cache && m_cache->Layout.Turned;
}

std::optional<PrinterCaps> TGridPrinter::TurnedPage(Printer& printer) const {
  // Only a portrait printer, with the setting's own orientation in use, is asked for landscape
  // caps. They are read while the PrinterTurnedFor object exists.
  if (m_grid.PrintSettings().UseDefaultOrientation || printer.orientation() != PrinterOrientation::Portrait)
    return std::nullopt;
  const PrinterTurnedFor turned(printer, PrinterOrientation::Landscape);
  return printer.caps();
}

// The job of a preview page drawn into `rect` of a canvas mapped by mapPreviewPage.
TGridPrintJob TGridPrinter::previewJob(Canvas& canvas, const Rect& rect, const TGridRect& range,
                                       int selectionKind) const {
  // Under MM_LOMETRIC, page.bottom - page.top comes out negative, matching the layout's negative
  // PageBottom.
  const Rect page = canvas.dpToLp(rect);
  TGridPrintJob job{insideGrid(range), selectionKind, page.right - page.left, page.bottom - page.top, false};
  if (!m_turnedPreviewPage.isEmpty()) {
    const Rect turned = canvas.dpToLp(m_turnedPreviewPage);
    job.TurnedPageWidth = turned.right - turned.left;
    job.TurnedPageBottom = turned.bottom - turned.top;
  }
  return job;
}

int TGridPrinter::PreviewPagesLaidOut() const {
  const std::lock_guard lock(m_cacheMutex);
  return m_cache ? m_cache->Layout.PageCount() : 0;
}

bool TGridPrinter::PreviewLayoutComplete() const {
  const std::lock_guard lock(m_cacheMutex);
  return m_cache && !m_cache->Growing && m_cache->Layout.Complete;
}

namespace {

// Brings `kept` up to `sofar`, a layout still being laid out: what is known before its first
// page, then the strips and pages added since.
void keepLaidOutPages(TGridPrintLayout& kept, const TGridPrintLayout& sofar) {
  // Page-level fields are copied only while kept has no pages. Strips and pages are appended from
  // kept's sizes onward, which needs sofar to only grow: kept with 3 pages and sofar with 5 gains
  // pages 4 and 5.
  if (kept.Pages.empty()) {
    kept.Widths = sofar.Widths;
    kept.Capped = sofar.Capped;
    kept.WidthsSampled = sofar.WidthsSampled;
    kept.FitFactor = sofar.FitFactor;
    kept.Turned = sofar.Turned;
    kept.PageWidth = sofar.PageWidth;
    kept.PageBottom = sofar.PageBottom;
  }
  kept.MoreThanOneStrip = sofar.MoreThanOneStrip;
  kept.Strips.insert(kept.Strips.end(), sofar.Strips.begin() + static_cast<std::ptrdiff_t>(kept.Strips.size()),
                     sofar.Strips.end());
  kept.Pages.insert(kept.Pages.end(), sofar.Pages.begin() + static_cast<std::ptrdiff_t>(kept.Pages.size()),
                    sofar.Pages.end());
}

} // namespace

// Lays out the whole grid for the preview, storing pages in the cache as they come so that earlier
// pages can be drawn meanwhile. pageLaidOut receives the count so far.
void TGridPrinter::LayOutPreview(Canvas& canvas, const Rect& rect, const std::function<bool(int pages)>& pageLaidOut) {
  // The canvas is mapped only to measure the job's page sizes, then restored.
  canvas.save();
  mapPreviewPage(canvas, rect);
  const TGridPrintJob job = previewJob(canvas, rect, wholeGrid(), 0);
  canvas.restore();
  TGridPrintEngine engine(m_grid, m_events, job);
  std::uint64_t generation = 0;
  {
    LayoutKey key = layoutKey(job, 0);
    const std::lock_guard lock(m_cacheMutex);
    // A finished complete layout for the same key is kept as it is.
    if (m_cache && m_cache->Key == key && m_cache->Layout.Complete && !m_cache->Growing)
      return;
    TGridPrintLayout growing;
    growing.Complete = false;
    // The new entry and its generation are set under one lock. A drawPreview meanwhile finds it
    // Growing and draws from its pages.
    m_cache.reset(new CachedLayout{std::move(key), std::move(growing), true});
    generation = ++m_cacheGeneration;
  }
  const auto keepPage = [&](const TGridPrintLayout& sofar) {
    int pages = 0;
    {
      const std::lock_guard lock(m_cacheMutex);
      // A newer generation means this run's pages no longer belong to the cache. False then tells
      // the layout to stop.
      if (m_cacheGeneration != generation)
        return false; // invalidated, or replaced by another layout
      keepLaidOutPages(m_cache->Layout, sofar);
      pages = m_cache->Layout.PageCount();
    }
    // The callback runs after the lock is released, so it may call locking members such as
    // PreviewPagesLaidOut.
    return !pageLaidOut || pageLaidOut(pages);
  };
  try {
    TGridPrintLayout layout = engine.Layout(INT_MAX, keepPage);
    const std::lock_guard lock(m_cacheMutex);
    if (m_cacheGeneration != generation)
      return;
    // Stopped half-way, it keeps the pages it has; a later preview lays them out anew.
    m_cache->Layout = std::move(layout);
    m_cache->Growing = false;
  } catch (...) {
    const std::lock_guard lock(m_cacheMutex);
    // The cache is dropped only if it is still this run's. A newer one is left alone.
    if (m_cacheGeneration == generation) {
      m_cache.reset();
      ++m_cacheGeneration;
    }
    throw;
  }
}

TGridPrinter::LayoutKey TGridPrinter::layoutKey(const TGridPrintJob& job, int selectionKind) const {
  return {job.Range, selectionKind, job.PageWidth, job.PageBottom, job.TurnedPageWidth, job.TurnedPageBottom,
          m_grid.PrintSettings(), referenceScreenDpi(),
          m_grid.RowCount(), m_grid.ColCount(), m_grid.AllColCount(), m_grid.FixedRows(), m_grid.FixedCols(),
          m_grid.FixedFooters(), m_grid.FixedRightCols(), m_grid.Font(), m_grid.FixedFont(), m_grid.Bands(),
          m_grid.WordWrap(), m_grid.SaveOptions().Multilinecells, m_grid.Selection(), m_grid.MergedRanges().size()};
}

// Called with m_cacheMutex already held by drawPreview.
const TGridPrintLayout& TGridPrinter::previewLayout(TGridPrintEngine& engine, const TGridPrintJob& job,
                                                    int selectionKind) {
  LayoutKey key = layoutKey(job, selectionKind);
  // A fast preview lays out only as far as the page it shows; a layout still growing on
  // another thread is drawn as far as it has come.
  const int needed = m_fast ? std::max(m_fromPage, 1) : INT_MAX;
  // In fast mode, 3 cached pages of an incomplete layout serve page 2. Page 3 lays the layout out
  // again, since PageCount must exceed needed.
  const bool reusable = m_cache && m_cache->Key == key &&
                        (m_cache->Growing || m_cache->Layout.Complete || m_cache->Layout.PageCount() > needed);
  if (!reusable) {
    m_cache.reset(new CachedLayout{std::move(key), engine.Layout(needed)});
    // Replacing the cache bumps the generation, which stops a LayOutPreview still running on the
    // old entry.
    ++m_cacheGeneration;
  }
  return m_cache->Layout;
}

void TGridPrinter::drawPreview(Canvas& canvas, const Rect& rect, const TGridRect& range, int selectionKind) {
  const PreviewScope scope(canvas, m_events);
  mapPreviewPage(canvas, rect);
  const TGridPrintJob job = previewJob(canvas, rect, range, selectionKind);
  TGridPrintEngine engine(m_grid, m_events, job);
  if (m_printTime)
    engine.SetPrintTime(*m_printTime);
  // The lock is held through DrawPage, so a growing layout cannot append pages while one is drawn.
  const std::lock_guard lock(m_cacheMutex);
  const TGridPrintLayout& layout = previewLayout(engine, job, selectionKind);
  const bool growing = m_cache->Growing;

  int pages = 1;
  // In fast mode the count is not known: OnPrintStart sees 1 page and m_printPageCount is left as
  // it was.
  if (!m_fast) {
    pages = layout.PageCount();
    m_printPageCount = pages;
  }
  int from = 1;
  int to = pages;
  if (m_events.OnPrintStart)
    m_events.OnPrintStart(pages, from, to);
  // Until every page is laid out the total is not known: the page numbers show none.
  if (from >= 1 && to >= 1 && to >= from && m_fromPage >= 1 && m_fromPage <= layout.PageCount())
    engine.DrawPage(canvas, layout, m_fromPage, growing ? 1 : pages);
}

void TGridPrinter::PrintGrid(Printer& printer) { PrintPages(printer, wholeGrid(), 0); }
void TGridPrinter::PrintGridSelection(Printer& printer) { PrintPages(printer, m_grid.Selection(), 0); }
void TGridPrinter::PrintGridSelectedRowsCols(Printer& printer) { PrintPages(printer, wholeGrid(), 1); }

void TGridPrinter::PrintPages(Printer& printer, const TGridRect& range, int selectionKind) {
  notifyProgress(psPrintStart);
  const TPrintSettings& settings = m_grid.PrintSettings();
  if (!settings.UseDefaultOrientation)
    printer.setOrientation(settings.Orientation == poLandscape ? PrinterOrientation::Landscape
                                                               : PrinterOrientation::Portrait);
  const PrinterCaps caps = printer.caps();
  // The page bottom is negative because y grows upward in the engine's units.
  TGridPrintJob job{insideGrid(range), selectionKind, tenthsOfMm(caps.pageWidthPx, caps.dpiX),
                    -tenthsOfMm(caps.pageHeightPx, caps.dpiY), true};
  if (const std::optional<PrinterCaps> turned = TurnedPage(printer)) {
    job.TurnedPageWidth = tenthsOfMm(turned->pageWidthPx, turned->dpiX);
    job.TurnedPageBottom = -tenthsOfMm(turned->pageHeightPx, turned->dpiY);
  }
  TGridPrintEngine engine(m_grid, m_events, job);
  if (m_printTime)
    engine.SetPrintTime(*m_printTime);
  // Counting the pages of a long list takes a while: a stop asked for meanwhile ends it.
  const TGridPrintLayout layout =
      engine.Layout(INT_MAX, [&printer](const TGridPrintLayout&) { return !printer.stopRequested(); });
  if (printer.stopRequested())
    throw PrintCancelled("The print was cancelled");
  const int pages = m_fast ? INT_MAX : layout.PageCount();
  m_fromPage = 1;
  m_toPage = pages;
  m_printPageCount = pages;
  if (m_events.OnPrintStart) {
    m_events.OnPrintStart(pages, m_fromPage, m_toPage);
    // A zero bound or a from after to ends the run here.
    if (m_fromPage == 0 || m_toPage == 0 || m_fromPage > m_toPage)
      return;
  }
  m_printPageCount = m_toPage;
  // A range of -1..99 on 12 pages prints pages 1..12.
  const int first = std::max(m_fromPage, 1);
  const int last = std::min(m_toPage, layout.PageCount());
  if (first > last) {
    notifyProgress(psPrintDone);
    return; // nothing to print: no empty job
  }

  printer.setJobName(settings.JobName);
  printer.announcePageCount(last - first + 1);
  // A list laid out on the turned page turns the printer for its own pages only.
  std::optional<PrinterTurnedFor> turned;
  // turned lives until PrintPages returns, so it spans the whole document, endDoc included.
  if (layout.Turned)
    turned.emplace(printer, PrinterOrientation::Landscape);
  printer.beginDoc();
  try {
    for (int page = first; page <= last; ++page) {
      if (page > first)
        printer.newPage();
      // A false return, a cancel from the page walk, ends the loop, and endDoc still closes the
      // job.
      if (!engine.DrawPage(printer.canvas(), layout, page, pages))
        break;
    }
    printer.endDoc();
  } catch (...) {
    // Any exception aborts the printer job before being passed on.
    printer.abort();
    throw;
  }
  notifyProgress(psPrintDone);
}

} // namespace foliant
