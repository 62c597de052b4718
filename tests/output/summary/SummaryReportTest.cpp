// The summary reports as the user gets them: the exact lines of the text report, the PDF
// file read back by qpdf and pdftotext, and the four menu commands with their dialogs,
// previews and failures. Odd names (non-UTF-8, "|", '"', a line break) stay whole.
#include "gridout/TCellGrid.h"
#include "gridout/TFileStringList.h"
#include "output/commands/GridStyle.h"
#include "output/commands/OutputFiles.h"
#include "output/summary/DirectorySummary.h"
#include "output/summary/SummaryGrid.h"
#include "output/summary/SummaryReportPages.h"
#include "output/summary/SummaryReportRequest.h"
#include "output/summary/SummaryReportText.h"
#include "output/summary/TSummaryReport.h"
#include "platform/os/AtomicFile.h"
#include "prefs/TCustomPrefs.h"
#include "report/TGDIPages.h"
#include "tests/output/commands/FakeOutputHost.h"
#include "tests/gridout/GridTestSupport.h"
#include "tests/output/summary/SummaryFixture.h"
#include "tests/platform/fs/HeldFolderReader.h"
#include "tests/support/PdfWordBoxes.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

// The request's date, fixed so that exact report lines can be expected. It is the second line of a
// text report whose prefs keep the date, and it must also appear in the PDF's text.
constexpr const char* kDateTime = "13/12/2026 20:22:57";

// The header and footer strings become the report's first and last lines. The date line under the
// header stays unless a test clears FooterDT, as WithoutHeadersOrDateAndForFoldersOnly does.
TCustomPrefs reportPrefs() {
  TCustomPrefs prefs;
  prefs.HeaderStr = "Header line";
  prefs.FooterStr = "Footer text";
  return prefs;
}

// The caption comes back as the "Music Directory" title and as the save dialog's file name.
// StatusText is printed verbatim after "TOTAL: ", whatever the summary itself counted. Scope
// carries the recursive flag and the root that section paths start from.
TSummaryReportRequest reportRequest(const std::string& root, bool recursive) {
  TSummaryReportRequest request;
  request.Caption = "Music";
  request.StatusText = "4 Files  3 Folders";
  request.DateTime = kDateTime;
  request.Scope = {recursive, false, root};
  return request;
}

// Splits at each CR LF, so the last line needs its own CR LF. For example, "a\r\nb\r\n" gives
// {"a", "b"}, with start ending at 6, the text's size. A trailing "c" without one is dropped from
// the result and fails the check below. An empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return out;
}

// Single quotes keep a temporary path with blanks as one argument of the shell commands below.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The text of a PDF file, after qpdf found nothing wrong with it.
std::string pdfText(const fs::path& file) {
  // stderr is folded into stdout, so a failing tool's message shows up in the checked output and
  // in the returned text. The text is returned even when the qpdf check fails.
  EXPECT_NE(foliant::test::runCommand("qpdf --check " + quoted(file) + " 2>&1").find("No syntax or stream"),
            std::string::npos);
  return foliant::test::runCommand("pdftotext -layout " + quoted(file) + " - 2>&1");
}

// The summary of `list` (one level of `root`) as a PDF file.
fs::path summaryPdf(const TListSnapshot& list, const std::string& root, const fs::path& file) {
  // Uses the non-recursive scope with the same prefs and request as the other tests, so only the
  // listed folder's section is laid out. A failed export is reported, but the path is still
  // returned, and pdfText's qpdf check then fails as well.
  TCellGrid grid;
  FillSummaryGrid(grid, list, reportPrefs(), TGridStyleContext());
  const TSummaryReportRequest request = reportRequest(root, false);
  const TDirectorySummary summary = SummarizeDirectories(grid, request.Scope);
  TGDIPages report(nullptr);
  LayOutSummaryReport(report, grid, summary, reportPrefs(), request);
  test::FakeOutputHost host;
  EXPECT_TRUE(host.exporter.Export(report, file, false, false).Written());
  return file;
}

// Each piece is searched for in the whole text on its own, so their order and repeats are not
// checked. A missing piece prints the full text.
void expectAll(const std::string& text, const std::vector<std::string>& expected) {
  for (const std::string& piece : expected)
    EXPECT_NE(text.find(piece), std::string::npos) << piece << " in\n" << text;
}

} // namespace

