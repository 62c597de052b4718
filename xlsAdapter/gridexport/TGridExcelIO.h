#pragma once
// Writes the staging grid (or several grids, one sheet each) into an Excel 97-2003 workbook
// file: every cell with its text or formula, font, colours, alignment, borders, merging,
// picture and comment, the column widths and row heights, the page header and footer and
// the print set-up.
//
// The output commands use it like this:
//   TGridExcelIO xls(&grid);
//   xls.Options().ExportOverwrite = omWarn;
//   xls.Events().OnConfirmOverwrite = [&](const std::string& question, const auto&) { return askYesNo(question); };
//   if (xls.ExportToXls(file)) ... show xls.Warnings() ...
//
// The grid is only read. Only cells whose kind is ckFormula become formulas (their cached
// result is what a HYPERLINK formula shows); markup and rich-text cells are reduced to
// their text as the options say; every other text is written as it is, or read as a number,
// date or boolean when ExportCellFormats asks for it. A sheet holds 65,536 rows and 256
// columns: a larger grid is cut there and Warnings() says so. The file is written through a
// temporary file that replaces an existing one only when complete; an existing file is
// never deleted before, so a failure leaves it as it was.

#include "gridout/CellGridTypes.h"
#include "xlsAdapter/drawing/picture/PictureType.h"
#include "xlsAdapter/formats/XlsFormat.h"
#include "xlsAdapter/gridexport/TGridIOOptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TCellGrid;
class TExcelFile;
class TGridWorkbook;
class TXLSFile;

// A picture a grid cell shows: PNG or JPEG bytes, its size in pixels inside the cell and
// its alignment there.
struct TXlsCellPicture {
  std::vector<std::uint8_t> Data;
  TXlsPictureType Type = TXlsPictureType::Png;
  int Width = 0;
  int Height = 0;
  TAlignment Alignment = taLeftJustify;
  TVAlignment VAlignment = vtaTop;
};

// The borders of a grid cell: which sides have one, and their colours.
struct TXlsCellBorders {
  bool Top = false, Left = false, Right = false, Bottom = false;
  TColor TopColor = clBlack, LeftColor = clBlack, RightColor = clBlack, BottomColor = clBlack;
};

// Per-cell hooks. GridCol is a real column of the grid, GridRow its row; XlsCol and XlsRow
// the sheet cell (1-based). None is needed; the staging grid itself has no pictures,
// comments, borders or rotated cells, so a caller whose cells carry them supplies them here.
struct TGridExcelIOEvents {
  // The date and time formats a text is read with (ExportCellFormats).
  std::function<void(int gridCol, int gridRow, int xlsCol, int xlsRow, const std::string& value,
                     std::string& dateFormat, std::string& timeFormat)>
      OnDateTimeFormat;
  // The whole format of a cell.
  std::function<void(int gridCol, int gridRow, int xlsCol, int xlsRow, const std::string& value, TXlsFormat& format)>
      OnCellFormat;
  // Once per written cell: rowNum counts from 0 at GridStartRow, rowTot is the last rowNum.
  std::function<void(int sheetNum, int sheetTot, int rowNum, int rowTot)> OnProgress;
  // Whether a cell is written as text whatever ExportCellFormats says.
  std::function<void(int gridCol, int gridRow, int xlsCol, int xlsRow, const std::string& value,
                     bool& exportCellAsString)>
      OnExportColumnFormat;
  // The comment box's size in pixels (130 x 75 unless changed).
  std::function<void(const std::string& comment, int& height, int& width)> OnGetCommentBoxSize;
  // The formula of a cell, given its text: a handler that changes it makes the cell a
  // formula cell whatever its kind.
  std::function<void(int gridCol, int gridRow, const std::string& value, std::string& formula)> OnGetCellFormula;

  // The overwrite question of omWarn (the formatted ExportOverwriteMessage); true means
  // Yes. Without a handler the answer is No.
  std::function<bool(const std::string& question, const std::filesystem::path& file)> OnConfirmOverwrite;
  // Opens the written file when ExportShowInExcel is set; without a handler OpenWithShell.
  std::function<void(const std::filesystem::path& file)> OnOpenFile;
  // A cell's picture, comment, borders and text rotation (degrees), when it has them.
  std::function<bool(int gridCol, int gridRow, TXlsCellPicture& picture)> OnGetCellPicture;
  std::function<bool(int gridCol, int gridRow, std::string& comment)> OnGetCellComment;
  std::function<void(int gridCol, int gridRow, TXlsCellBorders& borders)> OnGetCellBorderProp;
  std::function<bool(int gridCol, int gridRow, int& degrees)> OnGetCellRotation;
};

struct TSheetRows;

class TGridExcelIO {
public:
  static constexpr std::string_view kVersion = "3.8.2";

  explicit TGridExcelIO(const TCellGrid* grid = nullptr);
  ~TGridExcelIO();

  // Setting one clears the other.
  [[nodiscard]] const TCellGrid* CellGrid() const { return m_grid; }
  void SetCellGrid(const TCellGrid* grid);
  [[nodiscard]] TGridWorkbook* GridWorkbook() const { return m_gridWorkbook; }
  void SetGridWorkbook(TGridWorkbook* workbook);
  // The grid written: the grid workbook's active sheet, else CellGrid (null without both, and
  // for a grid workbook without sheets).
  [[nodiscard]] const TCellGrid* CurrentGrid() const;

  [[nodiscard]] TGridIOOptions& Options() { return m_options; }
  [[nodiscard]] const TGridIOOptions& Options() const { return m_options; }
  [[nodiscard]] TGridExcelIOEvents& Events() { return m_events; }
  [[nodiscard]] const TGridExcelIOEvents& Events() const { return m_events; }

