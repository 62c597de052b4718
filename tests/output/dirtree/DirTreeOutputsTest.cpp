// The Dir Tree's files: text, RTF, XML and PDF, read back by outside readers.
#include "DeepTreeShape.h"
#include "DirTreeFixture.h"

#include "output/dirtree/DirTreeLines.h"
#include "output/dirtree/DirTreeReport.h"
#include "output/dirtree/DirTreeRichText.h"
#include "output/dirtree/DirTreeRtf.h"
#include "output/dirtree/DirTreeXml.h"
#include "output/dirtree/TDirTreeScanner.h"
#include "platform/base/TextMeasurer.h"
#include "platform/print/FakePrinter.h"
#include "report/pdfexport/TReportPdfExport.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <regex>

namespace foliant {
namespace {

using dirtreetest::kLatin1Name;
using dirtreetest::kMarkupName;
using test::runCommand;
namespace fs = std::filesystem;

// The fixture's Latin-1 name as the outputs write it, its byte that is not UTF-8 spelled out as a
// backslash escape, the same as in kFixtureLines.
const std::string kReplacedLatin1 = "caf\\xE9.txt";


// SetUp scans the fixture once, recursively, through a HookedReader that refuses "locked". m_text
// bundles the tree, the heading and the counts that every writer takes.
class DirTreeOutputsTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_root = m_temp.path() / "root";
    dirtreetest::MakeFixture(m_root);
    TDirTreeScanOptions options;
    options.folder = m_root.string();
    options.recursive = true;
    // Never set, so the scan runs to its end.
    std::atomic<bool> stop{false};
    m_result = TDirTreeScanner(options, std::make_shared<dirtreetest::HookedReader>()).run(stop);
    // In order: the tree, the heading (the scanned folder), the folder count and the file count.
    m_text = {m_result.tree, m_root.string(), m_result.folders, m_result.files};
  }

  test::TempFolder m_temp;
  fs::path m_root;
  TDirTreeScanResult m_result;
  TDirTreeText m_text;
};

// The file holds the preamble, the heading, the fixture's lines, a blank line and the totals, each
// line ending in CRLF.
TEST_F(DirTreeOutputsTest, TextFileIsUtf8WithPreambleAndCrLfLinesEndingInTheTotals) {
  const fs::path file = m_temp / "tree.txt";
  SaveDirTreeText(file, m_text);
  EXPECT_EQ(test::readFile(file), "\xEF\xBB\xBF" + m_root.string() + "\r\n" + dirtreetest::kFixtureLines +
                                      "\r\nFolders: 4  Files: 9\r\n");
}

// With nothing scanned, the plain text is empty, and the XML is a self-closed root with only its
// app attribute and no counts.
TEST_F(DirTreeOutputsTest, EmptyTextBeforeAnyScan) {
  EXPECT_EQ(DirTreePlainText({}), "");
  EXPECT_EQ(DirTreeToXml({}, "/usr/bin/foliantpro"), "<?xml version=\"1.0\"?>\n<tree2xml app=\"/usr/bin/foliantpro\" />\n");
}

// A hand-built tree holding a folder "docs" with one file, laid out as RTF.
TEST_F(DirTreeOutputsTest, RtfHasTheHeadingUnderlinedAndFolderLinesBold) {
  auto tree = std::make_shared<TDirTree>();
  const TDirTree::NodeId folder = tree->addNode(TDirTree::kRoot, "docs", true);
  tree->addNode(folder, "a{b}.txt", false);
  tree->finish();
  // The heading is bold and underlined. The folder line is bold, and the file line is plain with a
  // level-1 indent of \li333. Braces in names are escaped. The bold totals follow a reset
  // paragraph and an empty line.
  EXPECT_EQ(DirTreeToRtf({tree, "/home/me", 1, 1}),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl \\red0\\green0\\blue0;}"
            "\\viewkind4\\uc1\\f0\\cf0\\fs20\\b\\ul /home/me\\ulnone\\par +-docs\\par\\b0\\fi0\\li333 +-a\\{b\\}.txt"
            "\\par\\pard\\fi0\\li0\\par\\b Folders: 1  Files: 1\\par\\par}");
}

