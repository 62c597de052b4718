/*
 * Writes one grid, or a slice of its rows, into the active sheet of an open file. Write sets the
 * print set-up, plans which grid columns and rows reach the sheet, writes sizes, then walks the
 * repeated header rows and the row range cell by cell. Each cell is merged, its text or formula
 * derived, a base format resolved from cell, row, column or default, and a format key built from
 * its look and borders and looked up in two caches before a new format is added. Border marks
 * carry from cell to cell in m_borders, so that a neighbour's right or lower line also shows on
 * the next cell.
 */
#include "xlsAdapter/gridexport/TGridSheetWriter.h"

#include "gridout/CellText.h"
#include "gridout/RtfPlainText.h"
#include "gridout/TCellGrid.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/facade/CalcImageAnchor.h"
#include "xlsAdapter/facade/TExcelFile.h"
#include "xlsAdapter/gridexport/HyperlinkFormulaResult.h"
#include "xlsAdapter/gridexport/TGridExcelIO.h"
#include "xlsAdapter/gridexport/XlsHeaderFooter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace foliant {
namespace {

constexpr int kSheetRows = 65536;
constexpr int kSheetCols = 256;
// Bit flags of the print options byte, set or cleared by WritePrintOptions.
constexpr std::uint8_t kNoPrinterSettings = 0x04;
constexpr std::uint8_t kPortrait = 0x02;
constexpr std::int32_t kThinBorder = 1;
constexpr std::int32_t kNoFill = 1;
constexpr std::int32_t kSolidFill = 2;
// Largest sizes the records hold: 409.5 points, 255 characters.
constexpr std::int64_t kMaxRowHeight = 8190;
constexpr std::int64_t kMaxColWidth = 255 * 256;
// Default comment box size, which OnGetCommentBoxSize may change.
constexpr int kCommentWidth = 130;
constexpr int kCommentHeight = 75;
// Offsets inside the anchor cell, passed to CalcImageAnchor with the box.
constexpr int kCommentOffsetX = 14;
constexpr int kCommentOffsetY = 8;
// The built-in name of print titles.
constexpr const char* kPrintTitlesName = "\x07";

std::int32_t RoundEven(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

// Result := Text with a CR before an LF dropped: a cell's line break is an LF. A lone CR
// stays, so that a name holding one reads back as it is, not as a name with an LF.
void AssignLineFeedsOnly(std::string& result, std::string_view text) {
  // Text without any CR is copied as it is; otherwise "a\r\nb\rc" becomes "a\nb\rc", and a CR at
  // the very end also stays.
  if (text.find('\r') == std::string_view::npos) {
    result.assign(text);
    return;
  }
  result.clear();
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n')
      result += text[i];
}

// Copying form of AssignLineFeedsOnly, used for comment texts.
std::string LineFeedsOnly(std::string_view text) {
  std::string result;
  AssignLineFeedsOnly(result, text);
  return result;
}

void ReplaceAll(std::string& text, std::string_view find, std::string_view replace) {
  // Each search resumes after the inserted text, so a replacement is not scanned again: replacing
  // "&amp;" by "&" in "&amp;amp;" gives "&amp;", not "&".
  for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + replace.size())) {
    text.replace(at, find.size(), replace);
  }
}

std::uint8_t HorizontalCode(TAlignment alignment) {
  switch (alignment) {
    case taLeftJustify: return 1;
    case taRightJustify: return 3;
    case taCenter: return 2;
  }
  // Any alignment other than the three listed gives 0.
  return 0;
}

std::uint8_t VerticalCode(TVAlignment alignment) {
  switch (alignment) {
    case vtaTop: return 0;
    case vtaCenter: return 1;
    // Every value but top and centre, bottom included, gives 2.
    default: return 2;
  }
}

// The rotation a cell format stores for text turned by Degrees (counter-clockwise):
// 0..90 as they are, 270..359 as 180..91 (turned clockwise); -1 for any other angle, which
// the format cannot show.
std::int16_t RotationCode(int degrees) {
  // Brings any angle, negative ones included, into 0..359: -30 becomes 330, stored as 450 - 330 =
  // 120; 45 stays 45; 180 gives -1.
  const int angle = ((degrees % 360) + 360) % 360;
  if (angle <= 90) {
    return static_cast<std::int16_t>(angle);
  }
  return angle >= 270 ? static_cast<std::int16_t>(450 - angle) : std::int16_t{-1};
}

