#pragma once
// The result of a cell formula, when the engine can be certain of it: constants,
// arithmetic, comparisons and joined texts over them and over the cells of the workbook's
// sheets, and functions whose results follow plainly from their arguments (SUM, AVERAGE,
// MIN, MAX, COUNT, COUNTA, ABS, INT, IF, AND, OR, NOT, CONCATENATE, LEN, HYPERLINK, PI,
// NA, TRUE, FALSE). Anything else (other workbooks, sheet ranges, names, arrays, volatile
// or other functions, texts read as numbers, numbers shown as text, text ordering) leaves
// the result unknown for the spreadsheet program to calculate.

#include "xlsAdapter/base/XlsCellRange.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace foliant {

struct TFormulaResult {
  enum class TKind : std::uint8_t { Number, Text, Boolean, Error, Blank };
  TKind Kind = TKind::Blank;
  double Number = 0;
  std::string Text{};  // UTF-8
  bool Boolean = false;
  std::uint8_t Error = 0;  // an error code ("#DIV/0!" 0x07 ...)

  static TFormulaResult OfNumber(double value) { return {.Kind = TKind::Number, .Number = value}; }
  static TFormulaResult OfText(std::string value) { return {.Kind = TKind::Text, .Text = std::move(value)}; }
  static TFormulaResult OfBoolean(bool value) { return {.Kind = TKind::Boolean, .Boolean = value}; }
  static TFormulaResult OfError(std::uint8_t code) { return {.Kind = TKind::Error, .Error = code}; }
  friend bool operator==(const TFormulaResult&, const TFormulaResult&) = default;
};

// What the evaluator reads of the workbook (0-based rows and columns). A sheet is a
// sheet index, or kFormulaSheet for the sheet that holds the formula.
class TFormulaCells {
public:
  static constexpr std::int32_t kFormulaSheet = -1;

  virtual ~TFormulaCells() = default;
  // The sheet an EXTERNSHEET entry names, or nothing when it names none of this
  // workbook's sheets or several of them.
  [[nodiscard]] virtual std::optional<std::int32_t> SheetOf(std::uint16_t externSheet) = 0;
  // A cell's value (Blank for an empty cell), or nothing when it is not known.
  [[nodiscard]] virtual std::optional<TFormulaResult> CellResult(std::int32_t sheet, std::int32_t row,
                                                                 std::int32_t column) = 0;
  // Calls Visit with the value of every cell of Area that exists (empty cells may be
  // left out), in rows from the top; false when one is not known or the area is too
  // large to go through.
  [[nodiscard]] virtual bool VisitCells(std::int32_t sheet, const TXlsCellRange& area,
                                        const std::function<void(const TFormulaResult&)>& visit) = 0;
};

// The result of the tokens (without their length word), or nothing when it is not certain.
// A reference to an empty cell gives 0, as it shows in a cell.
[[nodiscard]] std::optional<TFormulaResult> EvaluateFormula(std::span<const std::uint8_t> tokens,
                                                            TFormulaCells& cells);

} // namespace foliant
