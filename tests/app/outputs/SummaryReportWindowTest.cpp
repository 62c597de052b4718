// The directory summary reports in the main window with the real listing, headless: the
// report menu, the command-line run's report with its exit status, and the staging grid on
// the hidden Grid tab. Odd names (non-UTF-8, "|", '"', a line break) stay whole.
#include "app/TForm1.h"
#include "app/core/TaskbarProgress.h"
#include "app/listing/TListingController.h"
#include "app/outputs/TFormOutputs.h"
#include "output/commands/OutputFiles.h"
#include "output/commands/BackgroundWork.h"
#include "tests/support/Gate.h"
#include "tests/support/TestProcess.h"
#include "tests/app/outputs/OutputWindowFixture.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <stdexcept>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

// The lines of a text file with CR LF line ends.
std::vector<std::string> fileLines(const fs::path& file) {
  std::vector<std::string> lines;
  const std::string text = test::readFile(file);
  std::size_t start = 0;
  // Each pass takes the text up to the next CR LF and moves start past those two bytes, so a last
  // line with no CR LF is dropped: "a\r\nb" gives only {"a"}.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The field of a line's first column, as the text report pads it.
bool hasLineStarting(const std::vector<std::string>& lines, const std::string& field) {
  // The two spaces after the field keep a longer name from matching: "two" matches "two  3 bytes"
  // but not a line beginning "twofold".
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(field + "  "); });
}

// The single quotes make the shell take a path with spaces, such as "run PDF Report", as one
// argument.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Returns null when no caption matches, and callers call trigger on the result without checking
// it.
QAction* reportAction(const TForm1& form, const char* caption) {
  for (QAction* action : form.controls().puReport->actions())
    if (action->text() == caption)
      return action;
  return nullptr;
}

class SummaryReportWindowTest : public test::OutputWindowTest {
protected:
  void SetUp() override {
    OutputWindowTest::SetUp();
    // Four files of three bytes each: their names hold a pipe, double quotes, a line break and a
    // 0xFF byte that is not valid UTF-8.
    for (const char* name : {"pipe|name.txt", "say \"hi\".txt", "two\nlines.txt", "bad\xFF.txt"})
      test::writeFile(m_folder / name, "abc");
    // inner.txt is one level down, so only runs that list subfolders ("/y") report it, and the
    // window's own totals count sub as a folder but not its file.
    test::writeFile(m_folder / "sub" / "inner.txt", "y");
  }

  // The folder's path with a trailing slash, which is how the reports head a folder's section.
  [[nodiscard]] std::string listed() const { return m_folder.string() + "/"; }
};

} // namespace

TEST_F(SummaryReportWindowTest, TheReportMenuSavesTheSummaryAsText) {
  auto form = makeForm();
  showListing(*form);
  QStringList captions;
  for (const QAction* action : form->controls().puReport->actions())
    captions << action->text();
  EXPECT_EQ(captions, (QStringList{"PDF Preview", "PDF Save", "Text Preview", "Text Save"}));

  // The recording dialog returns m_saveAs, so the report goes there and no real dialog opens.
  m_saveAs = m_temp / "summary.txt";
  reportAction(*form, "Text Save")->trigger();
  ASSERT_EQ(m_dialogs.size(), 1u);
  EXPECT_EQ(m_dialogs[0], (TSaveDialogRequest{"File List", "txt", "Text File|*.txt|All Files|*", 0}));
  // The dialog recorder read this status while it was being asked, so the status says the report
  // is under way during the dialog and goes back to "Ready..." afterwards.
  EXPECT_EQ(m_statusWhileAsking, "Creating Report.  Please Wait...");
  EXPECT_EQ(form->statusText(1), "Ready...");
  EXPECT_FALSE(form->progressDialog() && form->progressDialog()->isVisible());
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();

  const std::vector<std::string> lines = fileLines(*m_saveAs);
  ASSERT_GT(lines.size(), 5u);
  EXPECT_EQ(lines[3], "File List Directory");
  EXPECT_NE(std::find(lines.begin(), lines.end(), listed()), lines.end());
  // The name with a line break comes out as two lines, "two" and "lines.txt", and the 0xFF byte is
  // written as the four characters backslash, x, F, F.
  for (const char* name : {"sub", "pipe|name.txt", "say \"hi\".txt", "bad\\xFF.txt", "two", "lines.txt"})
    EXPECT_TRUE(hasLineStarting(lines, name)) << name;
  // One folder (sub) and the four top-level files; inner.txt is not listed here because this
  // listing did not use "/y".
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TOTAL  Folders: 1   Files: 4"), lines.end());
  // The report repeats the window's first status panel after "TOTAL: ".
  EXPECT_NE(std::find(lines.begin(), lines.end(), "TOTAL: " + form->statusText(0).toStdString()), lines.end());
  // "Folder Sizes" is not ticked: sub's size was never computed, so none is given.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Folders: 1"), lines.end());
  // Four files of 3 bytes each give 12 bytes, and the line gives the size in both of its forms.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Files: 4  Size: 12 bytes (12 bytes)"), lines.end());
  form->close();
}

