/*
 * Bounds-checked access, insertion and ranged deletion over the owned vector of sheets.
 */
#include "xlsAdapter/workbook/SheetList.h"

#include "xlsAdapter/base/EExcelException.h"

#include <algorithm>

namespace foliant {

TSheet& TSheetList::GetItems(std::size_t index) const {
  if (index >= m_items.size()) {
    // The message gets the bad index and the valid range 0..Count-1; for an empty list the upper
    // bound is -1.
    RaiseXls(TXlsMessage::InvalidSheetNumber,
             {static_cast<std::int64_t>(index), std::int64_t{0}, static_cast<std::int64_t>(m_items.size()) - 1});
  }
  return *m_items[index];
}

void TSheetList::Insert(std::size_t index, std::unique_ptr<TSheet> sheet) {
  // An index past the end is clamped, so the sheet is appended.
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_items.size())), std::move(sheet));
}

void TSheetList::Delete(std::size_t index, std::size_t count) {
  if (index >= m_items.size()) {
    return;
  }
  // Count is cut to the sheets that remain: with 5 sheets, index 3 and count 10, end is 5 and 2
  // sheets go.
  const std::size_t end = index + std::min(count, m_items.size() - index);
  for (std::size_t i = index; i < end; ++i) {
    // Each sheet is cleared while it is still in the list, before erasing frees it.
    m_items[i]->Clear();
  }
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index),
                m_items.begin() + static_cast<std::ptrdiff_t>(end));
}

} // namespace foliant
