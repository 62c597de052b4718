// The grid as report pages: columns, font, header row, footers, and the PDF file read back.
#include "gridout/PageColumnWidths.h"
#include "gridout/TCellGrid.h"
#include "output/commands/GridReport.h"
#include "output/commands/ReportPdfSettings.h"
#include "platform/print/FakePrinter.h"
#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TCustomPrefs.h"
#include "prefs/TFormStorage.h"
#include "report/TGDIPages.h"
#include "report/pdfexport/TReportPdfExporter.h"
#include "tests/gridout/GridTestSupport.h"
#include "tests/support/PdfWordBoxes.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

void fill(TCellGrid& grid, const std::vector<std::vector<std::string>>& rows) {
  grid.SetColCount(static_cast<int>(rows[0].size()));
  grid.SetRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<std::string_view> cells(rows[r].begin(), rows[r].end());
    grid.SetRow(static_cast<int>(r), cells);
  }
}

// The report as pdftotext reads it.
std::string reportText(TCellGrid& grid, const TCustomPrefs& prefs, const TGridReportRequest& request,
                       const fs::path& file) {
  TGDIPages report(nullptr);
  LayOutGridReport(report, grid, prefs, request);
  const TReportPdfExportResult result = TReportPdfExporter().Export(report, file, false, false);
  EXPECT_TRUE(result.Written()) << result.Error;
  EXPECT_NE(test::runCommand("qpdf --check '" + file.string() + "' 2>&1").find("No syntax or stream"),
            std::string::npos);
  return test::runCommand("pdftotext -layout '" + file.string() + "' - 2>&1");
}

} // namespace

TEST(GridReport, FontSize) {
  EXPECT_EQ(GridReportFontSize(3), 11);
  EXPECT_EQ(GridReportFontSize(6), 8);
  EXPECT_EQ(GridReportFontSize(20), 8);
}

TEST(GridReport, HeaderRowFootersAndRowsOnThePages) {
  test::TempFolder temp;
  TCellGrid grid;
  std::vector<std::vector<std::string>> rows{{"Name", "Size"}};
  for (int i = 0; i < 150; ++i)
    rows.push_back({"file" + std::to_string(i) + ".txt", std::to_string(i) + " KB"});
  fill(grid, rows);
  TCustomPrefs prefs;
  prefs.HeaderStr = "Header line";
  prefs.FooterStr = "Footer text";
  const std::string text = reportText(grid, prefs, {"Music", true, "13/12/2026 20:22:57"}, temp / "a.pdf");
  for (const char* expected : {"Header line", "Music Directory", "Name", "file0.txt", "file149.txt", "Footer text",
                               "13/12/2026 20:22:57", "Page 1 of ", "Page 2 of "})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;

  // Switched off, neither page numbers nor the date are printed; the footer text stays.
  prefs.FooterPN = false;
  prefs.FooterDT = false;
  const std::string bare = reportText(grid, prefs, {"Music", false, "13/12/2026 20:22:57"}, temp / "b.pdf");
  EXPECT_EQ(bare.find("Page "), std::string::npos) << bare;
  EXPECT_EQ(bare.find("13/12/2026"), std::string::npos) << bare;
  EXPECT_NE(bare.find("Footer text"), std::string::npos) << bare;
  // Without headers the first row is an ordinary row.
  EXPECT_NE(bare.find("Name"), std::string::npos) << bare;
}

// The pages the preview and the print show start with the headings, each once, and only
// with headers on.
TEST(GridReport, EveryKeptPageStartsWithTheHeadings) {
  TCellGrid grid;
  std::vector<std::vector<std::string>> rows{{"Name", "Size"}};
  for (int i = 0; i < 200; ++i)
    rows.push_back({"file" + std::to_string(i) + ".txt", std::to_string(i) + " KB"});
  fill(grid, rows);
  for (const bool headers : {true, false}) {
    TGDIPages report(nullptr);
    LayOutGridReport(report, grid, TCustomPrefs(), {"Music", headers, "now"});
    ASSERT_GE(report.PageCount(), 3);
    for (int page = 0; page < report.PageCount(); ++page) {
      const std::string& text = report.Page(page).Text;
      const std::size_t heading = text.find("Name\tSize\r\n");
      EXPECT_EQ(heading != std::string::npos, headers) << "page " << page + 1 << ":\n" << text;
      if (headers) {
        EXPECT_EQ(text.find("Name\tSize\r\n", heading + 1), std::string::npos) << "page " << page + 1;
      }
    }
  }
}

