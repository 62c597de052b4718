// The Dir Tree tab's commands through a recording host: the scan's status texts, Cancel, a
// change during a scan, and the outputs with their dialogs and messages.
#include "DirTreeFixture.h"
#include "RecordingHost.h"

#include "platform/base/TextMeasurer.h"
#include "platform/fs/THungCalls.h"
#include "platform/print/FakePrinter.h"
#include "report/ReportError.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace foliant {
namespace {

using dirtreetest::HookedReader;
using dirtreetest::RecordingHost;
namespace fs = std::filesystem;

// The summary after a full scan of the fixture, the same as kFixtureFolders and kFixtureFiles (4
// and 9). Several tests compare statuses and the Dir Tree status text with it.
const std::string kFullSummary = "Folders: 4  Files: 9";

// Each test gets a fresh temporary folder holding the fixture under "root", a HookedReader whose
// hooks the test sets before a scan starts, and a controller wired to a RecordingHost. The host
// keeps every status, tree, dialog, message and file open the controller hands it, and the
// assertions read those records.
class DirTreeControllerTest : public ::testing::Test {
protected:
  // The reader is made before the controller, which takes it as a shared_ptr. The host gets the
  // controller's pointer only once it exists. Subfolders on makes the scan recursive, so the
  // counts match the whole fixture.
  DirTreeControllerTest() {
    // Pins the reference screen DPI before any output is laid out, so measured text and page
    // counts in the print, preview and PDF tests stay the same from run to run.
    setReferenceScreenDpi(96);
    m_root = m_temp.path() / "root";
    dirtreetest::MakeFixture(m_root);
    m_reader = std::make_shared<HookedReader>();
    m_controller = std::make_unique<TDirTreeController>(m_host, m_reader);
    m_host.controller = m_controller.get();
    m_host.controls.subfolders = true;
    // Preview files are written here: the preview test reads fs::path(m_host.temp) /
    // "FoliantTemp.<ext>" and expects the open call to name this folder. The folder is created up
    // front and must stay empty after a cancelled preview.
    m_host.temp = (m_temp.path() / "private").string() + "/";
    fs::create_directories(m_host.temp);
  }

  // Setting the folder text is what starts a scan (the first test sees scanning() true right after
  // it). waitForScan blocks until the scan ends, so the output tests start from a finished tree.
  void scanFixture() {
    m_host.setFolderText(m_root.string());
    m_controller->waitForScan();
  }
  // The text the controller shows and copies: the scanned folder as heading, then one CRLF line
  // per entry. Unlike the saved text file, it has no blank line and totals at the end.
  std::string fullText() const { return m_root.string() + "\r\n" + dirtreetest::kFixtureLines; }
  // Scans a folder of `count` files.
  void scanManyFiles(int count) {
    // Each file holds one byte and is named "file N.txt". With 5000 files, the text has 5001 lines
    // counting the heading.
    const fs::path many = m_temp.path() / "many";
    for (int i = 0; i < count; ++i)
      test::writeFile(many / ("file " + std::to_string(i) + ".txt"), "x");
    m_host.setFolderText(many.string());
    m_controller->waitForScan();
  }

