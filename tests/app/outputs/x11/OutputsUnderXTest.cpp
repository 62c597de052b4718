// The outputs on a real X server (run through tests/tools/with-xvfb.sh --wm), checked from
// outside as a user would: the program started by the file manager's command line shows
// the save dialog, a typed name and Enter write the list and end the program; the
// clipboard copies are read back with xclip; the report previews print where Print Setup,
// answered with typed keys, sends them.
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/core/TaskbarProgress.h"
#include "app/gridpreview/TGridPreviewDialog.h"
#include "app/listing/TListingController.h"
#include "app/listing/TShellTree.h"
#include "app/outputs/TFormOutputs.h"
#include "app/printing/TPrintJobDialog.h"
#include "app/printing/TPrinterChoice.h"
#include "app/printing/TPrinterSetupDialog.h"
#include "app/reportpreview/TReportPreviewForm.h"
#include "gridout/print/TGridPrinter.h"
#include "platform/print/QtPrinter.h"
#include "report/TPreviewMenu.h"
#include "tests/app/RecordingMessages.h"
#include "tests/app/listing/FakeListingWindow.h"
#include "tests/platform/fs/FsFixtures.h"
#include "tests/support/ProgramUnderX.h"
#include "tests/support/Gate.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace foliant;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using test::visibleWindow;
using test::waitForWindow;

using test::runCommand;

// The printed file as the outside readers see it: qpdf finds it whole, and its text holds
// `expected`.
void expectPdfReadersAccept(const fs::path& pdf, const std::string& expected) {
  EXPECT_NE(runCommand("qpdf --check " + test::shellQuoted(pdf) + " 2>&1").find("No syntax or stream"),
            std::string::npos);
  const std::string text = runCommand("pdftotext -layout " + test::shellQuoted(pdf) + " - 2>&1");
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

std::string checkList(const char* kind, const fs::path& file, const fs::path& root, const std::string& options = "") {
  const std::string out = runCommand(
      std::string(FOLIANT_SYSTEM_PYTHON) + " " FOLIANT_SOURCE_DIR "/tests/output/check_list_file.py " + kind + " " +
      test::shellQuoted(file) + " " + test::shellQuoted(root) + " " + options + " 2>&1; echo status=$?");
  return out.ends_with("status=0\n") ? std::string() : out;
}

// A folder tree with hostile names, made once for the whole program.
const fs::path& hostileTree() {
  static test::TempDir folder;
  static const fs::path tree = [] {
    const fs::path root = fs::path(folder.path()) / "tree";
    runCommand(std::string(FOLIANT_SYSTEM_PYTHON) + " " FOLIANT_SOURCE_DIR "/tools/make_tree.py " +
               test::shellQuoted(root) + " 2000 --odd >/dev/null");
    return root;
  }();
  return tree;
}

class CommandLineRunUnderX : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/tools/with-xvfb.sh --wm";
    test::useHomeBelow(m_env, m_temp.path());
    m_env.unset("DBUS_SESSION_BUS_ADDRESS");
    m_env.set("FOLIANT_MESSAGE_LOG", (m_temp / "messages.txt").string());
  }

  // Starts "foliantpro /y FOLDER" with `settings` in the settings file, types `file` into the
  // save dialog and presses Enter; the program's exit status.
  int saveThroughTheDialog(const std::string& settings, const fs::path& file, const fs::path& folder = hostileTree()) {
    test::writeFile(m_temp / "home/.config/FoliantPro/FoliantPro.xml",
                    "<?xml version=\"1.0\"?><Configuration><Form1>" + settings + "</Form1></Configuration>");
    if (!m_program.start(FOLIANT_BINARY_DIR "/foliantpro", {"/y", folder.string()}, m_temp / "stderr.txt"))
      return -1;
    const std::string dialog = waitForWindow("^Save As$");
    EXPECT_FALSE(dialog.empty()) << test::readFile(m_temp / "stderr.txt");
    if (dialog.empty())
      return -1;
    runCommand("xdotool windowactivate --sync " + dialog + " key --clearmodifiers ctrl+a");
    runCommand("xdotool type --delay 2 " + test::shellQuoted(file));
    runCommand("xdotool key --clearmodifiers Return");
    return m_program.waitForExit();
  }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
  test::SpawnedProgram m_program;
};

} // namespace

