// The file's life: the workbook, opening a container (or the empty-workbook template),
// saving into a copy of it, the active sheet and the sheet list.

#include "xlsAdapter/facade/TXLSFile.h"

#include "resources/xls/XlsTemplateResource.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/base/XlsValue.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "xlsAdapter/sheet/WorkSheet.h"
#include "xlsAdapter/workbook/Workbook.h"

#include <system_error>

namespace foliant {
namespace {

// Both opening and saving use this name: opening selects the stream and leaves it out of the kept
// container image, and saving writes the workbook's records under it. The message text is turned
// into UTF-16 because OLE2 stream names are UTF-16.
std::u16string WorkbookStreamName() { return Utf8ToUtf16(FormatXlsMessage(TXlsMessage::WorkbookStreamName)); }

// The rows of the active worksheet whose first cell reads as Tag, last row first.
template <typename Visit>
void ForEachTaggedRow(TWorkSheet& sheet, std::string_view tag, Visit visit) {
  // Row numbers here count from 0, and the first cell is column 0. Visiting from the last used row
  // upward means a row deleted during the visit shifts only rows already visited. DeleteTaggedRows
  // also relies on this descending order to join neighbouring rows into one block.
  TCellList& cells = sheet.CellList();
  for (std::int64_t row = cells.LastUsedRow(); row >= 0; --row) {
    if (VariantToText(cells.GetValue(row, 0).Value) == tag) {
      visit(static_cast<std::int32_t>(row));
    }
  }
}

} // namespace

TXLSFile::TXLSFile(bool allowOverwriting) : m_allowOverwriting(allowOverwriting) {}

TXLSFile::~TXLSFile() = default;

// Most operations go through here, so calling anything before CreateWorkbook, or after
// FreeWorkbook, raises the no-open-file message. That includes OpenFile and NewFile.
TWorkbook& TXLSFile::Book() const {
  if (!m_workbook) {
    RaiseXls(TXlsMessage::NoOpenFile);
  }
  return *m_workbook;
}

// Gives nullptr when there is no workbook. Callers take nullptr as the signal to do nothing.
TWorkSheet* TXLSFile::ActiveWorkSheet() const {
  return m_workbook ? m_workbook->FindWorkSheet(SheetIndex()) : nullptr;
}

// Any kind of sheet, unlike ActiveWorkSheet; raises when there is no workbook.
TSheet& TXLSFile::ActiveSheetObject() const { return Book().GetSheet(SheetIndex()); }

void TXLSFile::SheetSizesChanged() {
  if (ActiveWorkSheet() != nullptr) {
    Book().SheetSizesChanged(SheetIndex());
  }
}

// ---- the active sheet ----

std::int32_t TXLSFile::GetActiveSheet() { return m_activeSheet; }

void TXLSFile::SetActiveSheet(std::int32_t value) { m_activeSheet = value; }

std::string TXLSFile::GetActiveSheetName() { return Book().Globals().GetSheetName(static_cast<std::size_t>(SheetIndex())); }

void TXLSFile::SetActiveSheetName(std::string_view value) { Book().RenameSheet(SheetIndex(), value); }

std::string TXLSFile::GetActiveSheetCodeName() { return ActiveSheetObject().GetCodeName(); }

// Every sheet that has a code name is compared without regard to case, the active sheet included.
// So if the active sheet's code name is "Sheet1", setting "sheet1" raises "Sheet name already
// exists".
void TXLSFile::SetActiveSheetCodeName(std::string_view value) {
  TWorkbook& book = Book();
  const std::u16string wanted = Utf8ToUtf16(value);
  for (std::size_t i = 0; i < book.SheetCount(); ++i) {
    const TSheet& sheet = book.GetSheet(static_cast<std::int32_t>(i));
    if (sheet.HasCodeName() && SameTextIgnoringCase(Utf8ToUtf16(sheet.GetCodeName()), wanted)) {
      RaiseXls(TXlsMessage::SheetNameExists, {std::string(value)});
    }
  }
  ActiveSheetObject().SetCodeName(value);
}

std::uint8_t TXLSFile::GetActiveSheetVisible() {
  return static_cast<std::uint8_t>(Book().Globals().GetSheetVisible(static_cast<std::size_t>(SheetIndex())));
}

void TXLSFile::SetActiveSheetVisible(std::uint8_t value) {
  // Only the low two bits are kept: 1 stays hidden, and 5 also becomes 1.
  Book().Globals().SetSheetVisible(static_cast<std::size_t>(SheetIndex()), static_cast<TSheetVisibility>(value & 0x03));
}

// ---- file state ----

bool TXLSFile::GetModified() { return m_modified; }

void TXLSFile::SetModified(bool value) { m_modified = value; }

bool TXLSFile::GetIsXltTemplate() { return Book().IsTemplate(); }

void TXLSFile::SetIsXltTemplate(bool value) { Book().SetIsTemplate(value); }

bool TXLSFile::IsAvailable() { return true; }

// ---- the workbook and its container ----

void TXLSFile::CreateWorkbook() { m_workbook = std::make_unique<TWorkbook>(); }

void TXLSFile::FreeWorkbook() { m_workbook.reset(); }

void TXLSFile::OpenFile(const std::filesystem::path& fileName) {
  const TOle2FileSource source(fileName);
  OpenStream(source);
}

void TXLSFile::OpenTemplateFile(const std::filesystem::path& fileName) { OpenFile(fileName); }

// The sheet number 0 given as CopyFrom asks for new empty worksheets, placed before sheet 2, that
// is after the template's first sheet. With SheetCount 1 no sheet is added and Changed is not
// called, so the new file reads as unmodified.
void TXLSFile::NewFile(std::int32_t sheetCount) {
  const TOle2MemorySource source(XlsTemplateResource());
  OpenStream(source);
  InsertAndCopySheets(0, 2, sheetCount - 1);
}

// CreateWorkbook must have been called first; Book() raises otherwise.
void TXLSFile::OpenStream(const TOle2Source& stream) {
  TWorkbook& book = Book();
  TOle2File container(stream);
  const std::u16string streamName = WorkbookStreamName();
  container.SelectStream(std::u16string_view(streamName));
  book.LoadFromStream(container);
  // Everything but the workbook stream is written back unchanged at save time.
  TOle2MemorySink image;
  container.BeginCopyWrite(image, streamName);
  container.FinishCopyWrite();
  m_image = image.TakeBytes();
  // The workbook counts sheets from 0, while this interface counts them from 1.
  m_activeSheet = book.ActiveSheet() + 1;
  // The picture index built for the previous workbook is dropped, so IndexPicturesByRow must run
  // again before pictures are selected by row. The column window is reset as well.
  m_rowPictures = TRowComments();
  m_windowFirstCol = 0;
  m_windowLastCol = 0;
  m_modified = false;
}

// Closing does nothing: the workbook and the container image stay until FreeWorkbook or the next
// open.
void TXLSFile::CloseFile() {}

void TXLSFile::Save(bool autoClose, const std::filesystem::path& fileName, TOle2Sink* stream) {
  // The image is filled only by OpenStream. A workbook made by CreateWorkbook alone therefore
  // cannot be saved.
  if (m_image.empty()) {
    RaiseXls(TXlsMessage::NoOpenFile);
  }
  std::unique_ptr<TOle2FileSink> fileSink;
  if (stream == nullptr) {
    std::error_code error;
    // With the error_code overload, exists() does not throw; a failed check reads as "does not
    // exist" and the save goes ahead.
    if (!m_allowOverwriting && std::filesystem::exists(fileName, error)) {
      RaiseXls(TXlsMessage::CantWriteToFile, {fileName.string()});
    }
    fileSink = std::make_unique<TOle2FileSink>(fileName);
    stream = fileSink.get();
  }
  // The kept image is reopened for each save, so saving twice writes the same streams around the
  // current workbook.
  const TOle2MemorySource source(m_image);
  TOle2File container(source);
  container.BeginCopyWrite(*stream, WorkbookStreamName());
  Book().SaveToStream(container, m_modified);
  // Commits the sink: only now is a file replaced, and only by the complete container.
  container.FinishCopyWrite();
}

// ---- sheets ----

void TXLSFile::InsertAndCopySheets(std::int32_t copyFrom, std::int32_t insertBefore, std::int32_t sheetCount) {
  // Numbers change to 0-based here, so CopyFrom 0 reaches the workbook as -1. Changed is called
  // only when sheets were really added.
  Book().InsertAndCopySheets(copyFrom - 1, insertBefore - 1, sheetCount);
  if (sheetCount > 0) {
    Changed();
  }
}

void TXLSFile::ClearSheet() {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->ResetToEmpty();
    // The cleared sheet is made the workbook's activated sheet.
    Book().ActivateSheet(SheetIndex());
    Changed();
  }
}

