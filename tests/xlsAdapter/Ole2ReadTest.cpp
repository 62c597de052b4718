// Reading compound files: the template's layout, stream lookup, regular and mini streams,
// and damaged containers.

#include "resources/xls/XlsTemplateResource.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/ole2/Ole2File.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>

namespace foliant {
namespace {

using xlstest::Bytes;

Bytes Sequence(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), seed);
  return bytes;
}

Bytes ReadAll(TOle2File& file, std::string_view name) {
  file.SelectStream(name);
  Bytes bytes(file.GetSize());
  file.ReadData(bytes.data(), bytes.size());
  return bytes;
}

TEST(XlsOle2Read, TemplateFatHasItsSectorsThenFreeEntriesForUnusedDifatSlots) {
  const TOle2MemorySource source(XlsTemplateResource());
  const TOle2File file(source);
  EXPECT_EQ(file.Header().SectorSize(), 512u);
  EXPECT_EQ(file.Header().MiniStreamCutoff(), 4096u);
  ASSERT_EQ(file.Fat().Count(), 128u + 108u * 128u);
  EXPECT_EQ(file.Fat().Get(7), 0xFFFFFFFEu);
  EXPECT_EQ(file.Fat().Get(24), 0xFFFFFFFDu);
  EXPECT_EQ(file.Fat().Get(128), 0xFFFFFFFFu);
  EXPECT_EQ(file.MiniFat().Count(), 0u);
  EXPECT_EQ(file.Root().Type(), TOle2EntryType::Root);
}

TEST(XlsOle2Read, StreamsAreFoundIgnoringCase) {
  const TOle2MemorySource source(XlsTemplateResource());
  TOle2File file(source);
  for (const char* name : {"Workbook", "workbook", "WORKBOOK", "\x05summaryinformation"}) {
    ASSERT_TRUE(file.FindStream(std::string_view(name))) << name;
  }
  EXPECT_FALSE(file.FindStream(std::string_view("Book")));
  file.SelectStream(std::string_view("workbook"));
  EXPECT_EQ(file.GetSize(), 4096u);
  try {
    file.SelectStream(std::string_view("Missing"));
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "The file \"\" is invalid");
  }
}

TEST(XlsOle2Read, ReadingPastTheEndReportsTheMissingBytes) {
  const TOle2MemorySource source(XlsTemplateResource());
  TOle2File file(source);
  file.SelectStream(std::string_view("Workbook"));
  Bytes buffer(4096);
  file.ReadData(buffer.data(), 4095);
  file.ReadData(buffer.data(), 1);  // the last byte
  EXPECT_TRUE(file.IsEndOfStream(0));
  try {
    file.ReadData(buffer.data(), 1);
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "End of stream reached with 1 bytes left to read");
  }
}

TEST(XlsOle2Read, StreamsEitherSideOfTheCutoff) {
  // 4,096 bytes live in regular sectors, 4,095 in the mini stream; both read back intact,
  // in one piece and in odd-sized pieces.
  const Bytes regular = Sequence(4096, 1);
  const Bytes mini = Sequence(4095, 7);
  const Bytes tiny = Sequence(10, 99);
  const Bytes container = xlstest::BuildTestContainer({{u"Big", regular}, {u"Small", mini}, {u"Tiny", tiny}});
  ASSERT_TRUE(xlstest::CheckCompoundFile(container).empty());
  const TOle2MemorySource source(container);
  TOle2File file(source);
  EXPECT_EQ(ReadAll(file, "Big"), regular);
  EXPECT_EQ(ReadAll(file, "Small"), mini);
  EXPECT_EQ(ReadAll(file, "Tiny"), tiny);
  file.SelectStream(std::string_view("Small"));
  Bytes pieces;
  for (std::size_t step = 1; pieces.size() < mini.size(); step = step * 3 % 97 + 1) {
    Bytes part(std::min(step, mini.size() - pieces.size()));
    file.ReadData(part.data(), part.size());
    pieces.insert(pieces.end(), part.begin(), part.end());
  }
  EXPECT_EQ(pieces, mini);
}

TEST(XlsOle2Read, PlainStreamsOpenOnlyWhenAllowed) {
  const Bytes plain{0x09, 0x08, 0x10, 0x00};
  const TOle2MemorySource source(plain);
  EXPECT_THROW(TOle2File file(source), EExcelException);
  TOle2File file(source, true);
  EXPECT_TRUE(file.IsNotOle2());
  Bytes read(4);
  file.ReadData(read.data(), 4);
  EXPECT_EQ(read, plain);
}

TEST(XlsOle2Read, DamagedTablesAreRefusedCleanly) {
  const auto span = XlsTemplateResource();
  const Bytes original(span.begin(), span.end());
  const auto put32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
  };
  struct Damage {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
  };
  // FAT at file offset 512 + 24 * 512; the directory in sector 25.
  const std::size_t fat = 512 + 24 * 512;
  const Damage cases[] = {
      {"chain ends early", fat + 4 * 3, 0xFFFFFFFE},
      {"chain past the FAT", fat + 4 * 3, 0x00FFFFFF},
      {"directory chain loops", fat + 4 * 25, 25},
      {"FAT sector outside the file", 76, 5000},
      {"huge FAT count", 44, 0x7FFFFFFF},
      {"DIFAT sector missing", 72, 3},
      {"directory outside the file", 48, 9999},
      {"sector shift", 28, 0xFFFE | (20u << 16)},
  };
  for (const auto& damage : cases) {
    Bytes bytes = original;
    put32(bytes, damage.offset, damage.value);
    const TOle2MemorySource source(bytes);
    EXPECT_THROW(
        {
          TOle2File file(source);
          file.SelectStream(std::string_view("Workbook"));
          Bytes all(file.GetSize());
          file.ReadData(all.data(), all.size());
        },
        EExcelException)
        << damage.what;
  }
}

