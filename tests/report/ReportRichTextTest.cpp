/*
 * Tests for the rich-text document used in reports. The first three build a document from
 * formatted runs and lines, then check how positions are counted, how formatRange splits the text
 * into rectangles that continue where the last one ended, and what it draws. The last three pour a
 * document into a screen report through WriteRichEditContent and check the page breaks, the
 * headers and the case with no open page. The placed text is checked by reading back each page's
 * recorded metafile with readPage.
 */
#include "ReportFixture.h"
#include "ReportTestSupport.h"

#include "platform/gfx/MeasuringCanvas.h"
#include "report/TRichTextDocument.h"

namespace foliant {
namespace {

using testing::readPage;
using testing::ScreenReport;

// Builds an Arial format with the given size and weight, so each test only spells out what
// differs.
TRichTextFormat format(int size, bool bold = false) {
  TRichTextFormat f;
  f.FontName = "Arial";
  f.Size = size;
  f.Bold = bold;
  return f;
}

// A new document has length 0.
TEST(RichText, PositionsCountCharactersAndParagraphBreaks) {
  TRichTextDocument doc;
  EXPECT_EQ(doc.TextLength(), 0);
  doc.AddRun("C:\\Data", format(10, true));
  doc.AddLine("      +-d\xC3\xA9j\xC3\xA0", format(10, true)); // 12 characters
  doc.AddRun("\r\nsecond\nthird", format(10));
  ASSERT_EQ(doc.Paragraphs().size(), 4u);
  // Each character counts as one position, and each of the three paragraph breaks counts as one
  // more, however it was written: 7 + 12 + 6 + 5 characters plus 3 breaks gives 33.
  EXPECT_EQ(doc.TextLength(), 7 + 1 + 12 + 1 + 6 + 1 + 5);
  EXPECT_EQ(doc.PlainText(), "C:\\Data\r\n      +-d\xC3\xA9j\xC3\xA0\r\nsecond\r\nthird");
  // The slice starts at 16, the ninth character of the indented line (8 + 8), and ends before 23.
  // A break is one position but comes out as \r\n, so the slice ends two characters into "second".
  EXPECT_EQ(doc.PlainText(16, 23), "d\xC3\xA9j\xC3\xA0\r\nse");
  // With one argument the slice runs to the end: 28 is just past the third break, where "third"
  // starts.
  EXPECT_EQ(doc.PlainText(28), "third");
}

TEST(RichText, FormatRangeFillsTheRectangleWithWholeLines) {
  MeasuringCanvas canvas{DeviceInfo{96, 96, 794, 1123}};
  TRichTextDocument doc;
  for (int i = 0; i < 20; ++i)
    doc.AddLine("Line number " + std::to_string(i) + " of the tree", format(10));
  // 1 inch wide, 1 inch high: a few lines, each paragraph on one line.
  const TRichTextDocument::TFormatResult first = doc.formatRange(canvas, {0, {1440, 1440, 1440 * 4, 2880}}, false);
  ASSERT_GT(first.Next, 0);
  ASSERT_LT(first.Next, doc.TextLength());
  EXPECT_LE(first.BottomTwips, 2880);
  // Next points at the start of a paragraph, so a line is never cut between two rectangles.
  EXPECT_EQ(doc.PlainText(first.Next).substr(0, 12), "Line number ");
  const std::string placed = doc.PlainText(0, first.Next);
  const auto lines = std::count(placed.begin(), placed.end(), '\n');
  EXPECT_GE(lines, 4);
  // Going on from there places the rest, without repeating or skipping a character.
  int next = first.Next;
  int ranges = 1;
  // Each rectangle is formatted from the Next of the one before, so the ranges tile the text with
  // no gap and no overlap. The assertion on r.Next > next also keeps the loop from spinning
  // forever.
  while (next < doc.TextLength()) {
    const auto r = doc.formatRange(canvas, {next, {1440, 1440, 1440 * 4, 2880}}, false);
    ASSERT_GT(r.Next, next);
    next = r.Next;
    ++ranges;
  }
  EXPECT_GE(ranges, 4);
}

TEST(RichText, LongParagraphsBreakAtBlanksAndDrawEachRunInItsFormat) {
  EmfRecorder canvas{DeviceInfo{96, 96, 794, 1123}};
  TRichTextDocument doc;
  TRichTextFormat link = format(10);
  link.Underline = true;
  link.Color = clBlue;
  link.Link = "target";
  TRichTextFormat marked = format(14, true);
  marked.Background = clYellow;
  doc.AddRun("plain words here ", format(10));
  doc.AddRun("bold marked ", marked);
  doc.AddRun("linked", link);
  canvas.setTextAlign(TA_TOP);
  // The rectangle is 1440 twips, one inch, wide, which is 96 pixels on this 96-DPI canvas. Passing
  // true draws the text as well.
  const auto r = doc.formatRange(canvas, {0, {0, 0, 1440, 14400}}, true);
  EXPECT_EQ(r.Next, doc.TextLength());
  EXPECT_EQ(canvas.textAlign(), TA_TOP); // the caller's state is kept
  const testing::PageContents page = testing::readPage(canvas.finish());
  std::vector<std::string> words = page.strings();
  EXPECT_GE(words.size(), 3u);
  std::string all;
  for (const std::string& w : words)
    all += w + " ";
  EXPECT_NE(all.find("linked"), std::string::npos);
  for (const testing::PageText& t : page.texts)
    EXPECT_LE(t.right(), 96 + 1) << t.text; // one inch
  ASSERT_EQ(r.Links.size(), 1u);
  EXPECT_EQ(r.Links[0].Target, "target");
  EXPECT_EQ(page.find("linked")->color, clBlue);
  // Each link's pixel rectangle starts where its run's text is drawn.
  EXPECT_EQ(page.find("linked")->origin.x, r.Links[0].RectPx.left);
  EXPECT_FALSE(page.fills.empty()); // the marked run's background
}

TEST_F(ScreenReport, RichContentContinuesBelowTheNextPagesHeader) {
  TRichTextDocument doc;
  for (int i = 0; i < 120; ++i)
    doc.AddLine("      +-entry " + std::to_string(i), format(10, i % 5 == 0));
  report().BeginDocument();
  report().AddHeaderLine("Tree header");
  report().WriteTitle("C:\\Folder", true);
  report().WriteRichEditContent(doc);
  report().WriteText("after the tree");
  report().EndDocument();
  // 120 lines cannot fit on one page, so the content must flow onto at least a second page.
  ASSERT_GE(report().PageCount(), 2);
  const testing::PageContents second = readPage(report(), 1);
  const testing::PageText* header = second.find("Tree header");
  ASSERT_NE(header, nullptr);
  // 1 << 30 is a start value above any page coordinate, so the first matching text always replaces
  // it.
  int firstEntryY = 1 << 30;
  for (const testing::PageText& t : second.texts)
    if (t.text.starts_with("+-entry")) // the leading blanks are the line's indent, not drawn
      firstEntryY = std::min(firstEntryY, t.origin.y);
  // Text is drawn from its baseline: its top is the line's top below the header.
  EXPECT_GT(firstEntryY, header->origin.y + report().LineHeightPx());
  int entries = 0;
  for (int p = 0; p < report().PageCount(); ++p)
    for (const std::string& s : readPage(report(), p).strings())
      entries += s.starts_with("+-entry");
  // Each entry is drawn exactly once across all the pages, with none lost or repeated at a page
  // break.
  EXPECT_EQ(entries, 120);
  const testing::PageContents last = readPage(report(), report().PageCount() - 1);
  EXPECT_NE(last.find("after the tree"), nullptr);
  // Page(1).Text holds the page's plain text alongside its metafile.
  EXPECT_NE(report().Page(1).Text.find("+-entry"), std::string::npos);
}

TEST_F(ScreenReport, ALineHigherThanAnyPageStillMakesProgress) {
  TRichTextDocument doc;
  doc.AddLine("i", format(900)); // taller than an A4 page, narrower than its text
  doc.AddLine("j", format(900));
  doc.AddLine("small", format(10));
  report().BeginDocument();
  report().WriteText("before");
  report().WriteRichEditContent(doc);
  report().EndDocument();
  // The four pages hold "before", each oversized line on a page of its own, and then "small". A
  // line too tall for any page is still placed rather than pushed forward forever.
  ASSERT_EQ(report().PageCount(), 4);
  EXPECT_NE(readPage(report(), 1).find("i"), nullptr);
  EXPECT_NE(readPage(report(), 2).find("j"), nullptr);
  EXPECT_NE(readPage(report(), 3).find("small"), nullptr);
}

TEST_F(ScreenReport, EmptyRichContentAndNoOpenPage) {
  TRichTextDocument doc;
  // Without BeginDocument there is no page to write to, so the call does nothing and does not
  // throw.
  report().WriteRichEditContent(doc); // no page: nothing
  report().BeginDocument();
  const int y = report().CurrentY();
  report().WriteRichEditContent(doc);
  // Empty content does not move the writing position.
  EXPECT_EQ(report().CurrentY(), y);
  report().EndDocument();
  EXPECT_EQ(report().PageCount(), 1);
}

} // namespace
} // namespace foliant
