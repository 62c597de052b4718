#pragma once
// The report document: a report laid out as a sequence of pages, each page recorded as an
// enhanced metafile in pixels of a reference device (the printer, or A4 at the reference
// screen resolution when there is none) and kept packed in memory.
//
// A caller lays out a report in this order: construct, set the font, DocumentCaption and
// Orientation, BeginDocument, define header and footer lines (between PushLayout and
// PopLayout, setting the alignment and font before each), write (text, titles, rules,
// column rows, rich text), EndDocument. The finished pages are then read through
// PageCount, Page and LoadPageMetafile by the preview, the printer and the PDF export, any
// number of times. BeginDocument may start again on the same object.
//
// Units: margins, positions and sizes are pixels of the reference device unless a name
// ends in Mm (whole millimetres). Text is UTF-8.
//
// Errors: ReportError for wrong margins and bad tab stops; std::logic_error for writing
// when no page is open (before BeginDocument or after EndDocument). A failing call leaves
// the pages written so far intact.
//
// Not thread-safe: one report belongs to one thread.

#include "platform/base/FontSpec.h"
#include "platform/gfx/EmfRecorder.h"
#include "platform/gfx/MeasuringCanvas.h"
#include "platform/print/Printer.h"
#include "report/PrintRange.h"
#include "report/ReportDevice.h"
#include "report/ReportTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace foliant {

class IReportPdfExporter;
class IReportUi;
class TRichTextDocument;

// A named bookmark, link or outline entry.
struct TNamedPageReference {
  std::string Name;
  TGDIPagereference Ref;
};

class TGDIPages {
public:
  static constexpr int kTabStopSlots = 20;

  // `printer` (not owned, may be null when no printer is installed) must outlive the report.
  explicit TGDIPages(Printer* printer = nullptr);
  virtual ~TGDIPages();
  TGDIPages(const TGDIPages&) = delete;
  TGDIPages& operator=(const TGDIPages&) = delete;

  // --- Settings.
  [[nodiscard]] bool NegsToParenthesesInCurrCols() const { return m_negsToParentheses; }
  void SetNegsToParenthesesInCurrCols(bool on) { m_negsToParentheses = on; }
  [[nodiscard]] bool WordWrapLeftCols() const { return m_wordWrapLeftCols; }
  void SetWordWrapLeftCols(bool on) { m_wordWrapLeftCols = on; }
  [[nodiscard]] bool UseOutlines() const { return m_useOutlines; }
  void SetUseOutlines(bool on) { m_useOutlines = on; }
  // Hanging indent of wrapped paragraphs in millimetres: > 0 indents the lines after the
  // first, < 0 indents the first line.
  [[nodiscard]] int HangIndent() const { return m_hangIndentMm; }
  void SetHangIndent(int mm) { m_hangIndentMm = mm; }
  [[nodiscard]] TLineSpacing LineSpacing() const { return m_lineSpacing; }
  void SetLineSpacing(TLineSpacing spacing) { m_lineSpacing = spacing; }
  [[nodiscard]] bool ForceScreenResolution() const { return m_forceScreenResolution; }
  void SetForceScreenResolution(bool on) { m_forceScreenResolution = on; }
  // Print job title, PDF title and suggested file name.
  [[nodiscard]] const std::string& DocumentCaption() const { return m_caption; }
  void SetDocumentCaption(std::string caption) { m_caption = std::move(caption); }
  [[nodiscard]] TReportAlign TextAlignment() const { return m_align; }
  void SetTextAlignment(TReportAlign align) { m_align = align; }

  // Landscape when the current page is wider than high. Setting it takes effect when the
  // printer parameters are next read (BeginDocument); once pages exist, the next page gets
  // the turned geometry.
  [[nodiscard]] PrinterOrientation Orientation() const;
  void SetOrientation(PrinterOrientation orientation);

  // --- The report font ("Tahoma" 12 at creation). A size at or below zero becomes 4 points.
  [[nodiscard]] const FontSpec& Font() const { return m_font; }
  void SetFont(const FontSpec& font);
  void SetFontName(const std::string& name);
  void SetFontSize(int points);
  void SetFontStyle(TFontStyles style);
  void SetFontColor(TColor color);