TEST_F(SummaryReportWindowTest, ThePdfSaveWritesTheChosenFile) {
  auto form = makeForm();
  showListing(*form);
  m_saveAs = m_temp / "summary.pdf";
  reportAction(*form, "PDF Save")->trigger();
  ASSERT_EQ(m_dialogs.size(), 1u);
  EXPECT_EQ(m_dialogs[0], (TSaveDialogRequest{"File List", "pdf", "Acrobat File|*.pdf|All Files|*", 0}));
  // qpdf prints "No syntax or stream..." only when the file passes its check; stderr is merged
  // into the output, so a missing tool shows up as a failed find.
  EXPECT_NE(foliant::test::runCommand("qpdf --check " + quoted(*m_saveAs) + " 2>&1").find("No syntax or stream"),
            std::string::npos);
  const std::string text = foliant::test::runCommand("pdftotext -layout " + quoted(*m_saveAs) + " - 2>&1");
  // The totals are matched with single spaces because pdftotext's layout spacing differs from the
  // text report's gaps.
  for (const std::string& expected : {std::string("File List Directory"), listed(), std::string("pipe|name.txt"),
                                     std::string("say \"hi\".txt"), std::string("Folders: 1"),
                                     std::string("TOTAL Folders: 1 Files: 4")})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  // No folder size was computed: the report gives none rather than 0 bytes.
  EXPECT_EQ(text.find("Folders: 1 Size"), std::string::npos) << text;
  // Both one and two spaces are checked, since the gap pdftotext puts before a size can vary.
  EXPECT_EQ(text.find("Folders: 1  Size"), std::string::npos) << text;
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  form->close();
}

