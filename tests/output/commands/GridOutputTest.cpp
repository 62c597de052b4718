// What follows the grid fill: previews in the private folder, saves through the dialog,
// RTF and PDF documents, and failures that keep files intact.
#include "tests/output/commands/GridOutputFixture.h"

#include "gridout/TCellGrid.h"
#include "output/commands/GridReport.h"
#include "output/commands/GridStyle.h"
#include "output/commands/OutputTexts.h"
#include "output/commands/StagingGridFill.h"
#include "output/commands/TGridOutput.h"
#include "output/commands/TListSnapshot.h"
#include "prefs/TCustomPrefs.h"
#include "tests/support/CompiledLocales.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

class GridOutputTest : public test::GridOutputFixture {
protected:
  // Each test starts from a grid filled from two files and one folder, whose names carry a
  // semicolon, braces, a backslash, a space and double quotes, so every writer meets characters it
  // may have to quote or escape.
  void SetUp() override {
    TListSnapshot list({"Name", "Size"});
    // Each item holds its cells, whether it is a folder, and its path; the folder's path ends with
    // a slash while the file paths keep the name as it is.
    list.Items = {{{"café;x.txt", "1 KB"}, false, "/d/café;x.txt"},
                  {{"a{b}\\c \"q\".txt", "2 KB"}, false, "/d/a{b}\\c \"q\".txt"},
                  {{"sub", ""}, true, "/d/sub/"}};
    TGridFillRequest fill;
    // With DotDotFiles on, the file names reach every output with ".." before them, as
    // "..café;x.txt" in the expected CSV rows, while the folder row "sub" keeps its bare name.
    fill.DotDotFiles = true;
    FillGridFromFileList(grid, list, prefs, TGridStyleContext{"/d"}, fill);
  }
};

// The file list of `entries` rows in the columns `captions`, as the window fills it.
void fillList(TCellGrid& grid, const TCustomPrefs& prefs, const std::vector<std::string>& captions, int entries,
              const std::function<std::vector<std::string>(int entry)>& cells) {
  // Unlike SetUp, the fill uses a default request, so names are written as given; each row's path
  // is "/d/" plus its first cell, so cells must return at least one text for every entry.
  TListSnapshot list(captions);
  for (int i = 0; i < entries; ++i) {
    std::vector<std::string> row = cells(i);
    const std::string path = "/d/" + row[0];
    list.Items.push_back({std::move(row), false, path});
  }
  FillGridFromFileList(grid, list, prefs, TGridStyleContext{"/d"}, TGridFillRequest{});
}

// Returns 0 when pdfinfo prints no "Pages:" label, as on an unreadable file, so a caller's page
// check fails on the count rather than on a parse; stoi skips the spaces after the six-character
// label.
int pdfPageCount(const fs::path& file) {
  const std::string info = test::runCommand("pdfinfo " + test::shellQuoted(file) + " 2>&1");
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

std::string pdfPageText(const fs::path& file, int page) {
  const std::string n = std::to_string(page);
  // Equal first and last page numbers extract one page only; "-" sends the text to standard
  // output, and standard error joins it so a failing tool's message reaches the assertion text.
  return test::runCommand("pdftotext -layout -f " + n + " -l " + n + " " + test::shellQuoted(file) + " - 2>&1");
}

} // namespace