  // --- Events.
  std::function<void(TGDIPages&, int pageNumber)> OnNewPage;
  std::function<void(TGDIPages&)> OnStartPageHeader, OnEndPageHeader, OnStartPageFooter, OnEndPageFooter;
  std::function<void(TGDIPages&)> OnDocumentProduced;
  // Raised by EndDocument after each page got its number: the last step of a long report.
  std::function<void(TGDIPages&, int numbered, int pageCount)> OnPageNumbered;
  // Raised by JumpToBookmark: the preview shows `page` (1-based) scrolled to `y`.
  std::function<void(TGDIPages&, int page, int y)> OnShowPageReference;

  // --- The reference device and units.
  [[nodiscard]] Printer* printer() const { return m_printer; }
  [[nodiscard]] bool IsPrinterInstalled() const { return m_printer != nullptr; }
  [[nodiscard]] const TReportDevice& Device() const { return m_device; }
  // Reads the device again (done at creation and by BeginDocument; the print path calls it
  // when another printer was chosen).
  void ReadPrinterParams();
  [[nodiscard]] int MmToPxX(int mm) const;
  [[nodiscard]] int MmToPxY(int mm) const;
  [[nodiscard]] int PxToMmX(int px) const;
  [[nodiscard]] int PxToMmY(int px) const;

  // --- Margins and the cursor.
  void ApplyPageMargins(const Rect& rectMm);
  [[nodiscard]] Rect MarginsPx() const { return m_margins; }
  [[nodiscard]] int LeftMarginPosMm() const;
  [[nodiscard]] int RightMarginPosMm() const;
  [[nodiscard]] Size PageSizeMm() const;
  [[nodiscard]] int CurrentY() const { return m_y; }
  // Number of pages opened so far (the number "<<pagenumber>>" shows).
  [[nodiscard]] int PageCounter() const { return m_pageCounter; }

  // --- Layout state.
  int LineHeightPx();
  [[nodiscard]] std::uint32_t CurrentTextFlags() const;
  void ApplyTextFlags(std::uint32_t flags);
  [[nodiscard]] TSavedState GetLayoutState() const;
  void SetLayoutState(const TSavedState& state);
  virtual void PushLayout();
  virtual void PopLayout();
  [[nodiscard]] int LayoutDepth() const { return m_layoutCount; }
  [[nodiscard]] std::size_t LayoutCapacity() const { return m_layoutStack.size(); }

  // --- Document and pages.
  void BeginDocument();
  virtual void OpenNewPage();
  virtual void EnsureHeaderDrawn();
  // Stores the last page (dropping it when nothing was written on it and it is not the
  // only one) and stamps the page-number footer on every page.
  void EndDocument();
  virtual void ClearDocument();
  void AddHeaderLine(std::string_view text);
  // A footer line at XMm from the paper's left edge (-1: at the right margin).
  void AddFooterTextAt(std::string_view text, int xMm);
  // The page-number footer: `format` holds two "%d", the page number and the page count
  // ("%%" is a percent sign; nothing else is interpreted). Only the first call counts.
  void AddPageNumberFooterAt(std::string_view format, int xMm);

  // --- Text.
  // A paragraph of lines separated by CR LF, CR or LF.
  void WriteText(std::string_view text);
  // One line with the given text flags (0 keeps the current layout); the bookmark and link
  // names, when not empty, mark the line.
  void DrawTextLine(std::string_view text, std::uint32_t flags, std::string_view bookmarkName = {}, std::string_view linkName = {});
  void WriteTitle(std::string_view text, bool drawRule, int outlineLevel = 0, std::string_view bookmarkName = {},
                  std::string_view linkName = {});
  // Text at x on the current line; the line does not advance.
  void WriteTextAtX(std::string_view text, int xMm, bool replacePageNumber = false, std::string_view linkName = {});
  void WriteSeparatorLine(bool doubleLine = false);
  void AdvanceLine();
  void AdvanceHalfLine();
  // Up to 20 stops in millimetres from the paper's left edge: none = every 20 mm, one =
  // every that many mm, more = those positions (ascending, the first above 0).
  void DefineTabStops(std::span<const int> stopsMm);
  [[nodiscard]] std::span<const int> TabStopsPx() const { return {m_tabStops.data(), static_cast<std::size_t>(m_tabCount)}; }

