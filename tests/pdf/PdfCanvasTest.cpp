// The page canvas: operators, shapes, coordinates, the text state and its life across q/Q.
#include "PdfTestSupport.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfFontType1.h"
#include "pdf/TPdfOutput.h"
#include "pdf/TPdfPage.h"
#include "pdf/TPdfStream.h"
#include "pdf/TPdfWrite.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Each test starts with a document of one page and a canvas that writes into that page's content
// stream.
class PdfCanvasTest : public ::testing::Test {
protected:
  // Standard Type1 fonts only: the TrueType fonts have tests of their own.
  PdfCanvasTest() {
    doc.SetFontProvider(nullptr);
    doc.AddPage();
  }
  // What the page's content stream holds so far; each call returns only the new part.
  std::string drawn() {
    const std::string& all = doc.Canvas().Contents().Data();
    // m_seen marks how much of the stream earlier calls have already returned.
    std::string fresh = all.substr(m_seen);
    m_seen = all.size();
    return fresh;
  }

  TPdfDocument doc;
  // Bound while the members are built, before the constructor body adds the page, so it relies on
  // Canvas() returning the same object afterwards.
  TPdfCanvas& canvas = doc.Canvas();

private:
  std::size_t m_seen = 0;
};

// Matrix operands are written with six decimals; other numbers are written in their shortest form,
// such as 0.5, 10 and 3.25.
TEST_F(PdfCanvasTest, OperatorsWriteTheirOperands) {
  canvas.GSave();
  canvas.ConcatToCTM(1, 0, 0, 1, 10.5, -2);
  canvas.SetLineWidth(0.5);
  canvas.SetMiterLimit(10);
  canvas.MoveTo(1, 2);
  canvas.LineTo(3.25, 4);
  canvas.CurveToC(1, 2, 3, 4, 5, 6);
  canvas.ClosePath();
  canvas.FillStroke();
  canvas.Rectangle(0, 0, 595, 842);
  canvas.Clip();
  canvas.NewPath();
  canvas.EoFillStroke();
  canvas.EoFill();
  canvas.SetRGBStrokeColor(clBlue);
  canvas.GRestore();
  EXPECT_EQ(drawn(),
            "q\n1.000000 0.000000 0.000000 1.000000 10.500000 -2.000000 cm\n0.5 w\n10 M\n1 2 m\n3.25 4 l\n"
            "1 2 3 4 5 6 c\nh\nB\n0 0 595 842 re\nW\nn\nB*\nf*\n0 0 1 RG\nQ\n");
  EXPECT_TRUE(canvas.PathMode());
}

TEST_F(PdfCanvasTest, DashesPointsAndShapes) {
  const int dashes[] = {4, 1};
  // An empty dash array is written as "[]". A filled array puts a blank after each entry, giving
  // "[4 1 ]".
  canvas.SetDash({}, 0);
  canvas.SetDash(dashes, 2);
  EXPECT_EQ(drawn(), "[] 0 d\n[4 1 ] 2 d\n");
  canvas.PointI(100, 100);  // identity mapping: y flipped against the page height
  // A point is a 0.01 square at y = 842 − 100 = 742.
  EXPECT_EQ(drawn(), "100 742 0.01 0.01 re\n");
  canvas.Ellipse(0, 0, 100, 50);
  const std::string e = drawn();
  EXPECT_EQ(e.substr(0, 7), "0 25 m\n");
  EXPECT_NE(e.find("0 11.19 22.39 0 50 0 c\n"), std::string::npos) << e;
  // The ellipse's path is not closed with h. It starts at the left middle, which is (0, 25) for a
  // height of 50.
  EXPECT_EQ(e.find('h'), std::string::npos);
  canvas.RoundRect(0, 0, 100, 50, 20, 10);
  const std::string r = drawn();
  // The rounded rectangle starts after its corner at x = 20 / 2 = 10, runs straight to 100 − 10 =
  // 90, and ends with h.
  EXPECT_EQ(r.substr(0, 16), "10 0 m\n90 0 l\n95");
  EXPECT_EQ(r.substr(r.size() - 2), "h\n");
}

TEST_F(PdfCanvasTest, MetafileCoordinatesBecomePoints) {
  canvas.Mapping.WindowExtX = 100;
  canvas.Mapping.ViewportExtX = 200;
  canvas.Mapping.WindowOrgX = 10;
  canvas.OffsetX = 5;
  canvas.OffsetY = 7;
  canvas.DevScale = 0.5;
  // For x, 50 window units times the 200 / 100 viewport ratio times DevScale 0.5, plus OffsetX 5,
  // gives 55. For y, no extent ratio applies here, so 842 − 7 − 50 = 785.
  EXPECT_DOUBLE_EQ(canvas.I2X(60), (60 - 10) * 2.0 * 0.5 + 5);
  EXPECT_DOUBLE_EQ(canvas.I2Y(100), 842 - 7 - 100 * 0.5);
  // The box's Y is its bottom edge: a height of 100 × 0.5 = 50 below the top at 835 gives 785. X =
  // (10 − 10) × 2 × 0.5 + 5 = 5.
  const TPdfBox box = canvas.BoxI({10, 0, 60, 100});
  EXPECT_DOUBLE_EQ(box.X, 5);
  EXPECT_DOUBLE_EQ(box.Y, 842 - 7 - 50);
  EXPECT_DOUBLE_EQ(box.Width, 50);
  EXPECT_DOUBLE_EQ(box.Height, 50);
}

