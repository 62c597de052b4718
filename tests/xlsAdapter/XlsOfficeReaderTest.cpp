// LibreOffice reads our workbooks as we mean them: number formats show the same texts in
// its CSV export as in our rendering, deleting column B of a workbook LibreOffice wrote
// keeps its sums, its name and its chart series right, and formulas whose results the
// engine leaves open are calculated when the file is opened. Each start of LibreOffice
// costs seconds, so one test converts all the workbooks together. LibreOffice does not
// run under the sanitizers' preload, so this program carries the no-sanitizer label.

#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/facade/TXLSFile.h"
#include "xlsAdapter/formula/XlsNumberFormat.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace foliant {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(FOLIANT_SOURCE_DIR) / "tests" / "xlsAdapter" / "fixtures";

using xlstest::Csv;
using xlstest::ReadCsv;

// The CSV text of cell Row, Col (1-based), "" beyond the file.
std::string CsvCell(const Csv& rows, std::size_t row, std::size_t col) {
  return row <= rows.size() && col <= rows[row - 1].size() ? rows[row - 1][col - 1] : std::string();
}

using xlstest::kCsvAsShown;

struct FormatRow {
  std::string_view Format;
  std::vector<TXlsValue> Values;
};

// Values x formats: fractions, dates with literal text, thousands, percent, scientific,
// scaling, text sections.
std::vector<FormatRow> FormatTable() {
  std::vector<TXlsValue> numbers;
  for (const double x : {1.5, 0.25, -2.75, 0.0, 3.0, 1234567.891, 12.125, 0.625, 45000.5}) {
    numbers.push_back(TXlsValue::Double(x));
  }
  std::vector<TXlsValue> dates;
  for (const double x : {45000.5, 45366.75, 1.5, 0.999, 2958465.25}) {
    dates.push_back(TXlsValue::Double(x));
  }
  std::vector<TXlsValue> numbersAndText = numbers;
  numbersAndText.push_back(TXlsValue::Text("abc"));
  return {
      {"# ?/?", numbers},
      {"# ?" "?/?" "?", numbers},
      {"?/?", numbers},
      {"# ?/4", numbers},
      {"0 0/0", numbers},
      {"mmmm d, yyyy", dates},
      {"dddd, mmmm dd, yyyy", dates},
      {"d-mmm-yy", dates},
      {"yyyy-mm-dd hh:mm", dates},
      {"h:mm AM/PM", dates},
      {"mm:ss.0", dates},
      {"#,##0", numbers},
      {"#,##0.00", numbers},
      {"0%", numbers},
      {"0.00%", numbers},
      {"0.00E+00", numbers},
      {"##0.0E+0", numbers},
      {"#,##0.0,\"K\"", numbers},
      {"0;[Red]-0;\"zero\";\"text:\"@", numbersAndText},
      {"\"Val: \"0.0", numbers},
      {"$#,##0.00_);($#,##0.00)", numbers},
      {"@", numbersAndText},
  };
}

class XlsOfficeReader : public ::testing::Test {
protected:
  // One row a format: its text in column A, the values from column B on.
  static void WriteFormatTable(const std::vector<FormatRow>& table, const fs::path& path) {
    TXLSFile file;
    file.CreateWorkbook();
    file.NewFile(1);
    std::int32_t row = 1;
    for (const FormatRow& format : table) {
      TXlsFormat look = file.GetFormatList(file.GetDefaultFormat());
      look.Format = std::string(format.Format);
      const std::int32_t xf = file.AddFormat(look);
      file.SetCellValue(row, 1, TXlsValue::Text(std::string(format.Format)));
      for (std::size_t k = 0; k < format.Values.size(); ++k) {
        file.SetCellValueX(row, static_cast<std::int32_t>(k) + 2, format.Values[k], xf);
      }
      ++row;
    }
    file.Save(false, path, nullptr);
  }

  static void ExpectOurRendering(const std::vector<FormatRow>& table, const Csv& shown) {
    const TXlsFormatSettings us = TXlsFormatSettings::CLocale();
    std::size_t row = 1;
    for (const FormatRow& format : table) {
      for (std::size_t k = 0; k < format.Values.size(); ++k) {
        TColor color = 0;
        const std::string ours = FormatCellValue(format.Values[k], format.Format, false, color, &us);
        EXPECT_EQ(CsvCell(shown, row, k + 2), ours) << format.Format << " with " << VariantToText(format.Values[k], us);
      }
      ++row;
    }
  }

