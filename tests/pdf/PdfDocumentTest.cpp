// File structure, direct saving page by page, and the document model, checked on the
// bytes written and by the outside readers.
#include "PdfTestSupport.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfInfo.h"
#include "pdf/TPdfOutput.h"
#include "pdf/TPdfPage.h"
#include "pdf/TPdfXref.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace foliant {
namespace {

using pdftest::kFixedDate;

// Checks the classic table: 20-byte lines whose offsets open the numbered objects, and
// startxref pointing at "xref".
void expectConsistentXref(const std::string& pdf) {
  // rfind takes the last "startxref", the one that matters after any earlier trailer; the 10
  // skipped characters are "startxref\n".
  const std::size_t startxref = pdf.rfind("startxref\n");
  ASSERT_NE(startxref, std::string::npos);
  // stoull reads the offset digits and stops at the newline that follows them.
  const std::size_t xrefAt = std::stoull(pdf.substr(startxref + 10));
  // The table must start with a single subsection that begins at object 0.
  ASSERT_EQ(pdf.compare(xrefAt, 7, "xref\n0 "), 0);
  const std::size_t countEnd = pdf.find('\n', xrefAt + 7);
  // The count is the digits between "0 " and the newline: for "xref\n0 8\n" it is 8, which covers
  // objects 0 to 7.
  const int count = std::stoi(pdf.substr(xrefAt + 7, countEnd - xrefAt - 7));
  std::size_t line = countEnd + 1;
  // Entry 0 is the head of the free list, with the generation 65535.
  EXPECT_EQ(pdf.substr(line, 20), "0000000000 65535 f \n");
  // Each of the other count - 1 entries is exactly 20 bytes, so the next one is found by adding 20
  // rather than by searching.
  for (int n = 1; n < count; ++n) {
    line += 20;
    const std::string entry = pdf.substr(line, 20);
    ASSERT_TRUE(std::regex_match(entry, std::regex("[0-9]{10} 00000 n \n"))) << entry;
    const std::size_t offset = std::stoull(entry.substr(0, 10));
    // The offset must land exactly on "n 0 obj\n". The compared length is the digits of n plus 7
    // for " 0 obj\n", so object 12 compares 9 bytes.
    EXPECT_EQ(pdf.compare(offset, std::to_string(n).size() + 7, std::to_string(n) + " 0 obj\n"), 0) << "object " << n;
  }
  // "trailer" must follow the last entry with no gap, which shows that no entry is missing or
  // extra.
  EXPECT_EQ(pdf.compare(line + 20, 8, "trailer\n"), 0);
  // /Size has to agree with the entry count of the table.
  EXPECT_NE(pdf.find("/Size " + std::to_string(count)), std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "\n%%EOF\n");
}

// Standard Type1 fonts only, so that object numbers do not depend on the installed fonts.
void drawSamplePage(TPdfDocument& doc, int index) {
  doc.SetFontProvider(nullptr);
  doc.AddPage();
  TPdfCanvas& c = doc.Canvas();
  // A blue stroked rectangle and a line of text give the page both path and text operators.
  c.SetRGBStrokeColor(clBlue);
  c.Rectangle(72, 72, 200, 100);
  c.Stroke();
  c.BeginText();
  c.SetFont("Helvetica", 12);
  c.MoveTextPoint(72, 700);
  // The parentheses and the backslash must be escaped inside a PDF literal string, and the
  // non-ASCII bytes need the font encoding. The text tests further down look for this same string
  // in what pdftotext extracts.
  c.ShowTextUtf8("Page " + std::to_string(index + 1) + " a(b)c\\d.txt \xE2\x82\xAC");
  c.EndText();
}

// Any change to the writer's output shows up here as a byte difference against the file kept with
// the sources.
TEST(PdfDocument, GoldenStructureOfAOnePageFile) {
  TPdfDocument doc;
  doc.Info().SetTitle("Golden");
  doc.AddPage();
  doc.Canvas().SetRGBFillColor(clRed);
  doc.Canvas().Rectangle(10, 20, 30, 40);
  doc.Canvas().Fill();
  doc.AddOutlineItem("Start", 1, 842);
  const std::string pdf = pdftest::SaveToString(doc);
  const std::filesystem::path golden = FOLIANT_SOURCE_DIR "/tests/pdf/golden/one-page.pdf";
  // With FOLIANT_UPDATE_GOLDEN set, the golden file is first rewritten from the current output, so
  // the comparison that follows passes by construction.
  if (std::getenv("FOLIANT_UPDATE_GOLDEN") != nullptr) test::writeFile(golden, pdf);
  EXPECT_EQ(pdf, test::readFile(golden));
  expectConsistentXref(pdf);
}

TEST(PdfDocument, ObjectsAreNumberedCatalogOutlinesInfoPagesFirst) {
  TPdfDocument doc;
  drawSamplePage(doc, 0);
  const std::string pdf = pdftest::SaveToString(doc);
  // The numbering follows from these checks: catalog 1, outlines 2, info 3, page tree 4, the page
  // 5, its contents 6 and the font 7.
  EXPECT_NE(pdf.find("1 0 obj\n<</Type/Catalog/PageLayout/SinglePage/Outlines 2 0 R/Pages 4 0 R>>"), std::string::npos);
  EXPECT_NE(pdf.find("2 0 obj\n<</Type/Outlines/Count 0>>"), std::string::npos);
  EXPECT_NE(pdf.find("3 0 obj\n<</Producer(Vedivaz PDF engine 1.18)/CreationDate(D:20150304151617)/ModDate(D:20150304151617)>>"),
            std::string::npos);
  EXPECT_NE(pdf.find("5 0 obj\n<</MediaBox[0 0 595 842]/Type/Page/Parent 4 0 R/Resources<</Font<</F0 7 0 R>>"
                     "/XObject<<>>/ProcSet[/PDF/Text/ImageC]>>/Contents 6 0 R>>"),
            std::string::npos);
  // find and rfind agree only when the file has exactly one trailer. /Size 8 counts objects 0 to
  // 7.
  EXPECT_EQ(pdf.rfind("trailer\n<</Root 1 0 R/Info 3 0 R/Size 8>>"), pdf.find("trailer"));
  expectConsistentXref(pdf);
}

TEST(PdfDocument, DirectSavingWritesEachPageAndFreesIt) {
  TPdfDocument doc;
  TPdfStringOutput out;
  // Begin starts the output at once. Pages are then written as they are flushed, not all at the
  // end.
  doc.SaveToStreamDirectBegin(out, kFixedDate);
  std::vector<std::int32_t> contentNumbers;
  for (int i = 0; i < 3; ++i) {
    drawSamplePage(doc, i);
    // The number of the contents stream is read before the flush, because afterwards its xref
    // entry no longer holds the object.
    const auto* contents = doc.Canvas().GetPage().ValueByName("Contents");
    contentNumbers.push_back(contents->ObjectNumber());
    doc.SaveToStreamDirectPageFlush();
    const std::size_t size = out.Data().size();
    doc.SaveToStreamDirectPageFlush();  // nothing new: writes nothing
    EXPECT_EQ(out.Data().size(), size);
    EXPECT_NE(out.Data().find(std::to_string(contentNumbers.back()) + " 0 obj\n"), std::string::npos);
    // After the flush the xref entry stays, so the number is kept, but its value is released.
    EXPECT_EQ(doc.Xref().Item(static_cast<std::size_t>(contentNumbers.back())).Value, nullptr);
    EXPECT_EQ(out.Data().find("/Type/Catalog"), std::string::npos) << "held back until the end";
    // Drawing on a page whose content stream has already been written must fail instead of being
    // lost without notice.
    EXPECT_THROW(doc.Canvas().Rectangle(0, 0, 1, 1), EPdfInvalidOperation) << "content already written";
    if (i > 0) {
      // Object 5 is the first page dictionary in the numbering of the test above. It stays in
      // memory while it is the current page, and it is released only after a later page has been
      // added and flushed.
      EXPECT_EQ(doc.Xref().Item(5).Value, nullptr) << "the first page is written once another is current";
    }
  }
  doc.SaveToStreamDirectEnd();
  const std::string& pdf = out.Data();
  // Objects are written in flush order, not in number order. The last page's content comes before
  // the catalog, which End writes.
  EXPECT_LT(pdf.find(std::to_string(contentNumbers.back()) + " 0 obj"), pdf.find("1 0 obj"));
  // The gaps of 3 and then 2 fit a first page that brings the page, its contents and the font
  // object 7, while each later page adds only a page and its contents.
  EXPECT_NE(pdf.find("/Type/Pages/Kids[5 0 R 8 0 R 10 0 R]/Count 3"), std::string::npos) << pdf;
  expectConsistentXref(pdf);

  pdftest::TempDir dir;
  test::writeFile(dir.File("pages.pdf"), pdf);
  // Both helpers return the complaints of the external tool, so an empty string means that it
  // accepted the file.
  EXPECT_EQ(pdftest::QpdfCheck(dir.File("pages.pdf")), "");
  EXPECT_EQ(pdftest::GhostscriptRender(dir.File("pages.pdf")), "");
}

TEST(PdfDocument, SavingStepsRefuseTheWrongState) {
  TPdfDocument doc;
  TPdfStringOutput out;
  // End and PageFlush are refused until Begin has been called.
  EXPECT_THROW(doc.SaveToStreamDirectEnd(), EPdfInvalidOperation);
  EXPECT_THROW(doc.SaveToStreamDirectPageFlush(), EPdfInvalidOperation);
  doc.SaveToStreamDirectBegin(out);
  EXPECT_THROW(doc.SaveToStreamDirectBegin(out), EPdfInvalidOperation);
  // A flush with no current page is refused as well.
  EXPECT_THROW(doc.SaveToStreamDirectPageFlush(), EPdfInvalidOperation) << "no page yet";
  doc.AddPage();
  doc.SaveToStreamDirectPageFlush();
  doc.SaveToStreamDirectEnd();
  // After End the written objects have been released, so a second save cannot start from the same
  // document.
  EXPECT_THROW(doc.SaveToStreamDirectBegin(out), EPdfInvalidOperation) << "written objects are gone";
  // A page width of zero is rejected as an invalid value, not as an invalid operation.
  EXPECT_THROW(doc.SetPageWidthPt(0), EPdfInvalidValue);
}

// Reports a starting position far into a file and swallows the bytes: offsets beyond
// 4 GiB without writing them.
class FarOutput final : public TPdfOutput {
public:
  explicit FarOutput(std::uint64_t start) : m_position(start) {}
  // Every byte moves the reported position forward, but only the last 4096 bytes are kept, which
  // is enough to check the xref table and the trailer at the end.
  void Write(const char* data, std::size_t size) override {
    m_position += size;
    m_tail.append(data, size);
    if (m_tail.size() > 4096) m_tail.erase(0, m_tail.size() - 4096);
  }
  // The writer takes object offsets from Position, so each one comes out as the start value plus
  // the bytes written so far.
  [[nodiscard]] std::uint64_t Position() const override { return m_position; }
  std::string m_tail;

private:
  std::uint64_t m_position;
};

TEST(PdfDocument, OffsetsAreSixtyFourBitAndOverflowFailsTheSave) {
  {
    TPdfDocument doc;
    // 2^33 is 8589934592, which has 10 digits and still fits the xref column; startxref therefore
    // begins with "85899".
    FarOutput out(std::uint64_t{1} << 33);  // 8 GiB
    doc.SaveToStreamDirectBegin(out);
    doc.AddPage();
    doc.SaveToStreamDirectEnd();
    EXPECT_NE(out.m_tail.find("startxref\n85899"), std::string::npos) << out.m_tail;
    EXPECT_NE(out.m_tail.find("00000 n \n"), std::string::npos);
  }
  {
    TPdfDocument doc;
    // Here End must throw instead of writing an entry that breaks the fixed 20-byte layout.
    FarOutput out(10000000000ULL);  // needs 11 digits in a 10-digit column
    doc.SaveToStreamDirectBegin(out);
    doc.AddPage();
    EXPECT_THROW(doc.SaveToStreamDirectEnd(), EPdfInvalidValue);
  }
  {
    TPdfDocument doc;
    // With PDF 1.5 the table becomes a cross-reference stream. /W[1 5 1] gives 1 byte for the
    // type, 5 for the offset, because 2^33 needs more than 4 bytes, and 1 for the generation.
    doc.SetUsePdf15(true);
    FarOutput out(std::uint64_t{1} << 33);
    doc.SaveToStreamDirectBegin(out);
    doc.AddPage();
    doc.SaveToStreamDirectEnd();
    EXPECT_NE(out.m_tail.find("/W[1 5 1]"), std::string::npos) << out.m_tail;
  }
}

TEST(PdfDocument, PageFormatsAndSizes) {
  struct Case {
    TPdfPageFormat format;
    int width, height;
  };
  // Sizes are in whole points. A5 is A4 turned on its side, and A3 is twice A5 in each direction.
  for (const Case c : {Case{pfA4, 595, 842}, Case{pfA5, 419, 595}, Case{pfA3, 842, 1190}, Case{pfLetter, 612, 792},
                       Case{pfLegal, 612, 1008}}) {
    TPdfDocument doc;
    doc.SetPageFormat(c.format);
    TPdfPage& page = doc.AddPage();
    EXPECT_EQ(page.PageWidthPt(), c.width);
    EXPECT_EQ(page.PageHeightPt(), c.height);
  }
  TPdfDocument doc;
  doc.SetPageWidthPt(300);
  doc.SetPageHeightPt(400);
  // Setting an explicit width or height changes the default format to pfCustom, and later pages
  // use the size that was set.
  EXPECT_EQ(doc.DefaultPageFormat(), pfCustom);
  EXPECT_EQ(doc.AddPage().PageHeightPt(), 400);
}

TEST(PdfDocument, FamilyListIsSearchedWithoutCaseAndPicksTheFallback) {
  TPdfDocument doc;
  doc.SetTrueTypeFamilies({"Liberation Sans", "DejaVu Sans", "Noto Sans Unicode", "arial", "Code2000 Unicode"});
  // The list is kept sorted without regard to case, so "arial" comes first and "Liberation Sans"
  // is at index 3. Indices refer to this sorted order.
  EXPECT_EQ(doc.TrueTypeFonts().front(), "arial");
  EXPECT_EQ(doc.GetTrueTypeFontIndex("ARIAL"), 0);
  EXPECT_EQ(doc.GetTrueTypeFontIndex("liberation sans"), 3);
  EXPECT_EQ(doc.GetTrueTypeFontIndex("Missing"), -1);
  // Of the names given, "Code2000 Unicode" is the one chosen as fallback, at sorted index 1.
  EXPECT_EQ(doc.TrueTypeFonts()[static_cast<std::size_t>(doc.FontFallBackIndex())], "Code2000 Unicode");
  doc.SetTrueTypeFamilies({"Arial Unicode MS", "Code2000 Unicode"});
  // Given both, "Arial Unicode MS" wins over "Code2000 Unicode" as fallback.
  EXPECT_EQ(doc.FontFallBackIndex(), 0);
  doc.SetTrueTypeFamilies({"Arial"});
  // A list that holds neither name has no fallback, and the index is -1.
  EXPECT_EQ(doc.FontFallBackIndex(), -1);
  // ChooseFallbackFont finds its name without regard to case, so "arial" selects the "Arial" entry
  // at index 0.
  doc.ChooseFallbackFont("arial");
  EXPECT_EQ(doc.FontFallBackIndex(), 0);
}

TEST(PdfDocument, InformationEntriesRoundTrip) {
  TPdfDocument doc;
  doc.Info().SetTitle("Journal \xE2\x80\x94 \xD0\x96");
  doc.Info().SetCreator("FoliantPro");
  doc.Info().SetCreationDate(kFixedDate);
  EXPECT_EQ(doc.Info().Title(), "Journal \xE2\x80\x94 \xD0\x96");
  EXPECT_EQ(doc.Info().Creator(), "FoliantPro");
  EXPECT_EQ(doc.Info().CreationDate(), kFixedDate);
  // A modification date that was never set stays zero.
  EXPECT_TRUE(doc.Info().ModDate().IsZero());
  EXPECT_EQ(doc.Info().Producer(), "Vedivaz PDF engine 1.18");
}

TEST(PdfDocument, OutsideReadersSeeTitleProducerPagesAndText) {
  TPdfDocument doc;
  doc.Info().SetTitle("Journal \xD0\x96 (2024)");
  for (int i = 0; i < 3; ++i) drawSamplePage(doc, i);
  pdftest::TempDir dir;
  // The space in the file name checks that the paths passed to the tools are quoted.
  const auto path = dir.File("three pages.pdf");
  pdftest::SaveToFile(doc, path);
  EXPECT_EQ(pdftest::QpdfCheck(path), "");
  EXPECT_EQ(pdftest::GhostscriptRender(path), "");
  const auto info = test::runCommandCapturing("pdfinfo " + test::shellQuoted(path));
  EXPECT_EQ(info.err, "");
  // pdfinfo pads its labels to a fixed column, so the whole line is matched, including the
  // parentheses and the non-ASCII title bytes.
  EXPECT_NE(info.out.find("Title:           Journal \xD0\x96 (2024)\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Producer:        Vedivaz PDF engine 1.18\n"), std::string::npos);
  EXPECT_NE(info.out.find("Pages:           3\n"), std::string::npos);
  EXPECT_NE(info.out.find("Page size:       595 x 842 pts (A4)\n"), std::string::npos);
  // -layout keeps the text on one line, and "-" sends the output to standard output.
  const auto text = test::runCommandCapturing("pdftotext -layout " + test::shellQuoted(path) + " -");
  EXPECT_NE(text.out.find("Page 3 a(b)c\\d.txt \xE2\x82\xAC"), std::string::npos) << text.out;
}

} // namespace
} // namespace foliant