TEST_F(PdfCanvasTest, TextStateIsWrittenOnlyOnChange) {
  canvas.BeginText();
  TPdfFont* font = canvas.SetFont("Helvetica", 12);
  ASSERT_NE(font, nullptr);
  canvas.SetPDFFont(font, 12);
  // Scaling is kept between 10 and 300. Setting 100 equals the current value and writes nothing, 5
  // becomes 10, 400 becomes 300, and the next 300 repeats it and is dropped.
  canvas.SetHorizontalScaling(100);
  canvas.SetHorizontalScaling(5);
  canvas.SetHorizontalScaling(400);
  canvas.SetHorizontalScaling(300);
  canvas.SetWordSpace(0);
  canvas.SetWordSpace(1.5);
  canvas.SetWordSpace(1.5);
  canvas.MoveTextPoint(72, 700.5);
  // Parentheses and the backslash are escaped. The euro sign becomes byte 0x80, the no-break space
  // becomes a plain blank, and the Cyrillic letter, which has no code there, becomes a question
  // mark.
  canvas.ShowTextUtf8("A(b)\\ \xE2\x82\xAC\xC2\xA0\xD0\x96");
  // The true flag writes the ' operator, which moves to the next line before showing the text.
  canvas.ShowTextUtf8("next", true);
  canvas.EndText();
  EXPECT_EQ(drawn(), "BT\n/F0 12 Tf\n10 Tz\n300 Tz\n1.5 Tw\n72 700.5 Td\n(A\\(b\\)\\\\ \x80 ?) Tj\n(next) '\nET\n");
  EXPECT_EQ(canvas.GetPage().HorizontalScaling(), 300);
  // A negative word space, a font size above 2000 and an unknown face are refused with
  // EPdfInvalidValue; a size of exactly 2000 is accepted.
  EXPECT_THROW(canvas.SetWordSpace(-1), EPdfInvalidValue);
  EXPECT_NO_THROW(canvas.SetPDFFont(font, 2000));
  EXPECT_THROW(canvas.SetPDFFont(font, 2000.5), EPdfInvalidValue);
  EXPECT_THROW(canvas.SetFont("No Such Face", 10), EPdfInvalidValue);
}

// Clipped cells: scaling set before q and reset inside q..Q must not leak into the next
// cell, which wants 100 % again after the Q brought the old 110 % back.
TEST_F(PdfCanvasTest, RestoreBringsBackTheTextAndPenStateOfTheMatchingSave) {
  canvas.SetFont("Helvetica", 10);
  canvas.SetHorizontalScaling(110);
  canvas.SetWordSpace(2);
  canvas.SetRGBFillColor(clRed);
  canvas.GSave();
  canvas.SetHorizontalScaling(100);
  canvas.SetWordSpace(0);
  canvas.SetFont("Courier", 8);
  canvas.SetRGBFillColor(clBlue);
  canvas.GRestore();
  // GRestore brings back the scaling, word space, font size and fill colour that were set before
  // the GSave.
  EXPECT_EQ(canvas.GetPage().HorizontalScaling(), 110);
  EXPECT_EQ(canvas.GetPage().WordSpace(), 2);
  EXPECT_EQ(canvas.GetPage().FontSize(), 10);
  EXPECT_EQ(canvas.State().FillColor, clRed);
  // Drops what has been drawn so far, so the next check sees only the new operators.
  drawn();
  canvas.SetHorizontalScaling(100);
  canvas.SetWordSpace(0);
  canvas.SetFont("Helvetica", 10);
  // Only the scaling and the word space differ from the restored 110 and 2. Helvetica at 10 is the
  // restored font, so setting it writes nothing.
  EXPECT_EQ(drawn(), "100 Tz\n0 Tw\n");
  // The only GSave has already been matched, so another GRestore is refused.
  EXPECT_THROW(canvas.GRestore(), EPdfInvalidOperation);
}