TEST(SummaryReportText, TheLinesOfARecursiveListing) {
  test::SummaryFixture tree;
  TCellGrid grid;
  FillSummaryGrid(grid, tree.recursiveListing(), reportPrefs(), TGridStyleContext());
  const TSummaryReportRequest request = reportRequest(tree.root(), true);
  const TDirectorySummary summary = SummarizeDirectories(grid, request.Scope);
  const fs::path file = tree.temp() / "summary.txt";
  // SaveSummaryText writes to disk, so this test also covers the file's CR LF line ends through
  // lines().
  SaveSummaryText(file, grid, summary, reportPrefs(), request);

  // Name: 5 characters at most, width 6; Size: 8, width 9; the empty column: the grid's
  // default width, 64. Every field is one blank wider than its column.
  const std::string empty(65, ' ');
  // For example, row("a.txt", "10 bytes") is "a.txt", 2 blanks, "10 bytes", 2 blanks, then the 65
  // blanks of the empty column's field.
  const auto row = [&](const std::string& name, const std::string& size) {
    return name + std::string(7 - name.size(), ' ') + size + std::string(10 - size.size(), ' ') + empty;
  };
  // A rule spans the three column widths without the blank that each field adds: 6 + 9 + 64 = 79
  // underscores.
  const std::string rule(6 + 9 + 64, '_');
  const std::string r = tree.root();
  // Sections come in path order: root, sub1, sub1/deep, sub2, each with its own counts. A folder's
  // size is everything under it: sub1 holds c.txt (5) and deep's d.txt (1), so the listed folder's
  // folders total 6 bytes. Its files are 10 + 2000 = 2010 bytes, shown as 1.96 KB since 2010 /
  // 1024 rounds so, while B.txt alone gives 1.95 KB.
  const std::vector<std::string> expected{
      "Header line", kDateTime, "", "Music Directory", "", row("Name", "Size"),
      // The listed folder.
      rule, "", r, rule, "Folders:", row("sub1", ""), row("sub2", ""), rule, "Files:", row("a.txt", "10 bytes"),
      row("B.txt", "1.95 KB"), "", "Folders: 2  Size: 6 bytes (6 bytes)", "Files: 2  Size: 1.96 KB (2010 bytes)", "",
      rule, "", r + "sub1/", rule, "Folders:", row("deep", ""), rule, "Files:", row("c.txt", "5 bytes"), "",
      "Folders: 1  Size: 1 bytes (1 bytes)", "Files: 1  Size: 5 bytes (5 bytes)", "",
      // No subfolder on disk: no "Folders:" part.
      rule, "", r + "sub1/deep/", rule, "Files:", row("d.txt", "1 bytes"), "", "Folders: 0  Size: 0 bytes (0 bytes)",
      "Files: 1  Size: 1 bytes (1 bytes)", "",
      // Nothing in it at all.
      rule, "", r + "sub2/", "", "Folders: 0  Size: 0 bytes (0 bytes)", "Files: 0  Size: 0 bytes (0 bytes)", "",
      rule, "", "TOTAL  Folders: 3   Files: 4", "", "TOTAL: 4 Files  3 Folders", rule, "", "Footer text"};
  // The whole file must match line by line, so any extra, missing or reordered line fails.
  EXPECT_EQ(lines(test::readFile(file)), expected);
}

TEST(SummaryReportText, WithoutHeadersOrDateAndForFoldersOnly) {
  test::SummaryFixture tree;
  TListSnapshot list({"Name", "Size"});
  list.Items = {test::SummaryFixture::folder(tree.root(), "sub1", 6), test::SummaryFixture::folder(tree.root(), "sub2", 0)};
  TCellGrid grid;
  TCustomPrefs prefs = reportPrefs();
  // Without FooterDT, the date line under the header becomes an empty line, as the expected lines
  // show.
  prefs.FooterDT = false;
  FillSummaryGrid(grid, list, prefs, TGridStyleContext());
  TSummaryReportRequest request = reportRequest(tree.root(), false);
  // With ShowHeaders false, the caption row of Name and Size is left out of the report.
  request.ShowHeaders = false;
  request.Scope.FoldersOnly = true;
  const TDirectorySummary summary = SummarizeDirectories(grid, request.Scope);
  TFileStringList out;
  // Writing into a TFileStringList gives the same CR LF text in memory, read back through Text(),
  // without touching the disk.
  WriteSummaryText(out, grid, summary, prefs, request);
  // Both columns are 4 characters wide at most (width 5); the rules are empty lines.
  const std::string empty(65, ' ');
  // Each folder row is "sub1" or "sub2" padded to 6, then the empty Size field of 6 and the empty
  // column's 65 blanks. The TOTAL line counts 2 folders and 0 files from the grid, while the
  // status line still repeats the request's "4 Files  3 Folders" verbatim.
  const std::vector<std::string> expected{"Header line",
                                          "",
                                          "Music Directory",
                                          "",
                                          tree.root(),
                                          "",
                                          "",
                                          "Folders:",
                                          "sub1" + std::string(2, ' ') + std::string(6, ' ') + empty,
                                          "sub2" + std::string(2, ' ') + std::string(6, ' ') + empty,
                                          "",
                                          "Folders: 2  Size: 6 bytes (6 bytes)",
                                          "Files: 0  Size: 0 bytes (0 bytes)",
                                          "",
                                          "",
                                          "",
                                          "TOTAL  Folders: 2   Files: 0",
                                          "",
                                          "TOTAL: 4 Files  3 Folders",
                                          "",
                                          "",
                                          "Footer text"};
  EXPECT_EQ(lines(out.Text()), expected);
}

