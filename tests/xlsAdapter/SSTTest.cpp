// The shared string table: splitting into CONTINUE records, EXTSST, reference counts,
// Unicode round trips, and LABELSST cells.

#include "tests/xlsAdapter/RecordTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/strings/SST.h"
#include "xlsAdapter/strings/StringRecords.h"

#include <gtest/gtest.h>

#include <random>

namespace foliant {
namespace {

// WrittenRecord holds one record as written, with its 4-byte header split into the id and the data
// that follows.
struct WrittenRecord {
  std::uint16_t id;
  TRecordData data;
};

// Save writes the table, checks that the byte count equals TotalSize, and splits the bytes into
// records by their size words.
std::vector<WrittenRecord> Save(TSST& sst) {
  TMemoryByteSink sink;
  sst.SaveToStream(sink);
  EXPECT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), sst.TotalSize());
  std::vector<WrittenRecord> records;
  const auto& bytes = sink.Bytes();
  for (std::size_t at = 0; at < bytes.size();) {
    const std::uint16_t size = GetWord(bytes, at + 2);
    records.push_back({GetWord(bytes, at), TRecordData(bytes.begin() + at + 4, bytes.begin() + at + 4 + size)});
    at += 4 + size;
  }
  return records;
}

// Saves the table and reads it into Loaded through the record factory, the way the globals
// read it.
void SaveAndLoad(TSST& sst, TSST& loaded) {
  TMemoryByteSink sink;
  sst.SaveToStream(sink);
  TRecordData stream = sink.Bytes();
  xlstest::AppendRecord(stream, kEofRecordId, {});
  // The factory chains the CONTINUE records to the SST record, so records[0] alone carries the
  // whole table into LoadFromRecord.
  auto records = xlstest::ReadRecords(stream);
  loaded.LoadFromRecord(*records[0]);
}

// Reload lists the texts of the table after a save and load, in the loaded table's entry order.
std::vector<std::u16string> Reload(TSST& sst) {
  TSST loaded;
  SaveAndLoad(sst, loaded);
  std::vector<std::u16string> texts;
  for (std::size_t i = 0; i < loaded.Count(); ++i) {
    texts.push_back(loaded.Text16(loaded.EntryAt(i)));
  }
  return texts;
}

// Worked split: the SST data holds 8 bytes before the string, a 2-byte count, an option byte and
// 8,213 characters, 8 + 3 + 8,213 = 8,224. The CONTINUE restarts with its own option byte and
// carries the remaining 787 characters, and EXTSST comes last.
TEST(XlsSST, LongEightBitTextContinuesWithAFreshOptionByte) {
  TSST sst;
  (void)sst.AddString(std::u16string(9000, u'x'));
  const auto records = Save(sst);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].id, 0x00FC);
  EXPECT_EQ(records[0].data.size(), 8224u);             // ends exactly at 8,228 bytes
  EXPECT_EQ(GetWord(records[0].data, 8), 9000);          // the character count
  EXPECT_EQ(records[0].data.size() - 11, 8213u);         // characters in the SST record
  EXPECT_EQ(records[1].id, kContinueRecordId);
  EXPECT_EQ(records[1].data[0], 0x00);                   // the option byte
  EXPECT_EQ(records[1].data.size() - 1, 787u);
  EXPECT_EQ(records[2].id, 0x00FF);
  EXPECT_EQ(Reload(sst), (std::vector<std::u16string>{std::u16string(9000, u'x')}));
}

// The first record keeps the 4,999 plain characters in 8-bit form and ends there, well short of
// 8,224 bytes. The CONTINUE opens with option 0x01 and carries U+0416 as two bytes.
TEST(XlsSST, SixteenBitTextSwitchesWidthAtTheBreak) {
  std::u16string text(4999, u'a');
  text += u'\u0416';
  TSST sst;
  (void)sst.AddString(text);
  const auto records = Save(sst);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].data.size(), 8u + 3 + 4999);  // 8-bit while the characters allow
  EXPECT_EQ(records[0].data[10], 0x00);
  EXPECT_EQ(records[1].data, (TRecordData{0x01, 0x16, 0x04}));
  EXPECT_EQ(Reload(sst), (std::vector<std::u16string>{text}));
}

// The texts include a surrogate pair and a 5,001-unit 16-bit text that must cross a record break.
// The lists are compared sorted, so the test does not depend on entry order.
TEST(XlsSST, UnicodeRoundTripsExactly) {
  const std::vector<std::u16string> texts = {u"\u00E9t\u00E9", u"\u0416\u0443\u0440\u043D\u0430\u043B", u"\u6F22\u5B57",
                                             u"smile \U0001F600", std::u16string(5000, u'\u6F22') + u"\U0001F600"};
  TSST sst;
  for (const auto& text : texts) {
    (void)sst.AddString(text);
  }
  auto reloaded = Reload(sst);
  std::sort(reloaded.begin(), reloaded.end());
  auto expected = texts;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(reloaded, expected);
}

TEST(XlsSST, ExtSstBuckets) {
  // The first EXTSST word is strings per bucket, then 8 bytes per bucket. 20 strings at 8 per
  // bucket need 3 buckets, 2,000 at 16 need 125, and an empty table writes the word 8 with no
  // buckets, 2 bytes.
  for (const auto& [count, perBucket, buckets] : {std::tuple{20, 8, 3}, std::tuple{2000, 16, 125}, std::tuple{0, 8, 0}}) {
    TSST sst;
    for (int i = 0; i < count; ++i) {
      (void)sst.AddString("text " + std::to_string(i));
    }
    const auto records = Save(sst);
    const auto& extSst = records.back();
    ASSERT_EQ(extSst.id, 0x00FF);
    EXPECT_EQ(GetWord(extSst.data, 0), perBucket) << count;
    EXPECT_EQ(extSst.data.size(), 8u * buckets + 2) << count;
  }
}

