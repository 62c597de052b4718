/*
 * Tests TGridRTFIO, which writes a TCellGrid as an RTF table to a file, a string, a stream, or a
 * body with separate font and colour tables. In the grids built by ListGrid, row 0 is the heading
 * with the names, and the items start at row 1. Apart from one exact-document check, the helpers
 * cut the body into row definitions and rows by searching for the control words the exporter
 * writes, and the tests inspect those pieces. Options and Events are set on the exporter before
 * each export. File tests run in a temporary folder whose entries are counted, to show that no
 * temporary file is left after any result.
 */
#include "rtf/TGridRTFIO.h"

#include "GridRTFTestSupport.h"
#include "RTFTestSupport.h"
#include "rtf/GridRTFBitmaps.h"
#include "rtf/RasterImageList.h"
#include "platform/base/TextMeasurer.h"
#include "rtf/WmfPictureGroup.h"
#include "tests/gridout/GridTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace foliant;
using namespace foliant::rtftest;
using foliant::test::readFile;
using foliant::test::writeFile;

namespace {

// All four sides of a cell get a single border (\brdrs) 10 twips wide (\brdrw10) in colour 0. The
// exporter writes this before each cell boundary.
constexpr std::string_view kBorders = "\\clbrdrl\\brdrw10\\brdrs\\brdrcf0\\clbrdrt\\brdrw10\\brdrs\\brdrcf0"
                                      "\\clbrdrr\\brdrw10\\brdrs\\brdrcf0\\clbrdrb\\brdrw10\\brdrs\\brdrcf0";
// A 108-twip half gap between cells, the row moved left by the same amount, and the row centred on
// the page.
constexpr std::string_view kRowDefinition = "\\trowd\\trgaph108\\trleft-108\\trqc";
// The heading row's: readers repeat it at the top of every page.
const std::string kHeadingRowDefinition = std::string(kRowDefinition) + "\\trhdr";

// ExportToParts fills three strings, and only the body is kept, so the searches below never see
// the font or colour tables.
std::string bodyOf(TGridRTFIO& rtf) {
  std::string body, fonts, colors;
  rtf.ExportToParts(body, fonts, colors);
  return body;
}

// Matches never overlap, because the search resumes after the end of each match: "aa" is found
// once in "aaa".
std::size_t countOf(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size()))
    ++count;
  return count;
}

// The row definitions written before rows (not the ones repeated at each row's end).
std::vector<std::string> rowDefinitions(const std::string& body) {
  // Each definition runs up to the row's first "\pard\intbl ". The properties repeated at a row's
  // end are written as "\trowd \ltrrow ..." with spaces, so they never match kRowDefinition. If no
  // row follows a definition, find gives npos and substr takes the rest of the body.
  std::vector<std::string> definitions;
  for (std::size_t at = body.find(kRowDefinition); at != std::string::npos; at = body.find(kRowDefinition, at + 1))
    definitions.push_back(body.substr(at, body.find("\\pard\\intbl ", at) - at));
  return definitions;
}

// The text of every table row, from its start to its end.
std::vector<std::string> tableRows(const std::string& body) {
  std::vector<std::string> rows;
  // Each row runs from its "\pard\intbl " through the 6 characters of "\row }". Row 0 is the
  // heading row.
  for (std::size_t at = body.find("\\pard\\intbl "); at != std::string::npos; at = body.find("\\pard\\intbl ", at + 1))
    rows.push_back(body.substr(at, body.find("\\row }", at) + 6 - at));
  return rows;
}

// The fixture provides the folder m_dir and entryCount(), which the tests below use to see what
// was left in the folder.
class GridRTFFileTest : public foliant::test::TempFolderTest {};

} // namespace