TEST_F(CommandLineRunUnderX, DelimitedTextHtmlAndFormattedTextOfATreeWithHostileNames) {
  FOLIANT_REQUIRE_TOOLS("python3-wcwidth", "libxml2-utils");
  // Names that share no first letter: the save dialog's completer offers the files already
  // in the folder, and a busy machine may show its list before Return is read.
  const fs::path csv = m_temp / "out" / "list.csv";
  const fs::path html = m_temp / "out" / "page.html";
  const fs::path text = m_temp / "out" / "columns.txt";
  fs::create_directories(csv.parent_path());
  ASSERT_EQ(saveThroughTheDialog("<ContextSaveType>Delimiter-Separated (CSV, TXT)</ContextSaveType>", csv), 0)
      << test::readFile(m_temp / "stderr.txt");
  EXPECT_EQ(checkList("csv", csv, hostileTree()), "");

  ASSERT_EQ(saveThroughTheDialog("<ContextSaveType>WebPage (HTML)</ContextSaveType>"
                                 "<cbHyperlink.Checked>TRUE</cbHyperlink.Checked>",
                                 html),
            0)
      << test::readFile(m_temp / "stderr.txt");
  EXPECT_EQ(runCommand("xmllint --html --noout " + test::shellQuoted(html) + " 2>&1; echo $?"), "0\n");
  EXPECT_EQ(checkList("html", html, hostileTree(), "--hyperlinks"), "");

  ASSERT_EQ(saveThroughTheDialog("<ContextSaveType>Formatted Text (TXT)</ContextSaveType>", text), 0)
      << test::readFile(m_temp / "stderr.txt") << test::readFile(m_temp / "messages.txt");
  EXPECT_EQ(checkList("text", text, hostileTree(), "--cells=" + csv.string()), "");
}

TEST_F(CommandLineRunUnderX, AFolderReachedThroughALinkSavesEveryEntryOfItsTarget) {
  // The walk that checks the list enters the link given to it, and no link inside: a loop
  // link followed by the listing would show as entries too many.
  const fs::path link = m_temp / "linked tree";
  fs::create_directory_symlink(hostileTree(), link);
  const fs::path csv = m_temp / "out" / "linked.csv";
  fs::create_directories(csv.parent_path());
  ASSERT_EQ(saveThroughTheDialog("<ContextSaveType>Delimiter-Separated (CSV, TXT)</ContextSaveType>", csv, link), 0)
      << test::readFile(m_temp / "stderr.txt");
  EXPECT_EQ(checkList("csv", csv, link), "");
}

TEST_F(CommandLineRunUnderX, ExcelWorkbookOfATreeWithHostileNames) {
  const fs::path xls = m_temp / "out" / "list.xls";
  fs::create_directories(xls.parent_path());
  ASSERT_EQ(saveThroughTheDialog("<ContextSaveType>Excel Spreadsheet (XLS)</ContextSaveType>", xls), 0)
      << test::readFile(m_temp / "stderr.txt");
  EXPECT_EQ(checkList("xls", xls, hostileTree()), "");
}

TEST_F(CommandLineRunUnderX, ExcelWorkbookOfATreeLongerThanASheetHoldsEveryEntry) {
  // 70,000 files and their folders: the rows past a sheet's 65,536 go on in a second sheet.
  const fs::path tree = m_temp / "big tree";
  runCommand(std::string(FOLIANT_SYSTEM_PYTHON) + " " FOLIANT_SOURCE_DIR "/tools/make_tree.py " +
             test::shellQuoted(tree) + " 70000 >/dev/null");
  const fs::path xls = m_temp / "out" / "long.xls";
  fs::create_directories(xls.parent_path());
  ASSERT_EQ(saveThroughTheDialog("<ContextSaveType>Excel Spreadsheet (XLS)</ContextSaveType>", xls, tree), 0)
      << test::readFile(m_temp / "stderr.txt");
  EXPECT_EQ(checkList("xls", xls, tree), "");
  EXPECT_EQ(runCommand(std::string(FOLIANT_SYSTEM_PYTHON) + " -c 'import sys,xlrd; print(xlrd.open_workbook(sys.argv[1]).nsheets)' " +
                       test::shellQuoted(xls)),
            "2\n");
  EXPECT_EQ(test::readFile(m_temp / "messages.txt"), "");
}