// Mixes Value into Seed with shifts of Seed itself, so the order of the combined values changes
// the result.
void Combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2); }

} // namespace

std::size_t TGridSheetWriter::TFormatKeyHash::operator()(const TFormatKey& key) const {
  // The font is hashed by its address, not by its contents.
  std::size_t seed = std::hash<const void*>()(key.Font);
  Combine(seed, static_cast<std::size_t>(key.BaseXF));
  Combine(seed, static_cast<std::size_t>(static_cast<std::uint32_t>(key.Background)));
  // Packs the small fields into one value: Alignment 2, VAlignment 1, Wrap true and Rotation -1
  // give 2 | 16 | 256 | 0 = 274; the +1 turns -1 into 0.
  Combine(seed, static_cast<std::size_t>(key.Alignment) | key.VAlignment << 4 | std::size_t{key.Wrap} << 8 |
                    static_cast<std::size_t>(key.Rotation + 1) << 9);
  for (const TXlsBorder* border : {&key.Top, &key.Left, &key.Bottom, &key.Right}) {
    // Each side's style goes above its colour index, and the sides are mixed in a fixed order.
    Combine(seed, static_cast<std::size_t>(border->Style) << 8 | static_cast<std::size_t>(border->Color));
  }
  return seed;
}

TGridSheetWriter::TGridSheetWriter(const TGridExcelIO& io, TExcelFile& file, const TCellGrid& grid, int sheetNumber,
                                   int sheetTotal, TSheetRows rows)
    : m_io(io), m_options(io.Options()), m_events(io.Events()), m_file(file), m_grid(grid), m_sheetNumber(sheetNumber),
      m_sheetTotal(sheetTotal), m_rows(rows), m_palette(file, !io.Options().UseExcelStandardColorPalette) {
  // Formats are cached only without an OnCellFormat handler, because the handler may change a
  // format by the cell's value, so two cells with equal keys could need different formats.
  m_cacheFormats = !m_events.OnCellFormat;
}

TGridSheetWriter::~TGridSheetWriter() = default;

TGridSheetWriteResult TGridSheetWriter::Write() {
  // With ExportCellMargins off, the grid's text offsets are taken off every width and height by
  // WriteSizes.
  if (!m_options.ExportCellMargins) {
    m_margins = m_grid.TextOffset();
  }
  if (m_options.ExportPrintOptions) {
    WritePrintOptions();
  }
  m_file.SetOutlineSummaryRowsBelowDetail(m_options.ExportSummaryRowsBelowDetail);
  // The column summary side follows the same option as the rows.
  m_file.SetOutlineSummaryColsRightOfDetail(m_options.ExportSummaryRowsBelowDetail);
  m_file.SetShowGridLines(m_options.ExportShowGridLines);
  // Must come before WriteSizes and before the two vectors below are sized, since all of them use
  // m_columns and the row range.
  PlanColumnsAndRows();
  if (m_options.ExportCellSizes) {
    WriteSizes();
  }
  // Two spare entries: CellBorders writes the right mark at column + s + 1, which can reach
  // m_columns.size() + 1.
  m_borders.assign(m_columns.size() + 2, TOneRowBorder{});
  m_lastFormats.assign(m_columns.size(), TLastFormat{});
  ReadColumnFormats();
  // A size hint: header rows plus the range, times the columns; 1 header row, rows 10 to 19 and 5
  // columns give 11 * 5 = 55 cells. A range that is empty gives 0.
  m_file.ExpectTextCells(static_cast<std::size_t>(std::max(0, m_rows.HeaderRows + m_lastRow - m_firstRow + 1)) *
                         m_columns.size());
  ForEachRow([this](int row) {
    // Asks the grid to load a row further ahead while this one is written.
    m_grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
    WriteRow(row);
  });
  if (m_formulasAsText > 0) {
    m_result.Warnings.push_back(std::to_string(m_formulasAsText) +
                                " formula(s) could not be stored as formulas and were written as text.");
  }
  return std::move(m_result);
}

// ---- the sheet around the cells ----

