/*
 * Keeps a sheet's SHRFMLA records findable by anchor key, and applies row, column and sheet
 * changes to the workbook's NAME records. The shared formula list sorts only when needed: Add
 * clears the sorted flag, and Find sorts before it searches. The name list passes row and column
 * inserts to each name, drops or renumbers names when sheets go, and clones names onto copied
 * sheets.
 */
#include "xlsAdapter/records/FormulaRecordLists.h"

#include "xlsAdapter/records/SheetInfo.h"

#include <algorithm>

namespace foliant {

void TShrFmlaRecordList::Add(std::unique_ptr<TShrFmlaRecord> record) {
  m_sorted = false;
  TTypedRecordList::Add(std::move(record));
}

void TShrFmlaRecordList::Sort() {
  // A stable sort keeps records with equal keys in the order they were added, so Find's lower
  // bound reaches the first one added.
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
    return static_cast<const TShrFmlaRecord&>(*a).Key() < static_cast<const TShrFmlaRecord&>(*b).Key();
  });
  m_sorted = true;
}

bool TShrFmlaRecordList::Find(std::uint32_t key, std::size_t& index) {
  if (!m_sorted) {
    Sort();
  }
  const auto found = std::lower_bound(m_items.begin(), m_items.end(), key, [](const auto& item, std::uint32_t k) {
    return static_cast<const TShrFmlaRecord&>(*item).Key() < k;
  });
  index = static_cast<std::size_t>(found - m_items.begin());
  return found != m_items.end() && static_cast<const TShrFmlaRecord&>(**found).Key() == key;
}

void TNameRecordList::ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos,
                                    std::int32_t colCount, const TSheetInfo& sheetInfo) {
  for (std::size_t i = 0; i < Count(); ++i) {
    Items(i)->AdjustForInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
  }
}

void TNameRecordList::DeleteSheets(std::int32_t firstSheet, std::int32_t count) {
  // Walks backwards so that deleting item i leaves the items not yet visited in place.
  for (std::size_t i = Count(); i-- > 0;) {
    const std::int32_t sheet = Items(i)->GetNameSheet();
    if (sheet >= firstSheet && sheet < firstSheet + count) {
      Delete(i);
    } else {
      Items(i)->AdjustForInsertSheets(firstSheet, -count);
    }
  }
}

void TNameRecordList::CopySheets(std::int32_t source, std::int32_t insertAt, std::int32_t count,
                                 const TSheetInfo& sheetInfo) {
  // The EXTERNSHEET entries have already followed the insertion: a global name's range is
  // compared with the source sheet's index after it (FormulaSheet, when given).
  const std::int32_t sourceNow = sheetInfo.FormulaSheet >= 0 ? sheetInfo.FormulaSheet : source;
  // Only the names present before the copy are visited, so the clones appended at the end are
  // neither cloned again nor moved by the insertion.
  const std::size_t before = Count();
  for (std::size_t i = 0; i < before; ++i) {
    TNameRecord* name = Items(i);
    const std::int32_t sheet = name->GetNameSheet();
    const auto rangeSheet = [&] { return name->GetRangeSheet(sheetInfo); };
    const bool copied = source >= 0 && (sheet == source || (sheet < 0 && sourceNow >= 0 && rangeSheet() == sourceNow));
    if (copied) {
      for (std::int32_t k = 0; k < count; ++k) {
        std::unique_ptr<TNameRecord> clone(static_cast<TNameRecord*>(name->Clone().release()));
        TSheetInfo info = sheetInfo;
        // Each clone is local to its own new sheet: Source 2, InsertAt 3 and Count 2 give clones
        // on sheets 3 and 4.
        info.InsSheet = insertAt + k;
        clone->AdjustForSheetCopy(info);
        Add(std::move(clone));
      }
    }
    name->AdjustForInsertSheets(insertAt, count);
  }
}

} // namespace foliant
