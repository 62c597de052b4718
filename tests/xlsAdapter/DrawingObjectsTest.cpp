// A sheet's drawing objects: shape-id clusters, pictures shared through the picture store,
// anchors under deleted, inserted and copied rows and changed sizes, solver rules, copies
// of a whole drawing.

#include "tests/xlsAdapter/CellStoreTestSupport.h"
#include "tests/xlsAdapter/DrawingTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/Drawing.h"
#include "xlsAdapter/drawing/EscherDrawingGroup.h"
#include "xlsAdapter/drawing/SheetLayoutMeasure.h"
#include "xlsAdapter/drawing/SheetMeasure.h"
#include "xlsAdapter/drawing/client/MsObj.h"
#include "xlsAdapter/drawing/escher/EscherBSERecord.h"
#include "xlsAdapter/drawing/escher/EscherBStoreRecord.h"
#include "xlsAdapter/drawing/escher/EscherClientDataRecord.h"
#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherDgRecord.h"
#include "xlsAdapter/drawing/escher/EscherDggRecord.h"
#include "xlsAdapter/drawing/escher/EscherRuleRecords.h"
#include "xlsAdapter/drawing/escher/EscherSolverContainerRecord.h"
#include "xlsAdapter/drawing/picture/Md5Stream.h"
#include "xlsAdapter/records/SheetInfo.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using namespace xlstest;

// Column widths and row heights of a test sheet (defaults for the others).
class TTestSheet final : public TSheetMeasure {
public:
  // Looks the index up in the map for its axis and falls back to 2048 for a column width or 255
  // for a row height, so setting m_widths[0] = 4096 changes only column 0 while every other column
  // still reports 2048.
  std::int64_t CellSize(TSheetAxis axis, std::int32_t index) const override {
    const auto& sizes = axis == TSheetAxis::Columns ? m_widths : m_heights;
    const auto found = sizes.find(index);
    if (found != sizes.end()) {
      return found->second;
    }
    return axis == TSheetAxis::Columns ? 2048 : 255;
  }
  // Keyed by 0-based column (m_widths) or row (m_heights) index; tests write to these after
  // anchors are placed and then ask the drawing to recompute positions.
  std::map<std::int32_t, std::int64_t> m_widths;
  std::map<std::int32_t, std::int64_t> m_heights;
};

// Both sheet numbers are 0, so row changes made with this info count as changes to the drawing's
// own sheet; the insert test below sets InsSheet to 1 to show that another sheet's change moves
// nothing.
TSheetInfo OwnSheet() {
  TSheetInfo info;
  info.InsSheet = 0;
  info.FormulaSheet = 0;
  return info;
}

// Two different byte runs used as picture contents: equal bytes give one store entry, different
// bytes give separate entries.
const TRecordData kPng = {0x89, 'P', 'N', 'G', 1, 2, 3};
const TRecordData kJpeg = {0xFF, 0xD8, 0xFF, 9, 9};

// Writes the picture at the given drawing index into a memory sink and returns its bytes, with the
// picture's type passed back through the reference.
TRecordData PictureOf(const TDrawing& drawing, std::size_t index, TXlsPictureType& type) {
  TMemoryByteSink sink;
  drawing.GetPicture(index, sink, type);
  return sink.Bytes();
}

// The constructor calls EnsureDrawingGroup so the cache's BStore and Dgg exist; Store() and Dgg()
// dereference them without a check and rely on that.
struct Workbook {
  TEscherDrawingGroup group;
  TTestSheet sheet;
  Workbook() { group.EnsureDrawingGroup(); }
  TEscherBStoreRecord& Store() { return *group.GetRecordCache()->BStore; }
  TEscherDggRecord& Dgg() { return *group.GetRecordCache()->Dgg; }
};

