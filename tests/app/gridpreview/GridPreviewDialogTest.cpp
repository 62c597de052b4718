// The grid's print preview window, headless: paging, printing, and a page as pixels.
#include "ImageCompare.h"

#include "../../gridout/GridPrintTestSupport.h"
#include "app/gridpreview/TGridPreviewDialog.h"
#include "app/printing/TPrintJobDialog.h"
#include "platform/gfx/MeasuringCanvas.h"
#include "tests/support/EventGuard.h"
#include "tests/support/Gate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace foliant {
namespace {

namespace fs = std::filesystem;

class GridPreview : public ::testing::Test {
protected:
  GridPreview() : printer(grid), dialog(printer, paper) {
    test::fillGrid(grid, 3, 150);
    grid.PrintSettings() = TPrintSettings::StagingGridDefaults();
    printer.SetPrintTime(test::fixedPrintTime());
    dialog.PrinterSetup = [this](Printer&) { ++setups; return acceptSetup; };
    dialog.ShowError = [this](const std::string& m) { errors.push_back(m); };
    dialog.preparePreview();
    (void)dialog.renderPage(QSize(210, 297)); // the first paint counts the pages
  }

  TCellGrid grid;
  TGridPrinter printer;
  FakePrinter paper;
  TGridPreviewDialog dialog;
  int setups = 0;
  bool acceptSetup = true;
  std::vector<std::string> errors;
};

TEST_F(GridPreview, StepsThroughThePages) {
  EXPECT_EQ(dialog.windowTitle(), "Preview");
  ASSERT_EQ(dialog.pageCount(), 3);
  EXPECT_EQ(dialog.currentPage(), 1);
  EXPECT_FALSE(dialog.previousButton()->isEnabled());
  EXPECT_TRUE(dialog.nextButton()->isEnabled());
  dialog.nextButton()->click();
  dialog.nextButton()->click();
  EXPECT_EQ(dialog.currentPage(), 3);
  EXPECT_FALSE(dialog.nextButton()->isEnabled());
  EXPECT_TRUE(dialog.previousButton()->isEnabled());
  dialog.previousButton()->click();
  EXPECT_EQ(dialog.currentPage(), 2);
}

// Home and End reach the first and the last page at once, with Ctrl too, wherever the
// focus is in the window.
TEST_F(GridPreview, HomeAndEndTurnToTheFirstAndTheLastPage) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int page;
  };
  dialog.show();
  dialog.nextButton()->setFocus();
  for (const Case& c : {Case{Qt::Key_End, Qt::NoModifier, 3}, Case{Qt::Key_Home, Qt::NoModifier, 1},
                        Case{Qt::Key_End, Qt::ControlModifier, 3}, Case{Qt::Key_Home, Qt::ControlModifier, 1}}) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, c.key, c.modifiers);
    EXPECT_EQ(dialog.currentPage(), c.page) << "key " << c.key << " modifiers " << c.modifiers.toInt();
    EXPECT_EQ(dialog.nextButton()->isEnabled(), c.page < 3);
    EXPECT_EQ(dialog.previousButton()->isEnabled(), c.page > 1);
  }
}

// Laid out on a worker, the pages come without holding up the window, "Laying out the
// pages..." standing beside the buttons meanwhile; the paint after it lays out nothing again.
TEST_F(GridPreview, LaysThePagesOutOnAWorker) {
  std::atomic<int> layouts = 0;
  printer.Events().OnPrintSetColumnWidth = [&](int col, int&) {
    if (col == 0)
      ++layouts;
  };
  printer.InvalidateLayout();
  dialog.nextButton()->click(); // page 2 of the old layout
  dialog.show();
  QSignalSpy finished(&dialog, &TGridPreviewDialog::layoutFinished);
  dialog.startLayout();
  EXPECT_TRUE(dialog.layingOut());
  EXPECT_TRUE(dialog.layoutStatus()->isVisible());
  EXPECT_EQ(dialog.layoutStatus()->text(), "Laying out the pages...");
  ASSERT_TRUE(finished.wait(test::kEventGuardMs));
  EXPECT_FALSE(dialog.layingOut());
  EXPECT_FALSE(dialog.layoutStatus()->isVisible());
  EXPECT_EQ(layouts, 1);
  (void)dialog.renderPage(QSize(210, 297));
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(dialog.pageCount(), 3);
  EXPECT_EQ(dialog.currentPage(), 2);
  EXPECT_TRUE(dialog.nextButton()->isEnabled());
  EXPECT_TRUE(dialog.printButton()->isEnabled());
}