TEST(SummaryReportText, OddNamesStayWhole) {
  test::TempFolder temp;
  const std::string r = (temp / "odd").string() + "/";
  // The folder name holds a raw 0xFF byte. It is written on disk with in.txt inside it, so the
  // folder really exists under the root.
  const std::string oddFolder = "dir|\"q\"\xFF";
  test::writeFile(r + oddFolder + "/in.txt", "1");
  TListSnapshot list({"Name"});
  // The name cells hold "\xFE" and "\xFF" as four printable characters, while the paths hold the
  // raw bytes. The line break in "two\nlines.txt" is a real newline in both.
  list.Items = {{{"pipe|name.txt"}, false, r + "pipe|name.txt", 1},
                {{"say \"hi\".txt"}, false, r + "say \"hi\".txt", 2},
                {{"two\nlines.txt"}, false, r + "two\nlines.txt", 3},
                {{"bad\\xFE.txt"}, false, r + "bad\xFE.txt", 4},
                {{"dir|\"q\"\\xFF"}, true, r + oddFolder + "/", 1},
                {{"in.txt"}, false, r + oddFolder + "/in.txt", 1}};
  TCellGrid grid;
  FillSummaryGrid(grid, list, reportPrefs(), TGridStyleContext());
  const TSummaryReportRequest request = reportRequest(r, true);
  const TDirectorySummary summary = SummarizeDirectories(grid, request.Scope);
  TFileStringList out;
  WriteSummaryText(out, grid, summary, reportPrefs(), request);
  const std::vector<std::string> text = lines(out.Text());
  // The longest name has 13 characters ("pipe|name.txt"): width 14, fields of 15.
  const auto field = [](const std::string& name, std::size_t chars) { return name + std::string(15 - chars, ' '); };
  const std::string empty(65, ' ');
  const auto has = [&](const std::string& line) {
    EXPECT_NE(std::find(text.begin(), text.end(), line), text.end()) << "[" << line << "]\n" << out.Text();
  };
  has(field("pipe|name.txt", 13) + empty);
  has(field("say \"hi\".txt", 12) + empty);
  // This name counts as 11 characters, because its escape is four characters in the cell.
  has(field("bad\\xFE.txt", 11) + empty);
  // A line break in a name: the rest goes on a continuation line under the column.
  has(field("two", 3) + empty);
  // The continuation line carries only the name column's field, without the empty column's blanks.
  has(field("lines.txt", 9));
  has(field("dir|\"q\"\\xFF", 11) + empty);
  // The section heading shows the folder's path with the escape text "\xFF" in place of the raw
  // byte.
  has(r + "dir|\"q\"\\xFF/");
  // in.txt inside the odd folder is one of the 5 files, and the odd folder is the only folder.
  EXPECT_EQ(summary.TotalFolders, 1);
  EXPECT_EQ(summary.TotalFiles, 5);
}