  // First grid row and column written (default 1; a negative value is taken as 1) and the
  // sheet row and column (1-based, default 1; values below 1 become 1) they go to.
  [[nodiscard]] int GridStartRow() const { return m_gridStartRow; }
  void SetGridStartRow(int row) { m_gridStartRow = row < 0 ? 1 : row; }
  [[nodiscard]] int GridStartCol() const { return m_gridStartCol; }
  void SetGridStartCol(int col) { m_gridStartCol = col < 0 ? 1 : col; }
  [[nodiscard]] int XlsStartRow() const { return m_xlsStartRow; }
  void SetXlsStartRow(int row) { m_xlsStartRow = row < 1 ? 1 : row; }
  [[nodiscard]] int XlsStartCol() const { return m_xlsStartCol; }
  void SetXlsStartCol(int col) { m_xlsStartCol = col < 1 ? 1 : col; }

  // Kept for the settings that store them; the export does not read them.
  [[nodiscard]] bool AutoResizeGrid() const { return m_autoResizeGrid; }
  void SetAutoResizeGrid(bool on) { m_autoResizeGrid = on; }
  [[nodiscard]] bool UseUnicode() const { return m_useUnicode; }
  void SetUseUnicode(bool on) { m_useUnicode = on; }
  [[nodiscard]] bool ZoomSaved() const { return m_zoomSaved; }
  void SetZoomSaved(bool on) { m_zoomSaved = on; }
  // 10 to 400.
  [[nodiscard]] int Zoom() const { return m_zoom; }
  void SetZoom(int zoom);

  // Date and time formats texts are read with (empty: the locale's short formats).
  [[nodiscard]] const std::string& DateFormat() const { return m_dateFormat; }
  void SetDateFormat(std::string format) { m_dateFormat = std::move(format); }
  [[nodiscard]] const std::string& TimeFormat() const { return m_timeFormat; }
  void SetTimeFormat(std::string format) { m_timeFormat = std::move(format); }

  [[nodiscard]] static std::string_view Version() { return kVersion; }

  // Writes the grid into FileName. The program's call: an empty SheetName, InsertAtSheet
  // -1, SelectSheet 1, InsertMode 0.
  // - An existing file: omAlways replaces it; omWarn asks first and returns false, writing
  //   nothing, unless the answer is Yes; omNever writes the grid into it: into the sheet
  //   named SheetName (InsertMode 0 clears it, 1 keeps it, 2 to 5 insert empty rows or
  //   columns for the grid first) or, when there is none, into a new sheet at InsertAtSheet
  //   (or after the last one).
  // - A grid workbook (with an empty SheetName and InsertAtSheet -1) becomes a new workbook
  //   with one sheet per grid, named as the grids.
  // - A grid longer than a sheet written into a new file continues on further sheets
  //   ("Sheet2" ..., or SheetName with the sheet's number), each starting with the grid's
  //   fixed rows; SelectSheet 1 then opens the first.
  // - SelectSheet is the sheet the file opens with; ExportShowInExcel opens the file.
  // Throws EExcelException without a grid ("There is no CellGrid assigned to this
  // component") and for the engine's errors (a file that is no workbook, a file that cannot
  // be written); an existing file is then left as it was.
  // Under omWarn, asks OnConfirmOverwrite whether an existing `fileName` may be replaced,
  // as ExportToXls would (true under the other modes); lets the question come before a
  // write that runs elsewhere.
  [[nodiscard]] bool MayReplace(const std::filesystem::path& fileName) const;
  bool ExportToXls(const std::filesystem::path& fileName, std::string_view sheetName = {}, int insertAtSheet = -1,
                   int selectSheet = 1, std::uint8_t insertMode = 0);

  // Writes the current grid into the active sheet of an open file.
  void WriteGrid(TExcelFile& file);

  // What the last export had to tell: rows or columns a sheet cannot hold, formulas the
  // format refused and written as text. Empty after a plain export.
  [[nodiscard]] const std::vector<std::string>& Warnings() const { return m_warnings; }

private:
  // Into the one existing file: the sheet named SheetName or a new one, made active.
  void PrepareExistingFile(TXLSFile& file, std::string_view sheetName, int insertAtSheet, std::uint8_t insertMode);
  void InsertRoomForGrid(TXLSFile& file, std::uint8_t insertMode);
  void WriteGridWorkbook(TXLSFile& file);
  // A new file's sheets: as many as the grid's rows need.
  void WriteGridAcrossSheets(TXLSFile& file, std::string_view sheetName);
  void WriteGridRows(TExcelFile& file, const TSheetRows& rows);
  void OpenResult(const std::filesystem::path& fileName) const;

  const TCellGrid* m_grid = nullptr;
  TGridWorkbook* m_gridWorkbook = nullptr;
  TGridIOOptions m_options;
  TGridExcelIOEvents m_events;
  int m_gridStartRow = 1;
  int m_gridStartCol = 1;
  int m_xlsStartRow = 1;
  int m_xlsStartCol = 1;
  bool m_autoResizeGrid = true;
  bool m_useUnicode = false;
  bool m_zoomSaved = true;
  int m_zoom = 100;
  std::string m_dateFormat;
  std::string m_timeFormat;
  // The sheet being written and the number of sheets, for OnProgress.
  int m_sheetNumber = 1;
  int m_sheetTotal = 1;
  // Whether every formula written so far carries its result.
  bool m_formulaResultsKnown = true;
  std::vector<std::string> m_warnings;
};

} // namespace foliant
