// The copy-on-write writer: the replaced stream's layout, the other streams copied
// unchanged, FAT and DIFAT for large streams, commit and discard, deleted entries.

#include "resources/xls/XlsTemplateResource.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace foliant {
namespace {

using xlstest::Bytes;

// Fixed-seed linear congruential bytes, so equal sizes give equal bytes, and Pattern(n) is a
// prefix of any longer Pattern.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  std::uint32_t x = 12345;
  for (auto& b : bytes) {
    x = x * 1103515245 + 12345;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return bytes;
}

// Copies Container with Stream replaced by Data; returns the committed bytes.
Bytes CopyWrite(const Bytes& container, std::u16string_view stream, const Bytes& data,
                const std::vector<std::u16string>& deleteNames = {}) {
  // The copy-write runs in a fixed order: begin with the stream to replace and the names to
  // delete, write the new data, then finish.
  const TOle2MemorySource source(container);
  TOle2File file(source);
  TOle2MemorySink sink;
  file.BeginCopyWrite(sink, stream, deleteNames);
  file.WriteData(data.data(), data.size());
  file.FinishCopyWrite();
  return sink.TakeBytes();
}

Bytes ReadStream(const Bytes& container, std::string_view name) {
  const TOle2MemorySource source(container);
  TOle2File file(source);
  // Reads the whole stream: its size comes from GetSize after it is selected.
  file.SelectStream(name);
  Bytes bytes(file.GetSize());
  file.ReadData(bytes.data(), bytes.size());
  return bytes;
}

Bytes TemplateBytes() {
  const auto span = XlsTemplateResource();
  return Bytes(span.begin(), span.end());
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
  // The last byte is cast before its shift so that a high top bit stays within an unsigned value.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(XlsOle2CopyWrite, SmallStreamIsPaddedToTheCutoffAndTheRestIsCopied) {
  const Bytes input = TemplateBytes();
  const Bytes records = Pattern(3000);
  const Bytes output = CopyWrite(input, u"Workbook", records);
  EXPECT_TRUE(xlstest::CheckCompoundFile(output).empty());

  Bytes expected = records;
  // 3000 bytes are padded with zeros to 4096, the mini-stream cutoff, so the stream stays in
  // regular sectors.
  expected.resize(4096, 0);
  EXPECT_EQ(ReadStream(output, "Workbook"), expected);
  for (const char* name : {"\x05SummaryInformation", "\x05" "DocumentSummaryInformation"}) {
    EXPECT_EQ(ReadStream(output, name), ReadStream(input, name)) << name;
  }
  const TOle2MemorySource source(output);
  const TOle2File file(source);
  const auto workbook = file.FindStream(std::string_view("Workbook"));
  ASSERT_TRUE(workbook);
  std::uint32_t chain = 0;
  file.Fat().WalkChain(workbook->StartSector(), [&chain](std::uint32_t) { ++chain; });
  // 4096 bytes fill a chain of 8 sectors of 512 bytes.
  EXPECT_EQ(chain, 8u);
  // The header keeps every byte but the FAT, directory, mini FAT and DIFAT fields.
  for (std::size_t i = 0; i < 76; ++i) {
    // Bytes 44-51 hold the FAT sector count and directory start. Bytes 60-75 hold the mini FAT
    // start and count and the DIFAT start and count.
    if ((i >= 44 && i < 52) || (i >= 60 && i < 76)) {
      continue;
    }
    EXPECT_EQ(output[i], input[i]) << "header byte " << i;
  }
}

TEST(XlsOle2CopyWrite, WholeSectorStreamsGetNoPadding) {
  const Bytes data = Pattern(512 * 17);
  // The lowercase name still finds "Workbook": stream names are matched without regard to case.
  const Bytes output = CopyWrite(TemplateBytes(), u"workbook", data);
  EXPECT_TRUE(xlstest::CheckCompoundFile(output).empty());
  // 17 whole sectors are read back unpadded.
  EXPECT_EQ(ReadStream(output, "Workbook"), data);
}

TEST(XlsOle2CopyWrite, LargeStreamGetsDifatSectorsAndReadersAcceptIt) {
  const Bytes data = Pattern(7'500'000);
  const Bytes output = CopyWrite(TemplateBytes(), u"Workbook", data);
  const auto problems = xlstest::CheckCompoundFile(output);
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
  EXPECT_EQ(ReadStream(output, "Workbook"), data);
  // 7,500,000 bytes need more than 109 FAT sectors: one DIFAT sector, ending the chain.
  const std::uint32_t fatSectors = Le32(output, 44);
  // The header lists at most 109 FAT sectors, so more than 109 requires a DIFAT sector.
  EXPECT_GT(fatSectors, 109u);
  ASSERT_EQ(Le32(output, 72), 1u);
  const std::uint32_t difat = Le32(output, 68);
  // Sector n starts at 512 × (n + 1). The last 4 bytes of the DIFAT sector point to the next one,
  // and 0xFFFFFFFE ends the chain.
  EXPECT_EQ(Le32(output, 512 + std::size_t{difat} * 512 + 508), 0xFFFFFFFEu);

  // The rest of the test is skipped when olefile is not installed.
  FOLIANT_REQUIRE_TOOLS("python3-olefile");
  const auto folder = xlstest::TestFolder("ole2-large");
  xlstest::WriteFile(folder / "large.xls", output);
  // olefile, with strict defect checks, lists the streams and prints the stream's length and
  // SHA-256 for comparison with the written data.
  const auto result = xlstest::RunSystemPython(R"(
import hashlib, sys, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
data = ole.openstream('Workbook').read()
print(sorted('/'.join(e) for e in ole.listdir()), len(data), hashlib.sha256(data).hexdigest())
)",
                                               {(folder / "large.xls").string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("7500000 " + xlstest::Sha256Hex(data)), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("'Workbook'"), std::string::npos) << result.output;
}

TEST(XlsOle2CopyWrite, NothingIsWrittenWithoutFinish) {
  const auto folder = xlstest::TestFolder("ole2-discard");
  const auto target = folder / "out.xls";
  const Bytes input = TemplateBytes();
  {
    const TOle2MemorySource source(input);
    TOle2File file(source);
    TOle2FileSink sink(target);
    file.BeginCopyWrite(sink, u"Workbook");
    const Bytes data = Pattern(5000);
    file.WriteData(data.data(), data.size());
    // An error here would leave the scope without FinishCopyWrite.
  }
  // Data was written, but without FinishCopyWrite no file is created.
  EXPECT_FALSE(std::filesystem::exists(target));

  xlstest::WriteFile(target, Bytes{'o', 'l', 'd'});
  {
    const TOle2MemorySource source(input);
    TOle2File file(source);
    TOle2FileSink sink(target);
    file.BeginCopyWrite(sink, u"Workbook");
  }
  // A begun but unfinished write leaves an existing file untouched.
  EXPECT_EQ(xlstest::ReadFile(target), (Bytes{'o', 'l', 'd'}));
  {
    const TOle2MemorySource source(input);
    TOle2File file(source);
    TOle2FileSink sink(target);
    file.BeginCopyWrite(sink, u"Workbook");
    file.FinishCopyWrite();
  }
  // Finishing without writing data still produces a complete container of 13824 bytes, 27 blocks
  // of 512.
  EXPECT_EQ(xlstest::ReadFile(target).size(), 13824u);
}

TEST(XlsOle2CopyWrite, InvalidOperationsAreRefused) {
  const Bytes input = TemplateBytes();
  const TOle2MemorySource source(input);
  TOle2File file(source);
  const Bytes data{1, 2, 3};
  // Writing is refused before BeginCopyWrite.
  EXPECT_THROW(file.WriteData(data.data(), data.size()), EExcelException);
  TOle2MemorySink missingSink;
  EXPECT_THROW(file.BeginCopyWrite(missingSink, u"NoSuchStream"), EExcelException);
  TOle2MemorySink sink;
  file.BeginCopyWrite(sink, u"Workbook");
  TOle2MemorySink second;
  // A second BeginCopyWrite is refused while one is still open.
  EXPECT_THROW(file.BeginCopyWrite(second, u"Workbook"), EExcelException);
  Bytes read(1);
  // Reading and selecting streams are refused while a copy-write is open.
  EXPECT_THROW(file.ReadData(read.data(), 1), EExcelException);
  EXPECT_THROW(file.SelectStream(std::string_view("Workbook")), EExcelException);
}

TEST(XlsOle2CopyWrite, MiniStreamsAndOtherStreamsSurviveTheCopy) {
  const Bytes big = Pattern(9000);
  const Bytes small = Pattern(300);
  // The 300-byte "Note" is below the cutoff and lives in the mini stream, while "Other" uses
  // regular sectors.
  const Bytes input = xlstest::BuildTestContainer({{u"Workbook", Pattern(4096)}, {u"Other", big}, {u"Note", small}});
  const Bytes data = Pattern(6000);
  // The replaced stream grows from 4096 to 6000 bytes.
  const Bytes output = CopyWrite(input, u"Workbook", data);
  EXPECT_TRUE(xlstest::CheckCompoundFile(output).empty());
  EXPECT_EQ(ReadStream(output, "Other"), big);
  EXPECT_EQ(ReadStream(output, "Note"), small);
  EXPECT_EQ(ReadStream(output, "Workbook"), data);
}

TEST(XlsOle2CopyWrite, DeletedStreamsLeaveASoundTree) {
  const Bytes input = xlstest::BuildTestContainer(
      {{u"Workbook", Pattern(4096)}, {u"A", Pattern(5000)}, {u"BB", Pattern(100)}, {u"CCC", Pattern(4200)}});
  // "bb" removes "BB", since names are matched without regard to case.
  const Bytes output = CopyWrite(input, u"Workbook", Pattern(4096), {u"bb", u"A"});
  const auto problems = xlstest::CheckCompoundFile(output);
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
  const TOle2MemorySource source(output);
  const TOle2File file(source);
  EXPECT_FALSE(file.FindStream(std::string_view("A")));
  EXPECT_FALSE(file.FindStream(std::string_view("BB")));
  // The stream that was not deleted keeps its content.
  EXPECT_EQ(ReadStream(output, "CCC"), Pattern(4200));
}

} // namespace
} // namespace foliant
