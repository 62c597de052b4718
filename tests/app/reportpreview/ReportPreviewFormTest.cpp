// The modal preview window and the print dialog, offscreen.
#include "PreviewTestReport.h"

#include "app/reportpreview/TReportPreviewForm.h"
#include "app/reportpreview/TReportPreviewUi.h"
#include "app/reportpreview/TReportPreviewView.h"
#include "platform/print/FakePrinter.h"
#include "report/IReportPdfExporter.h"
#include "report/PreviewGeometry.h"
#include "tests/support/WindowWatch.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>

namespace foliant {
namespace {

// Records the arguments of each export call instead of writing a file, so a test can check what
// the form passed; "unset" tells a call with an empty name apart from no call at all.
class CountingExporter final : public IReportPdfExporter {
public:
  bool ExportPdfFile(TGDIPages&, const std::string& fileName, bool showError, bool launch) override {
    ++calls;
    lastName = fileName;
    lastShowError = showError;
    lastLaunch = launch;
    return true;
  }
  int calls = 0;
  std::string lastName = "unset";
  bool lastShowError = false;
  bool lastLaunch = false;
};

using test::WhenShown;

// Each test builds its own form over the three-page report that PreviewTestReport's constructor
// writes.
class PreviewForm : public testing::PreviewTestReport {};

TEST_F(PreviewForm, ButtonsAreTheMenuCommandsInAColumn) {
  TReportPreviewForm form(report());
  const struct {
    int tag;
    const char* caption;
    int top;
    int height;
  } buttons[] = {
      {ptNextPage, "&Next page", 48, 48},      {ptPreviousPage, "&Previous page", 100, 48},
      {ptGotoPage, "&Go to Page...", 152, 32}, {ptZoom, "&Zoom...", 200, 32},
      {ptBookmarks, "&Bookmarks", 248, 32},     {ptCopyPageText, "Copy Page as &Text", 296, 32},
      {ptPrint, "P&rint", 332, 60},             {ptPdfExport, "PDF &Export", 396, 32},
      {ptClose, "&Close", 444, 48},
  };
  // Each button sits 4 pixels in from both sides of the panel, so its width is kPanelWidth - 8.
  // The tops and heights leave gaps of 4 or 16 pixels: Next page ends at 48 + 48 = 96 and Previous
  // page starts at 100.
  for (const auto& b : buttons) {
    const QPushButton* button = form.button(b.tag);
    ASSERT_NE(button, nullptr) << b.caption;
    EXPECT_EQ(button->text(), b.caption);
    EXPECT_EQ(button->geometry(), QRect(4, b.top, TReportPreviewForm::kPanelWidth - 8, b.height)) << b.caption;
  }
  EXPECT_TRUE(form.button(ptPrint)->isDefault());
  // Neither a printer nor a PDF exporter is set on the fixture's report, so Print and PDF Export
  // start disabled.
  EXPECT_FALSE(form.button(ptPrint)->isEnabled());     // no printer
  EXPECT_FALSE(form.button(ptPdfExport)->isEnabled()); // no PDF exporter
  EXPECT_TRUE(form.button(ptBookmarks)->isEnabled());
  EXPECT_EQ(form.windowTitle(), "Preview test");
  EXPECT_EQ(form.pageLabel().text(), "Page 1 / 3");
  EXPECT_EQ(form.pageLabel().geometry(), QRect(4, 24, TReportPreviewForm::kPanelWidth - 12, 24));
}

// The form should be as high as the work area less 64, with its width taken from the page's
// proportions. If that width would not fit, the form must be maximized instead; otherwise it is
// centred, within a pixel for rounding.
TEST_F(PreviewForm, OpensAsHighAsTheWorkAreaWithThePagesProportions) {
  TReportPreviewForm form(report());
  form.placeOnScreen();
  const QRect work = form.screen()->availableGeometry();
  const int height = work.height() - 64;
  const int width = PreviewFormWidth(height, report().PageSizeMm());
  if (width > work.width()) {
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
  } else {
    EXPECT_EQ(form.size(), QSize(width, height));
    EXPECT_NEAR(form.geometry().center().x(), work.center().x(), 1);
  }
}

// Previous is disabled on page 1, and Next becomes disabled once two clicks reach the last of the
// three pages.
TEST_F(PreviewForm, NavigationButtonsFollowThePage) {
  TReportPreviewForm form(report());
  form.show();
  EXPECT_FALSE(form.button(ptPreviousPage)->isEnabled());
  QTest::mouseClick(form.button(ptNextPage), Qt::LeftButton);
  EXPECT_EQ(form.pageLabel().text(), "Page 2 / 3");
  EXPECT_TRUE(form.button(ptPreviousPage)->isEnabled());
  QTest::mouseClick(form.button(ptNextPage), Qt::LeftButton);
  EXPECT_EQ(form.pageLabel().text(), "Page 3 / 3");
  EXPECT_FALSE(form.button(ptNextPage)->isEnabled());
  EXPECT_EQ(form.view().preview().ZoomStatus(), zsPageFit); // shown fitted to the page
}

TEST_F(PreviewForm, ASubmenuButtonOpensItsMenuUnderIt) {
  TReportPreviewForm form(report());
  form.show();
  // The Zoom button opens its menu modally, so the click only returns once this watcher has picked
  // "50 %" and closed the popup.
  const WhenShown choose50(
      [](QWidget& window) {
        auto& popup = static_cast<QMenu&>(window);
        for (QAction* action : popup.actions())
          if (action->text() == "50 %")
            popup.setActiveAction(action), action->trigger(), popup.close();
      },
      WhenShown::windowOf<QMenu>());
  QTest::mouseClick(form.button(ptZoom), Qt::LeftButton);
  EXPECT_EQ(form.view().preview().Zoom(), 50);
}

TEST_F(PreviewForm, PdfExportGoesToTheExporterAndEscapeCloses) {
  CountingExporter exporter;
  // The exporter is set before the form is built, since the PDF Export button's enabled state
  // depends on it.
  report().SetPdfExporter(&exporter);
  TReportPreviewForm form(report());
  form.show();
  ASSERT_TRUE(form.button(ptPdfExport)->isEnabled());
  QTest::mouseClick(form.button(ptPdfExport), Qt::LeftButton);
  EXPECT_EQ(exporter.calls, 1);
  // The form passes an empty file name and asks for errors to be shown and the file launched.
  EXPECT_EQ(exporter.lastName, "");
  EXPECT_TRUE(exporter.lastShowError && exporter.lastLaunch);
  QTest::keyClick(&form.view(), Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

// ShowPreview blocks in the modal window. The watcher reads the title and zoom status and then
// clicks Close, which is what lets ShowPreview return.
TEST_F(PreviewForm, ShowPreviewRunsTheModalWindowUntilClose) {
  TReportPreviewUi ui;
  report().SetUserInterface(&ui);
  QString title;
  int zoomStatus = -1;
  const WhenShown preview(
      [&](QWidget& window) {
        auto& form = static_cast<TReportPreviewForm&>(window);
        title = form.windowTitle();
        zoomStatus = form.view().preview().ZoomStatus();
        form.button(ptClose)->click();
      },
      WhenShown::windowOf<TReportPreviewForm>());
  report().ShowPreview();
  EXPECT_EQ(preview.shownClass().toStdString(), "foliant::TReportPreviewForm");
  EXPECT_EQ(title, "Preview test");
  EXPECT_EQ(zoomStatus, zsPageFit);
}

TEST_F(PreviewForm, ThePrintDialogCancelsSilentlyOrPrintsItsRange) {
  FakePrinter printer;
  // A separate two-page document on a FakePrinter, so that printing can be counted.
  TGDIPages printable(&printer);
  printable.BeginDocument();
  printable.WriteText("one");
  printable.OpenNewPage();
  printable.WriteText("two");
  printable.EndDocument();
  TReportPreviewUi ui;
  printable.SetUserInterface(&ui);

  {
    const WhenShown cancel([](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); },
                           WhenShown::windowOf<QPrintDialog>());
    // A rejected dialog makes PrintPageRange return false without finishing any job; an accepted
    // one prints both pages.
    EXPECT_FALSE(printable.PrintPageRange(-1, -1));
    EXPECT_EQ(printer.finishedJobs(), 0);
  }
  const WhenShown print([](QWidget& dialog) { static_cast<QDialog&>(dialog).accept(); },
                        WhenShown::windowOf<QPrintDialog>());
  EXPECT_TRUE(printable.PrintPageRange(-1, -1));
  EXPECT_EQ(printer.pages().size(), 2u);

  // ChosenRange turns the dialog's page range 2 to 4 into {2, 4}, and "all pages" into {1, 0}.
  QPrinter chosen;
  chosen.setPrintRange(QPrinter::PageRange);
  chosen.setFromTo(2, 4);
  EXPECT_EQ(TReportPreviewUi::ChosenRange(chosen), (TPageRange{2, 4}));
  chosen.setPrintRange(QPrinter::AllPages);
  EXPECT_EQ(TReportPreviewUi::ChosenRange(chosen), (TPageRange{1, 0}));
}

} // namespace
} // namespace foliant
