// Cell notes with their comment boxes, the per-row object index, and hyperlinks: their
// stream layout, and how both follow inserted, copied and deleted rows and columns.

#include "tests/xlsAdapter/DrawingTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/Drawing.h"
#include "xlsAdapter/drawing/EscherDrawingGroup.h"
#include "xlsAdapter/drawing/escher/EscherClientDataRecord.h"
#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherSpContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherClientAnchorRecord.h"
#include "xlsAdapter/drawing/links/HLinkList.h"
#include "xlsAdapter/drawing/notes/NoteList.h"
#include "xlsAdapter/drawing/notes/RowComments.h"
#include "xlsAdapter/records/SheetInfo.h"

#include <gtest/gtest.h>

#include <random>

namespace foliant {
namespace {

using namespace xlstest;

// Both sheet indices are 0, so they match and row and column changes apply to the lists. The first
// notes test sets InsSheet to 3 and sees nothing move.
TSheetInfo OwnSheet() {
  TSheetInfo info;
  info.InsSheet = 0;
  info.FormulaSheet = 0;
  return info;
}

// Anchor rectangle for a comment box beside the cell at (col, row). It covers columns col+1 to
// col+3 and rows row to row+4, so Box(2, 5) spans columns 3 to 5 and rows 5 to 9.
TImageProperties Box(std::int32_t col, std::int32_t row) {
  TImageProperties p;
  p.FirstColumn = col + 1;
  p.FirstRow = row;
  p.LastColumn = col + 3;
  p.LastRow = row + 4;
  return p;
}

// Goes from the note's drawing record to its parent shape container and reads that shape's client
// anchor. It expects a note that has a box, and the dynamic_cast result is used without a check.
TClientAnchor BoxAnchor(const TNoteRecord& note) {
  const auto* shape = dynamic_cast<const TEscherSpContainerRecord*>(note.Dwg()->Parent());
  return shape->ClientAnchor()->GetAnchor();
}

// A drawing group, a drawing built on it, and the note and hyperlink lists of one sheet. The group
// is declared first because the drawing is constructed with its address.
struct Sheet {
  TEscherDrawingGroup group;
  TDrawing drawing{&group};
  TNoteList notes;
  THLinkList links;
  // Counts the entries of the drawing's object cache. This is 0 while no cache exists yet.
  std::size_t Objects() const { return drawing.DwgCache().ObjCache ? drawing.DwgCache().ObjCache->Count() : 0; }
};

TEST(Notes, NewNoteHoldsItsCellAndTheIdOfItsBox) {
  Sheet sheet;
  // The note goes on the last row and last column allowed, 65535 and 255.
  TNoteRecord* note = sheet.notes.AddNewComment(65535, 255, sheet.drawing, Box(0, 0), nullptr, "first note");
  // Read as words, the record holds row 0xFFFF, column 0x00FF, a zero word and the box's object id
  // 1, followed by four zero bytes.
  EXPECT_EQ(note->Data(), (TRecordData{0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(note->GetText(), "first note");
  note->SetText("changed");
  // Find returns the same record, so the text set through the pointer is seen through the list.
  EXPECT_EQ(sheet.notes.Find(65535, 255)->GetText(), "changed");
  EXPECT_EQ(sheet.Objects(), 2u);  // the note's OBJ and its text box
  EXPECT_EQ(BoxAnchor(*note).Flag, 3);

  // Each pair is one past the last allowed row or column. Row 65536 must fail with "The index
  // "65536" of the property "Row" is not in the range 0-65535".
  for (const auto& [row, col, property] : {std::tuple{65536, 0, "Row"}, std::tuple{0, 256, "Column"}}) {
    try {
      (void)TNoteRecord::CreateFromData(row, col, sheet.drawing, Box(0, 0), nullptr, "x");
      // Reached only when CreateFromData did not throw; the property name tells which case failed.
      ADD_FAILURE() << property;
    } catch (const EExcelException& e) {
      const std::string expected = std::string("The index \"") + std::to_string(row == 65536 ? row : col) +
                                   "\" of the property \"" + property + "\" is not in the range 0-" +
                                   (row == 65536 ? "65535" : "255");
      EXPECT_EQ(e.what(), expected);
    }
  }
}

TEST(Notes, NoteWithoutABoxHasNoText) {
  Sheet sheet;
  sheet.notes.AddNewComment(1, 1, sheet.drawing, Box(1, 1), nullptr, "boxed");
  // Builds a note for cell (4, 4) whose object id 99 matches no object in the drawing.
  TRecordData data = Words({4, 4, 0, 99, 0, 0});
  // 0x001C is the BIFF NOTE record type.
  auto orphan = std::make_unique<TNoteRecord>(0x001C, data);
  TNoteRecord* added = orphan.get();
  sheet.notes.AddRecord(std::move(orphan));
  // After linking, the orphan has no drawing, while the note at (1, 1) keeps its box.
  sheet.notes.LinkDrawing(sheet.drawing);
  EXPECT_EQ(added->Dwg(), nullptr);
  EXPECT_EQ(added->GetText(), "");
  // Setting text on a note without a box is ignored rather than refused.
  added->SetText("nothing happens");
  EXPECT_EQ(added->GetText(), "");
  EXPECT_EQ(sheet.notes.Find(1, 1)->GetText(), "boxed");
}

TEST(Notes, NoteAndHyperlinkMoveWhenRowsAreInsertedAbove) {
  Sheet sheet;
  TNoteRecord* note = sheet.notes.AddNewComment(5, 2, sheet.drawing, Box(2, 5), nullptr, "moves");
  // Ranges are given as left, top, right, bottom, so {2, 5, 2, 5} is the single cell at column 2,
  // row 5, the same cell as the note.
  sheet.links.Add(THLinkRecord::CreateNew({2, 5, 2, 5}, {THyperLinkType::Url, "", "", "", "http://x.org", ""}));
  const TClientAnchor before = BoxAnchor(*note);

  // Two copies of the empty row 0 inserted at row 0.
  const TSheetInfo info = OwnSheet();
  sheet.notes.InsertAndCopyRows(0, 0, 0, 2, false, info);
  // {0, 0, 255, 0} is all of row 0 across the 256 columns, inserted twice at row 0 like the notes.
  sheet.links.InsertAndCopyRange({0, 0, 255, 0}, 0, 0, 2, 0, info);

  ASSERT_NE(sheet.notes.Find(7, 2), nullptr);
  EXPECT_EQ(sheet.notes.Find(5, 2), nullptr);
  EXPECT_EQ(note->GetText(), "moves");
  const TClientAnchor after = BoxAnchor(*note);
  // Two rows inserted above move the note from row 5 to 7, and its box rows move by the same 2
  // while the columns stay.
  EXPECT_EQ(after.Row1, before.Row1 + 2);
  EXPECT_EQ(after.Row2, before.Row2 + 2);
  EXPECT_EQ(after.Col1, before.Col1);
  ASSERT_EQ(sheet.links.Count(), 1u);
  EXPECT_EQ(sheet.links.Items(0)->GetCellRange(), (TXlsCellRange{2, 7, 2, 7}));

  // A change on another sheet moves neither.
  TSheetInfo other = info;
  other.InsSheet = 3;
  // The sheet indices now differ, so neither list is changed.
  sheet.notes.ArrangeInsert(0, 1, 0, 0, other);
  sheet.links.InsertAndCopyRange({0, 0, 255, 0}, 0, 0, 1, 0, other);
  EXPECT_NE(sheet.notes.Find(7, 2), nullptr);
  EXPECT_EQ(sheet.links.Items(0)->GetCellRange().Top, 7);
}

TEST(Notes, CopiedRowsGetNotesWithBoxesOfTheirOwn) {
  Sheet sheet;
  sheet.notes.AddNewComment(3, 1, sheet.drawing, Box(1, 3), nullptr, "copy me");
  sheet.links.Add(THLinkRecord::CreateNew({1, 3, 1, 4}, {THyperLinkType::Url, "", "", "", "http://x.org", ""}));
  const TSheetInfo info = OwnSheet();
  // Rows 3 and 4 are copied twice to row 10: the copies fill rows 10-11 and 12-13. The note at row
  // 3 therefore appears at rows 10 and 12, and the original stays because the insertion point lies
  // below it.
  sheet.notes.InsertAndCopyRows(3, 4, 10, 2, false, info);
  sheet.links.InsertAndCopyRange({0, 3, 255, 4}, 10, 0, 2, 0, info);

  const TNoteRecord* original = sheet.notes.Find(3, 1);
  const TNoteRecord* first = sheet.notes.Find(10, 1);
  const TNoteRecord* second = sheet.notes.Find(12, 1);
  ASSERT_TRUE(original && first && second);
  EXPECT_EQ(first->GetText(), "copy me");
  // Each copy gets its own box and object id instead of sharing the original's.
  EXPECT_NE(first->Dwg(), original->Dwg());
  EXPECT_NE(first->ObjectId(), original->ObjectId());
  // The first copy sits 7 rows below the original (10 - 3), so its box is 7 rows lower too.
  EXPECT_EQ(BoxAnchor(*first).Row1, BoxAnchor(*original).Row1 + 7);
  // Three notes, each with an OBJ and a text box: 6 objects.
  EXPECT_EQ(sheet.Objects(), 6u);
  std::vector<std::int32_t> linkRows;
  for (std::size_t i = 0; i < sheet.links.Count(); ++i) {
    linkRows.push_back(sheet.links.Items(i)->GetCellRange().Top);
  }
  // The link spans rows 3-4, so it is copied with the block and the copies begin at rows 10 and
  // 12.
  EXPECT_EQ(linkRows, (std::vector<std::int32_t>{3, 10, 12}));

  // Deleting the rows of a copy takes its note and box along.
  sheet.notes.DeleteRows(10, 2, info);
  sheet.links.DeleteRange({0, 10, 255, 11}, 1, info, 0);
  EXPECT_EQ(sheet.notes.Find(10, 1), second);  // the second copy moved up into their place
  EXPECT_EQ(sheet.notes.Find(12, 1), nullptr);
  // Two notes remain, with two objects each.
  EXPECT_EQ(sheet.Objects(), 4u);
  ASSERT_EQ(sheet.links.Count(), 2u);
  EXPECT_EQ(sheet.links.Items(1)->GetCellRange().Top, 10);
  // Column 1 holds both remaining notes, so deleting it frees every object. TotalSize 0 means no
  // note record is left to save.
  sheet.notes.DeleteCols(1, 1, info);
  EXPECT_EQ(sheet.Objects(), 0u);
  EXPECT_EQ(sheet.notes.TotalSize(), 0);
}

TEST(Notes, CopiedSheetNotesLinkToTheCopiedDrawing) {
  Sheet source;
  source.notes.AddNewComment(2, 2, source.drawing, Box(2, 2), nullptr, "shared text");
  // The copy's drawing shares the source's drawing group.
  TDrawing copyDrawing(&source.group);
  copyDrawing.CopyFrom(source.drawing, nullptr);
  TNoteList copyNotes;
  copyNotes.CopyFrom(source.notes);
  // CopyFrom copies the note records; linking then binds them to the boxes of the copied drawing,
  // so the two Dwg pointers differ.
  copyNotes.LinkDrawing(copyDrawing);
  ASSERT_NE(copyNotes.Find(2, 2)->Dwg(), nullptr);
  EXPECT_NE(copyNotes.Find(2, 2)->Dwg(), source.notes.Find(2, 2)->Dwg());
  source.notes.Clear();  // frees the source's box only
  EXPECT_EQ(source.Objects(), 0u);
  // The copy's text is still readable from its own box after the source's box is freed.
  EXPECT_EQ(copyNotes.Find(2, 2)->GetText(), "shared text");
  copyNotes.Clear();
  // Clearing the copied notes removes their boxes from the copied drawing as well.
  EXPECT_EQ(copyDrawing.DwgCache().ObjCache->Count(), 0u);
}

TEST(Notes, DrawingFreedFirstLeavesNotesWithoutBoxes) {
  auto sheet = std::make_unique<Sheet>();
  TNoteRecord* note = sheet->notes.AddNewComment(0, 0, sheet->drawing, Box(0, 0), nullptr, "x");
  // Clearing the drawing first detaches the note: afterwards it has no drawing and reads as empty
  // text.
  sheet->drawing.Clear();
  EXPECT_EQ(note->Dwg(), nullptr);
  EXPECT_EQ(note->GetText(), "");
  sheet->notes.Clear();  // nothing left to free, nothing touched
}

TEST(Notes, RowIndexKeepsRowsInOrder) {
  TRowComments index;
  // Rows are added out of order, and row 7 is added twice. The index keeps one entry per distinct
  // row in ascending order, and a row's items stay in the order they were added.
  index.Add(7, 0);
  index.Add(3, 1);
  index.Add(7, 2);
  ASSERT_EQ(index.RowCount(), 2u);
  EXPECT_EQ(index.RowAt(0).Row(), 3);
  EXPECT_EQ(index.RowAt(1).Row(), 7);
  EXPECT_EQ(index.Items(7).Count(), 2u);
  EXPECT_EQ(index.Items(7).Items(1), 2);
  // Rows without entries all return the same shared empty list, so the addresses are equal.
  EXPECT_EQ(&index.Items(5), &index.Items(100));
  EXPECT_EQ(index.Items(5).Count(), 0u);
}

// Link bytes from offset 32 on, past the cell range and the fixed fields. Offset 28, read by the
// tests, holds the link's flag word.
TRecordData LinkTail(const THLinkRecord& link) { return TRecordData(link.Data().begin() + 32, link.Data().end()); }

// Appends each UTF-16 code unit as a word, plus a terminating zero word unless zero is false. For
// example, u"ab" gives 6 bytes.
TRecordData Utf16(std::u16string_view text, bool zero = true) {
  TRecordData out;
  for (const char16_t c : text) {
    AppendWord(out, c);
  }
  if (zero) {
    AppendWord(out, 0);
  }
  return out;
}

// Class-id bytes that begin the URL and file moniker parts of a link tail.
const TRecordData kUrlMoniker = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
const TRecordData kFileMoniker = {0x03, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};

TEST(HyperLinks, LinksAreWrittenInTheHyperlinkStreamLayout) {
  auto url = THLinkRecord::CreateNew({0, 0, 0, 0}, {THyperLinkType::Url, "", "", "", "http://a", ""});
  EXPECT_EQ(url->GetCardinal(28), 0x003u);
  EXPECT_EQ(LinkTail(*url), Concat({kUrlMoniker, Cardinals({18}), Utf16(u"http://a")}));

  auto file = THLinkRecord::CreateNew({0, 0, 0, 0}, {THyperLinkType::LocalFile, "", "", "", "..\\..\\a.txt", ""});
  EXPECT_EQ(file->GetCardinal(28), 0x001u);
  // After the file moniker comes the word 2, for the two "..\" levels taken off "..\..\a.txt".
  // Then follow the length 6 of "a.txt" plus its zero as single bytes, those bytes, a fixed
  // cardinal, 20 zero bytes, and a zero length showing that no Unicode path follows.
  TRecordData expectedFile = Concat({kFileMoniker, Words({2}), Cardinals({6}), {'a', '.', 't', 'x', 't', 0},
                                     Cardinals({0xDEADFFFF}), TRecordData(20, 0), Cardinals({0})});
  EXPECT_EQ(LinkTail(*file), expectedFile);

  const std::string widePath = "d\\\xD0\x96.txt";  // d\Ж.txt
  auto wide = THLinkRecord::CreateNew({0, 0, 0, 0}, {THyperLinkType::LocalFile, "", "", "", widePath, ""});
  const TRecordData wideTail = LinkTail(*wide);
  // Offset of the Unicode part: 16 moniker bytes, the 2-byte level word, the 4-byte length, 8 path
  // bytes (7 characters plus zero), then 4 + 20 fixed bytes.
  const std::size_t unicodePart = 16 + 2 + 4 + 8 + 24;
  // The Unicode block size, 20, covers the 4-byte length, the 2-byte word and the 14 bytes of the
  // 7 UTF-16 characters.
  EXPECT_EQ(GetCardinal(wideTail, unicodePart), 7u * 2 + 6);
  EXPECT_EQ(GetCardinal(wideTail, unicodePart + 4), 7u * 2);
  EXPECT_EQ(GetWord(wideTail, unicodePart + 8), 3);

  auto place = THLinkRecord::CreateNew({0, 0, 0, 0}, {THyperLinkType::CurrentWorkbook, "", "", "Sheet1!A1", "", ""});
  EXPECT_EQ(place->GetCardinal(28), 0x008u);
  // A location inside the workbook has no moniker. Its length 10 counts characters (9 plus the
  // zero), whereas the URL length counts bytes.
  EXPECT_EQ(LinkTail(*place), Concat({Cardinals({10}), Utf16(u"Sheet1!A1")}));

  auto unc = THLinkRecord::CreateNew({0, 0, 0, 0}, {THyperLinkType::UncPath, "", "", "", "\\\\srv\\s", ""});
  EXPECT_EQ(unc->GetCardinal(28), 0x103u);

  // Reading each link and creating a new one from the result must reproduce the same bytes.
  for (const auto* link : {url.get(), file.get(), wide.get(), place.get(), unc.get()}) {
    const THyperLink read = link->GetHyperLink();
    EXPECT_EQ(THLinkRecord::CreateNew({0, 0, 0, 0}, read)->Data(), link->Data());
  }
  EXPECT_EQ(file->GetHyperLink().Text, "..\\..\\a.txt");
  // The relative path comes back with its "..\" prefixes, and the wide path comes back as UTF-8.
  EXPECT_EQ(wide->GetHyperLink().Text, widePath);
}

TEST(HyperLinks, DescriptionFrameLocationAndTipRoundTrip) {
  const THyperLink full{THyperLinkType::Url, "Desc \xC3\xA9", "_blank", "anchor", "http://x.org/\xD0\x96", "tip"};
  auto link = THLinkRecord::CreateNew({1, 2, 3, 4}, full);
  // Each part that is present adds its own flag bits to the URL's 0x003.
  EXPECT_EQ(link->GetCardinal(28), 0x003u | 0x014 | 0x080 | 0x008);
  EXPECT_EQ(link->GetHyperLink(), full);
  ASSERT_NE(link->ScreenTip(), nullptr);

  // The tip is written with the link's range, even after the link moved.
  link->SetCellRange({5, 6, 7, 8});
  TMemoryByteSink sink;
  link->SaveToStream(sink);
  const auto& bytes = sink.Bytes();
  // The tip record follows the main record, which takes its 4-byte header plus its data.
  const std::size_t tip = 4 + link->Data().size();
  EXPECT_EQ(GetWord(bytes, tip), 0x0800);
  // Past the tip's 4-byte header, the words are 0x0800 and the moved range {5, 6, 7, 8}. That
  // range is written as top 6, bottom 8, left 5, right 7.
  EXPECT_EQ(TRecordData(bytes.begin() + tip + 4, bytes.begin() + tip + 14), Words({0x0800, 6, 8, 5, 7}));
  // The link's size includes its tip record.
  EXPECT_EQ(link->TotalSize(), static_cast<std::int64_t>(bytes.size()));

  // Empty parts are left out: their flags clear, an empty hint takes the tip away.
  THyperLink plain = full;
  plain.Description.clear();
  plain.Hint.clear();
  link->SetHyperLink(plain);
  // With the description and hint removed, the description's flag bits are clear.
  EXPECT_EQ(link->GetCardinal(28) & 0x014, 0u);
  EXPECT_EQ(link->ScreenTip(), nullptr);
  EXPECT_EQ(link->GetHyperLink(), plain);
}

TEST(HyperLinks, UnreadableLinksFailCleanly) {
  // A description announced past the end of the data.
  TRecordData data(32, 0);
  // Flag 0x14 announces a description.
  SetCardinal(data, 28, 0x14);
  // The description's length is 1000 characters, but only "ab" and a zero follow.
  data = Concat({data, Cardinals({1000}), Utf16(u"ab")});
  THLinkRecord cut(0x01B8, data);
  EXPECT_THROW((void)cut.GetHyperLink(), EExcelException);
  // A moniker of another kind: what follows it is not guessed at.
  TRecordData other(32, 0);
  SetCardinal(other, 28, 0x009);
  // A 16-byte id that matches neither known moniker.
  other = Concat({other, TRecordData(16, 0x42), Cardinals({4}), Utf16(u"x")});
  THLinkRecord unknown(0x01B8, other);
  const THyperLink read = unknown.GetHyperLink();
  // The link reads as a workbook location with an empty location instead of decoding the bytes
  // that follow.
  EXPECT_EQ(read.LinkType, THyperLinkType::CurrentWorkbook);
  EXPECT_EQ(read.Location, "");
}

// Links of random bytes with every combination of flags: read, or refused cleanly (run
// under ASan).
TEST(HyperLinks, RandomLinkDataNeverReadsOutOfRange) {
  // The fixed seed makes all 5000 rounds repeat exactly from run to run.
  std::mt19937 random(77);
  const TRecordData monikers[] = {kUrlMoniker, kFileMoniker, {}};
  for (int round = 0; round < 5000; ++round) {
    TRecordData data(32, 0);
    // Random flags within the low nine bits.
    SetCardinal(data, 28, random() & 0x1FF);
    if ((random() & 1) != 0) {
      // In about half the rounds, an extra leading cardinal from 0 to 7.
      AppendCardinal(data, random() % 8);
    }
    const TRecordData& moniker = monikers[random() % 3];
    data.insert(data.end(), moniker.begin(), moniker.end());
    const std::size_t tail = random() % 80;
    for (std::size_t i = 0; i < tail; ++i) {
      // Three bytes in four are values 0 to 5, so the lengths they form are small and often fit
      // the data; the rest are fully random.
      data.push_back(static_cast<std::uint8_t>(random() % 4 == 0 ? random() : random() % 6));
    }
    THLinkRecord link(0x01B8, data);
    // Exceptions from either the read or the rewrite are accepted. The test only requires that no
    // access goes past the data.
    try {
      const THyperLink read = link.GetHyperLink();
      (void)THLinkRecord::CreateNew({0, 0, 0, 0}, read);
    } catch (const EExcelException&) {
    }
  }
}

TEST(HyperLinks, ListIsSavedInRowThenColumnOrder) {
  THLinkList links;
  const THyperLink link{THyperLinkType::CurrentWorkbook, "", "", "A1", "", ""};
  // The links are added out of row order.
  for (const TXlsCellRange& range : {TXlsCellRange{3, 9, 3, 9}, TXlsCellRange{5, 2, 5, 2}, TXlsCellRange{1, 9, 1, 9}}) {
    links.Add(THLinkRecord::CreateNew(range, link));
  }
  TMemoryByteSink sink;
  links.SaveToStream(sink);
  std::vector<std::pair<std::uint16_t, std::uint16_t>> cells;
  // Each record is a 2-byte type and a 2-byte length followed by the data, so the next record
  // starts 4 + length bytes on. The words at +4 and +8 are the first row and the first column.
  for (std::size_t at = 0; at < sink.Bytes().size(); at += 4 + GetWord(sink.Bytes(), at + 2)) {
    cells.emplace_back(GetWord(sink.Bytes(), at + 4), GetWord(sink.Bytes(), at + 8));
  }
  EXPECT_EQ(cells, (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{2, 5}, {9, 1}, {9, 3}}));
  EXPECT_EQ(links.TotalSize(), static_cast<std::int64_t>(sink.Bytes().size()));
  // Rows 0 to 5 across all columns contain only the row 2 link, which sorts first.
  EXPECT_EQ(links.TotalRangeSize({0, 0, 255, 5}), links.Items(0)->TotalSize());
}

TEST(HyperLinks, DeletedRowsTakeInnerLinksAndShrinkOthers) {
  THLinkList links;
  const THyperLink link{THyperLinkType::CurrentWorkbook, "", "", "A1", "", ""};
  for (const TXlsCellRange& range : {TXlsCellRange{0, 4, 0, 5},   // inside rows 4-6: goes
                                     TXlsCellRange{0, 2, 0, 5},   // ends inside: ends above them
                                     TXlsCellRange{0, 5, 0, 9},   // begins inside: begins at row 4
                                     TXlsCellRange{0, 8, 0, 8}}) {
    links.Add(THLinkRecord::CreateNew(range, link));
  }
  // Deletes rows 4 to 6, three rows. Ranges inside them go; a range ending inside ends at 3; a
  // range from 5 to 9 becomes 4 to 6; and row 8 moves up to 5. The remaining links keep their
  // order.
  links.DeleteRange({0, 4, 255, 6}, 1, OwnSheet(), 0);
  std::vector<TXlsCellRange> ranges;
  for (std::size_t i = 0; i < links.Count(); ++i) {
    ranges.push_back(links.Items(i)->GetCellRange());
  }
  EXPECT_EQ(ranges, (std::vector<TXlsCellRange>{{0, 2, 0, 3}, {0, 4, 0, 6}, {0, 5, 0, 5}}));

  // Rows pushed past the sheet's last row.
  THLinkList bottom;
  bottom.Add(THLinkRecord::CreateNew({0, 65535, 0, 65535}, link));
  try {
    // Inserting a row above the last row would push the link to row 65536.
    bottom.InsertAndCopyRange({0, 0, 255, 0}, 0, 0, 1, 0, OwnSheet());
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_EQ(e.MessageId(), TXlsMessage::TooManyEntries);
  }
}

} // namespace
} // namespace foliant