void TGridSheetWriter::WritePrintOptions() {
  m_file.SetPrintScale(100);
  // Clears kNoPrinterSettings and sets or clears kPortrait from the grid's orientation, keeping
  // every other bit the file already has.
  std::uint8_t options = static_cast<std::uint8_t>(m_file.GetPrintOptions() & ~kNoPrinterSettings);
  if (m_grid.PrintSettings().Orientation == poPortrait) {
    options |= kPortrait;
  } else {
    options = static_cast<std::uint8_t>(options & ~kPortrait);
  }
  m_file.SetPrintOptions(options);
  const TXlsHeaderFooter texts = XlsHeaderFooterTexts(m_grid.PrintSettings());
  m_file.SetPageHeader(texts.Header);
  m_file.SetPageFooter(texts.Footer);
  const TXlsMargins margins = m_file.GetMargins();
  // The margins are written only when the header and footer need more room than they give.
  if (const TXlsMargins roomy = MarginsAroundHeaderFooter(margins, texts, m_grid.PrintSettings()); roomy != margins) {
    m_file.SetMargins(roomy);
  }
  WritePrintTitles();
}

void TGridSheetWriter::WritePrintTitles() {
  const TPrintSettings& print = m_grid.PrintSettings();
  // Titles are written only for the fixed rows or columns that the print settings repeat and that
  // exist.
  const bool rows = print.RepeatFixedRows && m_grid.FixedRows() > 0;
  const bool cols = print.RepeatFixedCols && m_grid.FixedCols() > 0;
  if (!rows && !cols) {
    return;
  }
  std::string formula = "=";
  if (rows) {
    // Fixed rows 1 to FixedRows across every sheet column; with fixed columns as well, a second
    // range of those columns down every sheet row follows after a comma.
    formula += "$A$1:$" + ColumnToLetters(kSheetCols) + "$" + std::to_string(m_grid.FixedRows());
  }
  if (cols) {
    formula += std::string(rows ? "," : "") + "$A$1:$" + ColumnToLetters(m_grid.FixedCols()) + "$" +
               std::to_string(kSheetRows);
  }
  TXlsNamedRange titles;
  titles.Name = kPrintTitlesName;
  titles.RangeFormula = formula;
  // Tied to the active sheet, so every sheet of a file keeps its own print titles.
  titles.NameSheetIndex = m_file.GetActiveSheet();
  m_file.AddRange(titles);
}

void TGridSheetWriter::PlanColumnsAndRows() {
  std::vector<int> exported;
  if (m_options.ExportHiddenColumns) {
    // Hidden columns included: every real column in index order, the hidden ones among them.
    for (int col = 0; col < m_grid.AllColCount(); ++col) {
      exported.push_back(col);
    }
  } else {
    for (int index = 0; index < m_grid.ColCount(); ++index) {
      // Otherwise only visible columns, each mapped through RealColIndex to its real column.
      exported.push_back(m_grid.RealColIndex(index));
    }
  }
  // GridStartCol counts positions in this list, not real column indexes.
  const std::size_t first = static_cast<std::size_t>(std::max(0, m_io.GridStartCol()));
  // A start at or past the list's end leaves m_columns empty, so no cell is written.
  if (first < exported.size()) {
    m_columns.assign(exported.begin() + static_cast<std::ptrdiff_t>(first), exported.end());
  }
  // Columns left from XlsStartCol to the sheet's edge: XlsStartCol 10 leaves 256 - 10 + 1 = 247.
  const std::size_t columnRoom = static_cast<std::size_t>(std::max(0, kSheetCols - m_io.XlsStartCol() + 1));
  if (m_columns.size() > columnRoom) {
    m_result.Warnings.push_back("An Excel 97-2003 sheet holds at most 256 columns: only the first " +
                                std::to_string(columnRoom) + " of the " + std::to_string(m_columns.size()) +
                                " columns were written.");
    m_columns.resize(columnRoom);
  }
  // A negative First means the whole grid from GridStartRow.
  m_firstRow = m_rows.First >= 0 ? m_rows.First : m_io.GridStartRow();
  const int rows = m_grid.RowCount() - m_firstRow;
  // Header rows take room from the range: XlsStartRow 1 with 2 header rows leaves 65,534 rows.
  const int rowRoom = std::max(0, kSheetRows - m_io.XlsStartRow() + 1 - m_rows.HeaderRows);
  // With no rows left m_lastRow falls below m_firstRow and no range row is written.
  m_lastRow = m_firstRow + std::min(rows, rowRoom) - 1;
  // A given Last comes from a caller that spreads the grid over several sheets, so no rows-cut
  // warning is added.
  if (m_rows.Last >= 0) {
    m_lastRow = std::min(m_lastRow, m_rows.Last);
  } else if (rows > rowRoom) {
    m_result.Warnings.push_back("An Excel 97-2003 sheet holds at most 65,536 rows: only the first " +
                                std::to_string(rowRoom) + " of the " + std::to_string(rows) + " rows were written.");
  }
}

