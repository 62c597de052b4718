#include "rtf/GridRTFWriter.h"

#include "gridout/CellText.h"
#include "gridout/PageColumnWidths.h"
#include "gridout/TCellGrid.h"
#include "platform/base/TextMeasurer.h"
#include "rtf/GridRTFBitmaps.h"
#include "rtf/RasterImageList.h"
#include "rtf/TRTFEngine.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace foliant {
namespace {

// Grid pixels to twips, as the table widths have always been computed.
constexpr int kTwipsPerPixel = 14;
// A cell's margins (\trgaph108 on each side) and the room for a few characters of the
// grid's font: the least a column is shrunk to.
constexpr int kLeastColumnTwips = 2 * TRTFEngine::kDefaultCellGap + 432;
// A portrait table squeezed to less than 1 / kMostPortraitSqueeze of its natural width reads
// worse than the same table on a page turned on its side.
constexpr double kMostPortraitSqueeze = 1.5;
// Room a cell keeps beside its widest word at the grid's font size.
constexpr int kWordSlackTwips = 40;

TRTFAlignment rtfAlignment(TAlignment alignment) {
  switch (alignment) {
  case taRightJustify:
    return TRTFAlignment::Right;
  case taCenter:
    return TRTFAlignment::Center;
  default:
    return TRTFAlignment::Left;
  }
}

} // namespace

GridRTFWriter::GridRTFWriter(const TCellGrid& grid, const TGridRTFIOOptions& options, const TGridRTFIOEvents& events,
                             const RasterImageList* imageList, int startRow, int startCol)
    : m_grid(grid), m_options(options), m_events(events), m_imageList(imageList), m_startRow(startRow) {
  chooseColumns(startCol);
  if (!m_columns.empty())
    fitColumnsToPage();
}