// The report is laid out on the printer's paper as Print Setup turned it, and the printer is
// left so.
TEST_F(SummaryReportWindowTest, ThePdfTakesThePrintersOrientationAndLeavesIt) {
  // The sizes are as pdfinfo prints A4 in points, width first, so Landscape swaps the two numbers.
  const struct {
    PrinterOrientation chosen;
    const char* pageSize;
  } cases[] = {{PrinterOrientation::Portrait, "595 x 842 pts (A4)"}, {PrinterOrientation::Landscape, "842 x 595 pts (A4)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageSize);
    auto form = makeForm();
    // This must come after makeForm, because it sets MakePrinter on the m_outputs that makeForm
    // installs.
    useFakePrinter(c.chosen);
    showListing(*form);
    m_saveAs = m_temp / "summary.pdf";
    reportAction(*form, "PDF Save")->trigger();
    // m_fakePrinter is set only when an output asks for the printer, so a non-null value shows
    // that PDF Save consulted it.
    ASSERT_NE(m_fakePrinter, nullptr);
    EXPECT_NE(foliant::test::runCommand("pdfinfo " + quoted(*m_saveAs) + " 2>&1").find(c.pageSize), std::string::npos);
    // The printer keeps the orientation it was given, so laying out the report did not leave it
    // turned.
    EXPECT_EQ(m_fakePrinter->orientation(), c.chosen);
    form->close();
  }
}

TEST_F(SummaryReportWindowTest, PreviewsShowThePagesOrOpenTheText) {
  auto form = makeForm();
  showListing(*form);
  {
    // While in scope, this closes whatever window is shown and records its class, so the preview
    // gives control back to the test.
    const test::WhenShown preview([](QWidget& window) { window.close(); });
    reportAction(*form, "PDF Preview")->trigger();
    EXPECT_EQ(preview.shownClass().toStdString(), "foliant::TReportPreviewForm");
  }
  EXPECT_TRUE(m_opened.empty());

  reportAction(*form, "Text Preview")->trigger();
  ASSERT_EQ(m_opened.size(), 1u);
  // Text Preview writes FoliantTemp.txt into the TemporaryFolder and passes both the file and that
  // folder to OpenFile, without asking the save dialog.
  EXPECT_EQ(m_opened[0].first, m_temp / "private" / "FoliantTemp.txt");
  EXPECT_EQ(m_opened[0].second, m_temp / "private");
  EXPECT_TRUE(hasLineStarting(fileLines(m_opened[0].first), "pipe|name.txt"));
  EXPECT_TRUE(m_dialogs.empty());
  EXPECT_EQ(form->statusText(1), "Ready...");
  form->close();
}

TEST_F(SummaryReportWindowTest, ACommandLineRunWritesTheReportOfWhatItListed) {
  for (const char* stored : {"Text Report", "PDF Report"}) {
    m_dialogs.clear();
    m_saveAs = m_temp / (std::string("run ") + stored);
    // "/y" lists the subfolders too: the report has a section for each folder.
    auto form = makeForm({"/y", m_folder.string()}, std::string("<ContextSaveType>") + stored + "</ContextSaveType>");
    form->show();
    // The run hides the window once it is done, so waiting for that waits for the report.
    ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); })) << stored;
    EXPECT_EQ(m_outputs->commandLineExitStatus(), 0) << stored;
    EXPECT_EQ(m_dialogs.size(), 1u) << stored;
    ASSERT_TRUE(fs::exists(*m_saveAs)) << stored;
    const std::string text = stored == std::string("Text Report")
                                 ? test::readFile(*m_saveAs)
                                 : foliant::test::runCommand("pdftotext -layout " + quoted(*m_saveAs) + " - 2>&1");
    // With "/y", the subfolder gets its own section, headed by its path with a trailing slash.
    EXPECT_NE(text.find(listed() + "sub/"), std::string::npos) << text;
    EXPECT_NE(text.find("inner.txt"), std::string::npos) << text;
    EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  }
}

TEST_F(SummaryReportWindowTest, ACommandLineReportThatCannotBeWrittenSaysWhyAndFails) {
  for (const char* stored : {"Text Report", "PDF Report"}) {
    m_messages->errors.clear();
    // The parent folder does not exist, so writing the report fails.
    m_saveAs = m_temp / "no such folder" / "report";
    auto form = makeForm({"/n", m_folder.string()}, std::string("<ContextSaveType>") + stored + "</ContextSaveType>");
    form->show();
    ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); })) << stored;
    EXPECT_EQ(m_outputs->commandLineExitStatus(), 1) << stored;
    // There must be exactly one error, and it names the report; the run must not create the
    // missing folder.
    ASSERT_EQ(m_messages->errors.size(), 1) << stored;
    EXPECT_TRUE(m_messages->errors[0].contains("report")) << m_messages->errors[0].toStdString();
    EXPECT_FALSE(fs::exists(m_temp / "no such folder"));
    // The status and the progress dialog are reset even when writing fails.
    EXPECT_EQ(form->statusText(1), "Ready...");
    EXPECT_FALSE(form->progressDialog() && form->progressDialog()->isVisible());
  }
}

