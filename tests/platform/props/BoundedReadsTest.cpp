// Files whose properties would cost seconds and hundreds of megabytes to read whole: each
// read stays within its budget and gives what can be read cheaply; music files are read
// without being opened for writing; a stopped reader's budget ends the read.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <functional>

#include "platform/props/PdfOpenCost.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TDocumentPropertyProvider.h"
#include "platform/props/TMusicPropertyProvider.h"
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
    TReadBudget budget;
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
  };
  for (const auto& f : files) {
    const std::string path = dir.path() + "/" + f.name;
    f.write(path);
    const OutsideFile opened = OutsideFile::open(path);
    TReadBudget budget;
    EXPECT_EQ(pdfcost::cheapToOpen(opened.fd(), opened.size(), budget), f.cheap) << f.name;
  }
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

} // namespace
} // namespace foliant