TEST(DrawingObjects, DrawingsTakeShapeIdsFromTheirOwnClusters) {
  Workbook book;
  TDrawing first(&book.group);
  first.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 0, 1, 1));
  TDrawing second(&book.group);
  second.AddComment(xlstest::ImageBox(1, 1, 3, 4), &book.sheet);

  // The first cluster starts at 1024: the patriarch holds 1024 and the picture 1025; the second
  // drawing's cluster starts at 2048, so its comment is 2049 and the largest id plus one is 2050;
  // the four saved shapes are the two patriarchs, the picture and the comment.
  EXPECT_EQ(first.DwgCache().Dg->DrawingId(), 1u);
  EXPECT_EQ(first.DwgCache().Dg->LastShapeId(), 1025u);  // the patriarch took 1024
  EXPECT_EQ(second.DwgCache().Dg->DrawingId(), 2u);
  EXPECT_EQ(second.DwgCache().Dg->LastShapeId(), 2049u);
  EXPECT_EQ(book.Dgg().ClusterIdCount(), 3u);
  EXPECT_EQ(book.Dgg().ShapeIdMax(), 2050u);
  EXPECT_EQ(book.Dgg().ShapesSaved(), 4u);
  EXPECT_EQ(book.Dgg().DrawingsSaved(), 2u);

  // Freeing a drawing frees its cluster: the next drawing takes it, with a new id.
  first.Clear();
  // After Clear, cluster 0 is owned by no drawing, so the third drawing reuses ids from 1024 up
  // while taking drawing id 3, the next number after 2.
  EXPECT_EQ(book.Dgg().ClusterDrawing(0), 0u);
  TDrawing third(&book.group);
  third.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 0, 1, 1));
  EXPECT_EQ(third.DwgCache().Dg->DrawingId(), 3u);
  EXPECT_EQ(third.DwgCache().Dg->LastShapeId(), 1025u);
}

TEST(DrawingObjects, TheShapeAfterAFullClusterOpensANewOne) {
  TEscherDwgGroupCache cache;
  auto dgg = TEscherDggRecord::CreateNew(&cache, nullptr, nullptr);
  std::uint32_t drawing = 0;
  std::uint32_t id = 0;
  // The first drawing takes drawing number 1 and the first id of its cluster, 1024, which is the
  // patriarch's id.
  dgg->NewDrawing(drawing, id);
  EXPECT_EQ(drawing, 1u);
  EXPECT_EQ(id, 1024u);
  // Each call returns the next id after the one passed in; after these 1024 calls the last id is
  // 2047, the last one the first 1024-id cluster holds.
  std::uint32_t last = id + 1;
  for (int i = 0; i < 1024; ++i) {
    last = dgg->NewShapeId(drawing, last);
  }
  EXPECT_EQ(last, 2047u);
  // One more shape overflows into 2048: a second cluster (index 1) is opened for drawing 1 with
  // one id used, so the next drawing's cluster must start at 3072.
  EXPECT_EQ(dgg->NewShapeId(drawing, last), 2048u);
  EXPECT_EQ(dgg->ClusterDrawing(1), 1u);
  EXPECT_EQ(dgg->ClusterUsed(1), 1u);
  std::uint32_t other = 0;
  dgg->NewDrawing(other, id);
  EXPECT_EQ(other, 2u);
  EXPECT_EQ(id, 3072u);
}

TEST(DrawingObjects, SamePictureTwiceIsStoredOnceUnderItsDigest) {
  Workbook book;
  TDrawing drawing(&book.group);
  TDrawing otherSheet(&book.group);
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 0, 1, 1, "a.png"));
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(2, 2, 3, 3, "b.png"));
  otherSheet.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 0, 1, 1));
  // Two PNG shapes in one drawing and one in another drawing share a single store entry, which
  // counts three references, and its UID equals the MD5 digest of the picture bytes.
  ASSERT_EQ(book.Store().Children().Count(), 1u);
  auto& entry = dynamic_cast<TEscherBSERecord&>(*book.Store().Children().Items(0));
  EXPECT_EQ(entry.References(), 3u);
  TMd5Stream md5;
  md5.WriteData(kPng.data(), kPng.size());
  EXPECT_EQ(entry.Uid(), md5.Finish());
  // Index 1 is the second picture shape, and its name comes from the file name given in its
  // ImageBox.
  EXPECT_EQ(drawing.GetDrawingName(1), "b.png");

  // Different bytes give a different digest, so the JPEG gets a second entry; within this drawing
  // it is picture index 2.
  drawing.AddImage(kJpeg, TXlsPictureType::Jpeg, &book.sheet, 0, xlstest::ImageBox(0, 5, 1, 6));
  EXPECT_EQ(book.Store().Children().Count(), 2u);

  TXlsPictureType type{};
  EXPECT_EQ(PictureOf(drawing, 2, type), kJpeg);
  EXPECT_EQ(type, TXlsPictureType::Jpeg);

  // Deleting every shape that shows a picture empties its entry from the store.
  otherSheet.DeleteImage(0);
  drawing.DeleteImage(0);
  drawing.DeleteImage(0);
  EXPECT_EQ(book.Store().Children().Count(), 1u);
  drawing.DeleteImage(0);
  EXPECT_EQ(book.Store().Children().Count(), 0u);
  EXPECT_EQ(drawing.DrawingCount(), 0u);
}

