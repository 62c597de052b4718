// Damaged containers and records: truncated and corrupted copies of real workbooks must end
// in a clean EExcelException (or a successful read), never in a crash or an out-of-range
// access (run under the sanitizers).

#include "resources/xls/XlsTemplateResource.h"
#include "tests/xlsAdapter/GlobalsTestSupport.h"
#include "tests/xlsAdapter/RecordTestSupport.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/strings/SST.h"
#include "xlsAdapter/strings/StringRecords.h"

#include <gtest/gtest.h>

#include <random>

namespace foliant {
namespace {

using xlstest::Bytes;

// Everything a load does: open the container, read the workbook stream through the record
// factory into the globals and the raw sheet records, then copy-write it.
void LoadEverything(const Bytes& bytes) {
  const TOle2MemorySource source(bytes);
  TOle2File file(source);
  file.SelectStream(std::string_view("Workbook"));
  TRecordHeader header;
  TWorkbookGlobals globals;
  xlstest::LoadGlobals(file, header, globals);
  std::vector<std::unique_ptr<TBaseRecord>> cells;
  // The 10000 cap ends the loop on a damaged stream whose headers never reach the EOF record, so a
  // bad length cannot keep the read going forever.
  for (int i = 0; i < 10000 && header.Id != kEofRecordId; ++i) {
    auto record = CreateRecordFromStream(file, header);
    // Label cells are attached to the globals' SST and kept in cells, so they stay alive until
    // RemoveUnreferenced runs below.
    if (auto* label = dynamic_cast<TLabelSSTRecord*>(record.get())) {
      label->AttachToSST(globals.SST());
      cells.push_back(std::move(record));
    } else if (auto* run = dynamic_cast<TMultipleValueRecord*>(record.get())) {
      // A multiple-value record is drained one extracted record at a time until EndReached, so
      // damaged counts inside it get parsed too.
      while (!run->EndReached()) {
        (void)run->ExtractOneRecord();
      }
    }
  }
  globals.SST().RemoveUnreferenced();
  (void)globals.TotalSize();
  TOle2MemorySink sink;
  // A second TOle2File over the same source copy-writes the container into sink, with the Workbook
  // stream replaced by what the globals save.
  TOle2File copy(source);
  copy.BeginCopyWrite(sink, u"Workbook");
  globals.SaveToStream(copy);
  copy.FinishCopyWrite();
}

// A workbook with SST strings, cells and CONTINUE records to corrupt.
Bytes RichWorkbook() {
  TRecordData stream;
  xlstest::AppendRecord(stream, kBofRecordId, xlstest::Words({0x0600, 5, 0, 0, 0, 0, 0, 0}));
  TSST sst;
  // 300 strings of 40 to 339 characters make 12000 + 44850 = 56850 characters, far more than one
  // record holds, so the SST save must split them into CONTINUE records; every third string
  // carries a non-Latin-1 character to mix the encodings.
  for (int i = 0; i < 300; ++i) {
    (void)sst.AddString(std::u16string(static_cast<std::size_t>(40 + i), static_cast<char16_t>(u'a' + i % 26)) +
                        (i % 3 == 0 ? u"\u0416" : u""));
  }
  TMemoryByteSink sstBytes;
  sst.SaveToStream(sstBytes);
  stream.insert(stream.end(), sstBytes.Bytes().begin(), sstBytes.Bytes().end());
  TRecordData sheet = xlstest::Words({0, 0, 0});
  sheet.insert(sheet.end(), {1, 0, 'S'});
  xlstest::AppendRecord(stream, 0x0085, sheet);
  xlstest::AppendRecord(stream, kEofRecordId, {});
  xlstest::AppendRecord(stream, kBofRecordId, xlstest::Words({0x0600, 0x10, 0, 0, 0, 0, 0, 0}));
  xlstest::AppendRecord(stream, kMulRKRecordId, xlstest::Words({0, 2, 15, 2, 0, 15, 6, 0, 3}));
  xlstest::AppendRecord(stream, 0x00FD, xlstest::Words({1, 0, 15, 5, 0}));
  xlstest::AppendRecord(stream, kEofRecordId, {});
  // Zero padding brings the stream to at least 4096 bytes, the compound file's mini-stream cutoff,
  // so it is stored in regular sectors.
  stream.resize(std::max<std::size_t>(stream.size(), 4096), 0);
  const auto span = XlsTemplateResource();
  const TOle2MemorySource source(span);
  TOle2File file(source);
  TOle2MemorySink sink;
  file.BeginCopyWrite(sink, u"Workbook");
  file.WriteData(stream.data(), stream.size());
  file.FinishCopyWrite();
  return sink.TakeBytes();
}

// 0 means a full load and 1 a clean EExcelException; any other exception escapes and fails the
// test.
int Attempt(const Bytes& bytes) {
  try {
    LoadEverything(bytes);
    return 0;
  } catch (const EExcelException&) {
    return 1;
  }
}

TEST(XlsFuzz, IntactWorkbooksLoad) {
  const auto span = XlsTemplateResource();
  EXPECT_EQ(Attempt(Bytes(span.begin(), span.end())), 0);
  EXPECT_EQ(Attempt(RichWorkbook()), 0);
}

TEST(XlsFuzz, TruncatedContainersFailCleanly) {
  const Bytes whole = RichWorkbook();
  // Prefixes grow in steps of 97 bytes from the empty file; the result is ignored because only the
  // absence of a crash is checked.
  for (std::size_t size = 0; size < whole.size(); size += 97) {
    (void)Attempt(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
  }
}

TEST(XlsFuzz, CorruptedBytesFailCleanly) {
  const auto span = XlsTemplateResource();
  const std::vector<Bytes> seeds = {Bytes(span.begin(), span.end()), RichWorkbook()};
  std::mt19937 random(20240229);
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    // The seeds alternate by round, so each gets 1500 rounds.
    Bytes bytes = seeds[static_cast<std::size_t>(round) % seeds.size()];
    // One to eight bytes are overwritten each round.
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < flips; ++k) {
      // Half the damage goes to the header, FAT and directory, half to the records.
      const std::size_t at = (random() % 2 == 0) ? random() % 512 + (random() % 2) * (512 + 24 * 512)
                                                 : 512 + random() % std::min<std::size_t>(bytes.size() - 512, 8192);
      // Offsets past the end of a shorter file are skipped.
      if (at < bytes.size()) {
        bytes[at] = static_cast<std::uint8_t>(random());
      }
    }
    failures += Attempt(bytes);
  }
  // At least one damaged copy must be rejected, which shows the damage reaches the parser.
  EXPECT_GT(failures, 0);
}

TEST(XlsFuzz, CorruptedRecordStreamsFailCleanly) {
  // Record streams alone, without a container: lengths and counts at random.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    TRecordData stream;
    const std::uint16_t ids[] = {0x00FC, 0x003C, 0x00BD, 0x00BE, 0x00FD, 0x0204, 0x00D6, 0x0031, 0x041E, 0x0085,
                                 0x0006, 0x0207, 0x0221, 0x0018, 0x0092, 0x00E0, 0x00A1, 0x0014, 0x01BA, 0x005D};
    for (int r = 0; r < 4; ++r) {
      // Payloads run from 0 to 39 bytes, with one byte in four set to 0xFF, so lengths and counts
      // read from them are often too large.
      TRecordData data(random() % 40);
      for (auto& b : data) {
        b = static_cast<std::uint8_t>(random() % 4 == 0 ? 0xFF : random() % 8);
      }
      xlstest::AppendRecord(stream, ids[random() % std::size(ids)], data);
    }
    try {
      auto records = xlstest::ReadRecords(stream);
      TSST sst;
      for (auto& record : records) {
        // Only 0x00FC records are fed to the string table; every record is then sized and saved,
        // whatever its id.
        if (record->Id() == 0x00FC) {
          sst.LoadFromRecord(*record);
        }
        (void)record->TotalSize();
        TMemoryByteSink sink;
        record->SaveToStream(sink);
      }
    } catch (const EExcelException&) {
    }
  }
}

} // namespace
} // namespace foliant
