#pragma once
// Token arrays under row and column changes, cell copies, sheet copies and shared-formula
// expansion: references in a stored formula are rewritten in place (the array never
// changes length). References pushed out of the sheet or into deleted cells become their
// "#REF!" forms.

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/records/SheetInfo.h"

#include <cstdint>
#include <span>

namespace foliant {

// A token the walk cannot handle (memory tokens other than ptgMemFunc, unknown ids, or a
// cell pointer pushed out of the sheet); its message names the token id. Callers turn it
// into their own message.
class ETokenException : public EExcelException {
public:
  explicit ETokenException(std::uint8_t token);
  [[nodiscard]] std::uint8_t Token() const { return m_token; }

private:
  std::uint8_t m_token;
};

// The tokens of Data from Start up to End. Rows from RowPos on move by RowCount and columns
// from ColPos on by ColCount in sheet InsSheet (positive: inserted, negative: deleted);
// RowOffset and ColOffset move references for copies (only their relative parts when
// RelativeOnly is set). Tokens running past End raise "Error reading record"; on any
// failure the tokens are left as they were.
void AdjustTokensForInsert(std::span<std::uint8_t> data, std::size_t start, std::size_t end, std::int32_t rowPos,
                           std::int32_t rowCount, std::int32_t rowOffset, std::int32_t colPos, std::int32_t colCount,
                           std::int32_t colOffset, const TSheetInfo& sheetInfo, bool relativeOnly);
// 3-D references and name references to FormulaSheet (the copied sheet) are redirected to
// InsSheet (the copy); nothing moves.
void AdjustTokensForSheetCopy(std::span<std::uint8_t> data, std::size_t start, std::size_t end,
                              const TSheetInfo& sheetInfo);
// The relative tokens of a shared formula (ptgRefN, ptgAreaN) become ordinary references
// for the cell at BaseRow, BaseColumn.
void MakeTokensAbsolute(std::span<std::uint8_t> data, std::size_t start, std::size_t end, std::int32_t baseRow,
                        std::int32_t baseColumn);

} // namespace foliant
