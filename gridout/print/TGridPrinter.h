#pragma once
// Printing and previewing the staging grid: the entry points that the output commands and
// the print preview window call. One TGridPrinter serves one grid for its whole life and
// keeps the page range and page count between calls.
//
// Print:   TGridPrinter(grid).PrintGrid(printer) prints every page on `printer` (no dialog).
//          The page setup is grid.PrintSettings(): for "Page 1 of 3" at the bottom right set
//          PageNr = ppBottomRight, PagePrefix = "Page ", PageNumSep = " of ".
// Preview: SetPreviewPage(n), then DrawPreviewPage(canvas, rect) draws page n into `rect`
//          (device pixels of `canvas`); PrintPageCount() then tells how many pages there are.
//          A list too wide for the page may be laid out on the page turned on its side
//          (SetPreviewTurnedPage); PreviewPageTurned() then tells to show the paper turned.
//          A print turns the printer for its own pages only, as TurnedPage() allows.
//          The page layout is kept between calls: turning to another page lays out nothing
//          again while the grid range, the page size and the page setup stay the same. Call
//          InvalidateLayout() after changing cells while a preview is open.
//
// Failures: a printer error half-way aborts the job (nothing is left queued or written) and
// is rethrown as PrinterError.

#include "gridout/CellGridTypes.h"
#include "gridout/TPrintSettings.h"
#include "gridout/print/TGridPrintEvents.h"
#include "gridout/print/TGridPrintLayout.h"
#include "platform/gfx/Canvas.h"
#include "platform/print/Printer.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace foliant {

class TCellGrid;
class TGridPrintEngine;
struct TGridPrintJob;

class TGridPrinter {
public:
  explicit TGridPrinter(TCellGrid& grid) : m_grid(grid) {}
  TGridPrinter(const TGridPrinter&) = delete;
  TGridPrinter& operator=(const TGridPrinter&) = delete;

  [[nodiscard]] TCellGrid& Grid() { return m_grid; }
  [[nodiscard]] TGridPrintEvents& Events() { return m_events; }

  // ---- Page range and count -----------------------------------------------------------
  // Pages drawn by the next preview (both set to `page`).
  void SetPreviewPage(int page) { m_fromPage = m_toPage = page; }
  [[nodiscard]] int FromPage() const { return m_fromPage; }
  [[nodiscard]] int ToPage() const { return m_toPage; }
  // Pages found by the last preview count or print; 0 before any.
  [[nodiscard]] int PrintPageCount() const { return m_printPageCount; }
  // Skips counting: a preview shows no page total, a print numbers pages against 2147483647.
  [[nodiscard]] bool Fast() const { return m_fast; }
  void SetFast(bool fast) { m_fast = fast; }

  // ---- Preview ------------------------------------------------------------------------
  // Draws page FromPage() of the whole grid / the selection rectangle / the selected rows
  // or columns into `rect` (device pixels); the canvas's mapping mode is restored after.
  // While LayOutPreview is still laying out the whole grid on another thread, a page it has
  // not reached yet is not drawn, PrintPageCount() is the count so far and the page numbers
  // show no total.
  void DrawPreviewPage(Canvas& canvas, const Rect& rect);
  void DrawPreviewPageSelection(Canvas& canvas, const Rect& rect);
  void DrawPreviewPageSelectedRowsCols(Canvas& canvas, const Rect& rect);
  // Forgets the kept page layout; a layout running on another thread (LayOutPreview) stops.
  void InvalidateLayout();
  // The printable area of the page turned on its side, in the device pixels of the preview's
  // rectangles (TurnedPage of the printer previewed); an empty rectangle: the page never turns.
  void SetPreviewTurnedPage(const Rect& rect) { m_turnedPreviewPage = rect; }
  // Whether the kept preview layout is on the turned page; from any thread.
  [[nodiscard]] bool PreviewPageTurned() const;
  // `printer`'s page turned on its side, where the page set up lets a wide list turn: a
  // portrait page whose orientation the page setup does not keep (UseDefaultOrientation).
  // Read while the printer is turned for the moment; its orientation is left as it was.
  [[nodiscard]] std::optional<PrinterCaps> TurnedPage(Printer& printer) const;
  // Lays out the pages DrawPreviewPage(canvas, rect) draws for the whole grid and keeps the
  // layout, drawing nothing: the slow part of a preview of many rows, which a window runs on
  // another thread (with `canvas` a measuring canvas of the same device). Each page is kept
  // as soon as it is laid out: meanwhile the window thread may draw (DrawPreviewPage) any
  // page laid out so far, ask PreviewPagesLaidOut() and call InvalidateLayout(); no other
  // call may be made on this object, and nothing may change the grid or its page setup.
  // `pageLaidOut` is told the count so far after each page, on this thread; the layout
  // stops when it returns false or when the layout is invalidated. Raises no event beyond
  // the layout's own.
  void LayOutPreview(Canvas& canvas, const Rect& rect, const std::function<bool(int pages)>& pageLaidOut = {});
  // Pages of the kept preview layout so far, and whether it holds every page; from any thread.
  [[nodiscard]] int PreviewPagesLaidOut() const;
  [[nodiscard]] bool PreviewLayoutComplete() const;

  // ---- Print --------------------------------------------------------------------------
  // The whole grid / the selection rectangle / the selected rows or columns on `printer`.
  void PrintGrid(Printer& printer);
  void PrintGridSelection(Printer& printer);
  void PrintGridSelectedRowsCols(Printer& printer);
  // The print worker: `range` in display columns and rows; selectionKind 1 prints only the
  // selected rows or columns within it.
  void PrintPages(Printer& printer, const TGridRect& range, int selectionKind);

  // The time printed on the pages; the current time unless set (for reproducible output).
  void SetPrintTime(std::time_t when) { m_printTime = when; }

private:
  struct LayoutKey;
  struct CachedLayout;
  struct CacheDeleter {
    void operator()(CachedLayout* p) const;
  };

  [[nodiscard]] TGridRect wholeGrid() const;
  [[nodiscard]] TGridRect insideGrid(const TGridRect& range) const;
  [[nodiscard]] TGridPrintJob previewJob(Canvas& canvas, const Rect& rect, const TGridRect& range,
                                         int selectionKind) const;
  void drawPreview(Canvas& canvas, const Rect& rect, const TGridRect& range, int selectionKind);
  [[nodiscard]] LayoutKey layoutKey(const TGridPrintJob& job, int selectionKind) const;
  // The kept layout for `job`, laid out now unless it is kept or being laid out on another
  // thread; call with m_cacheMutex held.
  const TGridPrintLayout& previewLayout(TGridPrintEngine& engine, const TGridPrintJob& job, int selectionKind);
  void notifyProgress(TPrintProgressState state) const;

  TCellGrid& m_grid;
  TGridPrintEvents m_events;
  int m_fromPage = 1;
  int m_toPage = 1;
  int m_printPageCount = 0;
  bool m_fast = false;
  std::optional<std::time_t> m_printTime;
  Rect m_turnedPreviewPage{};
  // The kept preview layout, shared with LayOutPreview's thread; a new generation for every
  // layout kept, so a worker whose layout was replaced stops.
  mutable std::mutex m_cacheMutex;
  std::unique_ptr<CachedLayout, CacheDeleter> m_cache;
  std::uint64_t m_cacheGeneration = 0;
};

} // namespace foliant