template <class Each>
void TGridSheetWriter::ForEachRow(Each each) const {
  // The header rows repeated on this sheet come first, from GridStartRow, then the range itself.
  for (int row = m_io.GridStartRow(); row < m_io.GridStartRow() + m_rows.HeaderRows; ++row) {
    each(row);
  }
  for (int row = m_firstRow; row <= m_lastRow; ++row) {
    each(row);
  }
}

int TGridSheetWriter::XlsRowOf(int gridRow) const {
  // Header rows fill the sheet from XlsStartRow and the range follows them: with GridStartRow 1,
  // XlsStartRow 1, one header row and m_firstRow 65536, grid row 1 goes to sheet row 1 and row
  // 65536 to row 2.
  return gridRow < m_firstRow ? m_io.XlsStartRow() + gridRow - m_io.GridStartRow()
                              : m_io.XlsStartRow() + m_rows.HeaderRows + gridRow - m_firstRow;
}

void TGridSheetWriter::WriteSizes() {
  ForEachRow([this](int row) {
    // Fifteen twips to the pixel: a 20-pixel row with a 2-pixel offset gives (20 - 2) * 15 = 270
    // twips.
    const double twips = (m_grid.RowHeight(row) - m_margins.Y) * 15.0;
    m_file.SetRowHeight(XlsRowOf(row),
                        static_cast<std::int32_t>(std::clamp<std::int64_t>(RoundEven(twips), 0, kMaxRowHeight)));
  });
  for (std::size_t k = 0; k < m_columns.size(); ++k) {
    const int col = m_io.XlsStartCol() + static_cast<int>(k);
    // Seven pixels to a character and 256 units to the character: a 64-pixel column gives 64 * 256
    // / 7 = 2340.57, written as 2341.
    const double units = (m_grid.ColWidth(m_columns[k]) - m_margins.X) * 256.0 / 7.0;
    m_file.SetColumnWidth(col, static_cast<std::int32_t>(std::clamp<std::int64_t>(RoundEven(units), 0, kMaxColWidth)));
    // Columns are only ever hidden here, never shown again.
    if (m_grid.IsHiddenColumn(m_columns[k])) {
      m_file.SetColumnHidden(col, true);
    }
  }
}

// ---- cells ----

void TGridSheetWriter::WriteRow(int gridRow) {
  // Read once per row and used by ResolveCellFormat for each of its cells.
  m_rowFormat = m_file.GetRowFormat(XlsRowOf(gridRow));
  for (std::size_t k = 0; k < m_columns.size(); ++k) {
    WriteCell(gridRow, k);
  }
}