// The grid's widths, a long text's column capped and the table fitted to the page's text
// width (a wider table is cut off or squeezed by readers into unreadable columns); texts
// wrap in their cells, between their words where the page has room for them. A table too
// wide for a portrait page goes on a landscape one, and the font gets smaller, where that
// lays it out in fewer strips; the columns that still do not fit with their words whole go
// in further strips, one table each, the first column again in each.
void GridRTFWriter::fitColumnsToPage() {
  std::vector<int> widths;
  widths.reserve(m_columns.size());
  for (const int col : m_columns)
    widths.push_back(m_grid.ColWidth(col) * kTwipsPerPixel);
  const auto count = static_cast<long long>(widths.size());
  const TRTFPage upright = m_options.Paper.value_or(TRTFPage{});
  std::vector<int> capped = widths;
  CapColumnWidths(capped, upright.TextWidth());
  const long long natural = std::accumulate(capped.begin(), capped.end(), 0LL);
  const bool turn = count * kLeastColumnTwips > upright.TextWidth() ||
                    natural > static_cast<long long>(upright.TextWidth() * kMostPortraitSqueeze);
  const MeasuredTexts measured = measureTexts();
  // Texts are measured as the grid measures them; the cell's margins come on top. A column
  // whose grid width leaves its widest word no room for them is widened to hold it.
  const auto needsAt = [&](double fontScale, int textWidth) {
    const int gap = static_cast<int>(std::lround(TRTFEngine::kDefaultCellGap * fontScale));
    const double twipsPerPixel = 1440.0 / referenceScreenDpi() * fontScale;
    const auto twipsOfText = [&](int pixels) { return static_cast<int>(std::lround(pixels * twipsPerPixel)) + 2 * gap; };
    // Readers lay a word out a little wider than the grid measures it (their own hinting and
    // rounding): a word just as wide as its cell would break.
    const int wordSlack = static_cast<int>(std::lround(kWordSlackTwips * fontScale));
    std::vector<ColumnNeed> needs(widths.size());
    long long wantedTotal = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      needs[i].natural = static_cast<int>(std::lround(widths[i] * fontScale));
      needs[i].floor = twipsOfText(std::max(measured.HeadingWords[i], measured.CellWords[i])) + wordSlack;
      wantedTotal += std::max(needs[i].natural, needs[i].floor);
    }
    // A table that fits keeps the grid's widths. One that does not is fitted to its rows' own
    // texts: the grid's widths hold the headings whole, which are to break between their
    // words first, and a column empty in every row asks only for its heading's widest word.
    if (wantedTotal > textWidth)
      for (std::size_t i = 0; i < widths.size(); ++i)
        needs[i].natural = measured.CellTexts[i] > 0 ? twipsOfText(measured.CellTexts[i]) : 0;
    return needs;
  };
  // The sampled rows in twips as the needs, and the lines of the grid's font a page holds.
  const auto rowsAt = [&](double fontScale) {
    SampledRowTexts rows = measured.Rows;
    const int gap = static_cast<int>(std::lround(TRTFEngine::kDefaultCellGap * fontScale));
    const double twipsPerPixel = 1440.0 / referenceScreenDpi() * fontScale;
    for (int& width : rows.Widths)
      width = width > 0 ? static_cast<int>(std::lround(width * twipsPerPixel)) + 2 * gap : 0;
    return rows;
  };
  const auto linesPerPage = [&](const TRTFPage& page) {
    constexpr double kLineTwipsPerPoint = 20 * 1.2;
    const double line = std::max(1.0, m_grid.Font().size * kLineTwipsPerPoint);
    return std::max(1.0, (page.PaperHeight - page.MarginTop - page.MarginBottom) / line);
  };
  std::vector<TRTFPage> pages{turn ? upright.Turned() : upright};
  if (!turn)
    pages.push_back(upright.Turned());
  std::vector<ColumnPageChoice> choices;
  for (const double scale : {1.0, kSmallerFontScale})
    for (const TRTFPage& page : pages)
      choices.push_back({page.TextWidth(), scale, linesPerPage(page)});
  const SampledRowTexts rows = rowsAt(1.0);
  const std::size_t chosen =
      ChooseColumnPage(needsAt(1.0, pages.front().TextWidth()), choices, kLeastColumnTwips, &rows);
  m_page = pages[chosen % pages.size()];
  m_fontScale = choices[chosen].FontScale;
  m_cellGap = static_cast<int>(std::lround(TRTFEngine::kDefaultCellGap * m_fontScale));
  const int leastWidth = static_cast<int>(std::lround(kLeastColumnTwips * m_fontScale));
  const SampledRowTexts rowsChosen = rowsAt(m_fontScale);
  m_strips = StripColumnsByNeed(needsAt(m_fontScale, m_page.TextWidth()), m_page.TextWidth(), leastWidth, &rowsChosen,
                                choices[chosen].LinesPerPage);
  m_tableAlignment = TRTFAlignment::Center;
  for (const ColumnStrip& strip : m_strips)
    if (std::accumulate(strip.Widths.begin(), strip.Widths.end(), 0LL) > m_page.TextWidth())
      m_tableAlignment = TRTFAlignment::Left;
  m_twips.assign(static_cast<std::size_t>(m_grid.AllColCount()), 0);
  for (const ColumnStrip& strip : m_strips)
    for (std::size_t i = 0; i < strip.Columns.size(); ++i)
      m_twips.at(static_cast<std::size_t>(m_columns[static_cast<std::size_t>(strip.Columns[i])])) = strip.Widths[i];
}

// The fixed rows written (the headings) are measured whole, the others' texts on a sample
// and their words in every row (a word the sample left out would break).
GridRTFWriter::MeasuredTexts GridRTFWriter::measureTexts() const {
  const std::size_t columns = m_columns.size();
  MeasuredTexts measured{std::vector<int>(columns, 0), std::vector<int>(columns, 0), std::vector<int>(columns, 0), {}};
  const int rowCount = m_grid.RowCount();
  const int firstBodyRow = std::min(std::max(m_grid.FixedRows(), m_startRow), rowCount);
  for (int row = m_startRow; row < firstBodyRow; ++row)
    for (std::size_t i = 0; i < columns; ++i)
      measured.HeadingWords[i] = std::max(measured.HeadingWords[i], m_grid.CellWidestWordWidth(m_columns[i], row));
  const int step = WidthSampleStep(rowCount - firstBodyRow);
  measured.Rows = {columns, {}, static_cast<double>(step)};
  for (int row = firstBodyRow; row < rowCount; row += step)
    for (std::size_t i = 0; i < columns; ++i) {
      const int width = m_grid.CellTextWidth(m_columns[i], row);
      measured.CellTexts[i] = std::max(measured.CellTexts[i], width);
      measured.Rows.Widths.push_back(width);
    }
  for (std::size_t i = 0; i < columns; ++i)
    measured.CellWords[i] = m_grid.ColumnWidestWordWidth(m_columns[i], firstBodyRow, rowCount);
  return measured;
}