TEST_F(GridRTFFileTest, SmallGridIsTheExactDocument) {
  const TCellGrid grid = ListGrid({"Name", "Size"}, {{"a.txt", "1"}});
  TGridRTFIO rtf = ProgramExport(grid);
  rtf.Options().Title = "Files";
  rtf.Options().Footer = "End";
  const fs::path file = m_dir / "list.rtf";
  ASSERT_EQ(rtf.ExportToRtf(file), TRTFExportResult::Written);

  // The heading row is bold (\b) and shaded with colour 1, the grey in the colour table. The data
  // row turns bold off with \b0. \fs20 is 10 points in half-points. The two columns end at 1400
  // and 2800 twips. Only the file ends in "\r\n".
  const std::string b(kBorders);
  const std::string shading = "\\clcfpat1\\clshdng10000\\clcfpatraw1\\clshdngraw10000";
  // After a row's last cell, the row's properties are written again inside a group, before "\row
  // }".
  const std::string rowEnd = "\\pard \\intbl {\\rtlch \\af0 \\ltrch \\trowd \\ltrrow \\ts15\\trgaph108\\trleft-108\\trqc";
  const std::string expected =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Arial;}}"
      "{\\colortbl \\red0\\green0\\blue0;\\red192\\green192\\blue192;}\\viewkind4\\uc1"
      "\\f0\\cf0\\par\\pard\\qc Files\\par"
      "\\trowd\\trgaph108\\trleft-108\\trqc\\trhdr" + b + " \\cellx1400\\cellx2800"
      "\\pard\\intbl \\f0\\fs20\\cf0\\ql\\b Name\\cell \\f0 Size\\cell " +
      rowEnd + "\\trhdr" + b + shading + " \\cellx1400" + b + shading + " \\cellx2800" + b + "\\row }"
      "\\trowd\\trgaph108\\trleft-108\\trqc" + b + " \\cellx1400\\cellx2800"
      "\\pard\\intbl \\f0\\fs20\\cf0\\ql\\b0 a.txt\\cell \\f0 1\\cell " +
      rowEnd + b + " \\cellx1400" + b + " \\cellx2800" + b + "\\row }"
      "\\pard\\par\\qc End\\par\\par}\r\n";
  const std::string bytes = readFile(file);
  EXPECT_EQ(bytes, expected);

  // The other targets carry the same document (without the line end).
  EXPECT_EQ(rtf.ExportToString() + "\r\n", bytes);
  std::ostringstream stream;
  rtf.ExportToStream(stream);
  EXPECT_EQ(stream.str() + "\r\n", bytes);
  std::string body, fonts, colors;
  rtf.ExportToParts(body, fonts, colors);
  EXPECT_EQ(fonts, "{\\fonttbl{\\f0\\fnil Arial;}}");
  EXPECT_EQ(colors, "{\\colortbl \\red0\\green0\\blue0;\\red192\\green192\\blue192;}");
  // The body begins right after the colour table, at "\f0\cf0".
  EXPECT_TRUE(body.starts_with("\\f0\\cf0\\par\\pard\\qc Files\\par\\trowd"));
}

TEST(GridRTFCells, FormattingIsWrittenOnlyWhereItChanges) {
  TCellGrid grid = ListGrid({"Name", "Size", "Type"}, {{"a", "1", "t"}, {"b", "2", "u"}});
  TCellStyle right;
  right.Alignment = taRightJustify;
  grid.SetColumnStyle(1, right);
  TCellStyle red;
  red.Font = FontSpec{.name = "Courier New", .size = 12, .style = fsItalic | fsUnderline, .color = clRed};
  grid.SetCellStyle(2, 2, red);
  TGridRTFIO rtf = ProgramExport(grid);
  const std::vector<std::string> rows = tableRows(bodyOf(rtf));
  ASSERT_EQ(rows.size(), 3u);
  // Row 1 needs \b0 because the heading row left bold on. Each later cell repeats only \f0 and
  // changes the alignment where its column's style differs: \qr for Size, then \ql again.
  EXPECT_TRUE(rows[1].starts_with("\\pard\\intbl \\f0\\fs20\\cf0\\ql\\b0 a\\cell \\f0\\qr 1\\cell \\f0\\ql t\\cell "))
      << rows[1];
  // Font, size, colour and styles of a cell of its own, and back at the next row's start.
  EXPECT_TRUE(rows[2].starts_with(
      "\\pard\\intbl \\f0\\fs20\\cf0\\ql b\\cell \\f0\\qr 2\\cell \\f1\\fs24\\cf2\\ql\\i\\ul u\\cell "))
      << rows[2];

  // With cell properties off, no size or alignment control word is written anywhere, and each cell
  // holds only its text.
  rtf.Options().ExportCellProperties = false;
  const std::string plain = bodyOf(rtf);
  EXPECT_EQ(countOf(plain, "\\fs"), 0u);
  EXPECT_EQ(countOf(plain, "\\ql"), 0u);
  EXPECT_NE(plain.find("\\pard\\intbl a\\cell 1\\cell t\\cell "), std::string::npos) << plain;
}