void TGridSheetWriter::WriteCell(int gridRow, std::size_t column) {
  const int gridCol = m_columns[column];
  // A cell covered by another cell's merge is written by that cell.
  if (m_grid.IsCoveredCell(gridCol, gridRow)) {
    return;
  }
  const int xlsRow = XlsRowOf(gridRow);
  const int xlsCol = m_io.XlsStartCol() + static_cast<int>(column);
  const TCellSpan span = m_grid.CellSpan(gridCol, gridRow);
  // Span counts extra cells; the merged range is cut at the sheet's last row and column.
  const int lastRow = std::min(xlsRow + span.Y, kSheetRows);
  const int lastCol = std::min(xlsCol + span.X, kSheetCols);
  const bool merged = lastRow > xlsRow || lastCol > xlsCol;
  if (merged) {
    m_file.MergeCells(xlsRow, xlsCol, lastRow, lastCol);
  }
  const TCellText& text = CellText(gridCol, gridRow);
  const std::int32_t baseXF = ResolveCellFormat(xlsRow, xlsCol, column);
  const TFormatKey key = FormatKey(gridCol, gridRow, column, span.X, text, baseXF);
  const std::int32_t xf =
      m_options.ExportCellProperties ? FormatIndex(key, column, gridCol, gridRow, xlsCol, xlsRow, text.Text) : -1;
  WriteValue(gridCol, gridRow, xlsCol, xlsRow, text, xf, baseXF);
  if (merged) {
    // The top-left cell's final format is copied to the rest of the merged range, so that its fill
    // and borders cover all of it.
    const std::int32_t resulting = m_file.GetCellFormat(xlsRow, xlsCol);
    for (int r = xlsRow; r <= lastRow; ++r) {
      for (int c = xlsCol; c <= lastCol; ++c) {
        if ((r != xlsRow || c != xlsCol) && resulting >= 0) {
          m_file.SetCellFormat(r, c, resulting);
        }
      }
    }
  }
  if (m_options.ExportImages) {
    WriteCellPicture(gridCol, gridRow, column, xlsCol, xlsRow, span);
  }
  WriteCellComment(gridCol, gridRow, xlsCol, xlsRow);
  // The header rows repeated on a later sheet are no progress.
  if (m_events.OnProgress && gridRow >= m_firstRow) {
    m_events.OnProgress(m_sheetNumber, m_sheetTotal, gridRow - m_io.GridStartRow(),
                        m_grid.RowCount() - 1 - m_io.GridStartRow());
  }
}

const TGridSheetWriter::TCellText& TGridSheetWriter::CellText(int gridCol, int gridRow) {
  const TCellKind kind = m_grid.CellKind(gridCol, gridRow);
  const std::string_view stored = m_grid.Cells(gridCol, gridRow);
  // The returned reference stays valid only until the next call.
  TCellText& cell = m_cell;  // its buffers serve every cell
  // Rich text is reduced only when it really starts as RTF; other rich-text cells keep their
  // stored text.
  if (kind == ckRichText && !m_options.ExportRawRTF && stored.starts_with("{\\rtf")) {
    AssignLineFeedsOnly(cell.Text, RtfToPlainText(stored));
  } else {
    AssignLineFeedsOnly(cell.Text, stored);
  }
  bool formulaGiven = false;
  if (m_events.OnGetCellFormula) {
    // The formula starts as the text, so that a handler leaving it unchanged adds no formula; a
    // ckFormula cell keeps it as its formula either way.
    cell.Formula = cell.Text;
    m_events.OnGetCellFormula(gridCol, gridRow, cell.Text, cell.Formula);
    formulaGiven = cell.Formula != cell.Text;
  } else if (kind == ckFormula) {
    cell.Formula = cell.Text;
  } else {
    cell.Formula.clear();  // no formula to write
  }
  // Only markup the program built is read as HTML: a name such as "<b>x</b>" stays as it is.
  if (kind == ckMarkup && !m_options.ExportHTMLTags) {
    // Breaks are replaced before stripping, so they survive it; tags are stripped only when a
    // closing tag is present.
    ReplaceAll(cell.Text, "<br>", "\r\n");
    if (cell.Text.find("</") != std::string::npos) {
      cell.Text = HTMLStrip(cell.Text);
      ReplaceAll(cell.Text, "&nbsp;", " ");
      ReplaceAll(cell.Text, "&quot;", "\"");
      // &amp; goes last, so "&amp;nbsp;" becomes "&nbsp;" and not a space.
      ReplaceAll(cell.Text, "&amp;", "&");
    }
  }
  // Only formula cells become formulas: a file named "=1+1" is text.
  cell.IsFormula = m_options.ExportFormulas && cell.Formula.starts_with('=') && (kind == ckFormula || formulaGiven);
  return cell;
}

void TGridSheetWriter::ReadColumnFormats() {
  // Read once before any row is written, one entry per written column.
  m_columnFormats.resize(m_columns.size());
  for (std::size_t k = 0; k < m_columns.size(); ++k) {
    m_columnFormats[k] = m_file.GetColumnFormat(m_io.XlsStartCol() + static_cast<int>(k));
  }
  m_defaultFormat = m_file.GetDefaultFormat();
}

std::int32_t TGridSheetWriter::ResolveCellFormat(int xlsRow, int xlsCol, std::size_t column) {
  // The first format found wins: the cell's own, then the row's, then the column's, then the sheet
  // default.
  if (const std::int32_t own = m_file.GetCellFormat(xlsRow, xlsCol); own >= 0) {
    return own;
  }
  if (m_rowFormat > 0) {
    return m_rowFormat;
  }
  if (m_columnFormats[column] >= 0) {
    return m_columnFormats[column];
  }
  return m_defaultFormat;
}