// A 250-character name wraps inside its column; every cell keeps to its own column with a
// gap before the next ("Microsoft Excel Worksheet" does not run into the date), and a tab in
// a name, which would break the line, is shown as a mark.
TEST(GridReport, LongTextsWrapInTheirColumnsAndNoCellTouchesItsNeighbour) {
  test::TempFolder temp;
  std::string longName;
  for (int w = 10; longName.size() < 246; ++w)
    longName += "w" + std::to_string(w) + " ";
  longName.resize(246);
  longName += ".txt";
  TCellGrid grid;
  std::vector<std::vector<std::string>> rows{
      {"Name", "Size", "Type", "Date Modified", "Date Created", "Date Accessed", "Attributes", "Folder"}};
  const auto row = [&](const std::string& name) {
    rows.push_back({name, "1 KB", "Microsoft Excel Worksheet", "13/12/2026 09:05", "01/02/2025 10:11",
                    "13/12/2026 09:06", "A", "/home/user/music"});
  };
  row(longName);
  row("tab\tname.txt");
  for (int i = 0; i < 60; ++i)
    row("file" + std::to_string(i) + ".xls");
  fill(grid, rows);
  const fs::path file = temp / "list.pdf";
  const std::string text = reportText(grid, TCustomPrefs(), {"Music", true, "13/12/2026 20:22:57"}, file);
  EXPECT_NE(text.find("tab\xE2\x86\x92name.txt"), std::string::npos) << text;
  for (int w = 10; w < 71; ++w)
    EXPECT_NE(text.find("w" + std::to_string(w)), std::string::npos) << w << "\n" << text;

  const std::vector<test::PdfWord> words = test::pdfWordBoxes(file, 1);
  const std::vector<std::string> overlaps = test::overlappingWords(words);
  EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " overlaps, first " << overlaps.front();
  // "Worksheet" is a word of its own (text running into the date would read as one word
  // with it), and a gap parts it from the nearest word to its right.
  int worksheets = 0;
  for (const test::PdfWord& word : words) {
    if (word.text != "Worksheet")
      continue;
    ++worksheets;
    double gap = 1e9;
    for (const test::PdfWord& other : words)
      if (&other != &word && other.xMin >= word.xMin && std::min(other.yMax, word.yMax) > std::max(other.yMin, word.yMin))
        gap = std::min(gap, other.xMin - word.xMax);
    EXPECT_GT(gap, 0.5) << "at y " << word.yMin;
  }
  EXPECT_GE(worksheets, 25);
}

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows fileRows(int count, const std::string& stem = "file") {
  Rows rows{{"Name", "Size", "Type"}};
  for (int i = 0; i < count; ++i)
    rows.push_back({stem + std::to_string(i) + ".txt", std::to_string(i) + " KB", "Text Document"});
  return rows;
}

// How many rows of fileRows fill the first page of a kept layout.
int rowsOnFirstPage() {
  TCellGrid grid;
  fill(grid, fileRows(300));
  TGDIPages report(nullptr);
  LayOutGridReport(report, grid, TCustomPrefs(), {"Music", true, "now"});
  const std::string& text = report.Page(0).Text;
  int rows = 0;
  for (std::size_t at = text.find("\r\nfile"); at != std::string::npos; at = text.find("\r\nfile", at + 1))
    ++rows;
  return rows;
}

} // namespace