TEST(GridRTFCells, TextIsWrittenByTheCellsKindNeverByItsLook) {
  const std::string redRTF = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                             "\\viewkind4\\uc1\\pard\\cf1\\b Hi\\b0\\par}";
  struct Case {
    const char* what;
    std::string text;
    TCellKind kind;
    bool convertHTML;
    bool urlShow;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"braces and backslash", "a{b}\\c.txt", ckText, false, false, " a\\{b\\}\\\\c.txt\\cell"},
      {"unbalanced RTF-looking name", "x{\\rtf}}}y", ckText, false, false, " x\\{\\\\rtf\\}\\}\\}y\\cell"},
      {"a text cell holding a whole document", "{\\rtf1 {\\b x}}", ckText, false, false,
       " \\{\\\\rtf1 \\{\\\\b x\\}\\}\\cell"},
      {"rich-text cell, merged in a group of its own", redRTF, ckRichText, false, false, "{\\cf2\\b Hi\\b0\\par}\\cell"},
      {"rich-text cell that is no document: its plain text", "{\\rtf1 x}}", ckRichText, false, false, " x\\cell"},
      {"markup converted", "<B>Total</B>", ckMarkup, true, false, "\\b Total\\b0\\cell"},
      {"markup without conversion", "<B>Total</B>", ckMarkup, false, false, " <B>Total</B>\\cell"},
      {"a text that looks like markup", "<B>Total</B>", ckText, true, false, " <B>Total</B>\\cell"},
      // The line breaks of names as every other format writes them: CR LF as the LF it reads
      // back as, a lone CR kept apart from it.
      {"CR LF", "a\r\nb", ckText, false, false, " a\\line b\\cell"},
      {"lone LF", "a\nb", ckText, false, false, " a\\line b\\cell"},
      {"lone CR", "a\rb", ckText, false, false, " a\\par b\\cell"},
      {"link text while links are not shown", "http://example.com/a b", ckText, false, false,
       " http://example.com/a b\\cell"},
      {"link text while links are shown", "http://example.com/a\"b", ckText, false, true,
       "HYPERLINK \"http://example.com/a\\\\\"b\" }}{\\fldrslt {\\rtlch \\af0\\afs20 \\ltrch \\f0\\fs20\\ul\\cf2 "
       "http://example.com/a\"b}}}\\cell"},
  };
  // Each case writes its text into the one item cell of a fresh one-column grid. The whole
  // document must also pass IsBalanced, so escaped braces never open or close groups.
  for (const Case& c : cases) {
    TCellGrid grid = ListGrid({"Name"}, {{""}});
    grid.SetCell(0, 1, c.text, c.kind);
    grid.URLSettings().URLShow = c.urlShow;
    TGridRTFIO rtf = ProgramExport(grid);
    rtf.Options().ConvertHTML = c.convertHTML;
    const std::string document = rtf.ExportToString();
    const std::string row = tableRows(bodyOf(rtf)).at(1);
    EXPECT_NE(row.find(c.expected), std::string::npos) << c.what << ":\n" << row;
    EXPECT_TRUE(IsBalanced(document)) << c.what;
  }
}

TEST(GridRTFCells, MergedRTFLeavesTheFollowingCellsAsTheyAre) {
  TCellGrid grid = ListGrid({"A", "B"}, {{"", "plain"}});
  grid.SetCell(0, 1, "{\\rtf1\\ansi\\viewkind4\\uc1 \\b\\i Bold}", ckRichText);
  TGridRTFIO rtf = ProgramExport(grid);
  const std::string row = tableRows(bodyOf(rtf)).at(1);
  // The rich-text cell's bold and italic end with its group, so the next cell starts with only \f0
  // and its text, with no \b0 or \i0.
  EXPECT_NE(row.find("{\\b\\i Bold}\\cell \\f0 plain\\cell "), std::string::npos) << row;
}

TEST(GridRTFLayout, CellsMergedAcrossColumnsGetARowDefinitionOfTheirOwn) {
  TCellGrid grid = ListGrid({"A", "B", "C"}, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"a3", "b3", "c3"}});
  grid.MergeCells(1, 1, 2, 1); // b1 spans B and C
  grid.MergeCells(0, 2, 2, 2); // a2 spans A and B of rows 2 and 3: written cell by cell
  TGridRTFIO rtf = ProgramExport(grid);
  const std::string body = bodyOf(rtf);
  const std::string b(kBorders);
  const std::string plain = std::string(kRowDefinition) + b + " \\cellx1400\\cellx2800\\cellx4200";
  // Only three definitions for four rows: rows 2 and 3 have the same layout, so row 3 gets no
  // definition of its own. Row 1's merged cell ends at C's edge, 4200, and its boundary at 2800 is
  // left out.
  EXPECT_EQ(rowDefinitions(body), (std::vector<std::string>{kHeadingRowDefinition + b + " \\cellx1400\\cellx2800\\cellx4200",
                                                            std::string(kRowDefinition) + b + " \\cellx1400\\cellx4200",
                                                            plain}));
  const std::vector<std::string> rows = tableRows(body);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(countOf(rows[1], "\\cell "), 2u) << rows[1];
  EXPECT_EQ(rows[1].find("c1"), std::string::npos) << "the covered cell is not written";
  EXPECT_NE(rows[1].find(" b1\\cell "), std::string::npos);
  for (int r : {2, 3})
    EXPECT_EQ(countOf(rows[static_cast<std::size_t>(r)], "\\cell "), 3u) << rows[static_cast<std::size_t>(r)];
  // Every row ends with as many boundaries as its definition has.
  EXPECT_EQ(countOf(rows[1], "\\cellx"), 2u);
  EXPECT_EQ(countOf(rows[2], "\\cellx"), 3u);

  // A merged block cut by the exported columns (start column 2) keeps to them.
  rtf.SetGridStartCol(2);
  const std::string cut = bodyOf(rtf);
  for (const std::string& definition : rowDefinitions(cut))
    EXPECT_EQ(countOf(definition, "\\cellx"), 1u) << definition;
  // The definition's single boundary at 1400 is followed directly by the row's cells.
  EXPECT_NE(cut.find("\\cellx1400\\pard\\intbl "), std::string::npos) << cut;
}

