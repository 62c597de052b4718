// Files whose properties would cost seconds and hundreds of megabytes to read whole: each
// read stays within its budget and gives what can be read cheaply; music files are read
// without being opened for writing; a stopped reader's budget ends the read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <functional>

#include "platform/props/PdfOpenCost.h"
#include "platform/props/TBoundedFileReader.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TDocumentPropertyProvider.h"
#include "platform/props/TMusicPropertyProvider.h"
#include "platform/props/TPicturePropertyProvider.h"
#include "platform/props/TZipPackage.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/platform/props/PropsTestSupport.h"

namespace foliant {
namespace {

using test::text;

const pkey::Keys& K = pkey::keys();

TPropertySet readWithin(const IPropertyProvider& provider, const std::string& path,
                        const std::vector<TPropertyKey>& keys, TReadBudget& budget) {
  TPropertyFile file;
  TPropertySet out;
  EXPECT_TRUE(file.stat(path)) << path;
  file.mimeType = TMimeDatabase::system().typeForName(file.name);
  EXPECT_TRUE(provider.accepts(file)) << path;
  provider.read(file, keys, out, budget);
  return out;
}

TEST(BoundedReads, CostlyFilesGiveWhatIsCheapWithinTheBudget) {
  test::TempDir dir;
  const TMusicPropertyProvider music;
  const TDocumentPropertyProvider documents;
  constexpr std::uint64_t kGiB = 1ull << 30;
  const struct {
    const char* name;
    std::function<void(const std::string&)> write;
    const IPropertyProvider& provider;
    const char* title;  // what the cheap read still gives
    bool length = false;  // the length is read as well
  } cases[] = {
      {"download.mp3", [](const std::string& p) { samples::writeMp3ThenZeros(p, "Half Done", kGiB); }, music,
       "Half Done"},
      {"download-8g.mp3", [](const std::string& p) { samples::writeMp3ThenZeros(p, "Just Begun", 8 * kGiB); },
       music, "Just Begun"},
      {"big-tag.mp3", [](const std::string& p) { samples::writeMp3WithOversizedTag(p, "Big Tag", 256u << 20); },
       music, "Big Tag"},
      {"lost-xref.pdf", [](const std::string& p) { samples::writePdfWithoutCrossReference(p, kGiB); }, documents,
       ""},
      {"nested-arrays.pdf", [](const std::string& p) { samples::writePdfWithNestedTitle(p, 1'000'000, false); },
       documents, ""},
      {"nested-dicts.pdf", [](const std::string& p) { samples::writePdfWithNestedTitle(p, 1'000'000, true); },
       documents, ""},
      {"many-parts.docx", [](const std::string& p) { samples::writeOoxmlWithEntries(p, "Parts", 20'000); },
       documents, ""},
      // The same kinds at their ordinary size read whole.
      {"normal.mp3", [](const std::string& p) { samples::writeMp3(p, "Normal", 2000); }, music, "Normal", true},
      {"few-parts.docx", [](const std::string& p) { samples::writeOoxmlWithEntries(p, "Parts", 100); }, documents,
       "Parts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "/" + c.name;
    c.write(path);
    // The bytes are what this bounds: the clocks are left room for a busy machine.
    TReadBudget budget(TReadBudget::kDefaultBytes, std::chrono::seconds(30),
                       TReadBudget::Clock::now() + std::chrono::minutes(2), nullptr);
    const TPropertySet set = readWithin(c.provider, path, {K.title, K.length, K.pageCount}, budget);
    EXPECT_EQ(text(set, K.title), c.title);
    if (c.length) {
      EXPECT_NE(text(set, K.length), "");
    }
    ::unlink(path.c_str());
  }
}

TEST(BoundedReads, PdfLooksCatchWhatThePdfLibraryCannotStop) {
  const struct {
    std::string bytes;
    std::size_t depth;
  } nesting[] = {
      {"<< /A [1 2 [3]] /B << /C 4 >> >>", 3},
      {"(a [ string ( with ) [[ brackets) [1]", 1},
      {"% a comment [[[[\n[ <0A0B> ]", 1},
      {"<< /Length 4 >>\nstream\n[[[[\nendstream [1]", 1},
      {"[[[[[[", 6},
      {"]]]] [", 1},
  };
  for (const auto& n : nesting) EXPECT_EQ(pdfcost::deepestNesting(n.bytes), n.depth) << n.bytes;

  test::TempDir dir;
  const struct {
    const char* name;
    std::function<void(const std::string&)> write;
    bool cheap;
  } files[] = {
      {"sound.pdf", [](const std::string& p) { samples::writePdf(p, 3, {{"Title", "T"}}); }, true},
      {"small-lost-xref.pdf", [](const std::string& p) { samples::writePdfWithoutCrossReference(p, 4096); }, true},
      {"lost-xref.pdf", [](const std::string& p) { samples::writePdfWithoutCrossReference(p, 64u << 20); }, false},
      {"nested.pdf", [](const std::string& p) { samples::writePdfWithNestedTitle(p, 1000, false); }, false},
      // Past the first and the last 4 MiB, still within the budget.
      {"nested-mid.pdf",
       [](const std::string& p) { samples::writePdfWithNestedTitle(p, 1'000'000, false, 4'500'000); }, false},
  };
  for (const auto& f : files) {
    const std::string path = dir.path() + "/" + f.name;
    f.write(path);
    const OutsideFile opened = OutsideFile::open(path);
    TReadBudget budget;
    EXPECT_EQ(pdfcost::cheapToOpen(TFileCopy::read(opened.fd(), opened.size(), budget)), f.cheap) << f.name;
  }
}

// Libraries that want a whole file get a copy: a file cut shorter while it is read leaves
// zeros, where a mapping raises SIGBUS; one larger than the budget is copied at both ends.
TEST(BoundedReads, FileCopiesStayWithinTheBudgetWhateverTheFileDoes) {
  test::TempDir dir;
  constexpr std::uint64_t kMiB = 1u << 20;
  const std::string path = dir.path() + "/f.bin";
  const auto writeAt = [&path](std::uint64_t offset, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, static_cast<long>(offset), SEEK_SET);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  const struct {
    const char* name;
    std::uint64_t fileSize;
    std::uint64_t statedSize;  // the size the opener saw; 0 as for files that report none
    std::uint64_t budgetBytes;
    std::uint64_t copied;
    bool complete;
  } cases[] = {
      {"whole", 3 * kMiB, 3 * kMiB, 16 * kMiB, 3 * kMiB, true},
      {"larger than the budget", 64 * kMiB, 64 * kMiB, 16 * kMiB, 64 * kMiB, false},
      {"size unknown", 100, 0, 16 * kMiB, 100, true},
      {"size unknown, endless", 3 * kMiB, 0, 1 * kMiB, 1 * kMiB, false},
      {"cut shorter meanwhile", 1000, 5 * kMiB, 16 * kMiB, 5 * kMiB, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeBytes(path, 0);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.fileSize)), 0);
    writeAt(0, "HEAD");
    writeAt(c.fileSize - 4, "TAIL");
    if (c.fileSize > 32 * kMiB) writeAt(32 * kMiB, "MIDDLE");
    const OutsideFile opened = OutsideFile::open(path);
    TReadBudget budget(c.budgetBytes, std::chrono::hours(1));
    const TFileCopy copy = TFileCopy::read(opened.fd(), c.statedSize, budget);
    EXPECT_EQ(copy.size(), c.copied);
    EXPECT_EQ(copy.complete(), c.complete);
    EXPECT_EQ(budget.cutShort(), !c.complete);
    EXPECT_EQ(copy.bytes().substr(0, 4), "HEAD");
    if (c.complete || c.statedSize != 0) {
      EXPECT_EQ(copy.bytes().substr(c.fileSize - 4, 4), "TAIL");
    }
    if (c.fileSize > 32 * kMiB) {
      EXPECT_EQ(copy.bytes().substr(32 * kMiB, 6), std::string(6, '\0'));
    }
    if (c.copied > c.fileSize) {
      EXPECT_EQ(copy.bytes().substr(c.fileSize, 4), std::string(4, '\0'));
    }
  }
}

// A photo saved again by an editor while it is listed: truncated to nothing, then written
// anew, twenty times over, its directories at the end of 300 MB.
TEST(BoundedReads, APictureRewrittenWhileItIsReadCostsNoSignal) {
  test::TempDir dir;
  const std::string path = dir.path() + "/scan.tif";
  constexpr std::uint64_t kSize = 300u << 20;
  samples::writeTiffWithDirectoriesAtTheEnd(path, kSize, 640, 480);
  std::atomic<bool> done{false};
  std::thread rewriting([&] {
    for (int i = 0; i < 20; ++i) samples::writeTiffWithDirectoriesAtTheEnd(path, kSize, 640, 480);
    done = true;
  });
  const TPicturePropertyProvider pictures;
  int reads = 0;
  while (!done || reads == 0) {
    (void)test::readWith(pictures, path, {K.width, pkey::photo(33437)});
    ++reads;
  }
  rewriting.join();
  const TPropertySet set = test::readWith(pictures, path, {K.width, pkey::photo(33437)});
  EXPECT_EQ(text(set, K.width), "640 pixels");
  EXPECT_EQ(text(set, pkey::photo(33437)), "f/2.8");
}

// Once spent, a budget grants nothing more, and says the read was cut short.
TEST(BoundedReads, ABudgetOnceSpentStaysSpent) {
  test::TempDir dir;
  const std::string path = dir.path() + "/f.bin";
  test::writeBytes(path, 1000);
  const OutsideFile opened = OutsideFile::open(path);
  char buffer[1000];
  TReadBudget budget(100, std::chrono::hours(1));
  EXPECT_EQ(budget.read(opened.fd(), buffer, 60, 0), 60u);
  EXPECT_FALSE(budget.cutShort());
  EXPECT_EQ(budget.read(opened.fd(), buffer, 60, 60), 40u);
  EXPECT_TRUE(budget.cutShort());
  EXPECT_EQ(budget.read(opened.fd(), buffer, 10, 100), 0u);
  budget.refund(50);
  EXPECT_EQ(budget.bytesLeft(), 0u);
  EXPECT_TRUE(budget.exhausted());

  TReadBudget late(1000, std::chrono::hours(1), TReadBudget::Clock::now(), nullptr);
  EXPECT_EQ(late.read(opened.fd(), buffer, 10, 0), 0u);
  EXPECT_TRUE(late.cutShort());
}

TEST(BoundedReads, AStoppedReaderEndsTheRead) {
  test::TempDir dir;
  const std::string path = dir.path() + "/song.mp3";
  samples::writeMp3ThenZeros(path, "Stopped", 0);
  const std::atomic<bool> stop{true};
  TReadBudget budget(TReadBudget::kDefaultBytes, TReadBudget::kDefaultTime, &stop);
  EXPECT_TRUE(readWithin(TMusicPropertyProvider(), path, {K.title}, budget).empty());
}

// Sync and indexing tools react to every close after writing: a listing must send none.
TEST(MusicProvider, ReadsWithoutOpeningForWriting) {
  test::TempDir dir;
  const std::string mp3 = dir.path() + "/tune.mp3";
  const std::string wav = dir.path() + "/tune.wav";
  samples::writeMp3ThenZeros(mp3, "Quiet", 0);
  samples::writeWav(wav, 1, 8000, {{"TITLE", "Still"}});
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0);
  EXPECT_EQ(text(test::readWith(TMusicPropertyProvider(), mp3, {K.title}), K.title), "Quiet");
  EXPECT_EQ(text(test::readWith(TMusicPropertyProvider(), wav, {K.title}), K.title), "Still");
  // The events of a close are queued by the close itself: all are here now.
  int closedAfterWriting = 0, closedAfterReading = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_CLOSE_WRITE) != 0) ++closedAfterWriting;
      if ((event->mask & IN_CLOSE_NOWRITE) != 0) ++closedAfterReading;
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  EXPECT_EQ(closedAfterWriting, 0);
  EXPECT_GE(closedAfterReading, 2);
}