// The PDF save lays the list out twice, first only counting the pages: both runs must break
// the pages where a kept layout does, or "Page i of N" would be wrong, for lists whose
// breaks are easy to get wrong.
TEST(GridReport, TheCountingAndTheWritingRunBreakThePagesAsAKeptLayoutDoes) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  test::TempFolder temp;
  const int fullPage = rowsOnFirstPage();
  ASSERT_GT(fullPage, 10);
  std::string lineBreaks; // a name of more lines than a page holds
  for (int i = 0; i < 3 * fullPage; ++i)
    lineBreaks += "line" + std::to_string(i) + "\n";
  Rows tallRow = fileRows(5);
  tallRow[3][0] = lineBreaks;
  const std::string longStem(900, 'n'); // wraps inside the word, over many lines
  const struct {
    const char* name;
    Rows rows;
    int pages; // 0: not checked
  } cases[] = {
      {"one row", fileRows(1), 1},
      {"exactly one page full", fileRows(fullPage), 1},
      {"one row more than a page", fileRows(fullPage + 1), 2},
      {"a row taller than a page", tallRow, 0},
      {"very long names", fileRows(40, longStem), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCellGrid grid;
    fill(grid, c.rows);
    const TCustomPrefs prefs;
    const TGridReportRequest request{"Music", true, "now"};
    TGDIPages kept(nullptr);
    LayOutGridReport(kept, grid, prefs, request);
    if (c.pages > 0) {
      EXPECT_EQ(kept.PageCount(), c.pages);
    }

    TGDIPages counted(nullptr);
    counted.CountPagesOnly();
    LayOutGridReport(counted, grid, prefs, request);
    EXPECT_EQ(counted.FinishedPageCount(), kept.PageCount());
    EXPECT_EQ(counted.PageCount(), 0);

    // The writing run's pages hold the kept pages' rows.
    TGDIPages written(nullptr);
    std::vector<std::string> writtenTexts;
    written.SetPageSink([&](const TGDIPageContent& page, const std::vector<std::uint8_t>&) { writtenTexts.push_back(page.Text); },
                        kept.PageCount());
    LayOutGridReport(written, grid, prefs, request);
    ASSERT_EQ(static_cast<int>(writtenTexts.size()), kept.PageCount());
    for (int i = 0; i < kept.PageCount(); ++i)
      EXPECT_EQ(writtenTexts[static_cast<std::size_t>(i)], kept.Page(i).Text) << "page " << i + 1;

    // The save, both runs in turn, numbers every page against the count and embeds the
    // fonts the pages use.
    const fs::path file = temp / "list.pdf";
    TGDIPages saved(nullptr);
    TReportPdfExportOptions options;
    options.PdfExportEmbedFonts = true;
    const TReportPdfExportResult result = TReportPdfExporter(options).ExportLaidOut(
        saved, file, [&](TGDIPages& r, bool) { LayOutGridReport(r, grid, prefs, request); }, false, false);
    ASSERT_TRUE(result.Written()) << result.Error;
    EXPECT_NE(test::runCommand("qpdf --check '" + file.string() + "' 2>&1").find("No syntax or stream"),
              std::string::npos);
    std::istringstream fonts(test::runCommand("pdffonts '" + file.string() + "'"));
    int embedded = 0;
    for (std::string line; std::getline(fonts, line);) {
      std::vector<std::string> fields;
      std::istringstream words(line);
      for (std::string word; words >> word;)
        fields.push_back(word);
      // name type encoding emb sub uni object-number generation
      if (fields.size() >= 8 && fields[0].find("---") == std::string::npos && fields[0] != "name") {
        EXPECT_EQ(fields[fields.size() - 5], "yes") << line;
        ++embedded;
      }
    }
    EXPECT_GE(embedded, 2);
    const int pages = kept.PageCount();
    EXPECT_NE(test::runCommand("pdfinfo '" + file.string() + "'").find("Pages:           " + std::to_string(pages) + "\n"),
              std::string::npos);
    const std::string lastPage = test::runCommand("pdftotext -f " + std::to_string(pages) + " -l " +
                                                  std::to_string(pages) + " '" + file.string() + "' -");
    EXPECT_NE(lastPage.find("Page " + std::to_string(pages) + " of " + std::to_string(pages)), std::string::npos)
        << lastPage;
  }
}

