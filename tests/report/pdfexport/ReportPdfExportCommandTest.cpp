// The export command around the writer: the save dialog and its retries, what a failure
// leaves behind (nothing new, the old file intact, nothing opened), opening the result,
// the hourglass and the current folder.
#include "ReportPdfTestSupport.h"

#include "platform/os/ShellOpen.h"
#include "report/pdfexport/TReportPdfExport.h"
#include "tests/pdf/PdfTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace foliant {
namespace {

using namespace pdfexporttest;
namespace fs = std::filesystem;

// The GUI as the export sees it: scripted dialog answers, and a record of what was shown.
struct FakeGui {
  // Scripted dialog answers, taken from the front; nullopt stands for Cancel, and an empty queue
  // answers Cancel too.
  std::deque<std::optional<fs::path>> answers;
  // Runs inside each dialog call, before its answer is returned, to act as a user would while the
  // dialog is open.
  std::function<void()> whileAsking;
  std::vector<TReportPdfSaveDialog> dialogs;
  std::vector<std::string> errors;
  std::vector<fs::path> opened;
  // Value OpenFile hands back; a test sets kShellOpenNoAssociation to make opening fail.
  int openResult = kShellOpenStarted;
  // Every SetBusyCursor call in order, so a test can see that each true is followed by a false.
  std::vector<bool> cursor;

