// The grid's print preview window, headless: paging, printing, and a page as pixels.
#include "ImageCompare.h"

#include "../../gridout/GridPrintTestSupport.h"
#include "app/gridpreview/TGridPreviewDialog.h"
#include "tests/support/EventGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <filesystem>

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

// Laid out on a worker, the pages come when the window says so: the page and the buttons
// wait meanwhile, and the paint after it lays out nothing again.
TEST_F(GridPreview, LaysThePagesOutOnAWorkerAndShowsThemWhenDone) {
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
  EXPECT_FALSE(dialog.nextButton()->isEnabled());
  EXPECT_FALSE(dialog.printButton()->isEnabled());
  ASSERT_TRUE(finished.wait(test::kEventGuardMs));
  EXPECT_FALSE(dialog.layingOut());
  EXPECT_EQ(layouts, 1);
  (void)dialog.renderPage(QSize(210, 297));
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(dialog.pageCount(), 3);
  EXPECT_EQ(dialog.currentPage(), 2);
  EXPECT_TRUE(dialog.nextButton()->isEnabled());
  EXPECT_TRUE(dialog.printButton()->isEnabled());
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

TEST_F(GridPreview, AFailingPrinterIsReportedAndTheJobAborted) {
  dialog.show();
  printer.Events().OnPrintPageDone = [&](Canvas&, int, int, int, int, int) { paper.failNext(true); };
  dialog.printButton()->click();
  EXPECT_EQ(paper.abortedJobs(), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(dialog.isVisible());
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
