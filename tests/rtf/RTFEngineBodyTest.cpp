/*
 * Checks the body text TRTFEngine builds, read through BodyOf (the body from GetParts) or through
 * the whole GetDocument. Formatting calls write control words at once and leave a pending blank
 * that the next text uses, so each expected string shows exactly where blanks fall. Fonts and
 * colours become indexes into the header's tables, which grow on first use. Table, row and bullet
 * calls keep open state, and closing calls with nothing open write nothing.
 */
#include "rtf/TRTFEngine.h"

#include "RTFTestSupport.h"

#include <gtest/gtest.h>

using namespace foliant;
using namespace foliant::rtftest;

namespace {

// The four cell borders (left, top, right, bottom), each width 10, single, colour 0, repeated once
// per cell definition when borders are on.
constexpr const char* kBorders = "\\clbrdrl\\brdrw10\\brdrs\\brdrcf0\\clbrdrt\\brdrw10\\brdrs\\brdrcf0"
                                 "\\clbrdrr\\brdrw10\\brdrs\\brdrcf0\\clbrdrb\\brdrw10\\brdrs\\brdrcf0";

} // namespace

TEST(RTFEngineBodyTest, EmptyEngineGivesHeaderAndParagraphEnd) {
  TRTFEngine rtf;
  // An engine with no content writes no font or colour group, only the prologue, a closing \par
  // and the brace.
  EXPECT_EQ(rtf.GetDocument(), "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\viewkind4\\uc1\\par}");
}

TEST(RTFEngineBodyTest, TextAfterAControlWordGetsOneBlank) {
  // Control words run together; only the first text after them gets a blank, so two texts in a row
  // join as NameMore.
  TRTFEngine rtf;
  rtf.SetBold(true);
  rtf.AddText("Name");
  rtf.AddText("More");
  rtf.SetBold(false);
  rtf.SetItalic(true);
  rtf.SetUnderline(true);
  rtf.SetStrikeOut(true);
  rtf.AddText("x");
  rtf.SetItalic(false);
  rtf.SetUnderline(false);
  rtf.SetStrikeOut(false);
  EXPECT_EQ(BodyOf(rtf), "\\b NameMore\\b0\\i\\ul\\strike x\\i0\\ulnone\\strike0");
  EXPECT_FALSE(rtf.Bold());
  EXPECT_FALSE(rtf.Italic());
}

TEST(RTFEngineBodyTest, TextIsEscapedAndLineBreaksBecomeParagraphs) {
  TRTFEngine rtf;
  // The body opens with a blank because the header ends with a control word; CRLF becomes \par and
  // a blank.
  rtf.AddText("a{b}\\c");
  rtf.AddText("first\r\nsecond");
  EXPECT_EQ(BodyOf(rtf), " a\\{b\\}\\\\cfirst\\par second");
}

TEST(RTFEngineBodyTest, AlignmentStartsWithPardOnlyAfterAParagraphEnd) {
  TRTFEngine rtf;
  rtf.AddText("x");
  // Before a paragraph end only \qc is written; after NewParagraph the first alignment opens with
  // \pard, and later changes write just their word.
  rtf.SetAlignment(TRTFAlignment::Center);
  rtf.NewParagraph();
  rtf.SetAlignment(TRTFAlignment::Center);
  rtf.SetAlignment(TRTFAlignment::Right);
  EXPECT_EQ(BodyOf(rtf), " x\\qc\\par\\pard\\qc\\qr");
  EXPECT_EQ(rtf.Alignment(), TRTFAlignment::Right);
}