TEST_F(CommandLineRunUnderX, AFailedSaveIsShownAndEndsWithAnErrorStatus) {
  // Once the save dialog is gone, the error box (captioned "FoliantPro") is answered.
  std::atomic<bool> ended{false};
  std::thread answer([&ended] {
    const auto untilEndedOr = [&](const std::function<bool()>& event) {
      return test::pollUntil([&] { return ended || event(); }, 50ms) && !ended;
    };
    std::string box;
    if (untilEndedOr([] { return !visibleWindow("^Save As$").empty(); }) &&
        untilEndedOr([] { return visibleWindow("^Save As$").empty(); }) &&
        untilEndedOr([&] { return !(box = visibleWindow("^FoliantPro$")).empty(); }))
      runCommand("xdotool windowactivate --sync " + box + " key --clearmodifiers Return 2>/dev/null");
  });
  const int status = saveThroughTheDialog("", m_temp / "no such folder" / "list.csv");
  ended = true;
  answer.join();
  EXPECT_EQ(status, 1);
  EXPECT_NE(test::readFile(m_temp / "messages.txt").find("list.csv"), std::string::npos);
}

// The main window of this process on the X server, listing a folder; keys and clicks come
// through the X server as a user's do.
class MainWindowUnderX : public ::testing::Test {
protected:
  void SetUp() override { test::useHomeBelow(m_env, m_temp.path()); }

  // xclip's output for a target, read while this program keeps answering the X server.
  static std::string clipboard(const char* target) {
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
    EXPECT_TRUE(test::waitUntil([&] { return xclip.state() == QProcess::NotRunning; }));
    return xclip.readAllStandardOutput().toStdString();
  }

  // The main window with the outputs, shown, once it has listed `folder`.
  TForm1& windowListing(const fs::path& folder) {
    TForm1::StartupOptions options;
    options.settingsFile = m_temp / "FoliantPro.xml";
    options.messages = std::make_shared<test::RecordingMessages>();
    m_form = std::make_unique<TForm1>(std::move(options));
    TFormListing& listing = TFormListing::install(*m_form);
    TFormOutputs::install(*m_form, listing);
    m_form->show();
    EXPECT_TRUE(test::waitUntil([&] { return m_form->state().IsIdle; }));
    EXPECT_TRUE(listing.tree()->selectFolder(folder.string()));
    EXPECT_TRUE(test::waitUntil([&] { return m_form->state().IsIdle && !listing.controller().searching(); }));
    return *m_form;
  }

  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
  std::unique_ptr<TForm1> m_form;
};

// The clipboard is owned by the window while it runs: xclip asks it through the X server.
using ClipboardUnderX = MainWindowUnderX;
using ReportPreviewUnderX = MainWindowUnderX;
using PrintUnderX = MainWindowUnderX;

// Activates the window of `widget` and hands xdotool the rest of its command line.
void xdotoolOn(const QWidget& widget, const std::string& command) {
  runCommand("xdotool windowactivate --sync " + std::to_string(widget.window()->winId()) + " " + command);
}

// A real click on `button`, placed within its window, which the X server places: the
// window manager may not have told Qt where its frame went yet.
void clickThroughX(const QPushButton& button) {
  const QPoint centre = button.mapTo(button.window(), button.rect().center());
  xdotoolOn(button, "mousemove --window " + std::to_string(button.window()->winId()) + " " +
                        std::to_string(centre.x()) + " " + std::to_string(centre.y()) + " click 1");
}