  // Declared first, so it is built before the other members and destroyed after them: the folder
  // outlives the controller and the reader that scan it.
  test::TempFolder m_temp;
  fs::path m_root;
  std::shared_ptr<HookedReader> m_reader;
  RecordingHost m_host;
  // Declared last, so it is destroyed first, before the host it reports to and the reader it scans
  // with.
  std::unique_ptr<TDirTreeController> m_controller;
};

// Each recorded status is an index, a colon and the text. Index 0 carries "Processing" and
// "Ready...", index 1 the counts. The host is first handed nullptr, which empties the view, then
// the 13-node tree, one node per line of kFixtureLines.
TEST_F(DirTreeControllerTest, ScanShowsTheTreeTheTextAndTheCounts) {
  m_host.setFolderText(m_root.string());
  // Already true before waitForScan: the scan runs apart from the caller and is only known
  // finished through waitForScan or poll.
  EXPECT_TRUE(m_controller->scanning());
  m_controller->waitForScan();
  EXPECT_FALSE(m_controller->scanning());
  const std::vector<std::string> expected = {"0:  Processing, Please Wait...", "0:  Processing, Please Wait...", "0:Ready...",
                                             "1:" + kFullSummary};
  EXPECT_EQ(m_host.statuses, expected);
  EXPECT_EQ(m_host.dirTreeStatusText, kFullSummary);
  EXPECT_EQ(m_host.scanningStates, (std::vector<bool>{true, false}));
  ASSERT_EQ(m_host.shownTrees.size(), 2u);
  EXPECT_EQ(m_host.shownTrees[0], nullptr) << "emptied first";
  EXPECT_EQ(m_host.shownTrees[1]->size(), 13u);
  EXPECT_EQ(m_host.shownLines, fullText());
  // Only "locked", which HookedReader refuses with EACCES, is reported as unreadable.
  EXPECT_EQ(m_host.unreadableShown, 1);
  EXPECT_EQ(m_controller->folderCount(), dirtreetest::kFixtureFolders);
  EXPECT_EQ(m_controller->fileCount(), dirtreetest::kFixtureFiles);
}

// The gate holds the scanning thread at its first entry. While the scan is unfinished, poll()
// returns false and sets no summary. Once the gate opens, poll() returns true and the summary
// reaches the Dir Tree status text.
TEST_F(DirTreeControllerTest, PollCompletesOnlyAFinishedScan) {
  test::Gate gate;
  m_reader->beforeEntry = [&](std::string_view) { gate.wait(); };
  m_host.setFolderText(m_root.string());
  ASSERT_TRUE(gate.waitUntilReached());
  EXPECT_FALSE(m_controller->poll());
  gate.open();
  // pollUntil calls poll repeatedly until it returns true; if it gives up, the assertion stops the
  // test.
  ASSERT_TRUE(test::pollUntil([&] { return m_controller->poll(); }));
  EXPECT_EQ(m_host.dirTreeStatusText, kFullSummary);
}

// A missing folder starts no scan: only "Ready..." and zero counts. Once the fixture has been
// scanned, neither an empty folder text nor a path to a file (b.txt) starts one. The status
// repeats the last counts, and the last 13-node tree stays shown.
TEST_F(DirTreeControllerTest, NoFolderNoScanAndTheLastCountsStay) {
  m_host.setFolderText((m_root / "missing").string());
  m_controller->waitForScan();
  EXPECT_FALSE(m_controller->scanning());
  EXPECT_EQ(m_host.statuses, (std::vector<std::string>{"0:Ready...", "1:Folders: 0  Files: 0"}));

  scanFixture();
  for (const std::string& noFolder : {std::string(), (m_root / "b.txt").string()}) {
    m_host.statuses.clear();
    m_host.setFolderText(noFolder);
    m_controller->waitForScan();
    EXPECT_EQ(m_host.statuses, (std::vector<std::string>{"0:Ready...", "1:" + kFullSummary}));
    EXPECT_EQ(m_host.shownTrees.back()->size(), 13u) << "the tree stays";
  }
}

TEST_F(DirTreeControllerTest, CancelEndsAScanWhoseCallHangsWithoutWaitingForIt) {
  // The one-hour hung-call limit never ends this scan on its own, so only Cancel can. A stopGrace
  // of zero means Cancel does not wait for the call that hangs.
  TDirTreeScanJob::Config config;
  config.hungCallLimit = std::chrono::hours(1);
  config.stopGrace = std::chrono::milliseconds(0);
  config.hungCalls = std::make_shared<THungCalls>();
  m_controller->setScanConfig(config);
  // Opening the "Beta" folder waits at m_reader->hang, which stays shut until the end of the test.
  m_reader->hangingFolder = "Beta";
  m_host.setFolderText(m_root.string());
  ASSERT_TRUE(m_reader->hang.waitUntilReached());
  m_controller->btnCancelClick();
  // The scan completes while the hung call is still blocked at the shut gate. The folder box is
  // emptied, "Process Cancelled" appears, and Beta, which never answered, counts as unreadable.
  ASSERT_TRUE(test::pollUntil([&] { return m_controller->poll(); }));
  EXPECT_FALSE(m_reader->hang.isOpen());
  EXPECT_FALSE(m_controller->scanning());
  EXPECT_EQ(m_host.folder, "");
  EXPECT_NE(std::find(m_host.statuses.begin(), m_host.statuses.end(), "0:  Process Cancelled"), m_host.statuses.end());
  EXPECT_GT(m_host.unreadableShown, 0) << "the folder that did not answer is reported";
  // Opening the gate lets the blocked thread return from openFolder. The check below waits for it
  // to let go of its hold on the reader.
  m_reader->hang.open();
  // The thread left behind returns and lets go of the scan.
  EXPECT_TRUE(test::pollUntil([&] { return m_reader.use_count() == 2; }));
}

// The mask "ab" is swapped for "*.*", which the host is given exactly once. "Processing" still
// appears twice, the same count as a plain scan, so the swap starts no second scan, and the text
// is the full tree.
TEST_F(DirTreeControllerTest, ShortMaskBecomesAllWithoutASecondScan) {
  m_host.controls.mask = "ab";
  scanFixture();
  EXPECT_EQ(m_host.masksSet, std::vector<std::string>{"*.*"});
  EXPECT_EQ(std::count(m_host.statuses.begin(), m_host.statuses.end(), "0:  Processing, Please Wait..."), 2);
  EXPECT_EQ(m_host.shownLines, fullText());
}

TEST_F(DirTreeControllerTest, CancelKeepsThePartialTreeEmptiesTheFolderBoxAndSaysSo) {
  test::Gate gate;
  int entries = 0;
  // The fourth entry handed on waits at the gate, so Cancel arrives mid-folder with three entries
  // already taken.
  m_reader->beforeEntry = [&](std::string_view) {
    if (++entries == 4)
      gate.wait();
  };
  m_host.controls.hidden = true;
  m_host.setFolderText(m_root.string());
  ASSERT_TRUE(gate.waitUntilReached());
  m_controller->btnCancelClick();
  // DirTreeCancel() stays true from Cancel until the scan has ended, then reads false (checked
  // below).
  EXPECT_TRUE(m_controller->DirTreeCancel());
  gate.open();
  m_controller->waitForScan();

  EXPECT_EQ(m_host.folder, "");
  EXPECT_FALSE(m_controller->DirTreeCancel());
  // Built from the controller's own counts, because sortEntries is off and which entries come
  // first follows the file system's order.
  const std::string partial = "1:Folders: " + std::to_string(m_controller->folderCount()) +
                              "  Files: " + std::to_string(m_controller->fileCount());
  // The partial counts are reported, then "Process Cancelled", then "Ready..." and the same
  // partial counts again.
  const std::vector<std::string> expected = {"0:  Processing, Please Wait...", "0:  Processing, Please Wait...",
                                             "0:Ready...", partial, "0:  Process Cancelled", "0:Ready...", partial};
  EXPECT_EQ(m_host.statuses, expected);
  // Only the three entries taken before the held one are counted, and the shown tree has the same
  // three nodes.
  EXPECT_EQ(m_controller->folderCount() + m_controller->fileCount(), 3);
  EXPECT_EQ(m_host.shownTrees.back()->size(), 3u);
  EXPECT_NE(m_host.shownLines.find(m_root.string() + "\r\n+-"), std::string::npos) << "the scanned folder heads the text";
}

// The first scan is held at its first entry, released, and replaced at once by a scan of Beta.
// Every tree the host receives is either nullptr or Beta's 3-node tree, so the first scan's result
// is dropped.
TEST_F(DirTreeControllerTest, ChangeDuringAScanReplacesIt) {
  test::Gate gate;
  m_reader->beforeEntry = [&](std::string_view) { gate.wait(); };
  m_host.setFolderText(m_root.string());
  ASSERT_TRUE(gate.waitUntilReached());
  gate.open();
  m_host.setFolderText((m_root / "Beta").string());
  m_controller->waitForScan();
  EXPECT_EQ(m_host.shownTrees.back()->size(), 3u); // Deep, Deep/z.txt, inner.txt
  for (const auto& tree : m_host.shownTrees)
    EXPECT_TRUE(tree == nullptr || tree->size() == 3u) << "the first scan's tree is never shown";
  EXPECT_EQ(m_host.dirTreeStatusText, "Folders: 1  Files: 2");
}

TEST_F(DirTreeControllerTest, ClipboardTakesRichAndPlainText) {
  // With no scan yet, Copy only says "Nothing to Copy".
  m_controller->actDirTreeClipboardExecute();
  EXPECT_EQ(m_host.informations, std::vector<std::string>{"Nothing to Copy"});

  scanFixture();
  m_controller->actDirTreeClipboardExecute();
  EXPECT_EQ(m_host.informations.back(), "Saved to ClipBoard");
  EXPECT_EQ(m_host.clipboardText, fullText());
  // The clipboard gets both forms: the plain text equal to fullText(), and RTF starting with
  // "{\rtf1".
  EXPECT_EQ(m_host.clipboardRtf.rfind("{\\rtf1", 0), 0u);

  // With clipboardHoldsText off, the copy ends in the "ClipBoard operation Failed" error and no
  // success message is added.
  m_host.clipboardHoldsText = false;
  m_controller->actDirTreeClipboardExecute();
  EXPECT_EQ(m_host.errors, std::vector<std::string>{"ClipBoard operation Failed"});
}

// A million lines take a second to copy: made away from the window under the progress, and
// a Cancel there leaves the clipboard as it was and says nothing.
TEST_F(DirTreeControllerTest, ACancelledCopyLeavesTheClipboardAndAFinishedOneHoldsEveryLine) {
  // Enough lines for steps inside both texts.
  scanManyFiles(5000);
  m_host.clipboardText = "kept";
  // Set to the number of background works so far, this marks the next one to be cancelled. The
  // check below shows the copy ran exactly one background work.
  m_host.cancelWork = m_host.backgroundWorks;
  m_controller->actDirTreeClipboardExecute();
  EXPECT_EQ(m_host.backgroundWorks, *m_host.cancelWork + 1);
  // The cancelled copy leaves the clipboard's earlier text, sets no RTF, shows no message and
  // hides the progress again.
  EXPECT_EQ(m_host.clipboardText, "kept");
  EXPECT_TRUE(m_host.clipboardRtf.empty());
  EXPECT_TRUE(m_host.informations.empty());
  EXPECT_TRUE(m_host.errors.empty());
  EXPECT_FALSE(m_host.progressShown);

  // Clearing cancelWork lets the next work finish. Clearing the progress keeps only this copy's
  // steps.
  m_host.cancelWork.reset();
  m_host.progress.clear();
  m_controller->actDirTreeClipboardExecute();
  EXPECT_EQ(m_host.informations, std::vector<std::string>{"Saved to ClipBoard"});
  const std::string& text = m_host.clipboardText;
  // 5001 line breaks: the heading plus each of the 5000 files, every line ending in CRLF.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5001) << "the heading and every file";
  EXPECT_NE(text.find("file 4999.txt\r\n"), std::string::npos);
  EXPECT_EQ(m_host.clipboardRtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(m_host.clipboardRtf.find("file 4999.txt"), std::string::npos);
  const std::vector<int>& steps = m_host.progress;
  EXPECT_GE(steps.size(), 2u) << "the RTF and the plain text move it";
  // Steps never go back, even though two texts, RTF and plain, are built one after the other.
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_FALSE(m_host.progressShown);
}

TEST_F(DirTreeControllerTest, PreviewWritesTheTemporaryFileAndOpensIt) {
  scanFixture();
  struct Case {
    TDirTreeExportIndex index;
    const char* file;
    const char* start;
  };
  // The text file starts with the preamble, then the "/" that begins the scanned folder's path.
  for (const Case& c : {Case{dtRTF, "FoliantTemp.rtf", "{\\rtf1"}, Case{dtText, "FoliantTemp.txt", "\xEF\xBB\xBF/"},
                        Case{dtXML, "FoliantTemp.xml", "<?xml"}}) {
    m_host.exportIndexValue = c.index;
    m_controller->btnDirTreePreviewClick();
    EXPECT_EQ(test::readFile(fs::path(m_host.temp) / c.file).rfind(c.start, 0), 0u) << c.file;
    EXPECT_EQ(m_host.opened.back(), std::make_pair(std::string(c.file), m_host.temp));
  }
  EXPECT_TRUE(m_host.errors.empty());

  // The export index is still dtXML from the last case. An open that fails with
  // kShellOpenNoAssociation becomes one error joining "Unable to create preview" with
  // ShellOpenErrorText.
  m_host.openCode = kShellOpenNoAssociation;
  m_controller->btnDirTreePreviewClick();
  EXPECT_EQ(m_host.errors, std::vector<std::string>{"Unable to create preview\r\n\r\n" + ShellOpenErrorText(kShellOpenNoAssociation)});

  // A PDF preview writes no temporary file to open. It goes to the host's preview window, which
  // gets one preview of at least one page that can be exported as PDF.
  m_host.exportIndexValue = dtPDF;
  m_controller->btnDirTreePreviewClick();
  EXPECT_EQ(m_host.ui.previews, 1);
  EXPECT_GE(m_host.ui.previewPages, 1);
  EXPECT_TRUE(m_host.ui.previewCanExportPdf);
}

TEST_F(DirTreeControllerTest, PreviewReplacesALinkPlantedUnderItsName) {
  scanFixture();
  const fs::path victim = m_temp.path() / "victim";
  test::writeFile(victim, "keep");
  // The link sits under the name the text preview writes and points at a file outside the
  // temporary folder. After the preview, the target still reads "keep" and the name is no longer a
  // link, so the preview replaced the link instead of writing through it.
  fs::create_symlink(victim, fs::path(m_host.temp) / "FoliantTemp.txt");
  m_host.exportIndexValue = dtText;
  m_controller->btnDirTreePreviewClick();
  EXPECT_EQ(test::readFile(victim), "keep");
  EXPECT_FALSE(fs::is_symlink(fs::path(m_host.temp) / "FoliantTemp.txt"));
}

TEST_F(DirTreeControllerTest, SaveAsksForTheFileInEachFormat) {
  scanFixture();
  struct Case {
    TDirTreeExportIndex index;
    const char* extension;
    const char* filter;
    const char* start;
  };
  const Case cases[] = {
      {dtRTF, "rtf", "Rich Text Format|*.rtf|Text File|*.txt|All Files|*", "{\\rtf1"},
      {dtText, "txt", "Text File|*.txt|All Files|*", "\xEF\xBB\xBF"},
      {dtXML, "xml", "XML Document|*.xml|All Files|*", "<?xml version=\"1.0\"?>\n<tree2xml app=\"/opt/foliant/foliantpro\" folders="},
      {dtPDF, "pdf", "PDF Document|*.pdf|All Files|*", "%PDF-1.4"},
  };
  for (const Case& c : cases) {
    m_host.exportIndexValue = c.index;
    const fs::path file = m_temp.path() / (std::string("saved.") + c.extension);
    // No answer stands for a cancelled dialog: nothing is written.
    m_host.saveAnswer = std::nullopt;
    m_controller->btnDirTreeSaveClick();
    EXPECT_FALSE(fs::exists(file)) << "cancelled";
    m_host.saveAnswer = file;
    m_controller->btnDirTreeSaveClick();
    const TDirTreeSaveDialog& dialog = m_host.dialogs.back();
    // The dialog proposes the scanned folder's last part, "root". Its default extension and filter
    // follow the chosen format, with the first filter selected.
    EXPECT_EQ(dialog.fileName, "root");
    EXPECT_EQ(dialog.defaultExtension, c.extension);
    EXPECT_EQ(dialog.filter, c.filter);
    EXPECT_EQ(dialog.filterIndex, 0);
    EXPECT_EQ(test::readFile(file).rfind(c.start, 0), 0u) << c.extension;
  }
  EXPECT_TRUE(m_host.errors.empty());
}

// Saving a large tree as PDF took seconds with no progress and the window unpainted.
TEST_F(DirTreeControllerTest, SavingAPdfShowsProgressThroughTheLayoutAndTheWriting) {
  // 300 files give enough lines and pages for several steps inside each band below.
  scanManyFiles(300);
  m_host.exportIndexValue = dtPDF;
  m_host.saveAnswer = m_temp.path() / "many.pdf";
  m_controller->btnDirTreeSaveClick();
  ASSERT_TRUE(fs::exists(*m_host.saveAnswer));
  EXPECT_EQ(m_host.progressMaximum, 1000);
  EXPECT_FALSE(m_host.progressShown);
  const std::vector<int>& steps = m_host.progress;
  ASSERT_FALSE(steps.empty());
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  // The layout fills the first half, page by page, then the pages' numbers; the writing
  // the second half.
  EXPECT_GT(std::count_if(steps.begin(), steps.end(), [](int step) { return step > 0 && step < 450; }), 2);
  EXPECT_GT(std::count_if(steps.begin(), steps.end(), [](int step) { return step > 450 && step < 500; }), 2);
  EXPECT_GT(std::count_if(steps.begin(), steps.end(), [](int step) { return step > 500 && step < 1000; }), 2);
  EXPECT_EQ(steps.back(), 1000);
  EXPECT_TRUE(m_host.errors.empty());
}

// Every save and preview is made away from the window under the progress: a Cancel there
// stops it at its next step, keeps the file the dialog named as it was, opens and shows
// nothing and says nothing.
TEST_F(DirTreeControllerTest, ACancelledSaveOrPreviewLeavesNoFile) {
  // Enough lines for steps inside every writer.
  scanManyFiles(5000);
  // The dialog names a file that already exists, so a cancelled save must leave its "old" content
  // as it was.
  const fs::path kept = m_temp.path() / "kept";
  test::writeFile(kept, "old");
  m_host.saveAnswer = kept;
  // Four formats, each saved and previewed with its only background work cancelled: eight
  // cancelled works in all.
  for (const TDirTreeExportIndex format : {dtRTF, dtText, dtXML, dtPDF}) {
    m_host.exportIndexValue = format;
    for (const bool save : {true, false}) {
      m_host.cancelWork = m_host.backgroundWorks;
      if (save)
        m_controller->btnDirTreeSaveClick();
      else
        m_controller->btnDirTreePreviewClick();
      EXPECT_EQ(m_host.backgroundWorks, *m_host.cancelWork + 1) << format << save;
      EXPECT_FALSE(m_host.progressShown);
    }
  }
  EXPECT_EQ(test::readFile(kept), "old");
  // No cancelled preview leaves a file in the temporary folder, opens one, or shows the preview
  // window.
  EXPECT_TRUE(fs::is_empty(m_host.temp));
  EXPECT_TRUE(m_host.opened.empty());
  EXPECT_EQ(m_host.ui.previews, 0);
  EXPECT_TRUE(m_host.errors.empty());
}

// A reader without the faces would draw the title, the lines and the footer in others.
TEST_F(DirTreeControllerTest, TheSavedAndThePreviewsPdfEmbedEveryFont) {
  // The test is skipped unless pdffonts is installed.
  FOLIANT_REQUIRE_TOOLS("poppler-utils");
  scanFixture();
  m_host.exportIndexValue = dtPDF;
  m_host.saveAnswer = m_temp.path() / "saved.pdf";
  m_controller->btnDirTreeSaveClick();
  // Both the saved PDF and the preview's PDF at this path are read with pdffonts.
  m_host.ui.previewPdf = m_temp.path() / "preview.pdf";
  m_controller->btnDirTreePreviewClick();
  for (const fs::path& pdf : {*m_host.saveAnswer, *m_host.ui.previewPdf}) {
    SCOPED_TRACE(pdf.filename().string());
    const auto fonts = test::runCommandCapturing("pdffonts " + test::shellQuoted(pdf));
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    std::istringstream lines(fonts.out);
    int listed = 0;
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
      // pdffonts prints a heading line and a rule line before the fonts.
      if (n < 2 || line.empty())
        continue; // the heading and its rule
      std::istringstream fields(line);
      const std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
      // ... emb sub uni object-number generation
      EXPECT_TRUE(field.size() >= 7 && field[field.size() - 5] == "yes") << "not embedded: " << line;
      ++listed;
    }
    // The title's bold, the lines' regular and the footer's italic face.
    EXPECT_GE(listed, 3) << fonts.out;
  }
  EXPECT_TRUE(m_host.errors.empty());
}

TEST_F(DirTreeControllerTest, PdfThatCannotBeWrittenIsReportedNotOpened) {
  // The target's folder does not exist, so the PDF cannot be written. Exactly one error, naming
  // the file, is shown, and nothing is opened.
  scanFixture();
  m_host.exportIndexValue = dtPDF;
  m_host.saveAnswer = m_temp.path() / "no-such-folder" / "tree.pdf";
  m_controller->btnDirTreeSaveClick();
  ASSERT_EQ(m_host.errors.size(), 1u);
  EXPECT_NE(m_host.errors[0].find("tree.pdf"), std::string::npos) << m_host.errors[0];
  EXPECT_TRUE(m_host.opened.empty());
}

TEST_F(DirTreeControllerTest, PrintGoesThroughThePrintDialog) {
  scanFixture();
  FakePrinter printer;
  m_host.printerValue = &printer;
  m_controller->actDirTreePrintExecute();
  // The fixture fits one page: the print dialog is offered one page, and the printer gets one
  // finished job of one page.
  EXPECT_EQ(m_host.ui.dialogPageCount, 1);
  EXPECT_EQ(printer.finishedJobs(), 1);
  EXPECT_EQ(printer.pages().size(), 1u);

  // No answer stands for a cancelled print dialog. The job count stays at 1.
  m_host.ui.answer = std::nullopt;
  m_controller->actDirTreePrintExecute();
  EXPECT_EQ(printer.finishedJobs(), 1) << "cancelled dialog prints nothing";

  // With no printer, printing throws ReportError.
  m_host.printerValue = nullptr;
  EXPECT_THROW(m_controller->actDirTreePrintExecute(), ReportError);
}

} // namespace
} // namespace foliant
