// Text outside code page 1252 read back on another machine: the faces drawing it are
// embedded, and right-to-left names are drawn right to left yet extracted in logical order.
// The pages go the report export's way: recorded as metafiles, rendered by the PDF writer.
#include "PdfTestSupport.h"

#include "pdf/TPdfDocument.h"
#include "platform/gfx/EmfRecorder.h"
#include "tests/support/PdfWordBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <regex>
#include <sstream>

namespace foliant {
namespace {

const std::string kCyrillic = "\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB.txt";  // Журнал.txt
const std::string kHebrew = "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA.txt";             // עברית.txt
const std::string kArabic = "\xD9\x85\xD9\x84\xD9\x81.txt";                             // ملف.txt
// Two words each, to see their order on the line: "קובץ חדש" and "ملف جديد" ("new file").
const std::string kHebrewWords = "\xD7\xA7\xD7\x95\xD7\x91\xD7\xA5 \xD7\x97\xD7\x93\xD7\xA9";
const std::string kArabicWords = "\xD9\x85\xD9\x84\xD9\x81 \xD8\xAC\xD8\xAF\xD9\x8A\xD8\xAF";

LogFont font(int weight = FW_NORMAL) {
  LogFont f;
  f.faceName = "Arial";
  f.height = -150;  // 18 points at 600 dots per inch
  f.weight = weight;
  return f;
}

// One page of file names, one a line, as the file list draws them; `bold` on top.
void writePages(const std::filesystem::path& path, const std::vector<std::string>& names, int pages = 1,
                const std::string& bold = {}) {
  TPdfDocument doc;
  for (int p = 0; p < pages; ++p) {
    pdftest::RenderPage(doc, pdftest::RecordPage([&](EmfRecorder& r) {
                          r.setBkMode(TRANSPARENT);
                          int y = 400;
                          if (!bold.empty()) {
                            r.setFont(font(FW_BOLD));
                            r.textOut({400, y}, bold);
                            y += 250;
                          }
                          r.setFont(font());
                          for (const std::string& name : names) {
                            r.textOut({400, y}, name);
                            y += 250;
                          }
                        }));
  }
  pdftest::SaveToFile(doc, path);
}

// pdffonts' rows as (name, type, emb, sub); the type may hold a blank ("CID TrueType").
struct FontRow {
  std::string name, type;
  bool embedded = false, subset = false;
};
std::vector<FontRow> fontRows(const std::filesystem::path& pdf) {
  std::istringstream lines(pdftest::PdfFonts(pdf));
  std::vector<FontRow> rows;
  std::string line;
  const std::regex row(R"(^(\S+)\s+(.+?)\s+(\S+)\s+(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_match(line, m, row)) rows.push_back({m[1], m[2], m[4] == "yes", m[5] == "yes"});
  }
  return rows;
}

TEST(PdfUnicodeText, FacesDrawingUnicodeTextAreEmbeddedOnceAsSubsets) {
  pdftest::TempDir dir;
  const auto pdf = dir.File("names.pdf");
  writePages(pdf, {kCyrillic, kHebrew, kArabic}, 3, "Total");
  EXPECT_EQ(pdftest::QpdfCheck(pdf), "");
  EXPECT_EQ(pdftest::GhostscriptRender(pdf), "");
  const std::vector<FontRow> rows = fontRows(pdf);
  int cidFonts = 0;
  for (const FontRow& f : rows) {
    SCOPED_TRACE(f.name + " " + f.type);
    if (f.type.find("CID") != std::string::npos) {
      ++cidFonts;
      EXPECT_TRUE(f.embedded);
      EXPECT_TRUE(f.subset);
      EXPECT_TRUE(std::regex_match(f.name, std::regex("[A-Z]{6}\\+.+")));
    } else if (f.name.find("Bold") != std::string::npos) {
      // A face that draws code page 1252 only stays as it was: named, not embedded.
      EXPECT_FALSE(f.embedded);
      EXPECT_EQ(f.name, "LiberationSans,Bold");
    }
  }
  // Liberation Sans draws the Cyrillic and Hebrew names; Arabic comes from a fallback face.
  EXPECT_EQ(cidFonts, 2);
  // One font program per face, however many pages draw with it.
  const std::string file = test::readFile(pdf);
  std::size_t programs = 0;
  for (std::size_t at = 0; (at = file.find("/FontFile2", at)) != std::string::npos; ++at) ++programs;
  EXPECT_EQ(programs, 2u);
}

// A page rendered by poppler at 72 dots per inch as grey levels.
struct Raster {
  int width = 0, height = 0;
  std::string pixels;
};
Raster render(const std::filesystem::path& pdf, const std::string& environment, const pdftest::TempDir& dir) {
  const auto out = dir.File("page");
  const test::CommandResult r = test::runCommandCapturing(environment + " pdftoppm -r 72 -gray -singlefile " +
                                                          test::shellQuoted(pdf) + " " + test::shellQuoted(out));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "") << "poppler's complaints";
  std::istringstream pgm(test::readFile(dir.File("page.pgm")));
  std::string magic;
  int maxValue = 0;
  Raster raster;
  pgm >> magic >> raster.width >> raster.height >> maxValue;
  pgm.get();
  EXPECT_EQ(magic, "P5");
  raster.pixels.assign(std::istreambuf_iterator<char>(pgm), {});
  EXPECT_EQ(raster.pixels.size(), static_cast<std::size_t>(raster.width) * static_cast<std::size_t>(raster.height));
  return raster;
}

TEST(PdfUnicodeText, PagesLookTheSameWhereTheFontsAreNotInstalled) {
  pdftest::TempDir dir;
  const auto pdf = dir.File("names.pdf");
  writePages(pdf, {kCyrillic, kHebrew, kArabic});
  // A fontconfig that knows no fonts at all: only what the file holds can be drawn.
  test::writeFile(dir.File("fonts.conf"), "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                          "<fontconfig><cachedir>" + dir.File("cache").string() +
                                              "</cachedir></fontconfig>\n");
  const Raster here = render(pdf, "", dir);
  const Raster elsewhere = render(pdf, "FONTCONFIG_FILE=" + test::shellQuoted(dir.File("fonts.conf")), dir);
  ASSERT_EQ(here.pixels.size(), elsewhere.pixels.size());
  long ink = 0, differing = 0;
  for (std::size_t i = 0; i < here.pixels.size(); ++i) {
    const int a = static_cast<unsigned char>(here.pixels[i]), b = static_cast<unsigned char>(elsewhere.pixels[i]);
    ink += a < 128;
    differing += std::abs(a - b) > 64;
  }
  EXPECT_GT(ink, 300) << "the names are drawn";
  EXPECT_LE(differing, ink / 100);
}

// pdftotext marks right-to-left words within a left-to-right line with embedding
// characters (U+202A..U+202E, U+2066..U+2069), and a word the PDF gives a right-to-left mark
// (U+200F, which keeps a mark that ends the word with it) reads with it; they are not part of
// the names.
std::string withoutBidiMarks(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (i + 2 < text.size() && byte(i) == 0xE2 &&
        ((byte(i + 1) == 0x80 && ((byte(i + 2) >= 0xAA && byte(i + 2) <= 0xAE) || byte(i + 2) == 0x8E ||
                                  byte(i + 2) == 0x8F)) ||
         (byte(i + 1) == 0x81 && byte(i + 2) >= 0xA6 && byte(i + 2) <= 0xA9))) {
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

// The words pdftotext -bbox finds, in the order drawn, with their left edges.
std::vector<std::pair<std::string, double>> words(const std::filesystem::path& pdf) {
  const std::string xhtml = pdftest::PdfToText(pdf, "-bbox");
  std::vector<std::pair<std::string, double>> found;
  const std::regex word("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  for (auto it = std::sregex_iterator(xhtml.begin(), xhtml.end(), word); it != std::sregex_iterator(); ++it)
    found.emplace_back((*it)[2], std::stod((*it)[1]));
  return found;
}

TEST(PdfUnicodeText, RightToLeftNamesAreDrawnRightToLeftAndReadInLogicalOrder) {
  pdftest::TempDir dir;
  const auto pdf = dir.File("names.pdf");
  // A list of mostly Latin names, as pdftotext takes a page's direction from most of its
  // letters.
  const std::vector<std::string> names{kHebrew, kArabic, kCyrillic, kHebrewWords + ".txt", kArabicWords + ".txt",
                                       "quarterly-report.xlsx", "meeting-notes.txt"};
  writePages(pdf, names, 1, "Name");
  std::istringstream text(withoutBidiMarks(pdftest::PdfToText(pdf)));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);)
    if (!line.empty() && line != "\f" && line != "Name") lines.push_back(line);
  EXPECT_EQ(lines, names);

  // Glyphs as drawn, left to right: the letters of each right-to-left word last first.
  auto drawn = words(pdf);
  ASSERT_EQ(drawn.size(), 10u);
  drawn.erase(drawn.begin());  // the header
  EXPECT_EQ(drawn[0].first, "\xD7\xAA\xD7\x99\xD7\xA8\xD7\x91\xD7\xA2.txt");  // תירבע.txt
  EXPECT_EQ(drawn[1].first, "\xD9\x81\xD9\x84\xD9\x85.txt");                  // فلم.txt
  // Of two words, the first one read lies to the right.
  EXPECT_EQ(drawn[3].first, "\xD7\xA9\xD7\x93\xD7\x97");                      // שדח, the second word
  EXPECT_EQ(drawn[4].first, "\xD7\xA5\xD7\x91\xD7\x95\xD7\xA7.txt");          // ץבוק.txt, the first
  EXPECT_GT(drawn[4].second, drawn[3].second);
  EXPECT_EQ(drawn[5].first, "\xD8\xAF\xD9\x8A\xD8\xAF\xD8\xAC");              // ديدج, the second word
  EXPECT_GT(drawn[6].second, drawn[5].second);
}

// Right-to-left names whose letters carry marks (vowel signs, a tanween, a shin dot) read back
// whole in logical order, every mark behind its letter, also where a mark ends the name.
TEST(PdfUnicodeText, RightToLeftClustersWithMarksReadBackWholeInLogicalOrder) {
  pdftest::TempDir dir;
  const auto pdf = dir.File("marks.pdf");
  const std::vector<std::string> names{
      "\xD8\xAF\xD9\x8C.txt",  // دٌ.txt
      // مُدَرِّسٌ.txt
      "\xD9\x85\xD9\x8F\xD8\xAF\xD9\x8E\xD8\xB1\xD9\x90\xD9\x91\xD8\xB3\xD9\x8C.txt",
      // ދިވެހި.txt (Thaana)
      "\xDE\x8B\xDE\xA8\xDE\x88\xDE\xAC\xDE\x80\xDE\xA8.txt",
      // שָׁלוֹם.txt
      "\xD7\xA9\xD6\xB8\xD7\x81\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D.txt",
      "quarterly-report.xlsx", "meeting-notes.txt", "holiday-photos.zip"};
  writePages(pdf, names, 1, "Name");
  std::istringstream text(withoutBidiMarks(pdftest::PdfToText(pdf)));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);)
    if (!line.empty() && line != "\f" && line != "Name") lines.push_back(line);
  EXPECT_EQ(lines, names);
}