TEST(SummaryReportPages, TheReportAsAPdfFile) {
  test::SummaryFixture tree;
  TCellGrid grid;
  const TCustomPrefs prefs = reportPrefs();
  FillSummaryGrid(grid, tree.recursiveListing(), prefs, TGridStyleContext());
  const TSummaryReportRequest request = reportRequest(tree.root(), true);
  const TDirectorySummary summary = SummarizeDirectories(grid, request.Scope);
  TGDIPages report(nullptr);
  LayOutSummaryReport(report, grid, summary, prefs, request);
  const fs::path file = tree.temp() / "summary.pdf";
  test::FakeOutputHost host;
  // ASSERT stops the test here when nothing was written, before pdfText runs on a missing file.
  ASSERT_TRUE(host.exporter.Export(report, file, false, false).Written());
  const std::string r = tree.root();
  // The count lines are expected with single blanks where the text report has two. "Page 1 of 1"
  // means the whole recursive report fits on one page.
  expectAll(pdfText(file), {"Header line", "Music Directory", "Name", "Size", r, r + "sub1/", r + "sub1/deep/",
                            r + "sub2/", "Folders:", "Files:", "sub1", "a.txt", "B.txt", "1.95 KB", "c.txt", "d.txt",
                            "Folders: 2 Size: 6 bytes (6 bytes)", "Files: 2 Size: 1.96 KB (2010 bytes)",
                            "TOTAL Folders: 3 Files: 4", "TOTAL: 4 Files 3 Folders", "Footer text", kDateTime,
                            "Page 1 of 1"});
}

// A folder whose reading hangs (a share that stopped answering) is given up: both layouts
// keep the sections that answered, say which did not and what the listing left out, and
// give no size they do not know.
TEST(SummaryReportPages, WhatTheDiskDidNotAnswerIsSaidInBothLayouts) {
  test::SummaryFixture tree;
  TCellGrid grid;
  const TCustomPrefs prefs = reportPrefs();
  FillSummaryGrid(grid, tree.recursiveListing(), prefs, TGridStyleContext());
  // Row 0 stays fixed as the caption row, and the rows below are put in folder order before the
  // grid goes to SummarizeFolderOrderedGrid.
  grid.SetFixedRows(1);
  grid.ReorderRows(FolderRowOrder(grid));
  TSummaryReportRequest request = reportRequest(tree.root(), true);
  // The report prints this note verbatim after the status line, as checked below.
  request.UnansweredNote = "1 folder(s) listed in part, the disk did not answer (2 item(s) left out), first: " + tree.root();
  // Reading sub1 hangs. After the 150 ms hungCallLimit, the summary gives that folder up and the
  // hung call is left behind on a thread.
  auto reader = test::hungFolderReader("sub1");
  TSubfolderAsk ask;
  ask.search.reader = reader;
  ask.search.hungCalls = std::make_shared<THungCalls>();
  ask.search.hungCallLimit = std::chrono::milliseconds(150);
  const TDirectorySummary summary = SummarizeFolderOrderedGrid(grid, request.Scope, {}, ask);
  // ask's hold on the reader is dropped before the test's own reader is moved into the helper. The
  // helper releases the hung call and reports whether the thread left behind ended.
  ask.search.reader.reset();
  EXPECT_TRUE(test::releaseAndWaitForTheThreadsLeftBehind(std::move(reader))) << "the thread left behind did not end";

  const std::string r = tree.root();
  const fs::path text = tree.temp() / "summary.txt";
  SaveSummaryText(text, grid, summary, prefs, request);
  const std::vector<std::string> written = lines(test::readFile(text));
  const auto follows = [&](const std::vector<std::string>& run) {
    return std::search(written.begin(), written.end(), run.begin(), run.end()) != written.end();
  };
  // sub1's section says "Folders: 1" with no Size, since sub1 did not answer. Its file count still
  // comes from the listing, and the note follows right after.
  EXPECT_TRUE(follows({"Folders: 1", "Files: 1  Size: 5 bytes (5 bytes)",
                       "The disk did not answer: its folders are those listed"}));
  // The root's section keeps its full sizes, as in the complete report.
  EXPECT_TRUE(follows({"Folders: 2  Size: 6 bytes (6 bytes)", "Files: 2  Size: 1.96 KB (2010 bytes)", ""}))
      << "the listed folder answered";
  // After the status line come the request's note and then the summary's own line naming the first
  // folder that did not answer.
  EXPECT_TRUE(follows({"TOTAL: 4 Files  3 Folders", request.UnansweredNote,
                       "The disk did not answer for 1 folder(s), first: " + r + "sub1/"}));

  TGDIPages report(nullptr);
  LayOutSummaryReport(report, grid, summary, prefs, request);
  const fs::path pdf = tree.temp() / "summary.pdf";
  test::FakeOutputHost host;
  ASSERT_TRUE(host.exporter.Export(report, pdf, false, false).Written());
  // The PDF carries the same sentences; the request's note is matched by its middle part.
  expectAll(pdfText(pdf), {"Folders: 2 Size: 6 bytes (6 bytes)", "The disk did not answer: its folders are those listed",
                           "listed in part, the disk did not answer (2 item(s) left out)",
                           "The disk did not answer for 1 folder(s), first:"});
}