// Clicks the preview's Print, when it is enabled, and waits for the PDF file it writes (the
// file gets its name once the whole job is written); then closes the preview. Whether
// Print was enabled.
bool printFromPreview(QWidget& preview, QPushButton* print, const fs::path& pdf) {
  const bool enabled = print != nullptr && print->isEnabled();
  if (enabled) {
    clickThroughX(*print);
    EXPECT_TRUE(test::waitUntil([&] { return fs::exists(pdf); }));
  }
  if (preview.isVisible())
    preview.close();
  return enabled;
}

TEST_F(ClipboardUnderX, PlainTextAndHtmlCopiesAreWhatOtherProgramsRead) {
  const fs::path folder = m_temp / "list me";
  for (const char* name : {"café;x.txt", "quote\"d.txt", "a<b>b.txt"})
    test::writeFile(folder / name, "x");
  TForm1& form = windowListing(folder);

  form.controls().actCopyPlainCB->trigger();
  const std::string text = clipboard("text/plain");
  const std::string where = folder.string() + "/";
  EXPECT_EQ(text.substr(0, text.find('\n')), "Name\tIn Folder\tSize\tItem Type\tDate modified");
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  for (const char* name : {"..café;x.txt", "..quote\"d.txt", "..a<b>b.txt"})
    EXPECT_NE(text.find(std::string("\n") + name + "\t" + where + "\t"), std::string::npos) << name << " in\n" << text;

  form.controls().actCopyFormattedCB->trigger();
  const std::string html = clipboard("text/html");
  EXPECT_NE(html.find("<table"), std::string::npos) << html;
  for (const char* cell : {">Name<", ">..café;x.txt<", ">..quote&quot;d.txt<", ">..a&lt;b&gt;b.txt<"})
    EXPECT_NE(html.find(cell), std::string::npos) << cell << " in\n" << html;
  // Each flavour under its own type: an editor pastes the rows, a program that asks for the
  // Windows format gets its block.
  EXPECT_EQ(clipboard("text/plain"), text);
  EXPECT_EQ(clipboard("UTF8_STRING"), text);
  EXPECT_EQ(clipboard("application/x-qt-windows-mime;value=\"HTML Format\"").substr(0, 12), "Version:1.0\r");
  form.close();
}

// The progress dialog of a copy used to leave the window without the keyboard: typed keys
// went nowhere. Real key presses through the X server type into the Filter box that had
// the focus before each copy.
TEST_F(ClipboardUnderX, TheKeyboardStillTypesIntoTheFilterBoxAfterACopy) {
  const fs::path folder = m_temp / "list me";
  test::writeFile(folder / "a.txt", "x");
  TForm1& form = windowListing(folder);
  QLineEdit* filter = form.controls().edMask;
  const auto typeAndSee = [&](const std::string& typed) {
    runCommand("xdotool type --delay 5 " + typed);
    EXPECT_TRUE(test::waitUntil([&] { return filter->text().endsWith(QString::fromStdString(typed)); }))
        << "the Filter box holds \"" << filter->text().toStdString() << "\"; the window is "
        << (form.isActiveWindow() ? "" : "not ") << "active for Qt, the X server's active window is "
        << runCommand("xdotool getactivewindow") << "(the window's is " << form.winId() << ")";
  };
  runCommand("xdotool windowactivate --sync " + std::to_string(form.winId()));
  filter->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(test::waitUntil([&] { return form.isActiveWindow() && QApplication::focusWidget() == filter; }))
      << "active " << form.isActiveWindow() << ", focus in "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none") << ", "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "no window");
  filter->clear();

  // Keys typed after each copy land in the box that had the focus before it.
  form.controls().actCopyPlainCB->trigger();
  EXPECT_FALSE(form.progressDialog()->isVisible());
  typeAndSee("ab");
  form.controls().actCopyFormattedCB->trigger();
  typeAndSee("cd");
  EXPECT_EQ(filter->text(), "abcd");
  form.close();
}