TEST_F(GridOutputTest, PreviewsAreWrittenInThePrivateFolderAndOpenedThere) {
  struct Case {
    TOutputFormat format;
    const char* delimiter;
    const char* file;
    const char* firstBytes;
  };
  // Each case names the delimiter preference, the preview's file name in the private folder, and
  // the bytes the file must start with; the tab-delimited and formatted-text cases share one .txt
  // name, so a later case replaces an earlier file.
  const Case cases[] = {
      {fmtDelimited, ", Comma", "FoliantTemp.csv", "\xEF\xBB\xBFName,Size\r\n..café;x.txt,1 KB\r\n"},
      {fmtDelimited, "<TAB>", "FoliantTemp.txt", "\xEF\xBB\xBFName\tSize\r\n..café;x.txt\t1 KB\r\n"},
      {fmtHTML, ", Comma", "FoliantTemp.html", "\xEF\xBB\xBF"},
      {fmtFormattedText, ", Comma", "FoliantTemp.txt", "\xEF\xBB\xBFName             Size \r\n"},
      {fmtRTF, ", Comma", "FoliantTemp.rtf", "{\\rtf1"},
  };
  for (const Case& c : cases) {
    prefs.Delimiter = c.delimiter;
    // The opened list is cleared per case so that the check below sees exactly this run's one
    // open.
    host.opened.clear();
    ASSERT_EQ(output.Run(request(c.format, mdPreview), prefs), TOutputStatus::Done) << c.file;
    const fs::path file = host.tempFolder / c.file;
    ASSERT_EQ(host.opened.size(), 1u) << c.file;
    EXPECT_EQ(host.opened[0].first, file);
    // The second part of the open records the folder it runs in, which must be the private folder
    // itself.
    EXPECT_EQ(host.opened[0].second, host.tempFolder);
    // rfind with start 0 can only match at the front, so comparing to 0 makes this a starts-with
    // check; the first 60 bytes are printed when it fails.
    EXPECT_EQ(test::readFile(file).rfind(c.firstBytes, 0), 0u) << c.file << ": " << test::readFile(file).substr(0, 60);
  }
  // Previews never show the save dialog and report no error, across all five formats.
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(GridOutputTest, APreviewReplacesALinkPlantedUnderItsNameWithoutFollowingIt) {
  const fs::path victim = temp / "victim.txt";
  test::writeFile(victim, "keep me");
  // A link under the preview's own name points at a file outside the private folder; the preview
  // must replace the link rather than write through it, so the target keeps its text.
  fs::create_symlink(victim, host.tempFolder / "FoliantTemp.csv");
  ASSERT_EQ(output.Run(request(fmtDelimited, mdPreview), prefs), TOutputStatus::Done);
  EXPECT_EQ(test::readFile(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(host.tempFolder / "FoliantTemp.csv"));
  EXPECT_NE(test::readFile(host.tempFolder / "FoliantTemp.csv").find("..café;x.txt"), std::string::npos);
}

TEST_F(GridOutputTest, APreviewThatCannotBeOpenedSaysWhy) {
  // An open result the output treats as a failure turns the whole run into Failed with a single
  // error message.
  host.openResult = 31;
  EXPECT_EQ(output.Run(request(fmtHTML, mdPreview), prefs), TOutputStatus::Failed);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].rfind("Unable to create preview\r\n\r\n", 0), 0u);
  // The message is longer than the bare constant, so text follows the blank line after the
  // heading.
  EXPECT_GT(host.errors[0].size(), std::string(kUnableToCreatePreview).size());
}

TEST_F(GridOutputTest, WithoutAPrivateFolderNoPreviewIsWritten) {
  // With no private folder, the run throws instead of returning a status, and nothing is opened.
  host.tempFolder.clear();
  EXPECT_THROW(output.Run(request(fmtDelimited, mdPreview), prefs), std::runtime_error);
  EXPECT_TRUE(host.opened.empty());
}

