/*
 * Computes a formula's result from its tokens when the result is certain, without running the
 * calculation engine. TEvaluator steps through the reverse Polish tokens with a stack of
 * TOperands, and reads cells, areas and sheet mappings through TFormulaCells. Any TUncertain
 * thrown along the way abandons the whole evaluation, and EvaluateFormula returns no value. An
 * error value met while converting operands is thrown as TErrorResult, caught by PushComputed or
 * If, and pushed as an error result instead.
 */
#include "xlsAdapter/formula/FormulaEvaluator.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBiffStrings.h"
#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/formula/CellFunctionTable.h"
#include "xlsAdapter/formula/FormulaTokens.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace foliant {
namespace {

using TKind = TFormulaResult::TKind;

constexpr std::uint8_t kErrorDivZero = 0x07;
constexpr std::uint8_t kErrorValue = 0x0F;
constexpr std::uint8_t kErrorRef = 0x17;
constexpr std::uint8_t kErrorNum = 0x24;
constexpr std::uint8_t kErrorNA = 0x2A;

// Function ids of the functions computed here.
enum TFunctionId : std::int32_t {
  // Ids as read from the function tokens, compared in Call; any other id makes the result
  // uncertain.
  fnCount = 0, fnIf = 1, fnSum = 4, fnAverage = 5, fnMin = 6, fnMax = 7, fnNA = 10, fnPi = 19, fnAbs = 24, fnInt = 25,
  fnLen = 32, fnTrue = 34, fnFalse = 35, fnAnd = 36, fnOr = 37, fnNot = 38, fnCountA = 169, fnConcatenate = 336,
  fnHyperlink = 359,
};

// Raised inside the evaluation when the result cannot be certain.
struct TUncertain {};

// An operand on the stack: a value, an area of a sheet, or a missing argument.
struct TOperand {
  // Areas stay references until an operator needs a value, so functions such as SUM can visit
  // every cell of A1:B3.
  enum class TType : std::uint8_t { Value, Area, Missing };
  TType Type = TType::Value;
  TFormulaResult Value;
  TXlsCellRange Area;
  // References without a sheet part use kFormulaSheet, the sheet of the formula itself.
  std::int32_t Sheet = TFormulaCells::kFormulaSheet;

  static TOperand OfValue(TFormulaResult value) {
    TOperand operand;
    operand.Value = std::move(value);
    return operand;
  }
  static TOperand OfArea(std::int32_t sheet, const TXlsCellRange& area) {
    TOperand operand;
    operand.Type = TType::Area;
    operand.Area = area;
    operand.Sheet = sheet;
    return operand;
  }
  static TOperand Missing() {
    TOperand operand;
    operand.Type = TType::Missing;
    return operand;
  }
};

// Errors inside values pass through the operators unchanged.
struct TErrorResult {
  // The error code to push as the result.
  std::uint8_t Code;
};

class TEvaluator {
public:
  TEvaluator(std::span<const std::uint8_t> tokens, TFormulaCells& cells) : m_t(tokens), m_cells(cells) {}