TEST(ReportPdfSettings, TheOwnerPasswordIsASettingWithItsOldValueAsDefault) {
  test::TempFolder temp;
  EXPECT_EQ(ReportPdfExportOptions(nullptr).PdfExportOwnerPassword, "QuillDocWriterPw7.42");
  TAppXMLFileStorage storage(temp / "FoliantPro.xml");
  TFormStorage form(storage, "Form1");
  TReportPdfExportOptions options = ReportPdfExportOptions(&form);
  EXPECT_EQ(options.PdfExportOwnerPassword, "QuillDocWriterPw7.42");
  EXPECT_EQ(options.PdfExportEncryptionLevel, 0);
  storage.writeString("Form1", "PdfExportOwnerPassword", "another one");
  EXPECT_EQ(ReportPdfExportOptions(&form).PdfExportOwnerPassword, "another one");
  // The exporter's own default has none.
  EXPECT_EQ(TReportPdfExportOptions().PdfExportOwnerPassword, "");
}

// A list of every standard, General and Documents column: the names keep their share of the
// page and their words whole, however crowded the other columns are.
TEST(GridReport, AListOfManyColumnsKeepsTheNamesWholeInTheirShare) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  test::TempFolder temp;
  const std::vector<std::string> captions = {
      "Name", "In Folder", "Size", "Item Type", "Date modified", "Date created", "Parent Folder", "Attributes",
      "Owner", "Full Path", "Folder Name", "Date Accessed", "Comment", "Perceived Type", "Link Target Path",
      "Shared", "Company", "File Version", "Copyright", "Encryption Status", "Authors", "Title",
      "Date Last Printed", "Date Last Saved", "Page Count", "Total Editing Time", "Word Count"};
  const std::vector<std::string> names = {"quarterly report number 1 of the year 2026.txt", "a.odt",
                                          "deep file name.txt", "notes.txt"};
  Rows rows{captions};
  for (const std::string& name : names) {
    std::vector<std::string> row{name, "/tmp/rtfdemo/", "12 bytes", "plain text document", "14 Dec 2026 16:18:55",
                                 "14 Dec 2026 16:18:55", "/tmp/rtfdemo/", "-rw-r--r--", "root", "/tmp/rtfdemo/" + name,
                                 "rtfdemo", "14 Dec 2026 16:18:55", "", "Text"};
    row.resize(captions.size());
    row[19] = "Not encrypted";
    rows.push_back(std::move(row));
  }
  TCellGrid grid;
  fill(grid, rows);
  const fs::path file = temp / "wide.pdf";
  reportText(grid, TCustomPrefs(), {"rtfdemo", true, "14/12/2026 16:21:54"}, file);

  const std::vector<test::PdfWord> words = test::pdfWordBoxes(file, 1);
  std::vector<test::PdfWord> allWords = words;
  for (const test::PdfWord& word : test::pdfWordBoxes(file, 2))
    allWords.push_back(word);
  for (const std::string& name : names) {
    std::istringstream parts(name);
    for (std::string part; parts >> part;)
      EXPECT_TRUE(std::any_of(allWords.begin(), allWords.end(), [&](const test::PdfWord& w) { return w.text == part; }))
          << "\"" << part << "\" of " << name << " whole";
  }
  const auto find = [&](const std::string& text) {
    return std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == text; });
  };
  // The footers stand at the margins: the date at the left, the page number at the right.
  const auto date = find("14/12/2026");
  const auto pageNumber = std::find_if(words.rbegin(), words.rend(), [](const test::PdfWord& w) { return w.text == "1"; });
  const auto heading = find("Name");
  const auto nextHeading = find("In");
  ASSERT_TRUE(date != words.end() && pageNumber != words.rend() && heading != words.end() && nextHeading != words.end());
  const double textWidth = pageNumber->xMax - date->xMin;
  EXPECT_GE(nextHeading->xMin - heading->xMin, textWidth * kFirstColumnShareOfPage - 1)
      << "the Name column of " << textWidth << " points of text";
}