int GridRTFWriter::columnTwips(int col) const { return m_twips.at(static_cast<std::size_t>(col)); }

// Displayed columns from the start column, or the selection's; with ExportHiddenColumns
// every real column from the start column, hidden ones in their places.
void GridRTFWriter::chooseColumns(int startCol) {
  if (m_options.ExportSelectedCells) {
    const TGridRect selection = m_grid.Selection();
    const int first = std::max(selection.Left, 0);
    const int last = std::min(selection.Right, m_grid.ColCount() - 1);
    for (int col = first; col <= last; ++col)
      m_columns.push_back(m_grid.RealColIndex(col));
  } else if (m_options.ExportHiddenColumns) {
    for (int col = startCol; col < m_grid.AllColCount(); ++col)
      m_columns.push_back(col);
  } else {
    for (int col = startCol; col < m_grid.ColCount(); ++col)
      m_columns.push_back(m_grid.RealColIndex(col));
  }
}

void GridRTFWriter::Write(TRTFEngine& engine) {
  m_engine = &engine;
  engine.SetImageList(m_imageList);
  if (m_page.Landscape || m_options.Paper)
    engine.Header().SetPage(m_page);
  engine.Header().SetPageHeader(m_options.PageHeader);
  engine.SetCellGap(m_cellGap);
  // The grid font becomes font 0 and its colour colour 0.
  engine.SetFont(m_grid.Font());
  engine.SetColor(m_grid.Font().color);
  engine.NewParagraph();
  writeCentredParagraph(m_options.Title);
  writeTable();
  writeCentredParagraph(m_options.Footer);
}

// Title and footer: centred paragraphs, none for an empty text.
void GridRTFWriter::writeCentredParagraph(const std::string& text) {
  if (text.empty())
    return;
  m_engine->SetAlignment(TRTFAlignment::Center);
  m_engine->AddText(text);
  m_engine->NewParagraph();
}

// One table per strip of columns, each on pages of its own.
void GridRTFWriter::writeTable() {
  const std::vector<int> allColumns = m_columns;
  for (std::size_t s = 0; s < m_strips.size(); ++s) {
    if (s > 0)
      m_engine->PageBreak();
    m_columns.clear();
    m_plainLayout.clear();
    for (const int position : m_strips[s].Columns) {
      const int col = allColumns[static_cast<std::size_t>(position)];
      m_columns.push_back(col);
      m_plainLayout.push_back({col, columnTwips(col)});
    }
    writeStripTable(static_cast<int>(s), static_cast<int>(m_strips.size()));
  }
  m_columns = allColumns;
}