TEST(DrawingObjects, EntriesAreRenumberedAndShapesFollowTheirEntry) {
  Workbook book;
  TDrawing drawing(&book.group);
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 0, 1, 1));
  drawing.AddImage(kJpeg, TXlsPictureType::Jpeg, &book.sheet, 0, xlstest::ImageBox(0, 3, 1, 4));
  // Deleting the PNG removes the store's first entry, so the JPEG entry moves from number 2 to
  // number 1.
  drawing.DeleteImage(0);
  ASSERT_EQ(book.Store().Children().Count(), 1u);

  // The saved shape refers to the entry by its new number, 1: a reload finds the JPEG.
  TMemoryByteSink sink;
  drawing.SaveToStream(sink);
  TRecordData stream = sink.TakeBytes();
  // The loader reads records until one that does not belong to the drawing; the EOF gives it that
  // record to stop on.
  AppendRecord(stream, kEofRecordId, {});
  drawing.Clear();
  TMemoryByteSource source(stream);
  TRecordHeader header;
  ReadRecordHeader(source, header);
  TDrawing reloaded(&book.group);
  reloaded.LoadFromStream(source, header, CreateRecordFromStream(source, header));
  TXlsPictureType type{};
  EXPECT_EQ(PictureOf(reloaded, 0, type), kJpeg);
}

TEST(DrawingObjects, PictureWithoutBytesIsTheBlankBitmapReturnedAsABitmapFile) {
  Workbook book;
  TDrawing drawing(&book.group);
  // With no bytes, the shape gets the built-in blank picture, and GetPicture reports it as a DIB.
  drawing.AddImage({}, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 0, 1, 1));
  TXlsPictureType type{};
  const TRecordData picture = PictureOf(drawing, 0, type);
  EXPECT_EQ(type, TXlsPictureType::Dib);
  // The returned file is a 14-byte bitmap file header followed by the 54 bytes of BlankPicture():
  // the two-byte 'B' 'M' mark, then 12 zero bytes, then the stored bitmap itself.
  ASSERT_EQ(picture.size(), 14u + 54u);
  EXPECT_EQ(picture[0], 'B');
  EXPECT_EQ(picture[1], 'M');
  EXPECT_EQ(TRecordData(picture.begin() + 2, picture.begin() + 14), TRecordData(12, 0));
  EXPECT_EQ(TRecordData(picture.begin() + 14, picture.end()),
            TRecordData(BlankPicture().begin(), BlankPicture().end()));

  // AssignPicture replaces the shape's picture; the store still has one entry because the blank
  // entry lost its only reference.
  drawing.AssignPicture(0, kPng, TXlsPictureType::Png);
  EXPECT_EQ(PictureOf(drawing, 0, type), kPng);
  EXPECT_EQ(book.Store().Children().Count(), 1u);  // the blank entry went with its last shape
  // ClearPicture takes the shape back to the blank picture, so the type reads as DIB again.
  drawing.ClearPicture(0);
  (void)PictureOf(drawing, 0, type);
  EXPECT_EQ(type, TXlsPictureType::Dib);

  // Only index 0 exists, so index 1 throws EExcelException with this exact message.
  try {
    (void)drawing.GetAnchor(1);
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Index out of range");
  }
  // A drawing built without a drawing group has no picture store, so adding a picture throws.
  TDrawing noStore(nullptr);
  EXPECT_THROW(noStore.AddImage(kPng, TXlsPictureType::Png, nullptr, 0, xlstest::ImageBox(0, 0, 1, 1)), EExcelException);
}