namespace {

// The list saved as a PDF file, and its page count.
// Forty files with `columns` columns of dates, owners, types, sizes, attributes and folders.
Rows wideRows(int columns) {
  Rows rows{{"Name"}};
  const char* values[] = {"14/12/2026 17:09:53", "root", "Text Document", "12 KB", "A", "/home/user/tree"};
  const char* captions[] = {"Date Modified", "Owner", "Item Type", "Size", "Attributes", "Folder"};
  for (int c = 1; c < columns; ++c)
    rows[0].push_back(std::string(captions[c % 6]) + " " + std::to_string(c));
  for (int i = 0; i < 40; ++i) {
    rows.push_back({"file" + std::to_string(i) + ".txt"});
    for (int c = 1; c < columns; ++c)
      rows.back().push_back(values[c % 6]);
  }
  return rows;
}

int savePdf(const TCellGrid& grid, const TCustomPrefs& prefs, const fs::path& file) {
  TGDIPages report(nullptr);
  LayOutGridReport(report, grid, prefs, {"Tree", true, "13/12/2026 20:22:57"});
  const TReportPdfExportResult result = TReportPdfExporter().Export(report, file, false, false);
  EXPECT_TRUE(result.Written()) << result.Error;
  return report.PageCount();
}

} // namespace

// Folder rows with paths of 900 to 2,400 characters: a cell taller than a page continues on
// the next pages under the headings, no word of the table reaches the footer's line (poppler
// drops what lies past the page's edge, so the footer band is what tells), and no page holds
// only the headings.
TEST(GridReport, ACellTallerThanAPageContinuesOnTheNextPagesAboveTheFooter) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  test::TempFolder temp;
  Rows rows{{"Name", "Full Path", "Size"}};
  for (int i = 0; i < 24; ++i) {
    std::string path = "/home/user/tree";
    for (int k = 0; path.size() < 900 + static_cast<std::size_t>(i) * 65; ++k)
      path += "/folder" + std::to_string(i) + "x" + std::to_string(k);
    rows.push_back({"folder" + std::to_string(i), path, std::to_string(i) + " KB"});
  }
  TCellGrid grid;
  fill(grid, rows);
  TCustomPrefs prefs;
  prefs.FooterStr = "FooterText";
  const fs::path file = temp / "tall.pdf";
  const int pages = savePdf(grid, prefs, file);
  ASSERT_GT(pages, 2);
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::vector<test::PdfWord> words = test::pdfWordBoxes(file, page);
    double footerTop = 1e9;
    for (const test::PdfWord& word : words)
      if (word.text == "FooterText" || word.text == "Page")
        footerTop = std::min(footerTop, word.yMin);
    ASSERT_LT(footerTop, 1e9) << "the footer is on the page";
    int bodyWords = 0;
    bool headings = false;
    for (const test::PdfWord& word : words) {
      headings = headings || word.text == "Full";
      if (word.text.find("/folder") == std::string::npos && word.text.find("folder") != 0 &&
          word.text.find("KB") == std::string::npos)
        continue;
      ++bodyWords;
      EXPECT_LT(word.yMax, footerTop) << word.text << " reaches the footer";
    }
    EXPECT_TRUE(headings) << "the headings on every page";
    EXPECT_GT(bodyWords, 0) << "a page of headings only";
  }
  const std::string text = test::runCommand("pdftotext '" + file.string() + "' -");
  EXPECT_EQ(text.find("Page 1 of " + std::to_string(pages)), text.rfind("Page 1 of " + std::to_string(pages)))
      << "each footer once";
}