  // The hooks capture this object by pointer, so the FakeGui must outlive the export that uses
  // them.
  TReportPdfExportHooks hooks() {
    TReportPdfExportHooks h;
    h.AskFileName = [this](const TReportPdfSaveDialog& d) -> std::optional<fs::path> {
      dialogs.push_back(d);
      if (whileAsking)
        whileAsking();
      if (answers.empty())
        return std::nullopt;
      std::optional<fs::path> next = answers.front();
      answers.pop_front();
      return next;
    };
    h.ShowError = [this](const std::string& message) { errors.push_back(message); };
    h.OpenFile = [this](const fs::path& file) {
      opened.push_back(file);
      return openResult;
    };
    h.SetBusyCursor = [this](bool busy) { cursor.push_back(busy); };
    h.ApplicationTitle = "FoliantPro";
    return h;
  }
};

// With an empty file name the export asks once; the suggested name is the caption with ':' and '/'
// removed, and a cancelled dialog gives Cancelled with no error, nothing shown and nothing opened.
TEST(ReportPdfExportCommand, WithoutANameItAsksWithTheCaptionAndACancelWritesNothing) {
  const std::unique_ptr<TGDIPages> report = MakeReportOfPages(1);
  report->SetDocumentCaption("Listing: 12/05/2024");
  FakeGui gui;
  gui.answers = {std::nullopt};
  const TReportPdfExportResult result = TReportPdfExport(*report, {}, gui.hooks()).ExportPdfFile({}, true, true);
  EXPECT_EQ(result.Status, TReportPdfExportStatus::Cancelled);
  EXPECT_EQ(result.Error, "");
  ASSERT_EQ(gui.dialogs.size(), 1u);
  const TReportPdfSaveDialog& d = gui.dialogs[0];
  EXPECT_EQ(d.Title, "Listing: 12/05/2024");
  EXPECT_EQ(d.FileName, "Listing 12052024");
  EXPECT_EQ(d.Filter, "Acrobat File (*.pdf)|*.pdf");
  EXPECT_EQ(d.DefaultExtension, "pdf");
  EXPECT_TRUE(d.PromptBeforeOverwrite);
  EXPECT_TRUE(gui.errors.empty());
  EXPECT_TRUE(gui.opened.empty());
}

// The first two answers, a file inside a folder that does not exist and an existing folder, are
// each refused with a message and the dialog comes back; the third, with Cyrillic and euro
// characters in its name, is written, opened and passes qpdf, and neither refusal creates anything
// on disk.
TEST(ReportPdfExportCommand, AChoiceThatCannotBeWrittenIsRefusedAndAskedAgain) {
  const std::unique_ptr<TGDIPages> report = MakeReportOfPages(2);
  pdftest::TempDir dir;
  const fs::path missing = dir.File("no such folder") / "x.pdf";
  const fs::path folder = dir.File("a folder");
  fs::create_directory(folder);
  const fs::path good = dir.File("Журнал € (1).pdf");
  FakeGui gui;
  gui.answers = {missing, folder, good};
  // The refusals are shown even when failures of the export itself are not.
  const TReportPdfExportResult result = TReportPdfExport(*report, {}, gui.hooks()).ExportPdfFile({}, false, true);
  ASSERT_TRUE(result.Written()) << result.Error;
  EXPECT_EQ(gui.errors, (std::vector<std::string>{"Unable to write to " + missing.string(),
                                                  "Unable to write to " + folder.string()}));
  ASSERT_EQ(gui.dialogs.size(), 3u);
  EXPECT_EQ(gui.dialogs[1].FileName, missing.string()); // the refused name is offered again
  EXPECT_EQ(result.FileName, good);
  EXPECT_EQ(gui.opened, std::vector<fs::path>{good});
  EXPECT_TRUE(result.Opened);
  EXPECT_EQ(pdftest::QpdfCheck(good), "");
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  EXPECT_TRUE(fs::is_empty(folder));
}

// The dialog hook moves the current directory while it is open; the relative answer is resolved
// against that folder, and the export puts the earlier current directory back before returning.
TEST(ReportPdfExportCommand, TheCurrentFolderIsPutBackAndARelativeAnswerMeansTheDialogsFolder) {
  const std::unique_ptr<TGDIPages> report = MakeReportOfPages(1);
  pdftest::TempDir dir;
  const fs::path before = fs::current_path();
  FakeGui gui;
  gui.whileAsking = [&dir] { fs::current_path(dir.File("")); };
  gui.answers = {fs::path("chosen.pdf")};
  const TReportPdfExportResult result = TReportPdfExport(*report, {}, gui.hooks()).ExportPdfFile({}, true, false);
  const fs::path after = fs::current_path();
  // Restored before any assertion so that a failing check cannot leave the process in the
  // temporary folder.
  fs::current_path(before);
  EXPECT_EQ(after, before);
  ASSERT_TRUE(result.Written()) << result.Error;
  EXPECT_EQ(result.FileName, dir.File("chosen.pdf"));
  EXPECT_EQ(pdftest::QpdfCheck(dir.File("chosen.pdf")), "");
}

// Each way the writing can fail: the export fails with the reason, shows it when asked,
// opens nothing and leaves the folder as it was.
struct FailureCase {
  const char* name;
  std::function<std::unique_ptr<TGDIPages>()> report;
  std::function<fs::path(const pdftest::TempDir&)> target;
  std::string reason;
  // When set, the export runs under a file size limit of 1024 bytes.
  bool fullDisk = false;
};

// Lets gtest print the case name instead of a byte dump of the parameter.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ReportPdfExportFailure : public ::testing::TestWithParam<FailureCase> {};

// A file already sits at report.pdf; whatever the cause of failure, it keeps its content and the
// folder holds nothing else afterwards, so no partial or temporary file is left.
TEST_P(ReportPdfExportFailure, ReportsTheReasonOpensNothingAndKeepsTheOldFile) {
  const FailureCase& c = GetParam();
  const std::unique_ptr<TGDIPages> report = c.report();
  pdftest::TempDir dir;
  const fs::path old = dir.File("report.pdf");
  test::writeFile(old, "the old file");
  const fs::path target = c.target(dir);
  FakeGui gui;
  TReportPdfExportResult result;
  {
    // The limit lives only in this block, so reading the old file back later is not constrained by
    // it.
    std::optional<test::FileSizeLimit> fullDisk;
    if (c.fullDisk)
      fullDisk.emplace(1024);
    result = TReportPdfExport(*report, {}, gui.hooks()).ExportPdfFile(target, true, true);
  }
  EXPECT_EQ(result.Status, TReportPdfExportStatus::Failed);
  EXPECT_TRUE(Contains(result.Error, c.reason)) << result.Error;
  EXPECT_EQ(gui.errors, std::vector<std::string>{result.Error});
  EXPECT_TRUE(gui.opened.empty());
  EXPECT_FALSE(result.Opened);
  EXPECT_EQ(test::readFile(old), "the old file");
  EXPECT_EQ(FolderEntries(dir.File("")), "report.pdf\n");
}

// Begun and written to but never ended, so its only page is still open when the export runs.
std::unique_ptr<TGDIPages> unfinishedReport() {
  std::unique_ptr<TGDIPages> report = MakeReportOfPages(1);
  report->BeginDocument();
  report->WriteText("Still writing");
  return report;
}

// Page 2 of 3 is no metafile: pages 1 and 3 are sound.
std::unique_ptr<TGDIPages> reportWithDamagedPage() {
  // The damaged metafile goes to index 1, the second of three pages, hence the expected "page 2 of
  // 3" in the error.
  std::unique_ptr<TGDIPages> report = MakeReportOfPages(3);
  const std::vector<std::uint8_t> damaged(200, 0x5A);
  report->StorePageMetafile(1, damaged);
  return report;
}

// The last argument names each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(
    Failures, ReportPdfExportFailure,
    ::testing::Values(
        FailureCase{"missing_folder", [] { return MakeReportOfPages(2); },
                    [](const pdftest::TempDir& d) { return d.File("missing") / "report.pdf"; }, "missing/report.pdf"},
        FailureCase{"full_disk", [] { return MakeReportOfPages(12); },
                    [](const pdftest::TempDir& d) { return d.File("report.pdf"); }, "File too large", true},
        FailureCase{"report_not_ended", unfinishedReport,
                    [](const pdftest::TempDir& d) { return d.File("report.pdf"); },
                    "PDF export, page 1 of 1: the page is still being written"},
        FailureCase{"damaged_page", reportWithDamagedPage,
                    [](const pdftest::TempDir& d) { return d.File("report.pdf"); }, "PDF export, page 2 of 3: "},
        FailureCase{"report_never_begun", [] { return std::make_unique<TGDIPages>(); },
                    [](const pdftest::TempDir& d) { return d.File("report.pdf"); }, "the report has no pages"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Without hooks there is no dialog to ask, so an empty name fails with its own message.
TEST(ReportPdfExportCommand, WithoutADialogAnExportWithoutANameFails) {
  const std::unique_ptr<TGDIPages> report = MakeReportOfPages(1);
  const TReportPdfExportResult result = TReportPdfExport(*report).ExportPdfFile({}, false, true);
  EXPECT_EQ(result.Status, TReportPdfExportStatus::Failed);
  EXPECT_EQ(result.Error, "PDF export: no file name was given");
}

// Opening comes after writing; a shell failure leaves Written true and Opened false, and
// OpenError, naming the file, goes through ShowError.
TEST(ReportPdfExportCommand, AFileThatCannotBeOpenedStaysWrittenAndTheReasonIsShown) {
  const std::unique_ptr<TGDIPages> report = MakeReportOfPages(1);
  pdftest::TempDir dir;
  FakeGui gui;
  gui.openResult = kShellOpenNoAssociation;
  const TReportPdfExportResult result =
      TReportPdfExport(*report, {}, gui.hooks()).ExportPdfFile(dir.File("r.pdf"), true, true);
  EXPECT_TRUE(result.Written());
  EXPECT_FALSE(result.Opened);
  EXPECT_TRUE(result.OpenError.starts_with("Unable to open " + dir.File("r.pdf").string() + ": ")) << result.OpenError;
  EXPECT_EQ(gui.errors, std::vector<std::string>{result.OpenError});
  EXPECT_EQ(pdftest::QpdfCheck(dir.File("r.pdf")), "");
}

// Ten pages show no busy cursor; eleven switch it on and then off once, and off again even when a
// missing folder makes the write fail.
TEST(ReportPdfExportCommand, TheHourglassShowsForMoreThanTenPagesOnlyAndEndsOnFailureToo) {
  struct Row {
    int pages;
    bool missingFolder;
    std::vector<bool> cursor;
  };
  for (const Row& row : {Row{10, false, {}}, Row{11, false, {true, false}}, Row{11, true, {true, false}}}) {
    const std::unique_ptr<TGDIPages> report = MakeReportOfPages(row.pages);
    ASSERT_EQ(report->PageCount(), row.pages);
    pdftest::TempDir dir;
    FakeGui gui;
    const fs::path file = row.missingFolder ? dir.File("missing") / "r.pdf" : dir.File("r.pdf");
    const TReportPdfExportResult result = TReportPdfExport(*report, {}, gui.hooks()).ExportPdfFile(file, false, false);
    EXPECT_EQ(result.Written(), !row.missingFolder) << result.Error;
    EXPECT_EQ(gui.cursor, row.cursor) << row.pages << " pages";
  }
}

} // namespace
} // namespace foliant
