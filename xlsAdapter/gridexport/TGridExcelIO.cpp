#include "xlsAdapter/gridexport/TGridExcelIO.h"

#include "gridout/TCellGrid.h"
#include "platform/os/ShellOpen.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/facade/TXLSFile.h"
#include "xlsAdapter/gridexport/TGridSheetWriter.h"
#include "xlsAdapter/gridexport/TGridWorkbook.h"
#include "xlsAdapter/globals/SheetNameList.h"

#include <stdexcept>
#include <system_error>

namespace foliant {
namespace {

constexpr int kSheetRows = 65536;
constexpr int kSheetCols = 256;
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 400;

enum TInsertMode : std::uint8_t {
  imClear = 0,
  imKeep = 1,
  imInsertRows = 2,
  imInsertCols = 3,
  imInsertRowsInside = 4,
  imInsertColsInside = 5,
};

// Names no final sheet name can meet, for sheets First to Last of a new file, so that the
// final names can be given in any order.
void GiveInterimSheetNames(TXLSFile& file, int first, int last) {
  for (int i = first; i <= last; ++i) {
    file.SetActiveSheet(i);
    file.SetActiveSheetName("_xx_@" + std::to_string(i) + "__" + std::to_string(i));
  }
}

// Puts the grid workbook's active sheet back however the export ends.
class TRestoreActiveGridSheet {
public:
  explicit TRestoreActiveGridSheet(TGridWorkbook& workbook) : m_workbook(workbook), m_active(workbook.ActiveSheet()) {}
  ~TRestoreActiveGridSheet() { m_workbook.SetActiveSheet(m_active); }
  TRestoreActiveGridSheet(const TRestoreActiveGridSheet&) = delete;
  TRestoreActiveGridSheet& operator=(const TRestoreActiveGridSheet&) = delete;

private:
  TGridWorkbook& m_workbook;
  int m_active;
};

// The name of sheet `sheet` of a grid spread over several: the user's name, with " 2",
// " 3"... after the first. A name holds at most 31 UTF-16 units, so the user's part is cut
// to leave room for the number, never between the units of one character.
std::string NumberedSheetName(std::string_view name, int sheet) {
  const std::u16string number = sheet == 1 ? std::u16string() : Utf8ToUtf16(" " + std::to_string(sheet));
  const std::u16string units = Utf8ToUtf16(name);
  return Utf16ToUtf8(std::u16string_view(units).substr(0, ClampUtf16Length(units, kMaxSheetNameLength - number.size()))) +
         Utf16ToUtf8(number);
}

} // namespace

TGridExcelIO::TGridExcelIO(const TCellGrid* grid) : m_grid(grid) {}

TGridExcelIO::~TGridExcelIO() = default;

void TGridExcelIO::SetCellGrid(const TCellGrid* grid) {
  m_grid = grid;
  m_gridWorkbook = nullptr;
}

void TGridExcelIO::SetGridWorkbook(TGridWorkbook* workbook) {
  m_gridWorkbook = workbook;
  m_grid = nullptr;
}

const TCellGrid* TGridExcelIO::CurrentGrid() const {
  if (m_gridWorkbook != nullptr) {
    // A workbook without sheets (or pointing past them) has no grid to write.
    const int active = m_gridWorkbook->ActiveSheet();
    if (active < 0 || active >= m_gridWorkbook->SheetCount()) {
      return nullptr;
    }
    return &m_gridWorkbook->Grid(active);
  }
  return m_grid;
}

void TGridExcelIO::SetZoom(int zoom) { m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom); }

bool TGridExcelIO::MayReplace(const std::filesystem::path& fileName) const {
  if (m_options.ExportOverwrite != omWarn) {
    return true;
  }
  const std::string question = FormatOverwriteQuestion(m_options.ExportOverwriteMessage, fileName.string());
  return m_events.OnConfirmOverwrite && m_events.OnConfirmOverwrite(question, fileName);
}

bool TGridExcelIO::ExportToXls(const std::filesystem::path& fileName, std::string_view sheetName, int insertAtSheet,
                               int selectSheet, std::uint8_t insertMode) {
  if (CurrentGrid() == nullptr) {
    RaiseXls(TXlsMessage::NoCellGridAssigned);
  }
  m_warnings.clear();
  m_formulaResultsKnown = true;
  std::error_code error;
  const bool exists = std::filesystem::exists(fileName, error);
  if (exists && !MayReplace(fileName)) {
    return false;
  }
  const bool multiSheet = m_gridWorkbook != nullptr && sheetName.empty() && insertAtSheet == -1;
  const bool intoExisting = exists && m_options.ExportOverwrite == omNever && !multiSheet;
  // The old file stays in place until the new one is complete; it is then replaced in one
  // step (never deleted first, so a failure leaves it as it was).
  TXLSFile file(exists);
  file.CreateWorkbook();
  if (multiSheet) {
    WriteGridWorkbook(file);
  } else if (intoExisting) {
    file.OpenFile(fileName);
    PrepareExistingFile(file, sheetName, insertAtSheet, insertMode);
    m_sheetNumber = 1;
    m_sheetTotal = 1;
    WriteGrid(file);
    if (!sheetName.empty()) {
      file.SetActiveSheetName(sheetName);
    }
  } else {
    WriteGridAcrossSheets(file, sheetName);
  }
  file.SelectSheet(selectSheet);
  if (!intoExisting && m_formulaResultsKnown) {
    // Every formula of a new workbook carries what it shows: readers that do not calculate
    // show it too.
    file.SetModified(false);
  }
  file.Save(false, fileName, nullptr);
  if (m_options.ExportShowInExcel) {
    OpenResult(fileName);
  }
  return true;
}