  // --- Page references. Y 0 is the current line, PageNumber 0 the current page.
  virtual bool DefineBookmark(std::string_view name, int y = 0);
  virtual void AddOutlineEntry(std::string_view title, int level, int pageNumber = 0, int y = 0);
  virtual void DefineLink(std::string_view name, const Rect& rectMm, int pageNumber = 0);
  // False when no bookmark has that name; otherwise raises OnShowPageReference.
  virtual bool JumpToBookmark(std::string_view name);
  [[nodiscard]] const std::vector<TNamedPageReference>& Bookmarks() const { return m_bookmarks; }
  [[nodiscard]] const std::vector<TNamedPageReference>& Links() const { return m_links; }
  [[nodiscard]] const std::vector<TNamedPageReference>& Outlines() const { return m_outlines; }
  [[nodiscard]] const TGDIPagereference* FindBookmark(std::string_view name) const;

  // --- Room and measuring on the current page.
  void EnsureLineRoom();
  bool HasRoomForLines(int lines);
  // Left and right text limits in pixels; ReportError when the margins leave no room.
  [[nodiscard]] std::pair<int, int> GetTextLimitsPx() const;
  void SplitTextAtWidth(std::string& text, std::string& rest, int width);
  int WrapCellText(std::string_view text, int width, std::vector<std::string>* lines = nullptr);
  // The width of one line of `text` in the current font.
  [[nodiscard]] int TextWidthPx(std::string_view text);
  // The room a column row leaves free at the right edge of every cell.
  [[nodiscard]] int ColumnSpacingPx() { return TextWidthPx(")"); }
  void DrawRule(int x1, int x2, bool doubleLine);

  // --- Columns and rows.
  // Relative widths spread over the text width; a negative width makes a centred column.
  void DefineColumns(std::span<const int> widths, TReportColumnAlign alignment);
  [[nodiscard]] const std::vector<TColRec>& Columns() const { return m_columns; }
  void SetColumnBold(std::size_t column, bool bold);
  // One row: texts[i] in column i; `background` clNone draws none.
  void DrawTextAcrossColumns(std::span<const std::string> texts, TColor background = clNone);
  // One row from cells (which may hold "|" and '"'): one per column, missing ones empty,
  // extra ones ignored.
  void DrawDelimitedRow(std::span<const std::string> cells, TColor background = clNone);
  // The same from a "|"-delimited text whose cells may be quoted (see SplitDelimitedRow).
  void DrawDelimitedRow(std::string_view text, TColor background = clNone);
  // Lays formatted text into the pages from the current line on, continuing on new pages
  // below their headers. Every page it opens holds at least one of its lines. `progress`,
  // when given, hears after each page how many characters of TextLength() are placed.
  void WriteRichEditContent(const TRichTextDocument& content,
                            const std::function<void(int placed, int length)>& progress = {});

  // --- Streaming: a report too long to keep hands each page on as it is finished.
  // `page` carries the page's geometry and text (its PackedMetafile is empty), `metafile`
  // its recorded drawing; both are gone when the sink returns.
  using PageSink = std::function<void(const TGDIPageContent& page, const std::vector<std::uint8_t>& metafile)>;
  // Set before BeginDocument: every finished page goes to `sink` instead of the store (which
  // then holds only the page being written), so memory stays flat in the page count. The
  // page-number footer shows `pageTotal` as the count (0: no number is stamped; the count
  // comes from an earlier run of the same layout, see CountPagesOnly). An empty sink keeps
  // the pages again.
  void SetPageSink(PageSink sink, int pageTotal = 0);
  // Set before BeginDocument, for a run that only counts the pages (FinishedPageCount) of a
  // layout that is then run again: the pages break as they would (the same layout code
  // measures the same texts) but nothing is drawn, recorded or kept. SetPageSink ends it.
  void CountPagesOnly();
  // Pages finished since BeginDocument: stored or handed to the sink.
  [[nodiscard]] int FinishedPageCount() const { return m_sentPages + (PageOpen() ? PageCount() - 1 : PageCount()); }

