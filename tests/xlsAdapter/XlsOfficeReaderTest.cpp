// LibreOffice reads our workbooks as we mean them: number formats show the same texts in
// its CSV export as in our rendering, and deleting column B of a workbook LibreOffice
// wrote keeps its sums, its name and its chart series right. LibreOffice does not run
// under the sanitizers' preload, so this program carries the no-sanitizer label.

#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/facade/TXLSFile.h"
#include "xlsAdapter/formula/XlsNumberFormat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace foliant {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(FOLIANT_SOURCE_DIR) / "tests" / "xlsAdapter" / "fixtures";

// The rows of a CSV file (comma-separated, double quotes around fields that need them).
std::vector<std::vector<std::string>> ReadCsv(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  const std::string all = text.str();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    if (quoted) {
      if (c == '"' && i + 1 < all.size() && all[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      rows.emplace_back();
    } else if (c != '\r') {
      field += c;
    }
  }
  if (rows.back().empty()) {
    rows.pop_back();
  }
  return rows;
}

// The CSV text of cell Row, Col (1-based), "" beyond the file.
std::string CsvCell(const std::vector<std::vector<std::string>>& rows, std::size_t row, std::size_t col) {
  return row <= rows.size() && col <= rows[row - 1].size() ? rows[row - 1][col - 1] : std::string();
}

// Cells as shown (UTF-8 filter 76, US English 1033, "as shown" on).
constexpr const char* kCsvAsShown = "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false";

class XlsOfficeReader : public ::testing::Test {
protected:
  void SetUp() override {
    if (const std::string missing = xlstest::LibreOfficeCalcMissing(); !missing.empty()) {
      GTEST_SKIP() << missing;
    }
  }
};

struct FormatRow {
  std::string_view Format;
  std::vector<TXlsValue> Values;
};

TEST_F(XlsOfficeReader, NumberFormatsShowTheTextsLibreOfficeShows) {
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
  const FormatRow table[] = {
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

  const fs::path folder = xlstest::TestFolder("office-number-formats");
  const fs::path workbook = folder / "formats.xls";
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
  file.Save(false, workbook, nullptr);

  ASSERT_EQ(xlstest::ConvertWithLibreOffice({workbook}, kCsvAsShown, folder), "");
  const auto shown = ReadCsv(folder / "formats.csv");
  const TXlsFormatSettings us = TXlsFormatSettings::CLocale();
  std::size_t compared = 0;
  row = 1;
  for (const FormatRow& format : table) {
    for (std::size_t k = 0; k < format.Values.size(); ++k) {
      TColor color = 0;
      const std::string ours = FormatCellValue(format.Values[k], format.Format, false, color, &us);
      EXPECT_EQ(CsvCell(shown, static_cast<std::size_t>(row), k + 2), ours)
          << format.Format << " with " << VariantToText(format.Values[k], us);
      ++compared;
    }
    ++row;
  }
  EXPECT_GE(compared, 15u);
}

TEST_F(XlsOfficeReader, DeletingColumnBKeepsSumsNamesAndChartSeriesRight) {
  const fs::path folder = xlstest::TestFolder("office-delete-column");
  const fs::path edited = folder / "deleted.xls";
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
  file.Save(false, edited, nullptr);

  // LibreOffice calculates the sums: the name now spans the old columns C and D.
  ASSERT_EQ(xlstest::ConvertWithLibreOffice({edited}, kCsvAsShown, folder), "");
  const auto shown = ReadCsv(folder / "deleted.csv");
  EXPECT_EQ(CsvCell(shown, 20, 6), "60");
  EXPECT_EQ(CsvCell(shown, 21, 6), "#REF!");
  EXPECT_EQ(CsvCell(shown, 22, 6), "40");
  EXPECT_EQ(CsvCell(shown, 4, 2), "1");

  // The name and the chart series as LibreOffice reads them.
  ASSERT_EQ(xlstest::ConvertWithLibreOffice({edited}, "fods", folder), "");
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
