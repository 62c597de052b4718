// A whole workbook with a picture, a cell note and a hyperlink, written by the engine into
// a copy of the template's container after two rows were inserted above them: Debian's
// xlrd finds the note and the link where they moved, olefile accepts the container, and
// our own reader gets every object back.

#include "tests/xlsAdapter/DrawingTestSupport.h"
#include "tests/xlsAdapter/GlobalsTestSupport.h"
#include "tests/xlsAdapter/support/XlsTestSupport.h"
#include "xlsAdapter/drawing/Drawing.h"
#include "xlsAdapter/drawing/EscherDrawingGroup.h"
#include "xlsAdapter/drawing/links/HLinkList.h"
#include "xlsAdapter/drawing/notes/NoteList.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/SheetInfo.h"
#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Record ids used below to find where the sheet's drawing and notes, and the number cell, are
// written.
constexpr std::uint16_t kWindow2Id = 0x023E;
constexpr std::uint16_t kDimensionsId = 0x0200;
const xlstest::Bytes kPicture = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3, 4, 5};
const THyperLink kLink{THyperLinkType::Url, "Foliant site", "", "", "https://example.org/foliant", "Open the site"};

// Notes and links keep their own lists, but the notes put their text boxes into the drawing, which
// in turn takes its shape ids and picture store from the workbook's drawing group.
struct SheetObjects {
  TDrawing drawing;
  TNoteList notes;
  THLinkList links;
  explicit SheetObjects(TDrawingGroup& group) : drawing(&group) {}
};

// The note and the link on B6, a picture beside them; then two rows inserted above.
void MakeObjects(SheetObjects& sheet) {
  TImageProperties picture;
  picture.FirstColumn = 4;
  picture.FirstRow = 1;
  picture.LastColumn = 6;
  picture.LastRow = 5;
  picture.FileName = "logo.png";
  // No sheet measure is passed, so the anchor is taken from the given cells as they stand.
  sheet.drawing.AddImage(kPicture, TXlsPictureType::Png, nullptr, 0, picture);
  TImageProperties box;
  box.FirstColumn = 2;
  box.FirstRow = 4;
  box.LastColumn = 4;
  box.LastRow = 8;
  // Note on row 5, column 1 (B6, counting from 0), with its text box on rows 4 to 8; the text
  // holds a two-byte UTF-8 character.
  sheet.notes.AddNewComment(5, 1, sheet.drawing, box, nullptr, "Note on B6 \xC3\xA9");
  sheet.links.Add(THLinkRecord::CreateNew({1, 5, 1, 5}, kLink));

  TSheetInfo info;
  info.InsSheet = 0;
  info.FormulaSheet = 0;
  // Each list is told about the same insertion of two rows at row 0 separately, so the note and
  // link move to row 7 and the picture's top row from 1 to 3, the places the test checks.
  sheet.notes.InsertAndCopyRows(0, 0, 0, 2, false, info);
  sheet.links.InsertAndCopyRange({0, 0, 255, 0}, 0, 0, 2, 0, info);
  sheet.drawing.InsertAndCopyRange(0, 0, 0, 255, 0, 0, 2, 0, nullptr, info);
}

// The template's workbook with the drawing group, and its sheet with a number in B8, the
// drawing and the note before WINDOW2 and the hyperlink before the EOF.
void WriteWorkbook(const std::filesystem::path& path) {
  xlstest::TemplateGlobals t;
  t.globals.SetDrawingGroup(std::make_unique<TEscherDrawingGroup>());
  // The group's tree must exist before SheetObjects hands it to the drawing, which takes its shape
  // ids and picture store from it.
  AsEscherDrawingGroup(&t.globals.DrawingGroup())->EnsureDrawingGroup();
  SheetObjects sheet(t.globals.DrawingGroup());
  MakeObjects(sheet);

  // The template sheet's records are read into memory up to and including EOF so they can be
  // written out again with the objects placed among them.
  auto sheetBof = CreateRecordFromStream(t.file, t.header);
  std::vector<std::unique_ptr<TBaseRecord>> records;
  while (records.empty() || records.back()->Id() != kEofRecordId) {
    records.push_back(CreateRecordFromStream(t.file, t.header));
  }
  TOle2File container(t.source);
  TOle2FileSink sink(path);
  container.BeginCopyWrite(sink, u"Workbook");
  // The sheet starts right after the globals, so its position is set to their total size before
  // they are saved; the assertion checks the written size matched.
  t.globals.SetSheetPosition(0, static_cast<std::uint32_t>(t.globals.TotalSize()));
  t.globals.SaveToStream(container);
  ASSERT_EQ(static_cast<std::int64_t>(container.GetPosition()), t.globals.TotalSize());
  sheetBof->SaveToStream(container);
  for (auto& record : records) {
    if (record->Id() == kWindow2Id) {
      const std::uint64_t before = container.GetPosition();
      sheet.drawing.SaveToStream(container);
      sheet.notes.SaveToStream(container);
      // Drawing and notes are written just before WINDOW2, and together must take exactly the size
      // they reported.
      ASSERT_EQ(static_cast<std::int64_t>(container.GetPosition() - before),
                sheet.drawing.TotalSize() + sheet.notes.TotalSize());
    }
    if (record->Id() == kEofRecordId) {
      sheet.links.SaveToStream(container);
    }
    // DIMENSIONS gets the row limit 8 and the column limit 2 (each one past the last used), so the
    // number in B8 (row 7, column 1) lies within the sheet's bounds.
    if (record->Id() == kDimensionsId) {
      record->SetCardinal(4, 8);
      record->SetWord(10, 2);
    }
    record->SaveToStream(container);
    if (record->Id() == kDimensionsId) {
      // Written right after DIMENSIONS: the value 42 at row 7, column 1, the cell the outside
      // script reads.
      auto number = TNumberRecord::Create(7, 1, 15);
      number->SetValue(TXlsValue::Double(42));
      number->SaveToStream(container);
    }
  }
  container.FinishCopyWrite();
}