// unrtf's plain text keeps each name on a line of its own, the markup name unescaped and the
// heading.
TEST_F(DirTreeOutputsTest, UnrtfShowsEveryName) {
  const fs::path file = m_temp / "tree.rtf";
  SaveDirTreeRtf(file, m_text);
  const std::string text = runCommand("unrtf --text " + test::shellQuoted(file) + " 2>/dev/null");
  // The levels are the paragraphs' indents, which unrtf's text leaves out.
  for (const char* name : {"\n+-alpha\n", "\n+-a.TXT\n", "\n+-Beta\n", "\n+-Deep\n", "\n+-z.txt\n", "\n+-locked\n",
                           "\n+-loop\n", "\n+-A.txt2\n", "\n+-broken\n"})
    EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
  EXPECT_NE(text.find("+-" + kMarkupName), std::string::npos) << text;
  EXPECT_NE(text.find(m_root.string()), std::string::npos);
  // The regex allows any run of blanks between the counts.
  EXPECT_TRUE(std::regex_search(text, std::regex("\nFolders: 4 +Files: 9\n"))) << text;
}

// A single file directly under the root: folders 0, files 1, one tab-indented, self-closed item.
TEST_F(DirTreeOutputsTest, XmlOfOneFile) {
  auto tree = std::make_shared<TDirTree>();
  tree->addNode(TDirTree::kRoot, "a.txt", false);
  tree->finish();
  EXPECT_EQ(DirTreeToXml({tree, "/x", 0, 1}, "/opt/foliant/foliantpro"),
            "<?xml version=\"1.0\"?>\n<tree2xml app=\"/opt/foliant/foliantpro\" folders=\"0\" files=\"1\">\n\t<item "
            "text=\"a.txt\" />\n</tree2xml>\n");
}

TEST_F(DirTreeOutputsTest, XmlNestsTheItemsAndIsWellFormedWhateverTheNames) {
  // A name with a line break and a program path that is not UTF-8.
  test::writeFile(m_root / "Beta/line\nbreak.txt", "n");
  std::atomic<bool> stop{false};
  TDirTreeScanOptions options;
  options.folder = m_root.string();
  options.recursive = true;
  const TDirTreeScanResult rescan = TDirTreeScanner(options, std::make_shared<dirtreetest::HookedReader>()).run(stop);
  m_text = {rescan.tree, m_root.string(), rescan.folders, rescan.files};
  const fs::path file = m_temp / "tree.xml";
  SaveDirTreeXml(file, m_text, "/opt/f\xFFliant");

  // xmllint checks that the file is well formed whatever the names and the program path hold.
  const auto check = test::runCommandCapturing("xmllint --noout " + test::shellQuoted(file));
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(file.c_str()));
  const pugi::xml_node root = document.child("tree2xml");
  // The app path's byte that is not UTF-8 comes back spelled out as the escape text.
  EXPECT_STREQ(root.attribute("app").value(), "/opt/f\\xFFliant");
  // The same totals as the text, RTF and PDF end with.
  EXPECT_EQ(root.attribute("folders").as_llong(), 4);
  EXPECT_EQ(root.attribute("files").as_llong(), 10);
  // Every item in document order, with its depth, read back.
  std::string lines;
  // The text lines are rebuilt from the nesting. Depth is the count of item ancestors below the
  // root, at 6 blanks a level. For example, z.txt under Beta/Deep has depth 2, so 12 blanks. The
  // result must equal kFixtureLines, which proves the XML keeps order and nesting.
  for (const pugi::xpath_node& item : root.select_nodes("//item")) {
    int depth = 0;
    for (pugi::xml_node up = item.node().parent(); up != root; up = up.parent())
      ++depth;
    lines += std::string(static_cast<std::size_t>(depth) * 6, ' ') + "+-" + item.node().attribute("text").value() + "\r\n";
  }
  std::string expected = dirtreetest::kFixtureLines;
  const std::string inner = "      +-inner.txt\r\n";
  // The new name goes right after inner.txt, its line break kept inside the item.
  expected.insert(expected.find(inner) + inner.size(), "      +-line\nbreak.txt\r\n"); // the break kept
  EXPECT_EQ(lines, expected);
}

TEST_F(DirTreeOutputsTest, RichTextHoldsOneFormattedParagraphPerLine) {
  const TRichTextDocument document = DirTreeToRichText(m_text);
  // 14 paragraphs: the heading plus the 13 tree lines.
  ASSERT_EQ(document.Paragraphs().size(), 1u + 13u);
  const auto& heading = document.Paragraphs()[0].Runs.at(0).Format;
  EXPECT_TRUE(heading.Bold && heading.Underline);
  EXPECT_EQ(heading.FontName, "Arial");
  EXPECT_EQ(heading.Size, 10);
  EXPECT_TRUE(document.Paragraphs()[1].Runs.at(0).Format.Bold);   // +-alpha
  EXPECT_FALSE(document.Paragraphs()[2].Runs.at(0).Format.Bold);  // +-a.TXT
  // The document's plain text is DirTreePlainText without its final CRLF.
  EXPECT_EQ(document.PlainText(), DirTreePlainText(m_text).substr(0, DirTreePlainText(m_text).size() - 2));
}

