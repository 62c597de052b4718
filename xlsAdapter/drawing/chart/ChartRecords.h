#pragma once
// The records of a chart (chart sheet or chart embedded in a drawing), read and written
// unchanged. AI records link a series, its categories or a title to cells by a formula,
// which moves like a cell formula when cells are inserted, deleted or copied.

#include "xlsAdapter/records/RecordWithClone.h"

namespace foliant {

struct TSheetInfo;

inline constexpr std::uint16_t kChartBeginRecordId = 0x1033;
inline constexpr std::uint16_t kChartEndRecordId = 0x1034;
inline constexpr std::uint16_t kChartAIRecordId = 0x1051;

class TChartRecord : public TRecordWithClone<TChartRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

class TBeginRecord final : public TRecordWithClone<TBeginRecord, TChartRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

class TEndRecord final : public TRecordWithClone<TEndRecord, TChartRecord> {
public:
  using TRecordWithClone::TRecordWithClone;
};

// AI (0x1051): link kind and reference type, flags, number format, formula length (offset
// 6) and the formula tokens from offset 8. A formula of length 0 (a title typed as text) is
// never touched.
class TChartAIRecord final : public TRecordWithClone<TChartAIRecord, TChartRecord> {
public:
  // Raises "Record with ID 0x%x is invalid" for data shorter than 8 bytes.
  TChartAIRecord(std::uint16_t id, TRecordData data);

  [[nodiscard]] std::uint16_t FormulaSize() const { return m_formulaSize; }
  // Every reference moves by the offsets, absolute ones too (the chart is copied whole).
  void AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset);
  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, const TSheetInfo& sheetInfo,
                       std::int32_t colCount, std::int32_t colPos);
  void AdjustForSheetCopy(const TSheetInfo& sheetInfo);

private:
  std::uint16_t m_formulaSize = 0;
};

} // namespace foliant
