/*
 * Holds the globals section (string table, drawing group, sheet names and options) and the sheet
 * list, and keeps the two in step. Loading reads sections that each start with a BOF record: the
 * globals come first and only once, then one sheet per section until the sheet count matches the
 * count the globals recorded. A row or column edit changes its own sheet first, then every other
 * sheet through AdjustForInsert, then the defined names. Sheet insertion and deletion change the
 * globals and the list at the same positions, so sheet k always matches BOUNDSHEET k.
 */
#include "xlsAdapter/workbook/Workbook.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/drawing/EscherDrawingGroup.h"
#include "xlsAdapter/records/SectionRecords.h"
#include "xlsAdapter/records/SheetInfo.h"
#include "xlsAdapter/sheet/WorkSheet.h"
#include "xlsAdapter/sheet/XlsChart.h"
#include "xlsAdapter/sheet/XlsUnsupportedSheet.h"

#include <typeinfo>

namespace foliant {
namespace {

constexpr std::int64_t kLastRow = 65535;
constexpr std::int64_t kLastCol = 255;

// A block First..Last copied Count times before Dest stays inside the sheet and outside
// itself.
bool ValidCopyAxis(std::int64_t first, std::int64_t last, std::int64_t dest, std::int64_t count, std::int64_t max) {
  // Dest may equal First but may not fall inside the block. Example: rows 2..4 copied 3 times
  // before row 10 end at 3 * 3 + 10 = 19, within 65535; Dest 3 is refused.
  return first >= 0 && first <= last && last <= max && !(dest > first && dest <= last) && dest >= 0 && count >= 0 &&
         (last - first + 1) * count + dest <= max;
}

// Section types without a class of their own are kept as unsupported sheets.
std::unique_ptr<TSheet> CreateSection(TSubstreamType type, TWorkbookGlobals& globals) {
  switch (type) {
    case TSubstreamType::Worksheet: return std::make_unique<TWorkSheet>(globals);
    case TSubstreamType::Chart: return std::make_unique<TXlsChart>(globals);
    default: return std::make_unique<TXlsUnsupportedSheet>(globals);
  }
}

} // namespace

TWorkbook::TWorkbook() { m_globals.SetDrawingGroup(std::make_unique<TEscherDrawingGroup>()); }

// The sheets go before any member is destroyed because text cells release references into the
// globals' string table, which must still exist.
TWorkbook::~TWorkbook() { m_sheets.Clear(); }

void TWorkbook::Clear() {
  // Same order as in the destructor: cells release their string references while the table is
  // still alive.
  m_sheets.Clear();
  m_globals.Clear();
}

// ---- loading ----

void TWorkbook::LoadFromStream(TXlsByteSource& stream) {
  Clear();
  TRecordHeader header;
  ReadRecordHeader(stream, header);
  bool globalsLoaded = false;
  // A record header takes 4 bytes, so reading stops when fewer remain or when a zero id is found.
  while (stream.GetSize() - stream.GetPosition() >= 4 && header.Id != 0) {
    std::unique_ptr<TBaseRecord> record = CreateRecordFromStream(stream, header);
    if (auto* bof = dynamic_cast<TBOFRecord*>(record.get())) {
      const auto type = static_cast<TSubstreamType>(bof->SubstreamType());
      // The sheets refer to the globals' strings and drawing group: those come first, once.
      if (type == TSubstreamType::WorkbookGlobals) {
        if (globalsLoaded) {
          RaiseXls(TXlsMessage::ErrorReadingRecords);
        }
        m_globals.LoadFromStream(stream, header, std::move(record), m_globals.SST());
        globalsLoaded = true;
      } else {
        if (!globalsLoaded) {
          RaiseXls(TXlsMessage::ErrorReadingRecords);
        }
        m_sheets.Add(CreateSection(type, m_globals));
        m_sheets.GetItems(m_sheets.Count() - 1).LoadFromStream(stream, header, std::move(record), m_globals.SST());
      }
    } else if (record->Id() != kEofRecordId) {
      // Between sections only an EOF record is allowed.
      RaiseXls(TXlsMessage::ErrorReadingRecords);
    }
    // Once every recorded sheet is read, anything left in the stream is ignored.
    if (m_globals.SheetCount() > 0 && m_sheets.Count() == m_globals.SheetCount()) {
      break;
    }
  }
  // A workbook has at least one sheet; fewer sections than BOUNDSHEETs is a cut stream.
  if (!globalsLoaded || m_globals.SheetCount() == 0 || m_sheets.Count() != m_globals.SheetCount()) {
    RaiseXls(TXlsMessage::ErrorReadingRecords);
  }
}

// ---- sheets ----

void TWorkbook::CheckSheetIndex(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_sheets.Count()) {
    RaiseXls(TXlsMessage::InvalidSheetNumber,
             {std::int64_t{index}, std::int64_t{0}, static_cast<std::int64_t>(m_sheets.Count()) - 1});
  }
}