TEST(SummaryReportPages, ManyColumnsAndOddNamesStillGiveAReadableReport) {
  test::TempFolder temp;
  // The captions are Name and Col 1 to Col 13, so there are 14 columns. Every cell is "v" except
  // the name.
  std::vector<std::string> captions{"Name"};
  for (int c = 1; c < 14; ++c)
    captions.push_back("Col " + std::to_string(c));
  TListSnapshot list(captions);
  const std::string r = temp.path().string() + "/";
  std::vector<std::string> cells(captions.size(), "v");
  // Names with a pipe, double quotes and a line break; each file is 1 byte.
  for (const char* name : {"pipe|name.txt", "say \"hi\".txt", "two\nlines.txt"}) {
    cells[0] = name;
    list.Items.push_back({cells, false, r + name, 1});
  }
  // 14 minus 18 columns would be no size at all.
  const std::string text = pdfText(summaryPdf(list, r, temp / "wide.pdf"));
  // The one section has three files and no folders. "lines.txt" is the part of the name after the
  // line break.
  expectAll(text, {"TOTAL Folders: 0 Files: 3", "lines.txt"});
  // pdftotext may break a narrow cell; the names' odd characters are all there.
  for (const char* piece : {"|", "\"hi\""})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << " in\n" << text;
}

// Paths and dates keep their words whole, while the empty Authors, Title and Page Count
// columns take no more than their captions ask.
TEST(SummaryReportPages, ColumnsTakeWhatTheirWordsNeed) {
  // The test needs pdftotext from the poppler tools and qpdf.
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  test::TempFolder temp;
  const std::vector<std::string> captions{"Name",    "Date Modified", "In Folder",
                                          "Authors", "Title",         "Page Count"};
  TListSnapshot list(captions);
  const std::string r = temp.path().string() + "/";
  // A long path without blanks, identical in both rows' In Folder cells, must come out as one
  // word.
  const std::string folder = "/usr/share/doc/libreoffice-common/examples/templates/";
  for (const char* name : {"letter.ott", "a much longer name of a file.ott"})
    list.Items.push_back({{name, "14/12/2026 17:09:53", folder, "", "", ""}, false, r + name, 1});
  const fs::path file = summaryPdf(list, r, temp / "words.pdf");
  const std::vector<test::PdfWord> words = test::pdfWordBoxes(file, 1);
  // A missing word is reported and a default PdfWord is returned, so the arithmetic below still
  // runs after the failure.
  const auto find = [&](const std::string& text) {
    const auto at = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == text; });
    EXPECT_NE(at, words.end()) << text << " whole";
    return at == words.end() ? test::PdfWord{} : *at;
  };
  find(folder);
  find("14/12/2026");
  find("17:09:53");
  const test::PdfWord authors = find("Authors");
  const test::PdfWord title = find("Title");
  // "Page Count" is two words in the boxes, so that column's left edge is taken from "Page".
  const test::PdfWord pageCount = find("Page");
  const double pageWidth = test::pdfPages(file).width;
  // Left edges are compared against 1.5 times the width of the Authors caption. With a caption 40
  // pt wide, Title must start less than 60 pt after Authors, and Page Count less than 60 pt after
  // Title.
  EXPECT_LT(title.xMin - authors.xMin, (authors.xMax - authors.xMin) * 1.5) << "Authors takes its caption's width";
  EXPECT_LT(pageCount.xMin - title.xMin, (authors.xMax - authors.xMin) * 1.5) << "Title takes its caption's width";
  // Page Count must start in the right 40 % of the page, leaving the room to the wide columns on
  // the left.
  EXPECT_GT(pageCount.xMin, pageWidth * 0.6) << "the empty columns at the right, narrow";
}