TEST(XlsDrawingWorkbook, OutsideReadersSeeTheMovedNoteAndLink) {
  const auto [path, file] = xlstest::WriteTestFile("drawing-workbook", "objects.xls", WriteWorkbook);
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(xlstest::CheckCompoundFile(file).empty());

  // Our own reader: the drawing group, the drawing with its OBJ and TXO records, the note
  // and the link come back.
  xlstest::LoadedGlobals saved(file, std::make_unique<TEscherDrawingGroup>());
  SheetObjects sheet(saved.globals.DrawingGroup());
  // Every MSODRAWING record starts the drawing load, which goes on through the OBJ, TXO and
  // CONTINUE records that follow and leaves the header at the next record; notes and links are
  // released from the generic pointer into their lists.
  while (saved.header.Id != kEofRecordId) {
    auto record = CreateRecordFromStream(saved.container, saved.header);
    if (record->Id() == 0x00EC) {
      sheet.drawing.LoadFromStream(saved.container, saved.header, std::move(record));
    } else if (auto* note = dynamic_cast<TNoteRecord*>(record.get())) {
      record.release();
      sheet.notes.AddRecord(std::unique_ptr<TNoteRecord>(note));
    } else if (auto* link = dynamic_cast<THLinkRecord*>(record.get())) {
      record.release();
      sheet.links.Add(std::unique_ptr<THLinkRecord>(link));
    }
  }
  // Notes find their text in the drawing's text boxes only after this call, so GetText below must
  // come after it.
  sheet.notes.LinkDrawing(sheet.drawing);
  ASSERT_NE(sheet.notes.Find(7, 1), nullptr);
  EXPECT_EQ(sheet.notes.Find(7, 1)->GetText(), "Note on B6 \xC3\xA9");
  ASSERT_EQ(sheet.links.Count(), 1u);
  EXPECT_EQ(sheet.links.Items(0)->GetHyperLink(), kLink);
  ASSERT_EQ(sheet.drawing.DrawingCount(), 1u);
  EXPECT_EQ(sheet.drawing.GetDrawingName(0), "logo.png");
  // The picture's top row was 1 before the two rows were inserted.
  EXPECT_EQ(sheet.drawing.GetAnchor(0).Row1, 3);
  TMemoryByteSink picture;
  TXlsPictureType type{};
  sheet.drawing.GetPicture(0, picture, type);
  EXPECT_EQ(picture.Bytes(), kPicture);

  FOLIANT_REQUIRE_TOOLS("python3-xlrd", "python3-olefile");
  // The script checks the container with olefile, then opens it with xlrd, logging to a string,
  // and prints the streams, the cell B8, the objects found and the log.
  const auto result = xlstest::RunSystemPython(xlstest::XlrdObjectsPrinter() + R"(
import io, sys, xlrd, olefile
assert olefile.isOleFile(sys.argv[1])
ole = olefile.OleFileIO(sys.argv[1])
print('streams', sorted('/'.join(s) for s in ole.listdir()))
log = io.StringIO()
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=log)
sheet = book.sheet_by_index(0)
print('cell', sheet.cell_value(7, 1))
print_objects(sheet)
print('log', repr(log.getvalue()))
)",
                                               {path.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The note text is compared as hex so its non-ASCII character survives the printed output.
  const std::string noteHex = xlstest::TextHex("Note on B6 \xC3\xA9");
  EXPECT_NE(result.output.find("'Workbook'"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("cell 42.0\n"), std::string::npos) << result.output;
  // The link covers row 7 to 7 and column 1 to 1, where the insertion moved it.
  EXPECT_NE(result.output.find("link 7 7 1 1 url https://example.org/foliant Foliant site Open the site\n"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("note 7 1 " + noteHex + "\n"), std::string::npos) << result.output;
  // An empty log means xlrd reported nothing while reading the file.
  EXPECT_NE(result.output.find("log ''\n"), std::string::npos) << result.output;
}

} // namespace
} // namespace foliant
