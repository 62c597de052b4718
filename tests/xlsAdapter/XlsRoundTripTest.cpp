// A whole workbook written by the engine's globals and records into a copy of the
// template's container: outside readers see the texts exactly as given.

#include "tests/xlsAdapter/GlobalsTestSupport.h"
#include "tests/xlsAdapter/RecordTestSupport.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/strings/StringRecords.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

const std::vector<std::string> kTexts = {
    "\xC3\xA9",                                      // é
    "\xD0\x96",                                      // Ж
    "\xE6\xBC\xA2",                                  // 漢
    "\xF0\x9F\x98\x80",                              // 😀
    "mixed \xC3\xA9 \xD0\x96 \xE6\xBC\xA2 \xF0\x9F\x98\x80",
    std::string(9000, 'x'),
    std::string(5000, 'y') + "\xE6\xBC\xA2",
};

// The template's workbook with one text per row in column A, copy-written to Path.
void WriteWorkbook(const std::filesystem::path& path) {
  xlstest::TemplateGlobals t;
  std::vector<std::unique_ptr<TLabelSSTRecord>> cells;
  for (std::size_t row = 0; row < kTexts.size(); ++row) {
    cells.push_back(TLabelSSTRecord::CreateFromData(static_cast<std::uint16_t>(row), 0, 15, t.globals.SST()));
    cells.back()->SetValue(TXlsValue::Text(kTexts[row]));
  }
  // The second cell of the same text shares its entry.
  cells.push_back(TLabelSSTRecord::CreateFromData(0, 1, 15, t.globals.SST()));
  cells.back()->SetValue(TXlsValue::Text(kTexts[0]));

  xlstest::WriteTemplateWorkbook(t, path, cells, static_cast<std::uint32_t>(kTexts.size()), 2);
}

TEST(XlsRoundTrip, TextsSurviveOurWriterAndOutsideReaders) {
  const auto [path, file] = xlstest::WriteTestFile("round-trip", "texts.xls", WriteWorkbook);
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(xlstest::CheckCompoundFile(file).empty());

  // Our own reader: the globals' string table holds every text once.
  xlstest::LoadedGlobals read(file);
  TWorkbookGlobals& globals = read.globals;
  std::vector<std::string> loaded;
  for (std::size_t i = 0; i < globals.SST().Count(); ++i) {
    loaded.push_back(globals.SST().Text(globals.SST().EntryAt(i)));
  }
  std::sort(loaded.begin(), loaded.end());
  auto expected = kTexts;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(loaded, expected);

  FOLIANT_REQUIRE_TOOLS("python3-xlrd");
  const auto result = xlstest::RunSystemPython(xlstest::XlrdFirstSheetOpener() + R"(
for row in range(sheet.nrows):
    print(sheet.cell_value(row, 0).encode('utf-8').hex())
print('B1', sheet.cell_value(0, 1).encode('utf-8').hex())
print('log', repr(log.getvalue()))
)",
                                               {path.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::string wanted;
  for (const auto& text : kTexts) {
    wanted += xlstest::TextHex(text) + "\n";
  }
  wanted += "B1 " + xlstest::TextHex(kTexts[0]) + "\nlog ''\n";
  EXPECT_EQ(result.output, wanted);
}

} // namespace
} // namespace foliant
