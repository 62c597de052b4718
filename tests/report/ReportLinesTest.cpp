/*
 * Checks how TGDIPages lays out body lines on the ScreenReport fixture's A4 page at 96 dpi, where
 * 10 mm margins put the text between x = 37 and x = 757. Most tests write between BeginDocument
 * and EndDocument, then read a finished page back with readPage. They compare text origins, widths
 * and font heights, the drawn lines, and the bookmark, link and outline records against pixel
 * values worked out from millimetres. Other tests check state kept on the report itself: tab
 * stops, outlines, bookmarks, the plain page text and the current vertical position. Errors are
 * checked by catching ReportError and comparing its message.
 */
#include "ReportFixture.h"
#include "ReportTestSupport.h"

#include "report/ReportError.h"
#include "report/ReportUnits.h"
#include "report/TextFlags.h"

namespace foliant {
namespace {

using testing::readPage;
using testing::ScreenReport;

// Every unindented line without a tab starts here; 10 mm is 37.8 px, and the expected position
// drops the fraction.
constexpr int kLeft = 37;   // 10 mm at 96 dpi
// 794 is the page width in pixels, so kRight mirrors the left margin from the right edge.
constexpr int kRight = 757; // 794 - 37

// fillPages(3) leaves one line on the third page, so the next line lands there too; readPage takes
// a zero-based index, so 2 is page 3. Only the lower-case token is replaced, and the upper-case
// one is printed as written.
TEST_F(ScreenReport, PageNumberTokenShowsThePageTheLineIsDrawnOn) {
  report().BeginDocument();
  fillPages(3);
  report().WriteText("on page <<pagenumber>>, not <<PAGENUMBER>>");
  report().EndDocument();
  EXPECT_NE(readPage(report(), 2).find("on page 3, not <<PAGENUMBER>>"), nullptr)
      << ::testing::PrintToString(readPage(report(), 2).strings());
}

TEST_F(ScreenReport, PageNumberTokenOnALineThatMovesToTheNextPage) {
  report().BeginDocument();
  // Fills the first page to its last line so the token line cannot fit and moves to page 2.
  while (report().HasRoomForLines(1))
    report().WriteText("body");
  ASSERT_EQ(report().PageCount(), 1);
  report().WriteText("Page <<pagenumber>>");
  report().EndDocument();
  ASSERT_EQ(report().PageCount(), 2);
  // The token is resolved for the page the line ends up on, and page 1 keeps no "Page 1" from
  // before the move.
  EXPECT_NE(readPage(report(), 1).find("Page 2"), nullptr);
  EXPECT_EQ(readPage(report(), 0).find("Page 1"), nullptr);
}

TEST_F(ScreenReport, JustifiedParagraphStretchesAllButItsLastLine) {
  report().BeginDocument();
  report().SetTextAlignment(raJustified);
  std::string paragraph;
  // Thirty word pairs plus "end" are far more than one line, so the paragraph wraps at least
  // twice.
  for (int i = 0; i < 30; ++i)
    paragraph += "justified words ";
  paragraph += "end";
  report().WriteText(paragraph);
  report().EndDocument();
  const auto texts = readPage(report(), 0).texts;
  ASSERT_GE(texts.size(), 3u);
  // Every line except the last starts at the left limit and is stretched to end within a pixel of
  // the right limit.
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
    EXPECT_EQ(texts[i].origin.x, kLeft);
    EXPECT_NEAR(texts[i].right(), kRight, 1) << texts[i].text;
  }
  EXPECT_LT(texts.back().right(), kRight - 50); // the last line stays ragged
  EXPECT_GT(texts[1].origin.y, texts[0].origin.y);
}

TEST_F(ScreenReport, TabMovesToTheNextStopRightOfTheTextAndItsBlank) {
  report().BeginDocument();
  // Before any DefineTabStops call the default stops apply; "a " keeps its blank, and "word"
  // starts at the first stop beyond it.
  report().WriteText("a\tword");
  report().DefineTabStops(std::vector<int>{15, 0, 0}); // every 15 mm
  // With 15 mm stops the first one, 56 px, already lies right of "a ", so "next" starts there.
  report().WriteText("a\tnext");
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  ASSERT_NE(page.find("a "), nullptr);
  EXPECT_EQ(page.find("a ")->origin.x, kLeft);
  ASSERT_NE(page.find("word"), nullptr);
  EXPECT_EQ(page.find("word")->origin.x, report().MmToPxX(20)); // 75: the first stop right of "a "
  ASSERT_NE(page.find("next"), nullptr);
  EXPECT_EQ(page.find("next")->origin.x, report().MmToPxX(15));
  // texts[1] is the second piece of the first line; the pieces of a tabbed line share one y, and
  // the next line is one line height lower.
  EXPECT_EQ(page.find("next")->origin.y, page.texts[1].origin.y + report().LineHeightPx());
}

TEST_F(ScreenReport, TabWithoutAUsableStopContinuesOnTheNextLine) {
  report().BeginDocument();
  // The second stop is 752 px, within 5 px of the right limit (757).
  report().DefineTabStops(std::vector<int>{5, 199});
  // The first stop, 5 mm or 18 px, lies left of the text start at 37 px, so neither stop can take
  // "second", and it goes to a new line at the left limit.
  report().WriteText("first\tsecond");
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  ASSERT_EQ(page.strings(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(page.texts[1].origin.x, kLeft);
  EXPECT_GT(page.texts[1].origin.y, page.texts[0].origin.y);
}

TEST_F(ScreenReport, TabStopDefinitions) {
  report().DefineTabStops(std::vector<int>{15, 0, 0});
  // One interval followed by zeros expands into twenty stops, the third at 3 × 15 = 45 mm.
  ASSERT_EQ(report().TabStopsPx().size(), 20u);
  EXPECT_EQ(report().TabStopsPx()[2], report().MmToPxX(45));
  // An empty list brings back the default stops, the twentieth of which is at 400 mm.
  report().DefineTabStops(std::vector<int>{});
  EXPECT_EQ(report().TabStopsPx()[19], report().MmToPxX(400));
  // An ascending list is kept as given, converted to pixels.
  report().DefineTabStops(std::vector<int>{10, 30, 55});
  EXPECT_EQ(std::vector<int>(report().TabStopsPx().begin(), report().TabStopsPx().end()),
            (std::vector<int>{report().MmToPxX(10), report().MmToPxX(30), report().MmToPxX(55)}));
  // FAIL() is reached only if no exception is thrown.
  try {
    report().DefineTabStops(std::vector<int>{0, 5});
    FAIL();
  } catch (const ReportError& e) {
    EXPECT_STREQ(e.what(), "Tabs stops must be greater than 0.");
  }
  try {
    // 40 followed by 30 breaks the ascending order and throws.
    report().DefineTabStops(std::vector<int>{10, 40, 30});
    FAIL();
  } catch (const ReportError& e) {
    EXPECT_STREQ(e.what(), "Tabs stops must be in ascending order");
  }
  // The stops before the failing value stay.
  EXPECT_EQ(std::vector<int>(report().TabStopsPx().begin(), report().TabStopsPx().end()),
            (std::vector<int>{report().MmToPxX(10), report().MmToPxX(40)}));
}

TEST_F(ScreenReport, HangingIndent) {
  // A hundred repetitions of one word give several lines that each start with that word, which
  // lets the records be sorted back into their paragraph.
  auto paragraph = [](const std::string& word) {
    std::string p;
    for (int i = 0; i < 100; ++i)
      p += word + " ";
    return p;
  };
  report().BeginDocument();
  // A positive indent keeps the first line at the left limit and indents the following lines by 10
  // mm (37 px); a negative one indents only the first line.
  report().SetHangIndent(10);
  report().WriteText(paragraph("hanging"));
  report().SetHangIndent(-10);
  report().WriteText(paragraph("first"));
  report().EndDocument();
  std::vector<int> hanging, first;
  for (const testing::PageText& t : readPage(report(), 0).texts)
    (t.text.starts_with("hanging") ? hanging : first).push_back(t.origin.x);
  ASSERT_GE(hanging.size(), 3u);
  ASSERT_GE(first.size(), 3u);
  const int indent = report().MmToPxX(10);
  EXPECT_EQ(hanging[0], kLeft);
  for (std::size_t i = 1; i < hanging.size(); ++i)
    EXPECT_EQ(hanging[i], kLeft + indent);
  EXPECT_EQ(first[0], kLeft + indent);
  for (std::size_t i = 1; i < first.size(); ++i)
    EXPECT_EQ(first[i], kLeft);
}

TEST_F(ScreenReport, AlignedLines) {
  report().BeginDocument();
  report().SetTextAlignment(raRight);
  report().WriteText("right\tside");
  report().SetTextAlignment(raCenter);
  report().WriteText("centre");
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  ASSERT_NE(page.find("right    side"), nullptr); // a tab becomes four blanks
  // Right-aligned text ends one pixel short of the right limit.
  EXPECT_EQ(page.find("right    side")->right(), kRight - 1);
  const testing::PageText* centre = page.find("centre");
  ASSERT_NE(centre, nullptr);
  // The centred line's middle lies within a pixel of (37 + 757) / 2 = 397.
  EXPECT_NEAR(centre->origin.x + centre->width / 2.0, (kLeft + kRight) / 2.0, 1.0);
}

TEST_F(ScreenReport, LineBreaksOfWriteText) {
  report().BeginDocument();
  // "\r\n", a lone "\r" and a lone "\n" each end a line, and the doubled "\r\n" leaves an empty
  // line between "a" and "b".
  report().WriteText("a\r\n\r\nb\rc\nd");
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  ASSERT_EQ(page.strings(), (std::vector<std::string>{"a", "b", "c", "d"}));
  const int lh = report().LineHeightPx();
  EXPECT_EQ(page.texts[1].origin.y - page.texts[0].origin.y, 2 * lh); // the empty line stays
  EXPECT_EQ(page.texts[2].origin.y - page.texts[1].origin.y, lh);
  // The plain page text writes every break as "\r\n", the empty line included, and ends the last
  // line with one too.
  EXPECT_EQ(report().Page(0).Text, "a\r\n\r\nb\r\nc\r\nd\r\n");
}

TEST_F(ScreenReport, TitleWithRuleAndOutlineEntry) {
  report().BeginDocument();
  // The first title, written with true and level 1, gets the page's only rule and the only outline
  // entry.
  report().WriteTitle("Chapter", true, 1, "chap", "");
  report().WriteText("body");
  // With outlines off, the second title adds no outline entry.
  report().SetUseOutlines(false);
  report().WriteTitle("No outline", false);
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  const testing::PageText* title = page.find("Chapter");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->fontWeight, FW_BOLD);
  EXPECT_EQ(title->fontHeight, -16); // 12 points (10 x 1.2) at 96 dpi
  EXPECT_EQ(page.find("body")->fontWeight, FW_NORMAL); // the layout is back
  ASSERT_EQ(page.lines.size(), 1u);
  // The rule spans the full text width and lies between the title and the body.
  EXPECT_EQ(page.lines[0].from.x, kLeft);
  EXPECT_EQ(page.lines[0].to.x, kRight);
  EXPECT_GT(page.lines[0].from.y, title->origin.y);
  EXPECT_LT(page.lines[0].from.y, page.find("body")->origin.y);

  ASSERT_EQ(report().Outlines().size(), 1u);
  EXPECT_EQ(report().Outlines()[0].Name, "Chapter");
  EXPECT_EQ(report().Outlines()[0].Ref.PageRect.bottom, 1); // the level
  // The first title leaves two records on the page: a bookmark, then its outline entry.
  ASSERT_EQ(page.comments.size(), 2u);
  EXPECT_EQ(page.comments[0].kind, gckBookmark);
  EXPECT_EQ(page.comments[1].kind, gckOutline);
  EXPECT_EQ(page.comments[1].text, "Chapter");
  EXPECT_EQ(page.comments[1].level, 1);
  // The outline record sits at x = 0 and at the title's top.
  EXPECT_EQ(page.commentPositions[1], (Point{0, title->origin.y}));
  // Both titles belong to the plain page text.
  EXPECT_EQ(report().Page(0).Text, "Chapter\r\nbody\r\nNo outline\r\n");
}

TEST_F(ScreenReport, BookmarksAndLinks) {
  report().BeginDocument();
  report().WriteText("first");
  // A name can be bookmarked once; a second call with the same name returns false.
  EXPECT_TRUE(report().DefineBookmark("here"));
  EXPECT_FALSE(report().DefineBookmark("here"));
  // The link record of this line spans the full text width from the line's top.
  report().DrawTextLine("see here", 0, "", "here");
  // The rectangle is in millimetres: 20, 30, 60 and 40 mm become 75, 113, 226 and 151 px, each
  // fraction dropped (for example, 30 mm = 113.4 px).
  report().DefineLink("there", {20, 30, 60, 40});
  int shownPage = 0, shownY = 0;
  // JumpToBookmark hands the 1-based page and the bookmark's top to this handler.
  report().OnShowPageReference = [&](TGDIPages&, int page, int y) { shownPage = page, shownY = y; };
  EXPECT_TRUE(report().JumpToBookmark("here"));
  EXPECT_FALSE(report().JumpToBookmark("nowhere"));
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  std::vector<TPdfGdiCommentKind> kinds;
  for (const GdiCommentData& c : page.comments)
    kinds.push_back(c.kind);
  // Records appear in the order they were defined: the bookmark, the line's link, then the
  // explicit link.
  EXPECT_EQ(kinds, (std::vector<TPdfGdiCommentKind>{gckBookmark, gckLink, gckLink}));
  const int y = report().Bookmarks()[0].Ref.PageRect.top;
  EXPECT_EQ(page.commentPositions[0].y, y);
  EXPECT_EQ(shownPage, 1);
  EXPECT_EQ(shownY, y);
  const testing::PageText* line = page.find("see here");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(page.comments[1].rect.left, kLeft);
  EXPECT_EQ(page.comments[1].rect.right, kRight);
  EXPECT_EQ(page.comments[1].rect.top, line->origin.y);
  EXPECT_EQ(page.comments[2].rect, (Rect{75, 113, 226, 151}));
  EXPECT_EQ(page.comments[2].text, "there");
}

TEST_F(ScreenReport, MarginsThatLeaveNoRoomAreAnError) {
  report().BeginDocument();
  report().WriteText("kept");
  // These margins are accepted when set; the error only comes with the next write, which needs the
  // text limits.
  report().ApplyPageMargins({150, 10, 150, 10});
  try {
    report().WriteText("no room");
    FAIL();
  } catch (const ReportError& e) {
    EXPECT_STREQ(e.what(), "GetTextLimitsPx: wrong margins");
  }
  // Restoring usable margins lets EndDocument finish, and the line written before the bad margins
  // stays on the page.
  report().ApplyPageMargins({10, 10, 10, 10});
  report().EndDocument();
  EXPECT_NE(readPage(report(), 0).find("kept"), nullptr);
}

TEST_F(ScreenReport, AdvanceLineNeverOpensAPage) {
  report().BeginDocument();
  while (report().HasRoomForLines(1))
    report().WriteText("x");
  // AdvanceLine moves the position past the bottom margin but leaves opening a page to the next
  // write.
  report().AdvanceLine();
  report().AdvanceLine();
  EXPECT_EQ(report().PageCount(), 1);
  EXPECT_GT(report().CurrentY(), report().Device().PageHeightPx - report().MarginsPx().bottom);
  // Only real output opens page 2, and its first line starts at the top margin.
  report().WriteText("next page");
  EXPECT_EQ(report().PageCount(), 2);
  report().EndDocument();
  EXPECT_EQ(readPage(report(), 1).find("next page")->origin.y, report().MarginsPx().top);
}

TEST_F(ScreenReport, SeparatorLines) {
  report().BeginDocument();
  // A single rule draws one line and a double rule two, so there are three lines in all.
  report().WriteSeparatorLine(false);
  report().WriteSeparatorLine(true);
  report().EndDocument();
  const testing::PageContents page = readPage(report(), 0);
  ASSERT_EQ(page.lines.size(), 3u);
  // MulDiv(1, 10, 8) rounds 1.25 to a pen 1 px wide.
  const int pen = MulDiv(1, 10, 8); // rule unit 1 at 96 dpi, 10 points
  EXPECT_EQ(page.lines[0].penWidth, pen);
  // The two strokes of the double rule are two pen widths apart.
  EXPECT_EQ(page.lines[2].from.y - page.lines[1].from.y, 2 * pen);
  // From the single rule to the double one is a line height, less the pen, plus half the pen; with
  // a 1 px pen, 1 >> 1 is 0, so the gap is one line height less a pixel.
  EXPECT_EQ(page.lines[1].from.y - page.lines[0].from.y, report().LineHeightPx() - pen + (pen >> 1));
}

} // namespace
} // namespace foliant