TEST_F(GridOutputTest, SavesAskForTheFileWithTheFormatsDialogAndWriteIt) {
  const fs::path file = temp / "list.csv";
  host.saveAnswer = file;
  ASSERT_EQ(output.Run(request(fmtDelimited, mdSave), prefs), TOutputStatus::Done);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].FileName, "File List");
  EXPECT_EQ(host.dialogs[0].DefaultExtension, "csv");
  // The saved file is read back by Python's csv module, whose utf-8-sig encoding drops a leading
  // signature, so the rows compare as parsed fields, not raw bytes.
  const std::string rows = test::runCommand(std::string(FOLIANT_SYSTEM_PYTHON) +
                                            " -c \"import csv,sys; print(list(csv.reader(open(sys.argv[1], "
                                            "encoding='utf-8-sig', newline=''))))\" " +
                                            test::shellQuoted(file));
  // The backslash in a{b}\c is doubled by Python's repr and doubled again by the C++ literal, and
  // the quotes come back unescaped, which shows the CSV quoting round-trips.
  EXPECT_EQ(rows, "[['Name', 'Size'], ['..café;x.txt', '1 KB'], ['..a{b}\\\\c \"q\".txt', '2 KB'], ['sub', '']]\n");
  EXPECT_TRUE(host.opened.empty());
}

TEST_F(GridOutputTest, ACancelledDialogWritesNothing) {
  for (const TOutputFormat format : {fmtDelimited, fmtHTML, fmtFormattedText, fmtRTF, fmtPDF}) {
    // An empty save answer stands for a cancelled dialog; each of the five formats must then
    // return Cancelled, giving five dialogs and no files.
    host.saveAnswer.reset();
    EXPECT_EQ(output.Run(request(format, mdSave), prefs), TOutputStatus::Cancelled) << int(format);
  }
  EXPECT_EQ(host.dialogs.size(), 5u);
  EXPECT_TRUE(fs::is_empty(temp.path() / "private"));
  EXPECT_TRUE(host.ui.previewedPages.empty());
}

TEST_F(GridOutputTest, AWriterThatFailsThrowsAndKeepsTheOldFile) {
  const fs::path file = temp / "ro" / "list.html";
  test::writeFile(file, "old");
  host.saveAnswer = temp / "missing folder" / "list.html";
  // The first answer points into a folder that does not exist, so the writer must throw rather
  // than report a status.
  EXPECT_THROW(output.Run(request(fmtHTML, mdSave), prefs), std::exception);
  host.saveAnswer = file;
  ::chmod(file.parent_path().c_str(), 0500);
  // Root ignores the folder's read-only mode, so only a non-root run can expect the write to fail
  // and the old text to stay; the mode goes back to 0700 afterwards.
  if (::geteuid() != 0) {
    EXPECT_THROW(output.Run(request(fmtHTML, mdSave), prefs), std::exception);
    EXPECT_EQ(test::readFile(file), "old");
  }
  ::chmod(file.parent_path().c_str(), 0700);
}

TEST_F(GridOutputTest, RtfSavesAskBeforeReplacingOnlyAfterTheFirstRtfPreview) {
  const fs::path file = temp / "list.rtf";
  test::writeFile(file, "old");
  host.saveAnswer = file;
  // Before any RTF preview, saving over an existing file asks nothing.
  ASSERT_EQ(output.Run(request(fmtRTF, mdSave), prefs), TOutputStatus::Done);
  EXPECT_TRUE(host.questions.empty());
  ASSERT_EQ(output.Run(request(fmtRTF, mdPreview), prefs), TOutputStatus::Done);
  EXPECT_TRUE(host.questions.empty());
  // The file is reset to "old" so that the declined save below can be seen to leave it untouched.
  test::writeFile(file, "old");
  host.yes = false;
  EXPECT_EQ(output.Run(request(fmtRTF, mdSave), prefs), TOutputStatus::Cancelled);
  ASSERT_EQ(host.questions.size(), 1u);
  // The question's two lines are parted by a carriage return only.
  EXPECT_EQ(host.questions[0], "File already exists\rOk to overwrite ?");
  EXPECT_EQ(test::readFile(file), "old");
  host.yes = true;
  ASSERT_EQ(output.Run(request(fmtRTF, mdSave), prefs), TOutputStatus::Done);
  // unrtf recovering the braces and backslash in the name shows the RTF escapes its own control
  // characters.
  const std::string text = test::runCommand("unrtf --text " + test::shellQuoted(file) + " 2>/dev/null");
  EXPECT_NE(text.find("..a{b}\\c \"q\".txt"), std::string::npos) << text;
  EXPECT_NE(text.find("https://www.northvale.example/foliantpro"), std::string::npos) << text;
}