class DirTreeReportTest : public DirTreeOutputsTest {
protected:
  // Pins the DPI before the layout, so page counts do not depend on the machine.
  DirTreeReportTest() { setReferenceScreenDpi(96); }

  // Lays the text out as a report and exports it to tree.pdf, keeping the page count and
  // orientation for the tests. content.lines points at the local document, so the layout and the
  // export must both happen before this returns.
  fs::path exportPdf(const TDirTreeText& text, std::int64_t folders, std::int64_t files, Printer* printer = nullptr) {
    const TRichTextDocument lines = DirTreeToRichText(text);
    TDirTreeReportContent content;
    content.caption = "File List";
    content.heading = text.heading;
    content.lines = &lines;
    content.folders = folders;
    content.files = files;
    content.footer = {true, "04/03/2015 15:16", true, "Footer text"};
    const std::unique_ptr<TGDIPages> report = LayOutDirTreeReport(printer, content);
    m_pages = report->PageCount();
    m_orientation = report->Orientation();
    const fs::path file = m_temp / "tree.pdf";
    const TReportPdfExportResult result = TReportPdfExport(*report).ExportPdfFile(file, false, false);
    EXPECT_TRUE(result.Written()) << result.Error;
    return file;
  }

  int m_pages = 0;
  PrinterOrientation m_orientation = PrinterOrientation::Portrait;
};

// A chain of 40 folders and a 204-letter name in the PDF: every entry starts right of its
// parent and a name too long for its line wraps under itself, never at the margin.
TEST_F(DirTreeReportTest, DeepEntriesAndLongNamesStayBelowTheirParents) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  const dirtreetest::DeepTree deep = dirtreetest::MakeDeepTree();
  dirtreetest::ExpectTheTreesShape(exportPdf(deep.text, 42, 2), deep);
}

// The tree is laid out on the printer's paper as Print Setup turned it, and the printer is
// left so.
TEST_F(DirTreeReportTest, ThePdfTakesThePrintersOrientationAndLeavesIt) {
  // For each orientation, the layout takes the fake printer's orientation, and the printer still
  // has that orientation afterwards.
  for (const PrinterOrientation chosen : {PrinterOrientation::Portrait, PrinterOrientation::Landscape}) {
    FakePrinter printer;
    printer.setOrientation(chosen);
    exportPdf(m_text, m_result.folders, m_result.files, &printer);
    EXPECT_EQ(m_orientation, chosen);
    EXPECT_EQ(printer.orientation(), chosen);
  }
}

TEST_F(DirTreeReportTest, PdfHoldsTheHeaderTitleLinesCountsAndFooter) {
  const fs::path file = exportPdf(m_text, m_result.folders, m_result.files);
  // qpdf checks the file's structure. pdftotext then shows the caption, heading, lines, footer
  // texts and "Page 1 of 1".
  const auto check = test::runCommandCapturing("qpdf --check " + test::shellQuoted(file));
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  const std::string text = runCommand("pdftotext -layout " + test::shellQuoted(file) + " - 2>/dev/null");
  for (const std::string& part : {std::string("File List"), m_root.string(), std::string("+-alpha"),
                                  std::string("+-a.TXT"), std::string("+-z.txt"), std::string("+-") + kMarkupName,
                                  std::string("04/03/2015 15:16"),
                                  std::string("Footer text"), std::string("Page 1 of 1")})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // pdftotext gives the two blanks between the counts as one.
  EXPECT_TRUE(std::regex_search(text, std::regex("Folders: 4 +Files: 9"))) << text;
  EXPECT_EQ(m_pages, 1);
}

