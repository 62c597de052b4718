// Reports exported to PDF files and read back by the outside readers (qpdf, Ghostscript,
// poppler's tools): text on the right pages, paper size, information, outlines, links,
// fonts, and every export option carried into the file.
#include "ReportPdfTestSupport.h"

#include "pdf/PdfJpeg.h"
#include "platform/print/FakePrinter.h"
#include "report/pdfexport/TReportPdfExport.h"
#include "tests/pdf/PdfTestSupport.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace foliant {
namespace {

using namespace pdfexporttest;
namespace fs = std::filesystem;

// Counts occurrences, overlapping ones included, because each search restarts one character after
// the last hit: "aa" occurs twice in "aaa".
int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Exports with no dialog, no error display and no opening, so failures come back only in the
// result.
TReportPdfExportResult exportTo(TGDIPages& report, const fs::path& file, const TReportPdfExportOptions& options = {}) {
  TReportPdfExportHooks hooks;
  hooks.ApplicationTitle = "FoliantPro";
  return TReportPdfExport(report, options, hooks).ExportPdfFile(file, false, false);
}

// The shared three-page report, exported once and read back through qpdf, Ghostscript and
// poppler's tools.
TEST(ReportPdfFile, ThreePagesReadBackByTheOutsideReaders) {
  FakePrinter printer; // A4 at 600 dpi
  const std::unique_ptr<TGDIPages> report = MakeThreePageReport(&printer);
  ASSERT_EQ(report->PageCount(), 3);
  pdftest::TempDir dir;
  const TReportPdfExportResult result = exportTo(*report, dir.File("report.pdf"));
  ASSERT_TRUE(result.Written()) << result.Error;
  const fs::path& pdf = result.FileName;

  EXPECT_EQ(pdftest::QpdfCheck(pdf), "");
  EXPECT_EQ(pdftest::GhostscriptRender(pdf), "");

  std::vector<std::string> pages;
  for (int i = 1; i <= 3; ++i) {
    pages.push_back(PageText(pdf, i));
    const std::string& text = pages.back();
    EXPECT_EQ(countOf(text, "Page " + std::to_string(i) + " of 3"), 1) << "page " << i << ":\n" << text;
    // Exactly one " of 3" per page, so no page carries a second footer or another page's number.
    EXPECT_EQ(countOf(text, " of 3"), 1) << "page " << i << ":\n" << text;
    EXPECT_TRUE(Contains(text, "Header of the report")) << text;
    EXPECT_TRUE(Contains(text, "Printed today")) << text;
  }
  // Everything drawn on the first page, including the Cyrillic, euro, odd-name and snowman
  // strings, must come back as text.
  for (const std::string& drawn : {std::string("Chapter one"), std::string("Go to the list"), std::string("Section A"),
                                   kJournal, kEuro, std::string("Section B"), kOddName, kSnowman})
    EXPECT_TRUE(Contains(pages[0], drawn)) << drawn << " missing from:\n" << pages[0];
  EXPECT_TRUE(Contains(pages[2], kListTitle)) << pages[2];
  EXPECT_TRUE(Contains(pages[2], "Last line")) << pages[2];

  const std::string info = PdfInfo(pdf);
  // The title comes from the report and the creator from the hooks' ApplicationTitle, since no
  // option overrides it here.
  EXPECT_TRUE(Contains(info, "Title:           Folder report: " + kJournal + "\n")) << info;
  EXPECT_TRUE(Contains(info, "Creator:         FoliantPro\n")) << info;
  EXPECT_TRUE(Contains(info, "Pages:           3\n")) << info;
  EXPECT_TRUE(Contains(info, "Page size:       595 x 842 pts (A4)")) << info;
  EXPECT_TRUE(Contains(info, "Encrypted:       no")) << info;
  // The defaults: not encrypted, PDF 1.4.
  EXPECT_TRUE(Contains(info, "PDF version:     1.4")) << info;

  EXPECT_EQ(pdftest::OutlineLines(pdf), kOutline);
  EXPECT_EQ(LinkTargets(pdf), "page 1: link to page 3\n");

  const std::string fontList = pdftest::PdfFonts(pdf);
  const FontSummary fonts = SummarizeFonts(fontList);
  // The snowman needs a fallback face; by default both WinAnsi TrueType and Identity-H Unicode
  // fonts appear, and not every font is embedded.
  EXPECT_TRUE(Contains(fontList, "DejaVuSans")) << "no fallback face for the snowman:\n" << fontList;
  EXPECT_TRUE(fonts.WinAnsiTrueType);
  EXPECT_TRUE(fonts.UnicodeIdentityH);
  EXPECT_FALSE(fonts.AllEmbedded);
}

// Written page by page as a second layout run finishes them, the report reads back as the
// same report kept whole: the text of every page, its number against the count of the
// first run, outlines and a link to a later page; no run keeps more than its open page.
TEST(ReportPdfFile, AReportWrittenAsItsPagesAreFinishedReadsBackAsTheWholeOne) {
  FakePrinter printer;
  pdftest::TempDir dir;
  const std::unique_ptr<TGDIPages> whole = MakeThreePageReport(&printer);
  ASSERT_TRUE(exportTo(*whole, dir.File("whole.pdf")).Written());

  // Starts without pages; the layout callback fills it during the export.
  const std::unique_ptr<TGDIPages> streamed = MakeEmptyReport(&printer);
  std::vector<bool> runs;
  int mostKept = 0;
  // Records the most pages the report holds at any page break; it stays 1 only if each finished
  // page is written out and dropped before the next.
  streamed->OnNewPage = [&](TGDIPages& r, int) { mostKept = std::max(mostKept, r.PageCount()); };
  TReportPdfExportHooks hooks;
  hooks.ApplicationTitle = "FoliantPro";
  // ExportLaidOutPdfFile calls the layout twice, first a counting run for the page total, then a
  // writing run whose pages go to the file as they are finished.
  const TReportPdfExportResult result =
      TReportPdfExport(*streamed, {}, hooks)
          .ExportLaidOutPdfFile(
              dir.File("streamed.pdf"),
              [&](TGDIPages& r, bool countingRun) {
                runs.push_back(countingRun);
                LayOutThreePageReport(r);
              },
              false, false);
  ASSERT_TRUE(result.Written()) << result.Error;
  // One counting run, then one writing run, in that order.
  EXPECT_EQ(runs, (std::vector<bool>{true, false}));
  EXPECT_EQ(mostKept, 1);
  // Nothing is left in the report once the export ends.
  EXPECT_EQ(streamed->PageCount(), 0);

  const fs::path& pdf = result.FileName;
  EXPECT_EQ(pdftest::QpdfCheck(pdf), "");
  for (int i = 1; i <= 3; ++i) {
    const std::string text = PageText(pdf, i);
    // Writing page by page must not change what any page reads as.
    EXPECT_EQ(text, PageText(dir.File("whole.pdf"), i)) << "page " << i;
    EXPECT_EQ(countOf(text, "Page " + std::to_string(i) + " of 3"), 1) << "page " << i << ":\n" << text;
  }
  EXPECT_TRUE(Contains(PdfInfo(pdf), "Pages:           3\n"));
  EXPECT_EQ(pdftest::OutlineLines(pdf), kOutline);
  // A link to a later page must resolve although that page was not yet laid out when the link was
  // written.
  EXPECT_EQ(LinkTargets(pdf), LinkTargets(dir.File("whole.pdf")));
}

// Numbers printed against a count the second run does not reach would be wrong: such a
// layout fails and the file already there stays as it was.
TEST(ReportPdfFile, ALayoutThatComesOutOtherwiseTheSecondTimeWritesNothing) {
  pdftest::TempDir dir;
  const fs::path file = dir.File("kept.pdf");
  test::writeFile(file, "the old file");
  const std::unique_ptr<TGDIPages> report = MakeEmptyReport(nullptr);
  // The layout stops at two pages when counting and at three when writing, so footers numbered
  // against 2 would be wrong.
  const TReportPdfExportResult result = TReportPdfExport(*report).ExportLaidOutPdfFile(
      file,
      [](TGDIPages& r, bool countingRun) {
        r.BeginDocument();
        r.AddPageNumberFooterAt("Page %d of %d", -1);
        // Writes lines until the page counter reaches the target, which differs between the two
        // runs.
        for (int i = 0; r.PageCounter() < (countingRun ? 2 : 3); ++i)
          r.WriteText("Line " + std::to_string(i));
        r.EndDocument();
      },
      false, false);
  EXPECT_FALSE(result.Written());
  EXPECT_TRUE(Contains(result.Error, "3 pages after counting 2")) << result.Error;
  // The failure is found before the existing file is replaced, so its content and the folder's
  // listing stay the same.
  EXPECT_EQ(test::readFile(file), "the old file");
  EXPECT_EQ(FolderEntries(dir.path()), "kept.pdf\n");
}

TEST(ReportPdfFile, ScreenResolutionPagesHaveThePapersSizeInEveryOrientation) {
  // No printer: A4 at 96 dpi, 794 x 1123 pixels; the second page turned to landscape.
  const std::unique_ptr<TGDIPages> report = MakeReportOfPages(1);
  report->BeginDocument();
  report->WriteText("Portrait");
  // Set between pages, so only the page opened next is landscape.
  report->SetOrientation(PrinterOrientation::Landscape);
  report->OpenNewPage();
  report->WriteText("Landscape");
  report->EndDocument();
  ASSERT_EQ(report->PageCount(), 2);
  pdftest::TempDir dir;
  const TReportPdfExportResult result = exportTo(*report, dir.File("turned.pdf"));
  ASSERT_TRUE(result.Written()) << result.Error;
  // "-f 1 -l 2" makes pdfinfo list the size of each of the two pages.
  const std::string info = PdfInfo(result.FileName, "-f 1 -l 2");
  EXPECT_TRUE(Contains(info, "Page    1 size:  595 x 842 pts (A4)")) << info;
  // The landscape page is A4 turned, not a different paper.
  EXPECT_TRUE(Contains(info, "Page    2 size:  842 x 595 pts (A4)")) << info;
  EXPECT_TRUE(Contains(PageText(result.FileName, 2), "Landscape"));
}

// One row per option: what it is set to, and what the readers must then find.
struct OptionCase {
  const char* name;
  // Changes options or the report before the export.
  std::function<void(TReportPdfExportOptions&, TGDIPages&)> set;
  // Runs the readers on the written file for what the option must produce.
  std::function<void(const fs::path&)> check;
  // User password for reading the file back; empty for the unencrypted cases.
  std::string password = {};
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

// pdfimages' rows as "page width height encoding object", one per drawn image.
std::string imagesOf(const fs::path& pdf) {
  // pdfimages -list prints two header lines, then one row per drawn image with page, number, type,
  // width, height, colour, components, bits, encoding, interpolation and object columns.
  const test::CommandResult r = test::runCommandCapturing("pdfimages -list " + test::shellQuoted(pdf));
  std::istringstream lines(r.out);
  std::string line, rows;
  // Empty body: the loop only consumes the two header lines.
  for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
  }
  while (std::getline(lines, line)) {
    std::istringstream w(line);
    std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
    // Columns after the object number are left unread.
    w >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object;
    rows += page + " " + width + " " + height + " " + enc + " " + object + "\n";
  }
  return rows;
}

// The same picture, one object, under each of the three pages.
std::function<void(const fs::path&)> backgroundOnEveryPage(const std::string& size, const std::string& encoding) {
  // Rows must come for pages 1, 2 and 3 in turn, each with the given size and encoding, and all
  // must name the same object, so the picture is stored once and drawn on each page.
  return [size, encoding](const fs::path& pdf) {
    const std::string images = imagesOf(pdf);
    std::istringstream rows(images);
    std::string row, object;
    int page = 0;
    while (std::getline(rows, row)) {
      ++page;
      EXPECT_TRUE(row.starts_with(std::to_string(page) + " " + size + " " + encoding + " ")) << images;
      const std::string rowObject = row.substr(row.rfind(' ') + 1);
      // The first row sets the object; every later row must match it.
      EXPECT_TRUE(object.empty() || object == rowObject) << images;
      object = rowObject;
    }
    EXPECT_EQ(page, 3) << images;
  };
}

Bitmap twoByTwo() {
  // A 2x2 picture with one pixel unlike the others, small enough that its size is easy to check in
  // pdfimages.
  Bitmap picture(2, 2, 0xFFEEEEFF);
  picture.setPixel(1, 1, 0xFF336699);
  return picture;
}

class ReportPdfOption : public ::testing::TestWithParam<OptionCase> {};

// Each option is applied to the same three-page report; the file must then pass qpdf, with the
// user password if there is one, and still show page 3's footer.
TEST_P(ReportPdfOption, ReachesTheFile) {
  const OptionCase& c = GetParam();
  FakePrinter printer;
  const std::unique_ptr<TGDIPages> report = MakeThreePageReport(&printer);
  TReportPdfExportOptions options;
  c.set(options, *report);
  pdftest::TempDir dir;
  const TReportPdfExportResult result = exportTo(*report, dir.File("option.pdf"), options);
  ASSERT_TRUE(result.Written()) << result.Error;
  EXPECT_EQ(pdftest::QpdfCheck(result.FileName, c.password), "");
  // pdftotext needs the user password to read an encrypted file.
  const std::string pw = c.password.empty() ? "" : "-upw " + c.password;
  EXPECT_TRUE(Contains(PageText(result.FileName, 3, pw), "Page 3 of 3"));
  c.check(result.FileName);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ReportPdfOption,
    ::testing::Values(
        OptionCase{"information",
                   [](TReportPdfExportOptions& o, TGDIPages&) {
                     // The blanks around the name are trimmed before it becomes the Creator.
                     o.PdfExportApplication = "  Foliant tests ";
                     // A non-ASCII author must survive into the information dictionary.
                     o.PdfExportAuthor = "Ann \xC3\x96";
                     o.PdfExportSubject = "Listing";
                     o.PdfExportKeywords = "files, folders";
                   },
                   [](const fs::path& pdf) {
                     const std::string info = PdfInfo(pdf);
                     EXPECT_TRUE(Contains(info, "Creator:         Foliant tests\n")) << info;
                     EXPECT_TRUE(Contains(info, "Author:          Ann \xC3\x96\n")) << info;
                     EXPECT_TRUE(Contains(info, "Subject:         Listing\n")) << info;
                     EXPECT_TRUE(Contains(info, "Keywords:        files, folders\n")) << info;
                   }},
        OptionCase{"embedded_fonts", [](TReportPdfExportOptions& o, TGDIPages&) { o.PdfExportEmbedFonts = true; },
                   [](const fs::path& pdf) {
                     const FontSummary fonts = SummarizeFonts(pdftest::PdfFonts(pdf));
                     EXPECT_TRUE(fonts.AllEmbedded);
                     EXPECT_TRUE(fonts.UnicodeIdentityH);
                   }},
        OptionCase{"pdfa1", [](TReportPdfExportOptions& o, TGDIPages&) { o.PdfExportPdfA1 = true; },
                   [](const fs::path& pdf) {
                     // PDF/A-1 puts its identification into the XMP metadata and embeds every
                     // font, and outlines are kept.
                     EXPECT_TRUE(Contains(PdfInfo(pdf, "-meta"), "pdfaid:part"));
                     EXPECT_TRUE(SummarizeFonts(pdftest::PdfFonts(pdf)).AllEmbedded);
                     EXPECT_EQ(pdftest::OutlineLines(pdf), kOutline);
                   }},
        OptionCase{"pdf15", [](TReportPdfExportOptions& o, TGDIPages&) { o.PdfExportUsePdf15 = true; },
                   [](const fs::path& pdf) {
                     EXPECT_TRUE(Contains(PdfInfo(pdf), "PDF version:     1.5"));
                     // The 1.5 file still carries the link to page 3.
                     EXPECT_EQ(LinkTargets(pdf), "page 1: link to page 3\n");
                   }},
        OptionCase{"encrypted",
                   [](TReportPdfExportOptions& o, TGDIPages&) {
                     o.PdfExportEncryptionLevel = 2;
                     o.PdfExportUserPassword = "reader";
                     o.PdfExportOwnerPassword = "keeper";
                     // The check below expects printing allowed and copying, changing and notes
                     // refused.
                     o.PdfExportPermissions = 1; // printing only
                   },
                   [](const fs::path& pdf) {
                     const std::string info = PdfInfo(pdf, "-upw reader");
                     EXPECT_TRUE(Contains(info, "Encrypted:       yes (print:yes copy:no change:no addNotes:no")) << info;
                     EXPECT_TRUE(Contains(PageText(pdf, 1, "-upw reader"), kJournal));
                     // LinkTargets needs the password to read the annotations.
                     EXPECT_EQ(LinkTargets(pdf, "reader"), "page 1: link to page 3\n");
                   },
                   "reader"},
        OptionCase{"fallback_font_named",
                   [](TReportPdfExportOptions& o, TGDIPages&) { o.PdfExportFallbackFontName = "DejaVu Sans Mono"; },
                   [](const fs::path& pdf) {
                     // The named face replaces the default fallback and still supplies the
                     // snowman.
                     EXPECT_TRUE(Contains(pdftest::PdfFonts(pdf), "DejaVuSansMono"));
                     EXPECT_TRUE(Contains(PageText(pdf, 1), kSnowman));
                   }},
        OptionCase{"fallback_off", [](TReportPdfExportOptions& o, TGDIPages&) { o.PdfExportUseFontFallback = false; },
                   [](const fs::path& pdf) { EXPECT_FALSE(Contains(pdftest::PdfFonts(pdf), "DejaVu")); }},
        OptionCase{"outlines_off", [](TReportPdfExportOptions&, TGDIPages& r) { r.SetUseOutlines(false); },
                   [](const fs::path& pdf) { EXPECT_EQ(pdftest::OutlineLines(pdf), ""); }},
        OptionCase{"background_pixels",
                   [](TReportPdfExportOptions& o, TGDIPages&) { o.PdfExportBackground.Pixels = twoByTwo(); },
                   backgroundOnEveryPage("2 2", "image")},
        OptionCase{"background_as_jpeg",
                   [](TReportPdfExportOptions& o, TGDIPages&) {
                     o.PdfExportBackground.Pixels = twoByTwo();
                     // With a quality set, the same pixels are compressed as JPEG.
                     o.PdfExportJpegQuality = 80;
                   },
                   backgroundOnEveryPage("2 2", "jpeg")},
        OptionCase{"background_jpeg_file",
                   [](TReportPdfExportOptions& o, TGDIPages&) {
                     // A ready JPEG, 3x1 from three RGB pixels at quality 90, embedded as encoded
                     // bytes.
                     o.PdfExportBackground.Jpeg = EncodeJpegRgb(3, 1, {255, 0, 0, 0, 255, 0, 0, 0, 255}, 90);
                   },
                   backgroundOnEveryPage("3 1", "jpeg")}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// Options that cannot give a sound file fail the export with their reason; the file that
// was there stays as it was.
struct RefusedCase {
  const char* name;
  std::function<void(TReportPdfExportOptions&)> set;
  std::string reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ReportPdfRefusedOption : public ::testing::TestWithParam<RefusedCase> {};

// Each refused option leaves the existing file as it was and no other file in its folder.
TEST_P(ReportPdfRefusedOption, FailsWithItsReasonAndKeepsTheOldFile) {
  const RefusedCase& c = GetParam();
  const std::unique_ptr<TGDIPages> report = MakeReportOfPages(2);
  TReportPdfExportOptions options;
  c.set(options);
  pdftest::TempDir dir;
  const fs::path file = dir.File("kept.pdf");
  test::writeFile(file, "the old file");
  const TReportPdfExportResult result = exportTo(*report, file, options);
  EXPECT_EQ(result.Status, TReportPdfExportStatus::Failed);
  EXPECT_TRUE(Contains(result.Error, c.reason)) << result.Error;
  EXPECT_EQ(test::readFile(file), "the old file");
  EXPECT_EQ(FolderEntries(file.parent_path()), "kept.pdf\n");
}

INSTANTIATE_TEST_SUITE_P(
    Options, ReportPdfRefusedOption,
    ::testing::Values(
        RefusedCase{"encryption_without_owner_password",
                    [](TReportPdfExportOptions& o) { o.PdfExportEncryptionLevel = 1; }, "owner password"},
        RefusedCase{"pdfa1_with_encryption",
                    [](TReportPdfExportOptions& o) {
                      // An otherwise valid encryption setup, so the refusal comes from the
                      // combination alone.
                      o.PdfExportPdfA1 = true;
                      o.PdfExportEncryptionLevel = 2;
                      o.PdfExportOwnerPassword = "keeper";
                    },
                    "PDF/A-1 not allowed when encryption is enabled"},
        RefusedCase{"unknown_encryption_level", [](TReportPdfExportOptions& o) { o.PdfExportEncryptionLevel = 7; },
                    "encryption level 7"},
        RefusedCase{"jpeg_quality_above_100", [](TReportPdfExportOptions& o) { o.PdfExportJpegQuality = 101; },
                    "JPEG quality 101"},
        RefusedCase{"background_not_a_jpeg", [](TReportPdfExportOptions& o) { o.PdfExportBackground.Jpeg = "not a JPEG"; },
                    "PDF export, building the document: "},
        RefusedCase{"background_pixels_short",
                    [](TReportPdfExportOptions& o) {
                      // The bitmap claims 3x3 but its pixel buffer is cut to 4 entries, a mismatch
                      // the export must reject instead of reading past the buffer.
                      o.PdfExportBackground.Pixels = Bitmap(3, 3);
                      o.PdfExportBackground.Pixels.pixels.resize(4);
                    },
                    "holds 4 pixels, not 3 x 3"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace foliant