// Every writer runs as background work, moving the progress, and the question before
// replacing a file comes before it. Cancelled on the progress, a save leaves the old file as
// it was and a preview opens nothing and leaves no file behind.
TEST_F(GridOutputTest, CancelOnTheProgressWritesNoFileAndOpensNoPreview) {
  // One extensionless path is reused for every format, so each format's save must replace the same
  // "old" text.
  const fs::path file = temp / "list";
  const TOutputFormat formats[] = {fmtDelimited, fmtHTML, fmtFormattedText, fmtRTF, fmtXLS};
  for (const TOutputFormat format : formats) {
    SCOPED_TRACE(int(format));
    host.saveAnswer = file;
    host.progress.clear();
    test::writeFile(file, "old");
    // A plain save first proves the format writes and moves the progress, so the cancelled runs
    // below are compared against a working writer.
    ASSERT_EQ(output.Run(request(format, mdSave), prefs), TOutputStatus::Done);
    EXPECT_NE(test::readFile(file), "old");
    EXPECT_FALSE(host.progress.empty());
    for (const TOutputMode mode : {mdSave, mdPreview}) {
      test::writeFile(file, "old");
      // Setting the cancel index to the current work count cancels the very next background work;
      // the count then rises by exactly one, so the run started one work and stopped there.
      host.cancelWork = host.backgroundWorks;
      EXPECT_EQ(output.Run(request(format, mode), prefs), TOutputStatus::Cancelled);
      EXPECT_EQ(host.backgroundWorks, *host.cancelWork + 1);
      EXPECT_EQ(test::readFile(file), "old");
      EXPECT_TRUE(host.opened.empty());
      // A cancelled preview leaves the private folder empty and opens nothing, and a cancelled
      // save leaves "old" in place.
      EXPECT_TRUE(fs::is_empty(host.tempFolder));
      host.cancelWork.reset();
    }
  }
  // Declined, the replacement starts no work.
  output.RtfOptions().ExportOverwrite = omWarn;
  host.yes = false;
  host.questions.clear();
  const int works = host.backgroundWorks;
  for (const TOutputFormat format : {fmtRTF, fmtXLS})
    EXPECT_EQ(output.Run(request(format, mdSave), prefs), TOutputStatus::Cancelled);
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(host.backgroundWorks, works);
  EXPECT_EQ(test::readFile(file), "old");
}

// The RTF list carries the PDF list's title and header line, on the paper of the printer
// picked in Print Setup, else of the user's locale.
TEST_F(GridOutputTest, TheRtfListIsTitledAndOnPaperAsThePdfList) {
  const fs::path file = temp / "list.rtf";
  host.saveAnswer = file;
  prefs.HeaderStr = "Header line";
  // The en_US locale must be compiled on the machine, or the Letter-sized case below could not be
  // told apart from the fallback.
  const test::CompiledLocales locales({"en_US.UTF-8"});
  ASSERT_EQ(locales.missing(), "");
  // LC_ALL is remembered so the test can put the process's locale back after the cases change it.
  const char* before = std::getenv("LC_ALL");
  const std::string kept = before ? before : "";
  const struct {
    const char* locale;
    bool printer;
    const char* paper;
  } cases[] = {{"de_DE.UTF-8", false, "\\paperw11906\\paperh16838"},
               {"en_US.UTF-8", false, "\\paperw12240\\paperh15840"},
               {"en_US.UTF-8", true, "\\paperw11906\\paperh16838"}}; // the printer's A4
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    ::setenv("LC_ALL", c.locale, 1);
    host.withPrinter = c.printer;
    ASSERT_EQ(output.Run(request(fmtRTF, mdSave), prefs), TOutputStatus::Done);
    const std::string rtf = test::readFile(file);
    EXPECT_NE(rtf.find(c.paper), std::string::npos) << rtf.substr(0, 400);
    EXPECT_NE(rtf.find("{\\header \\pard\\plain\\qc\\f0 Header line\\par}"), std::string::npos);
    // The centered title is the same text the PDF report builds from "File List".
    EXPECT_NE(rtf.find("\\qc " + DirectoryReportTitle("File List") + "\\par"), std::string::npos) << "one title";
  }
  // The old LC_ALL is restored, or removed if it was unset, so later tests see the starting
  // locale.
  if (before)
    ::setenv("LC_ALL", kept.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}

