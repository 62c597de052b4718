/*
 * Moves the formula kept in an AI record. The shared token adjusters are applied to the byte range
 * from offset 8 to 8 plus the formula length read at construction.
 */
#include "xlsAdapter/drawing/chart/ChartRecords.h"

#include "xlsAdapter/formula/TokenArray.h"

namespace foliant {
namespace {

constexpr std::size_t kAIFormulaStart = 8;

} // namespace

TChartAIRecord::TChartAIRecord(std::uint16_t id, TRecordData data) : TRecordWithClone(id, std::move(data)) {
  // Requiring 8 bytes makes the word at offset 6 readable.
  RequireDataSize(kAIFormulaStart);
  m_formulaSize = GetWord(6);
}

void TChartAIRecord::AdjustForCopy(std::int32_t rowOffset, std::int32_t colOffset) {
  if (m_formulaSize > 0) {
    // The copy passes positions and counts of 0 with the copy offsets and no sheet info, so only
    // the shift applies.
    AdjustTokensForInsert(Data(), kAIFormulaStart, kAIFormulaStart + m_formulaSize, 0, 0, rowOffset, 0, 0, colOffset,
                          NoSheetInfo(), false);
  }
}

void TChartAIRecord::AdjustForInsert(std::int32_t rowPos, std::int32_t rowCount, const TSheetInfo& sheetInfo,
                                     std::int32_t colCount, std::int32_t colPos) {
  if (m_formulaSize > 0) {
    // Insertion passes the positions, counts and sheet info with zero offsets, the reverse of
    // AdjustForCopy.
    AdjustTokensForInsert(Data(), kAIFormulaStart, kAIFormulaStart + m_formulaSize, rowPos, rowCount, 0, colPos,
                          colCount, 0, sheetInfo, false);
  }
}

void TChartAIRecord::AdjustForSheetCopy(const TSheetInfo& sheetInfo) {
  if (m_formulaSize > 0) {
    AdjustTokensForSheetCopy(Data(), kAIFormulaStart, kAIFormulaStart + m_formulaSize, sheetInfo);
  }
}

} // namespace foliant
