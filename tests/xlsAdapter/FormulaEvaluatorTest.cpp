// Formula results the engine is certain of: constants, operators and a few functions over
// the cells of the formula's sheet; everything else stays unknown.

#include "tests/xlsAdapter/FormulaTestSupport.h"
#include "xlsAdapter/formula/FormulaEvaluator.h"
#include "xlsAdapter/globals/References.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace foliant {
namespace {

using R = TFormulaResult;

// Cells by (sheet, row, column), the formula's own sheet being kFormulaSheet; a cell
// mapped to nothing is one whose value is not known.
class TCellsFixture final : public TFormulaCells {
public:
  explicit TCellsFixture(const TReferences& references) : m_references(references) {}

  std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::optional<R>> cells;

  std::optional<std::int32_t> SheetOf(std::uint16_t externSheet) override {
    const std::int32_t sheet = m_references.FindSheet(externSheet);
    return sheet >= 0 ? std::optional(sheet) : std::nullopt;
  }
  std::optional<R> CellResult(std::int32_t sheet, std::int32_t row, std::int32_t column) override {
    const auto found = cells.find({sheet, row, column});
    return found == cells.end() ? R{} : found->second;
  }
  bool VisitCells(std::int32_t sheet, const TXlsCellRange& area, const std::function<void(const R&)>& visit) override {
    for (const auto& [at, value] : cells) {
      const auto [s, row, column] = at;
      if (s == sheet && row >= area.Top && row <= area.Bottom && column >= area.Left && column <= area.Right) {
        if (!value) {
          return false;
        }
        visit(*value);
      }
    }
    return true;
  }

private:
  const TReferences& m_references;
};

struct EvalCase {
  std::string_view Formula;
  std::optional<R> Expected;
};

class XlsFormulaEvaluator : public ::testing::Test {
protected:
  void SetUp() override {
    // A1 = 2, A2 = 3, A3 = "x", A4 = TRUE, A5 = #N/A, B1 unknown, C1:C3 = 1, "a", 5;
    // Sheet2 (sheet 1): A1 = 21, B1 unknown.
    constexpr std::int32_t own = TFormulaCells::kFormulaSheet;
    cells.cells = {{{own, 0, 0}, R::OfNumber(2)},    {{own, 1, 0}, R::OfNumber(3)},
                   {{own, 2, 0}, R::OfText("x")},    {{own, 3, 0}, R::OfBoolean(true)},
                   {{own, 4, 0}, R::OfError(0x2A)},  {{own, 0, 1}, std::nullopt},
                   {{own, 0, 2}, R::OfNumber(1)},    {{own, 1, 2}, R::OfText("a")},
                   {{own, 2, 2}, R::OfNumber(5)},    {{1, 0, 0}, R::OfNumber(21)},
                   {{1, 0, 1}, std::nullopt}};
  }

  std::optional<R> Evaluate(std::string_view formula) { return EvaluateFormula(w.Encode(formula), cells); }

  xlstest::FormulaWorkbook w;
  TCellsFixture cells{w.t.globals.References()};
};

TEST_F(XlsFormulaEvaluator, ComputesWhatIsCertain) {
  const EvalCase cases[] = {
      {"=1+2*3", R::OfNumber(7)},
      {"=(1+2)*3-4/8", R::OfNumber(8.5)},
      {"=-A1^2+50%", R::OfNumber(4.5)},
      {"=A1*A2", R::OfNumber(6)},
      {"=A1+Z99", R::OfNumber(2)},  // an empty cell counts as 0
      {"=Z99", R::OfNumber(0)},
      {"=A4+1", R::OfNumber(2)},
      {"=1/0", R::OfError(0x07)},
      {"=A5+1", R::OfError(0x2A)},
      {"=SUM(A1:A5)", R::OfError(0x2A)},
      {"=SUM(A1:A4)", R::OfNumber(5)},  // texts and booleans in areas are left out
      {"=SUM(C1:C3,10,TRUE)", R::OfNumber(17)},
      {"=AVERAGE(C1:C3)", R::OfNumber(3)},
      {"=AVERAGE(Z1:Z9)", R::OfError(0x07)},
      {"=MIN(C1:C3)+MAX(A1:A2)", R::OfNumber(4)},
      {"=COUNT(A1:A5,C1:C3)", R::OfNumber(4)},
      {"=COUNTA(A1:A5,1)", R::OfNumber(6)},
      {"=ABS(-2.5)+INT(-1.5)", R::OfNumber(0.5)},
      {"=IF(A1>1,\"big\",\"small\")", R::OfText("big")},
      {"=IF(A1>5,\"big\")", R::OfBoolean(false)},
      {"=IF(A1=2,A2,A3)", R::OfNumber(3)},
      {"=AND(A1>1,A4)", R::OfBoolean(true)},
      {"=OR(FALSE,NOT(TRUE))", R::OfBoolean(false)},
      {"=A3&\"-\"&A1&A4", R::OfText("x-2TRUE")},
      {"=CONCATENATE(\"a\",\"\"\"b\",12)", R::OfText("a\"b12")},
      {"=LEN(\"\xC3\xA4pfel\")", R::OfNumber(5)},
      {"=HYPERLINK(\"/srv/a.txt\",\"a\")", R::OfText("a")},
      {"=HYPERLINK(\"/srv/a.txt\")", R::OfText("/srv/a.txt")},
      {"=\"ABC\"=\"abc\"", R::OfBoolean(true)},
      {"=1<\"a\"", R::OfBoolean(true)},  // numbers sort before texts
      {"=NA()", R::OfError(0x2A)},
      {"=\"\"", R::OfText("")},
      {"='Sheet2'!A1*2+SUM('Sheet2'!A1:A9)", R::OfNumber(63)},
      {"=SUM(C3:C1)", R::OfNumber(6)},  // either corner first
  };
  for (const EvalCase& c : cases) {
    EXPECT_EQ(Evaluate(c.Formula), c.Expected) << c.Formula;
  }
}

TEST_F(XlsFormulaEvaluator, LeavesTheRestUnknown) {
  for (const std::string_view formula : {
           "=B1+1",               // a cell whose value is not known
           "=SUM(A1:B1)",         // an area holding one
           "=A3+1",               // a text read as a number follows the locale
           "=A1&0.5",             // so does a number written as text
           "=\"a\"<\"b\"",        // and the order of texts
           "=A1:A2+1",            // an area as one value
           "='Sheet2'!B1",        // a cell of another sheet not known
           "=RAND()",             // volatile
           "=ROUND(2.675,2)",     // a function not computed here
           "=COUNT(\"1\")",
           "=0^0",
       }) {
    EXPECT_EQ(Evaluate(formula), std::nullopt) << formula;
  }
}

} // namespace
} // namespace foliant