TEST(RTFEngineBodyTest, FontsColoursAndSizesGoThroughTheTables) {
  TRTFEngine rtf;
  FontSpec font;
  font.name = "Tahoma";
  // Tahoma becomes \f0 and black \cf0; Courier New then gets \f1 and red \cf1, and TAHOMA reuses
  // \f0 because names match without letter case.
  rtf.SetFont(font);
  rtf.SetColor(clBlack);
  rtf.NewParagraph();
  rtf.SetFontName("Courier New");
  rtf.SetColor(clRed);
  // The size is written as given (\fs20), so callers pass RTF half-points; PageBreak then writes
  // \par\page and a blank.
  rtf.SetFontSize(20);
  rtf.SetFontName("TAHOMA");
  rtf.PageBreak();
  EXPECT_EQ(BodyOf(rtf), "\\f0\\cf0\\par\\f1\\cf1\\fs20\\f0\\par\\page ");
  EXPECT_EQ(rtf.FontSize(), 20);
  EXPECT_EQ(rtf.Color(), clRed);
  EXPECT_EQ(rtf.Header().FontTable().GetText(), "{\\fonttbl{\\f0\\fnil Tahoma;}{\\f1\\fnil Courier New;}}");
}

TEST(RTFEngineBodyTest, TitleThenTableStartsLikeTheGridExport) {
  TRTFEngine rtf;
  WriteTitleAndTableStart(rtf, "Files", false);
  EXPECT_EQ(BodyOf(rtf), "\\f0\\cf0\\par\\pard\\qc Files\\par\\trowd\\trgaph108\\trleft-108\\trqc");
}

TEST(RTFEngineBodyTest, TableRowWithBordersAndShading) {
  TRTFEngine rtf;
  // Registered up front so yellow is entry 2, which the shading words below name as \clcfpat2.
  rtf.Header().ColorTable().GetIndex(clBlack);
  rtf.Header().ColorTable().GetIndex(clRed);
  rtf.Header().ColorTable().GetIndex(clYellow); // entry 2
  rtf.StartTable(TRTFAlignment::Center, true);
  // Widths add up into right edges: 1400, 1400 + 700 = 2100, 2100 + 700 = 2800.
  rtf.AddColumn(1400);
  rtf.AddColumn(700);
  rtf.AddColumn(700);
  rtf.StartRow();
  rtf.SetCellColor(clYellow);
  rtf.AddText("one");
  rtf.NextCell();
  rtf.EndRow(); // two cells not written: padded
  rtf.EndTable();
  // EndRow pads the two missing cells with " \cell" each, then writes a closing group that repeats
  // the row definition, puts the yellow shading before the first \cellx and ends with \row;
  // EndTable adds \pard\par.
  const std::string expected = std::string("\\trowd\\trgaph108\\trleft-108\\trqc") + kBorders + " " +
                               "\\cellx1400\\cellx2100\\cellx2800" + "\\pard\\intbl one\\cell " +
                               " \\cell \\cell" +
                               "\\pard \\intbl {\\rtlch \\af0 \\ltrch \\trowd \\ltrrow \\ts15\\trgaph108\\trleft-108\\trqc" +
                               kBorders + "\\clcfpat2\\clshdng10000\\clcfpatraw2\\clshdngraw10000 \\cellx1400" + kBorders +
                               " \\cellx2100" + kBorders + " \\cellx2800" + kBorders + "\\row }" + "\\pard\\par";
  EXPECT_EQ(BodyOf(rtf), expected);
  EXPECT_FALSE(rtf.InTable());
  EXPECT_FALSE(rtf.RowOpen());
  EXPECT_EQ(rtf.CurrentCell(), -1);
}

TEST(RTFEngineBodyTest, ShadingIsResetForEachRowAndIgnoredOutsideOne) {
  TRTFEngine rtf;
  rtf.StartTable(TRTFAlignment::Left, false);
  rtf.AddColumn(100);
  // Shading is dropped with no open row, for white, and once NextCell has passed the only column;
  // no colour is even registered.
  rtf.SetCellColor(clRed); // no row open
  rtf.StartRow();
  rtf.SetCellColor(clWindow); // white: no shading words
  rtf.NextCell();
  rtf.SetCellColor(clRed); // past the last column
  rtf.EndRow();
  rtf.StartRow();
  rtf.NextCell();
  rtf.EndRow();
  EXPECT_EQ(BodyOf(rtf).find("\\clcfpat"), std::string::npos);
  EXPECT_EQ(rtf.Header().ColorTable().Count(), 0);
}

