// Ticked property columns filled from real tagged files through the reader.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <memory>

#include "app/columns/TColumnChoice.h"
#include "app/columns/TFileListColumnSet.h"
#include "app/columns/TMyShellColumns.h"
#include "app/columns/TPropertyColumnFeed.h"
#include "platform/props/samples/SampleFiles.h"
#include "tests/app/columns/ColumnsTestSupport.h"
#include "tests/platform/fs/FsFixtures.h"

namespace foliant {
namespace {

using test::click;

QString cell(const TFileListModel& list, const std::string& name, const QString& caption) {
  for (int row = 0; row < list.rowCount(); ++row) {
    if (list.caption(row) != QString::fromStdString(name)) continue;
    for (int c = 0; c < list.columnCount(); ++c) {
      if (list.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption) return list.columnText(row, c);
    }
  }
  return QStringLiteral("<missing>");
}

TEST(PropertyColumns, TickedColumnsShowWhatTheTagsHold) {
  test::TempDir dir;
  samples::writeWav(dir.path() + "/song.wav", 2, 8000,
                    {{"ARTIST", "Ana Folk"}, {"ALBUM", "Green Hills"}, {"DATE", "2019"}, {"GENRE", "Folk"}});
  samples::writeJpeg(dir.path() + "/photo.jpg", 40, 30, {{"Exif.Image.Model", "EOS 5"}, {"Exif.Image.Make", "Canon"}});
  test::writeBytes(dir.path() + "/notes.txt", 5);

  test::FakeColumnHost host;
  TFileListModel list;
  TFileListColumnSet columns(list);
  TColumnChoice choice(host, columns);
  TPropertyColumnFeed feed(list);
  choice.SFLCreateColumns(nullptr);
  for (const char* name : {"Artist", "Album Title", "Year", "Genre", "Length", "Bit Rate"}) {
    click(choice.clbAudio(), name, true);
  }
  for (const char* name : {"Camera Model", "Camera Manufacturer", "Dimensions"}) click(choice.clbImages(), name, true);
  click(choice.clb83(), "8.3 FileName", true);

  QSignalSpy done(&feed, &TPropertyColumnFeed::allRead);
  list.appendBatch(test::batchOf(dir.path(), {{"song.wav"}, {"photo.jpg"}, {"notes.txt"}}));
  ASSERT_TRUE(test::waitUntil([&] { return !done.isEmpty() && !feed.busy(); }));

  EXPECT_EQ(cell(list, "song.wav", "Artist"), "Ana Folk");
  EXPECT_EQ(cell(list, "song.wav", "Album Title"), "Green Hills");
  EXPECT_EQ(cell(list, "song.wav", "Year"), "2019");
  EXPECT_EQ(cell(list, "song.wav", "Genre"), "Folk");
  EXPECT_EQ(cell(list, "song.wav", "Length"), "00:00:02");
  EXPECT_EQ(cell(list, "song.wav", "Bit Rate"), "128kbps");
  EXPECT_EQ(cell(list, "photo.jpg", "Camera Model"), "EOS 5");
  EXPECT_EQ(cell(list, "photo.jpg", "Camera Manufacturer"), "Canon");
  EXPECT_EQ(cell(list, "photo.jpg", "Dimensions"), "40 x 30");
  EXPECT_EQ(cell(list, "photo.jpg", "8.3 FileName"), "photo.jpg");
  // What a file does not hold stays empty.
  EXPECT_EQ(cell(list, "notes.txt", "Artist"), "");
  EXPECT_EQ(cell(list, "photo.jpg", "Year"), "");
  EXPECT_EQ(cell(list, "song.wav", "Dimensions"), "");

  // Sorting by a property column: empty cells first, then by value.
  list.sort(list.propertyColumnOf(TMyShellColumns::Length()), Qt::DescendingOrder);
  EXPECT_EQ(list.caption(0), "song.wav");
}

// Reads nothing; counts the reader's rests.
class RestCounter : public IPropertyProvider {
public:
  [[nodiscard]] std::string_view name() const override { return "rest counter"; }
  [[nodiscard]] bool provides(const TPropertyKey&) const override { return true; }
  [[nodiscard]] bool accepts(const TPropertyFile&) const override { return true; }
  void read(const TPropertyFile&, const std::vector<TPropertyKey>&, TPropertySet&, TReadBudget&) const override {}
  void rest() const override { ++rests; }
  mutable std::atomic<int> rests{0};
};

// The reader rests (its helpers go at once) when the listing has ended and every entry has
// its values; values that catch up with a listing still going on leave it reading.
TEST(PropertyColumns, TheReaderRestsOnceTheEndedListingHasAllItsValues) {
  test::TempDir dir;
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) test::writeBytes(dir.path() + "/" + name, 5);
  test::FakeColumnHost host;
  TFileListModel list;
  TFileListColumnSet columns(list);
  TColumnChoice choice(host, columns);
  auto counter = std::make_shared<RestCounter>();
  TPropertyColumnFeed feed(list, {counter});
  choice.SFLCreateColumns(nullptr);
  click(choice.clbAudio(), "Artist", true);