// The heading rows (the fixed rows written) are marked so that readers repeat them on every
// page; the body rows follow under a definition of their own.
void GridRTFWriter::writeStripTable(int strip, int strips) {
  const int rowCount = m_grid.RowCount();
  const int headingEnd = std::min(m_grid.FixedRows(), rowCount);
  m_engine->SetHeadingRows(m_startRow < headingEnd);
  m_engine->StartTable(m_tableAlignment, m_options.ExportBorders);
  std::vector<Segment> layout;
  bool previousMerged = buildLayout(m_startRow, layout);
  writeColumns(layout);
  const long long total = rowCount - 1 - m_startRow;
  for (int row = m_startRow; row < rowCount; ++row) {
    m_grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
    if (row > m_startRow) {
      // A row with merged cells gets its own definition, and so does the row after it.
      const bool merged = buildLayout(row, layout);
      const bool bodyStarts = row == headingEnd;
      if (bodyStarts)
        m_engine->SetHeadingRows(false);
      if (merged || previousMerged || bodyStarts) {
        m_engine->ReopenTable();
        writeColumns(layout);
      }
      previousMerged = merged;
    }
    writeRow(row, layout);
    if (m_events.OnPageBreak) {
      bool pageBreak = false;
      m_events.OnPageBreak(row - m_startRow, pageBreak);
      if (pageBreak) {
        // A paragraph between rows would belong to no row: close the table, break the page
        // and open it again with the same columns.
        m_engine->EndTable();
        m_engine->PageBreak();
        m_engine->StartTable(m_tableAlignment, m_options.ExportBorders);
        writeColumns(layout);
      }
    }
    if (m_events.OnProgress)
      m_events.OnProgress(static_cast<int>((strip * (total + 1) + row - m_startRow) / strips), static_cast<int>(total));
  }
  m_engine->EndTable();
  m_engine->SetHeadingRows(false);
}

// Cells merged across columns within one row become one cell as wide as the columns it
// covers; the text is the merged block's (its base cell's when that is written). Blocks
// that also span rows are written cell by cell: RTF rows cannot share a cell here.
bool GridRTFWriter::buildLayout(int row, std::vector<Segment>& layout) const {
  if (!m_grid.HasMergedCells()) {
    layout = m_plainLayout;
    return false;
  }
  layout.clear();
  bool merged = false;
  for (std::size_t i = 0; i < m_columns.size();) {
    const int col = m_columns[i];
    Segment segment{col, columnTwips(col)};
    ++i;
    const std::optional<TGridCoord> base = m_grid.MergeBase(col, row);
    if (base && m_grid.IsXMerged(col, row) && !m_grid.IsYMerged(col, row)) {
      merged = true;
      const int lastCol = base->Col + m_grid.CellSpan(base->Col, base->Row).X;
      if (col == base->Col)
        segment.col = base->Col;
      for (; i < m_columns.size() && m_columns[i] <= lastCol; ++i) {
        segment.widthTwips += columnTwips(m_columns[i]);
        if (m_columns[i] == base->Col)
          segment.col = base->Col;
      }
    }
    layout.push_back(segment);
  }
  return merged;
}

void GridRTFWriter::writeColumns(const std::vector<Segment>& layout) {
  for (const Segment& segment : layout)
    m_engine->AddColumn(segment.widthTwips);
}

void GridRTFWriter::writeRow(int row, const std::vector<Segment>& layout) {
  m_engine->StartRow();
  bool first = true;
  for (const Segment& segment : layout) {
    writeCell(segment.col, row, first);
    first = false;
  }
  m_engine->EndRow();
}

void GridRTFWriter::writeCell(int col, int row, bool firstInRow) {
  const TCellAppearance look = m_grid.CellAppearance(col, row);
  if (m_options.ExportCellProperties)
    writeCellFormat(*look.Font, look.Alignment, firstInRow);
  const TColor background = look.Background == clNone ? m_grid.Color() : look.Background;
  if (m_options.ExportBackGround && m_options.ExportMsWordFeatures && background != clWhite &&
      background != clWindow)
    m_engine->SetCellColor(background);

  const bool skip = m_options.ExportSelectedCells && !m_grid.IsSelected(col, row) && !look.Fixed;
  if (skip) {
    m_engine->NextCell();
    return;
  }
  TCellGraphic graphic;
  const bool hasGraphic = m_events.OnGetCellGraphic && m_events.OnGetCellGraphic(col, row, graphic);
  if (m_grid.CellType(col, row) != ctNone)
    writePicture(GridRTFBitmap(m_grid.CheckState(col, row) == csChecked ? kCheckedBoxBitmap : kUncheckedBoxBitmap));
  if (hasGraphic && !graphic.AfterText)
    writeCellGraphic(graphic);
  writeCellText(col, row);
  if (hasGraphic && graphic.AfterText)
    writeCellGraphic(graphic);
  if (hasGraphic && graphic.Kind == TCellGraphicKind::Picture && m_options.ExportImages && graphic.Picture)
    writePicture(*graphic.Picture);
  m_engine->NextCell();
}