// Lists of 27 and 75 columns: the page turns and the font gets smaller where that saves
// strips; no word of a cell or heading is broken inside, nothing is past the page's edge,
// and every page carries the names and the headings.
TEST(GridReport, WideListsGoInStripsWithTheNamesOnEveryPage) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  test::TempFolder temp;
  for (const int columns : {9, 27, 75}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    Rows rows = wideRows(columns);
    // A path whose folder no column holds whole breaks it where its column's line is full: in
    // a strip of its own or beside the short columns, whichever takes fewer pages.
    std::vector<std::vector<std::string>> whole = rows;
    rows[3][5] = "/home/user/" + std::string(300, 'x');
    TCellGrid grid;
    fill(grid, rows);
    const fs::path file = temp / ("wide" + std::to_string(columns) + ".pdf");
    const int pages = savePdf(grid, TCustomPrefs(), file);
    const std::vector<std::string> problems = test::listPagesProblems(file, whole);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
    const test::PdfPages size = test::pdfPages(file);
    for (int page = 1; page <= size.count; ++page) {
      std::vector<test::PdfWord> pieces;
      for (const test::PdfWord& word : test::pdfWordBoxes(file, page))
        if (word.text.find_first_not_of('x') == std::string::npos)
          pieces.push_back(word);
      std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.yMin < b.yMin; });
      double widest = 0;
      for (const test::PdfWord& piece : pieces)
        widest = std::max(widest, piece.xMax - piece.xMin);
      for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_GT(pieces[i].xMax - pieces[i].xMin, widest - 8) << "the long folder broken before its line is full";
    }
    if (columns == 9) {
      // A strip of its own for the long folder took a third page.
      EXPECT_LE(pages, 2) << "the long folder beside the short columns";
    } else if (columns == 75) {
      // At 27 the paths, which break between their folders, leave the upright page in the
      // smaller type as few strips.
      EXPECT_GT(size.width, size.height) << "the page turned to save strips";
    }
  }
}

// A word of 120 letters and one of 400 in a column after the first, beside short names and
// beside a long one, at 9, 27 and 75 columns: the PDF list prints it whole where the room
// beside the names holds it, else broken only where its column's line is full, in a strip of
// its own or beside other columns, whichever the layout finds takes fewer pages; nothing is
// printed over it and every other word of the list stays whole.
TEST(GridReport, ALongWordAfterTheNamesBreaksOnlyWhereTheRoomBesideThemIsTooNarrow) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  test::TempFolder temp;
  const std::string longName = test::longNameOfOneWord();
  for (const std::size_t letters : {120u, 400u})
    for (const bool withLongName : {false, true})
      for (const int columns : {9, 27, 75}) {
        const std::string longWord = test::oneLongWord(letters);
        const std::string name = std::to_string(letters) + "-" + std::to_string(columns) + (withLongName ? "name" : "");
        SCOPED_TRACE(name);
        Rows rows = wideRows(columns);
        rows[5][static_cast<std::size_t>(columns / 2)] = longWord;
        if (withLongName)
          rows[3][0] = longName;
        TCellGrid grid;
        fill(grid, rows);
        const fs::path file = temp / ("word" + name + ".pdf");
        savePdf(grid, TCustomPrefs(), file);
        std::size_t pieces = 0;
        const std::vector<std::string> broken = test::brokenWordProblems(file, longWord, 8, &pieces);
        EXPECT_TRUE(broken.empty()) << broken.size() << " problems, first " << broken.front();
        ::testing::Test::RecordProperty("pieces" + name, static_cast<int>(pieces));
        std::vector<std::string> problems = test::listPagesProblems(file, rows);
        std::erase(problems, "\"" + longWord + "\" not whole");
        // One long name wraps in its own row where widening the names for it costs the list more.
        std::erase(problems, "\"" + longName + "\" not whole");
        EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
      }
}

