/*
 * Implements the worksheet's layout accessors over two stores: column settings in the column
 * information list, and row settings in the ROW records reached through the cell store. Each
 * accessor first checks its row or column and then reads or writes one entry. Getters report a
 * default or -1 for a missing entry. Most setters add a missing entry, but showing a column does
 * not. Setting an XF also rewrites the XF of that row's or column's existing cells. Outline
 * setters go through OutlineChanged, and UpdateGuts later sets the gutter levels from the highest
 * levels.
 */
#include "xlsAdapter/cells/SheetLayout.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/cells/Cells.h"
#include "xlsAdapter/cells/ColInfoList.h"
#include "xlsAdapter/records/BaseRecordList.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/WindowRecords.h"

namespace foliant {
namespace {

constexpr std::int64_t kMaxRowXF = 0x0FFF;
constexpr int kOutlineBits = 0x07;

// The other coordinate is passed as 0, which is always in range, so only the given one is checked.
void CheckColumn(std::int32_t column) { CheckCellPosition(0, column); }
void CheckRow(std::int32_t row) { CheckCellPosition(row, 0); }

} // namespace

TSheetLayout::TSheetLayout(TCells& cells, TColInfoList& colInfo, TBaseRecordList& mainRecords, TGutsRecord*& guts)
    : m_cells(cells), m_colInfo(colInfo), m_mainRecords(mainRecords), m_guts(guts) {}

// ---- columns ----

std::int32_t TSheetLayout::GetColWidth(std::int32_t column, bool hiddenIsZero) const {
  CheckColumn(column);
  const TColInfo* info = m_colInfo.Find(column);
  if (info == nullptr) {
    return m_defaultColWidth;
  }
  // Without HiddenIsZero, a hidden column reports its stored width.
  return hiddenIsZero && info->Hidden() ? 0 : info->Width;
}

void TSheetLayout::SetColWidth(std::int32_t column, std::uint16_t width) {
  CheckColumn(column);
  if (TColInfo* info = m_colInfo.Find(column)) {
    info->Width = width;
  } else {
    // A new entry gets XF 15 and no options.
    m_colInfo.Set({static_cast<std::uint16_t>(column), width, kDefaultXF, 0});
  }
}

bool TSheetLayout::GetColHidden(std::int32_t column) const {
  CheckColumn(column);
  const TColInfo* info = m_colInfo.Find(column);
  return info != nullptr && info->Hidden();
}

void TSheetLayout::SetColHidden(std::int32_t column, bool hidden) {
  CheckColumn(column);
  TColInfo* info = m_colInfo.Find(column);
  if (hidden) {
    if (info != nullptr) {
      info->Options |= TColInfo::kHidden;
    } else {
      // A column first hidden here stores the current default width.
      m_colInfo.Set({static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(m_defaultColWidth), kDefaultXF,
                     TColInfo::kHidden});
    }
    return;
  }
  if (info != nullptr) {
    info->Options &= static_cast<std::uint16_t>(~TColInfo::kHidden);
    // Clearing the flag alone would leave a width-0 column invisible, so it gets the default
    // width.
    if (info->Width == 0) {
      info->Width = static_cast<std::uint16_t>(m_defaultColWidth);
    }
  }
}

std::int32_t TSheetLayout::GetColXF(std::int32_t column) const {
  CheckColumn(column);
  const TColInfo* info = m_colInfo.Find(column);
  return info == nullptr ? -1 : info->XF;
}

void TSheetLayout::SetColXF(std::int32_t column, std::uint16_t xf) {
  CheckColumn(column);
  if (TColInfo* info = m_colInfo.Find(column)) {
    info->XF = xf;
  } else {
    m_colInfo.Set({static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(m_defaultColWidth), xf, 0});
  }
  const TCellList& cells = m_cells.CellList();
  // Looks up the cell at Column in every row of the list. Rows without such a cell are skipped.
  for (std::size_t row = 0; row < cells.Count(); ++row) {
    if (TCellRecord* cell = cells.Cell(static_cast<std::int64_t>(row), column)) {
      cell->SetXF(xf);
    }
  }
}

int TSheetLayout::GetColOutlineLevel(std::int32_t column) const {
  CheckColumn(column);
  const TColInfo* info = m_colInfo.Find(column);
  return info == nullptr ? 0 : info->OutlineLevel();
}

void TSheetLayout::SetColOutlineLevel(std::int32_t column, int level) {
  CheckColumn(column);
  // Flagged before the level is set, so the GUTS record is added even when the level does not
  // change.
  OutlineChanged();
  TColInfo* info = m_colInfo.Find(column);
  if (info == nullptr) {
    m_colInfo.Set({static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(m_defaultColWidth), kDefaultXF, 0});
    // Looked up again to reach the entry that Set stored in the list.
    info = m_colInfo.Find(column);
  }
  // The level is masked to 3 bits before it is shifted into the options, so level 9 is stored as
  // 1.
  info->Options = static_cast<std::uint16_t>((info->Options & ~TColInfo::kOutlineMask) |
                                             ((level & kOutlineBits) << TColInfo::kOutlineShift));
}

// ---- rows ----

std::int32_t TSheetLayout::GetRowHeight(std::int32_t row, bool hiddenIsZero) const {
  CheckRow(row);
  const TRowRecord* record = m_cells.Rows().Row(row);
  if (record == nullptr) {
    // A row without a record has the layout's default height, not the 0 that
    // TRowRecordList::GetRowHeight gives.
    return m_defaultRowHeight;
  }
  return hiddenIsZero && record->HasOption(TRowRecord::kHidden) ? 0 : record->Height();
}

void TSheetLayout::SetRowHeight(std::int32_t row, std::uint16_t twips) {
  CheckRow(row);
  // The cast keeps the value because CheckRow allows only rows 0-65535.
  m_cells.Rows().SetRowHeight(static_cast<std::uint16_t>(row), twips);
}

bool TSheetLayout::GetAutoRowHeight(std::int32_t row) const {
  CheckRow(row);
  return m_cells.Rows().IsAutoHeight(row);
}

void TSheetLayout::SetAutoRowHeight(std::int32_t row, bool automatic) {
  CheckRow(row);
  m_cells.Rows().SetAutoHeight(static_cast<std::uint16_t>(row), automatic);
}

bool TSheetLayout::GetRowHidden(std::int32_t row) const {
  CheckRow(row);
  const TRowRecord* record = m_cells.Rows().Row(row);
  return record != nullptr && record->HasOption(TRowRecord::kHidden);
}

void TSheetLayout::SetRowHidden(std::int32_t row, bool hidden) {
  CheckRow(row);
  // Adds a standard record for a row that has none, even when showing it.
  m_cells.Rows().EnsureRow(static_cast<std::uint16_t>(row)).SetOption(TRowRecord::kHidden, hidden);
}

std::int32_t TSheetLayout::GetRowXF(std::int32_t row) const {
  CheckRow(row);
  const TRowRecord* record = m_cells.Rows().Row(row);
  // Tested with kOwnFormat, so -1 is returned where GetXF would give 15.
  return record != nullptr && record->HasOption(TRowRecord::kOwnFormat) ? record->GetXF() : -1;
}

void TSheetLayout::SetRowXF(std::int32_t row, std::uint16_t xf) {
  CheckRow(row);
  if (xf > kMaxRowXF) {
    // SetXF masks to 12 bits, so 4096 would be stored as 0. It is refused here, before any record
    // is added.
    RaiseXls(TXlsMessage::IndexOutOfRange, {std::int64_t{xf}, std::string("XF"), std::int64_t{0}, kMaxRowXF});
  }
  m_cells.Rows().EnsureRow(static_cast<std::uint16_t>(row)).SetXF(xf);
  // Only cells that already exist in the row are changed.
  if (TCellRecordList* cells = m_cells.CellList().Cells(row)) {
    for (std::size_t i = 0; i < cells->Count(); ++i) {
      cells->Items(i)->SetXF(xf);
    }
  }
}

int TSheetLayout::GetRowOutlineLevel(std::int32_t row) const {
  CheckRow(row);
  const TRowRecord* record = m_cells.Rows().Row(row);
  return record == nullptr ? 0 : record->OutlineLevel();
}

void TSheetLayout::SetRowOutlineLevel(std::int32_t row, int level) {
  CheckRow(row);
  OutlineChanged();
  m_cells.Rows().EnsureRow(static_cast<std::uint16_t>(row)).SetOutlineLevel(level);
}

// ---- the outline gutters ----

TGutsRecord& TSheetLayout::EnsureGutsRecord() {
  if (m_guts != nullptr) {
    return *m_guts;
  }
  auto guts = TGutsRecord::Create();
  TGutsRecord* added = guts.get();
  // Defaults to the end of the list when no DEFAULTROWHEIGHT record is found.
  std::size_t position = m_mainRecords.Count();
  for (std::size_t i = 0; i < m_mainRecords.Count(); ++i) {
    // Null entries are skipped in the search.
    if (m_mainRecords.Items(i) != nullptr && m_mainRecords.Items(i)->Id() == kDefRowHeightRecordId) {
      position = i;
      break;
    }
  }
  m_mainRecords.Insert(position, std::move(guts));
  // The raw pointer was taken before the move. Assigning through the reference makes the sheet's
  // own pointer name the added record.
  m_guts = added;
  return *added;
}

// Every outline setter calls this, so GUTS is created on first use and flagged for UpdateGuts.
void TSheetLayout::OutlineChanged() { EnsureGutsRecord().SetRecalc(true); }

void TSheetLayout::UpdateGuts() {
  // A sheet without GUTS, or with a GUTS that is not flagged, keeps its gutters as they are.
  if (m_guts == nullptr || !m_guts->Recalc()) {
    return;
  }
  m_guts->SetRowLevel(m_cells.Rows().MaxOutlineLevel());
  m_guts->SetColumnLevel(m_colInfo.MaxOutlineLevel());
  // Cleared so that a second call before any outline change does nothing.
  m_guts->SetRecalc(false);
}

} // namespace foliant
