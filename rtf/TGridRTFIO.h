#pragma once
// Writes the staging grid as an RTF document: an optional centred title, one table with a
// table row per grid row (column widths from the grid, cells merged across columns written
// as one wide cell, each cell with its font, colour, alignment and shading), and an
// optional centred footer.
//
// The output commands use it like this:
//   TGridRTFIO rtf(&grid);
//   rtf.SetGridStartRow(0);
//   rtf.SetGridStartCol(0);
//   rtf.Options().Title = prefs.HeaderStr;
//   rtf.Options().ExportOverwrite = omWarn;
//   rtf.Events().OnConfirmOverwrite = [&](const std::string& question, const auto&) { return askYesNo(question); };
//   rtf.Events().OnProgress = [&](int row, int total) { progress.setPosition(...); };
//   rtf.ExportToRtf(fileName);
//
// The grid is only read. Cell texts are UTF-8 and reach the document literally (escaped);
// only rich-text cells holding a whole RTF document are merged as RTF, only markup cells
// are read as HTML (with ConvertHTML). The file is written through a temporary file that
// replaces an existing one only when complete.

#include "rtf/TCellGraphic.h"
#include "rtf/TGridRTFIOOptions.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace foliant {

class RasterImageList;
class TCellGrid;
class TRTFEngine;

// "There is no CellGrid assigned to this component" and "Invalid File Name".
class EGridRTFIOError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The file was written but could not be opened with its program; code() is the result
// code of OpenWithShell (below 33) and what() the system's text for it.
class EGridRTFOpenError : public std::runtime_error {
public:
  EGridRTFOpenError(int code, const std::string& text) : std::runtime_error(text), m_code(code) {}
  [[nodiscard]] int code() const { return m_code; }

private:
  int m_code;
};

enum class TRTFExportResult {
  Written,
  KeptExisting, // the file existed and ExportOverwrite is omNever
  Declined,     // the file existed and the overwrite question was not answered Yes
};

struct TGridRTFIOEvents {
  // After every written row: rowNum counts from 0 at GridStartRow, rowTot is the last rowNum.
  std::function<void(int rowNum, int rowTot)> OnProgress;
  // After every written row (rowNum as above): set doPageBreak to start a new page.
  std::function<void(int rowNum, bool& doPageBreak)> OnPageBreak;
  // The overwrite question of omWarn (the formatted ExportOverwriteMessage); true means Yes.
  // Without a handler the answer is No.
  std::function<bool(const std::string& question, const std::filesystem::path& file)> OnConfirmOverwrite;
  // Opens the written file when ExportShowInWord is set; without a handler OpenWithShell.
  std::function<void(const std::filesystem::path& file)> OnOpenFile;
  // The picture of a cell (real column, row), if it has one: fill `graphic`, return true.
  std::function<bool(int col, int row, TCellGraphic& graphic)> OnGetCellGraphic;
};

class TGridRTFIO {
public:
  static constexpr std::string_view kVersion = "1.3.0.0";

  explicit TGridRTFIO(const TCellGrid* grid = nullptr) : m_grid(grid) {}

  [[nodiscard]] const TCellGrid* CellGrid() const { return m_grid; }
  void SetCellGrid(const TCellGrid* grid) { m_grid = grid; }

  // First grid row and displayed column exported (default 1; a negative value becomes 1).
  [[nodiscard]] int GridStartRow() const { return m_gridStartRow; }
  void SetGridStartRow(int row) { m_gridStartRow = row < 0 ? 1 : row; }
  [[nodiscard]] int GridStartCol() const { return m_gridStartCol; }
  void SetGridStartCol(int col) { m_gridStartCol = col < 0 ? 1 : col; }

  [[nodiscard]] TGridRTFIOOptions& Options() { return m_options; }
  [[nodiscard]] const TGridRTFIOOptions& Options() const { return m_options; }
  void SetOptions(const TGridRTFIOOptions& options) { m_options = options; }

  [[nodiscard]] TGridRTFIOEvents& Events() { return m_events; }

  // The grid's image list for ImageList / Images cell graphics and HTML pictures (not owned).
  void SetImageList(const RasterImageList* imageList) { m_imageList = imageList; }
  [[nodiscard]] const RasterImageList* ImageList() const { return m_imageList; }

  [[nodiscard]] static std::string_view Version() { return kVersion; }

  // Writes the document to `fileName` (document + CR LF), then opens it when
  // ExportShowInWord is set. An existing file is handled as ExportOverwrite says and is
  // replaced only by a complete new file.
  // Throws EGridRTFIOError (no grid, empty name), ERTFCannotCreate (the file could not be
  // written; an existing one is unchanged) and EGridRTFOpenError (written, not opened).
  TRTFExportResult ExportToRtf(const std::filesystem::path& fileName);
  // What ExportToRtf would do with an existing `fileName`, asking OnConfirmOverwrite as it
  // would (Written: it may be written), so that the question can come before a write that
  // runs elsewhere.
  [[nodiscard]] TRTFExportResult MayWrite(const std::filesystem::path& fileName) const;

  // The other targets: the document without a line end into a stream, as one text, or as
  // its body, font table and colour table. Each throws EGridRTFIOError without a grid.
  void ExportToStream(std::ostream& stream);
  [[nodiscard]] std::string ExportToString();
  void ExportToParts(std::string& body, std::string& fontTable, std::string& colorTable);

private:
  // Writes title, table and footer into `engine`.
  void writeDocument(TRTFEngine& engine);
  [[nodiscard]] const TCellGrid& grid() const;
  void openResult(const std::filesystem::path& fileName) const;

  const TCellGrid* m_grid;
  int m_gridStartRow = 1;
  int m_gridStartCol = 1;
  TGridRTFIOOptions m_options;
  TGridRTFIOEvents m_events;
  const RasterImageList* m_imageList = nullptr;
};

// True when `text` contains "http://", "file://", "ftp://", "nntp://", "https://" or
// "mailto:" anywhere (letter case as written).
[[nodiscard]] bool IsLinkText(std::string_view text);

} // namespace foliant