TEST(GridRTFLayout, HiddenColumnsAreLeftOutOrWrittenInTheirPlaces) {
  TCellGrid grid = ListGrid({"A", "B", "C"}, {{"a1", "b1", "c1"}});
  grid.SetColWidth(1, 50);
  grid.HideColumn(1);
  TGridRTFIO rtf = ProgramExport(grid);
  std::string body = bodyOf(rtf);
  EXPECT_EQ(body.find("b1"), std::string::npos);
  EXPECT_EQ(rowDefinitions(body).at(0), kHeadingRowDefinition + std::string(kBorders) + " \\cellx1400\\cellx2800");
  EXPECT_TRUE(MissingInOrder(body, {" A\\cell", " C\\cell", " a1\\cell", " c1\\cell"}) == std::nullopt) << body;

  rtf.Options().ExportHiddenColumns = true;
  body = bodyOf(rtf);
  // B keeps its own narrower width, 700 twips between 1400 and 2100, while A and C get 1400 each.
  EXPECT_EQ(rowDefinitions(body).at(0), kHeadingRowDefinition + std::string(kBorders) + " \\cellx1400\\cellx2100\\cellx3500");
  EXPECT_TRUE(MissingInOrder(body, {" A\\cell", " B\\cell", " C\\cell", " a1\\cell", " b1\\cell", " c1\\cell"}) ==
              std::nullopt)
      << body;
  EXPECT_EQ(grid.ColCount(), 2) << "the grid is only read";
}