// Only what differs from what the engine last wrote; size, colour and alignment again at the
// first cell of a row, whose "\pard" has reset the paragraph.
void GridRTFWriter::writeCellFormat(const FontSpec& font, TAlignment alignment, bool firstInRow) {
  TRTFEngine& rtf = *m_engine;
  rtf.SetFont(font);
  const int halfPoints = std::max(2, static_cast<int>(std::lround(2 * font.size * m_fontScale)));
  if (firstInRow || rtf.FontSize() != halfPoints)
    rtf.SetFontSize(halfPoints);
  if (firstInRow || rtf.Color() != font.color)
    rtf.SetColor(font.color);
  const TRTFAlignment paragraph = rtfAlignment(alignment);
  if (firstInRow || rtf.Alignment() != paragraph)
    rtf.SetAlignment(paragraph);
  if (rtf.Bold() != font.bold())
    rtf.SetBold(font.bold());
  if (rtf.Italic() != font.italic())
    rtf.SetItalic(font.italic());
  if (rtf.Underline() != font.underline())
    rtf.SetUnderline(font.underline());
}

// What a cell holds decides how it is written, never what its text looks like: a file named
// "{\rtf1 x}" or "<b>x</b>" is text.
void GridRTFWriter::writeCellText(int col, int row) {
  const TCellKind kind = m_grid.CellKind(col, row);
  if (kind == ckRichText && m_options.ExportRTFCell) {
    const std::string_view source = m_grid.Cells(col, row);
    if (TRTFEngine::IsMergeableRTF(source)) {
      writeMergedRTF(source);
      return;
    }
  }
  const std::string_view text = m_grid.CellSaveText(col, row, m_scratch);
  if (text.empty())
    return;
  if (kind == ckMarkup && m_options.ConvertHTML && text.find("</") != std::string_view::npos) {
    m_engine->AddHTML(text);
  } else if (m_grid.URLSettings().URLShow && IsLinkText(text)) {
    FontSpec linkFont = m_grid.Font();
    linkFont.color = m_grid.URLSettings().URLColor;
    m_engine->AddHyperlink(text, text, linkFont);
  } else if (text.find("\r\n") != std::string_view::npos) {
    // A name's CR LF is the LF its other outputs write (a line, "\line"); a lone CR stays a
    // paragraph, so the two names are told apart here too.
    m_engine->AddText(StripCRFromCRLF(text));
  } else {
    m_engine->AddText(text);
  }
}

// The merged body goes into a group of its own: its formatting words would otherwise carry
// over into the following cells, which the engine's "write only what changes" cannot see.
void GridRTFWriter::writeMergedRTF(std::string_view rtf) {
  m_engine->AddText("{", TRTFEngine::kFormatting);
  m_engine->MergeRTF(rtf);
  m_engine->AddText("}", TRTFEngine::kFormatting);
}

void GridRTFWriter::writeCellGraphic(const TCellGraphic& graphic) {
  switch (graphic.Kind) {
  case TCellGraphicKind::Bitmap:
  case TCellGraphicKind::Icon:
    if (graphic.Picture != nullptr)
      writePicture(*graphic.Picture);
    break;
  case TCellGraphicKind::ImageList:
    if (!graphic.ImageIndexes.empty())
      writeImage(graphic.ImageIndexes.front());
    break;
  case TCellGraphicKind::Images:
    for (const int index : graphic.ImageIndexes) {
      writeImage(index);
      if (!graphic.SideBySide)
        m_engine->NewParagraph();
    }
    break;
  case TCellGraphicKind::Picture:
    break; // written after the text, with ExportImages
  }
}

void GridRTFWriter::writeImage(int index) {
  if (m_imageList != nullptr && index >= 0 && index < m_imageList->Count())
    writePicture(m_imageList->Draw(index));
}

void GridRTFWriter::writePicture(const RasterImage& picture) { m_engine->AddPicture(&picture); }

} // namespace foliant