void TXLSFile::DeleteSheet(std::int32_t sheetCount) {
  TWorkbook& book = Book();
  const auto count = static_cast<std::int32_t>(book.SheetCount());
  // Every sheet is counted, hidden ones too. With 3 sheets, deleting 3 raises and deleting 2 is
  // allowed.
  if (sheetCount >= count) {
    RaiseXls(TXlsMessage::NoVisibleSheets);
  }
  book.DeleteSheets(SheetIndex(), sheetCount);
  const auto left = static_cast<std::int32_t>(book.SheetCount());
  // The active sheet is kept inside the remaining sheets. For example, with sheet 3 of 4 active,
  // deleting 2 leaves 2 sheets, and sheet 2 becomes active.
  if (m_activeSheet > left) {
    m_activeSheet = left;
  }
  Changed();
}

std::int32_t TXLSFile::GetSheetCount() { return static_cast<std::int32_t>(Book().Globals().SheetCount()); }

// Only the workbook's own activated sheet changes. m_activeSheet, which the other operations use,
// stays as it was.
void TXLSFile::SelectSheet(std::int32_t index) { Book().ActivateSheet(index - 1); }

bool TXLSFile::IsWorksheet(std::int32_t sheetNumber) { return Book().IsWorkSheet(sheetNumber - 1); }