  // Every token is executed in order, with no jumps, and afterwards exactly one operand must
  // remain. A blank result, such as "=A1" with A1 empty, becomes the number 0.
  TFormulaResult Run() {
    for (std::size_t pos = 0; pos < m_t.size();) {
      const std::size_t size = TokenSize(m_t.data(), pos, m_t.size());
      Step(pos);
      pos += size;
    }
    if (m_stack.size() != 1) {
      throw TUncertain{};
    }
    TFormulaResult result = ValueOf(Pop());
    if (result.Kind == TKind::Blank) {
      return TFormulaResult::OfNumber(0);
    }
    return result;
  }

private:
  void Step(std::size_t p) {
    const std::uint8_t token = m_t[p];
    const std::uint8_t id = BaseTokenId(token);
    switch (id) {
      case ptgAdd:
      case ptgSub:
      case ptgMul:
      case ptgDiv:
      case ptgPower: Arithmetic(id); break;
      case ptgConcat: Concat(); break;
      case ptgLT:
      case ptgLE:
      case ptgEQ:
      case ptgGE:
      case ptgGT:
      case ptgNE: Compare(id); break;
      case ptgUplus: Unary([](double x) { return x; }); break;
      case ptgUminus: Unary([](double x) { return -x; }); break;
      case ptgPercent: Unary([](double x) { return x / 100; }); break;
      // Parentheses only shape the text; the value is unchanged.
      case ptgParen: break;
      case ptgMissArg: m_stack.push_back(TOperand::Missing()); break;
      case ptgStr: PushValue(TFormulaResult::OfText(StringAt(p + 1))); break;
      case ptgAttr: Attribute(p); break;
      case ptgErr: PushValue(TFormulaResult::OfError(m_t[p + 1])); break;
      case ptgBool: PushValue(TFormulaResult::OfBoolean(m_t[p + 1] != 0)); break;
      case ptgInt: PushValue(TFormulaResult::OfNumber(GetWord(m_t, p + 1))); break;
      case ptgNum: PushValue(TFormulaResult::OfNumber(GetDouble(m_t, p + 1))); break;
      case ptgFunc: {
        const TFunctionCall call = ReadFunc(m_t, p);
        // The function id of ptgFunc is at 1. ptgFuncVar has its argument count at 1, so its id is
        // at 2.
        Call(GetWord(m_t, p + 1), call.ArgCount);
        break;
      }
      case ptgFuncVar: {
        const TFunctionCall call = ReadFuncVar(m_t, p);
        // A user-defined function's result depends on code the evaluator cannot run.
        if (call.UserDefined) {
          throw TUncertain{};
        }
        Call(GetWord(m_t, p + 2), call.ArgCount);
        break;
      }
      case ptgRef: PushCell(TFormulaCells::kFormulaSheet, p + 1); break;
      case ptgArea: PushArea(TFormulaCells::kFormulaSheet, p + 1); break;
      case ptgRef3d: PushCell(SheetAt(p + 1), p + 3); break;
      case ptgArea3d: PushArea(SheetAt(p + 1), p + 3); break;
      case ptgRefErr:
      case ptgAreaErr:
      case ptgRefErr3d:
      case ptgAreaErr3d: PushValue(TFormulaResult::OfError(kErrorRef)); break;
      default: throw TUncertain{};  // names, arrays, shared and memory tokens
    }
  }

  // A 3-D reference's EXTERNSHEET index must map to one sheet of this book; otherwise the result
  // is uncertain.
  std::int32_t SheetAt(std::size_t at) {
    const auto sheet = m_cells.SheetOf(GetWord(m_t, at));
    if (!sheet) {
      throw TUncertain{};
    }
    return *sheet;
  }

  // The row is a word, and the column is only the low byte of the column word, so the relative
  // flags in its high byte are dropped.
  void PushCell(std::int32_t sheet, std::size_t at) {
    const std::int32_t row = GetWord(m_t, at);
    const std::int32_t column = m_t[at + 2];
    m_stack.push_back(TOperand::OfArea(sheet, {column, row, column, row}));
  }

  // Either corner may come first (B2:$B$1 is the area B1:B2).
  void PushArea(std::int32_t sheet, std::size_t at) {
    // Layout: first row at 0, last row at 2, first column at 4, last column at 6; only the low
    // byte of each column word is read.
    const std::int32_t firstRow = GetWord(m_t, at);
    const std::int32_t lastRow = GetWord(m_t, at + 2);
    const std::int32_t firstColumn = m_t[at + 4];
    const std::int32_t lastColumn = m_t[at + 6];
    m_stack.push_back(TOperand::OfArea(sheet, {std::min(firstColumn, lastColumn), std::min(firstRow, lastRow),
                                               std::max(firstColumn, lastColumn), std::max(firstRow, lastRow)}));
  }

  // Spaces and IF jumps need no action. Volatile and CHOOSE attributes make the result uncertain,
  // because their value may change or their branch is not on the stack.
  void Attribute(std::size_t p) {
    const std::uint8_t options = m_t[p + 1];
    if (options & kAttrSum) {
      Call(fnSum, 1);
    } else if (options & (kAttrVolatile | kAttrChoose)) {
      throw TUncertain{};
    }
    // Spaces, and the jumps of IF (both branches are on the stack when IF is called).
  }

  // ---- the stack ----

  void PushValue(TFormulaResult value) { m_stack.push_back(TOperand::OfValue(std::move(value))); }

