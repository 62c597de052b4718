/*
 * Walks a formula's tokens one after another and sizes each with TokenSize, which raises on
 * unknown or truncated tokens. Each ptgFunc or ptgFuncVar call also has its argument count checked
 * against the function table's range.
 */
#include "xlsAdapter/formula/FormulaTokenCheck.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/formula/CellFunctionTable.h"
#include "xlsAdapter/formula/FormulaTokens.h"

namespace foliant {
namespace {

void CheckFunctionCall(std::span<const std::uint8_t> data, std::size_t position) {
  const std::uint8_t token = data[position];
  const bool variable = BaseTokenId(token) == ptgFuncVar;
  const TFunctionCall call = variable ? ReadFuncVar(data, position) : ReadFunc(data, position);
  // The function id word follows the token byte, and for ptgFuncVar it also follows the
  // argument-count byte.
  const std::int32_t id = GetWord(data, position + (variable ? 2 : 1));
  const TCellFunctionData& entry = CellFunctionTable()[static_cast<std::size_t>(id)];
  // A user-defined call counts its name as an argument (MS-XLS PtgFuncVar): it needs one.
  const bool countFits = call.UserDefined
                             ? call.ArgCount >= 0
                             : call.ArgCount >= entry.MinArgCount && call.ArgCount <= entry.MaxArgCount;
  if (!countFits) {
    RaiseXls(TXlsMessage::FormulaTokenNotSupported, {std::int64_t{token}});
  }
}

} // namespace

void CheckFormulaTokens(std::span<const std::uint8_t> data, std::size_t start, std::size_t end) {
  // The bounds are checked first so that TokenSize never reads beyond the span.
  if (end > data.size() || start > end) {
    RaiseXls(TXlsMessage::ErrorReadingRecord);
  }
  for (std::size_t position = start; position < end;) {
    const std::size_t size = TokenSize(data.data(), position, end);
    const std::uint8_t id = BaseTokenId(data[position]);
    if (id == ptgFunc || id == ptgFuncVar) {
      CheckFunctionCall(data, position);
    }
    // Advancing by the whole token size keeps position on token starts, so operand bytes are never
    // read as tokens.
    position += size;
  }
}

} // namespace foliant