TEST(PdfUnicodeText, ShapedNamesKeepTheWidthsTheyWereMeasuredTo) {
  // The page's advances come from the drawing layer's measuring, the PDF's glyph widths
  // from its fonts: shaped alike, they agree, no text is stretched, and a reader finds each
  // line as wide as it was measured.
  pdftest::TempDir dir;
  const auto pdf = dir.File("shaped.pdf");
  const std::vector<std::string> names{kHebrew, kArabic, kArabicWords + ".txt", kHebrewWords + ".txt", kCyrillic};
  constexpr int kLeft = 400, kTop = 400, kLineStep = 250;
  std::vector<int> measured;
  TPdfDocument doc;
  pdftest::RenderPage(doc, pdftest::RecordPage([&](EmfRecorder& r) {
                        r.setFont(font());
                        int y = kTop;
                        for (const std::string& name : names) {
                          measured.push_back(r.textExtent(name).cx);
                          r.textOut({kLeft, y}, name);
                          y += kLineStep;
                        }
                      }));
  const std::string content = pdftest::PageContent(doc);
  EXPECT_EQ(content.find(" Tz"), std::string::npos) << content;
  pdftest::SaveToFile(doc, pdf);

  // Each line's left and right edge as poppler reads them (a line may be several words).
  constexpr double kPointsPerDot = 72.0 / pdftest::kPageDpi;
  std::vector<std::pair<double, double>> lines(names.size(), {1e9, -1e9});
  for (const test::PdfWord& word : test::pdfWordBoxes(pdf, 1)) {
    const double dotsBelowTop = word.yMin / kPointsPerDot - kTop;
    const auto line = static_cast<std::size_t>(std::max(0.0, std::floor(dotsBelowTop / kLineStep + 0.5)));
    ASSERT_LT(line, lines.size()) << word.text;
    lines[line].first = std::min(lines[line].first, word.xMin);
    lines[line].second = std::max(lines[line].second, word.xMax);
  }
  // A tenth of a point: less than a dot of the page, far less than any glyph's width.
  constexpr double kTolerance = 0.1 + kPointsPerDot;
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_NEAR(lines[i].first, kLeft * kPointsPerDot, kTolerance) << names[i];
    EXPECT_NEAR(lines[i].second - lines[i].first, measured[i] * kPointsPerDot, kTolerance) << names[i];
  }
}

