// The BIFF records behind drawing objects: OBJ records the program makes, TXO texts with
// their CONTINUE records, embedded charts and the AI formulas that follow copied cells.

#include "tests/xlsAdapter/DrawingTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/chart/ChartRecords.h"
#include "xlsAdapter/drawing/chart/ChartSubstream.h"
#include "xlsAdapter/drawing/client/MsObj.h"
#include "xlsAdapter/drawing/client/TXO.h"
#include "xlsAdapter/records/SheetInfo.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using namespace xlstest;

std::vector<TRecordData> ContinueParts(const TTXORecord& txo) {
  std::vector<TRecordData> parts;
  for (const TBaseRecord* part = txo.Continue(); part != nullptr; part = part->Continue()) {
    parts.push_back(part->Data());
  }
  return parts;
}

TEST(DrawingClientData, TextsAreStoredWithTheirRunsInContinueRecords) {
  auto txo = TTXO::CreateEmpty();
  txo->SetText("Hello");
  EXPECT_EQ(txo->Record()->GetWord(10), 5);
  EXPECT_EQ(txo->Record()->GetWord(12), 16);
  TRecordData runs(16, 0);
  SetWord(runs, 8, 5);
  EXPECT_EQ(ContinueParts(*txo->Record()), (std::vector<TRecordData>{{0, 'H', 'e', 'l', 'l', 'o'}, runs}));
  std::string text;
  std::vector<TTextRun> readRuns;
  txo->GetText(text, readRuns);
  EXPECT_EQ(text, "Hello");
  EXPECT_EQ(readRuns, (std::vector<TTextRun>{{0, 0}, {5, 0}}));

  txo->SetText("\xD0\x96z");  // Жz: a character above 255 makes the text UTF-16
  const auto wide = ContinueParts(*txo->Record());
  EXPECT_EQ(wide[0], (TRecordData{1, 0x16, 0x04, 'z', 0}));
  EXPECT_EQ(txo->GetText(), "\xD0\x96z");

  txo->SetText("");
  EXPECT_EQ(txo->Record()->GetWord(10), 0);
  EXPECT_EQ(txo->Record()->GetWord(12), 0);
  EXPECT_EQ(txo->Record()->Continue(), nullptr);
  EXPECT_EQ(txo->TotalSize(), 4 + 18);
}

TEST(DrawingClientData, LongTextsGoOnInFurtherContinueRecords) {
  for (const std::string& text : {std::string(10000, 'a'), [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) {
           s += "\xD0\x96";
         }
         return s;
       }()}) {
    auto txo = TTXO::CreateEmpty();
    txo->SetText(text);
    const auto parts = ContinueParts(*txo->Record());
    ASSERT_EQ(parts.size(), 3u);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
      EXPECT_LE(parts[i].size(), 8224u);
    }
    EXPECT_EQ(parts[0].size(), 8224u - (parts[0][0] == 1 ? 1 : 0));
    EXPECT_EQ(parts[1][0], parts[0][0]);  // each part has its own option byte
    EXPECT_EQ(txo->GetText(), text);
  }
  auto txo = TTXO::CreateEmpty();
  try {
    txo->SetText(std::string(70000, 'a'));
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_EQ(e.MessageId(), TXlsMessage::TooManyEntries);
  }
}

TEST(DrawingClientData, NewObjectsTakeTheNextIdAndTheirTemplate) {
  std::uint16_t maxId = 4;
  const auto picture = TMsObj::CreateEmptyPicture(maxId);
  EXPECT_EQ(picture->GetId(), 5);
  EXPECT_EQ(maxId, 5);
  EXPECT_EQ(picture->ObjRecord()->Data().size(), 38u);
  EXPECT_EQ(picture->ObjRecord()->ObjectKind(), 8);
  const auto note = TMsObj::CreateEmptyNote(maxId);
  EXPECT_EQ(note->ObjRecord()->Data().size(), 52u);
  EXPECT_EQ(note->GetId(), 6);
  const auto dropDown = TMsObj::CreateEmptyAutoFilter(maxId);
  EXPECT_EQ(dropDown->ObjRecord()->Data().size(), 70u);
  EXPECT_TRUE(dropDown->IsAutoFilter());
  EXPECT_FALSE(picture->IsAutoFilter());
  EXPECT_EQ(dropDown->TotalSize(), 74);

  TMsObj empty;
  TMemoryByteSink sink;
  EXPECT_THROW(empty.SaveToStream(sink), EExcelException);
  EXPECT_THROW((void)empty.TotalSize(), EExcelException);
}

// Loads an object from the records that follow its OBJ in a stream.
std::unique_ptr<TMsObj> LoadObject(const TRecordData& stream, TRecordHeader& header) {
  TMemoryByteSource source(stream);
  ReadRecordHeader(source, header);
  auto object = std::make_unique<TMsObj>();
  object->LoadFromStream(source, header, CreateRecordFromStream(source, header), nullptr);
  return object;
}