  feed.listingBegins();
  list.appendBatch(test::batchOf(dir.path(), {{"a.mp3"}, {"b.mp3"}}));
  ASSERT_TRUE(test::waitUntil([&] { return !feed.busy(); }));
  EXPECT_EQ(counter->rests, 0) << "rested while the listing went on";
  TSearchBatch more = test::batchOf(dir.path(), {{"c.mp3"}});
  more.folders.clear();  // announced with the first batch
  list.appendBatch(std::move(more));
  feed.listingEnded();
  ASSERT_TRUE(test::waitUntil([&] { return counter->rests > 0; }));
  EXPECT_FALSE(feed.busy());
  EXPECT_EQ(feed.filesDelivered(), 3u);
}

} // namespace
} // namespace foliant

#include <filesystem>

#include "app/columns/TOle2SummaryReader.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TDocumentPropertyProvider.h"
#include "tests/platform/props/PropsTestSupport.h"

namespace foliant {
namespace {

// The program's empty-workbook template carries both summary property sets; olefile reads
// the same author ("F") and last-saved time (2000-01-01 00:00:00 UTC) from it.
TEST(OleDocuments, SummaryThroughTheCompoundFileReader) {
  test::TempDir dir;
  const std::string book = dir.path() + "/book.xls";
  std::filesystem::copy_file(std::string(FOLIANT_SOURCE_DIR) + "/resources/xls/VUZOVIDIVAVUDEDO.xls", book);
  const TDocumentPropertyProvider documents(std::make_shared<TOle2SummaryReader>());
  const pkey::Keys& k = pkey::keys();
  const TPropertySet set = test::readWith(documents, book, {k.authors, k.lastSaved, k.title, k.pageCount});
  EXPECT_EQ(test::text(set, k.authors), "F");
  EXPECT_EQ(set.value(k.lastSaved).integer(), std::int64_t{946684800} * 1'000'000'000);
  EXPECT_EQ(set.find(k.title), nullptr);

  // A file named like a document but no compound file gives nothing.
  test::writeBytes(dir.path() + "/fake.doc", 2000);
  EXPECT_TRUE(test::readWith(documents, dir.path() + "/fake.doc", {k.authors}).empty());
  std::string summary, docSummary;
  EXPECT_FALSE(TOle2SummaryReader().readSummaryStreams(dir.path() + "/fake.doc", summary, docSummary));

  // Nor does a crafted one whose tables loop: it is refused at once, not read for minutes.
  const std::string loop = std::string(FOLIANT_SOURCE_DIR) + "/tests/fuzz/compound_file/regressions/difat-loop-256k.doc";
  EXPECT_TRUE(test::readWith(documents, loop, {k.authors, k.title}).empty());
  EXPECT_FALSE(TOle2SummaryReader().readSummaryStreams(loop, summary, docSummary));

  // A .doc whose property set is in Mac Roman (code page 10000) shows its own letters, and
  // one whose header names a mini-stream cutoff other than 4096 is damaged.
  const std::string regressions = std::string(FOLIANT_SOURCE_DIR) + "/tests/fuzz/compound_file/regressions/";
  const TPropertySet mac = test::readWith(documents, regressions + "mac-roman-title.doc", {k.title, k.authors});
  EXPECT_EQ(test::text(mac, k.title), "Caf\xC3\xA9 cr\xC3\xA8me");
  EXPECT_EQ(test::text(mac, k.authors), "Zo\xC3\xAB");
  EXPECT_TRUE(test::readWith(documents, regressions + "mini-cutoff-ffffffff-128k.doc", {k.authors, k.title}).empty());
}

} // namespace
} // namespace foliant