TEST_F(SummaryReportWindowTest, TheHiddenGridTabShowsTheStagingGrid) {
  auto form = makeForm();
  showListing(*form);
  const TForm1Controls& ui = form->controls();
  EXPECT_FALSE(ui.PageControl1->isTabVisible(ui.PageControl1->indexOf(ui.tsGrid)));
  auto* view = ui.tsGrid->findChild<QTableView*>("MyExGrid");
  ASSERT_NE(view, nullptr);
  const int items = m_listing->controller().fileList().rowCount();
  const int columns = static_cast<int>(m_listing->controller().fileList().columnCount());

  // With no file chosen, Text Save still fills the staging grid: one header row plus a row for
  // each listed item, and four more columns than the file list has.
  m_saveAs = std::nullopt;
  reportAction(*form, "Text Save")->trigger();
  EXPECT_EQ(view->model()->rowCount(), items + 1);
  EXPECT_EQ(view->model()->columnCount(), columns + 4);
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), "Name");

  // An export from the Grid tab with the first export type rebuilds the grid with the file list's
  // own columns and keeps the header row.
  ui.cbExportType->setCurrentIndex(0);
  ui.btnSave->click();
  EXPECT_EQ(view->model()->rowCount(), items + 1);
  EXPECT_EQ(view->model()->columnCount(), columns);
  form->close();
}

// The sort and the grouping before the report's pages run on a worker while the progress
// dialog moves with them and offers Cancel: Cancel stops the work at its next step, the
// dialog (and with it the hold on the window's input) stays until the work has stopped,
// and the Cancel goes with the work. A work that ends, or fails, is said so.
TEST_F(SummaryReportWindowTest, CancelOnTheProgressStopsTheWorkAtItsNextStep) {
  auto form = makeForm();
  showListing(*form);
  // The dialog is opened here; runInBackground then rescales it to the work's own start(10).
  form->showProgress(100);
  QProgressDialog& progress = *form->progressDialog();
  test::Gate held;
  // This test relies on runInBackground keeping the event loop running while the worker runs;
  // otherwise this timer would never fire and held.wait would never return.
  QTimer::singleShot(0, &progress, [&] {
    // The worker has reached held.wait, just after step(1).
    ASSERT_TRUE(held.waitUntilReached());
    auto* cancel = progress.findChild<QPushButton*>("btnCancelOutput");
    ASSERT_NE(cancel, nullptr);
    // A value of 1 out of a maximum of 10 traces start(10) followed by step(1).
    EXPECT_TRUE(test::waitUntil([&] { return progress.value() == 1 && progress.maximum() == 10; }));
    cancel->click();
    // Cancel disables itself, and the dialog stays visible while the worker is still held.
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(progress.isVisible());
    // Opening the gate lets the worker reach step(2), where the cancel takes effect, so
    // ADD_FAILURE is never reached.
    held.open();
  });
  const bool ended = m_outputs->runInBackground([&](TBackgroundWork& work) {
    work.start(10);
    work.step(1);
    held.wait();
    work.step(2);
    ADD_FAILURE() << "the work went on after Cancel";
  });
  // False means the work was cancelled; the dialog stays visible because showProgress opened it,
  // but its Cancel button is gone.
  EXPECT_FALSE(ended);
  EXPECT_TRUE(held.isOpen());
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.findChild<QPushButton*>("btnCancelOutput"), nullptr);

  // Work that finishes returns true, and an exception from the work reaches the caller.
  EXPECT_TRUE(m_outputs->runInBackground([](TBackgroundWork& work) {
    work.start(2);
    work.step(2);
  }));
  EXPECT_THROW((void)m_outputs->runInBackground([](TBackgroundWork&) { throw std::runtime_error("no room"); }),
               std::runtime_error);
  EXPECT_EQ(progress.findChild<QPushButton*>("btnCancelOutput"), nullptr);
  // showProgress opened the dialog, so the test must hide it itself.
  form->hideProgress();
  form->close();
}