// ---- formats ----

TGridSheetWriter::TFormatKey TGridSheetWriter::FormatKey(int gridCol, int gridRow, std::size_t column, int span,
                                                         const TCellText& text, std::int32_t baseXF) {
  const TCellAppearance look = m_grid.CellAppearance(gridCol, gridRow);
  TFormatKey key;
  key.BaseXF = baseXF;
  key.Font = look.Font;
  key.Background = look.Background;
  key.Alignment = HorizontalCode(look.Alignment);
  key.VAlignment = VerticalCode(look.VAlignment);
  // A line break in the text always wraps; the grid's word wrap counts only with
  // ExportWordWrapped.
  key.Wrap = text.Text.find('\n') != std::string::npos || (look.WordWrap && m_options.ExportWordWrapped);
  int degrees = 0;
  // The rotation is set only when the handler reports one.
  if (m_events.OnGetCellRotation && m_events.OnGetCellRotation(gridCol, gridRow, degrees)) {
    key.Rotation = RotationCode(degrees);
  }
  CellBorders(gridCol, gridRow, column, span, key);
  return key;
}

std::int32_t TGridSheetWriter::FormatIndex(const TFormatKey& key, std::size_t column, int gridCol, int gridRow,
                                           int xlsCol, int xlsRow, const std::string& value) {
  // First the format last used in the same column, which neighbouring rows often repeat, then
  // every key seen on this sheet.
  if (m_cacheFormats) {
    TLastFormat& last = m_lastFormats[column];
    // A remembered index below 0 counts as none.
    if (last.XF >= 0 && last.Key == key) {
      return last.XF;
    }
    if (const auto known = m_formats.find(key); known != m_formats.end()) {
      last = {key, known->second};
      return known->second;
    }
  }
  TXlsFormat format = BuildFormat(key);
  if (m_events.OnCellFormat) {
    // The handler sees the built format and may change any of it before it is added.
    m_events.OnCellFormat(gridCol, gridRow, xlsCol, xlsRow, value, format);
  }
  const std::int32_t xf = m_file.AddFormat(format);
  if (m_cacheFormats) {
    m_formats.emplace(key, xf);
    m_lastFormats[column] = {key, xf};
  }
  return xf;
}

TXlsFormat TGridSheetWriter::BuildFormat(const TFormatKey& key) {
  // Starts from the base format, so anything the key does not set keeps the base's value.
  TXlsFormat format = FormatOf(key.BaseXF);
  if (key.Font != nullptr) {
    const FontSpec& font = *key.Font;
    format.Font.Name = font.name;
    // Points to twentieths of a point, kept within 20 to 8191: size 10 gives 200.
    format.Font.Height = static_cast<std::uint16_t>(std::clamp(font.size * 20, 20, 8191));
    format.Font.ColorIndex = m_palette.Match(font.color);
    format.Font.Style = static_cast<std::uint8_t>((font.bold() ? xfsBold : 0) | (font.italic() ? xfsItalic : 0) |
                                                  (font.strikeOut() ? xfsStrikeOut : 0));
    format.Font.Underline = font.underline() ? xuSingle : xuNone;
  }
  for (auto [border, side] : {std::pair{&format.Top, &key.Top}, std::pair{&format.Left, &key.Left},
                              std::pair{&format.Bottom, &key.Bottom}, std::pair{&format.Right, &key.Right}}) {
    // A side without a style keeps the base format's border.
    if (side->Style != 0) {
      *border = *side;
    }
  }
  // A white background, after ColorToRGB resolves system colours, is left unfilled like no
  // background at all.
  const bool noFill = key.Background == clNone || ColorToRGB(key.Background) == clWhite;
  format.FillPattern = noFill ? kNoFill : kSolidFill;
  if (!noFill) {
    format.PatternFgColor = m_palette.Match(key.Background);
  }
  if (key.Rotation >= 0) {
    format.Rotation = static_cast<std::uint8_t>(key.Rotation);
  }
  // Wrapping already set in the base format stays on.
  format.WrapText = format.WrapText || key.Wrap;
  if (m_options.ExportReadonlyCellsAsLocked) {
    format.Locked = false; // the staging grid has no read-only cells
  }
  format.HAlignment = key.Alignment;
  format.VAlignment = key.VAlignment;
  return format;
}

