// The main window's output commands with the real listing, headless: the buttons, actions
// and the command-line run write, show and copy the listed folder as a user would see it.
#include "app/BackgroundProgress.h"
#include "app/SaveDialogFilter.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/core/TaskbarProgress.h"
#include "app/gridpreview/TGridPreviewDialog.h"
#include "app/listing/TFileListModel.h"
#include "app/listing/TShellListModel.h"
#include "app/listing/TShellTree.h"
#include "app/outputs/TFormOutputs.h"
#include "app/outputs/TShellListSource.h"
#include "app/printing/TPrinterChoice.h"
#include "app/printing/TPrinterSetupDialog.h"
#include "app/reportpreview/TReportPreviewForm.h"
#include "output/commands/OutputFiles.h"
#include "output/commands/OutputTexts.h"
#include "platform/print/FakePrinter.h"
#include "platform/print/QtPrinter.h"
#include "prefs/TCustomPrefs.h"
#include "report/TPreviewMenu.h"
#include "tests/app/outputs/OutputWindowFixture.h"
#include "tests/support/Gate.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestProcess.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace foliant;
namespace fs = std::filesystem;

namespace {


// Runs the list checker on a saved file; its report, or "" when the file is right.
std::string checkList(const char* kind, const fs::path& file, const fs::path& root, const std::string& options = "") {
  const std::string command =
      std::string(FOLIANT_SYSTEM_PYTHON) + " " FOLIANT_SOURCE_DIR "/tests/output/check_list_file.py " + kind + " " +
      test::shellQuoted(file) + " " + test::shellQuoted(root) + " --flat " + options + " 2>&1; echo status=$?";
  const std::string out = test::runCommand(command);
  return out.ends_with("status=0\n") ? std::string() : out;
}

class OutputCommandsTest : public test::OutputWindowTest {
protected:
  void SetUp() override {
    OutputWindowTest::SetUp();
    for (const char* name : {"café;x.txt", "quote\"d.txt", "a<b>b<i>.txt", "tab\tname.txt", ".hidden", "=1+1"})
      test::writeFile(m_folder / name, "x");
    fs::create_directories(m_folder / "sub");
    test::writeFile(m_folder / "sub" / "inner.txt", "y");
  }
};

} // namespace

TEST_F(OutputCommandsTest, SaveWritesTheListedFolderInTheChosenType) {
  FOLIANT_REQUIRE_TOOLS("python3-wcwidth");
  auto form = makeForm();
  showListing(*form);
  const TForm1Controls& ui = form->controls();
  ui.cbHyperlink->setChecked(true);
  struct Case {
    int exportType;
    const char* file;
    const char* kind;
  };
  for (const Case& c : {Case{0, "list.csv", "csv"}, Case{2, "list.html", "html"}, Case{3, "list.txt", "text"}}) {
    ui.cbExportType->setCurrentIndex(c.exportType);
    m_saveAs = m_temp / c.file;
    ui.btnSave->click();
    EXPECT_EQ(m_statusWhileAsking, "Creating Preview.  Please Wait...");
    EXPECT_EQ(form->statusText(1), "Ready...");
    EXPECT_FALSE(form->progressDialog() && form->progressDialog()->isVisible());
    EXPECT_EQ(checkList(c.kind, *m_saveAs, m_folder, c.exportType == 3 ? "" : "--hyperlinks"), "") << c.file;
  }
  ASSERT_EQ(m_dialogs.size(), 3u);
  EXPECT_EQ(m_dialogs[0], (TSaveDialogRequest{"File List", "csv", "Comma-Seperated Text File|*.csv|All Files|*", 0}));
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  // A markup-looking name is text in the page; the anchors' targets exist (checked above).
  EXPECT_NE(test::readFile(m_temp / "list.html").find("..a&lt;b&gt;b&lt;i&gt;.txt"), std::string::npos);
  form->close();
}

// The fill lets the window repaint about a hundred times, however many rows it copies: once
// it had counted past the progress maximum it ran the event loop for every further row. The
// save's fill goes on after its dialog when the dialog gave it no time.
TEST_F(OutputCommandsTest, SaveRepaintsTheWindowInAboutAHundredStepsWhateverTheRowCount) {
  for (int i = 0; i < 2000; ++i)
    test::writeFile(m_folder / ("f" + std::to_string(i) + ".txt"), "");
  auto form = makeForm();
  showListing(*form);
  int eventLoopRuns = 0;
  const QMetaObject::Connection counting = QObject::connect(QAbstractEventDispatcher::instance(),
                                                            &QAbstractEventDispatcher::awake, [&] { ++eventLoopRuns; });
  form->controls().btnSave->click();
  QObject::disconnect(counting);
  EXPECT_GT(eventLoopRuns, 0);
  EXPECT_LE(eventLoopRuns, 150);
  form->close();
}