  // Column B of LibreOffice's own workbook deleted: =SUM(C20:E20) in G20, =SUM(B20:B21)
  // in G21, =SUM(Span) in G22 with the name Span over B:D, a chart series over C4:C7.
  static void DeleteColumnB(const fs::path& path) {
    TXLSFile file;
    file.CreateWorkbook();
    file.OpenFile(kFixtures / "lo-delete-column.xls");
    ASSERT_EQ(file.GetCellFormula(20, 7), "=SUM(C20:E20)");
    file.DeleteCols(2, 1);
    EXPECT_EQ(file.GetCellFormula(20, 6), "=SUM(B20:D20)");
    EXPECT_EQ(file.GetCellFormula(21, 6), "=SUM(#REF!)");
    EXPECT_EQ(file.GetCellFormula(22, 6), "=SUM(Span)");
    ASSERT_EQ(file.GetRangeCount(), 1);
    EXPECT_EQ(std::pair(file.GetRangeC1(1), file.GetRangeC2(1)), std::pair(2, 3));
    file.Save(false, path, nullptr);
  }

  // Formulas set on a changed workbook: the engine computes =A1+A2, not MOD, so the second
  // and the one over it are left for the program that opens the file.
  static void WriteFormulasLeftOpen(const fs::path& path) {
    TXLSFile file;
    file.CreateWorkbook();
    file.NewFile(1);
    file.SetCellValue(1, 1, TXlsValue::Double(5));
    file.SetCellValue(2, 1, TXlsValue::Double(7));
    file.SetCellFormula(1, 2, "=A1+A2");
    file.SetCellFormula(1, 3, "=MOD(A2,A1)");
    file.SetCellFormula(1, 4, "=C1*10+B1");
    file.Save(false, path, nullptr);
  }
};

TEST_F(XlsOfficeReader, ShowsOurFormatsFormulaResultsAndAColumnDeletedFromItsOwnWorkbook) {
  FOLIANT_REQUIRE_TOOLS("libreoffice-calc-nogui");
  const fs::path folder = xlstest::TestFolder("office-reader");
  const std::vector<FormatRow> table = FormatTable();
  WriteFormatTable(table, folder / "formats.xls");
  DeleteColumnB(folder / "deleted.xls");
  WriteFormulasLeftOpen(folder / "results.xls");
  ASSERT_EQ(xlstest::ConvertWithLibreOffice({folder / "formats.xls", folder / "deleted.xls", folder / "results.xls"},
                                            kCsvAsShown, folder),
            "");

  {
    SCOPED_TRACE("number formats");
    ExpectOurRendering(table, ReadCsv(folder / "formats.csv"));
  }
  {
    SCOPED_TRACE("formulas left open");
    const Csv shown = ReadCsv(folder / "results.csv");
    EXPECT_EQ(shown, (Csv{{"5", "12", "2", "32"}, {"7", "", "", ""}}));
  }

  SCOPED_TRACE("column B deleted");
  // LibreOffice calculates the sums: the name now spans the old columns C and D.
  const Csv shown = ReadCsv(folder / "deleted.csv");
  EXPECT_EQ(CsvCell(shown, 20, 6), "60");
  EXPECT_EQ(CsvCell(shown, 21, 6), "#REF!");
  EXPECT_EQ(CsvCell(shown, 22, 6), "40");
  EXPECT_EQ(CsvCell(shown, 4, 2), "1");

  // The name and the chart series as LibreOffice reads them.
  ASSERT_EQ(xlstest::ConvertWithLibreOffice({folder / "deleted.xls"}, "fods", folder), "");
  const auto ranges = xlstest::RunSystemPython(R"(
import sys, xml.etree.ElementTree as ET
ns = {'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
      'chart': 'urn:oasis:names:tc:opendocument:xmlns:chart:1.0'}
root = ET.parse(sys.argv[1]).getroot()
for name in root.iter('{%s}named-range' % ns['table']):
    print('name', name.get('{%s}name' % ns['table']), name.get('{%s}cell-range-address' % ns['table']))
for series in root.iter('{%s}series' % ns['chart']):
    print('series', series.get('{%s}values-cell-range-address' % ns['chart']))
)",
                                               {(folder / "deleted.fods").string()});
  ASSERT_EQ(ranges.exitCode, 0) << ranges.output;
  EXPECT_EQ(ranges.output, "name Span $Data.$B:.$C\nseries Data.B4:Data.B7\n");
}

} // namespace
} // namespace foliant