TEST(DrawingClientData, ObjectsWithOleDataCannotBeCopied) {
  TRecordData obj = Words({0x0015, 18, 8, 3, 0});
  obj.resize(22, 0);
  obj = Concat({obj, Words({0x0009, 2, 0}), Words({0, 0})});
  TRecordData stream;
  AppendRecord(stream, 0x005D, obj);
  AppendRecord(stream, kEofRecordId, {});
  TRecordHeader header;
  const auto object = LoadObject(stream, header);
  EXPECT_TRUE(object->HasOleData());
  try {
    (void)object->Clone();
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Can't copy OLE objects embedded on a sheet");
  }
}

// A chart object: OBJ kind 5, then the chart's BOF, a block with two AI records (a series
// on $B$3 and a title typed as text), END and EOF; the EOF carries more drawing bytes.
TRecordData ChartObjectStream() {
  TRecordData stream = ObjRecord(5, 7);
  AppendRecord(stream, kBofRecordId, Words({0x0600, 0x0020, 0, 0, 0, 0, 0, 0}));
  AppendRecord(stream, kChartBeginRecordId, {});
  AppendRecord(stream, kChartBeginRecordId, {});
  AppendRecord(stream, kChartAIRecordId, Concat({Words({0x0201, 0, 0, 5}), TRecordData{0x24, 2, 0, 1, 0}}));
  AppendRecord(stream, kChartEndRecordId, {});
  AppendRecord(stream, kChartAIRecordId, Words({0x0100, 0, 0, 0}));
  AppendRecord(stream, kChartEndRecordId, {});
  AppendRecord(stream, kEofRecordId, {});
  AppendRecord(stream, kContinueRecordId, TRecordData{9, 9, 9});
  AppendRecord(stream, kEofRecordId, {});
  return stream;
}

TEST(DrawingClientData, EmbeddedChartIsKeptWithItsSeriesLinks) {
  const TRecordData stream = ChartObjectStream();
  TRecordHeader header;
  const auto object = LoadObject(stream, header);
  ASSERT_NE(object->Chart(), nullptr);
  EXPECT_EQ(header.Id, kEofRecordId);  // the chart's EOF was taken, the next one is due
  const auto trailing = object->TakeTrailingContinue();
  ASSERT_NE(trailing, nullptr);
  EXPECT_EQ(trailing->Data(), (TRecordData{9, 9, 9}));

  // Saved: the OBJ and the chart, as read (without the CONTINUE the drawing took).
  TMemoryByteSink sink;
  object->SaveToStream(sink);
  const std::size_t withoutTail = stream.size() - (4 + 3) - 4;
  EXPECT_EQ(sink.Bytes(), TRecordData(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(withoutTail)));
  EXPECT_EQ(object->TotalSize(), static_cast<std::int64_t>(withoutTail));

  // A copy carries its own chart; copying moves the series by the offsets, absolute
  // references too; the text title is never touched.
  auto copy = object->Clone();
  copy->AdjustForCopy(2, 1);
  auto* chart = dynamic_cast<TMsObj&>(*copy).Chart();
  ASSERT_EQ(chart->Records().AICache().size(), 2u);
  EXPECT_EQ(TRecordData(chart->Records().AICache()[0]->Data().begin() + 8, chart->Records().AICache()[0]->Data().end()),
            (TRecordData{0x24, 4, 0, 2, 0}));
  EXPECT_EQ(chart->Records().AICache()[1]->Data(), Words({0x0100, 0, 0, 0}));
  EXPECT_EQ(object->Chart()->Records().AICache()[0]->Data()[9], 2);  // the original stays

  // Inserting rows above the series on its sheet moves it.
  TSheetInfo info;
  info.InsSheet = 0;
  info.FormulaSheet = 0;
  copy->AdjustForInsert(0, 3, info, 0, 0);
  EXPECT_EQ(chart->Records().AICache()[0]->Data()[9], 7);

  // A record taken out of the list leaves the cache.
  const std::int64_t index = chart->Records().IndexOf(chart->Records().AICache()[0]);
  chart->Records().Delete(static_cast<std::size_t>(index));
  EXPECT_EQ(chart->Records().AICache().size(), 1u);
}

TEST(DrawingClientData, PictureObjectKeepsItsImageData) {
  TRecordData stream = ObjRecord(8, 2);
  AppendRecord(stream, 0x007F, TRecordData{1, 2, 3, 4});
  AppendRecord(stream, kEofRecordId, {});
  TRecordHeader header;
  const auto object = LoadObject(stream, header);
  ASSERT_NE(object->ImData(), nullptr);
  EXPECT_EQ(header.Id, kEofRecordId);
  TMemoryByteSink sink;
  object->Clone()->SaveToStream(sink);
  EXPECT_EQ(sink.Bytes(), TRecordData(stream.begin(), stream.end() - 4));
}

} // namespace
} // namespace foliant
