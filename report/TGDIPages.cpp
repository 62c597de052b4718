/*
 * Keeps the state of a report being laid out: the reference device, current font and alignment,
 * margins, the layout stack and the store of finished pages. Geometry changes requested once pages
 * exist wait in m_pending until ApplyPendingPageSetup copies them into the device. Text is
 * measured on the open page canvas, or on a measuring canvas built on demand when no page is open;
 * changes to metrics drop the cached line height and the measuring canvas. Finished pages are kept
 * packed and unpacked on request.
 */
#include "report/TGDIPages.h"

#include "platform/base/TextMeasurer.h"
#include "report/ReportUnits.h"
#include "report/TextFlags.h"

#include <stdexcept>

namespace foliant {
namespace {

// Slots added to the layout stack each time it is full; popping never shrinks it.
constexpr int kLayoutStackGrowth = 20;

} // namespace

TGDIPages::TGDIPages(Printer* printer) : m_printer(printer) {
  m_font.name = "Tahoma";
  m_font.size = 12;
  m_font.color = clBlack;
  // The device is read at construction, so unit conversions and measuring work before any document
  // starts.
  ReadPrinterParams();
  DefineTabStops({});
}

TGDIPages::~TGDIPages() = default;

// --- device and units

void TGDIPages::ReadPrinterParams() {
  m_device = ReadReportDevice(m_printer, m_orientation, m_forceScreenResolution, referenceScreenDpi());
  // Geometry read from the device replaces whatever an earlier document left pending.
  m_pending = PendingSetup{};
  // The measuring canvas and the cached line height depend on the device's dpi and page size, so
  // both are dropped and rebuilt on next use.
  m_measure.reset();
  m_lineHeight = 0;
}

// Conversions truncate and use each axis's own resolution: 25 mm at 300 dpi is 250 x 300 div 254 =
// 295 px.
int TGDIPages::MmToPxX(int mm) const { return MmToPx(mm, m_device.DpiX); }
int TGDIPages::MmToPxY(int mm) const { return MmToPx(mm, m_device.DpiY); }
int TGDIPages::PxToMmX(int px) const { return PxToMm(px, m_device.DpiX); }
int TGDIPages::PxToMmY(int px) const { return PxToMm(px, m_device.DpiY); }

PrinterOrientation TGDIPages::Orientation() const {
  // Read from the current device sizes, so a pending turn shows only once applied; a square page
  // reports portrait.
  return m_device.PageWidthPx > m_device.PageHeightPx ? PrinterOrientation::Landscape : PrinterOrientation::Portrait;
}

void TGDIPages::SetOrientation(PrinterOrientation orientation) {
  m_orientation = orientation;
  // Turning a page that already has this orientation would swap its sides the wrong way.
  if (m_pages.empty() || orientation == Orientation())
    return;
  // Every axis-dependent value is swapped: the pending page is the current one turned by a
  // quarter.
  m_pending.pageWidth = m_device.PageHeightPx;
  m_pending.pageHeight = m_device.PageWidthPx;
  m_pending.dpiX = m_device.DpiY;
  m_pending.dpiY = m_device.DpiX;
  m_pending.offsetX = m_device.OffsetYPx;
  m_pending.offsetY = m_device.OffsetXPx;
}

void TGDIPages::ApplyPendingPageSetup() {
  bool changed = false;
  // -1 marks an unset pending value; each pair is copied as a whole.
  if (m_pending.pageWidth != -1 || m_pending.pageHeight != -1) {
    m_device.PageWidthPx = m_pending.pageWidth;
    m_device.PageHeightPx = m_pending.pageHeight;
    changed = true;
  }
  // Offsets do not change text metrics, so they leave `changed` as it is.
  if (m_pending.offsetX != -1 || m_pending.offsetY != -1) {
    m_device.OffsetXPx = m_pending.offsetX;
    m_device.OffsetYPx = m_pending.offsetY;
  }
  if (m_pending.dpiX != -1 || m_pending.dpiY != -1) {
    m_device.DpiX = m_pending.dpiX;
    m_device.DpiY = m_pending.dpiY;
    changed = true;
  }
  if (changed) {
    // The rule unit, measuring canvas and line height follow the dpi and page size, so they are
    // recomputed or dropped.
    m_device.RuleUnitPx = PrinterRuleUnit(m_device.DpiY);
    m_measure.reset();
    m_lineHeight = 0;
  }
}

// --- margins

void TGDIPages::ApplyPageMargins(const Rect& rectMm) {
  // Stored in device pixels; right and bottom stay distances from the page edges, as
  // RightMarginPosMm shows by subtracting from the page width.
  m_margins = {MmToPxX(rectMm.left), MmToPxY(rectMm.top), MmToPxX(rectMm.right), MmToPxY(rectMm.bottom)};
  // Before the header is drawn the line position follows the new top margin; afterwards it stays
  // where it is.
  if (!m_headerDrawn)
    m_y = m_margins.top;
}

int TGDIPages::LeftMarginPosMm() const { return PxToMmX(m_margins.left); }
int TGDIPages::RightMarginPosMm() const { return PxToMmX(m_device.PageWidthPx - m_margins.right); }
Size TGDIPages::PageSizeMm() const { return {PxToMmX(m_device.PageWidthPx), PxToMmY(m_device.PageHeightPx)}; }

// --- font

void TGDIPages::SetFont(const FontSpec& font) {
  // Only name, size, style and charset change metrics; a colour change keeps the cached line
  // height.
  const bool metrics = font.name != m_font.name || font.size != m_font.size || font.style != m_font.style ||
                       font.charset != m_font.charset;
  m_font = font;
  // Zero or negative sizes come from callers that subtract a column count from a base
  // size; they would give an unreadable (or inverted) font.
  if (m_font.size <= 0)
    m_font.size = tf::MinSize;
  FontChanged(metrics);
}

void TGDIPages::SetFontName(const std::string& name) { ChangeFont([&](FontSpec& f) { f.name = name; }); }
void TGDIPages::SetFontSize(int points) { ChangeFont([&](FontSpec& f) { f.size = points; }); }
void TGDIPages::SetFontStyle(TFontStyles style) { ChangeFont([&](FontSpec& f) { f.style = style; }); }
void TGDIPages::SetFontColor(TColor color) { ChangeFont([&](FontSpec& f) { f.color = color; }); }

void TGDIPages::FontChanged(bool metricsChanged) {
  if (metricsChanged)
    m_lineHeight = 0;
  // With a page open the font goes straight to its canvas; otherwise TextCanvas applies it when
  // next asked.
  if (m_pageCanvas)
    ApplyFontTo(*m_pageCanvas);
}

void TGDIPages::ApplyFontTo(Canvas& canvas) const {
  canvas.setFont(LogFont::fromFontSpec(m_font, m_device.DpiY));
  canvas.setTextColor(m_font.color);
}

Canvas& TGDIPages::PageCanvas() {
  if (!m_pageCanvas)
    throw std::logic_error("TGDIPages: no page is open (BeginDocument starts a document)");
  return *m_pageCanvas;
}

Canvas& TGDIPages::TextCanvas() {
  if (m_pageCanvas)
    return *m_pageCanvas;
  // Built once with the device's geometry and kept until the device changes; the font is set on
  // every call because it may have changed since.
  if (!m_measure)
    m_measure = std::make_unique<MeasuringCanvas>(DeviceInfo{m_device.DpiX, m_device.DpiY, m_device.PageWidthPx, m_device.PageHeightPx});
  ApplyFontTo(*m_measure);
  return *m_measure;
}

// --- line height and text flags

int TGDIPages::LineHeightPx() {
  if (m_lineHeight == 0) {
    const TextMetrics tm = TextCanvas().textMetrics();
    // Cached until a metrics change resets it to 0: height plus external leading, times 9/8, at
    // least 1; 16 gives 18.
    m_lineHeight = std::max(1, (tm.height + tm.externalLeading) * 9 >> 3);
  }
  // Header and footer lines ignore the line spacing.
  if (m_inHeaderFooter)
    return m_lineHeight;
  switch (m_lineSpacing) {
  // Halves truncate: 18 gives 27, 17 gives 25.
  case TLineSpacing::lsOneAndHalf: return m_lineHeight * 3 >> 1;
  case TLineSpacing::lsDouble: return m_lineHeight * 2;
  case TLineSpacing::lsSingle:
  default: return m_lineHeight;
  }
}

std::uint32_t TGDIPages::CurrentTextFlags() const {
  return MakeTextFlags(m_font.size, m_align, m_font.bold(), m_font.underline(), m_font.italic());
}

void TGDIPages::ApplyTextFlags(std::uint32_t flags) {
  const int size = FlagsFontSize(flags);
  // A size of 0 in the flags leaves the font size as it is.
  if (size != 0 && size != m_font.size)
    SetFontSize(size);
  // Only bold, italic and underline come from the flags; the font's other style bits are kept.
  TFontStyles style = m_font.style & ~(fsBold | fsItalic | fsUnderline);
  if (flags & tf::Bold)
    style |= fsBold;
  if (flags & tf::Italic)
    style |= fsItalic;
  if (flags & tf::Underline)
    style |= fsUnderline;
  if (style != m_font.style)
    SetFontStyle(style);
  m_align = FlagsAlign(flags);
}

// --- layout state and stack

TSavedState TGDIPages::GetLayoutState() const {
  return {m_font.name, m_font.color, CurrentTextFlags(), m_margins.left, m_margins.right};
}

void TGDIPages::SetLayoutState(const TSavedState& state) {
  // Each font setter is called only when its value differs. Only the left and right margins belong
  // to the layout state; top and bottom stay.
  ApplyTextFlags(state.Flags);
  if (state.FontName != m_font.name)
    SetFontName(state.FontName);
  if (state.FontColor != m_font.color)
    SetFontColor(state.FontColor);
  m_margins.left = state.LeftMarginPx;
  m_margins.right = state.RightMarginPx;
}

void TGDIPages::PushLayout() {
  // m_layoutCount, not the vector's size, is the stack depth.
  if (m_layoutCount == static_cast<int>(m_layoutStack.size()))
    m_layoutStack.resize(m_layoutStack.size() + kLayoutStackGrowth);
  m_layoutStack[static_cast<std::size_t>(m_layoutCount++)] = GetLayoutState();
}

void TGDIPages::PopLayout() {
  // Popping an empty stack does nothing.
  if (m_layoutCount == 0)
    return;
  --m_layoutCount;
  SetLayoutState(m_layoutStack[static_cast<std::size_t>(m_layoutCount)]);
}

// --- page store

void TGDIPages::CreatePageCanvas() {
  const DeviceInfo device{m_device.DpiX, m_device.DpiY, m_device.PageWidthPx, m_device.PageHeightPx};
  // A counting pass only measures; real pages record a metafile.
  if (m_countingOnly)
    m_pageCanvas = std::make_unique<MeasuringCanvas>(device);
  else
    m_pageCanvas = std::make_unique<EmfRecorder>(device);
  // The page is drawn inside one saved state, so that it ends in the state it started in:
  // the page-number stamp recorded on its own is then drawn exactly as recorded.
  m_pageCanvas->save();
  ApplyFontTo(*m_pageCanvas);
  // The default pen width follows the device resolution over the reference screen's; integer
  // division truncates.
  m_pageCanvas->setPen({PS_SOLID, m_device.DpiY / referenceScreenDpi(), clBlack});
}

std::vector<std::uint8_t> TGDIPages::FinishPageCanvas() {
  // The canvas is taken over here, so no page is open afterwards, even when this throws.
  const std::unique_ptr<Canvas> canvas = std::move(m_pageCanvas);
  auto* recorder = dynamic_cast<EmfRecorder*>(canvas.get());
  if (!recorder)
    throw std::logic_error("TGDIPages: a page that was only counted has no drawing");
  // Undoes every save, the one from CreatePageCanvas included, so the metafile ends in the state
  // it began in.
  while (recorder->saveDepth() > 0)
    recorder->restore();
  return recorder->finish();
}

const TGDIPageContent& TGDIPages::Page(int index) const {
  if (index < 0 || index >= PageCount())
    throw std::out_of_range("TGDIPages: no page " + std::to_string(index) + " in " + std::to_string(PageCount()));
  return m_pages[static_cast<std::size_t>(index)];
}

void TGDIPages::StorePageMetafile(int index, std::span<const std::uint8_t> metafile) {
  // Unlike Page, an index out of range is ignored without an error.
  if (index < 0 || index >= PageCount())
    return;
  m_pages[static_cast<std::size_t>(index)].PackedMetafile = PackedEmf::pack(metafile);
}

const std::vector<std::uint8_t>& TGDIPages::LoadPageMetafile(int index) {
  // The returned reference points into m_unpacked, so it changes with the next call and is emptied
  // by ClearDocument.
  m_unpacked = PageMetafile(index);
  return m_unpacked;
}

std::vector<std::uint8_t> TGDIPages::PageMetafile(int index) const {
  if (index < 0 || index >= PageCount())
    return {};
  return m_pages[static_cast<std::size_t>(index)].PackedMetafile.unpack();
}

void TGDIPages::AppendPageText(std::string_view line) {
  // A counting pass gathers no text.
  if (m_countingOnly)
    return;
  m_pageText.append(line);
  m_pageText.append("\r\n");
}

// Drops the open page and every document-level list and resets the page-number footer and tab
// stops; font, margins, device and pending set-up are left as they are.
void TGDIPages::ClearDocument() {
  m_pageCanvas.reset();
  m_pages.clear();
  m_sentPages = 0;
  m_pageText.clear();
  m_unpacked.clear();
  m_bookmarks.clear();
  m_bookmarkIndex.clear();
  m_links.clear();
  m_outlines.clear();
  m_headerLines.clear();
  m_footerLines.clear();
  m_pageNumber = PageNumberFooter{};
  m_columns.clear();
  m_rowsTop = -1;
  DefineTabStops({});
  // The stack is emptied by its count; its slots stay allocated.
  m_layoutCount = 0;
}

} // namespace foliant