TSheet& TWorkbook::GetSheet(std::int32_t index) const {
  CheckSheetIndex(index);
  return m_sheets.GetItems(static_cast<std::size_t>(index));
}

TWorkSheet& TWorkbook::GetWorkSheets(std::int32_t index) const {
  CheckSheetIndex(index);
  TWorkSheet* sheet = FindWorkSheet(index);
  if (sheet == nullptr) {
    // A valid index that holds a chart or an unsupported section raises std::bad_cast.
    throw std::bad_cast();
  }
  return *sheet;
}

bool TWorkbook::IsWorkSheet(std::int32_t index) const { return FindWorkSheet(index) != nullptr; }

// TWorkSheet is final, so its exact type is the test: asked for every cell written, and
// much cheaper than a dynamic_cast.
TWorkSheet* TWorkbook::FindWorkSheet(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_sheets.Count()) {
    return nullptr;
  }
  TSheet& sheet = m_sheets.GetItems(static_cast<std::size_t>(index));
  return typeid(sheet) == typeid(TWorkSheet) ? static_cast<TWorkSheet*>(&sheet) : nullptr;
}

std::int32_t TWorkbook::ActiveSheet() const { return m_globals.ActiveSheet(); }

void TWorkbook::ActivateSheet(std::int32_t index) {
  CheckSheetIndex(index);
  // Every sheet is deselected first, so only the new active sheet ends up selected.
  for (std::size_t i = 0; i < m_sheets.Count(); ++i) {
    m_sheets.GetItems(i).SetSelected(false);
  }
  m_globals.SetActiveSheet(static_cast<std::uint16_t>(index));
  GetSheet(index).SetSelected(true);
}

void TWorkbook::RenameSheet(std::int32_t index, std::string_view name) {
  CheckSheetIndex(index);
  m_globals.SetSheetName(static_cast<std::size_t>(index), name);
}

void TWorkbook::AddHPageBreak(std::int32_t index, std::uint16_t row) { GetSheet(index).AddHPageBreak(row); }

void TWorkbook::SheetSizesChanged(std::int32_t index) { GetSheet(index).RestoreAnchorPositions(); }

// ---- rows and columns ----

void TWorkbook::InsertAndCopyRows(std::int32_t sheetIndex, const TRowsColsCopy& copy, bool onlyFormulas) {
  if (!ValidCopyAxis(copy.FirstRow, copy.LastRow, copy.DestRow, copy.RowCount, kLastRow) ||
      !ValidCopyAxis(copy.FirstCol, copy.LastCol, copy.DestCol, copy.ColCount, kLastCol)) {
    RaiseXls(TXlsMessage::InvalidInsertAndCopyRowsArgs);
  }
  CheckSheetIndex(sheetIndex);
  // MakeSheetInfo takes the edited sheet and the sheet being adjusted; the same index twice for
  // the edited sheet itself, -1 for the workbook's names.
  GetSheet(sheetIndex).InsertAndCopyRowsOrCols(copy, m_globals.MakeSheetInfo(sheetIndex, sheetIndex), onlyFormulas);
  const std::int32_t rows = copy.InsertedRows();
  const std::int32_t cols = copy.InsertedCols();
  for (std::size_t i = 0; i < m_sheets.Count(); ++i) {
    if (static_cast<std::int32_t>(i) != sheetIndex) {
      m_sheets.GetItems(i).AdjustForInsert(copy.DestRow, rows, copy.DestCol, cols,
                                           m_globals.MakeSheetInfo(sheetIndex, static_cast<std::int32_t>(i)));
    }
  }
  m_globals.ArrangeNamesForInsert(copy.DestRow, rows, copy.DestCol, cols, m_globals.MakeSheetInfo(sheetIndex, -1));
}

void TWorkbook::DeleteRowsAndCols(std::int32_t sheetIndex, std::int32_t firstRow, std::int32_t rowCount,
                                  std::int32_t firstCol, std::int32_t colCount) {
  CheckSheetIndex(sheetIndex);
  // Counts and positions as 16-bit values; nothing is deleted past the sheet's end.
  const auto within = [](std::int32_t first, std::int32_t count, std::int64_t max) {
    // Position and count are read as 16-bit values, so negative numbers wrap. Example: first
    // 65530, count 100 gives 6 available rows and 6 are deleted; count -1 reads as 65535 and is
    // cut the same way.
    const std::int64_t available = max + 1 - static_cast<std::uint16_t>(first);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::uint16_t>(count), 0, available));
  };
  const std::int32_t row = static_cast<std::uint16_t>(firstRow);
  const std::int32_t col = static_cast<std::uint16_t>(firstCol);
  const std::int32_t rows = within(firstRow, rowCount, kLastRow);
  const std::int32_t cols = within(firstCol, colCount, kLastCol);
  if (rows == 0 && cols == 0) {
    return;
  }
  GetSheet(sheetIndex).DeleteRowsOrCols(row, rows, col, cols, m_globals.MakeSheetInfo(sheetIndex, sheetIndex));
  for (std::size_t i = 0; i < m_sheets.Count(); ++i) {
    if (static_cast<std::int32_t>(i) != sheetIndex) {
      // The other sheets and the names see a deletion as an insertion with negative counts.
      m_sheets.GetItems(i).AdjustForInsert(row, -rows, col, -cols,
                                           m_globals.MakeSheetInfo(sheetIndex, static_cast<std::int32_t>(i)));
    }
  }
  m_globals.ArrangeNamesForInsert(row, -rows, col, -cols, m_globals.MakeSheetInfo(sheetIndex, -1));
}