// Three clipped cells as the metafile renderer draws them: the scaling of a cell is set
// before its q and reset inside it. The second and third cells ask for 100 % and must get
// it, so a reader measures the same text at the same width there.
TEST_F(PdfCanvasTest, ScalingOfOneClippedCellDoesNotLeakIntoTheNext) {
  // Each cell sets its scaling before q and goes back to 100 inside it.
  auto cell = [&](double x, double scaling, const char* text) {
    canvas.SetHorizontalScaling(scaling);
    canvas.GSave();
    canvas.Rectangle(x, 690, 180, 30);
    canvas.Clip();
    canvas.NewPath();
    canvas.BeginText();
    canvas.SetFont("Helvetica", 12);
    canvas.MoveTextPoint(x + 2, 700);
    canvas.ShowTextUtf8(text);
    canvas.EndText();
    canvas.SetHorizontalScaling(100);
    canvas.GRestore();
  };
  cell(20, 150, "Wide");
  cell(220, 100, "Same");
  cell(420, 100, "Same");
  pdftest::TempDir dir;
  const auto path = dir.File("cells.pdf");
  pdftest::SaveToFile(doc, path);
  const auto r = test::runCommandCapturing("pdftotext -bbox " + test::shellQuoted(path) + " -");
  ASSERT_EQ(r.err, "");
  std::vector<double> widths;
  std::size_t at = 0;
  while ((at = r.out.find("<word xMin=\"", at)) != std::string::npos) {
    // The number starts 12 characters after the match, the length of the word tag's opening up to
    // the xMin quote; stod stops at the closing quote.
    const double xMin = std::stod(r.out.substr(at + 12));
    // Adding 6 skips the text xMax=" to reach the number.
    const std::size_t xMaxAt = r.out.find("xMax=\"", at) + 6;
    widths.push_back(std::stod(r.out.substr(xMaxAt)) - xMin);
    at = xMaxAt;
  }
  ASSERT_EQ(widths.size(), 3u) << r.out;
  EXPECT_NEAR(widths[1], widths[2], 0.01);
  // "Wide" at 150 % must be more than 1.3 times as wide as a "Same", and both "Same" words ask for
  // 100 %.
  EXPECT_GT(widths[0], widths[1] * 1.3);
}

TEST_F(PdfCanvasTest, UnbalancedSavesAreClosedAtTheEndOfThePage) {
  canvas.GSave();
  canvas.GSave();
  TPdfStringOutput out;
  doc.SaveToStreamDirectBegin(out);
  doc.SaveToStreamDirectPageFlush();
  doc.SaveToStreamDirectEnd();
  // Flushing the page closes the two open q with two Q.
  EXPECT_NE(pdftest::AllStreamData(out.Data()).find("q\nq\nQ\nQ\n"), std::string::npos);
}

TEST_F(PdfCanvasTest, StandardFontsHaveTheirNamesAndWidths) {
  EXPECT_EQ(TPdfFontType1::BaseFontName(TPdfStandardFamily::Times, 0), "Times-Roman");
  EXPECT_EQ(TPdfFontType1::BaseFontName(TPdfStandardFamily::Times, fsBold | fsItalic), "Times-BoldItalic");
  EXPECT_EQ(TPdfFontType1::BaseFontName(TPdfStandardFamily::Helvetica, fsItalic), "Helvetica-Oblique");
  EXPECT_EQ(TPdfFontType1::BaseFontName(TPdfStandardFamily::Courier, fsBold), "Courier-Bold");
  TPdfFont* courier = canvas.SetFont("courier", 10, fsBold);
  EXPECT_EQ(courier->Name(), "Courier-Bold");
  // The face name is matched regardless of case, and the same face and style give back the same
  // font object at any size.
  EXPECT_EQ(courier, canvas.SetFont("Courier", 12, fsBold)) << "registered once";
  // Courier glyphs are 600 units wide: 3 × 600 × 12 / 1000 = 21.6, at the size of 12 set last.
  EXPECT_DOUBLE_EQ(canvas.TextWidth(u"abc"), 3 * 600 * 12 / 1000.0);
  EXPECT_EQ(courier->ShortName(), "F0");
  // Short names are given in the order the fonts are registered.
  EXPECT_EQ(canvas.SetFont("Helvetica", 12)->ShortName(), "F1");
  // Widths from the metric-compatible fonts' AFM files: space, "W", the euro sign (0x80).
  EXPECT_DOUBLE_EQ(canvas.TextWidth(u" W\u20AC"), (278 + 944 + 556) * 12 / 1000.0);
  canvas.SetFont("Times", 10, fsBold);
  // For Times bold at 10, 250 + 1000 units give 12.5.
  EXPECT_DOUBLE_EQ(canvas.TextWidth(u" W"), (250 + 1000) * 10 / 1000.0);
}

TEST_F(PdfCanvasTest, ExternalObjectsMustBeKnown) {
  EXPECT_THROW(canvas.DrawXObject(0, 0, 10, 10, "Missing"), EPdfInvalidValue);
  // A refused DrawXObject writes nothing to the stream.
  EXPECT_EQ(drawn(), "");
}

TEST(PdfCanvas, WithoutAPageDrawingWritesNothing) {
  TPdfDocument doc;
  // Without AddPage, the canvas drops drawing calls, but GetPage is refused.
  EXPECT_NO_THROW(doc.Canvas().Rectangle(0, 0, 1, 1));
  EXPECT_THROW((void)doc.Canvas().GetPage(), EPdfInvalidOperation);
}

} // namespace
} // namespace foliant