TEST(XlsSST, SizesMatchTheBytesForMixedTablesAndRunsAreNeverCut) {
  std::mt19937 random(7);
  TSST sst;
  // Lengths run from 1 to 300, every seventh text ends in a 16-bit character, and every fifth text
  // carries formatting runs every 3 characters up to 40. This forces record breaks at many points,
  // each of which must keep data within 8,224 bytes and keep runs intact.
  for (int i = 0; i < 3000; ++i) {
    std::u16string text(random() % 300 + 1, u'a' + i % 26);
    if (i % 7 == 0) {
      text += u'\u0416';
    }
    std::vector<TRichRun> runs;
    if (i % 5 == 0) {
      for (std::uint16_t r = 0; r < text.size() && r < 40; r += 3) {
        runs.push_back({r, static_cast<std::uint16_t>(r % 4)});
      }
    }
    (void)sst.AddString(text, runs);
  }
  const auto records = Save(sst);  // checks size == bytes
  for (const auto& record : records) {
    EXPECT_LE(record.data.size(), 8224u);
  }
  // Every entry reads back with its runs.
  TSST loaded;
  SaveAndLoad(sst, loaded);
  ASSERT_EQ(loaded.Count(), sst.Count());
  for (std::size_t i = 0; i < sst.Count(); ++i) {
    ASSERT_EQ(loaded.Text16(loaded.EntryAt(i)), sst.Text16(sst.EntryAt(i)));
    ASSERT_EQ(loaded.Runs(loaded.EntryAt(i)), sst.Runs(sst.EntryAt(i)));
  }
}

TEST(XlsSST, ReferenceCountsAre32Bits) {
  TSST sst;
  // Adding the same text 70,000 times returns one entry whose count passes 65,535. After 65,536
  // releases it still holds 4,464 references, so RemoveUnreferenced keeps it, and the first 32-bit
  // word of the SST data is that 4,464.
  const auto entry = sst.AddString("shared");
  for (int i = 1; i < 70000; ++i) {
    ASSERT_EQ(sst.AddString("shared"), entry);
  }
  EXPECT_EQ(sst.RefCount(entry), 70000u);
  for (int i = 0; i < 65536; ++i) {
    sst.ReleaseRef(entry);
  }
  sst.RemoveUnreferenced();
  ASSERT_EQ(sst.Count(), 1u);
  EXPECT_EQ(sst.Text(sst.EntryAt(0)), "shared");
  const auto records = Save(sst);
  EXPECT_EQ(GetCardinal(records[0].data, 0), 70000u - 65536u);
}

TEST(XlsSST, LabelCellsShareEntriesAndUnusedTextsAreDropped) {
  TSST sst;
  // Cells with the same text share one entry, and each holder adds a reference, including a clone.
  // Setting a number stores its text in another entry and releases the old one, and destroying a
  // cell releases its reference.
  auto first = TLabelSSTRecord::CreateFromData(0, 0, 15, sst);
  auto second = TLabelSSTRecord::CreateFromData(1, 0, 15, sst);
  first->SetValue(TXlsValue::Text("same"));
  second->SetValue(TXlsValue::Text("same"));
  ASSERT_EQ(first->Entry(), second->Entry());
  EXPECT_EQ(sst.RefCount(first->Entry()), 2u);
  const auto clone = first->Clone();
  EXPECT_EQ(sst.RefCount(first->Entry()), 3u);
  second->SetValue(TXlsValue::Double(2.5));  // the value as text
  EXPECT_EQ(second->GetValue(), TXlsValue::Text("2.5"));
  EXPECT_EQ(sst.RefCount(first->Entry()), 2u);
  first.reset();
  EXPECT_EQ(sst.RefCount(dynamic_cast<TLabelSSTRecord&>(*clone).Entry()), 1u);

  // Once its only cell is destroyed, "gone" has no references and RemoveUnreferenced drops it.
  auto gone = TLabelSSTRecord::CreateFromData(2, 0, 15, sst);
  gone->SetValue(TXlsValue::Text("gone"));
  gone.reset();
  sst.RemoveUnreferenced();
  EXPECT_EQ(sst.Count(), 2u);  // "same" and "2.5"

  // Saving the table numbers the entries; the cells write the numbers.
  (void)Save(sst);
  const TRecordData saved = xlstest::Saved(*second);
  // The cell's 32-bit index sits after its 4-byte header and 6 bytes of row, column and format,
  // and it must equal the number Save gave the entry.
  EXPECT_EQ(GetCardinal(saved, 4 + 6), sst.SavedIndex(second->Entry()));
}

TEST(XlsSST, LoadedCellsAttachByIndexWithinTheTable) {
  TSST sst;
  (void)sst.AddString("only");
  // The words after the format give the table index as 32 bits. Index 0 attaches to "only", and
  // index 1 is past the end of a one-entry table, so attaching throws.
  TLabelSSTRecord inRange(kLabelSstRecordId, xlstest::Words({0, 0, 15, 0, 0}));
  inRange.AttachToSST(sst);
  EXPECT_EQ(inRange.GetValue(), TXlsValue::Text("only"));
  TLabelSSTRecord beyond(kLabelSstRecordId, xlstest::Words({0, 0, 15, 1, 0}));
  EXPECT_THROW(beyond.AttachToSST(sst), EExcelException);
}

} // namespace
} // namespace foliant