TEST_F(GridOutputTest, PdfSaveWritesTheChosenFileAndPreviewWritesNone) {
  host.saveAnswer = temp / "list.pdf";
  ASSERT_EQ(output.Run(request(fmtPDF, mdSave), prefs), TOutputStatus::Done);
  EXPECT_EQ(host.dialogs.size(), 1u);
  // The save dialog for PDF offers only the PDF filter and a catch-all.
  EXPECT_EQ(host.dialogs[0].Filter, "Acrobat File|*.pdf|All Files|*");
  EXPECT_NE(
      test::runCommand("qpdf --check " + test::shellQuoted(temp / "list.pdf") + " 2>&1").find("No syntax or stream"),
      std::string::npos);
  const std::string text = test::runCommand("pdftotext -layout " + test::shellQuoted(temp / "list.pdf") + " - 2>&1");
  for (const char* expected : {"FoliantPro", "File List Directory", "Name", "..café;x.txt", "..a{b}\\c \"q\".txt",
                               "Page 1 of 1", "13/12/2026 20:22:57", "https://www.northvale.example/foliantpro"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  EXPECT_FALSE(host.progress.empty());

  ASSERT_EQ(output.Run(request(fmtPDF, mdPreview), prefs), TOutputStatus::Done);
  // The PDF preview shows its one page in the window, asks no second dialog and writes nothing to
  // the private folder.
  EXPECT_EQ(host.ui.previewedPages, (std::vector<int>{1}));
  EXPECT_EQ(host.dialogs.size(), 1u);
  EXPECT_TRUE(fs::is_empty(host.tempFolder));
  // The save's work away from the window and the preview's layout each move a progress of
  // their own to its end (the fill's stood at its end through a long layout).
  ASSERT_EQ(host.progressSteps.size(), 2u);
  // The save's progress counts two steps per grid row and the layout's two per row less one; a
  // grid of 4 rows, for instance, gives maxima of 8 and 6.
  EXPECT_EQ(host.progressSteps[0].maximum, 2 * grid.RowCount());
  EXPECT_EQ(host.progressSteps[1].maximum, (grid.RowCount() - 1) * 2);
  const std::vector<int> layout = host.lastStepPositions();
  ASSERT_FALSE(layout.empty());
  // The layout's positions never go back and end exactly at its maximum.
  EXPECT_TRUE(std::is_sorted(layout.begin(), layout.end()));
  EXPECT_EQ(layout.back(), host.progressSteps[1].maximum);
}

TEST_F(GridOutputTest, PrintClipboardAndPrintPreviewGoToTheWindow) {
  EXPECT_EQ(output.Run(request(fmtGridPrint, mdPrint), prefs), TOutputStatus::Done);
  EXPECT_EQ(output.Run(request(fmtGridPrint, mdPreview), prefs), TOutputStatus::Done);
  EXPECT_EQ(output.Run(request(fmtClipboardText, mdClipboard), prefs), TOutputStatus::Done);
  EXPECT_EQ(output.Run(request(fmtClipboardHTML, mdClipboard), prefs), TOutputStatus::Done);
  EXPECT_EQ(host.printed, 1);
  EXPECT_EQ(host.printPreviews, 1);
  // The clipboard log records false for the plain-text copy and true for the HTML copy, in call
  // order.
  EXPECT_EQ(host.clipboard, (std::vector<bool>{false, true}));
}

TEST_F(GridOutputTest, ThePdfReportPrintsThroughThePrintDialog) {
  host.withPrinter = true;
  // A PDF print goes through the print dialog and the printer, not through the window's own print,
  // so printed stays 0.
  EXPECT_EQ(output.Run(TOutputRequest{fmtPDF, mdPrint, "File List", true, "now"}, prefs), TOutputStatus::Done);
  EXPECT_EQ(host.printed, 0);
  EXPECT_EQ(host.ui.printDialogs, (std::vector<int>{1}));
  EXPECT_EQ(host.printer.finishedJobs(), 1);
  // With no dialog answer the print is cancelled and the printer's finished job count stays at 1.
  host.ui.printAnswer.reset();
  EXPECT_EQ(output.Run(TOutputRequest{fmtPDF, mdPrint, "File List", true, "now"}, prefs), TOutputStatus::Cancelled);
  EXPECT_EQ(host.printer.finishedJobs(), 1);
}

// A list long enough for many pages is written page by page: every page starts with the
// column headings, the numbers count to the last page, and the file passes qpdf.
TEST_F(GridOutputTest, ALongPdfListRepeatsTheHeadingsAndNumbersEveryPageAgainstTheLast) {
  // 3000 rows of three columns give a PDF of more than two pages, so first, second and last page
  // can all be checked.
  fillList(grid, prefs, {"Name", "Size", "Item Type"}, 3000, [](int i) {
    return std::vector<std::string>{"entry" + std::to_string(i) + ".txt", std::to_string(i) + " bytes", "Text"};
  });
  host.saveAnswer = temp / "long.pdf";
  ASSERT_EQ(output.Run(request(fmtPDF, mdSave), prefs), TOutputStatus::Done);
  const fs::path file = temp / "long.pdf";
  EXPECT_NE(test::runCommand("qpdf --check " + test::shellQuoted(file) + " 2>&1").find("No syntax or stream"),
            std::string::npos);
  const int pages = pdfPageCount(file);
  ASSERT_GT(pages, 2);
  for (const int page : {1, 2, pages}) {
    const std::string text = pdfPageText(file, page);
    for (const char* heading : {"Name", "Size", "Item Type"})
      EXPECT_NE(text.find(heading), std::string::npos) << heading << " on page " << page << ":\n" << text;
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos)
        << "page " << page << ":\n" << text;
  }
  // The last row appears on the last page, so no rows are lost at the final break.
  EXPECT_NE(pdfPageText(file, pages).find("entry2999.txt"), std::string::npos);
  // The progress goes once over both layout runs, up to twice the row count.
  ASSERT_FALSE(host.progress.empty());
  EXPECT_TRUE(std::is_sorted(host.progress.begin(), host.progress.end()));
  // Across both layout runs the progress only rises and stays within twice the row count.
  EXPECT_LE(host.progress.back(), 2 * grid.RowCount());
}

// Cancel while a long list is laid out and written as PDF (away from the window) leaves the
// file the save dialog named as it was, and says nothing.
TEST_F(GridOutputTest, ACancelledPdfSaveLeavesTheNamedFileAsItWas) {
  fillList(grid, prefs, {"Name"}, 3000, [](int i) { return std::vector<std::string>{"entry" + std::to_string(i)}; });
  const fs::path file = temp / "kept.pdf";
  test::writeFile(file, "old");
  host.saveAnswer = file;
  // An index of 0 cancels the first background work of this test; exactly one work runs, and no
  // error is shown.
  host.cancelWork = 0;
  EXPECT_EQ(output.Run(request(fmtPDF, mdSave), prefs), TOutputStatus::Cancelled);
  EXPECT_EQ(test::readFile(file), "old");
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(host.backgroundWorks, 1);
}

// The PDF list's layout for its preview or its print runs away from the window too:
// cancelled there, it shows no preview, asks nothing and prints nothing.
TEST_F(GridOutputTest, ACancelledPdfListLayoutShowsNoPreviewAndPrintsNothing) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  fillList(grid, prefs, {"Name"}, 3000, [](int i) { return std::vector<std::string>{"entry" + std::to_string(i)}; });
  host.withPrinter = true;
  for (const TOutputMode mode : {mdPreview, mdPrint}) {
    SCOPED_TRACE(int(mode));
    // Each mode cancels the next work it starts, so the preview and the print each stop at their
    // own single layout work.
    host.cancelWork = host.backgroundWorks;
    EXPECT_EQ(output.Run(request(fmtPDF, mode), prefs), TOutputStatus::Cancelled);
    EXPECT_EQ(host.backgroundWorks, *host.cancelWork + 1);
  }
  EXPECT_TRUE(host.ui.previewedPages.empty());
  EXPECT_TRUE(host.ui.printDialogs.empty());
  EXPECT_EQ(host.printer.finishedJobs(), 0);
  EXPECT_TRUE(host.errors.empty());
  // Not cancelled, the preview shows the pages the save writes.
  host.cancelWork.reset();
  // After the reset, the preview's page count must equal the count pdfinfo reads from the saved
  // file.
  ASSERT_EQ(output.Run(request(fmtPDF, mdPreview), prefs), TOutputStatus::Done);
  host.saveAnswer = temp / "list.pdf";
  ASSERT_EQ(output.Run(request(fmtPDF, mdSave), prefs), TOutputStatus::Done);
  ASSERT_EQ(host.ui.previewedPages.size(), 1u);
  EXPECT_GT(host.ui.previewedPages[0], 2);
  EXPECT_EQ(host.ui.previewedPages[0], pdfPageCount(temp / "list.pdf"));
}