void TXLSFile::DeleteTaggedRows(std::string_view tag) {
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    return;
  }
  // Neighbouring tagged rows go in one deletion.
  std::int32_t blockStart = -1;
  std::int32_t blockCount = 0;
  // Deletes the collected block, which starts at blockStart and runs for blockCount rows, then
  // starts a new block.
  const auto flush = [&] {
    if (blockCount > 0) {
      Book().DeleteRowsAndCols(SheetIndex(), blockStart, blockCount, 0, 0);
    }
    blockCount = 0;
  };
  ForEachTaggedRow(*sheet, tag, [&](std::int32_t row) {
    // A row joins the block only when it lies directly above the block's start. For example,
    // tagged rows 7, 6, 5 and 2 give one deletion of 3 rows from row 5, then one deletion of row
    // 2. Lower blocks go first, so the row numbers above them stay valid.
    if (blockCount == 0 || row != blockStart - 1) {
      flush();
    }
    blockStart = row;
    ++blockCount;
  });
  flush();
  // Called even when no row was tagged.
  Changed();
}

void TXLSFile::PageBreaksAtTags(std::string_view tag) {
  TWorkSheet* sheet = ActiveWorkSheet();
  if (sheet == nullptr) {
    return;
  }
  // Read once: the setting is the same for every row the loop visits.
  const bool dates1904 = GetDates1904();
  ForEachTaggedRow(*sheet, tag, [&](std::int32_t row) {
    // The value goes; a cell with a format of its own stays as a blank cell.
    sheet->CellList().SetValue(row, 0, TXlsCellValue{}, dates1904);
    Book().AddHPageBreak(SheetIndex(), static_cast<std::uint16_t>(row));
  });
  Changed();
}

// ---- rows and columns of the active sheet ----

void TXLSFile::InsertAndCopyRows(std::int32_t firstRow, std::int32_t lastRow, std::int32_t destRow,
                                 std::int32_t count, bool onlyFormulas) {
  // Only the row fields are set; the column fields keep their defaults, and the reverse holds for
  // columns.
  InsertAndCopy({.FirstRow = firstRow - 1, .LastRow = lastRow - 1, .DestRow = destRow - 1, .RowCount = count},
                onlyFormulas);
}

void TXLSFile::InsertAndCopyCols(std::int32_t firstCol, std::int32_t lastCol, std::int32_t destCol,
                                 std::int32_t count, bool onlyFormulas) {
  InsertAndCopy({.FirstCol = firstCol - 1, .LastCol = lastCol - 1, .DestCol = destCol - 1, .ColCount = count},
                onlyFormulas);
}

void TXLSFile::InsertAndCopy(const TRowsColsCopy& copy, bool onlyFormulas) {
  if (ActiveWorkSheet() == nullptr) {
    return;
  }
  // Rows and columns go through the same workbook call; the fields set in Copy say which one is
  // meant.
  Book().InsertAndCopyRows(SheetIndex(), copy, onlyFormulas);
  Changed();
}

void TXLSFile::DeleteRows(std::int32_t row, std::int32_t count) {
  if (ActiveWorkSheet() == nullptr) {
    return;
  }
  // A column count of 0 means no column is deleted.
  Book().DeleteRowsAndCols(SheetIndex(), static_cast<std::uint16_t>(row - 1), count, 0, 0);
  Changed();
}

void TXLSFile::DeleteCols(std::int32_t col, std::int32_t count) {
  if (ActiveWorkSheet() == nullptr) {
    return;
  }
  // A row count of 0 means no row is deleted.
  Book().DeleteRowsAndCols(SheetIndex(), 0, 0, col - 1, count);
  Changed();
}

// ---- page breaks ----

void TXLSFile::AddHPageBreak(std::int32_t row) {
  // With no worksheet active, the request is dropped.
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->AddHPageBreak(static_cast<std::uint16_t>(row));
  }
}

void TXLSFile::AddVPageBreak(std::int32_t col) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->AddVPageBreak(static_cast<std::uint16_t>(col));
  }
}

void TXLSFile::DeleteHPageBreak(std::int32_t row) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->DeleteHPageBreak(static_cast<std::uint16_t>(row));
  }
}

void TXLSFile::DeleteVPageBreak(std::int32_t col) {
  if (TWorkSheet* sheet = ActiveWorkSheet()) {
    sheet->DeleteVPageBreak(static_cast<std::uint16_t>(col));
  }
}

bool TXLSFile::HasHPageBreak(std::int32_t row) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  // Gives false when the active sheet is not a worksheet.
  return sheet != nullptr && sheet->HasHPageBreak(static_cast<std::uint16_t>(row));
}

bool TXLSFile::HasVPageBreak(std::int32_t col) {
  const TWorkSheet* sheet = ActiveWorkSheet();
  return sheet != nullptr && sheet->HasVPageBreak(static_cast<std::uint16_t>(col));
}

// ---- the clipboard: this engine has none ----

void TXLSFile::CopyToClipboard() { CopyRangeToClipboard(TXlsCellRange{1, 1, GetMaxCol(), GetMaxRow()}); }

void TXLSFile::CopyRangeToClipboard(const TXlsCellRange&) {}

void TXLSFile::PasteFromClipboard() {}

} // namespace foliant
