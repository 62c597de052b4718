// Outlines, bookmarks and links, read back by qpdf.
#include "PdfTestSupport.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDestination.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfOutlineEntry.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// The same non-ASCII title, so outline strings must be written as Unicode text strings.
const char* const kJohnsList = "John\xE2\x80\x99s \xE2\x82\xAC list";

// A level-2 item is placed under the most recent level-1 item. Items are attached to the page that
// is current when they are added.
TEST(PdfOutlines, LevelsNestUnderThePreviousTitle) {
  TPdfDocument doc;
  doc.AddPage();
  doc.AddOutlineItem(kJohnsList, 1, 800);
  doc.AddOutlineItem("Caf\xC3\xA9 (2)", 2, 700);
  doc.AddOutlineItem("Back\\slash", 2, 600);
  doc.AddPage();
  doc.AddOutlineItem("\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB.txt", 1, 842);
  TPdfOutlineRoot& root = *doc.OutlineRoot();
  // Count covers entries at every depth: two top-level entries plus two children. First->Next
  // being Last means there are exactly two top-level entries.
  EXPECT_EQ(root.Count(), 4);
  ASSERT_NE(root.First(), nullptr);
  EXPECT_EQ(root.First()->Count(), 2);
  EXPECT_EQ(root.First()->Next(), root.Last());
  EXPECT_EQ(root.First()->First()->Next(), root.First()->Last());

  pdftest::TempDir dir;
  const auto path = dir.File("outlines.pdf");
  pdftest::SaveToFile(doc, path);
  EXPECT_EQ(pdftest::QpdfCheck(path), "");
  EXPECT_EQ(pdftest::GhostscriptRender(path), "");
  // The script prints each outline as two spaces per depth, then the title, then the page number
  // counted from 1, then dest[3], which is the top coordinate in a [page /XYZ left top zoom]
  // destination.
  const auto json = test::runCommandCapturing(
      FOLIANT_SYSTEM_PYTHON
      " -c \""
      "import json,subprocess,sys\n"
      "d=json.loads(subprocess.check_output(['qpdf','--json','--json-key=outlines',sys.argv[1]]))\n"
      "def show(items,depth):\n"
      "  for o in items:\n"
      "    print('  '*depth+o['title']+' p'+str(o['destpageposfrom1'])+' '+str(o['dest'][3]))\n"
      "    show(o['kids'],depth+1)\n"
      "show(d['outlines'],0)\" " +
      test::shellQuoted(path));
  EXPECT_EQ(json.err, "");
  // The last entry lands on page 2 because it was added after the second AddPage.
  EXPECT_EQ(json.out, std::string(kJohnsList) + " p1 800\n  Caf\xC3\xA9 (2) p1 700\n  Back\\slash p1 600\n"
                                                "\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB.txt p2 842\n");
}

TEST(PdfOutlines, LongFlatOutlinesDoNotRecurse) {
  TPdfDocument doc;
  doc.AddPage();
  // 200000 siblings in a single chain. The writer must walk them without one level of recursion
  // per entry.
  for (int i = 0; i < 200000; ++i) doc.AddOutlineItem("t", 1, -1);
  const std::string pdf = pdftest::SaveToString(doc);
  EXPECT_NE(pdf.find("<</Type/Outlines/Count 200000/First"), std::string::npos);
}

// With outlines off, AddOutlineItem returns nullptr and the saved file has no /Outlines key at
// all.
TEST(PdfOutlines, OffMeansNoEntriesAndNoKey) {
  TPdfDocument doc(false);
  doc.AddPage();
  EXPECT_EQ(doc.AddOutlineItem("x", 1, 10), nullptr);
  EXPECT_EQ(pdftest::SaveToString(doc).find("/Outlines"), std::string::npos);
}

TEST(PdfLinks, LinkGetsItsDestinationWhenTheBookmarkComesLater) {
  TPdfDocument doc;
  doc.AddPage();
  // "here" is named before its link, "later" only after it on the third page, and "never" is not
  // named at all.
  doc.AddNamedDestination(500, "here");
  doc.AddLinkAnnotation({10, 20, 110, 40}, "here");
  doc.AddLinkAnnotation({10, 60, 110, 80}, "later");
  doc.AddLinkAnnotation({10, 90, 110, 99}, "never");
  doc.AddPage();
  doc.AddPage();
  doc.AddNamedDestination(300.4, "later");
  // A name that is already in use, or an empty name, is rejected.
  EXPECT_THROW(doc.AddNamedDestination(1, "later"), EPdfInvalidValue);
  EXPECT_THROW(doc.AddNamedDestination(1, ""), EPdfInvalidValue);
  const std::string pdf = pdftest::SaveToString(doc);
  // Object 5 is the first page and object 12 the third in this document's numbering. The height
  // 300.4 is written as 300.
  EXPECT_NE(pdf.find("/Type/Annot/Subtype/Link/F 4/Rect[10 20 110 40]/Border[0 0 0]/Dest[5 0 R/XYZ 0 500 0]"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("/Rect[10 60 110 80]/Border[0 0 0]/Dest[12 0 R/XYZ 0 300 0]"), std::string::npos) << pdf;
  // A link whose name was never defined is still written, but with no /Dest.
  EXPECT_NE(pdf.find("/Rect[10 90 110 99]/Border[0 0 0]>>"), std::string::npos);
  EXPECT_NE(pdf.find("/Annots[7 0 R 8 0 R 9 0 R]"), std::string::npos);

  pdftest::TempDir dir;
  test::writeFile(dir.File("links.pdf"), pdf);
  EXPECT_EQ(pdftest::QpdfCheck(dir.File("links.pdf")), "");
}

TEST(PdfDestination, ZoomLimitsAndArrays) {
  TPdfDocument doc;
  // A destination needs a page, so creating one before AddPage throws.
  EXPECT_THROW(TPdfDestination{doc}, EPdfInvalidOperation);
  doc.AddPage();
  TPdfDestination& d = *doc.CreateDestination();
  EXPECT_THROW(d.SetZoom(-0.5), EPdfInvalidValue);
  EXPECT_THROW(d.SetZoom(11), EPdfInvalidValue);
  // A negative coordinate is stored as -1.
  d.SetValue(0, -300);
  EXPECT_EQ(d.Value(0), -1);
}

} // namespace
} // namespace foliant