// A long list whose layout is held half-way by its worker: the first page is shown while
// the rest are laid out, Next and End go as far as the pages there are, and the page label
// shows no total. End pressed meanwhile meant the last page: once the layout is done the
// window is there, and the label shows "Page M of M".
TEST_F(GridPreview, ShowsTheFirstPageBeforeTheLayoutOfALongListIsDone) {
  test::fillGrid(grid, 3, 3000);
  printer.InvalidateLayout();
  test::Gate gate;
  const std::thread::id window = std::this_thread::get_id();
  printer.Events().OnPrintNewPage = [&](int row, bool&) {
    if (row == 400 && std::this_thread::get_id() != window && !gate.isOpen())
      gate.wait();
  };
  QSignalSpy shown(&dialog, &TGridPreviewDialog::pageShown);
  QSignalSpy finished(&dialog, &TGridPreviewDialog::layoutFinished);
  dialog.preparePreview();
  dialog.startLayout();
  dialog.show();
  ASSERT_TRUE(gate.waitUntilReached());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() > 0 && dialog.pageCount() > 1; }, test::kEventGuardMs));
  EXPECT_EQ(shown.first().at(0).toInt(), 1);
  EXPECT_TRUE(dialog.layingOut());
  EXPECT_TRUE(dialog.layoutStatus()->isVisible());
  const int laidOut = dialog.pageCount();
  EXPECT_EQ(laidOut, printer.PreviewPagesLaidOut());
  EXPECT_TRUE(dialog.nextButton()->isEnabled());
  EXPECT_TRUE(dialog.printButton()->isEnabled());
  EXPECT_EQ(dialog.pageLabel()->text(), "Page 1");
  QTest::keyClick(&dialog, Qt::Key_End);
  EXPECT_EQ(dialog.currentPage(), laidOut);
  EXPECT_FALSE(dialog.nextButton()->isEnabled());
  (void)dialog.renderPage(QSize(210, 297));
  EXPECT_EQ(shown.last().at(0).toInt(), laidOut);
  EXPECT_EQ(dialog.pageLabel()->text(), QString("Page %1").arg(laidOut));

  gate.open();
  ASSERT_TRUE(finished.wait(test::kEventGuardMs));
  EXPECT_FALSE(dialog.layoutStatus()->isVisible());
  const int pages = dialog.pageCount();
  EXPECT_GT(pages, laidOut);
  EXPECT_EQ(dialog.currentPage(), pages);
  EXPECT_FALSE(dialog.nextButton()->isEnabled());
  EXPECT_EQ(dialog.pageLabel()->text(), QString("Page %1 of %1").arg(pages));

  // Turning away from the end during a layout leaves the window where the user turned.
  dialog.changePageSetup([&] { grid.PrintSettings().RowSpacing = 40; });
  QTest::keyClick(&dialog, Qt::Key_End);
  QTest::keyClick(&dialog, Qt::Key_Home);
  ASSERT_TRUE(finished.wait(test::kEventGuardMs));
  EXPECT_EQ(dialog.currentPage(), 1);
  EXPECT_EQ(dialog.pageLabel()->text(), QString("Page 1 of %1").arg(dialog.pageCount()));
}

