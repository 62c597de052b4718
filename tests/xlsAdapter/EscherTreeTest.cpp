// Escher trees read from BIFF records and written back: trees built by hand from the
// MS-ODRAW layout come back byte for byte, split into MSODRAWING, OBJ, TXO and CONTINUE
// records as MS-XLS lays them out; damaged trees end in a clean error.

#include "tests/xlsAdapter/DrawingTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/drawing/Drawing.h"
#include "xlsAdapter/drawing/EscherDrawingGroup.h"
#include "xlsAdapter/drawing/escher/EscherBStoreRecord.h"
#include "xlsAdapter/drawing/escher/EscherClientDataRecord.h"
#include "xlsAdapter/drawing/escher/EscherContainerRecord.h"
#include "xlsAdapter/drawing/escher/EscherDgRecord.h"
#include "xlsAdapter/drawing/escher/EscherDggRecord.h"
#include "xlsAdapter/drawing/escher/EscherSolverContainerRecord.h"
#include "xlsAdapter/drawing/notes/NoteRecord.h"

#include <gtest/gtest.h>

#include <random>

namespace foliant {
namespace {

using namespace xlstest;

// The two BIFF record ids that hold Escher bytes: one for the workbook's drawing group, one for
// each sheet's drawing.
constexpr std::uint16_t kMsoDrawingGroup = 0x00EB;
constexpr std::uint16_t kMsoDrawing = 0x00EC;

// A PNG entry of the picture store: BSE header, BLIP header, UID, tag, bytes.
TRecordData PngEntry(std::uint8_t uidByte, const std::string& picture, std::uint32_t references) {
  // The BLIP body is the 16-byte UID, one tag byte and the picture; the BSE's size field counts
  // that body plus its own 8-byte header, so the 7-byte default picture gives a 24-byte body and a
  // size of 32.
  TRecordData blip(16, uidByte);
  blip.push_back(0xFF);
  blip.insert(blip.end(), picture.begin(), picture.end());
  TRecordData bse{6, 4};
  bse.insert(bse.end(), 16, uidByte);
  AppendWord(bse, 0x00FF);
  AppendCardinal(bse, static_cast<std::uint32_t>(blip.size() + 8));
  AppendCardinal(bse, references);
  // The BSE part is padded with zeros to 36 bytes before the BLIP record is added after it.
  bse.resize(36, 0);
  return Concat({bse, Words({0x6E00, 0xF01E}), Cardinals({static_cast<std::uint32_t>(blip.size())}), blip});
}

// One Dgg atom, a store container holding a single PNG entry with one reference, and two further
// atoms; SheetTree's picture refers to that entry as number 1.
TEscherNode GroupTree(const std::string& picture = "PNGDATA") {
  return Container(0xF000, {Atom(0x0000, 0xF006, Cardinals({1027, 2, 3, 1, 1, 3})),
                            Container(0xF001, {Atom(0x0062, 0xF007, PngEntry(0x11, picture, 1))}, 0x001F),
                            Atom(0x0033, 0xF00B, Concat({Words({0x00BF}), Cardinals({0x00080008})})),
                            Atom(0x0040, 0xF11E, Cardinals({0x0800000D, 0x0800000C, 0x08000017, 0x100000F7}))});
}

TRecordData PictureProperties() {
  // pib = entry 1, then the shape name "pic" as complex data.
  return Concat({Words({0x4104}), Cardinals({1}), Words({0x8380}), Cardinals({8}), Words({'p', 'i', 'c', 0})});
}

// Shape ids run 1024 (the group shape) to 1027 (the chart), matching the Dg atom's four shapes and
// last id 1027; the OBJ records give object ids 1 to 3.
TEscherNode SheetTree() {
  const TEscherNode groupShape = Container(
      0xF004, {Atom(0x0001, 0xF009, TRecordData(16, 0)), Atom(0x0002, 0xF00A, Cardinals({1024, 5}))});
  const TEscherNode picture =
      Container(0xF004, {Atom(0x04B2, 0xF00A, Cardinals({1025, 0xA00})), Atom(0x0023, 0xF00B, PictureProperties()),
                         Atom(0x0000, 0xF010, AnchorData({2, 1, 0, 1, 0, 3, 0, 4, 0})),
                         Atom(0x0000, 0xF011, {}, ObjRecord(8, 1))});
  const TEscherNode comment =
      Container(0xF004, {Atom(0x0CA2, 0xF00A, Cardinals({1026, 0xA00})),
                         Atom(0x0013, 0xF00B, Concat({Words({0x0080}), Cardinals({0})})),
                         Atom(0x0000, 0xF010, AnchorData({3, 2, 0, 5, 0, 4, 0, 9, 0})),
                         Atom(0x0000, 0xF011, {}, ObjRecord(25, 2)), Atom(0x0000, 0xF00D, {}, TxoRecords("Hello"))});
  // A chart object: its OBJ is followed by the chart's records from BOF to EOF.
  TRecordData chart = ObjRecord(5, 3);
  AppendRecord(chart, kBofRecordId, Words({0x0600, 0x0020, 0, 0, 0, 0, 0, 0}));
  AppendRecord(chart, 0x1033, {});
  AppendRecord(chart, 0x1051, Concat({Words({0x0201, 0, 0, 5}), TRecordData{0x24, 2, 0, 1, 0}}));
  AppendRecord(chart, 0x1034, {});
  AppendRecord(chart, kEofRecordId, {});
  const TEscherNode chartShape =
      Container(0xF004, {Atom(0x0C92, 0xF00A, Cardinals({1027, 0xA00})),
                         Atom(0x0000, 0xF010, AnchorData({0, 6, 0, 1, 0, 9, 0, 12, 0})),
                         Atom(0x0000, 0xF011, {}, chart)});
  // One rule whose first cardinal is 2 and whose shape ids 1025, 1026 and 1024 all exist in this
  // tree, so every one resolves.
  const TEscherNode solver =
      Container(0xF005, {Atom(0x0000, 0xF012, Cardinals({2, 1025, 1026, 1024, 0, 0}))}, 0x001F);
  return Container(0xF002, {Atom(0x0010, 0xF008, Cardinals({4, 1027})),
                            Container(0xF003, {groupShape, picture, comment, chartShape}), solver});
}

// The loader stops at the first record that is not part of the drawing, so each test stream needs
// a final record.
TRecordData WithEof(TRecordData stream) {
  AppendRecord(stream, kEofRecordId, {});
  return stream;
}

// Only MSODRAWINGGROUP records are passed to the group, then LoadFinished is called once all of
// them are in.
void LoadGroup(TEscherDrawingGroup& group, const TRecordData& stream) {
  for (auto& record : ReadRecords(WithEof(stream))) {
    if (record->Id() == kMsoDrawingGroup) {
      group.AddRecord(std::move(record));
    }
  }
  group.LoadFinished();
}

// Loads a drawing from a stream that begins with its first MSODRAWING record; Header is
// left at the record after the drawing.
void LoadDrawing(TDrawing& drawing, const TRecordData& stream, TRecordHeader& header) {
  TMemoryByteSource source(stream);
  ReadRecordHeader(source, header);
  auto first = CreateRecordFromStream(source, header);
  drawing.LoadFromStream(source, header, std::move(first));
}

template <typename Saver>
TRecordData SavedBytes(Saver& saver) {
  TMemoryByteSink sink;
  saver.SaveToStream(sink);
  return sink.Bytes();
}

// The group is declared before the drawing, so it is built before the drawing takes its address
// and outlives it; the group tree is loaded first so the picture's entry 1 exists when the drawing
// loads.
struct LoadedSheet {
  TEscherDrawingGroup group;
  TDrawing drawing{&group};
  TRecordHeader header;
  explicit LoadedSheet(const TRecordData& sheetStream) {
    LoadGroup(group, TreeStream(GroupTree(), kMsoDrawingGroup));
    LoadDrawing(drawing, WithEof(sheetStream), header);
  }
};

TEST(EscherTree, SheetDrawingComesBackByteForByte) {
  const TRecordData stream = TreeStream(SheetTree(), kMsoDrawing);
  LoadedSheet sheet(stream);
  // The header stopping at EOF shows the loader took every OBJ, TXO and chart record as part of
  // the drawing.
  EXPECT_EQ(sheet.header.Id, kEofRecordId);

  // What the tree holds: one picture shape (the store's entry 1), a comment box with its
  // text, the highest object id, the rule resolved to its shapes.
  TDrawing& drawing = sheet.drawing;
  ASSERT_EQ(drawing.DrawingCount(), 1u);
  EXPECT_EQ(drawing.GetDrawingName(0), "pic");
  EXPECT_EQ(drawing.GetAnchor(0), (TClientAnchor{2, 1, 0, 1, 0, 3, 0, 4, 0}));
  EXPECT_EQ(drawing.GetDrawingRow(0), 1);
  // The chart's OBJ id 3 is the highest of the three object ids.
  EXPECT_EQ(drawing.DwgCache().MaxObjId, 3);
  ASSERT_NE(drawing.FindObjId(2), nullptr);
  // A NOTE record (0x001C) on row 5, column 2, with object id 2, the comment shape's OBJ id, so
  // LinkDrawing finds the text box holding "Hello".
  TRecordData note = Words({5, 2, 0, 2, 0});
  note.resize(12, 0);
  TNoteRecord noteRecord(0x001C, note);
  noteRecord.LinkDrawing(drawing);
  EXPECT_EQ(noteRecord.GetText(), "Hello");
  // The rule's leading 2 is the highest rule id the solver reports.
  EXPECT_EQ(drawing.DwgCache().Solver->MaxRuid(), 2u);

  EXPECT_EQ(drawing.TotalSize(), static_cast<std::int64_t>(stream.size()));
  EXPECT_EQ(SavedBytes(drawing), stream);
}

TEST(EscherTree, DrawingGroupWithLargePictureComesBackSplitIntoContinueRecords) {
  const std::string picture(20000, 'p');
  // A 20000-byte picture makes the tree far larger than one record can hold.
  const TRecordData stream = TreeStream(GroupTree(picture), kMsoDrawingGroup);
  TEscherDrawingGroup group;
  LoadGroup(group, stream);
  ASSERT_NE(group.GetRecordCache()->BStore, nullptr);
  ASSERT_NE(group.GetRecordCache()->Dgg, nullptr);
  EXPECT_EQ(group.GetRecordCache()->Dgg->ClusterCount(), 1u);
  EXPECT_EQ(group.TotalSize(), static_cast<std::int64_t>(stream.size()));
  const TRecordData saved = SavedBytes(group);
  EXPECT_EQ(saved, stream);
  // 8224 + 8224 + the rest: two CONTINUE records.
  EXPECT_EQ(GetWord(saved, 0), kMsoDrawingGroup);
  // The first record holds 8224 bytes, and its CONTINUE header follows right after those bytes and
  // the 4-byte header.
  EXPECT_EQ(GetWord(saved, 2), 8224);
  EXPECT_EQ(GetWord(saved, 4 + 8224), 0x003C);
}

// A drawing group tree of a given total size: the container with one atom.
TEscherNode TreeOfSize(std::size_t total) { return Container(0xF000, {Atom(0x0000, 0xF122, TRecordData(total - 16, 7))}); }

TEST(EscherTree, SplitsAtExactly8224Bytes) {
  struct Case {
    std::size_t treeSize;
    std::vector<std::uint16_t> recordSizes;
  };
  // 8224 bytes fit one record; 8225 leaves a 1-byte CONTINUE; 16449 = 2 × 8224 + 1 gives two full
  // records and a 1-byte CONTINUE.
  for (const Case& c : {Case{8224, {8224}}, Case{8225, {8224, 1}}, Case{16449, {8224, 8224, 1}}}) {
    TEscherDrawingGroup group;
    LoadGroup(group, TreeStream(TreeOfSize(c.treeSize), kMsoDrawingGroup));
    const TRecordData saved = SavedBytes(group);
    std::vector<std::uint16_t> sizes;
    // Walks the saved records: each is a 4-byte header whose second word is the body length.
    for (std::size_t at = 0; at < saved.size(); at += 4 + GetWord(saved, at + 2)) {
      EXPECT_EQ(GetWord(saved, at), sizes.empty() ? kMsoDrawingGroup : 0x003C);
      sizes.push_back(GetWord(saved, at + 2));
    }
    EXPECT_EQ(sizes, c.recordSizes) << c.treeSize;
    EXPECT_EQ(group.TotalSize(), static_cast<std::int64_t>(saved.size()));
  }
}

TEST(EscherTree, HeaderAcrossABreakIsWrittenInTwoPiecesAndReadWhole) {
  // The second atom's header begins 3 bytes before the first break.
  const TEscherNode tree = Container(0xF000, {Atom(0x0000, 0xF122, TRecordData(8224 - 8 - 8 - 3, 1)),
                                              Atom(0x0000, 0xF123, TRecordData(100, 2))});
  TEscherDrawingGroup group;
  LoadGroup(group, TreeStream(tree, kMsoDrawingGroup));
  const TRecordData saved = SavedBytes(group);
  // Three header bytes (Pre 0x0000 and the low byte of the type), the CONTINUE header, the
  // other five.
  const std::size_t breakAt = 4 + 8224;
  EXPECT_EQ(TRecordData(saved.begin() + breakAt - 3, saved.begin() + breakAt), (TRecordData{0x00, 0x00, 0x23}));
  EXPECT_EQ(GetWord(saved, breakAt), 0x003C);
  // The CONTINUE carries the header's other five bytes and the atom's 100 data bytes: 8 + 100 − 3
  // = 105.
  EXPECT_EQ(GetWord(saved, breakAt + 2), 8 + 100 - 3);
  EXPECT_EQ(saved[breakAt + 4], 0xF1);
  // The helper splits the same way, so the group writes back the very bytes it read.
  EXPECT_EQ(saved, TreeStream(tree, kMsoDrawingGroup));
}

struct BadTree {
  const char* name;
  TRecordData stream;  // the first record is the drawing's first MSODRAWING
  TXlsMessage message;
};

TRecordData DrawingOf(const TEscherNode& tree) { return TreeStream(tree, kMsoDrawing); }

// Wraps one small atom in depth containers; 70 levels trips the nesting check.
TEscherNode Nested(int depth) {
  TEscherNode node = Atom(0x0000, 0xF122, TRecordData(4, 0));
  for (int i = 0; i < depth; ++i) {
    node = Container(0xF003, {node});
  }
  return node;
}

std::vector<BadTree> BadTrees() {
  // A container header announcing 100 bytes of content, used by the cases that hold fewer.
  const TRecordData header = Concat({Words({0x000F, 0xF002}), Cardinals({100})});
  TRecordData truncated;
  // Only 16 of the announced 100 bytes exist, and the next record is EOF, so the stream runs out
  // inside the tree.
  AppendRecord(truncated, kMsoDrawing, Concat({header, TRecordData(16, 0)}));
  TRecordData oversizedChild;
  // The container holds 16 bytes, but its child needs 8 + 9 = 17.
  AppendRecord(oversizedChild, kMsoDrawing,
               Concat({Words({0x000F, 0xF002}), Cardinals({16}), Words({0, 0xF122}), Cardinals({9}), TRecordData(9, 0)}));
  TRecordData cutHeader;
  // After the container header only 6 bytes of the child's 8-byte header remain in the record.
  AppendRecord(cutHeader, kMsoDrawing, Concat({header, Words({0x0000, 0xF122, 0})}));
  TRecordData wrongFollower;
  AppendRecord(wrongFollower, kMsoDrawing,
               TreeBytes(Container(0xF002, {Container(0xF004, {Atom(0, 0xF011, {})})})));
  // A NOTE record follows the client data where an OBJ must come.
  AppendRecord(wrongFollower, 0x001C, TRecordData(12, 0));
  TRecordData chartWithoutBof;
  AppendRecord(chartWithoutBof, kMsoDrawing, TreeBytes(Container(0xF002, {Atom(0, 0xF011, {})})));
  // The OBJ is a chart (kind 5), but the next record is DIMENSIONS, not the chart's BOF.
  chartWithoutBof = Concat({chartWithoutBof, ObjRecord(5, 1)});
  AppendRecord(chartWithoutBof, 0x0200, TRecordData(14, 0));
  return {
      {"stream ends inside the tree", truncated, TXlsMessage::ErrorReadingRecords},
      {"child larger than its container", oversizedChild, TXlsMessage::ErrorLoadingEscher},
      {"record ends inside a header", cutHeader, TXlsMessage::ErrorLoadingEscher},
      {"containers nested too deep", DrawingOf(Nested(70)), TXlsMessage::ErrorLoadingEscher},
      {"two Dg records",
       DrawingOf(Container(0xF002, {Atom(0x10, 0xF008, Cardinals({0, 1024})), Atom(0x20, 0xF008, Cardinals({0, 2048}))})),
       TXlsMessage::EscherDuplicatedDg},
      {"two solvers", DrawingOf(Container(0xF002, {Container(0xF005, {}), Container(0xF005, {})})),
       TXlsMessage::EscherDuplicatedSolver},
      {"align rule", DrawingOf(Container(0xF002, {Container(0xF005, {Atom(0, 0xF013, Cardinals({2}))})})),
       TXlsMessage::NotImplementedRecordKind},
      {"client data not followed by OBJ", wrongFollower, TXlsMessage::UnsupportedDrawingRecord},
      {"chart object without its BOF", chartWithoutBof, TXlsMessage::ErrorReadingRecords},
  };
}

TEST(EscherTree, DamagedDrawingsEndInTheirMessage) {
  // Each case gets a fresh group with its tree made, so only the damaged drawing can cause the
  // error; a load that succeeds is reported by name.
  for (const BadTree& bad : BadTrees()) {
    TEscherDrawingGroup group;
    group.EnsureDrawingGroup();
    TDrawing drawing(&group);
    TRecordHeader header;
    try {
      LoadDrawing(drawing, WithEof(bad.stream), header);
      ADD_FAILURE() << bad.name << ": loaded";
    } catch (const EExcelException& e) {
      EXPECT_EQ(e.MessageId(), bad.message) << bad.name << ": " << e.what();
    }
  }
}

TEST(EscherTree, AlignRuleMessageNamesTheRecord) {
  TEscherDrawingGroup group;
  TDrawing drawing(&group);
  TRecordHeader header;
  try {
    LoadDrawing(drawing, WithEof(DrawingOf(Container(0xF002, {Container(0xF005, {Atom(0, 0xF013, {})})}))), header);
    FAIL();
  } catch (const EExcelException& e) {
    // The message carries the record's name, not only its kind of error.
    EXPECT_STREQ(e.what(), "This file has a not implemented kind of record: Align Rule");
  }
}

TEST(EscherTree, DrawingGroupRefusesASecondTreeAndAnUnfinishedOne) {
  TEscherDrawingGroup twice;
  const TRecordData stream = TreeStream(GroupTree(), kMsoDrawingGroup);
  try {
    // Two full group trees in a row: the second is refused.
    LoadGroup(twice, Concat({stream, stream}));
    ADD_FAILURE() << "a second tree was accepted";
  } catch (const EExcelException& e) {
    EXPECT_EQ(e.MessageId(), TXlsMessage::ErrorReadingRecords);
  }
  TEscherDrawingGroup unfinished;
  TRecordData cut = stream;
  // Cut to 100 bytes with the record length set to the 96 that remain, so the BIFF record is whole
  // but the Escher tree inside ends early.
  cut.resize(100);
  SetWord(cut, 2, 96);
  try {
    LoadGroup(unfinished, cut);
    ADD_FAILURE() << "an unfinished tree was accepted";
  } catch (const EExcelException& e) {
    EXPECT_EQ(e.MessageId(), TXlsMessage::ErrorReadingRecords);
  }
  // A Dgg in a group that has one already.
  TEscherDrawingGroup doubled;
  try {
    // Two Dgg atoms in one group tree.
    LoadGroup(doubled, TreeStream(Container(0xF000, {Atom(0, 0xF006, Cardinals({2, 1, 0, 0})),
                                                     Atom(0, 0xF006, Cardinals({2, 1, 0, 0}))}),
                                  kMsoDrawingGroup));
    ADD_FAILURE() << "two Dgg records were accepted";
  } catch (const EExcelException& e) {
    EXPECT_EQ(e.MessageId(), TXlsMessage::EscherDuplicatedDgg);
  }
}

TEST(EscherTree, NothingToSaveWithoutATree) {
  TEscherDrawingGroup group;
  TDrawing drawing(&group);
  EXPECT_EQ(drawing.TotalSize(), 0);
  EXPECT_TRUE(SavedBytes(drawing).empty());
  EXPECT_EQ(group.TotalSize(), 0);
  TDrawing orphan(nullptr);
  TRecordHeader header;
  // Without a drawing group a drawing cannot load, so it throws.
  EXPECT_THROW(LoadDrawing(orphan, WithEof(TreeStream(SheetTree(), kMsoDrawing)), header), EExcelException);
}

// Random damage to a drawing and its drawing group: every load ends in success or a clean
// EExcelException; a loaded tree saves exactly the bytes it announced (run under ASan).
TEST(EscherTree, DamagedBytesNeverReadOutOfRange) {
  const TRecordData sheet = WithEof(TreeStream(SheetTree(), kMsoDrawing));
  const TRecordData groupStream = TreeStream(GroupTree(std::string(9000, 'q')), kMsoDrawingGroup);
  // A fixed seed makes every run apply the same damage.
  std::mt19937 random(20240611);
  int loaded = 0;
  for (int round = 0; round < 10000; ++round) {
    // Every third round damages the group stream, the others the sheet drawing.
    const bool damageGroup = round % 3 == 0;
    TRecordData bytes = damageGroup ? groupStream : sheet;
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < changes; ++i) {
      // One to six bytes at random places get random values.
      bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    }
    // One round in five also cuts the stream at a random length.
    if (random() % 5 == 0) {
      bytes.resize(random() % bytes.size());
    }
    try {
      TEscherDrawingGroup group;
      if (damageGroup) {
        LoadGroup(group, bytes);
        const TRecordData saved = SavedBytes(group);
        EXPECT_EQ(static_cast<std::int64_t>(saved.size()), group.TotalSize());
      } else {
        // The group is loaded whole, so only the drawing's damage is tested in these rounds.
        LoadGroup(group, TreeStream(GroupTree(), kMsoDrawingGroup));
        TDrawing drawing(&group);
        TRecordHeader header;
        LoadDrawing(drawing, bytes, header);
        const TRecordData saved = SavedBytes(drawing);
        EXPECT_EQ(static_cast<std::int64_t>(saved.size()), drawing.TotalSize());
      }
      ++loaded;
    } catch (const EExcelException&) {
    }
  }
  // At least one damaged stream must still load, so the size checks above ran at least once.
  EXPECT_GT(loaded, 0);
}

} // namespace
} // namespace foliant