// A save asks for its file at once and fills the grid while the dialog is open, once the
// list's sort, still running on its worker, has ended. What it writes is what the preview
// writes, whether the dialog gave the fill all its time or none; cancelled, it writes nothing
// and the grid is whole all the same.
TEST_F(OutputCommandsTest, ASaveFillsTheGridWhileItsDialogIsOpenAndWritesWhatThePreviewWrites) {
  // More items than the list sorts on the window's thread.
  for (int i = 0; i < 12'000; ++i)
    test::writeFile(m_folder / ("f" + std::to_string(i) + ".txt"), "");
  auto form = makeForm();
  showListing(*form);
  TFileListModel& list = m_listing->controller().fileList();
  const TCellGrid& grid = m_outputs->grid();
  const int nameColumn = list.columnOf(TListColumn::Name);
  const auto gridNames = [&] {
    std::vector<std::string> names;
    for (int row = 0; row < grid.RowCount(); ++row)
      names.emplace_back(grid.Cells(0, row));
    return names;
  };
  // Sorted one way, then the other way as the output starts: the rows the fill finds first
  // are in the old order.
  const auto resortAndRun = [&](QPushButton* button) {
    list.sort(nameColumn, Qt::AscendingOrder);
    ASSERT_TRUE(test::waitUntil([&] { return !list.sorting(); }));
    list.sort(nameColumn, Qt::DescendingOrder);
    button->click();
  };
  resortAndRun(form->controls().btnPreview);
  ASSERT_EQ(m_opened.size(), 1u);
  const std::string previewed = test::readFile(m_opened[0].first);
  const std::vector<std::string> previewedNames = gridNames();
  ASSERT_GT(previewedNames.size(), 12'000u);

  enum class Answer { AfterTheFill, AtOnce, CancelDuringTheFill };
  for (const Answer answer : {Answer::AfterTheFill, Answer::AtOnce, Answer::CancelDuringTheFill}) {
    SCOPED_TRACE(static_cast<int>(answer));
    const fs::path file = m_temp / ("saved" + std::to_string(static_cast<int>(answer)) + ".csv");
    m_outputs->SaveDialog = [&](const TSaveDialogRequest&) -> std::optional<fs::path> {
      EXPECT_TRUE(list.sorting());
      if (answer == Answer::AfterTheFill) {
        EXPECT_TRUE(test::waitUntil([&] { return !grid.Cells(0, grid.RowCount() - 1).empty(); }));
      }
      if (answer == Answer::CancelDuringTheFill) {
        EXPECT_TRUE(test::waitUntil([&] { return !grid.Cells(0, 1).empty(); }));
        return std::nullopt;
      }
      return file;
    };
    resortAndRun(form->controls().btnSave);
    EXPECT_EQ(gridNames(), previewedNames);
    if (answer == Answer::CancelDuringTheFill) {
      EXPECT_FALSE(fs::exists(file));
    } else {
      EXPECT_EQ(test::readFile(file), previewed);
    }
    EXPECT_FALSE(form->progressDialog() && form->progressDialog()->isVisible());
  }
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  form->close();
}

TEST_F(OutputCommandsTest, PreviewOpensTheTemporaryFileWithItsProgram) {
  auto form = makeForm();
  showListing(*form);
  form->controls().cbExportType->setCurrentIndex(4);
  form->controls().btnPreview->click();
  ASSERT_EQ(m_opened.size(), 1u);
  EXPECT_EQ(m_opened[0].first, m_temp / "private" / "FoliantTemp.rtf");
  EXPECT_EQ(m_opened[0].second, m_temp / "private");
  const std::string text = test::runCommand("unrtf --text " + test::shellQuoted(m_opened[0].first) + " 2>/dev/null");
  EXPECT_NE(text.find("..quote\"d.txt"), std::string::npos) << text;
  EXPECT_TRUE(m_dialogs.empty());
  form->close();
}

TEST_F(OutputCommandsTest, ThePdfPreviewIsTheReportPreviewWindowAndWritesNoFile) {
  auto form = makeForm();
  showListing(*form);
  form->controls().cbExportType->setCurrentIndex(5);
  bool progressInTheWay = true;
  const test::WhenShown preview([&](QWidget& window) {
    progressInTheWay = form->progressDialog() && form->progressDialog()->isVisible();
    window.close();
  });
  form->controls().btnPreview->click();
  EXPECT_EQ(preview.shownClass().toStdString(), "foliant::TReportPreviewForm");
  EXPECT_FALSE(progressInTheWay);
  EXPECT_TRUE(m_opened.empty());
  EXPECT_TRUE(fs::is_empty(m_temp / "private"));
  EXPECT_EQ(form->statusText(1), "Ready...");
  form->close();
}

TEST_F(OutputCommandsTest, TheClipboardGetsTabSeparatedRowsOrAnHtmlTable) {
  auto form = makeForm();
  showListing(*form);
  form->controls().actCopyPlainCB->trigger();
  const QString text = QGuiApplication::clipboard()->mimeData()->text();
  // Linux line ends: no CR anywhere.
  EXPECT_TRUE(text.startsWith("Name\tIn Folder\tSize\tItem Type\tDate modified\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\n..café;x.txt\t" + QString::fromStdString(m_folder.string()) + "/\t"))
      << text.toStdString();
  // The header and the six entries; the hidden one is not listed.
  EXPECT_EQ(text.count("\n"), 7);
  EXPECT_FALSE(text.contains('\r'));
  form->controls().actCopyFormattedCB->trigger();
  const QMimeData* html = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(html->hasHtml());
  EXPECT_TRUE(html->html().contains("<table")) << html->html().toStdString();
  EXPECT_TRUE(html->html().contains("..quote&quot;d.txt")) << html->html().toStdString();
  // Pasted as plain text, the formatted copy gives the same rows, not the Windows block.
  EXPECT_EQ(html->text(), text);
  form->close();
}

// The copy's contents are made on a worker while the progress offers Cancel; cancelled,
// the clipboard keeps what it held.
TEST_F(OutputCommandsTest, ACancelledCopyLeavesTheClipboardAsItWas) {
  auto form = makeForm();
  showListing(*form);
  QGuiApplication::clipboard()->setText("kept");
  std::optional<test::Gate> held;
  m_outputs->grid().Events().OnSaveCell = [&](int, int, std::string&) { held->wait(); };
  QTimer cancelWhenHeld;
  QObject::connect(&cancelWhenHeld, &QTimer::timeout, [&] {
    if (!held->reached())
      return;
    cancelWhenHeld.stop();
    auto* cancel = form->progressDialog()->findChild<QPushButton*>("btnCancelOutput");
    EXPECT_NE(cancel, nullptr);
    if (cancel != nullptr)
      cancel->click();
    held->open();
  });
  for (const int tag : {0, 1}) {
    held.emplace();
    cancelWhenHeld.start(1);
    EXPECT_EQ(m_outputs->btnClipBoardClick(tag), TOutputStatus::Cancelled);
    EXPECT_TRUE(held->isOpen());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  }
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  m_outputs->grid().Events().OnSaveCell = nullptr;
  form->close();
}

// A work that shows the progress where a question hid it shows the dialog with its Cancel
// already in: the dialog appears once, whole, and a click where the button shows finds it
// however late the window's thread comes to the resize that a button added later brings.
TEST_F(OutputCommandsTest, AHiddenProgressShowsForABackgroundWorkWithItsCancelIn) {
  auto form = makeForm();
  showListing(*form);
  form->hideProgress();
  class CancelAtShow : public QObject {
  public:
    std::vector<bool> held;  // per show of the dialog
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        held.push_back(watched->findChild<QPushButton*>("btnCancelOutput") != nullptr);
      return false;
    }
  } shows;
  form->madeProgressDialog()->installEventFilter(&shows);
  EXPECT_TRUE(RunInBackgroundWithProgress(*form, [](TBackgroundWork&) {}, {{}, {}, [&] { form->showProgress(1); }}));
  EXPECT_EQ(shows.held, std::vector<bool>{true}) << "the progress showed without its Cancel";
  form->close();
}

TEST_F(OutputCommandsTest, TheClipboardOfTheTrashViewHoldsEveryItemShown) {
  const fs::path trash = m_temp / "home/.local/share/Trash";
  fs::create_directories(trash / "info");
  for (const char* name : {"gone one.txt", "gone two.txt", "gone three.txt"}) {
    test::writeFile(trash / "files" / name, "z");
    test::writeFile(trash / "info" / (std::string(name) + ".trashinfo"),
                    std::string("[Trash Info]\nPath=/home/ann/") + name + "\nDeletionDate=2024-03-01T10:20:30\n");
  }
  auto form = makeForm();
  showListing(*form);
  ASSERT_TRUE(m_listing->tree()->selectPlace(TFolderLocation::Kind::Trash));
  ASSERT_TRUE(test::waitUntil([&] { return form->state().IsIdle; }));
  const int shown = m_listing->controller().shellList().rowCount();
  ASSERT_GE(shown, 3);
  for (QAction* copy : {form->controls().actCopyPlainCB, form->controls().actCopyFormattedCB}) {
    copy->trigger();
    const QString text = QGuiApplication::clipboard()->mimeData()->text();
    // The header and a line per item of the view (trash on other volumes of the machine too).
    EXPECT_EQ(text.count("\n"), shown + 1) << text.toStdString();
    for (const char* name : {"gone one.txt", "gone two.txt", "gone three.txt"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name << "\n" << text.toStdString();
  }
  form->close();
}

TEST_F(OutputCommandsTest, PrintPreviewShowsTheListAndPrintsItToAPdfFile) {
  auto form = makeForm();
  const fs::path pdf = m_temp / "printed.pdf";
  m_outputs->MakePrinter = [&] { return QtPrinter::toPdfFile(pdf, 300); };
  int pages = 0;
  m_outputs->GridPreviewOpening = [](TGridPreviewDialog& dialog) { dialog.PrinterSetup = [](Printer&) { return true; }; };
  const test::WhenShown printFromThePreview(
      [&](QWidget& window) {
        auto& dialog = static_cast<TGridPreviewDialog&>(window);
        // The pages are laid out on a worker; Print waits for them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.layingOut(); }, test::kEventGuardMs));
        (void)dialog.renderPage(QSize(400, 600));
        pages = dialog.pageCount();
        dialog.printGrid();
      },
      test::WhenShown::windowOf<TGridPreviewDialog>());
  showListing(*form);
  form->controls().actPrintPreview->trigger();
  EXPECT_EQ(pages, 1);
  EXPECT_NE(test::runCommand("qpdf --check " + test::shellQuoted(pdf) + " 2>&1").find("No syntax or stream"),
            std::string::npos);
  const std::string text = test::runCommand("pdftotext -layout " + test::shellQuoted(pdf) + " - 2>&1");
  for (const char* expected : {"FoliantPro", "list me", "Name", "In Folder", "..café;x.txt", "sub", "Page 1"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  form->close();
}

TEST_F(OutputCommandsTest, PrintGoesToThePrinterWithoutADialog) {
  auto form = makeForm();
  useFakePrinter();
  showListing(*form);
  form->controls().actPrint->trigger();
  FakePrinter* printer = m_fakePrinter;
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->finishedJobs(), 1);
  EXPECT_EQ(printer->lastJobName(), "FoliantPro - list me");
  form->close();
}

// Print Setup used to be a page-setup dialog without a printer choice: with no system
// printer, Print had nowhere to go. Now the printer picked there, here printing to a PDF
// file on landscape paper, is the one Print uses.
TEST_F(OutputCommandsTest, PrintSetupPicksPrintingToAFileAndPrintWritesIt) {
  auto form = makeForm();
  const fs::path pdf = m_temp / "printed" / "list.pdf";
  fs::create_directories(pdf.parent_path());
  const test::WhenShown setup(
      [&](QWidget& window) {
        auto& dialog = static_cast<TPrinterSetupDialog&>(window);
        QComboBox* printers = dialog.printerBox();
        printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
        dialog.fileBox()->clear();
        QTest::keyClicks(dialog.fileBox(), QString::fromStdString(pdf.string()));
        dialog.landscapeButton()->click();
        dialog.okButton()->click();
      },
      test::WhenShown::windowOf<TPrinterSetupDialog>());
  showListing(*form);
  form->controls().actPrintSetup->trigger();
  ASSERT_EQ(setup.shownClass(), "foliant::TPrinterSetupDialog");
  EXPECT_TRUE(form->printers().ready());
  EXPECT_EQ(form->printers().current().file, pdf);

  form->controls().actPrint->trigger();
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  EXPECT_NE(test::runCommand("qpdf --check " + test::shellQuoted(pdf) + " 2>&1").find("No syntax or stream"),
            std::string::npos);
  const std::string info = test::runCommand("pdfinfo " + test::shellQuoted(pdf) + " 2>&1");
  EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << info;
  const std::string text = test::runCommand("pdftotext -layout " + test::shellQuoted(pdf) + " - 2>&1");
  for (const char* expected : {"FoliantPro", "list me", "..café;x.txt", "sub"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;

  // The report engine prints on the same printer (its preview's Print is enabled).
  EXPECT_EQ(m_outputs->reportPrinter(), &form->printers().printer());
  form->close();
}

// The report previews (the PDF list and the summary report) used to show Print greyed even
// with a PDF file chosen in Print Setup. Print is enabled there and prints to that file.
TEST_F(OutputCommandsTest, ReportPreviewsPrintToTheFileChosenInPrintSetup) {
  const struct {
    const char* output;
    const char* expected;
  } cases[] = {{"PDF list", "..café;x.txt"}, {"summary report", "sub"}};
  for (const auto& c : cases) {
    auto form = makeForm();
    const fs::path pdf = m_temp / "printed" / (std::string(c.output) + ".pdf");
    fs::create_directories(pdf.parent_path());
    form->printers().choose({.printerName = {}, .toFile = true, .file = pdf});
    showListing(*form);
    bool printEnabled = false;
    const test::WhenShown printDialog([](QWidget& dialog) { static_cast<QDialog&>(dialog).accept(); },
                                      test::WhenShown::windowOf<QPrintDialog>());
    const test::WhenShown preview(
        [&](QWidget& window) {
          QPushButton* print = static_cast<TReportPreviewForm&>(window).button(ptPrint);
          printEnabled = print != nullptr && print->isEnabled();
          if (printEnabled)
            print->click();
          window.close();
        },
        test::WhenShown::windowOf<TReportPreviewForm>());
    if (std::string(c.output) == "PDF list") {
      form->controls().cbExportType->setCurrentIndex(5);
      form->controls().btnPreview->click();
    } else {
      form->controls().puReport->actions().at(0)->trigger();
    }
    ASSERT_EQ(preview.shownClass(), "foliant::TReportPreviewForm") << c.output;
    EXPECT_TRUE(printEnabled) << c.output;
    EXPECT_EQ(printDialog.shownClass(), "QPrintDialog") << c.output;
    EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
    EXPECT_NE(test::runCommand("qpdf --check " + test::shellQuoted(pdf) + " 2>&1").find("No syntax or stream"),
              std::string::npos)
        << c.output;
    const std::string text = test::runCommand("pdftotext -layout " + test::shellQuoted(pdf) + " - 2>&1");
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.output << ":\n" << text;
    form->close();
  }
}

// xdg-open runs on after it was started; only its exit status says that no program opens
// the type. That failure used to be lost: the user saw nothing at all.
TEST_F(OutputCommandsTest, APreviewNoProgramOpensIsReportedWhenTheOpenerGivesUp) {
  auto form = makeForm();
  m_outputs->OpenFile = nullptr;
  fs::create_directories(m_temp / "bin");
  test::writeFile(m_temp / "bin" / "xdg-open", "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
  fs::permissions(m_temp / "bin" / "xdg-open", fs::perms::owner_all);
  m_env.set("PATH", (m_temp / "bin").string() + ":" + std::getenv("PATH"));
  showListing(*form);
  form->controls().cbExportType->setCurrentIndex(0);
  form->controls().btnPreview->click();
  // The window goes on at once; the message comes when the opener has ended.
  EXPECT_EQ(form->statusText(1), "Ready...");
  ASSERT_TRUE(test::waitUntil([&] { return !m_messages->errors.isEmpty(); }));
  EXPECT_EQ(m_messages->errors, QStringList {"Unable to create preview\n\nNo program is set up to open this file."});
  form->close();
}

struct CommandLineCase {
  const char* stored;
  const char* file; // null: nothing to write
  int exitStatus;
  const char* message;
};

TEST_F(OutputCommandsTest, ACommandLineRunSavesOnceInItsStoredTypeThenCloses) {
  const CommandLineCase cases[] = {
      {"Delimiter-Separated (CSV, TXT)", "run.csv", 0, nullptr},
      {"", "run.csv", 0, nullptr},
      {"Document (RTF)", "run.rtf", 0, nullptr},
      {"Portable Doc Format (PDF)", "run.pdf", 0, nullptr},
      {"Excel Spreadsheet (XLS)", "run.xls", 0, nullptr},
      {"Text Report", "run report.txt", 0, nullptr},
      {"PDF Report", "run report.pdf", 0, nullptr},
  };
  for (const CommandLineCase& c : cases) {
    m_messages->informations.clear();
    m_dialogs.clear();
    m_saveAs = c.file ? std::optional<fs::path>(m_temp / c.file) : std::nullopt;
    auto form = makeForm({"/y", m_folder.string()}, std::string("<ContextSaveType>") + c.stored + "</ContextSaveType>");
    form->show();
    ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); })) << c.stored;
    EXPECT_FALSE(form->state().CommandLineRun);
    EXPECT_EQ(m_outputs->commandLineExitStatus(), c.exitStatus) << c.stored;
    if (c.file) {
      EXPECT_EQ(m_dialogs.size(), 1u) << c.stored;
      EXPECT_TRUE(fs::exists(*m_saveAs)) << c.stored;
      fs::remove(*m_saveAs);
    } else {
      EXPECT_TRUE(m_dialogs.empty()) << c.stored;
      ASSERT_EQ(m_messages->informations.size(), 1) << c.stored;
      EXPECT_EQ(m_messages->informations[0].toStdString(), c.message);
    }
    EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  }
}

TEST_F(OutputCommandsTest, ACommandLineRunThatCannotWriteSaysWhyAndFails) {
  m_saveAs = m_temp / "no such folder" / "run.csv";
  auto form = makeForm({"/n", m_folder.string()});
  form->show();
  ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); }));
  EXPECT_EQ(m_outputs->commandLineExitStatus(), 1);
  EXPECT_FALSE(form->state().CommandLineRun);
  ASSERT_EQ(m_messages->errors.size(), 1);
  EXPECT_TRUE(m_messages->errors[0].contains("run.csv")) << m_messages->errors[0].toStdString();
  EXPECT_EQ(form->statusText(1), "Ready...");
  EXPECT_FALSE(form->progressDialog() && form->progressDialog()->isVisible());
}