void TGridExcelIO::WriteGridWorkbook(TXLSFile& file) {
  TGridWorkbook& workbook = *m_gridWorkbook;
  const int count = workbook.SheetCount();
  file.NewFile(count);
  GiveInterimSheetNames(file, 1, count);
  m_sheetTotal = count;
  const TRestoreActiveGridSheet restore(workbook);
  for (int i = 1; i <= count; ++i) {
    m_sheetNumber = i;
    file.SetActiveSheet(i);
    workbook.SetActiveSheet(i - 1);
    WriteGrid(file);
    file.SetActiveSheetName(workbook.SheetName(i - 1));
  }
}

void TGridExcelIO::WriteGridAcrossSheets(TXLSFile& file, std::string_view sheetName) {
  const TCellGrid& grid = *CurrentGrid();
  const int room = kSheetRows - m_xlsStartRow + 1;
  const int rows = grid.RowCount() - m_gridStartRow;
  // The fixed rows inside the written range head every sheet.
  const int headerRows = std::clamp(grid.FixedRows() - m_gridStartRow, 0, std::max(0, room - 1));
  const int laterRoom = room - headerRows;
  const int sheets = rows <= room || laterRoom <= 0 ? 1 : 1 + (rows - room + laterRoom - 1) / laterRoom;
  file.NewFile(sheets);
  m_sheetTotal = sheets;
  // The sheets added to the template are named by their own rules ("Sheet", "Sheet2"...).
  GiveInterimSheetNames(file, 2, sheets);
  int first = m_gridStartRow;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    m_sheetNumber = sheet;
    file.SetActiveSheet(sheet);
    TSheetRows part;
    part.First = first;
    if (sheets > 1) {
      part.HeaderRows = sheet == 1 ? 0 : headerRows;
      part.Last = std::min(grid.RowCount() - 1, first + (sheet == 1 ? room : laterRoom) - 1);
      first = part.Last + 1;
    }
    WriteGridRows(file, part);
    if (!sheetName.empty()) {
      file.SetActiveSheetName(NumberedSheetName(sheetName, sheet));
    } else if (sheet > 1) {
      file.SetActiveSheetName("Sheet" + std::to_string(sheet));
    }
  }
  file.SetActiveSheet(1);
}

void TGridExcelIO::PrepareExistingFile(TXLSFile& file, std::string_view sheetName, int insertAtSheet,
                                       std::uint8_t insertMode) {
  const int count = file.GetSheetCount();
  const std::string wanted = UpperCaseText(sheetName);
  int found = 0;
  for (int i = 1; i <= count && found == 0; ++i) {
    file.SetActiveSheet(i);
    if (UpperCaseText(file.GetActiveSheetName()) == wanted) {
      found = i;
    }
  }
  if (found == 0) {
    const int position = insertAtSheet >= 1 && insertAtSheet <= count ? insertAtSheet : count + 1;
    file.InsertAndCopySheets(0, position, 1);
    file.SetActiveSheet(position);
    return;
  }
  file.SetActiveSheet(found);
  if (insertMode == imClear) {
    file.ClearSheet();
  } else if (insertMode != imKeep) {
    InsertRoomForGrid(file, insertMode);
  }
}

void TGridExcelIO::InsertRoomForGrid(TXLSFile& file, std::uint8_t insertMode) {
  const TCellGrid& grid = *CurrentGrid();
  if (insertMode == imInsertRows || insertMode == imInsertRowsInside) {
    const bool inside = insertMode == imInsertRowsInside;
    const int count = grid.RowCount() - m_gridStartRow - (inside ? 2 : 0);
    if (count > 0) {
      file.InsertAndCopyRows(kSheetRows, kSheetRows, m_xlsStartRow + (inside ? 1 : 0), count, true);
    }
  } else if (insertMode == imInsertCols || insertMode == imInsertColsInside) {
    const bool inside = insertMode == imInsertColsInside;
    const int columns = grid.ColCount() + (m_options.ExportHiddenColumns ? grid.HiddenColCount() : 0);
    const int count = columns - m_gridStartCol - (inside ? 2 : 0);
    if (count > 0) {
      file.InsertAndCopyCols(kSheetCols, kSheetCols, m_xlsStartCol + (inside ? 1 : 0), count, true);
    }
  }
}

void TGridExcelIO::WriteGrid(TExcelFile& file) { WriteGridRows(file, TSheetRows{}); }

void TGridExcelIO::WriteGridRows(TExcelFile& file, const TSheetRows& rows) {
  const TCellGrid* grid = CurrentGrid();
  if (grid == nullptr) {
    throw std::logic_error("CellGrid can't be nil");
  }
  TGridSheetWriteResult result = TGridSheetWriter(*this, file, *grid, m_sheetNumber, m_sheetTotal, rows).Write();
  m_formulaResultsKnown = m_formulaResultsKnown && result.FormulaResultsKnown;
  for (std::string& warning : result.Warnings) {
    m_warnings.push_back(std::move(warning));
  }
}

void TGridExcelIO::OpenResult(const std::filesystem::path& fileName) const {
  if (m_events.OnOpenFile) {
    m_events.OnOpenFile(fileName);
    return;
  }
  // An absolute path, so that no file name is ever taken for a link.
  const int code = OpenWithShell(std::filesystem::absolute(fileName).string(), std::string());
  if (code < 33) {
    throw std::runtime_error(ShellOpenErrorText(code));
  }
}

} // namespace foliant
