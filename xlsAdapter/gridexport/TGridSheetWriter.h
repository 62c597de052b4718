#pragma once
// One grid written into the active sheet of an open file (the grid export's WriteGrid):
// print set-up, header and footer, sheet options, sizes, then row by row every cell with
// its value or formula, format, merging, picture and comment.

#include "gridout/CellGridTypes.h"
#include "xlsAdapter/formats/XlsFormat.h"
#include "xlsAdapter/gridexport/TXlsPaletteMatcher.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace foliant {

class TCellGrid;
class TExcelFile;
class TGridExcelIO;
struct TGridIOOptions;
struct TGridExcelIOEvents;

// The grid rows one sheet receives. A list longer than a sheet continues on further sheets,
// each starting with the header rows again.
struct TSheetRows {
  // The first HeaderRows rows of the written range, put on top of the sheet.
  int HeaderRows = 0;
  // The rows that follow them, First to Last; First -1: from the first row written, Last -1:
  // as many as the sheet holds (the rows past it are reported as not written).
  int First = -1;
  int Last = -1;
};

struct TGridSheetWriteResult {
  // Rows or columns the sheet could not hold, formulas written as text.
  std::vector<std::string> Warnings;
  // Every formula written carries the result it shows.
  bool FormulaResultsKnown = true;
};

class TGridSheetWriter {
public:
  // Reads the export's options, events and start positions; File's active sheet receives
  // Grid's rows (all that fit, unless Rows says which). SheetNumber and SheetTotal go to
  // OnProgress.
  TGridSheetWriter(const TGridExcelIO& io, TExcelFile& file, const TCellGrid& grid, int sheetNumber, int sheetTotal,
                   TSheetRows rows = {});
  ~TGridSheetWriter();
  TGridSheetWriter(const TGridSheetWriter&) = delete;
  TGridSheetWriter& operator=(const TGridSheetWriter&) = delete;

  TGridSheetWriteResult Write();

private:
  // A border carried from a cell to its neighbour below or to the right (palette entries).
  struct TOneRowBorder {
    bool Bottom = false;
    std::int32_t BottomColor = 0;
    bool Right = false;
    std::int32_t RightColor = 0;
  };
  // What decides a cell's format when no event changes it per cell.
  struct TFormatKey {
    std::int32_t BaseXF = 0;
    const FontSpec* Font = nullptr;
    TColor Background = clNone;
    std::uint8_t Alignment = 0;
    std::uint8_t VAlignment = 0;
    bool Wrap = false;
    std::int16_t Rotation = -1;
    TXlsBorder Top, Left, Bottom, Right;
    bool operator==(const TFormatKey&) const = default;
  };
  struct TFormatKeyHash {
    std::size_t operator()(const TFormatKey& key) const;
  };
  // The text of a cell and what it is.
  struct TCellText {
    std::string Text;
    std::string Formula;
    bool IsFormula = false;
  };

  void WritePrintOptions();
  void WritePrintTitles();
  void PlanColumnsAndRows();
  void WriteSizes();
  // Calls Each for every grid row of the sheet, the header rows first.
  template <class Each>
  void ForEachRow(Each each) const;
  // The sheet row (1-based) of a grid row of this sheet.
  [[nodiscard]] int XlsRowOf(int gridRow) const;
  void WriteRow(int gridRow);
  void WriteCell(int gridRow, std::size_t column);
  // The cell's text, in a buffer the next call reuses.
  [[nodiscard]] const TCellText& CellText(int gridCol, int gridRow);
  [[nodiscard]] TFormatKey FormatKey(int gridCol, int gridRow, std::size_t column, int span, const TCellText& text,
                                     std::int32_t baseXF);
  [[nodiscard]] TXlsFormat BuildFormat(const TFormatKey& key);
  // The description of XF Xf, read once.
  [[nodiscard]] const TXlsFormat& FormatOf(std::int32_t xf);
  [[nodiscard]] std::int32_t FormatIndex(const TFormatKey& key, std::size_t column, int gridCol, int gridRow,
                                         int xlsCol, int xlsRow, const std::string& value);
  // The borders of a cell, and the borders it carries on to its neighbours.
  void CellBorders(int gridCol, int gridRow, std::size_t column, int span, TFormatKey& key);
  // Xf: the cell's format (-1: its own stays); BaseXF: the format it had before.
  void WriteValue(int gridCol, int gridRow, int xlsCol, int xlsRow, const TCellText& text, std::int32_t xf,
                  std::int32_t baseXF);
  void WriteFormula(int xlsCol, int xlsRow, const TCellText& text, std::int32_t xf);
  void WriteCellPicture(int gridCol, int gridRow, std::size_t column, int xlsCol, int xlsRow, TCellSpan span);
  void WriteCellComment(int gridCol, int gridRow, int xlsCol, int xlsRow);
  // The sheet cell's format as it stands: its own, the row's, the column's, or 15.
  [[nodiscard]] std::int32_t ResolveCellFormat(int xlsRow, int xlsCol, std::size_t column);
  // Reads the formats under the cells: the columns' once, before the first row.
  void ReadColumnFormats();
  [[nodiscard]] int SpannedWidth(std::size_t column, int span) const;
  [[nodiscard]] int SpannedHeight(int gridRow, int span) const;

  const TGridExcelIO& m_io;
  const TGridIOOptions& m_options;
  const TGridExcelIOEvents& m_events;
  TExcelFile& m_file;
  const TCellGrid& m_grid;
  int m_sheetNumber;
  int m_sheetTotal;
  TSheetRows m_rows;
  TTextOffset m_margins{0, 0};
  TXlsPaletteMatcher m_palette;
  // The real grid columns written, in order, and the first and last grid rows written
  // below the header rows.
  std::vector<int> m_columns;
  int m_firstRow = 0;
  int m_lastRow = -1;
  std::vector<TOneRowBorder> m_borders;
  std::unordered_map<TFormatKey, std::int32_t, TFormatKeyHash> m_formats;
  std::unordered_map<std::int32_t, TXlsFormat> m_knownFormats;
  // Per column, the last format key and its XF: neighbours in a column mostly look alike.
  struct TLastFormat {
    TFormatKey Key;
    std::int32_t XF = -1;
  };
  std::vector<TLastFormat> m_lastFormats;
  // The formats a cell without its own shows: of each written column, and of the row being
  // written. Writing cells changes neither, so each is read once.
  std::vector<std::int32_t> m_columnFormats;
  std::int32_t m_rowFormat = 0;
  std::int32_t m_defaultFormat = 0;
  // Per-cell events make every cell's format its own.
  bool m_cacheFormats = true;
  std::int64_t m_formulasAsText = 0;
  TCellText m_cell;
  TGridSheetWriteResult m_result;
};

} // namespace foliant
