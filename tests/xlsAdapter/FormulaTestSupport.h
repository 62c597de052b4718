#pragma once
// A workbook for the formula tests: the template's globals with the sheets Sheet1, Sheet2,
// Data and O'Brien, and the formula context over them.

#include "tests/xlsAdapter/GlobalsTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/formula/FormulaCells.h"
#include "xlsAdapter/formula/FormulaDecoder.h"
#include "xlsAdapter/formula/ParseString.h"
#include "xlsAdapter/formula/WorkbookFormulaContext.h"

#include <string>

namespace foliant::xlstest {

struct FormulaWorkbook {
  TemplateGlobals t;
  TWorkbookFormulaContext context{t.globals};

  FormulaWorkbook() {
    t.globals.InsertSheets(-1, 1, 1, 0, "Sheet2");
    t.globals.InsertSheets(-1, 2, 1, 0, "Data");
    t.globals.InsertSheets(-1, 3, 1, 0, "O'Brien");
  }

  // The tokens of a cell formula (without their length word).
  TRecordData Encode(std::string_view text, TFormulaClass returnType = TFormulaClass::Value) {
    TParseString parser(text, &context, returnType);
    parser.Parse();
    return parser.Tokens();
  }

  // The text of tokens given without their length word.
  std::string Decode(const TRecordData& tokens) const {
    return DecodeFormulaTokens(tokens, 0, tokens.size(), &context);
  }
};

// Adds a named range (Sheet -1: global) to the globals through the formula engine.
inline void AddName(TWorkbookGlobals& globals, std::string name, std::string formula, std::int32_t sheet) {
  TXlsNamedRange range;
  range.Name = std::move(name);
  range.RangeFormula = std::move(formula);
  range.NameSheetIndex = sheet;
  globals.AddName(range, MakeNameRecordBuilder(globals));
}

// The message of the EExcelException the call raises ("" when it raises none).
template <typename Call>
std::string MessageOf(Call call) {
  try {
    call();
  } catch (const EExcelException& e) {
    return e.what();
  }
  return {};
}

inline TRecordData ByteList(std::initializer_list<int> values) {
  TRecordData out;
  for (const int v : values) {
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

} // namespace foliant::xlstest