  TOperand Pop() {
    if (m_stack.empty()) {
      throw TUncertain{};
    }
    TOperand operand = std::move(m_stack.back());
    m_stack.pop_back();
    return operand;
  }

  // The top Count operands are the arguments in their written order, the first argument lowest.
  std::vector<TOperand> PopArguments(std::int32_t count) {
    if (count < 0 || static_cast<std::size_t>(count) > m_stack.size()) {
      throw TUncertain{};
    }
    std::vector<TOperand> arguments(m_stack.end() - count, m_stack.end());
    m_stack.resize(m_stack.size() - static_cast<std::size_t>(count));
    return arguments;
  }

  // ---- values ----

  // The value of an operand: a single cell's value; a larger area has none that is certain.
  TFormulaResult ValueOf(const TOperand& operand) {
    // Missing gives a default result. An area of one cell gives that cell's value when the cells
    // can tell it; otherwise the result is uncertain.
    switch (operand.Type) {
      case TOperand::TType::Value: return operand.Value;
      case TOperand::TType::Missing: return {};
      case TOperand::TType::Area: {
        const TXlsCellRange& a = operand.Area;
        if (a.Left != a.Right || a.Top != a.Bottom) {
          throw TUncertain{};
        }
        const auto cell = m_cells.CellResult(operand.Sheet, a.Top, a.Left);
        if (!cell) {
          throw TUncertain{};
        }
        return *cell;
      }
    }
    throw TUncertain{};
  }

  // A number for arithmetic: texts would be read in the user's locale, so they are not.
  static double Number(const TFormulaResult& value) {
    // Booleans count 1 or 0 and blanks 0. Errors are thrown as results, while text is uncertain.
    switch (value.Kind) {
      case TKind::Number: return value.Number;
      case TKind::Boolean: return value.Boolean ? 1 : 0;
      case TKind::Blank: return 0;
      case TKind::Error: throw TErrorResult{value.Error};
      case TKind::Text: break;
    }
    throw TUncertain{};
  }

  // A text for joining: whole numbers only (others are written in the user's locale).
  static std::string Text(const TFormulaResult& value) {
    switch (value.Kind) {
      case TKind::Text: return value.Text;
      case TKind::Boolean: return value.Boolean ? "TRUE" : "FALSE";
      case TKind::Blank: return {};
      case TKind::Error: throw TErrorResult{value.Error};
      case TKind::Number:
        // Only whole numbers below 1e15 in size are written, so 3.0 becomes "3" while 2.5 and 1e15
        // are uncertain.
        if (value.Number == std::trunc(value.Number) && std::fabs(value.Number) < 1e15) {
          return std::to_string(static_cast<std::int64_t>(value.Number));
        }
        break;
    }
    throw TUncertain{};
  }

  // Non-zero numbers are true and blanks false. Text has no certain truth value.
  static bool Truth(const TFormulaResult& value) {
    switch (value.Kind) {
      case TKind::Boolean: return value.Boolean;
      case TKind::Number: return value.Number != 0;
      case TKind::Blank: return false;
      case TKind::Error: throw TErrorResult{value.Error};
      case TKind::Text: break;
    }
    throw TUncertain{};
  }

  static TFormulaResult Checked(double value) {
    // Infinity and NaN become the #NUM! error; the test value == 0 also turns -0 into +0.
    return std::isfinite(value) ? TFormulaResult::OfNumber(value == 0 ? 0 : value) : TFormulaResult::OfError(kErrorNum);
  }

  // Runs Compute; an error value met on the way becomes the result.
  template <typename Compute>
  void PushComputed(Compute compute) {
    // Only TErrorResult is caught, so a TUncertain thrown by Compute still ends the whole
    // evaluation.
    try {
      PushValue(compute());
    } catch (const TErrorResult& error) {
      PushValue(TFormulaResult::OfError(error.Code));
    }
  }

  // ---- operators ----

