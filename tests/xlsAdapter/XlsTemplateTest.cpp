// The empty-workbook template: its size and hash, that our generator makes exactly the
// checked-in file compiled into the program, its record layout, and outside readers.

#include "resources/xls/XlsTemplateResource.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "tools/xls-dump/XlsRecordDump.h"
#include "tools/xls-template/XlsTemplateBuilder.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace foliant {
namespace {

using xlstest::Bytes;

// The SHA-256 the compiled-in template must hash to, compared as the 64 lowercase hex digits that
// Sha256Hex returns.
constexpr const char* kTemplateSha256 = "bc3cf502da7e0a7b290fefe4ef8e77e86b589230307fb5f52d1b50670bb5a5c4";

// Copies the compiled-in span into an owned byte vector so it can be hashed and compared like file
// contents.
Bytes Resource() {
  const auto span = XlsTemplateResource();
  return Bytes(span.begin(), span.end());
}

std::filesystem::path CheckedInTemplate() {
  // The checked-in template under the source tree; the test below requires it, the compiled-in
  // resource and the generator output to hold the same bytes.
  return std::filesystem::path(FOLIANT_SOURCE_DIR) / "resources" / "xls" / "VUZOVIDIVAVUDEDO.xls";
}

TEST(XlsTemplate, IsTheGeneratorsOutputCompiledIn) {
  const Bytes resource = Resource();
  // 13824 bytes is 27 blocks of 512: the header block plus 26 sectors.
  EXPECT_EQ(resource.size(), 13824u);
  EXPECT_EQ(xlstest::Sha256Hex(resource), kTemplateSha256);
  EXPECT_EQ(resource, xlstest::ReadFile(CheckedInTemplate()));
  // Rebuilding with the generator must give the same bytes, so a generator change without a
  // regenerated checked-in file fails here.
  EXPECT_EQ(resource, xlstemplate::BuildTemplateContainer());
  // An empty problem list means the structural checker found nothing to report.
  EXPECT_TRUE(xlstest::CheckCompoundFile(resource).empty());
}

TEST(XlsTemplate, ContainerLayout) {
  const TOle2MemorySource source(XlsTemplateResource());
  TOle2File file(source);
  // Byte 26 of the header image is the low byte of the major version field.
  EXPECT_EQ(file.Header().Image()[26], 3);  // version 3
  EXPECT_EQ(file.Header().FatSectorCount(), 1u);
  // With 26 sectors numbered 0 to 25, the directory is expected in the last one.
  EXPECT_EQ(file.Header().FirstDirectorySector(), 25u);
  EXPECT_EQ(file.Header().DifatSectorCount(), 0u);
  const auto root = file.Root();
  const std::uint8_t excelClass[16] = {0x20, 0x08, 0x02, 0x00, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  // Compares the 16 bytes at offset 80 of the root directory entry, its class identifier field,
  // with the expected bytes.
  EXPECT_TRUE(std::equal(excelClass, excelClass + 16, root.Image().begin() + 80));
  // Each stream is 4096 bytes, which is 8 sectors of 512, so the three chains are expected back to
  // back from sectors 0, 8 and 16.
  const std::pair<const char*, std::uint32_t> streams[] = {
      {"Workbook", 0}, {"\x05SummaryInformation", 8}, {"\x05" "DocumentSummaryInformation", 16}};
  for (const auto& [name, start] : streams) {
    const auto entry = file.FindStream(std::string_view(name));
    ASSERT_TRUE(entry) << name;
    EXPECT_EQ(entry->StartSector(), start) << name;
    EXPECT_EQ(entry->StreamSize(), 4096u) << name;
  }
}

TEST(XlsTemplate, RecordTableAsPublished) {
  const TOle2MemorySource source(XlsTemplateResource());
  TOle2File file(source);
  file.SelectStream(std::string_view("Workbook"));
  // Every record of the selected Workbook stream, each with its offset, id and data.
  const auto records = ReadAllRecords(file);
  // (offset, id) of the records the layout table places.
  const std::pair<std::uint64_t, std::uint16_t> table[] = {
      {0, 0x0809},    {20, 0x00E1},   {26, 0x00C1},   {32, 0x00E2},   {36, 0x005C},   {152, 0x0042},
      {158, 0x0161},  {164, 0x01C0},  {168, 0x013D},  {174, 0x009C},  {180, 0x0019},  {210, 0x003D},
      {232, 0x0040},  {250, 0x000E},  {256, 0x01B7},  {268, 0x0031},  {388, 0x041E},  {798, 0x00E0},
      {1302, 0x0293}, {1350, 0x0160}, {1356, 0x0085}, {1374, 0x008C}, {1382, 0x01C1}, {1394, 0x00FC},
      {1406, 0x00FF}, {1412, 0x0863}, {1437, 0x000A}, {1441, 0x0809}, {1461, 0x020B}, {1481, 0x000D},
      {1523, 0x002A}, {1553, 0x0225}, {1561, 0x0081}, {1567, 0x0014}, {1575, 0x0083}, {1587, 0x00A1},
      {1625, 0x0055}, {1631, 0x0200}, {1649, 0x023E}, {1671, 0x001D}, {1690, 0x00EF}, {1700, 0x000A},
  };
  for (const auto& [offset, id] : table) {
    // Looks records up by offset rather than by position, so records the table does not list may
    // sit between those it does.
    const auto found = std::find_if(records.begin(), records.end(), [offset](const TDumpedRecord& r) { return r.Offset == offset; });
    ASSERT_NE(found, records.end()) << "no record at " << offset;
    EXPECT_EQ(found->Id, id) << "at " << offset;
  }
  // The last record, at 1700, is a bare 4-byte header with no data, so the stream's records end at
  // 1704.
  EXPECT_EQ(records.back().Offset + 4, 1704u);
  // The sheet's BOUNDSHEET points at its BOF; the FORMAT texts total 338 characters.
  const auto boundSheet = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.Id == 0x0085; });
  // The first two data bytes, little-endian, hold an offset that must be 1441, where the table
  // places the sheet's own 0x0809 record.
  EXPECT_EQ(boundSheet->Data[0] | boundSheet->Data[1] << 8, 1441);
  std::size_t formatChars = 0;
  for (const auto& r : records) {
    if (r.Id == 0x041E) {
      // Bytes 2 and 3 of each such record's data hold its character count, little-endian.
      formatChars += static_cast<std::size_t>(r.Data[2] | r.Data[3] << 8);
    }
  }
  EXPECT_EQ(formatChars, 338u);
}

