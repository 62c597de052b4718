#pragma once
// A chart's records in file order, with a cache of its AI records (the only ones that
// change): adding an AI record enters it in the cache, taking it out of the list leaves it.

#include "xlsAdapter/records/BaseRecordList.h"

#include <vector>

namespace foliant {

class TChartAIRecord;
struct TSheetInfo;

using TChartAIRecordCache = std::vector<TChartAIRecord*>;

class TChartRecordList final : public TBaseRecordList {
public:
  [[nodiscard]] const TChartAIRecordCache& AICache() const { return m_aiCache; }

  void AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset);
  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, const TSheetInfo& sheetInfo,
                       std::int32_t colCount, std::int32_t colPos);
  void AdjustForSheetCopy(const TSheetInfo& sheetInfo);

protected:
  void Notify(const TBaseRecord* record, bool added) override;

private:
  TChartAIRecordCache m_aiCache;
};

} // namespace foliant