  // --- The page store.
  [[nodiscard]] int PageCount() const { return static_cast<int>(m_pages.size()); }
  // Page `index` (0-based): sizes, margins, offsets, resolution, text, packed metafile.
  [[nodiscard]] const TGDIPageContent& Page(int index) const;
  // Unpacks page `index` into a buffer the report keeps and reuses: the reference stays
  // valid until the next call. Empty for an index outside the store or the page still
  // being written.
  const std::vector<std::uint8_t>& LoadPageMetafile(int index);
  // The same as a copy.
  [[nodiscard]] std::vector<std::uint8_t> PageMetafile(int index) const;
  // Packs `metafile` as page `index`'s (an index outside the store is ignored).
  void StorePageMetafile(int index, std::span<const std::uint8_t> metafile);

  // --- Output: printing, the preview window and the PDF export.
  // The program's print dialog, preview window and busy cursor (not owned; may be null).
  void SetUserInterface(IReportUi* ui) { m_ui = ui; }
  [[nodiscard]] IReportUi* UserInterface() const { return m_ui; }
  // The PDF writer of the finished pages (not owned; may be null: no PDF export).
  void SetPdfExporter(IReportPdfExporter* exporter) { m_pdfExporter = exporter; }
  [[nodiscard]] IReportPdfExporter* PdfExporter() const { return m_pdfExporter; }
  // The print job's title when DocumentCaption is empty: the program's title.
  [[nodiscard]] const std::string& ApplicationTitle() const { return m_applicationTitle; }
  void SetApplicationTitle(std::string title) { m_applicationTitle = std::move(title); }
  [[nodiscard]] std::string PrintJobTitle() const;

  // Prints pages firstPage..lastPage (1-based; lastPage 0: up to the last page) on the
  // report's printer. A negative firstPage lets the user choose in the print dialog of the
  // user interface (without one, every page is printed). Each page is drawn onto the whole
  // paper: unscaled when it was laid out for this printer's paper and resolution, stretched
  // onto it otherwise (another printer or paper chosen, or screen resolution forced).
  // The job runs through the user interface's RunPrintJob (a window runs it on another
  // thread, with a Cancel). True when pages were sent to the printer; false when the dialog
  // or the job was cancelled or the range holds no stored page (nothing is kept then). Throws ReportError "No printer
  // driver is currently installed." without a printer; a printer failure aborts the job
  // (Printer::abort: nothing of it is kept) and is passed on.
  bool PrintPageRange(int firstPage, int lastPage);
  // The modal preview window of the user interface; std::logic_error when none is set.
  void ShowPreview();
  // Through the PDF exporter (see IReportPdfExporter); false when none is set.
  bool ExportPdfFile(const std::string& fileName, bool showErrorOnFailure, bool launchAfter);

protected:
  // Lines of text, with tab stops, justification and the hanging indent.
  void WriteWrappedText(std::string text, bool replacePageNumber);
  void DrawJustifiedLine(std::string text, std::string& rest, int right, int left);
  void WriteAlignedText(std::string text, bool replacePageNumber);
  [[nodiscard]] std::uint32_t TitleTextFlags() const;
  void DrawPageHeader();
  void DrawPageFooter();
  void DrawHeaderFooterLines(const std::vector<THeaderFooter>& lines);
  void ReserveFooterGap();
  void SaveCurrentPage();
  void ApplyPendingPageSetup();
  // The canvas of the page being written; std::logic_error when none is open.
  Canvas& PageCanvas();
  // The page canvas, or a measuring canvas with the report font when no page is open.
  Canvas& TextCanvas();
  [[nodiscard]] bool PageOpen() const { return m_pageCanvas != nullptr; }
  void AppendPageText(std::string_view line);
  void AppendRowText(std::span<const std::string> cells);

private:
  struct PendingSetup {
    int pageWidth = -1, pageHeight = -1;
    int offsetX = -1, offsetY = -1;
    int dpiX = -1, dpiY = -1;
  };
  struct PageNumberFooter {
    std::string format; // empty: none
    int xPx = -1;       // -1: at the right margin
    int footerGap = 0;
    TSavedState state;
  };