TEST(XlsTemplate, OutsideReadersAcceptIt) {
  FOLIANT_REQUIRE_TOOLS("python3-olefile", "python3-xlrd");
  const auto folder = xlstest::TestFolder("template-readers");
  const auto path = folder / "template.xls";
  xlstest::WriteFile(path, Resource());
  // Opening with raise_defects set to DEFECT_INCORRECT makes olefile raise on defects of that
  // level, so a malformed container ends the script with a nonzero exit code.
  const auto result = xlstest::RunSystemPython(R"(
import io, sys, olefile, xlrd
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
print('streams', sorted('/'.join(e) for e in ole.listdir()))
meta = ole.get_metadata()
print('meta', meta.codepage, meta.creating_application.decode())
log = io.StringIO()
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=log)
print('book', book.sheet_names(), len(book.font_list), len(book.xf_list), book.sheet_by_index(0).nrows)
print('log', repr(log.getvalue()))
)",
                                               {path.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("streams ['\\x05DocumentSummaryInformation', '\\x05SummaryInformation', 'Workbook']"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("meta 1252 FoliantPro"), std::string::npos) << result.output;
  // One sheet named Sheet1, 4 fonts, 21 XF records and no rows.
  EXPECT_NE(result.output.find("book ['Sheet1'] 4 21 0"), std::string::npos) << result.output;
  // An empty repr means xlrd logged no warnings while reading.
  EXPECT_NE(result.output.find("log ''"), std::string::npos) << result.output;
}

TEST(XlsTemplate, DumpToolListsTheRecords) {
  const auto tool = std::filesystem::path(FOLIANT_BINARY_DIR) / "tools" / "xls_record_dump";
  const auto result = xlstest::RunCommand(tool.string() + " '" + CheckedInTemplate().string() + "' Workbook 4");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("00000000  0809     16  00 06 05 00 ..."), std::string::npos) << result.output;
  // 0x6a4 is 1700: the last record from the layout table, with id 000a and length 0.
  EXPECT_NE(result.output.find("000006a4  000a      0"), std::string::npos) << result.output;
  // A missing input file must make the tool exit with a nonzero status.
  EXPECT_NE(xlstest::RunCommand(tool.string() + " /nonexistent.xls").exitCode, 0);
}

} // namespace
} // namespace foliant