const TXlsFormat& TGridSheetWriter::FormatOf(std::int32_t xf) {
  auto known = m_knownFormats.find(xf);
  if (known == m_knownFormats.end()) {
    known = m_knownFormats.emplace(xf, m_file.GetFormatList(xf)).first;
  }
  return known->second;
}

void TGridSheetWriter::CellBorders(int gridCol, int gridRow, std::size_t column, int span, TFormatKey& key) {
  // Grid lines become borders only when the option is on and the grid draws lines at all.
  const bool hard = m_options.ExportHardBorders && m_grid.GridLineWidth() > 0;
  if (!m_events.OnGetCellBorderProp && !hard) {
    return; // no cell has borders: none to draw, none to carry
  }
  TXlsCellBorders sides;
  if (m_events.OnGetCellBorderProp) {
    m_events.OnGetCellBorderProp(gridCol, gridRow, sides);
  }
  if (hard) {
    const TColor line = m_grid.GridLineColor();
    // Grid lines fill only the sides the handler left without a border, keeping the handler's
    // colours.
    const auto take = [line](bool& side, TColor& color) {
      if (!side) {
        side = true;
        color = line;
      }
    };
    if (m_grid.VertLines()) {
      take(sides.Left, sides.LeftColor);
      take(sides.Right, sides.RightColor);
    }
    if (m_grid.HorzLines()) {
      take(sides.Top, sides.TopColor);
      take(sides.Bottom, sides.BottomColor);
    }
  }
  // The span, cut so that the marks stay inside m_borders.
  const std::size_t s = std::min(static_cast<std::size_t>(std::max(span, 0)), m_columns.size() - column);
  const auto thin = [this](TColor color) { return TXlsBorder{kThinBorder, m_palette.Match(color)}; };
  if (sides.Top) {
    key.Top = thin(sides.TopColor);
  } else if (m_borders[column].Bottom) {
    key.Top = TXlsBorder{kThinBorder, m_borders[column].BottomColor};
  }
  if (sides.Left) {
    key.Left = thin(sides.LeftColor);
  } else if (m_borders[column].Right) {
    key.Left = TXlsBorder{kThinBorder, m_borders[column].RightColor};
  }
  if (sides.Bottom) {
    key.Bottom = thin(sides.BottomColor);
  }
  // Every column the cell spans is marked for the next row: column 2 with span 1 marks columns 2
  // and 3, and the right mark goes to 4.
  for (std::size_t i = column; i <= column + s; ++i) {
    m_borders[i].Bottom = sides.Bottom;
    m_borders[i].BottomColor = key.Bottom.Color;
  }
  if (sides.Right) {
    key.Right = thin(sides.RightColor);
  }
  m_borders[column + s + 1].Right = sides.Right;
  m_borders[column + s + 1].RightColor = key.Right.Color;
}

// ---- values ----

void TGridSheetWriter::WriteValue(int gridCol, int gridRow, int xlsCol, int xlsRow, const TCellText& text,
                                  std::int32_t xf, std::int32_t baseXF) {
  // Formula cells skip the number and date reading.
  if (text.IsFormula) {
    WriteFormula(xlsCol, xlsRow, text, xf);
    return;
  }
  bool asString = !m_options.ExportCellFormats;
  // The handler may force text or allow reading in either direction.
  if (m_events.OnExportColumnFormat) {
    m_events.OnExportColumnFormat(gridCol, gridRow, xlsCol, xlsRow, text.Text, asString);
  }
  if (asString) {
    m_file.SetCellText(xlsRow, xlsCol, text.Text, xf);
    return;
  }
  std::string dateFormat = m_io.DateFormat();
  std::string timeFormat = m_io.TimeFormat();
  if (m_events.OnDateTimeFormat) {
    m_events.OnDateTimeFormat(gridCol, gridRow, xlsCol, xlsRow, text.Text, dateFormat, timeFormat);
  }
  // Without cell properties xf is -1, so the value is read with the base format.
  const TXlsFormat& format = FormatOf(xf >= 0 ? xf : baseXF);
  m_file.SetCellFromText(xlsRow, xlsCol, text.Text, &format, dateFormat, timeFormat);
}