// Thirteen files of names of 211 to 246 letters, repeated as one word in six columns after
// them, beside a size and a date: a strip of their own for the long words took seven pages;
// sharing strips, the list takes far fewer, every short word still whole.
TEST(GridReport, LongWordsBesideLongNamesShareStrips) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  test::TempFolder temp;
  const Rows rows = test::longNamesInNineColumns();
  TCellGrid grid;
  fill(grid, rows);
  const fs::path file = temp / "longnames.pdf";
  const int pages = savePdf(grid, TCustomPrefs(), file);
  RecordProperty("pages", pages);
  EXPECT_LE(pages, 4) << "a strip for each long word made more pages";
  const std::vector<std::string> cut = test::wordsCutInside(file, {"12 KB", "14/12/2026", "17:09:53", "Modified"});
  EXPECT_TRUE(cut.empty()) << cut.size() << " words cut inside, first " << cut.front();
}

// Real paths and a word on a row that a sample of the rows leaves out, beside a name of one
// word about 360 points wide, at 9, 27 and 75 columns: every word of every other cell is whole
// in the PDF (none is wider than the page has room for beside the names), a path's folders too.
// The long name itself may wrap in its own row, where widening the names for it costs more.
TEST(GridReport, WordsUpToThePagesWidthStayWhole) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  test::TempFolder temp;
  const std::string longName = test::longNameOfOneWord();
  for (const int columns : {9, 27, 75}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    Rows rows = wideRows(columns);
    rows[3][0] = longName;
    for (int c = 1; c < columns; ++c)
      if (c % 6 == 5)
        rows[7][static_cast<std::size_t>(c)] = "/usr/share/doc/libreoffice-common/examples/templates/letter-a4.ott";
    // Past twice the sample's rows, one row in two is measured for the texts: this one is not.
    const std::string unsampled = "applicationmarkdowndocument";
    if (columns == 9) {
      while (rows.size() < 2 * kWidthSampleRows + 10)
        rows.push_back(rows[1 + rows.size() % 40]);
      rows[2 * kWidthSampleRows + 1][2] = unsampled + " log";
    }
    TCellGrid grid;
    fill(grid, rows);
    const fs::path file = temp / ("words" + std::to_string(columns) + ".pdf");
    savePdf(grid, TCustomPrefs(), file);
    // A path's words are its folders: it breaks only after a solidus.
    std::vector<std::string> texts{"/usr/share/doc/libreoffice-common/examples/templates/letter-a4.ott"};
    if (columns == 9)
      texts.push_back(unsampled);
    const std::vector<std::string> cut = test::wordsCutInside(file, texts);
    EXPECT_TRUE(cut.empty()) << cut.size() << " words cut inside, first " << cut.front();
  }
}

// A wide list saved with a printer set up in portrait: the PDF turns its own pages, while the
// printer (and so the next print of the grid, which takes its orientation) stays portrait.
// Once the layout turned the printer itself, so the writing run also began from landscape.
TEST(GridReport, AWideListTurnsItsOwnPagesAndLeavesThePrintersOrientation) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf");
  test::TempFolder temp;
  TCellGrid grid;
  fill(grid, wideRows(75));
  FakePrinter printer;
  ASSERT_EQ(printer.orientation(), PrinterOrientation::Portrait);
  const fs::path file = temp / "wide.pdf";
  TGDIPages saved(&printer);
  const TGridReportRequest request{"Tree", true, "now"};
  const TReportPdfExportResult result = TReportPdfExporter().ExportLaidOut(
      saved, file, [&](TGDIPages& r, bool) { LayOutGridReport(r, grid, TCustomPrefs(), request); }, false, false);
  ASSERT_TRUE(result.Written()) << result.Error;
  EXPECT_NE(test::runCommand("qpdf --check '" + file.string() + "' 2>&1").find("No syntax or stream"),
            std::string::npos);
  const test::PdfPages size = test::pdfPages(file);
  EXPECT_GT(size.width, size.height) << "the list's pages are landscape";
  EXPECT_EQ(printer.orientation(), PrinterOrientation::Portrait) << "Print Setup keeps the user's orientation";
  // Both runs laid the list out alike: the last page is numbered against the count.
  const std::string last = std::to_string(size.count);
  EXPECT_NE(test::runCommand("pdftotext -f " + last + " -l " + last + " '" + file.string() + "' -")
                .find("Page " + last + " of " + last),
            std::string::npos);
}