// A folder 20 levels deep in nine columns: the sections' paths and the "In Folder" cells
// break only after a solidus, and headings such as "Owner" and "Comment" stay whole.
TEST(SummaryReportPages, DeepPathsBreakBetweenTheirFoldersOnly) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  test::TempFolder temp;
  const std::string r = temp.path().string() + "/";
  TListSnapshot list(test::deepFolderCaptions());
  // texts gathers every string that must appear whole: the captions, every cell of both rows at
  // each level, and each folder's path as its section heading.
  std::vector<std::string> texts = test::deepFolderCaptions();
  std::string parent = r;
  // Each folder path ends in a solidus, so notes.txt is appended directly.
  for (const std::string& folder : test::deepFolders(r)) {
    test::writeFile(folder + "notes.txt", "n");
    // The name is the folder's last component: for ".../a/b/", parent_path gives ".../a/b" and
    // filename gives "b".
    const std::string name = fs::path(folder).parent_path().filename().string();
    // In Folder holds the path of the level above, so these cells grow longer with each level.
    const std::vector<std::string> folderCells{name, parent, "", "File folder", "14/12/2026 17:09:53", "root", "", "", ""};
    list.Items.push_back({folderCells, true, folder, 1});
    const std::vector<std::string> cells = test::deepFolderFileCells(folder);
    list.Items.push_back({cells, false, folder + "notes.txt", 1});
    texts.insert(texts.end(), folderCells.begin(), folderCells.end());
    texts.insert(texts.end(), cells.begin(), cells.end());
    texts.push_back(folder);
    parent = folder;
  }
  TCellGrid grid;
  FillSummaryGrid(grid, list, reportPrefs(), TGridStyleContext());
  const TSummaryReportRequest request = reportRequest(r, true);
  const TDirectorySummary summary = SummarizeDirectories(grid, request.Scope);
  TGDIPages report(nullptr);
  LayOutSummaryReport(report, grid, summary, reportPrefs(), request);
  const fs::path file = temp / "deep.pdf";
  test::FakeOutputHost host;
  ASSERT_TRUE(host.exporter.Export(report, file, false, false).Written());
  const std::vector<std::string> cut = test::cutWordBeginnings(file, texts);
  // cut.front() is read only when the expectation fails, because gtest evaluates the streamed
  // message only then. An empty vector is therefore never touched.
  EXPECT_TRUE(cut.empty()) << cut.size() << " words cut inside, first " << cut.front();
  const std::vector<std::string> missing = test::wordsCutInside(file, texts);
  EXPECT_TRUE(missing.empty()) << missing.size() << " words never whole, first " << missing.front();
}

// Each test gets a fresh tree, grid and fake host. The host's private temp folder is where the
// text preview is written.
class SummaryReportCommands : public ::testing::Test {
protected:
  void SetUp() override {
    m_host.tempFolder = m_tree.temp() / "private";
    fs::create_directories(m_host.tempFolder);
  }

  // Refills the grid on every call, so each run starts from the rows as filled, whatever an
  // earlier run reordered.
  TOutputStatus run(TReportAction action) {
    FillSummaryGrid(m_grid, m_tree.recursiveListing(), reportPrefs(), TGridStyleContext());
    return TSummaryReport(m_grid, m_host).Run(action, reportRequest(m_tree.root(), true), reportPrefs());
  }

  test::SummaryFixture m_tree;
  TCellGrid m_grid;
  test::FakeOutputHost m_host;
};

TEST_F(SummaryReportCommands, SavesAskForTheFileAndWriteIt) {
  // saveAnswer is the path the fake save dialog answers with.
  m_host.saveAnswer = m_tree.temp() / "report.txt";
  EXPECT_EQ(run(raTextSave), TOutputStatus::Done);
  // The saved text keeps the report's CR LF line ends.
  EXPECT_NE(test::readFile(*m_host.saveAnswer).find("TOTAL  Folders: 3   Files: 4\r\n"), std::string::npos);

  m_host.saveAnswer = m_tree.temp() / "report.pdf";
  EXPECT_EQ(run(raPDFSave), TOutputStatus::Done);
  expectAll(pdfText(*m_host.saveAnswer), {"TOTAL Folders: 3 Files: 4"});

  ASSERT_EQ(m_host.dialogs.size(), 2u);
  // The dialog request carries the caption as the file name, the default extension, and a filter
  // of description|pattern pairs.
  EXPECT_EQ(m_host.dialogs[0], (TSaveDialogRequest{"Music", "txt", "Text File|*.txt|All Files|*", 0}));
  EXPECT_EQ(m_host.dialogs[1], (TSaveDialogRequest{"Music", "pdf", "Acrobat File|*.pdf|All Files|*", 0}));
  EXPECT_TRUE(m_host.errors.empty());
  // Saving writes the file without opening it.
  EXPECT_TRUE(m_host.opened.empty());
}