// A page setup change while the worker is half-way stops it, and the pages are laid out
// anew for the new setup.
TEST_F(GridPreview, APageSetupChangeDuringTheLayoutLaysThePagesOutAnew) {
  test::fillGrid(grid, 3, 3000);
  printer.InvalidateLayout();
  std::atomic<int> layouts = 0;
  std::atomic<bool> held = false;
  const std::thread::id window = std::this_thread::get_id();
  printer.Events().OnPrintSetColumnWidth = [&](int col, int&) {
    if (col == 0)
      ++layouts;
  };
  // The first worker waits half-way until the change has stopped its layout.
  printer.Events().OnPrintNewPage = [&](int row, bool&) {
    if (row == 400 && layouts == 1 && std::this_thread::get_id() != window && !held.exchange(true)) {
      EXPECT_TRUE(test::pollUntil([&] { return printer.PreviewPagesLaidOut() == 0; }));
    }
  };
  QSignalSpy finished(&dialog, &TGridPreviewDialog::layoutFinished);
  dialog.preparePreview();
  dialog.startLayout();
  ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, test::kEventGuardMs));
  dialog.changePageSetup([&] { grid.PrintSettings().RowSpacing = 40; });
  EXPECT_TRUE(dialog.layingOut());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.layingOut(); }, test::kEventGuardMs));
  EXPECT_EQ(layouts, 2);
  EXPECT_TRUE(printer.PreviewLayoutComplete());

  // As many pages as a layout of the new setup from the start.
  TGridPrinter fresh(grid);
  MeasuringCanvas canvas(paper.caps().device());
  fresh.DrawPreviewPage(canvas, paper.caps().pageRect());
  EXPECT_EQ(dialog.pageCount(), fresh.PrintPageCount());
  EXPECT_GT(dialog.pageCount(), 3000 / 50);
}

TEST_F(GridPreview, APageBeyondTheCountIsBroughtBack) {
  dialog.nextButton()->click();
  dialog.nextButton()->click();
  grid.SetRowCount(20); // now one page
  printer.InvalidateLayout();
  (void)dialog.renderPage(QSize(210, 297));
  EXPECT_EQ(dialog.pageCount(), 1);
  EXPECT_EQ(dialog.currentPage(), 1);
  EXPECT_FALSE(dialog.nextButton()->isEnabled());
}

TEST_F(GridPreview, PrintsEveryPageAndCloses) {
  dialog.show();
  grid.PrintSettings().Orientation = poPortrait;
  paper.setOrientation(PrinterOrientation::Landscape); // as chosen in the setup dialog
  dialog.printButton()->click();
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(paper.finishedJobs(), 1);
  EXPECT_FALSE(paper.pages().empty());
  EXPECT_EQ(paper.orientation(), PrinterOrientation::Landscape);
  EXPECT_EQ(grid.PrintSettings().Orientation, poPortrait); // restored after the print
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(GridPreview, ACancelledSetupPrintsNothingAndStays) {
  dialog.show();
  dialog.nextButton()->click();
  acceptSetup = false;
  dialog.printButton()->click();
  EXPECT_EQ(paper.finishedJobs() + paper.abortedJobs(), 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.currentPage(), 2);
}

// A long print runs on a worker in the print's own window, which keeps answering: it
// shows the page being printed, and its Cancel stops the job at the next page. The job is
// aborted (nothing kept), nothing is reported, and the preview stays on its page.
TEST_F(GridPreview, CancelStopsALongPrintAtTheNextPageAndKeepsNothing) {
  test::fillGrid(grid, 3, 3000);
  printer.InvalidateLayout();
  dialog.show();
  dialog.nextButton()->click();
  test::Gate gate;
  std::atomic<int> printed = 0;
  const std::thread::id window = std::this_thread::get_id();
  printer.Events().OnPrintPageDone = [&](Canvas&, int, int, int, int, int) {
    if (std::this_thread::get_id() != window && ++printed == 3)
      gate.wait();
  };
  QString shownWhileHeld;
  QString pageThreeOfAll;
  dialog.PrintJobOpening = [&](TPrintJobDialog& job) {
    QTimer::singleShot(0, &job, [&] {
      EXPECT_TRUE(gate.waitUntilReached());
      // The job counted its pages before the first: the window shows the total too.
      EXPECT_GT(printer.PrintPageCount(), 3);
      pageThreeOfAll = QString("Printing page 3 of %1").arg(printer.PrintPageCount());
      EXPECT_TRUE(QTest::qWaitFor([&] { return job.pageLabel()->text() == pageThreeOfAll; }, test::kEventGuardMs));
      shownWhileHeld = job.pageLabel()->text();
      job.cancelButton()->click();
      EXPECT_FALSE(job.cancelButton()->isEnabled());
      EXPECT_TRUE(job.isVisible()); // until the job has stopped
      gate.open();
    });
  };
  dialog.printButton()->click();
  EXPECT_EQ(shownWhileHeld, pageThreeOfAll);
  EXPECT_EQ(printed, 3);
  EXPECT_EQ(paper.finishedJobs(), 0);
  EXPECT_EQ(paper.abortedJobs(), 1);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.currentPage(), 2);
}