namespace {

// A copy-like documentation list of `count` files: names of one to four words, their folders,
// sizes, types and dates.
Rows documentationRows(int count) {
  const char* const names[] = {"copyright", "changelog.Debian.gz", "README.md", "NEWS.gz", "examples of use.txt",
                               "dir_e1dbc8ba94a86723d4c32227b7c46099.html"};
  const char* const packages[] = {"libglib2.0-dev", "python3-numpy", "fonts-dejavu-core", "libreoffice-common"};
  Rows rows{{"Name", "In Folder", "Size", "Type", "Date Modified"}};
  for (int i = 0; i < count; ++i)
    rows.push_back({std::to_string(i) + " " + names[i % 6], std::string("/usr/share/doc/") + packages[i % 4] + "/",
                    std::to_string(i % 97 + 1) + " KB", i % 6 == 5 ? "HTML Document" : "Text Document",
                    "15 Dec 2026 18:15:52"});
  return rows;
}

// Where the column after the first begins on each page: the leftmost heading word right of
// "Name" on its line.
std::vector<double> secondColumnStarts(const fs::path& file) {
  std::vector<double> starts;
  for (int page = 1; page <= test::pdfPages(file).count; ++page) {
    const std::vector<test::PdfWord> words = test::pdfWordBoxes(file, page);
    const auto name = std::find_if(words.begin(), words.end(), [](const test::PdfWord& w) { return w.text == "Name"; });
    if (name == words.end())
      continue;
    double start = 1e9;
    for (const test::PdfWord& word : words)
      if (std::abs(word.yMin - name->yMin) < 1 && word.xMin > name->xMax)
        start = std::min(start, word.xMin - name->xMin);
    starts.push_back(start);
  }
  return starts;
}

} // namespace

// One file name of one word of 100, 160 or 200 letters in a list of 240: it wraps in its own
// row, and the list keeps its layout: at most 1.15 times the pages of the list without it,
// every other word whole.
TEST(GridReport, OneLongNameCostsItsOwnRowsLinesNotTheWholeList) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  test::TempFolder temp;
  const Rows rows = documentationRows(240);
  TCellGrid plain;
  fill(plain, rows);
  const int plainPages = savePdf(plain, TCustomPrefs(), temp / "plain.pdf");
  for (const std::size_t letters : {100u, 160u, 200u}) {
    SCOPED_TRACE(std::to_string(letters) + " letters");
    Rows withLong = rows;
    const std::string longName = test::oneLongWord(letters);
    withLong[121][0] = longName;
    TCellGrid grid;
    fill(grid, withLong);
    const fs::path file = temp / ("long" + std::to_string(letters) + ".pdf");
    const int pages = savePdf(grid, TCustomPrefs(), file);
    EXPECT_LE(pages, plainPages * 1.15) << "against " << plainPages << " pages without it";
    std::vector<std::string> problems = test::listPagesProblems(file, withLong);
    std::erase(problems, "\"" + longName + "\" not whole");
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, first " << problems.front();
  }
}

// A list too wide for one page, with a long name and long paths: the column after the names
// begins at the same place in every strip, so the rows line up from strip to strip.
TEST(GridReport, TheNamesColumnIsAsWideInEveryStrip) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  test::TempFolder temp;
  for (const int columns : {27, 75}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    Rows rows = wideRows(columns);
    rows[3][0] = test::longNameOfOneWord();
    rows[5][columns / 2] = "/usr/share/doc/libreoffice-common/examples/templates/" + test::oneLongWord(60);
    TCellGrid grid;
    fill(grid, rows);
    const fs::path file = temp / ("strips" + std::to_string(columns) + ".pdf");
    savePdf(grid, TCustomPrefs(), file);
    const std::vector<double> starts = secondColumnStarts(file);
    ASSERT_GT(starts.size(), 1u);
    for (const double start : starts)
      EXPECT_NEAR(start, starts.front(), 0.5);
  }
}