TEST_F(SummaryReportCommands, ACancelledSaveWritesNothing) {
  // With no saveAnswer set, both runs show their dialog and end Cancelled.
  for (const TReportAction action : {raTextSave, raPDFSave})
    EXPECT_EQ(run(action), TOutputStatus::Cancelled);
  EXPECT_EQ(m_host.dialogs.size(), 2u);
  EXPECT_TRUE(m_host.ui.previewedPages.empty());
  // The temp folder still holds only its two entries, so no report file was added.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_tree.temp().path()), fs::directory_iterator()), 2);
}

TEST_F(SummaryReportCommands, PreviewsShowThePagesOrOpenTheTemporaryText) {
  EXPECT_EQ(run(raPDFPreview), TOutputStatus::Done);
  // The PDF preview shows exactly one page.
  EXPECT_EQ(m_host.ui.previewedPages, std::vector<int>{1});
  // The sort by folder, the grouping into sections and the pages' layout each move a
  // progress of their own to its end (rows, sections, entry lines): the progress stood at
  // the end of the fill through all three.
  ASSERT_EQ(m_host.progressSteps.size(), 3u);
  // A step's positions run from its first position up to the next step's first position. Only
  // steps 0 and 1 can be sliced this way; the last step uses lastStepPositions.
  const auto positions = [&](std::size_t step) {
    return std::vector<int>(m_host.progress.begin() + static_cast<std::ptrdiff_t>(m_host.progressSteps[step].firstPosition),
                            m_host.progress.begin() + static_cast<std::ptrdiff_t>(m_host.progressSteps[step + 1].firstPosition));
  };
  // The maxima count 7 rows (4 files and 3 folders), then 4 sections (root, sub1, deep, sub2),
  // then 7 entry lines (2 + 2, 1 + 1, 1 and 0 per section).
  EXPECT_EQ(m_host.progressSteps[0].maximum, 7);
  EXPECT_EQ(positions(0).back(), 7);
  EXPECT_EQ(m_host.progressSteps[1].maximum, 4);
  EXPECT_EQ(positions(1), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(m_host.progressSteps[2].maximum, 7);
  EXPECT_EQ(m_host.lastStepPositions(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(run(raTextPreview), TOutputStatus::Done);
  ASSERT_EQ(m_host.opened.size(), 1u);
  // The text preview goes to FoliantTemp.txt in the private temp folder, is opened together with
  // that folder, and needs no dialog.
  EXPECT_EQ(m_host.opened[0].first, m_host.tempFolder / "FoliantTemp.txt");
  EXPECT_EQ(m_host.opened[0].second, m_host.tempFolder);
  EXPECT_NE(test::readFile(m_host.opened[0].first).find("Music Directory\r\n"), std::string::npos);
  EXPECT_TRUE(m_host.dialogs.empty());

  // With the host's open call answering 31, the preview fails and exactly one error is shown.
  // rfind at position 0 checks that the message starts with the given text.
  m_host.openResult = 31;
  EXPECT_EQ(run(raTextPreview), TOutputStatus::Failed);
  ASSERT_EQ(m_host.errors.size(), 1u);
  EXPECT_EQ(m_host.errors[0].rfind("Unable to create preview\r\n\r\n", 0), 0u) << m_host.errors[0];
}

// Cancel during the sort by folder (work 0), the grouping (work 1), the pages' layout or
// the text's writing (work 2) or the PDF's writing (work 3, stopped at its first page) ends
// the report: no preview, no file, not even the one the save dialog named; a cancelled sort
// leaves the grid's rows as they were filled.
TEST_F(SummaryReportCommands, CancelDuringTheSortTheGroupingOrTheLayoutShowsAndWritesNothing) {
  // work numbers the background works in the order a report starts them. The host cancels the work
  // whose number equals cancelWork.
  const struct {
    int work;
    std::vector<TReportAction> actions;
  } cases[] = {{0, {raPDFPreview, raPDFSave, raTextPreview, raTextSave}},
               {1, {raPDFPreview, raPDFSave, raTextPreview, raTextSave}},
               {2, {raPDFPreview, raPDFSave, raTextPreview, raTextSave}},
               {3, {raPDFSave}}};
  for (const auto& [work, actions] : cases) {
    for (const TReportAction action : actions) {
      m_host.saveAnswer = m_tree.temp() / "cancelled";
      // The counter is reset for each run, so backgroundWorks == work + 1 shows that no work
      // started after the cancelled one.
      m_host.backgroundWorks = 0;
      m_host.cancelWork = work;
      // The grid is refilled and each row's full path recorded, so the rows can be compared after
      // a cancelled sort.
      FillSummaryGrid(m_grid, m_tree.recursiveListing(), reportPrefs(), TGridStyleContext());
      std::vector<std::string> filled;
      for (int row = 0; row < m_grid.RowCount(); ++row)
        filled.emplace_back(m_grid.Cells(SummaryColumnsOf(m_grid).FullPath(), row));
      EXPECT_EQ(TSummaryReport(m_grid, m_host).Run(action, reportRequest(m_tree.root(), true), reportPrefs()),
                TOutputStatus::Cancelled)
          << work << " " << action;
      EXPECT_EQ(m_host.backgroundWorks, work + 1);
      // Only a cancel during the sort is checked for unchanged rows.
      if (work == 0) {
        for (int row = 0; row < m_grid.RowCount(); ++row)
          EXPECT_EQ(m_grid.Cells(SummaryColumnsOf(m_grid).FullPath(), row), filled[static_cast<std::size_t>(row)]);
      }
    }
  }
  EXPECT_TRUE(m_host.ui.previewedPages.empty());
  EXPECT_TRUE(m_host.opened.empty());
  EXPECT_TRUE(m_host.errors.empty());
  // Neither the dialog's path nor a preview text in the private folder may exist after all these
  // runs.
  EXPECT_FALSE(fs::exists(m_tree.temp() / "cancelled"));
  EXPECT_TRUE(fs::is_empty(m_host.tempFolder));
}

TEST_F(SummaryReportCommands, AFileThatCannotBeWrittenIsAFailureAndLeavesTheOldOne) {
  // The parent folder of this path does not exist.
  const fs::path missing = m_tree.temp() / "no such folder" / "report";
  for (const TReportAction action : {raTextSave, raPDFSave}) {
    m_host.saveAnswer = missing;
    // A file that cannot be written makes Run throw instead of returning a status, and nothing is
    // left at the path.
    EXPECT_ANY_THROW(run(action));
    EXPECT_FALSE(fs::exists(missing));
  }
  // A file whose place is taken by a folder cannot be replaced; the folder stays.
  const fs::path taken = m_tree.temp() / "taken.pdf";
  fs::create_directories(taken / "inside");
  m_host.saveAnswer = taken;
  try {
    run(raPDFSave);
    ADD_FAILURE() << "no failure";
  } catch (const std::exception& error) {
    // The error's message names the file.
    EXPECT_NE(std::string(error.what()).find("taken.pdf"), std::string::npos) << error.what();
  }
  // The folder standing in the file's place keeps its content.
  EXPECT_TRUE(fs::is_directory(taken / "inside"));
}

// The summary of a plain list (names, sizes, types, dates), with and without one long name:
// each date on one line, as the page holds them.
TEST(SummaryReportPages, APlainListsDatesStayOnOneLine) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  test::TempFolder temp;
  const std::string r = temp.path().string() + "/";
  // All 37 rows get the same date, so counting its whole occurrences counts the dates kept on one
  // line.
  const std::string date = "15 Dec 2026 18:15:52";
  for (const bool withLongName : {false, true}) {
    SCOPED_TRACE(withLongName ? "with a long name" : "plain");
    TListSnapshot list({"Name", "Size", "Type", "Date Modified"});
    for (int i = 0; i < 37; ++i) {
      // With withLongName, row 20 gets a 200-character word from oneLongWord in place of its name.
      const std::string name = i == 20 && withLongName ? test::oneLongWord(200)
                                                       : "changelog " + std::to_string(i) + " of the package.gz";
      list.Items.push_back({{name, std::to_string(i + 1) + " KB", "GZ Compressed Archive", date}, false, r + name, 1});
    }
    const std::string text = pdfText(summaryPdf(list, r, temp / (withLongName ? "long.pdf" : "plain.pdf")));
    std::size_t whole = 0;
    // Searching on from at + 1 counts each occurrence once, since the date cannot overlap itself.
    for (std::size_t at = text.find(date); at != std::string::npos; at = text.find(date, at + 1))
      ++whole;
    EXPECT_EQ(whole, list.Items.size()) << text;
  }
}