TEST_F(GridPreview, AFailingPrinterIsReportedAndTheJobAborted) {
  dialog.show();
  printer.Events().OnPrintPageDone = [&](Canvas&, int, int, int, int, int) { paper.failNext(true); };
  dialog.printButton()->click();
  EXPECT_EQ(paper.abortedJobs(), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(dialog.isVisible());
}

// A list too wide for the portrait paper is laid out on the paper turned, and the window
// shows it so: the paper spans the width of a square box, not its height. The printer keeps
// its orientation.
TEST_F(GridPreview, AWideListIsShownOnThePaperTurned) {
  test::fillGrid(grid, 14, 60);
  for (int c = 1; c < 14; ++c)
    for (int r = 1; r <= 60; ++r)
      grid.SetCell(c, r, "14/12/2026 17:09:53");
  printer.InvalidateLayout();
  dialog.show();
  QSignalSpy finished(&dialog, &TGridPreviewDialog::layoutFinished);
  dialog.startLayout();
  ASSERT_TRUE(finished.wait(test::kEventGuardMs));
  const QImage page = dialog.renderPage(QSize(400, 400)).convertToFormat(QImage::Format_Grayscale8);
  const auto firstInk = [&](bool across) {
    for (int i = 0; i < 400; ++i)
      if (qGray(page.pixel(across ? i : 200, across ? 200 : i)) < 250)
        return i;
    return 400;
  };
  EXPECT_LT(firstInk(true), 5) << "the paper's left edge at the box's";
  EXPECT_GT(firstInk(false), 40) << "the paper's top edge below the box's";
  EXPECT_TRUE(printer.PreviewPageTurned());
  EXPECT_EQ(paper.orientation(), PrinterOrientation::Portrait);
}

// The first page as the window shows it, against a stored picture of it.
TEST_F(GridPreview, DrawsTheGridTitleAndPageLine) {
  TPrintSettings& s = grid.PrintSettings();
  s.Title = ppTopLeft;
  s.TitleLines = {"File List", "/home/user/Documents"};
  s.HeaderFont.size = 18;
  s.PagePrefix = "Page ";
  s.PageNumSep = " of ";
  s.HeaderSize = s.FooterSize = s.LeftSize = s.RightSize = s.TitleSpacing = 10;
  const QImage page = dialog.renderPage(QSize(420, 594));
  EXPECT_EQ(dialog.pageCount(), 3);

  const fs::path artefacts = fs::path(FOLIANT_BINARY_DIR) / "tests" / "app" / "gridpreview" / "artefacts";
  fs::create_directories(artefacts);
  ASSERT_TRUE(page.save(QString::fromStdString((artefacts / "preview-page1.png").string())));
  const fs::path reference = fs::path(FOLIANT_SOURCE_DIR) / "tests" / "app" / "gridpreview" / "reference" / "preview-page1.png";
  if (std::getenv("FOLIANT_UPDATE_REFERENCE")) {
    ASSERT_TRUE(page.save(QString::fromStdString(reference.string())));
  }
  const QImage expected(QString::fromStdString(reference.string()));
  ASSERT_FALSE(expected.isNull()) << "no stored picture at " << reference;
  const test::ImageDifference d = test::compareImages(page, expected);
  EXPECT_LT(d.meanDifference, 4) << d.describe();
  EXPECT_LT(d.pixelsOff, 0.01) << d.describe();
  EXPECT_LE(d.inkRowMismatch, 3) << d.describe();
  EXPECT_LE(d.inkColumnMismatch, 3) << d.describe();

  // The page holds ink where the title, the grid and the page line go.
  const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
  const auto rows = test::inkProfile(grey, true);
  const auto inkBetween = [&](double from, double to) {
    for (int y = int(from * rows.size()); y < int(to * rows.size()); ++y)
      if (rows[static_cast<std::size_t>(y)])
        return true;
    return false;
  };
  EXPECT_TRUE(inkBetween(0.02, 0.08));  // title
  EXPECT_TRUE(inkBetween(0.3, 0.7));    // grid
  EXPECT_TRUE(inkBetween(0.93, 0.99));  // page line
}

} // namespace
} // namespace foliant