TEST(DrawingObjects, DeletedRowsTakeTheirObjectsAndMoveTheOthers) {
  Workbook book;
  TDrawing drawing(&book.group);
  // Copies the box and sets the top and bottom row offsets, which ImageBox leaves at zero.
  auto with = [](TImageProperties p, std::int32_t dy1, std::int32_t dy2) {
    p.FirstRowOffset = dy1;
    p.LastRowOffset = dy2;
    return p;
  };
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, with(xlstest::ImageBox(1, 7, 2, 12), 100, 50));  // moves, sizes
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, with(xlstest::ImageBox(1, 3, 2, 7), 10, 20));    // one corner
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(1, 5, 2, 9));                  // inside: goes
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 1, with(xlstest::ImageBox(4, 6, 5, 8), 30, 30));    // keeps size
  // Removes five rows starting at row 5 (rows 5 to 9), as the expected anchors show.
  drawing.DeleteRows(5, 5, &book.sheet, OwnSheet());

  ASSERT_EQ(drawing.DrawingCount(), 3u);
  // Anchor fields are {Flag, Col1, Dx1, Row1, Dy1, Col2, Dx2, Row2, Dy2}. Picture 0: its top row 7
  // was deleted, so the top moves to row 5 with offset 0; the bottom row 12 moves up five rows to
  // 7 and keeps offset 50.
  EXPECT_EQ(drawing.GetAnchor(0), (TClientAnchor{0, 1, 0, 5, 0, 2, 0, 7, 50}));
  // Picture 1: only its bottom corner lay in the deleted rows, so it is clipped to row 5 with
  // offset 0; picture 2, wholly inside rows 5 to 9, is gone, so the count is 3.
  EXPECT_EQ(drawing.GetAnchor(1), (TClientAnchor{0, 1, 0, 3, 10, 2, 0, 5, 0}));
  // Placement 1, stored as flag 2, keeps its size: its top in deleted row 6 moves to row 5, and
  // its bottom stays two rows lower at row 7, both keeping offset 30.
  EXPECT_EQ(drawing.GetAnchor(2), (TClientAnchor{2, 4, 0, 5, 30, 5, 0, 7, 30}));

  // Another sheet's change moves nothing.
  TSheetInfo other = OwnSheet();
  other.InsSheet = 1;
  drawing.AdjustForInsert(0, 10, &book.sheet, other, 0, 0);
  EXPECT_EQ(drawing.GetAnchor(0).Row1, 5);
}

TEST(DrawingObjects, ObjectsThatNeitherMoveNorSizeKeepTheirPlaceWhenSizesChange) {
  Workbook book;
  TDrawing drawing(&book.group);
  TImageProperties fixed = xlstest::ImageBox(2, 2, 3, 4);
  fixed.FirstColumnOffset = 512;
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 2, fixed);
  // Placement 2 is stored as flag 3, the kind RestoreAnchorPositions must keep in place.
  ASSERT_EQ(drawing.GetAnchor(0).Flag, 3);
  // Column 0 doubles: the picture's left edge (2.5 columns of 2048 from the edge) now lies
  // halfway into column 1.
  book.sheet.m_widths[0] = 4096;
  // Offsets are in 1024ths of a cell: the left edge was at 2 × 2048 + 1024 = 5120. Column 0 now
  // ends at 4096, so 5120 lies 1024 units into column 1, a Dx1 of 512; the right edge at 6144 is
  // the end of column 1, so Col2 is 2.
  drawing.RestoreAnchorPositions(&book.sheet);
  const TClientAnchor anchor = drawing.GetAnchor(0);
  EXPECT_EQ(anchor.Col1, 1);
  EXPECT_EQ(anchor.Dx1, 512);
  EXPECT_EQ(anchor.Col2, 2);
  EXPECT_EQ(anchor.Row1, 2);
  EXPECT_EQ(anchor.Row2, 4);
}