// Names with a tab, a line break and a control character no format holds: each output keeps
// what it can and shows the rest.
TEST_F(DirTreeReportTest, NamesWithTabsAndLineBreaksKeepThemWhereTheFormatCan) {
  // The folder is scanned without subfolders. Its three names hold a tab, a line break and a
  // control character.
  const fs::path folder = m_temp / "odd";
  for (const char* name : {"tab\tname.txt", "new\nline.txt", "ctl\x01.txt"})
    test::writeFile(folder / name, "x");
  TDirTreeScanOptions options;
  options.folder = folder.string();
  std::atomic<bool> stop{false};
  const TDirTreeScanResult scanned = TDirTreeScanner(options, std::make_shared<dirtreetest::HookedReader>()).run(stop);
  const TDirTreeText text{scanned.tree, folder.string(), scanned.folders, scanned.files};
  const std::string replaced = "\xEF\xBF\xBD";
  const std::string tabMark = "\xE2\x86\x92";
  const std::string breakMark = "\xC2\xB6";

  // XML: read back by xmllint and Python, the names byte for byte (U+0001 has no place).
  const fs::path xml = m_temp / "odd.xml";
  SaveDirTreeXml(xml, text, "/usr/bin/foliantpro");
  const auto lint = test::runCommandCapturing("xmllint --noout " + test::shellQuoted(xml));
  EXPECT_EQ(lint.exitCode, 0) << lint.err;
  const auto parsed = test::runCommandCapturing(
      std::string(FOLIANT_SYSTEM_PYTHON) + " -c 'import sys, xml.etree.ElementTree as E\n"
      "for i in E.parse(sys.argv[1]).iter(\"item\"): print(ascii(i.get(\"text\")))' " + test::shellQuoted(xml));
  // ascii() escapes the output: the tab and line break survive the XML, while the control
  // character comes back as the replacement character.
  EXPECT_EQ(parsed.out, "'ctl\\ufffd.txt'\n'new\\nline.txt'\n'tab\\tname.txt'\n") << parsed.err;

  // Text file: tabs kept, a line break shown on its tree line.
  const fs::path txt = m_temp / "odd.txt";
  SaveDirTreeText(txt, text);
  // The tab is kept, while the line break and the control character are replaced by breakMark and
  // replaced on their tree lines.
  EXPECT_EQ(test::readFile(txt), "\xEF\xBB\xBF" + folder.string() + "\r\n+-ctl" + replaced + ".txt\r\n+-new" +
                                     breakMark + "line.txt\r\n+-tab\tname.txt\r\n\r\nFolders: 0  Files: 3\r\n");

  // RTF: \tab and \line.
  const std::string rtf = DirTreeToRtf(text);
  EXPECT_NE(rtf.find("+-tab\\tab name.txt"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("+-new\\line line.txt"), std::string::npos) << rtf;

  // PDF: one line per name, the tab and the break shown.
  const std::string pdf = runCommand("pdftotext " + test::shellQuoted(exportPdf(text, 0, 3)) + " - 2>/dev/null");
  // Each name stays on one PDF line, with its tab and line break shown as tabMark and breakMark.
  for (const std::string& line : {"+-tab" + tabMark + "name.txt", "+-new" + breakMark + "line.txt", "+-ctl" + replaced + ".txt"})
    EXPECT_NE(pdf.find(line + "\n"), std::string::npos) << line << "\n" << pdf;
}

TEST_F(DirTreeReportTest, LongTreesContinueOnNewPagesBelowTheirHeader) {
  // 400 files directly under the root, named file1000.txt to file1399.txt, so the last line is
  // +-file1399.txt.
  auto tree = std::make_shared<TDirTree>();
  for (int i = 0; i < 400; ++i)
    tree->addNode(TDirTree::kRoot, "file" + std::to_string(1000 + i) + ".txt", false);
  tree->finish();
  const fs::path file = exportPdf({tree, "/data"}, 0, 400);
  ASSERT_GT(m_pages, 3);
  const auto check = test::runCommandCapturing("qpdf --check " + test::shellQuoted(file));
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  // Only the last page is extracted. It must repeat the "File List" caption, end with the last
  // file and the totals, and show "Page N of N".
  const std::string last = runCommand("pdftotext -layout -f " + std::to_string(m_pages) + " -l " +
                                      std::to_string(m_pages) + " " + test::shellQuoted(file) + " - 2>/dev/null");
  EXPECT_NE(last.find("File List"), std::string::npos) << last;
  EXPECT_NE(last.find("+-file1399.txt"), std::string::npos) << last;
  EXPECT_TRUE(std::regex_search(last, std::regex("Folders: 0 +Files: 400"))) << last;
  EXPECT_NE(last.find("Page " + std::to_string(m_pages) + " of " + std::to_string(m_pages)), std::string::npos) << last;
}

} // namespace
} // namespace foliant
