#pragma once
// The result of a cell formula, when the engine can be certain of it: constants,
// arithmetic, comparisons and joined texts over them and over the cells of the formula's
// own sheet, and functions whose results follow plainly from their arguments (SUM,
// AVERAGE, MIN, MAX, COUNT, COUNTA, ABS, INT, IF, AND, OR, NOT, CONCATENATE, LEN,
// HYPERLINK, PI, NA, TRUE, FALSE). Anything else (other sheets, names, arrays, volatile or
// other functions, texts read as numbers, numbers shown as text, text ordering) leaves the
// result unknown for the spreadsheet program to calculate.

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
  std::string Text;  // UTF-8
  bool Boolean = false;
  std::uint8_t Error = 0;  // an error code ("#DIV/0!" 0x07 ...)

  static TFormulaResult OfNumber(double value) { return {TKind::Number, value}; }
  static TFormulaResult OfText(std::string value) { return {TKind::Text, 0, std::move(value)}; }
  static TFormulaResult OfBoolean(bool value) { return {TKind::Boolean, 0, {}, value}; }
  static TFormulaResult OfError(std::uint8_t code) { return {TKind::Error, 0, {}, false, code}; }
  friend bool operator==(const TFormulaResult&, const TFormulaResult&) = default;
};

// What the evaluator reads of the formula's sheet (0-based rows and columns).
class TFormulaCells {
public:
  virtual ~TFormulaCells() = default;
  // A cell's value (Blank for an empty cell), or nothing when it is not known.
  [[nodiscard]] virtual std::optional<TFormulaResult> CellResult(std::int32_t row, std::int32_t column) = 0;
  // Calls Visit with the value of every cell of Area that exists (empty cells may be
  // left out), in rows from the top; false when one is not known or the area is too
  // large to go through.
  [[nodiscard]] virtual bool VisitCells(const TXlsCellRange& area,
                                        const std::function<void(const TFormulaResult&)>& visit) = 0;
};

// The result of the tokens (without their length word), or nothing when it is not certain.
// A reference to an empty cell gives 0, as it shows in a cell.
[[nodiscard]] std::optional<TFormulaResult> EvaluateFormula(std::span<const std::uint8_t> tokens,
                                                            TFormulaCells& cells);

} // namespace foliant