// A sparse file's hole reads as its zeros up to the data after it, whether a read starts in
// it or runs through it, and costs no bytes of the budget; a hole up to the end reads as the
// end. The data lies just past block boundaries and off the block size, so no shape passes
// because its data happens to share a block with the read's start.
TEST(BoundedReads, AHoleReadsAsZerosUpToTheDataAfterIt) {
  constexpr std::uint64_t kBlock = TBoundedFileReader::kBlockBytes;
  const std::string tail(300, 't');
  const struct {
    const char* what;
    std::uint64_t size;
    std::vector<std::pair<std::uint64_t, std::string>> data;
    std::uint64_t readAt, readLength;
    std::uint64_t expected;  // bytes the read gives
  } cases[] = {
      // A PDF's last kilobyte, beginning in a block that is wholly a hole.
      {"starts in a hole block, runs into data", 5 * kBlock + 700, {{5 * kBlock + 400, tail}}, 5 * kBlock - 324, 1024,
       1024},
      {"starts in a data block after a hole", 5 * kBlock + 40'000, {{5 * kBlock + 39'700, tail}}, 5 * kBlock + 38'976,
       1024, 1024},
      {"runs through a hole in the middle", 6 * kBlock + 123,
       {{0, "%head"}, {3 * kBlock + 5, "middle"}, {6 * kBlock, tail.substr(0, 123)}}, 2, 6 * kBlock + 121,
       6 * kBlock + 121},
      {"a hole up to the end", 4 * kBlock, {{0, "%head"}}, 2 * kBlock + 7, 100, 0},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.path() + "/sparse.bin";
    std::string whole(c.size, '\0');
    {
      std::ofstream(path, std::ios::binary).flush();
      std::filesystem::resize_file(path, c.size);
      std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
      for (const auto& [at, bytes] : c.data) {
        out.seekp(static_cast<std::streamoff>(at));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        whole.replace(at, bytes.size(), bytes);
      }
    }
    const OutsideFile opened = OutsideFile::open(path);
    ASSERT_LT(::lseek(opened.fd(), 0, SEEK_HOLE), static_cast<off_t>(c.size))
        << "the test folder's file system keeps no holes";
    TReadBudget budget(TReadBudget::kDefaultBytes, std::chrono::seconds(30),
                       TReadBudget::Clock::now() + std::chrono::minutes(2), nullptr);
    TBoundedFileReader reader(opened.fd(), opened.size(), budget);
    std::string got(c.readLength, 'x');
    got.resize(reader.read(c.readAt, got.data(), got.size()));
    EXPECT_EQ(got.size(), c.expected);
    EXPECT_TRUE(got == whole.substr(c.readAt, c.expected)) << "the bytes differ from the file's";
    // A block with data costs what is read from its data on; a block wholly in a hole, nothing.
    EXPECT_LE(TReadBudget::kDefaultBytes - budget.bytesLeft(), c.data.size() * kBlock);
    EXPECT_FALSE(budget.cutShort());
    ::unlink(path.c_str());
  }
}

} // namespace
} // namespace foliant