void TGridSheetWriter::WriteFormula(int xlsCol, int xlsRow, const TCellText& text, std::int32_t xf) {
  const std::optional<std::string> shown = HyperlinkFormulaResult(text.Formula);
  try {
    // A HYPERLINK formula carries the text it shows as its cached result.
    if (shown) {
      m_file.SetCellFormulaAndResult(xlsRow, xlsCol, TXlsValue::Text(*shown), text.Formula);
    } else {
      m_file.SetCellFormula(xlsRow, xlsCol, text.Formula);
      // Any other formula has no known result, which makes TGridExcelIO leave the file marked as
      // modified.
      m_result.FormulaResultsKnown = false;
    }
  } catch (const EExcelException&) {
    // A formula the format cannot hold (a string constant longer than 255 characters):
    // what it shows is kept as text, and the rest of the list is written.
    m_file.SetCellValue(xlsRow, xlsCol, TXlsValue::Text(shown.value_or(text.Text)));
    ++m_formulasAsText;
  }
  // The cell format is set after the value, whichever way the value was written.
  if (xf >= 0) {
    m_file.SetCellFormat(xlsRow, xlsCol, xf);
  }
}

// ---- pictures and comments ----

int TGridSheetWriter::SpannedWidth(std::size_t column, int span) const {
  int width = 0;
  // The column plus Span extra columns, stopping at the last written column: span 1 adds up two
  // widths.
  for (std::size_t k = column; k <= column + static_cast<std::size_t>(span) && k < m_columns.size(); ++k) {
    width += m_grid.ColWidth(m_columns[k]);
  }
  return width;
}

int TGridSheetWriter::SpannedHeight(int gridRow, int span) const {
  int height = 0;
  for (int row = gridRow; row <= gridRow + span; ++row) {
    height += m_grid.RowHeight(row);
  }
  return height;
}

void TGridSheetWriter::WriteCellPicture(int gridCol, int gridRow, std::size_t column, int xlsCol, int xlsRow,
                                        TCellSpan span) {
  TXlsCellPicture picture;
  if (!m_events.OnGetCellPicture || !m_events.OnGetCellPicture(gridCol, gridRow, picture) || picture.Data.empty()) {
    return;
  }
  const int cellWidth = SpannedWidth(column, span.X);
  const int cellHeight = SpannedHeight(gridRow, span.Y);
  // One pixel in from the cell's corner unless aligned otherwise; centring applies only to a
  // picture smaller than the cell, so a cell 100 wide and a picture 40 wide give x = 30.
  int x = 1;
  int y = 1;
  if (picture.Alignment == taRightJustify) {
    x = cellWidth - picture.Width;
  } else if (picture.Alignment == taCenter && picture.Width < cellWidth) {
    x = (cellWidth - picture.Width) / 2;
  }
  if (picture.VAlignment == vtaBottom) {
    y = cellHeight - picture.Height;
  } else if (picture.VAlignment == vtaCenter && picture.Height < cellHeight) {
    y = (cellHeight - picture.Height) / 2;
  }
  const TImageProperties anchor = CalcImageAnchor(&m_file, xlsRow, xlsCol, y, x, picture.Height, picture.Width);
  m_file.AddImage(picture.Data, picture.Type, anchor, 1);
}

void TGridSheetWriter::WriteCellComment(int gridCol, int gridRow, int xlsCol, int xlsRow) {
  std::string comment;
  // A handler that returns false means the cell has no comment.
  if (!m_events.OnGetCellComment || !m_events.OnGetCellComment(gridCol, gridRow, comment)) {
    return;
  }
  int height = kCommentHeight;
  int width = kCommentWidth;
  if (m_events.OnGetCommentBoxSize) {
    m_events.OnGetCommentBoxSize(comment, height, width);
  }
  // The box opens beside the cell: one row up, right of the cell's merged range.
  const TXlsCellRange bounds = m_file.GetCellMergedBounds(xlsRow, xlsCol);
  const TImageProperties box =
      CalcImageAnchor(&m_file, bounds.Top - 1, bounds.Right + 1, kCommentOffsetY, kCommentOffsetX, height, width);
  m_file.SetCellComment(xlsRow, xlsCol, box, LineFeedsOnly(comment));
}

} // namespace foliant
