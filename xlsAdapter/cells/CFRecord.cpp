/*
 * Reads the fixed fields of a CF record when it is built and checks that the data can hold both
 * formulas, whose tokens fill its end. On a change of rows or columns both token arrays are walked
 * on a copy, which replaces the data only after both walks return.
 */
#include "xlsAdapter/cells/CFRecord.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/formula/TokenArray.h"

namespace foliant {
namespace {
constexpr std::size_t kCFFieldsSize = 6;
} // namespace

TCFRecord::TCFRecord(std::uint16_t id, TRecordData data)
    : TRecordWithClone(id, std::move(data)), m_conditionType(0), m_operator(0), m_formula1Size(0), m_formula2Size(0) {
  RequireDataSize(kCFFieldsSize);
  m_conditionType = GetByte(0);
  m_operator = GetByte(1);
  m_formula1Size = GetWord(2);
  m_formula2Size = GetWord(4);
  // The sum is taken in size_t, so two sizes of 0xFFFF require 131076 bytes instead of wrapping.
  RequireDataSize(kCFFieldsSize + std::size_t{m_formula1Size} + m_formula2Size);
}

void TCFRecord::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                                const TSheetInfo& sheetInfo) {
  const std::size_t end = Data().size();
  // The formulas are located from the end back: 40 bytes with sizes 10 and 4 put formula 2 at
  // 36..40 and formula 1 at 26..36.
  const std::size_t formula2 = end - m_formula2Size;
  const std::size_t formula1 = formula2 - m_formula1Size;
  // Both arrays are walked on a copy first, so a failure in formula 2 leaves formula 1 too.
  TRecordData data = Data();
  try {
    AdjustTokensForInsert(data, formula1, formula2, rowPos, rowCount, 0, colPos, colCount, 0, sheetInfo, true);
    AdjustTokensForInsert(data, formula2, end, rowPos, rowCount, 0, colPos, colCount, 0, sheetInfo, true);
  } catch (const ETokenException& e) {
    RaiseXls(TXlsMessage::BadConditionalFormat, {std::int64_t{e.Token()}});
  }
  SetData(std::move(data));
}

} // namespace foliant