TEST(DrawingObjects, SheetLayoutMeasuresObjectsAndHiddenRowsCountNothing) {
  xlstest::TestSheet sheet;
  const TSheetLayoutMeasure measure(sheet.layout);
  Workbook book;
  TDrawing drawing(&book.group);
  // Keeps its size: rows 4 to 6 of the default height.
  drawing.AddImage(kPng, TXlsPictureType::Png, &measure, 1, xlstest::ImageBox(1, 4, 2, 6));
  // Row 5 hidden and column 0 widened after the picture was placed; the measure reads both from
  // the layout, so the drawing sees them at RestoreAnchorPositions.
  sheet.layout.SetRowHidden(5, true);
  sheet.layout.SetColWidth(0, 4096);
  drawing.RestoreAnchorPositions(&measure);
  // The top-left corner stays on its cell; the bottom edge lies two row heights further
  // down, and row 5 now takes no room.
  const TClientAnchor anchor = drawing.GetAnchor(0);
  // The picture was two rows tall (rows 4 and 5); with row 5 taking no room, the two heights are
  // rows 4 and 6, so the bottom is at the start of row 7 with Dy2 0; the columns do not move
  // because the left edge stays on column 1.
  EXPECT_EQ(anchor.Row1, 4);
  EXPECT_EQ(anchor.Row2, 7);
  EXPECT_EQ(anchor.Dy2, 0);
  EXPECT_EQ(anchor.Col1, 1);
  EXPECT_EQ(anchor.Col2, 2);
}

TEST(DrawingObjects, CopiedRowsCarryCopiesOfTheObjectsInsideThem) {
  Workbook book;
  TDrawing drawing(&book.group);
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 3, 1, 4));  // placement 0
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 1, xlstest::ImageBox(2, 3, 3, 4));  // placement 2
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 2, xlstest::ImageBox(4, 3, 5, 4));  // placement 3: stays
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(6, 3, 7, 5));  // not inside the rows
  const std::uint16_t maxId = drawing.DwgCache().MaxObjId;
  // From the expected rows, the two rows 3 and 4 are copied twice, to row 10 and row 12.
  drawing.InsertAndCopyRange(3, 4, 0, 255, 10, 0, 2, 0, &book.sheet, OwnSheet());

  // Eight pictures are the four originals plus two copies of each of the two objects inside the
  // rows that move with their cells; placement 3 and the picture reaching row 5 are not copied.
  ASSERT_EQ(drawing.DrawingCount(), 8u);
  std::vector<std::uint16_t> copiedRows;
  for (std::size_t i = 4; i < 8; ++i) {
    copiedRows.push_back(drawing.GetAnchor(i).Row1);
  }
  // Copies come after the originals, both copies of the first object before those of the second;
  // the first copy spans one row, like its original (3 to 4 becomes 10 to 11).
  EXPECT_EQ(copiedRows, (std::vector<std::uint16_t>{10, 10, 12, 12}));
  EXPECT_EQ(drawing.GetAnchor(4).Row2, 11);
  // The copies are numbered after the highest object id.
  EXPECT_EQ(drawing.DwgCache().MaxObjId, maxId + 4);
  EXPECT_NE(drawing.FindObjId(maxId + 4), nullptr);
  auto& entry = dynamic_cast<TEscherBSERecord&>(*book.Store().Children().Items(0));
  // Copies share the one PNG entry, so it counts all eight shapes.
  EXPECT_EQ(entry.References(), 8u);
}