  void Arithmetic(std::uint8_t id) {
    // Both operands are taken before either is converted, and Number(a) runs first, so in
    // "#N/A+#REF!" the left error wins.
    const TFormulaResult b = ValueOf(Pop());
    const TFormulaResult a = ValueOf(Pop());
    PushComputed([&] {
      const double x = Number(a);
      const double y = Number(b);
      switch (id) {
        case ptgAdd: return Checked(x + y);
        case ptgSub: return Checked(x - y);
        case ptgMul: return Checked(x * y);
        // Division by zero gives #DIV/0!. Other non-finite quotients become #NUM! through Checked.
        case ptgDiv: return y == 0 ? TFormulaResult::OfError(kErrorDivZero) : Checked(x / y);
        default:
          // For 0^0 and 0 to a negative power the result is left uncertain. A negative base with a
          // fractional power gives NaN from pow, which Checked turns into #NUM!.
          if (x == 0 && y <= 0) {
            throw TUncertain{};  // 0^0 and division by zero differ between programs
          }
          return Checked(std::pow(x, y));
      }
    });
  }

  template <typename Function>
  void Unary(Function function) {
    const TFormulaResult a = ValueOf(Pop());
    // Unary plus, minus and percent all convert through Number, so "-TRUE" gives -1 and "-text" is
    // uncertain.
    PushComputed([&] { return Checked(function(Number(a))); });
  }

  void Concat() {
    const TFormulaResult b = ValueOf(Pop());
    const TFormulaResult a = ValueOf(Pop());
    PushComputed([&] { return TFormulaResult::OfText(Text(a) + Text(b)); });
  }