// With twenty columns the columns are sized from their texts: a size stays on one line
// while the long folder names wrap in their own column.
TEST_F(GridOutputTest, AWideListKeepsShortTextsOnOneLine) {
  // Twenty captions, "Name", "Size" and eighteen numbered columns, make the page too narrow for
  // fixed widths.
  std::vector<std::string> captions{"Name", "Size"};
  for (int c = 2; c < 20; ++c)
    captions.push_back("Column " + std::to_string(c));
  fillList(grid, prefs, captions, 40, [](int i) {
    std::vector<std::string> cells{"name" + std::to_string(i) + ".txt", "11 bytes"};
    for (int c = 2; c < 20; ++c)
      cells.push_back(c == 19 ? "/home/user/a/rather/long/folder/name/that/must/wrap/" + std::to_string(i)
                              : "v" + std::to_string(c));
    return cells;
  });
  host.saveAnswer = temp / "wide.pdf";
  ASSERT_EQ(output.Run(request(fmtPDF, mdSave), prefs), TOutputStatus::Done);
  const std::string text = pdfPageText(temp / "wide.pdf", 1);
  const auto count = [&text](const std::string& piece) {
    std::size_t found = 0;
    // The search resumes one past each hit, so every occurrence of the piece is counted.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
      ++found;
    return found;
  };
  // Every row of the page with its size whole; the folder names wrap between their folders.
  const std::size_t names = count(".txt");
  // At least ten rows are on page one, and each carries a whole size.
  EXPECT_GE(names, 10u) << text;
  EXPECT_EQ(count("11 bytes"), names) << text;
  for (std::size_t at = text.find("bytes"); at != std::string::npos; at = text.find("bytes", at + 1))
    EXPECT_EQ(text.compare(at - 3, 3, "11 "), 0) << "a size broken at " << at << ":\n" << text;
}