TEST(DrawingObjects, ConnectorRulesFollowTheirShapes) {
  Workbook book;
  TDrawing drawing(&book.group);
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 0, 1, 1));  // 1025: A
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 3, 1, 4));  // 1026: B
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 8, 1, 9));  // 1027: C
  // A solver with one connector rule, added the way a file would hold it.
  auto& root = dynamic_cast<TEscherContainerRecord&>(*drawing.Root());
  TEscherRecordHeader solverHeader{0x001F, 0xF005, 0};
  auto solver = std::make_unique<TEscherSolverContainerRecord>(solverHeader, book.group.GetRecordCache(),
                                                               &drawing.DwgCache(), &root);
  // A rule body of six cardinals (24 bytes): the first is 2, then the ids 1025, 1026 and 1027 of
  // A, B and C, then two zeros; position 8 skips the 8-byte header so Load reads the body.
  TRecordData bytes = Concat({Words({0x0000, 0xF012}), Cardinals({24, 2, 1025, 1026, 1027, 0, 0})});
  std::size_t position = 8;
  auto rule = std::make_unique<TEscherConnectorRuleRecord>(TEscherRecordHeader{0x0000, 0xF012, 24},
                                                           book.group.GetRecordCache(), &drawing.DwgCache(),
                                                           solver.get());
  rule->Load(bytes, position);
  TRuleRecord* loaded = rule.get();
  solver->Children().Add(std::move(rule));
  root.Children().Add(std::move(solver));
  // Resolves the rule's shape ids to shapes once the solver hangs under the root; the assertion
  // after it checks that 1025 resolved to A.
  drawing.DwgCache().Solver->FixPointers();
  ASSERT_NE(loaded->Shape(0), nullptr);

  drawing.DeleteImage(0);  // A goes: the rule stays without it
  ASSERT_EQ(drawing.DwgCache().Solver->Children().Count(), 1u);
  EXPECT_EQ(loaded->Shape(0), nullptr);
  // The deleted shape's id at byte 4 of the rule body is set to 0, while B at the next position is
  // still resolved.
  EXPECT_EQ(GetCardinal(loaded->Data(), 4), 0u);
  EXPECT_NE(loaded->Shape(1), nullptr);
  // Removing rows 8 and 9 deletes C, and with it the rule that had already lost A, so the solver
  // has no rules left.
  drawing.DeleteRows(8, 2, &book.sheet, OwnSheet());  // C goes with its rows: so does the rule
  EXPECT_EQ(drawing.DwgCache().Solver->Children().Count(), 0u);
}

TEST(DrawingObjects, CopyOfADrawingIsANewDrawingNumberedAfterTheCopiedObjects) {
  Workbook book;
  TDrawing source(&book.group);
  source.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 0, 1, 1));
  source.AddComment(xlstest::ImageBox(2, 2, 4, 6), &book.sheet);
  TDrawing copy(&book.group);
  copy.CopyFrom(source, &book.sheet);

  // The copy takes the next drawing number and its own cluster from 2048: the patriarch at 2048,
  // the picture at 2049 and the comment at 2050, three shapes in all.
  EXPECT_EQ(copy.DwgCache().Dg->DrawingId(), 2u);
  EXPECT_EQ(copy.DwgCache().Dg->ShapeCount(), 3u);
  EXPECT_EQ(copy.DwgCache().Dg->LastShapeId(), 2050u);
  // DrawingCount counts pictures only, so the copied comment does not add to it.
  EXPECT_EQ(copy.DrawingCount(), 1u);
  EXPECT_NE(copy.FindObjId(2), nullptr);  // the copied objects keep their ids
  auto& entry = dynamic_cast<TEscherBSERecord&>(*book.Store().Children().Items(0));
  // The copied picture adds a reference to the same entry: one from the source, one from the copy.
  EXPECT_EQ(entry.References(), 2u);
  // A new object in the copy does not take an id a copied one has.
  TEscherClientDataRecord* added = copy.AddComment(xlstest::ImageBox(5, 5, 6, 6), &book.sheet);
  // The copied comment already holds object id 2, so the new comment is numbered 3.
  EXPECT_EQ(added->GetId(), 3);
}

TEST(DrawingObjects, AutoFilterDropDownsComeAndGoTogether) {
  Workbook book;
  TDrawing drawing(&book.group);
  drawing.AddImage(kPng, TXlsPictureType::Png, &book.sheet, 0, xlstest::ImageBox(0, 4, 1, 5));
  // With the picture, the object cache holds four objects, so the filter adds three drop-downs for
  // columns 0 to 2; object id 3 is checked to be one of them.
  drawing.AddAutoFilter(0, 2, 4, &book.sheet);
  EXPECT_EQ(drawing.DwgCache().ObjCache->Count(), 4u);
  const auto* dropDown = dynamic_cast<const TMsObj*>(drawing.FindObjId(3)->ClientData());
  ASSERT_NE(dropDown, nullptr);
  EXPECT_TRUE(dropDown->IsAutoFilter());
  // Removing the filter deletes only the drop-downs: the picture's object and the picture itself
  // stay.
  drawing.RemoveAutoFilter();
  EXPECT_EQ(drawing.DwgCache().ObjCache->Count(), 1u);
  EXPECT_EQ(drawing.DrawingCount(), 1u);
}

} // namespace
} // namespace foliant
