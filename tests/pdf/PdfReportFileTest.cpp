// Report pages recorded as metafiles and rendered to PDF files, read back by the outside
// readers: qpdf, Ghostscript and poppler's tools, in every file variant the writer makes.
#include "PdfTestSupport.h"

#include "pdf/TPdfDocument.h"
#include "pdf/TPdfEncryption.h"
#include "pdf/TPdfInfo.h"
#include "pdf/TPdfOutput.h"
#include "platform/gfx/EmfRecorder.h"
#include "platform/os/AtomicFile.h"
#include "platform/gfx/GdiComment.h"

#include <gtest/gtest.h>

#include <sstream>

namespace foliant {
namespace {

const std::string kListTitle = "John\xE2\x80\x99s \xE2\x82\xAC list";
const std::string kJournal = "\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB.txt";  // Журнал.txt
// Parentheses and a backslash must be escaped in PDF literal strings.
const std::string kOddName = "a(b)c\\d.txt";

// Arial at the height in the comment below. The weight defaults to normal and is set to bold for
// the heading.
LogFont bodyFont(int weight = FW_NORMAL) {
  LogFont f;
  f.faceName = "Arial";
  f.height = -83;  // 10 points at 600 dpi
  f.weight = weight;
  return f;
}

// A line of cells as the report engine draws it: each cell clipped to the rest of the row.
void drawRow(EmfRecorder& c, int y, const std::vector<std::string>& cells) {
  int x = 300;
  for (const std::string& text : cells) {
    // Each clip runs from the cell's left edge to 4661, the right end of the rule drawn below, and
    // is 100 units tall.
    const Rect clip{x, y, 4661, y + 100};
    c.textRect(clip, {x, y}, text);
    x += 700;
  }
}

// Records a bold heading and two rows, each preceded by a moveTo to its height and an outline
// comment. It then draws a rule, a filled rectangle, a 4 x 4 bitmap and a link. The outline levels
// recorded here are what OutlineLines is expected to return.
std::vector<std::uint8_t> firstPage() {
  return pdftest::RecordPage([](EmfRecorder& c) {
    c.setFont(bodyFont(FW_BOLD));
    c.setBkMode(TRANSPARENT);
    c.moveTo({0, 300});
    EmitOutlineGdiComment(c, "Chapter one", 1);
    c.textOut({300, 300}, "Chapter one");
    c.setFont(bodyFont());
    c.moveTo({0, 500});
    // The leading and trailing spaces are expected to be trimmed: the outline check reads "Section
    // A".
    EmitOutlineGdiComment(c, "  Section A ", 2);
    drawRow(c, 500, {kOddName, "12 \xE2\x82\xAC", kJournal});
    c.moveTo({0, 700});
    EmitOutlineGdiComment(c, "Section B", 2);
    drawRow(c, 700, {"plain.txt", "7 bytes", "2024-05-17"});
    c.setPen({PS_SOLID, 3, clBlack});
    c.moveTo({300, 820});
    c.lineTo({4661, 820});
    c.setBrush({BS_SOLID, makeColor(0xEE, 0xEE, 0xFF)});
    c.rectangle({300, 900, 1300, 1100});
    Bitmap picture(4, 4, 0xFFFF0000);
    c.stretchBitmap({1400, 900, 1600, 1100}, picture);
    // The link points to "later", which is named only on the second page. That page is rendered
    // after the first has already been flushed.
    EmitLinkGdiComment(c, {300, 1200, 1300, 1300}, "later");
    c.textOut({300, 1200}, "Go to the list");
  });
}

std::vector<std::uint8_t> secondPage() {
  return pdftest::RecordPage([](EmfRecorder& c) {
    c.setFont(bodyFont());
    c.setBkMode(TRANSPARENT);
    c.moveTo({0, 400});
    // The level-1 outline and the named destination "later" are both recorded at the height of the
    // title text.
    EmitOutlineGdiComment(c, kListTitle, 1);
    EmitBookmarkGdiComment(c, "later");
    c.textOut({300, 400}, kListTitle);
  });
}

// Direct saving must follow this order: begin with the fixed date, render and flush each page in
// turn, then end. The atomic file is committed only after SaveToStreamDirectEnd.
void writeReport(TPdfDocument& doc, const std::filesystem::path& path) {
  doc.Info().SetTitle("Folder list");
  AtomicFileWriter file(path);
  TPdfFileOutput out(file);
  doc.SaveToStreamDirectBegin(out, pdftest::kFixedDate);
  for (const auto& page : {firstPage(), secondPage()}) {
    pdftest::RenderPage(doc, page);
    doc.SaveToStreamDirectPageFlush();
  }
  doc.SaveToStreamDirectEnd();
  file.commit();
}

// password is the user password, with empty meaning none. embedded says whether the simple
// TrueType fonts must show as embedded.
struct FileVariant {
  const char* name;
  std::function<std::unique_ptr<TPdfDocument>()> make;
  const char* password;
  bool embedded;
};

void PrintTo(const FileVariant& v, std::ostream* os) { *os << v.name; }

class PdfReportFile : public ::testing::TestWithParam<FileVariant> {};

TEST_P(PdfReportFile, OutsideReadersGetBackTextFontsOutlinesAndPages) {
  const FileVariant& v = GetParam();
  std::unique_ptr<TPdfDocument> doc = v.make();
  pdftest::TempDir dir;
  const auto path = dir.File("report.pdf");
  writeReport(*doc, path);
  const std::string pw = v.password;

  EXPECT_EQ(pdftest::QpdfCheck(path, pw), "");
  EXPECT_EQ(pdftest::GhostscriptRender(path, pw), "");

  // The -upw option is added only when there is a password. "user" needs no quoting because it has
  // no space.
  const std::string opt = pw.empty() ? "" : "-upw " + pw;
  const std::string text = pdftest::PdfToText(path, opt);
  for (const std::string& drawn : {std::string("Chapter one"), kOddName, std::string("12 \xE2\x82\xAC"), kJournal,
                                   std::string("2024-05-17"), kListTitle, std::string("Go to the list")})
    EXPECT_NE(text.find(drawn), std::string::npos) << drawn << " missing from:\n" << text;

  const test::CommandResult fonts = test::runCommandCapturing("pdffonts " + opt + " " + test::shellQuoted(path));
  std::istringstream lines(fonts.out);
  bool winAnsi = false, unicode = false;
  for (std::string line; std::getline(lines, line);) {
    // In pdffonts the emb, sub and uni columns read " yes yes " when a font is embedded and " no
    // no " when it is not. The WinAnsi TrueType font must match the variant's setting.
    const bool emb = line.find(v.embedded ? " yes yes " : " no  no ") != std::string::npos;
    if (line.find("TrueType") != std::string::npos && line.find("WinAnsi") != std::string::npos && emb) winAnsi = true;
    // Glyph numbers mean something only with the very font: Unicode fonts are always embedded.
    if (line.find("CID TrueType") != std::string::npos && line.find("Identity-H") != std::string::npos &&
        line.find(" yes yes yes ") != std::string::npos)
      unicode = true;
  }
  EXPECT_TRUE(winAnsi) << fonts.out;
  EXPECT_TRUE(unicode) << fonts.out;

  const test::CommandResult info = test::runCommandCapturing("pdfinfo " + opt + " " + test::shellQuoted(path));
  EXPECT_NE(info.out.find("Title:           Folder list"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Producer:        Vedivaz PDF engine 1.18"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
  // 595 x 842 points is the A4 page size.
  EXPECT_NE(info.out.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info.out;

  // OutlineLines takes no password, so the outline check runs only on unencrypted variants.
  if (pw.empty()) {
    EXPECT_EQ(pdftest::OutlineLines(path), "1 Chapter one\n2 Section A\n2 Section B\n1 " + kListTitle + "\n");
  }
  // Setting FOLIANT_KEEP_PDF keeps a copy of each variant, named by prefixing the variable's value
  // to the variant name.
  if (const char* keep = std::getenv("FOLIANT_KEEP_PDF")) std::filesystem::copy_file(path, std::string(keep) + v.name + ".pdf", std::filesystem::copy_options::overwrite_existing);
}

std::unique_ptr<TPdfDocument> embeddedFonts() {
  auto doc = std::make_unique<TPdfDocument>();
  doc->FontOptions().EmbeddedTTF = true;
  return doc;
}

// Five variants: plain, RC4 level 2 with the password "user", PDF 1.5, embedded fonts, and
// PDF/A-1. The PDF/A-1 variant is also expected to embed its simple fonts.
INSTANTIATE_TEST_SUITE_P(
    Variants, PdfReportFile,
    ::testing::Values(
        FileVariant{"plain", [] { return std::make_unique<TPdfDocument>(); }, "", false},
        FileVariant{"encrypted",
                    [] {
                      return std::make_unique<TPdfDocument>(
                          true, false, TPdfEncryption::CreateForLevel(2, "user", "owner", kPdfAllPermissions));
                    },
                    "user", false},
        FileVariant{"pdf15",
                    [] {
                      auto doc = std::make_unique<TPdfDocument>();
                      doc->SetUsePdf15(true);
                      return doc;
                    },
                    "", false},
        FileVariant{"embedded", embeddedFonts, "", true},
        FileVariant{"pdfa1", [] { return std::make_unique<TPdfDocument>(true, true); }, "", true}),
    [](const ::testing::TestParamInfo<FileVariant>& info) { return std::string(info.param.name); });

} // namespace
} // namespace foliant