// ---- sheets inserted, copied and deleted ----

void TWorkbook::InsertAndCopySheets(std::int32_t copyFrom, std::int32_t insertBefore, std::int32_t sheetCount) {
  const auto count = static_cast<std::int32_t>(m_sheets.Count());
  // A negative CopyFrom means new empty sheets, hence a range from -1 to count-1.
  if (copyFrom >= count) {
    RaiseXls(TXlsMessage::InvalidSheetNumber, {std::int64_t{copyFrom}, std::int64_t{-1}, std::int64_t{count} - 1});
  }
  // InsertBefore may equal the count, which appends the sheets.
  if (insertBefore < 0 || insertBefore > count) {
    RaiseXls(TXlsMessage::InvalidSheetNumber, {std::int64_t{insertBefore}, std::int64_t{0}, std::int64_t{count}});
  }
  if (sheetCount <= 0) {
    return;
  }
  // The new sheets are made first, so that a failure leaves the workbook as it was.
  const TSheet* source = copyFrom >= 0 ? &GetSheet(copyFrom) : nullptr;
  std::vector<std::unique_ptr<TSheet>> added;
  added.reserve(static_cast<std::size_t>(sheetCount));
  for (std::int32_t k = 0; k < sheetCount; ++k) {
    added.push_back(source != nullptr ? source->Clone() : TWorkSheet::CreateEmpty(m_globals));
  }
  const std::uint16_t options =
      source != nullptr ? m_globals.GetSheetOptionFlags(static_cast<std::size_t>(copyFrom)) : 0;
  m_globals.InsertSheets(source != nullptr ? copyFrom : -1, static_cast<std::size_t>(insertBefore), sheetCount, options,
                         FormatXlsMessage(TXlsMessage::SheetBaseName));
  // The source moves when the copies go in before it: CopyFrom 3, InsertBefore 1 and 2 sheets
  // leave the source at 5.
  const std::int32_t sourceNow = copyFrom >= insertBefore ? copyFrom + sheetCount : copyFrom;
  // Copy k sits at InsertBefore + k, where the globals put its BOUNDSHEET and local names.
  for (std::int32_t k = 0; k < sheetCount; ++k) {
    const std::int32_t at = insertBefore + k;
    // Insertion in rising order puts each copy straight at its final index, where the globals
    // already put its BOUNDSHEET.
    m_sheets.Insert(static_cast<std::size_t>(at), std::move(added[static_cast<std::size_t>(k)]));
    if (source != nullptr) {
      GetSheet(at).AdjustForSheetCopy(m_globals.MakeSheetInfo(at, sourceNow));
    }
  }
}

void TWorkbook::DeleteSheets(std::int32_t index, std::int32_t sheetCount) {
  const auto count = static_cast<std::int32_t>(m_sheets.Count());
  if (index < 0 || index > count) {
    RaiseXls(TXlsMessage::InvalidSheetNumber, {std::int64_t{index}, std::int64_t{0}, std::int64_t{count}});
  }
  // With 4 sheets, index 2 and count 10, 2 sheets go; an index equal to the count deletes nothing.
  const std::int32_t deleted = std::clamp(sheetCount, 0, count - index);
  if (deleted == 0) {
    return;
  }
  // The globals and the list drop the same range, so the two stay in step.
  m_globals.DeleteSheets(static_cast<std::size_t>(index), deleted);
  m_sheets.Delete(static_cast<std::size_t>(index), static_cast<std::size_t>(deleted));
  // The workbook must not open on a sheet that is gone.
  const auto left = static_cast<std::int32_t>(m_sheets.Count());
  // Example: 5 sheets, sheet 4 active, 2 deleted from index 3 leave 3, so sheet 2 becomes active;
  // when no sheet is left, nothing is activated.
  if (left > 0 && ActiveSheet() >= left) {
    ActivateSheet(left - 1);
  }
}

} // namespace foliant