TEST(RTFEngineBodyTest, ReopenedTableStartsANewRowDefinition) {
  TRTFEngine rtf;
  // ReopenTable starts a fresh \trowd definition and clears the columns, so only the 900 column
  // counts.
  rtf.ReopenTable(); // no table: nothing
  rtf.StartTable(TRTFAlignment::Right, false);
  rtf.AddColumn(500);
  rtf.ReopenTable();
  rtf.AddColumn(900);
  EXPECT_EQ(BodyOf(rtf), "\\trowd\\trgaph108\\trleft-108\\trqr\\cellx500\\trowd\\trgaph108\\trleft-108\\trqr\\cellx900");
  EXPECT_EQ(rtf.ColumnCount(), 1);
}

TEST(RTFEngineBodyTest, ClosingWithoutOpeningWritesNothing) {
  TRTFEngine rtf;
  rtf.EndTable();
  rtf.EndBullets();
  rtf.NextBullet();
  rtf.EndRow();
  EXPECT_EQ(BodyOf(rtf), "");
}

TEST(RTFEngineBodyTest, BulletList) {
  TRTFEngine rtf;
  rtf.Header().FontTable().GetCode("Arial");
  // Arial was registered first, so Symbol becomes \f1; an empty font name opens no list and a
  // second start while open is ignored.
  rtf.StartBullets("", 7); // no font: no list
  rtf.StartBullets("Symbol", 7);
  rtf.StartBullets("Symbol", 7); // already open
  rtf.AddText("one");
  // Inside the list each new paragraph repeats the \pntext bullet group; EndBullets ends with
  // \par\pard\ltrpar.
  rtf.NewParagraph();
  rtf.AddText("two");
  rtf.EndBullets();
  EXPECT_EQ(BodyOf(rtf), "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                         "\\ltrpar\\fi-720\\li720 one\\par {\\pntext\\f1\\'B7\\tab}two\\par\\pard\\ltrpar");
  EXPECT_FALSE(rtf.BulletsOpen());
}

TEST(RTFEngineBodyTest, HyperlinkEscapesTextAndFieldArgument) {
  TRTFEngine rtf;
  FontSpec font;
  font.name = "Arial";
  font.size = 10;
  font.color = clBlue;
  // Size 10 is doubled to \fs20 and \afs20; the shown text is underlined and uses blue, the first
  // colour.
  rtf.AddHyperlink("http://example.com/", "site", font);
  EXPECT_EQ(BodyOf(rtf), "{\\field{\\*\\fldinst {\\rtlch \\af0\\afs20\\ltrch \\f0\\fs20  HYPERLINK "
                         "\"http://example.com/\" }}{\\fldrslt {\\rtlch \\af0\\afs20 \\ltrch \\f0\\fs20\\ul\\cf0 site}}}");

  TRTFEngine odd;
  odd.AddHyperlink("file:///C:\\a \"b\"{c}\xE2\x82\xAC", "a{b}\\c \xD1\x84", font);
  const std::string body = BodyOf(odd);
  EXPECT_NE(body.find("HYPERLINK \"file:///C:\\\\\\\\a \\\\\"b\\\\\"\\{c\\}\\'80\" }}"), std::string::npos) << body;
  EXPECT_NE(body.find("\\cf0 a\\{b\\}\\\\c \\u1092\\'3f}}}"), std::string::npos) << body;
  odd.AddText("after");
  // The field group ends in a brace, so the following text needs no blank.
  EXPECT_EQ(BodyOf(odd).substr(BodyOf(odd).size() - 8), "}}}after");
}