TEST(GridRTFLayout, SelectedCellsKeepTheirTextInTheSelectionsColumns) {
  TCellGrid grid = ListGrid({"A", "B", "C"}, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
  // The selection covers B and C of row 1 only. Row 2 and column A are left out, but the heading
  // row is still written for B and C.
  grid.SetSelection({1, 1, 2, 1});
  TGridRTFIO rtf = ProgramExport(grid);
  rtf.Options().ExportSelectedCells = true;
  const std::string body = bodyOf(rtf);
  EXPECT_EQ(countOf(rowDefinitions(body).at(0), "\\cellx"), 2u);
  for (const char* gone : {"A", "a1", "a2", "b2", "c2"})
    EXPECT_EQ(body.find(std::string(" ") + gone + "\\cell"), std::string::npos) << gone;
  EXPECT_TRUE(MissingInOrder(body, {" B\\cell", " C\\cell", " b1\\cell", " c1\\cell"}) == std::nullopt) << body;
  // Each row's first cell sets size, colour and alignment again after the row's "\pard".
  for (const std::string& row : tableRows(body))
    EXPECT_TRUE(row.starts_with("\\pard\\intbl \\f0\\fs20\\cf0\\ql")) << row;
}

TEST(GridRTFPictures, CheckBoxesAreOurBitmaps) {
  const RasterImage& checked = GridRTFBitmap(kCheckedBoxBitmap);
  const RasterImage& unchecked = GridRTFBitmap(kUncheckedBoxBitmap);
  EXPECT_EQ(checked.Width(), 16);
  EXPECT_EQ(checked.Height(), 16);
  EXPECT_EQ(unchecked.Width(), 16);
  EXPECT_EQ(checked.Pixel(7, 8), 0xFF000000u) << "the tick";
  EXPECT_EQ(unchecked.Pixel(7, 8), RasterImage::kWhite);
  EXPECT_EQ(checked.Pixel(1, 1), unchecked.Pixel(1, 1)) << "the same frame";
  // An unknown bitmap name throws instead of giving a picture.
  EXPECT_THROW(static_cast<void>(GridRTFBitmap("GRIDRTFCHK03")), std::invalid_argument);

  TCellGrid grid = ListGrid({"Done", "Name"}, {{"", "a"}, {"", "b"}});
  grid.AddCheckBox(0, 1, true);
  grid.AddCheckBox(0, 2, false);
  TGridRTFIO rtf = ProgramExport(grid);
  const std::vector<std::string> rows = tableRows(bodyOf(rtf));
  ASSERT_EQ(rows.size(), 3u);
  // The box, then the cell's saved text.
  EXPECT_NE(rows[1].find(WmfPictureGroup(checked) + "Y\\cell "), std::string::npos) << rows[1];
  EXPECT_NE(rows[2].find(WmfPictureGroup(unchecked) + "N\\cell "), std::string::npos) << rows[2];
}

TEST(GridRTFPictures, CellGraphicsGoBeforeOrAfterTheText) {
  RasterImageList images(4, 4);
  images.Add(RasterImage(4, 4, 0xFFFF0000));
  images.Add(RasterImage(2, 2, 0xFF00FF00));
  const RasterImage bitmap(3, 5, 0xFF0000FF);
  const RasterImage photo(300, 100, 0xFF123456);
  const std::string image0 = WmfPictureGroup(images.Draw(0));
  const std::string image1 = WmfPictureGroup(images.Draw(1));
  const std::string bitmapGroup = WmfPictureGroup(bitmap);
  // The expected photo group is made from FitRTFPicture(photo), not from the photo itself.
  const std::string photoGroup = WmfPictureGroup(FitRTFPicture(photo));

  TCellGrid grid = ListGrid({"A", "B"}, {{"one", "two"}, {"three", "four"}});
  TGridRTFIO rtf = ProgramExport(grid);
  rtf.SetImageList(&images);
  // The handler is called with the column first and then the row, where row 1 is the first item.
  // Returning false means the cell has no graphic.
  rtf.Events().OnGetCellGraphic = [&](int col, int row, TCellGraphic& graphic) {
    if (row == 1 && col == 0)
      graphic = {.Kind = TCellGraphicKind::ImageList, .ImageIndexes = {1}};
    else if (row == 1 && col == 1)
      graphic = {.Kind = TCellGraphicKind::Bitmap, .Picture = &bitmap, .AfterText = true};
    else if (row == 2 && col == 0)
      graphic = {.Kind = TCellGraphicKind::Images, .ImageIndexes = {0, 7, 1}};
    else if (row == 2 && col == 1)
      graphic = {.Kind = TCellGraphicKind::Picture, .Picture = &photo};
    else
      return false;
    return true;
  };
  std::vector<std::string> rows = tableRows(bodyOf(rtf));
  EXPECT_NE(rows[1].find(image1 + "one\\cell "), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find(" two" + bitmapGroup + "\\cell "), std::string::npos) << rows[1];
  // Index 7 is not in the list: no picture, but its paragraph.
  EXPECT_NE(rows[2].find(image0 + "\\par\\par" + image1 + "\\par three\\cell "), std::string::npos) << rows[2];
  EXPECT_EQ(rows[2].find(photoGroup), std::string::npos) << "pictures only with ExportImages";

  rtf.Options().ExportImages = true;
  rows = tableRows(bodyOf(rtf));
  // The Picture kind comes after the text, although AfterText is left false.
  EXPECT_NE(rows[2].find(" four" + photoGroup + "\\cell "), std::string::npos) << rows[2];
}

TEST_F(GridRTFFileTest, ExistingFileIsKeptReplacedOrAskedAbout) {
  const TCellGrid grid = ListGrid({"Name"}, {{"a.txt"}});
  struct Case {
    TOverwriteMode mode;
    std::optional<bool> answer; // none: no question handler
    TRTFExportResult result;
  };
  const std::vector<Case> cases = {
      {omNever, std::nullopt, TRTFExportResult::KeptExisting}, {omAlways, std::nullopt, TRTFExportResult::Written},
      {omWarn, false, TRTFExportResult::Declined},             {omWarn, true, TRTFExportResult::Written},
      {omWarn, std::nullopt, TRTFExportResult::Declined},
  };
  for (const Case& c : cases) {
    const fs::path file = m_dir / "list.rtf";
    writeFile(file, "old");
    TGridRTFIO rtf = ProgramExport(grid);
    rtf.Options().ExportOverwrite = c.mode;
    // "%s" becomes the file's path and "%%" becomes "%", as the question expected below shows.
    rtf.Options().ExportOverwriteMessage = "File %s already exists\rOk to overwrite ? 100%%";
    rtf.Options().ExportShowInWord = true;
    std::vector<std::string> questions;
    int opened = 0;
    // Without a handler, omWarn counts as a refusal, which is the last case.
    if (c.answer)
      rtf.Events().OnConfirmOverwrite = [&](const std::string& question, const fs::path&) {
        questions.push_back(question);
        return *c.answer;
      };
    rtf.Events().OnOpenFile = [&](const fs::path&) { ++opened; };
    const TRTFExportResult result = rtf.ExportToRtf(file);
    const bool written = c.result == TRTFExportResult::Written;
    EXPECT_EQ(result, c.result) << c.mode;
    EXPECT_EQ(readFile(file), written ? rtf.ExportToString() + "\r\n" : "old") << c.mode;
    // OnOpenFile is called once, only after a file was written, because ExportShowInWord is on.
    EXPECT_EQ(opened, written ? 1 : 0) << c.mode;
    if (c.answer) {
      EXPECT_EQ(questions, std::vector<std::string>{"File " + file.string() + " already exists\rOk to overwrite ? 100%"});
    }
    EXPECT_EQ(entryCount(), 1u) << "no temporary file left";
  }

  // A new file is written under every mode, without a question.
  TGridRTFIO rtf = ProgramExport(grid);
  rtf.Options().ExportOverwrite = omNever;
  EXPECT_EQ(rtf.ExportToRtf(m_dir / "new.rtf"), TRTFExportResult::Written);
}

TEST_F(GridRTFFileTest, ErrorsNameTheirCauseAndLoseNothing) {
  TGridRTFIO none;
  try {
    none.ExportToRtf(m_dir / "x.rtf");
    ADD_FAILURE() << "no error";
  } catch (const EGridRTFIOError& error) {
    // The checks that there is a grid and that the file name is valid throw EGridRTFIOError with
    // these messages. A folder that does not exist gives ERTFCannotCreate.
    EXPECT_STREQ(error.what(), "There is no CellGrid assigned to this component");
  }
  EXPECT_THROW(static_cast<void>(none.ExportToString()), EGridRTFIOError);

  const TCellGrid grid = ListGrid({"Name"}, {{"a.txt"}});
  TGridRTFIO rtf = ProgramExport(grid);
  try {
    rtf.ExportToRtf("");
    ADD_FAILURE() << "no error";
  } catch (const EGridRTFIOError& error) {
    EXPECT_STREQ(error.what(), "Invalid File Name");
  }
  EXPECT_THROW(rtf.ExportToRtf(m_dir / "missing" / "x.rtf"), ERTFCannotCreate);

  // A full disk: the old file stays whole and no temporary file is left behind.
  const fs::path file = m_dir / "list.rtf";
  writeFile(file, "old");
  {
    foliant::test::FileSizeLimit limit(64);
    EXPECT_THROW(rtf.ExportToRtf(file), ERTFCannotCreate);
  }
  EXPECT_EQ(readFile(file), "old");
  EXPECT_EQ(entryCount(), 1u);
}

// The file is written as the document is made: the same bytes as the document in memory,
// fonts and colours met only near the end included, and progress told once per row.
TEST_F(GridRTFFileTest, StreamedFileIsTheWholeDocument) {
  std::vector<std::vector<std::string>> items;
  // 3000 items make a document over 1 MiB, so it is written in several pieces.
  for (int i = 0; i < 3000; ++i)
    items.push_back({"file" + std::to_string(i) + ".txt", std::to_string(i), "/home/user/folder" + std::to_string(i % 7)});
  TCellGrid grid = ListGrid({"Name", "Size", "Folder"}, items);
  FontSpec late;
  late.name = "Courier New";
  late.color = 0x0000C0;
  // The only Courier New cell is in the last row, so this font and its colours first appear after
  // most of the file has been written. The file must still hold them.
  grid.SetCellStyle(2, 2999, {.Font = late, .Background = TColor(0x00E0FF)});
  TGridRTFIO rtf = ProgramExport(grid);
  int progressCalls = 0;
  rtf.Events().OnProgress = [&](int, int) { ++progressCalls; };
  const fs::path file = m_dir / "list.rtf";
  ASSERT_EQ(rtf.ExportToRtf(file), TRTFExportResult::Written);
  EXPECT_EQ(progressCalls, 3001);
  const std::string document = rtf.ExportToString();
  // Checking the size makes sure the 512 KiB limit below falls in the middle of the document.
  ASSERT_GT(document.size(), 1024u * 1024u) << "several chunks";
  EXPECT_NE(document.find("Courier New"), std::string::npos);
  EXPECT_EQ(readFile(file), document + "\r\n");

  // A disk that fills up half way: the old file stays whole, no temporary file is left.
  writeFile(file, "old");
  {
    foliant::test::FileSizeLimit limit(512 * 1024);
    EXPECT_THROW(rtf.ExportToRtf(file), ERTFCannotCreate);
  }
  EXPECT_EQ(readFile(file), "old");
  EXPECT_EQ(entryCount(), 1u);
}

// A long name's column is capped at a share of the page, and the table is fitted to the
// page's text width (8640 twips: Letter less the default margins) by need: a short text keeps
// its line, the long texts meet at one limit, and no word is broken; a narrow table keeps the
// grid's widths.
TEST(GridRTFLayout, ATableWiderThanThePageIsFittedToIt) {
  const std::string longName = std::string(246, 'n') + ".txt";
  TCellGrid grid = ListGrid({"Name", "Size", "Type", "Modified", "Folder"},
                            {{longName, "12 KB", "Microsoft Excel Worksheet", "13/12/2026 09:05", "/home/user"}});
  // The long name's column is far wider than the page. The other four are small, so fitting must
  // cap one column and share out the rest.
  const int natural[] = {3000, 60, 180, 120, 240};
  for (int c = 0; c < 5; ++c)
    grid.SetColWidth(c, natural[c]);
  TGridRTFIO rtf = ProgramExport(grid);
  const std::string definition = rowDefinitions(bodyOf(rtf)).at(0);
  std::vector<int> edges;
  const std::regex cellx("\\\\cellx(\\d+)");
  for (auto it = std::sregex_iterator(definition.begin(), definition.end(), cellx); it != std::sregex_iterator(); ++it)
    edges.push_back(std::stoi((*it)[1]));
  ASSERT_EQ(edges.size(), 5u) << definition;
  EXPECT_LE(edges.back(), 8640) << definition;
  // A shortfall of up to 4 twips at the last edge is allowed.
  EXPECT_GT(edges.back(), 8640 - 5) << "the page's width is used";
  std::vector<int> widths{edges[0]};
  for (std::size_t i = 1; i < edges.size(); ++i)
    widths.push_back(edges[i] - edges[i - 1]);
  // The cap works out to 8640 * 2 / 5 = 3456 twips.
  EXPECT_LE(widths[0], 8640 * 2 / 5) << "the long name's column is capped";
  // Text widths as the grid measures them, the cell's margins on top.
  const auto twips = [](int pixels) { return pixels * 1440 / referenceScreenDpi() + 2 * 108; };
  EXPECT_GE(widths[1], twips(grid.CellTextWidth(1, 1))) << "\"12 KB\" on one line";
  EXPECT_GE(widths[4], twips(grid.CellTextWidth(4, 1))) << "\"/home/user\" on one line";
  EXPECT_EQ(widths[2], widths[3]) << "the two long texts meet at one limit";
  EXPECT_GE(widths[2], twips(grid.CellWidestWordWidth(2, 1))) << "\"Worksheet\" whole";
  EXPECT_GE(widths[3], twips(grid.CellWidestWordWidth(3, 1))) << "the date whole";
}

// A table that portrait cannot hold readably goes on a landscape page; the font gets smaller
// where that saves strips; the columns that do not fit with their words whole go in further
// tables on pages of their own, each starting with the names (as wide in each) under the
// heading row that readers repeat, each within the page.
TEST(GridRTFLayout, ManyColumnsTurnThePageShrinkTheFontAndGoInStrips) {
  struct Case {
    int columns;
    bool landscape;
    int tables; // 0: more than one
    int halfPoints; // of the cells' 10-point font
  };
  const Case cases[] = {
      {5, false, 1, 20},  // the grid's widths fit as they are
      {14, true, 1, 15},  // squeezed to a third in portrait: turned, and smaller for one table
      {60, true, 0, 15},  // more than any page holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    std::vector<std::string> captions{"Name"};
    std::vector<std::string> item{"a rather long file name.txt"};
    for (int i = 1; i < c.columns; ++i) {
      captions.push_back("Column " + std::to_string(i));
      item.push_back("value " + std::to_string(i));
    }
    TCellGrid grid = ListGrid(captions, {item});
    // The Name column is given 100 in the 5-column case and 220 in the larger ones.
    grid.SetColWidth(0, c.columns <= 5 ? 100 : 220);
    TGridRTFIO rtf = ProgramExport(grid);
    std::string body, fonts, colors;
    rtf.ExportToParts(body, fonts, colors);
    const std::string document = rtf.ExportToString();
    EXPECT_EQ(document.find("\\landscape") != std::string::npos, c.landscape);
    // Landscape Letter is 15840 twips wide, and with 1440-twip margins on each side it leaves
    // 12960 twips. Portrait's 8640 is as in the fitting test.
    const int textWidth = c.landscape ? 15840 - 2 * 1440 : 8640;

    std::vector<std::string> tables;
    // The body is cut at each "\page". Every piece after the first begins with the rest of that
    // word, which the searches below do not mind. A body with no page break stays a single table.
    for (std::size_t at = 0; at <= body.size();) {
      const std::size_t end = std::min(body.find("\\page", at), body.size());
      tables.push_back(body.substr(at, end - at));
      at = end + 1;
    }
    if (c.tables > 0) {
      EXPECT_EQ(tables.size(), static_cast<std::size_t>(c.tables));
    } else {
      EXPECT_GT(tables.size(), 1u);
    }
    std::set<int> firstWidths;
    int cells = 0;
    for (const std::string& table : tables) {
      EXPECT_EQ(countOf(table, "\\trhdr"), 2u) << "the heading row marked, at its start and end";
      EXPECT_NE(table.find("\\b Name\\cell"), std::string::npos) << "the names in every table";
      std::vector<int> edges;
      const std::regex cellx("\\\\cellx(\\d+)");
      const std::string definition = table.substr(0, table.find("\\pard\\intbl "));
      for (auto it = std::sregex_iterator(definition.begin(), definition.end(), cellx); it != std::sregex_iterator(); ++it)
        edges.push_back(std::stoi((*it)[1]));
      ASSERT_FALSE(edges.empty());
      EXPECT_LE(edges.back(), textWidth) << "last edge " << edges.back();
      firstWidths.insert(edges.front());
      // Each table repeats the Name column, so it adds its boundaries less one. For example, 60
      // columns split into tables with 21, 21 and 20 boundaries count 20 + 20 + 19 + 1 = 60.
      cells += static_cast<int>(edges.size()) - 1;
    }
    EXPECT_EQ(cells + 1, c.columns) << "every column once, the names in each table";
    EXPECT_EQ(firstWidths.size(), 1u) << "the names as wide in every table";

    // Every size in the body must be the expected one: 20 half-points is 10 points, and 15 is 7.5
    // points.
    const std::regex size("\\\\fs(\\d+)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), size); it != std::sregex_iterator(); ++it)
      EXPECT_EQ(std::stoi((*it)[1]), c.halfPoints);
  }
}

TEST(GridRTFEvents, ProgressAndPageBreaksFollowTheRows) {
  const TCellGrid grid = ListGrid({"Name"}, {{"a"}, {"b"}, {"c"}});
  TGridRTFIO rtf = ProgramExport(grid);
  rtf.SetGridStartRow(1);
  std::vector<std::pair<int, int>> progress;
  rtf.Events().OnProgress = [&](int row, int total) { progress.emplace_back(row, total); };
  std::vector<int> asked;
  // Each written row is asked about, and a break is asked for only at row 0.
  rtf.Events().OnPageBreak = [&](int row, bool& pageBreak) {
    asked.push_back(row);
    pageBreak = row == 0;
  };
  const std::string body = bodyOf(rtf);
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
  // The table is closed around the break and opened again with its columns.
  EXPECT_NE(body.find("\\row }\\pard\\par\\par\\page " + std::string(kRowDefinition) + std::string(kBorders) +
                      " \\cellx1400\\pard\\intbl "),
            std::string::npos)
      << body;
  EXPECT_EQ(body.find("Name"), std::string::npos) << "rows before the start row are not written";
  EXPECT_TRUE(IsBalanced(rtf.ExportToString()));

  // No column to write: title and footer without a table of empty rows.
  rtf.SetGridStartCol(1);
  rtf.Options().Title = "T";
  rtf.Options().Footer = "F";
  progress.clear();
  EXPECT_EQ(bodyOf(rtf), "\\f0\\cf0\\par\\pard\\qc T\\par\\pard\\qc F\\par");
  // Without a column, no progress is reported either.
  EXPECT_TRUE(progress.empty());
}

TEST(GridRTFEvents, OptionsAndStartCellsKeepTheirRules) {
  TGridRTFIO rtf;
  EXPECT_EQ(rtf.GridStartRow(), 1);
  EXPECT_EQ(rtf.GridStartCol(), 1);
  // Negative start cells leave both values at 1.
  rtf.SetGridStartRow(-3);
  rtf.SetGridStartCol(-1);
  EXPECT_EQ(rtf.GridStartRow(), 1);
  EXPECT_EQ(rtf.GridStartCol(), 1);
  EXPECT_EQ(TGridRTFIO::Version(), "1.3.0.0");

  const TGridRTFIOOptions defaults;
  EXPECT_EQ(defaults.ExportOverwrite, omNever);
  EXPECT_EQ(defaults.ExportOverwriteMessage, "File already exists\rOk to overwrite ?");
  // By default, conversions, borders, rich-text cells and cell properties are on, while
  // background, images and opening the file are off.
  EXPECT_TRUE(defaults.ConvertHTML && defaults.ExportBorders && defaults.ExportRTFCell && defaults.ExportCellProperties);
  EXPECT_FALSE(defaults.ExportBackGround || defaults.ExportImages || defaults.ExportShowInWord);

  // A scheme counts anywhere in the text, but only in lower case, and "http" inside a path without
  // "://" does not count.
  EXPECT_TRUE(IsLinkText("see mailto:x@y"));
  EXPECT_TRUE(IsLinkText("nntp://news"));
  EXPECT_FALSE(IsLinkText("HTTP://upper"));
  EXPECT_FALSE(IsLinkText("/home/user/http/file"));
  // Only "%s" is replaced, and a "%s" inside the inserted name is not expanded again. Other "%"
  // sequences, including a lone trailing "%", are kept as they are.
  EXPECT_EQ(FormatOverwriteQuestion("%d %s %x %", "a%s.rtf"), "%d a%s.rtf %x %");
}