  void CreatePageCanvas();
  std::vector<std::uint8_t> FinishPageCanvas();
  void FontChanged(bool metricsChanged);
  template <class Change>
  void ChangeFont(Change change) {
    FontSpec font = m_font;
    change(font);
    SetFont(font);
  }
  void ApplyFontTo(Canvas& canvas) const;
  void SetClearBrush();
  void StampPageNumbers();
  [[nodiscard]] FontSpec PageNumberFont();
  void DrawPageNumber(Canvas& canvas, const TGDIPageContent& page, const FontSpec& font, int number, int count) const;
  void SendPage(TGDIPageContent& page);
  void AddPageReference(std::vector<TNamedPageReference>& list, std::string_view name, int page, const Rect& rect);
  void DefineLinkPx(std::string_view name, const Rect& rectPx, int pageNumber);
  // One row across the columns, its wrapped cells broken into lines.
  struct TColumnRow {
    std::span<const std::string> Texts;
    const std::vector<std::vector<std::string>>& Wrapped;
    const std::vector<bool>& Wraps;
    TColor Background;
    int LineHeight;
    int Pad;
  };
  // The lowest y the lines of a row may reach: above the footer.
  [[nodiscard]] int RowsLimitPx() const;
  // Opens the next page for the rows that continue there, below its header and headings.
  void StartPageForRows();
  void DrawRowLines(const TColumnRow& row, int first, int count);
  void DrawRowCell(const TColRec& column, const std::string& cell, int rowTop, int rowBottom, int pad);
  void PrintPages(Printer& printer, const TPageIndexRange& pages);
  void DrawWrappedCell(const TColRec& column, const std::vector<std::string>& lines, int first, int count, int rowTop,
                       int rowBottom, int lineHeight, int pad);

  Printer* m_printer;
  IReportUi* m_ui = nullptr;
  IReportPdfExporter* m_pdfExporter = nullptr;
  std::string m_applicationTitle;
  TReportDevice m_device;
  PendingSetup m_pending;
  PrinterOrientation m_orientation = PrinterOrientation::Portrait;

  bool m_negsToParentheses = false;
  bool m_wordWrapLeftCols = false;
  bool m_useOutlines = true;
  bool m_forceScreenResolution = false;
  int m_hangIndentMm = 0;
  TLineSpacing m_lineSpacing = TLineSpacing::lsSingle;
  TReportAlign m_align = raLeft;
  std::string m_caption;
  FontSpec m_font;

  Rect m_margins;
  int m_y = 0;
  int m_lineTop = 0;
  int m_linePage = 0;
  int m_headerHeight = 0;
  int m_pageCounter = 0;
  bool m_headerDrawn = false;
  bool m_inHeaderFooter = false;
  int m_lineHeight = 0; // cached single line height; 0 = not measured
  int m_footerGap = 0;
  int m_footerOffset = 0;
  int m_rowsTop = -1; // where rows begin on a page opened for them; -1 before the first

  std::array<int, kTabStopSlots> m_tabStops{};
  int m_tabCount = 0;
  std::vector<TColRec> m_columns;
  std::vector<THeaderFooter> m_headerLines;
  std::vector<THeaderFooter> m_footerLines;
  PageNumberFooter m_pageNumber;
  std::vector<TSavedState> m_layoutStack;
  int m_layoutCount = 0;

  std::vector<TGDIPageContent> m_pages;
  PageSink m_pageSink;
  int m_pageTotal = 0;
  int m_sentPages = 0;
  bool m_countingOnly = false;
  // The page being written: an EmfRecorder, or a MeasuringCanvas while only counting.
  std::unique_ptr<Canvas> m_pageCanvas;
  std::string m_pageText;
  std::vector<std::uint8_t> m_unpacked;
  mutable std::unique_ptr<MeasuringCanvas> m_measure;

  std::vector<TNamedPageReference> m_bookmarks;
  std::unordered_map<std::string, std::size_t> m_bookmarkIndex;
  std::vector<TNamedPageReference> m_links;
  std::vector<TNamedPageReference> m_outlines;
};

} // namespace foliant
