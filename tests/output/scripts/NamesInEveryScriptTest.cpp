// Names in the world's scripts in the PDF files of the list, the summary report and the Dir
// Tree, with the program's export options: pdftotext gives every name back, pdffonts finds
// every font (bold and italic too) embedded, and a character no installed face has is still
// drawn, as a visible mark, while the text layer keeps it.
#include "gridout/TCellGrid.h"
#include "output/commands/GridReport.h"
#include "output/commands/GridStyle.h"
#include "output/commands/ReportPdfSettings.h"
#include "output/commands/TListSnapshot.h"
#include "output/dirtree/DirTreeReport.h"
#include "output/dirtree/DirTreeRichText.h"
#include "output/dirtree/TDirTreeScanner.h"
#include "output/summary/DirectorySummary.h"
#include "output/summary/SummaryGrid.h"
#include "output/summary/SummaryReportPages.h"
#include "output/summary/SummaryReportRequest.h"
#include "platform/base/TextMeasurer.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/TReportPdfExporter.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sstream>

namespace foliant {
namespace {

namespace fs = std::filesystem;

// A name per script, and one whose character no installed face has (a private-use code
// point of plane 16), set apart by blanks so that pdftotext gives it a word of its own.
struct ScriptName {
  const char* script;
  std::string name;
};
const std::vector<ScriptName>& scriptNames() {
  static const std::vector<ScriptName> names{
      {"Latin", "Caf\xC3\xA9 na\xC3\xAFve.txt"},
      {"Greek", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.txt"},
      {"Cyrillic", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9.txt"},
      {"Arabic", "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9.txt"},
      {"Hebrew", "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA.txt"},
      {"Tamil", "\xE0\xAE\xA4\xE0\xAE\xAE\xE0\xAE\xBF\xE0\xAE\xB4\xE0\xAF\x8D\x20\xE0\xAE\x95\xE0\xAF\x8B\xE0\xAE\xAA\xE0\xAF\x8D\xE0\xAE\xAA\xE0\xAF\x81.txt"},
      {"Bengali", "\xE0\xA6\xAC\xE0\xA6\xBE\xE0\xA6\x82\xE0\xA6\xB2\xE0\xA6\xBE\x20\xE0\xA6\xAB\xE0\xA6\xBE\xE0\xA6\x87\xE0\xA6\xB2.txt"},
      {"Malayalam", "\xE0\xB4\xAE\xE0\xB4\xB2\xE0\xB4\xAF\xE0\xB4\xBE\xE0\xB4\xB3\xE0\xB4\x82\x20\xE0\xB4\xAB\xE0\xB4\xAF\xE0\xB5\xBD.txt"},
      {"Devanagari", "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80\x20\xE0\xA4\xAB\xE0\xA4\xBC\xE0\xA4\xBE\xE0\xA4\x87\xE0\xA4\xB2.txt"},
      {"Gujarati", "\xE0\xAA\x97\xE0\xAB\x81\xE0\xAA\x9C\xE0\xAA\xB0\xE0\xAA\xBE\xE0\xAA\xA4\xE0\xAB\x80\x20\xE0\xAA\xAB\xE0\xAA\xBE\xE0\xAA\x87\xE0\xAA\xB2.txt"},
      {"Gurmukhi", "\xE0\xA8\xAA\xE0\xA9\xB0\xE0\xA8\x9C\xE0\xA8\xBE\xE0\xA8\xAC\xE0\xA9\x80\x20\xE0\xA8\xAB\xE0\xA8\xBC\xE0\xA8\xBE\xE0\xA8\x88\xE0\xA8\xB2.txt"},
      {"Telugu", "\xE0\xB0\xA4\xE0\xB1\x86\xE0\xB0\xB2\xE0\xB1\x81\xE0\xB0\x97\xE0\xB1\x81\x20\xE0\xB0\xAB\xE0\xB1\x88\xE0\xB0\xB2\xE0\xB1\x8D.txt"},
      {"Kannada", "\xE0\xB2\x95\xE0\xB2\xA8\xE0\xB3\x8D\xE0\xB2\xA8\xE0\xB2\xA1\x20\xE0\xB2\x95\xE0\xB2\xA1\xE0\xB2\xA4.txt"},
      {"Sinhala", "\xE0\xB7\x83\xE0\xB7\x92\xE0\xB6\x82\xE0\xB7\x84\xE0\xB6\xBD\x20\xE0\xB6\x9C\xE0\xB7\x9C\xE0\xB6\xB1\xE0\xB7\x94\xE0\xB7\x80.txt"},
      {"Khmer", "\xE1\x9E\xAF\xE1\x9E\x80\xE1\x9E\x9F\xE1\x9E\xB6\xE1\x9E\x9A\x20\xE1\x9E\x81\xE1\x9F\x92\xE1\x9E\x98\xE1\x9F\x82\xE1\x9E\x9A.txt"},
      {"Lao", "\xE0\xBA\x9E\xE0\xBA\xB2\xE0\xBA\xAA\xE0\xBA\xB2\xE0\xBA\xA5\xE0\xBA\xB2\xE0\xBA\xA7\x20\xE0\xBB\x81\xE0\xBA\x9F\xE0\xBB\x89\xE0\xBA\xA1.txt"},
      {"Myanmar", "\xE1\x80\x99\xE1\x80\xBC\xE1\x80\x94\xE1\x80\xBA\xE1\x80\x99\xE1\x80\xAC\x20\xE1\x80\x96\xE1\x80\xAD\xE1\x80\xAF\xE1\x80\x84\xE1\x80\xBA.txt"},
      {"Tibetan", "\xE0\xBD\x96\xE0\xBD\xBC\xE0\xBD\x91\xE0\xBC\x8B\xE0\xBD\xA1\xE0\xBD\xB2\xE0\xBD\x82\x20\xE0\xBD\xA1\xE0\xBD\xB2\xE0\xBD\x82\xE0\xBC\x8B\xE0\xBD\x86.txt"},
      {"Thai", "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2\x20\xE0\xB9\x84\xE0\xB8\x9F\xE0\xB8\xA5\xE0\xB9\x8C.txt"},
      {"Persian with a non-joiner", "\xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xAE\xD9\x88\xD8\xA7\xD9\x87\xD9\x85.txt"},
      {"Chinese", "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE4\xBB\xB6.txt"},
      {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.txt"},
      {"Korean", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4\xED\x8C\x8C\xEC\x9D\xBC.txt"},
      {"emoji", "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89.txt"},
      {"combining accent", "Cafe\xCC\x81.txt"},
      {"no face", "lost \xF4\x8F\xBF\xBD mark.txt"},
  };
  return names;
}
const std::string kNoFaceCharacter = "\xF4\x8F\xBF\xBD";

// The text pdftotext reads holds every name as words of their own (nothing added to a
// word, nothing lost; a Dir Tree line puts "+-" before its name), compared by Debian's Python after Unicode normalisation (a combining
// accent may come back composed) and without the directional marks poppler puts around
// right-to-left words.
void expectEveryName(const fs::path& pdf) {
  const auto text = test::runCommandCapturing("pdftotext " + test::shellQuoted(pdf) + " -");
  ASSERT_EQ(text.exitCode, 0) << text.err;
  const fs::path textFile = pdf.string() + ".txt";
  test::writeFile(textFile, text.out);
  for (const ScriptName& n : scriptNames()) {
    const fs::path nameFile = pdf.string() + ".name";
    test::writeFile(nameFile, n.name);
    const auto found = test::runCommandCapturing(
        std::string(FOLIANT_SYSTEM_PYTHON) +
        " -c 'import re, sys, unicodedata as u\n"
        "marks = dict.fromkeys([0x200E, 0x200F, *range(0x202A, 0x202F), *range(0x2066, 0x206A)])\n"
        "t, n = (u.normalize(\"NFC\", open(f, encoding=\"utf-8\").read()).translate(marks) for f in sys.argv[1:])\n"
        "sys.exit(0 if re.search(r\"(?<![^\\s-])\" + re.escape(n) + r\"(?!\\S)\", t) else 1)' " +
        test::shellQuoted(textFile) + " " + test::shellQuoted(nameFile));
    EXPECT_EQ(found.exitCode, 0) << n.script << " name \"" << n.name << "\" not in\n" << text.out << found.err;
  }
}

// pdffonts' table: every font embedded; returns the font names.
std::vector<std::string> expectEveryFontEmbedded(const fs::path& pdf) {
  const auto fonts = test::runCommandCapturing("pdffonts " + test::shellQuoted(pdf));
  EXPECT_EQ(fonts.exitCode, 0) << fonts.err;
  std::istringstream lines(fonts.out);
  std::string line;
  std::vector<std::string> names;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 2 || line.empty())
      continue; // the heading and its rule
    std::istringstream fields(line);
    std::vector<std::string> field;
    for (std::string f; fields >> f;)
      field.push_back(f);
    // ... emb sub uni object-number generation
    EXPECT_TRUE(field.size() >= 7 && field[field.size() - 5] == "yes") << "not embedded: " << line;
    names.push_back(field.front());
  }
  EXPECT_FALSE(names.empty()) << fonts.out;
  return names;
}

// No glyph drawn is a dotted circle: every glyph's /ToUnicode text is the character it
// always stands for, so a dotted circle that shaping put under a lone mark maps to U+25CC.
void expectNoDottedCircle(const fs::path& pdf) {
  const fs::path expanded = pdf.string() + ".qdf";
  const auto qdf = test::runCommandCapturing("qpdf --qdf --object-streams=disable " + test::shellQuoted(pdf) + " " +
                                             test::shellQuoted(expanded));
  ASSERT_EQ(qdf.exitCode, 0) << qdf.err;
  const std::string file = test::readFile(expanded);
  EXPECT_EQ(file.find("> <25CC>"), std::string::npos) << "a mark drawn apart from its letter";
  EXPECT_NE(file.find("beginbfchar"), std::string::npos) << "no /ToUnicode map to look in";
}

bool anyNameHas(const std::vector<std::string>& names, std::string_view part) {
  for (const std::string& n : names)
    if (n.find(part) != std::string::npos)
      return true;
  return false;
}

// The character no face has is drawn: its word's box on the page holds ink.
void expectAMarkFor(const fs::path& pdf) {
  const auto boxes = test::runCommandCapturing("pdftotext -bbox " + test::shellQuoted(pdf) + " -");
  const std::string word = ">" + kNoFaceCharacter + "</word>";
  const std::size_t at = boxes.out.find(word);
  ASSERT_NE(at, std::string::npos) << "the text layer lost the character:\n" << boxes.out;
  const std::size_t open = boxes.out.rfind("<word", at);
  const std::string tag = boxes.out.substr(open, at - open);
  const auto number = [&](const char* key) {
    const std::size_t k = tag.find(std::string(key) + "=\"");
    return std::stod(tag.substr(k + std::strlen(key) + 2));
  };
  int page = 0;
  for (std::size_t p = boxes.out.find("<page "); p != std::string::npos && p < at; p = boxes.out.find("<page ", p + 1))
    ++page;
  const int dpi = 144;
  const auto px = [&](double points) { return static_cast<int>(points * dpi / 72); };
  const int x = px(number("xMin")), y = px(number("yMin"));
  const int w = std::max(1, px(number("xMax")) - x), h = std::max(1, px(number("yMax")) - y);
  const fs::path image = pdf.string() + ".pgm";
  const auto rendered = test::runCommandCapturing(
      "pdftoppm -gray -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page) +
      " -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W " + std::to_string(w) + " -H " +
      std::to_string(h) + " -singlefile " + test::shellQuoted(pdf) + " " +
      test::shellQuoted(image.string().substr(0, image.string().size() - 4)));
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  const std::string pgm = test::readFile(image);
  // "P5\n<w> <h>\n255\n" then one byte per pixel.
  std::size_t pixels = pgm.size();
  for (int newlines = 0; newlines < 3 && pixels > 0;)
    if (pgm[pgm.size() - pixels--] == '\n')
      ++newlines;
  int ink = 0;
  for (std::size_t i = pgm.size() - pixels; i < pgm.size(); ++i)
    ink += static_cast<unsigned char>(pgm[i]) < 128;
  EXPECT_GT(ink, 10) << "nothing drawn where the character stands";
}

class NamesInEveryScript : public ::testing::Test {
protected:
  NamesInEveryScript() { setReferenceScreenDpi(96); }

  void SetUp() override { FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf", "python3"); }

  // Written with the program's export options.
  void exportPdf(TGDIPages& report, const fs::path& file) {
    const TReportPdfExportResult result =
        TReportPdfExporter(ReportPdfExportOptions(nullptr)).Export(report, file, false, false);
    ASSERT_TRUE(result.Written()) << result.Error;
    const auto check = test::runCommandCapturing("qpdf --check " + test::shellQuoted(file));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  }

  // The list of `names` with a size column, as the program lays it out.
  void exportList(const std::vector<std::string>& names, const fs::path& file) {
    TCellGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(static_cast<int>(names.size()) + 1);
    grid.SetRow(0, std::vector<std::string_view>{"Name", "Size"});
    int row = 1;
    for (const std::string& n : names)
      grid.SetRow(row++, std::vector<std::string_view>{n, "1 KB"});
    TCustomPrefs prefs;
    prefs.FooterStr = "Footer text";
    TGDIPages report(nullptr);
    LayOutGridReport(report, grid, prefs, {"Scripts", true, "13/12/2026 20:22:57"});
    exportPdf(report, file);
  }

  // The first page's pixels.
  std::string renderedPage(const fs::path& pdf) {
    const fs::path image = pdf.string() + ".pgm";
    const auto rendered = test::runCommandCapturing("pdftoppm -gray -r 100 -f 1 -l 1 -singlefile " +
                                                    test::shellQuoted(pdf) + " " + test::shellQuoted(pdf));
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
    return test::readFile(image);
  }

  void expectReadable(const fs::path& pdf) {
    expectEveryName(pdf);
    expectNoDottedCircle(pdf);
    const std::vector<std::string> fonts = expectEveryFontEmbedded(pdf);
    EXPECT_TRUE(anyNameHas(fonts, "Bold")) << "a bold face is drawn with";
    EXPECT_TRUE(anyNameHas(fonts, "Italic")) << "an italic face is drawn with (the footer)";
    expectAMarkFor(pdf);
  }

  test::TempFolder m_temp;
};

TEST_F(NamesInEveryScript, TheListPdf) {
  std::vector<std::string> names;
  for (const ScriptName& n : scriptNames())
    names.push_back(n.name);
  const fs::path file = m_temp / "list.pdf";
  exportList(names, file);
  expectReadable(file);
}

// Joiners, direction marks and overrides, and variation selectors draw nothing: a name
// holding them looks exactly like the name without them (an override's reordering aside).
TEST_F(NamesInEveryScript, InvisibleCharactersDrawNothingInTheListPdf) {
  const std::string acute = "e\xCC\x81 ";  // both lines shaped, so that both are drawn alike
  const std::string invisible[] = {
      "\xE2\x80\x8D", "\xE2\x80\x8C", "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA\x6E\xE2\x80\xAC",
      "\xE2\x80\xAB\x6E\xE2\x80\xAC", "\xE2\x80\xAD\x6E\xE2\x80\xAC", "\xE2\x81\xA6\x6E\xE2\x81\xA9",
      "\xE2\x81\xA7\x6E\xE2\x81\xA9", "\xE2\x81\xA8\x6E\xE2\x81\xA9", "\xEF\xB8\x8F", "\xEF\xB8\x80",
      "\xF3\xA0\x84\x80"};
  std::string marked = acute + "n", plain = acute + "n";
  for (const std::string& mark : invisible) {
    marked += mark + "n";
    plain += std::string(mark.find('n') != std::string::npos ? "nn" : "n");
  }
  const std::vector<std::pair<std::string, std::string>> looksLike{
      {marked, plain},
      // The override reverses "abc"; its controls draw nothing.
      {acute + "\xE2\x80\xAE" "abc" "\xE2\x80\xAC" ".txt", acute + "cba.txt"},
  };
  for (const auto& [name, shown] : looksLike) {
    SCOPED_TRACE(name);
    exportList({name}, m_temp / "marked.pdf");
    exportList({shown}, m_temp / "shown.pdf");
    EXPECT_EQ(renderedPage(m_temp / "marked.pdf"), renderedPage(m_temp / "shown.pdf"));
  }
}

TEST_F(NamesInEveryScript, TheSummaryReportPdf) {
  const std::string root = (m_temp / "root").string() + "/";
  TListSnapshot list({"Name", "Size"});
  for (const ScriptName& n : scriptNames())
    list.Items.push_back({{n.name, "1 KB"}, false, root + n.name, 1024});
  TCustomPrefs prefs;
  prefs.FooterStr = "Footer text";
  TCellGrid grid;
  FillSummaryGrid(grid, list, prefs, TGridStyleContext());
  TSummaryReportRequest request;
  request.Caption = "Scripts";
  request.DateTime = "13/12/2026 20:22:57";
  request.Scope = {false, false, root};
  const TDirectorySummary summary = SummarizeDirectories(grid, request.Scope);
  TGDIPages report(nullptr);
  LayOutSummaryReport(report, grid, summary, prefs, request);
  const fs::path file = m_temp / "summary.pdf";
  exportPdf(report, file);
  expectReadable(file);
}

TEST_F(NamesInEveryScript, TheDirTreePdf) {
  const fs::path folder = m_temp / "tree";
  test::writeFile(folder / "folder" / "inside.txt", "x"); // a bold line
  for (const ScriptName& n : scriptNames())
    test::writeFile(folder / n.name, "x");
  TDirTreeScanOptions options;
  options.folder = folder.string();
  std::atomic<bool> stop{false};
  const TDirTreeScanResult scanned = TDirTreeScanner(options).run(stop);
  const TDirTreeText text{scanned.tree, folder.string(), scanned.folders, scanned.files};
  const TRichTextDocument lines = DirTreeToRichText(text);
  const std::unique_ptr<TGDIPages> report = LayOutDirTreeReport(
      nullptr, TDirTreeReportContent::Of(text, lines, "File List", {true, "04/03/2015 15:16", true, "Footer text"}));
  const fs::path file = m_temp / "tree.pdf";
  exportPdf(*report, file);
  expectReadable(file);
}

} // namespace
} // namespace foliant
