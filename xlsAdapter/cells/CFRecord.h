#pragma once
// CF (0x01B1): one condition of a conditional format. Condition type (1), comparison
// operator (1), size of formula 1 (2), size of formula 2 (2), the format block, and at the
// end of the data the tokens of formula 1 followed by those of formula 2.

#include "xlsAdapter/records/BaseRecordList.h"
#include "xlsAdapter/records/RecordWithClone.h"

namespace foliant {

struct TSheetInfo;

class TCFRecord final : public TRecordWithClone<TCFRecord> {
public:
  // Raises "Record with ID 0x%x is invalid" when the data is shorter than its fields or
  // than the two formulas.
  TCFRecord(std::uint16_t id, TRecordData data);

  [[nodiscard]] std::uint8_t ConditionType() const { return m_conditionType; }
  [[nodiscard]] std::uint8_t Operator() const { return m_operator; }
  [[nodiscard]] std::uint16_t Formula1Size() const { return m_formula1Size; }
  [[nodiscard]] std::uint16_t Formula2Size() const { return m_formula2Size; }

  // Both formulas follow the rows and columns inserted or deleted (the formula engine's
  // token walk); a token it cannot handle raises "Bad Conditional format. Token Id:
  // 0x%2x" and the tokens stay as they were.
  void AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                       const TSheetInfo& sheetInfo);

private:
  std::uint8_t m_conditionType;
  std::uint8_t m_operator;
  std::uint16_t m_formula1Size;
  std::uint16_t m_formula2Size;
};

using TCFRecordList = TTypedRecordList<TCFRecord>;

} // namespace foliant