// Every valid file stores streams below 4096 bytes in the mini stream. Another cutoff sent
// every stream through 64-byte mini sectors (0xFFFFFFFF) and padded a saved stream up to it
// (10,000,000: a 4 KB workbook saved as 270 MB).
TEST(XlsOle2Read, MiniStreamCutoffsOtherThan4096AreRefused) {
  const auto span = XlsTemplateResource();
  for (const std::uint32_t cutoff : {0u, 64u, 4095u, 4097u, 8192u, 10'000'000u, 0xFFFFFFFFu}) {
    Bytes bytes(span.begin(), span.end());
    for (int i = 0; i < 4; ++i) {
      bytes[56 + i] = static_cast<std::uint8_t>(cutoff >> (8 * i));
    }
    const TOle2MemorySource source(bytes);
    try {
      TOle2File file(source);
      ADD_FAILURE() << cutoff << ": opened";
    } catch (const EExcelException& e) {
      EXPECT_STREQ(e.what(), "The file \"\" is invalid") << cutoff;
    }
  }
  const std::filesystem::path crafted = std::filesystem::path(FOLIANT_SOURCE_DIR) / "tests/fuzz/compound_file/regressions";
  for (const char* fixture : {"mini-cutoff-10000000.xls", "mini-cutoff-ffffffff.xls", "mini-cutoff-ffffffff-128k.doc",
                              "mini-cutoff-ffffffff-workbook-64k.xls"}) {
    const TOle2MemorySource source(xlstest::ReadFile(crafted / fixture));
    EXPECT_THROW(TOle2File file(source), EExcelException) << fixture;
  }
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// File offsets of a container with 512-byte sectors: sector N, FAT entry N (of the first FAT
// sector), and the directory entry of a stream.
std::size_t SectorAt(std::uint32_t sector) { return 512 + std::size_t{sector} * 512; }
std::size_t FatEntryAt(const Bytes& bytes, std::uint32_t sector) { return SectorAt(Get32(bytes, 76)) + 4 * sector; }
std::size_t EntryAt(const Bytes& bytes, std::u16string_view name) {
  const TOle2MemorySource source(bytes);
  const TOle2File file(source);
  const std::vector<std::u16string> names = file.EntryNames();
  const auto index = static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  return SectorAt(Get32(bytes, 48)) + index * 128;  // one directory sector holds them all
}

void ExpectBrokenFile(const std::function<void()>& open, const char* what) {
  try {
    open();
    ADD_FAILURE() << what << ": opened";
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Error reading Excel records. File invalid") << what;
  }
}

// Loops and shared sectors of a damaged file are refused as soon as a sector comes round
// again, so the work stays within the file's own size (the fixtures, from fuzzing, once took
// 127 times the file's size in time and memory).
TEST(XlsOle2Read, LoopingTablesAndChainsAreRefused) {
  for (const char* fixture : {"difat-loop-32k.doc", "difat-loop-256k.doc"}) {
    const Bytes bytes = xlstest::ReadFile(std::filesystem::path(FOLIANT_SOURCE_DIR) / "tests/fuzz/compound_file/regressions" / fixture);
    const TOle2MemorySource source(bytes);
    ExpectBrokenFile([&] { TOle2File file(source); }, fixture);
  }

  // The template with a DIFAT sector (a new sector 26) that names the FAT sector again and
  // links to itself.
  const auto span = XlsTemplateResource();
  Bytes difatLoop(span.begin(), span.end());
  difatLoop.resize(SectorAt(27), 0xFF);
  Put32(difatLoop, SectorAt(26), 24);
  Put32(difatLoop, SectorAt(26) + 508, 26);
  Put32(difatLoop, 68, 26);
  Put32(difatLoop, 72, 2);
  const TOle2MemorySource difatSource(difatLoop);
  ExpectBrokenFile([&] { TOle2File file(difatSource); }, "DIFAT naming a FAT sector twice");

  // A stream whose last sector links back to its first, its size claiming more sectors
  // than the file holds.
  Bytes chainLoop = xlstest::BuildTestContainer({{u"Big", Sequence(8192, 3)}});
  const std::size_t big = EntryAt(chainLoop, u"Big");
  const std::uint32_t first = Get32(chainLoop, big + 116);
  Put32(chainLoop, FatEntryAt(chainLoop, first + 15), first);
  Put32(chainLoop, big + 120, 64 * 1024);
  const TOle2MemorySource chainSource(chainLoop);
  ExpectBrokenFile([&] {
    TOle2File file(chainSource);
    (void)ReadAll(file, "Big");
  }, "stream chain looping back");
}

TEST(XlsOle2Read, ACopyTakesEachSectorOnce) {
  // Two entries sharing one stream's sectors: a copy would hold them twice (a directory of
  // many such entries, many times over).
  Bytes shared = xlstest::BuildTestContainer({{u"A", Sequence(8192, 1)}, {u"B", Sequence(8192, 2)},
                                              {u"Workbook", Sequence(4096, 5)}});
  Put32(shared, EntryAt(shared, u"B") + 116, Get32(shared, EntryAt(shared, u"A") + 116));
  const TOle2MemorySource source(shared);
  TOle2File file(source);
  TOle2MemorySink sink;
  ExpectBrokenFile([&] { file.BeginCopyWrite(sink, u"Workbook"); }, "entries sharing sectors");
}

} // namespace
} // namespace foliant
