/*
 * Keeps the list's AI records in a side vector by hooking Notify, so the adjust methods visit only
 * the records whose formulas can move rather than every chart record. The vector holds pointers it
 * does not own, and the base list's Notify still runs after the cache is updated.
 */
#include "xlsAdapter/drawing/chart/ChartRecordList.h"

#include "xlsAdapter/drawing/chart/ChartRecords.h"

#include <algorithm>

namespace foliant {

void TChartRecordList::Notify(const TBaseRecord* record, bool added) {
  if (const auto* ai = dynamic_cast<const TChartAIRecord*>(record)) {
    // Notify passes a const record, but the adjust calls change its data, so constness is cast
    // away for the cache.
    auto* entry = const_cast<TChartAIRecord*>(ai);
    if (added) {
      m_aiCache.push_back(entry);
    } else {
      // Removal erases every entry equal to the pointer.
      std::erase(m_aiCache, entry);
    }
  }
  TBaseRecordList::Notify(record, added);
}

void TChartRecordList::AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) {
  for (TChartAIRecord* ai : m_aiCache) {
    ai->AdjustForCopy(rowOffset, colOffset);
  }
}

void TChartRecordList::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, const TSheetInfo& sheetInfo,
                                       std::int32_t colCount, std::int32_t colPos) {
  for (TChartAIRecord* ai : m_aiCache) {
    ai->AdjustForInsert(rowPos, rowCount, sheetInfo, colCount, colPos);
  }
}

void TChartRecordList::AdjustForSheetCopy(const TSheetInfo& sheetInfo) {
  for (TChartAIRecord* ai : m_aiCache) {
    ai->AdjustForSheetCopy(sheetInfo);
  }
}

} // namespace foliant
