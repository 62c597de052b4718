#pragma once
// What the formula encoder and decoder need from the sheet that holds a formula: sheet
// lookups and EXTERNSHEET entries (encoding), sheet and name texts and the ARRAY and TABLE
// records of formula cells (decoding). The sheet's cell store implements it.

#include "xlsAdapter/base/XlsBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace foliant {

class TFormulaContext {
public:
  virtual ~TFormulaContext() = default;

  // ---- decoding ----
  // The sheet part of a 3-D reference, "!" included ('Sheet1'!), or "".
  [[nodiscard]] virtual std::string GetSheetRefText(std::int32_t externSheet) const = 0;
  // A name's text: of the book of an EXTERNSHEET entry, or of this workbook for -1.
  [[nodiscard]] virtual std::string GetExternNameText(std::int32_t externSheet, std::int32_t nameIndex) const = 0;
  // The data of the ARRAY or TABLE record attached to the formula cell at Row, Column
  // (0-based). Raise "Can't find Shared Formula" when the cell holds no formula and
  // "Formula at Row %d, column %d is not supported. Token Id: 0x%2x" when it has no such
  // record.
  [[nodiscard]] virtual const TRecordData& GetArrayFormulaData(std::int32_t row, std::int32_t column) const = 0;
  [[nodiscard]] virtual const TRecordData& GetTableFormulaData(std::int32_t row, std::int32_t column) const = 0;

  // ---- encoding ----
  // The index of the sheet named Name (compared upper-cased), or false.
  [[nodiscard]] virtual bool FindSheet(std::u16string_view name, std::int32_t& index) const = 0;
  // The EXTERNSHEET index for a range of this workbook's sheets, added when missing.
  [[nodiscard]] virtual std::int32_t AddExternSheet(std::int32_t firstSheet, std::int32_t lastSheet) = 0;
};

} // namespace foliant