TEST_F(OutputCommandsTest, ACancelledCommandLineSaveWritesNothingAndEndsWell) {
  auto form = makeForm({"/n", m_folder.string()});
  form->show();
  ASSERT_TRUE(test::waitUntil([&] { return !form->isVisible(); }));
  EXPECT_EQ(m_dialogs.size(), 1u);
  EXPECT_EQ(m_outputs->commandLineExitStatus(), 0);
}

TEST_F(OutputCommandsTest, TheReportPdfOwnerPasswordComesFromTheSettingsFile) {
  auto form = makeForm({}, "<PdfExportOwnerPassword>from the file</PdfExportOwnerPassword>");
  form->show();
  EXPECT_EQ(m_outputs->pdfExporter().Options().PdfExportOwnerPassword, "from the file");
  EXPECT_EQ(m_outputs->pdfExporter().Options().PdfExportEncryptionLevel, 0);
  form->close();
}

TEST(ShellListSource, ReadsTheShellListsColumns) {
  TShellListModel model;
  TShellItem item;
  item.name = "café;x.txt";
  item.path = "/trash/café;x.txt";
  item.location = "/home/ann";
  model.setItems({item});
  const TShellListSource source(model, nullptr);
  ASSERT_EQ(source.columnCount(), model.columnCount());
  EXPECT_EQ(source.columnCaption(0), "Name");
  EXPECT_EQ(source.nameColumn(), 0);
  std::vector<std::string> cells;
  source.itemCells(0, cells);
  EXPECT_EQ(cells[0], "café;x.txt");
  EXPECT_FALSE(source.isFolder(0));
}

TEST(SaveFileDialog, FiltersAsTheDialogShowsThem) {
  EXPECT_EQ(QtNameFilters("Comma-Seperated Text File|*.csv|All Files|*"),
            (QStringList{"Comma-Seperated Text File (*.csv)", "All Files (*)"}));
  EXPECT_EQ(QtNameFilters("Acrobat File (*.pdf)|*.pdf"), (QStringList{"Acrobat File (*.pdf)"}));
}