// Print Setup's "Print to File (PDF)", chosen with keys in its dialog, is where the Print
// button of each report preview prints: the preview's Print is enabled for it, a real click
// and Enter in the print dialog write a PDF that the outside readers accept.
TEST_F(ReportPreviewUnderX, PrintsToTheFileChosenInPrintSetup) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf", "xdotool");
  const fs::path folder = m_temp / "list me";
  test::writeFile(folder / "café;x.txt", "x");
  fs::create_directories(folder / "sub");
  TForm1& form = windowListing(folder);
  const fs::path printed = m_temp / "printed";
  fs::create_directories(printed);

  const struct {
    const char* output;
    const char* expected;
    std::function<void()> open;
  } cases[] = {
      {"PDF list", "..café;x.txt",
       [&] {
         form.controls().cbExportType->setCurrentIndex(5);
         form.controls().btnPreview->click();
       }},
      {"summary report", "sub", [&] { form.controls().puReport->actions().at(0)->trigger(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const fs::path pdf = printed / (std::string(c.output) + ".pdf");
    {
      // The printer list ends with the file; its name typed over whatever the box held.
      const test::WhenShown setup(
          [&](QWidget& dialog) {
            xdotoolOn(dialog, "key --clearmodifiers End Tab ctrl+a");
            runCommand("xdotool type --delay 2 " + test::shellQuoted(pdf));
            runCommand("xdotool key --clearmodifiers Return");
          },
          test::WhenShown::windowOf<TPrinterSetupDialog>());
      form.controls().actPrintSetup->trigger();
      ASSERT_EQ(setup.shownClass(), "foliant::TPrinterSetupDialog");
    }

    const test::WhenShown printDialog([](QWidget& dialog) { xdotoolOn(dialog, "key --clearmodifiers Return"); },
                                      test::WhenShown::windowOf<QPrintDialog>());
    bool printEnabled = false;
    const test::WhenShown preview(
        [&](QWidget& window) {
          printEnabled = printFromPreview(window, static_cast<TReportPreviewForm&>(window).button(ptPrint), pdf);
        },
        test::WhenShown::windowOf<TReportPreviewForm>());
    c.open();
    ASSERT_EQ(preview.shownClass(), "foliant::TReportPreviewForm");
    EXPECT_TRUE(printEnabled);
    EXPECT_EQ(printDialog.shownClass(), "QPrintDialog");
    expectPdfReadersAccept(pdf, c.expected);
  }
  form.close();
}

// In a fresh home on a machine without printers, every preview prints from the start: its
// Print is enabled before Print Setup was ever opened, and the print dialog, answered with
// Enter, writes the PDF file that Print Setup names (here in the home folder). It used to
// be greyed in the report previews until Print Setup was answered with OK, and the grid
// preview's print dialog proposed "print.pdf" in the working folder.
TEST_F(PrintUnderX, EveryPreviewPrintsFromTheStartToTheFileThatPrintSetupNames) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "qpdf", "xdotool");
  ASSERT_TRUE(QtPrinter::installedPrinters().empty()) << "the test's CUPS_SERVER leads nowhere";
  const fs::path folder = m_temp / "list me";
  test::writeFile(folder / "café;x.txt", "x");
  fs::create_directories(folder / "sub");
  TForm1& form = windowListing(folder);
  const fs::path pdf = m_temp / "home" / "FoliantPro.pdf";

  const struct {
    const char* output;
    const char* expected;
    std::function<void()> open;
    std::function<QPushButton*(QWidget& window)> print;
  } cases[] = {
      {"grid preview", "..café;x.txt", [&] { form.controls().actPrintPreview->trigger(); },
       [](QWidget& window) { return static_cast<TGridPreviewDialog&>(window).printButton(); }},
      {"PDF list", "..café;x.txt",
       [&] {
         form.controls().cbExportType->setCurrentIndex(5);
         form.controls().btnPreview->click();
       },
       [](QWidget& window) { return static_cast<TReportPreviewForm&>(window).button(ptPrint); }},
      {"summary report", "sub", [&] { form.controls().puReport->actions().at(0)->trigger(); },
       [](QWidget& window) { return static_cast<TReportPreviewForm&>(window).button(ptPrint); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    fs::remove(pdf);
    const test::WhenShown printDialog([](QWidget& dialog) { xdotoolOn(dialog, "key --clearmodifiers Return"); },
                                      test::WhenShown::windowOf<QPrintDialog>());
    bool printEnabled = false;
    const test::WhenShown preview([&](QWidget& window) { printEnabled = printFromPreview(window, c.print(window), pdf); },
        [](const QWidget& window) {
          return qobject_cast<const TGridPreviewDialog*>(&window) || qobject_cast<const TReportPreviewForm*>(&window);
        });
    c.open();
    ASSERT_FALSE(preview.shownClass().isEmpty());
    EXPECT_TRUE(printEnabled);
    EXPECT_EQ(printDialog.shownClass(), "QPrintDialog");
    expectPdfReadersAccept(pdf, c.expected);
  }
  // Print Setup shows the file printed to.
  const TPrinterSetup setup = form.printers().current();
  EXPECT_TRUE(setup.toFile);
  EXPECT_EQ(setup.file, pdf);
  EXPECT_FALSE(fs::exists(fs::current_path() / "print.pdf"));
  form.close();
}

// Printing a long list runs in the print's own window while the main window keeps
// answering; its Cancel, clicked through the X server while page 5 is printed, stops the
// job before the next page, and no file is left: neither the PDF nor a part of it.
TEST_F(PrintUnderX, CancelDuringALongPrintStopsItAndLeavesNoFile) {
  FOLIANT_REQUIRE_TOOLS("xdotool");
  const fs::path folder = m_temp / "list me";
  for (int i = 0; i < 600; ++i)
    test::writeFile(folder / ("file " + std::to_string(i) + ".txt"), "x");
  TForm1& form = windowListing(folder);
  const fs::path printed = m_temp / "printed";
  fs::create_directories(printed);
  const fs::path pdf = printed / "list.pdf";
  form.printers().choose({.printerName = {}, .toFile = true, .file = pdf});

  TGridPrinter& grid = form.findChild<TFormOutputs*>()->gridPrinter();
  test::Gate gate;
  std::atomic<int> pagesDone = 0;
  const std::thread::id window = std::this_thread::get_id();
  grid.Events().OnPrintPageDone = [&](Canvas&, int, int, int, int, int) {
    if (std::this_thread::get_id() != window && ++pagesDone == 5)
      gate.wait();
  };
  int pagesAtCancel = -1;
  bool mainWindowAnswered = false;
  const test::WhenShown job(
      [&](QWidget& shown) {
        auto& dialog = static_cast<TPrintJobDialog&>(shown);
        EXPECT_TRUE(gate.waitUntilReached());
        const QString pageFiveOfAll = QString("Printing page 5 of %1").arg(grid.PrintPageCount());
        EXPECT_GT(grid.PrintPageCount(), 5);
        EXPECT_TRUE(test::waitUntil([&] { return dialog.pageLabel()->text() == pageFiveOfAll; }));
        // The main window repaints while the job is held.
        form.controls().StatusBar1->repaint();
        mainWindowAnswered = true;
        clickThroughX(*dialog.cancelButton());
        EXPECT_TRUE(test::waitUntil([&] { return !dialog.cancelButton()->isEnabled(); }));
        pagesAtCancel = pagesDone;
        gate.open();
      },
      test::WhenShown::windowOf<TPrintJobDialog>());
  form.controls().actPrint->trigger();
  ASSERT_EQ(job.shownClass(), "foliant::TPrintJobDialog");
  EXPECT_TRUE(mainWindowAnswered);
  EXPECT_EQ(pagesAtCancel, 5);
  EXPECT_EQ(pagesDone, 5);
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(fs::is_empty(printed)) << fs::directory_iterator(printed)->path();
  grid.Events().OnPrintPageDone = nullptr;
  form.close();
}
