/*
 * Connects the formula parser and decoder to cell and name records. A formula text is parsed into
 * tokens and stored in a new FORMULA record, and the stored tokens of FORMULA and NAME records are
 * decoded back to text. NAME records are built through a workbook formula context.
 */
#include "xlsAdapter/formula/FormulaCells.h"

#include "xlsAdapter/formula/FormulaDecoder.h"
#include "xlsAdapter/formula/ParseString.h"
#include "xlsAdapter/formula/WorkbookFormulaContext.h"

namespace foliant {

std::unique_ptr<TFormulaRecord> CreateFormulaRecord(std::uint16_t row, std::uint16_t column, std::uint16_t xf,
                                                    std::string_view formula, TFormulaContext& cellList,
                                                    const TXlsValue& cachedValue, bool dates1904) {
  // Parsing comes first because the record size depends on TotalSize. The data holds 20 bytes
  // ahead of the tokens, which CopyToBuffer writes from offset 20.
  TParseString parser(formula, &cellList, TFormulaClass::Value);
  parser.Parse();
  auto record = TFormulaRecord::CreateFromData(kFormulaRecordId, 20 + parser.TotalSize(), row, column, xf, cachedValue,
                                               dates1904);
  parser.CopyToBuffer(record->Data(), 20);
  return record;
}

std::string GetFormulaText(const TFormulaRecord& record, const TFormulaContext* cellList) {
  return RPNToText(record.Data(), TFormulaRecord::kTokensOffset, cellList);
}

std::string GetNameFormulaText(const TNameRecord& name, const TFormulaContext* cellList) {
  // A name without tokens returns an empty string without decoding.
  if (name.TokenLength() == 0) {
    return {};
  }
  return DecodeFormulaTokens(name.Data(), name.TokensOffset(), name.TokenLength(), cellList);
}

TNameRecordBuilder MakeNameRecordBuilder(TWorkbookGlobals& globals) {
  // The lambda holds Globals by reference, so the builder must not be called after the globals are
  // destroyed. Each call builds a fresh context over them.
  return [&globals](const TXlsNamedRange& range) {
    TWorkbookFormulaContext context(globals);
    return TNameRecord::CreateFromData(range, context, globals);
  };
}

} // namespace foliant