  // Text compared without regard to case: only equality of plain ASCII texts is certain.
  static std::string AsciiUpper(const std::string& text) {
    std::string upper;
    for (const char c : text) {
      // A byte of 0x80 or more belongs to a non-ASCII UTF-8 character, whose case folding would
      // need the user's locale.
      if (static_cast<unsigned char>(c) >= 0x80) {
        throw TUncertain{};
      }
      upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return upper;
  }

  void Compare(std::uint8_t id) {
    TFormulaResult b = ValueOf(Pop());
    TFormulaResult a = ValueOf(Pop());
    PushComputed([&] {
      // Errors are checked first, left before right, and decide the result before any blank is
      // converted.
      for (const TFormulaResult* value : {&a, &b}) {
        if (value->Kind == TKind::Error) {
          throw TErrorResult{value->Error};
        }
      }
      // An empty cell compares as 0 with numbers, "" with texts and FALSE with booleans.
      const auto blankAs = [](TFormulaResult& blank, const TFormulaResult& other) {
        if (blank.Kind == TKind::Blank) {
          blank = other.Kind == TKind::Text      ? TFormulaResult::OfText({})
                  : other.Kind == TKind::Boolean ? TFormulaResult::OfBoolean(false)
                                                 : TFormulaResult::OfNumber(0);
        }
      };
      // The order matters when both are blank: a becomes 0, because b is still blank, and then b
      // becomes 0 to match a.
      blankAs(a, b);
      blankAs(b, a);
      // Numbers sort before texts, texts before booleans.
      const auto rank = [](const TFormulaResult& v) { return v.Kind == TKind::Number ? 0 : v.Kind == TKind::Text ? 1 : 2; };
      // Values of different kinds are ordered by kind alone: 5<"a" and "a"<TRUE are both true.
      // Booleans of equal rank compare as 0 and 1 through Number.
      int order = rank(a) - rank(b);
      if (order == 0) {
        if (a.Kind == TKind::Text) {
          if (id != ptgEQ && id != ptgNE) {
            throw TUncertain{};  // text order follows the user's collation
          }
          // Texts only reach this line for = and <>; an order of 1 just means "not equal".
          order = AsciiUpper(a.Text) == AsciiUpper(b.Text) ? 0 : 1;
        } else {
          const double x = Number(a);
          const double y = Number(b);
          order = x < y ? -1 : x > y ? 1 : 0;
        }
      }
      switch (id) {
        case ptgLT: return TFormulaResult::OfBoolean(order < 0);
        case ptgLE: return TFormulaResult::OfBoolean(order <= 0);
        case ptgEQ: return TFormulaResult::OfBoolean(order == 0);
        case ptgGE: return TFormulaResult::OfBoolean(order >= 0);
        case ptgGT: return TFormulaResult::OfBoolean(order > 0);
        default: return TFormulaResult::OfBoolean(order != 0);
      }
    });
  }

  // ---- functions ----

  // The numbers of the arguments as the aggregate functions take them: numbers (and
  // booleans) given directly; only the numbers of the cells of areas.
  std::vector<double> Numbers(const std::vector<TOperand>& arguments) {
    // Numbers in areas are collected, while texts, booleans and blanks there are skipped and
    // errors are thrown. Direct arguments go through Number, so TRUE counts 1 and a text is
    // uncertain.
    std::vector<double> numbers;
    for (const TOperand& argument : arguments) {
      if (argument.Type == TOperand::TType::Area) {
        VisitArea(argument, [&](const TFormulaResult& cell) {
          if (cell.Kind == TKind::Error) {
            throw TErrorResult{cell.Error};
          }
          if (cell.Kind == TKind::Number) {
            numbers.push_back(cell.Number);
          }
        });
      } else {
        numbers.push_back(Number(argument.Value));
      }
    }
    return numbers;
  }

  // VisitCells returning false means the area's cells cannot all be known.
  void VisitArea(const TOperand& area, const std::function<void(const TFormulaResult&)>& visit) {
    if (!m_cells.VisitCells(area.Sheet, area.Area, visit)) {
      throw TUncertain{};
    }
  }

  // The arguments are popped before the switch, so an unknown function id ends the evaluation only
  // after its arguments are taken.
  void Call(std::int32_t function, std::int32_t argCount) {
    std::vector<TOperand> arguments = PopArguments(argCount);
    switch (function) {
      case fnSum:
      case fnAverage:
      case fnMin:
      // SUM(A1:A3, TRUE) with A1:A3 holding 1, "x" and 2 adds 1, 2 and 1, giving 4.
      case fnMax: PushComputed([&] { return Aggregate(function, Numbers(arguments)); }); return;
      case fnCount: PushValue(TFormulaResult::OfNumber(Count(arguments, false))); return;
      case fnCountA: PushValue(TFormulaResult::OfNumber(Count(arguments, true))); return;
      case fnAbs:
        // at(0) throws std::out_of_range when the function has no arguments; that exception is
        // neither TUncertain nor EExcelException.
        PushComputed([&] { return Checked(std::fabs(Number(ValueOf(arguments.at(0))))); });
        return;
      case fnInt:
        PushComputed([&] { return Checked(std::floor(Number(ValueOf(arguments.at(0))))); });
        return;
      case fnIf: If(arguments); return;
      case fnAnd:
      case fnOr: PushComputed([&] { return Logical(function == fnAnd, arguments); }); return;
      case fnNot: PushComputed([&] { return TFormulaResult::OfBoolean(!Truth(ValueOf(arguments.at(0)))); }); return;
      case fnConcatenate:
        PushComputed([&] {
          std::string text;
          for (const TOperand& argument : arguments) {
            text += Text(ValueOf(argument));
          }
          return TFormulaResult::OfText(std::move(text));
        });
        return;
      case fnLen:
        PushComputed([&] {
          return TFormulaResult::OfNumber(static_cast<double>(Utf8ToUtf16(Text(ValueOf(arguments.at(0)))).size()));
        });
        return;
      // The result of HYPERLINK is its last argument: the friendly name when given, else the link.
      case fnHyperlink: PushValue(ValueOf(arguments.back())); return;
      case fnPi: PushValue(TFormulaResult::OfNumber(std::numbers::pi)); return;
      case fnNA: PushValue(TFormulaResult::OfError(kErrorNA)); return;
      case fnTrue:
      case fnFalse: PushValue(TFormulaResult::OfBoolean(function == fnTrue)); return;
      default: throw TUncertain{};
    }
  }

  // SUM of no numbers is 0 and AVERAGE of none is #DIV/0!. MIN and MAX of none give 0, and
  // otherwise the smallest or largest number.
  static TFormulaResult Aggregate(std::int32_t function, const std::vector<double>& numbers) {
    double total = 0;
    for (const double x : numbers) {
      total += x;
    }
    switch (function) {
      case fnSum: return Checked(total);
      case fnAverage:
        return numbers.empty() ? TFormulaResult::OfError(kErrorDivZero)
                               : Checked(total / static_cast<double>(numbers.size()));
      default: {
        if (numbers.empty()) {
          return TFormulaResult::OfNumber(0);
        }
        double best = numbers.front();
        for (const double x : numbers) {
          best = function == fnMin ? std::min(best, x) : std::max(best, x);
        }
        return TFormulaResult::OfNumber(best);
      }
    }
  }

  // COUNT counts numbers, COUNTA every value; in areas only the cells that hold one.
  double Count(const std::vector<TOperand>& arguments, bool any) {
    // Missing arguments are skipped. A direct error or boolean counts for COUNTA, and a boolean
    // also counts for COUNT.
    double count = 0;
    for (const TOperand& argument : arguments) {
      if (argument.Type == TOperand::TType::Area) {
        VisitArea(argument, [&](const TFormulaResult& cell) {
          count += (any ? cell.Kind != TKind::Blank : cell.Kind == TKind::Number) ? 1 : 0;
        });
      } else if (argument.Type == TOperand::TType::Value) {
        const TKind kind = argument.Value.Kind;
        if (!any && kind == TKind::Text) {
          throw TUncertain{};  // a number written as text counts in some programs
        }
        count += (any || kind == TKind::Number || kind == TKind::Boolean) ? 1 : 0;
      }
    }
    return count;
  }

  // Only the branch chosen by the condition is pushed, although both were evaluated. An error in
  // the condition becomes the result.
  void If(const std::vector<TOperand>& arguments) {
    if (arguments.empty() || arguments.size() > 3) {
      throw TUncertain{};
    }
    bool condition = false;
    try {
      condition = Truth(ValueOf(arguments[0]));
    } catch (const TErrorResult& error) {
      PushValue(TFormulaResult::OfError(error.Code));
      return;
    }
    // A false condition without a third argument gives FALSE, as in IF(A1,5).
    if (!condition && arguments.size() < 3) {
      PushValue(TFormulaResult::OfBoolean(false));
      return;
    }
    const TOperand& chosen = arguments[condition ? 1 : 2];
    // A missing branch gives 0; an area stays a reference for what takes the result.
    if (chosen.Type == TOperand::TType::Missing) {
      PushValue(TFormulaResult::OfNumber(0));
    } else {
      // The operand is pushed as it is, so IF(A1,B1:B3) inside SUM still sums the area.
      m_stack.push_back(chosen);
    }
  }

  // The truths of all values are joined with AND or OR. Area cells that are text or blank are
  // skipped, while direct text is uncertain and missing arguments are ignored. When no value at
  // all is met, the result is #VALUE!.
  TFormulaResult Logical(bool all, const std::vector<TOperand>& arguments) {
    bool any = false;
    bool result = all;
    const auto take = [&](bool truth) {
      any = true;
      result = all ? result && truth : result || truth;
    };
    for (const TOperand& argument : arguments) {
      if (argument.Type == TOperand::TType::Area) {
        VisitArea(argument, [&](const TFormulaResult& cell) {
          if (cell.Kind == TKind::Error) {
            throw TErrorResult{cell.Error};
          }
          if (cell.Kind == TKind::Number || cell.Kind == TKind::Boolean) {
            take(Truth(cell));
          }
        });
      } else if (argument.Type == TOperand::TType::Value) {
        take(Truth(argument.Value));
      }
    }
    return any ? TFormulaResult::OfBoolean(result) : TFormulaResult::OfError(kErrorValue);
  }

  std::string StringAt(std::size_t at) const {
    std::size_t size = 0;
    std::u16string text;
    // The string follows the id byte, with its count and option bytes, and is read as a formula
    // string rather than as an array constant's string.
    ReadExcelString(false, m_t, at, size, text);
    return Utf16ToUtf8(text);
  }

  std::span<const std::uint8_t> m_t;
  TFormulaCells& m_cells;
  std::vector<TOperand> m_stack;
};

} // namespace

// Token errors raised while reading, as EExcelException, give no value, just as an uncertain
// result does.
std::optional<TFormulaResult> EvaluateFormula(std::span<const std::uint8_t> tokens, TFormulaCells& cells) {
  try {
    return TEvaluator(tokens, cells).Run();
  } catch (const TUncertain&) {
    return std::nullopt;
  } catch (const EExcelException&) {
    return std::nullopt;  // tokens the engine cannot read
  }
}

} // namespace foliant