// A character the name's face lacks comes from an installed face that has it (an emoji from
// a symbol face); one that no face has is drawn as the replacement mark, never dropped.
TEST(PdfUnicodeText, CharactersNoFaceHasAreDrawnFromAnotherFaceOrAsAMark) {
  pdftest::TempDir dir;
  const auto pdf = dir.File("marks.pdf");
  const std::string emoji = "emoji \xF0\x9F\x8E\x89.png";          // U+1F389 PARTY POPPER
  const std::string privateUse = "private \xEE\x80\x80 use.txt";  // U+E000, in no installed face
  writePages(pdf, {emoji, privateUse});
  EXPECT_EQ(pdftest::QpdfCheck(pdf), "");
  const std::string text = pdftest::PdfToText(pdf);
  EXPECT_NE(text.find(emoji), std::string::npos) << text;
  // Drawn as the replacement mark, the character itself stays in the text layer.
  EXPECT_NE(text.find(privateUse), std::string::npos) << text;
  bool symbolFace = false;
  for (const FontRow& f : fontRows(pdf))
    symbolFace = symbolFace || (f.name.find("Symbola") != std::string::npos && f.embedded);
  EXPECT_TRUE(symbolFace) << pdftest::PdfFonts(pdf);
}

} // namespace
} // namespace foliant
