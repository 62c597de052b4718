// Printing report pages on the in-memory printer: the pages placed on the paper, page
// ranges, the print dialog's answer, orientation, scaling to another paper, and a job that
// fails half-way.
#include "ReportTestSupport.h"

#include "platform/base/TextMeasurer.h"
#include "platform/gfx/EmfFormatError.h"
#include "platform/print/FakePrinter.h"
#include "report/IReportUi.h"
#include "report/ReportError.h"
#include "report/TReportPreview.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace foliant {
namespace {

using testing::readPage;

// The print dialog and busy cursor, scripted.
class ScriptedUi final : public IReportUi {
public:
  // Counts the call and records how many pages were offered. The hook then gets the printer before
  // the answer is returned, so a test can change the paper as if the user had done so in the
  // dialog.
  std::optional<TPageRange> ChoosePrintRange(Printer& printer, int pageCount) override {
    ++dialogs;
    dialogPageCount = pageCount;
    if (onDialog)
      onDialog(printer);
    return answer;
  }
  void ShowPreview(TGDIPages&) override { ++previews; }
  void ShowBusy(bool on) override { busy.push_back(on); }

  // The default {1, 0} means every page: a last page of 0 runs to the end, as the {2, 0} case
  // shows by printing 2 to 5.
  std::optional<TPageRange> answer = TPageRange{1, 0};
  std::function<void(Printer&)> onDialog;
  int dialogs = 0;
  int dialogPageCount = 0;
  int previews = 0;
  // Each ShowBusy call in order, so {true, false} means the busy cursor was shown once and then
  // cleared once.
  std::vector<bool> busy;
};

// A printer whose paper jams when page `jamAt` is started.
class JammingPrinter final : public Printer {
public:
  // Holds a reference, so the wrapped printer must outlive this one. Every call except newPage is
  // passed straight through.
  JammingPrinter(FakePrinter& inner, int jamAt) : m_inner(inner), m_jamAt(jamAt) {}
  std::string name() const override { return m_inner.name(); }
  PrinterCaps caps() const override { return m_inner.caps(); }
  void setOrientation(PrinterOrientation o) override { m_inner.setOrientation(o); }
  PrinterOrientation orientation() const override { return m_inner.orientation(); }
  void setPaperSize(PaperSize p) override { m_inner.setPaperSize(p); }
  void setJobName(const std::string& n) override { m_inner.setJobName(n); }
  std::string jobName() const override { return m_inner.jobName(); }
  void beginDoc() override { m_inner.beginDoc(); }
  void newPage() override {
    // Throws before the wrapped printer moves on, so it has started only the pages before jamAt
    // when the job fails.
    if (m_inner.pageNumber() + 1 == m_jamAt)
      throw PrinterError("Paper jam");
    m_inner.newPage();
  }
  void endDoc() override { m_inner.endDoc(); }
  void abort() override { m_inner.abort(); }
  bool printing() const override { return m_inner.printing(); }
  int pageNumber() const override { return m_inner.pageNumber(); }
  Canvas& canvas() override { return m_inner.canvas(); }
  void drawPage(const EmfReader& page, const Rect& target) override { m_inner.drawPage(page, target); }

private:
  FakePrinter& m_inner;
  int m_jamAt;
};

class ReportPrinting : public ::testing::Test {
protected:
  // Every test measures against the same 96-DPI reference screen.
  ReportPrinting() { setReferenceScreenDpi(96); }

  // Page i holds "Text of page i".
  void layOut(TGDIPages& report, int pages) {
    // The caption becomes the print job's name, as the first test checks.
    report.SetDocumentCaption("Directory list");
    report.BeginDocument();
    for (int page = 1; page <= pages; ++page) {
      if (page > 1)
        report.OpenNewPage();
      report.WriteText("Text of page " + std::to_string(page));
    }
    report.EndDocument();
  }
  // The numbers of the report pages that the last job printed, in order.
  std::vector<int> printedPages() const {
    std::vector<int> numbers;
    // Reads the pages the printer received. A text counts only if it starts with the 13-character
    // prefix "Text of page ", and the number after the prefix is the page number.
    for (const auto& bytes : printer.pages())
      for (const testing::PageText& t : readPage(bytes).texts)
        if (t.text.rfind("Text of page ", 0) == 0)
          numbers.push_back(std::stoi(t.text.substr(13)));
    return numbers;
  }

  FakePrinter printer;
  // Bound to the fixture's printer. The report gets no user interface until a test calls
  // SetUserInterface.
  TGDIPages report{&printer};
  ScriptedUi ui;
};

TEST_F(ReportPrinting, EachPageIsPlacedOnTheWholePaper) {
  layOut(report, 3);
  report.SetUserInterface(&ui);
  // An explicit range needs no dialog, as dialogs stays 0, but the busy cursor is still shown and
  // cleared around the job.
  EXPECT_TRUE(report.PrintPageRange(1, 0));
  EXPECT_EQ(printedPages(), (std::vector<int>{1, 2, 3}));
  const PrinterCaps caps = printer.caps();
  ASSERT_EQ(printer.placements().size(), 3u);
  for (const FakePrinter::Placement& p : printer.placements()) {
    EXPECT_EQ(p.target, caps.paperRect()); // page pixel (0, 0) on the paper's corner, unscaled
    EXPECT_EQ(p.pageSize, (Size{caps.paperWidthPx, caps.paperHeightPx}));
  }
  EXPECT_EQ(printer.lastJobName(), "Directory list");
  EXPECT_EQ(ui.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(ui.dialogs, 0);
}

TEST_F(ReportPrinting, PageRangesOfAFivePageDocument) {
  layOut(report, 5);
  const struct {
    int first, last;
    bool printed;
    std::vector<int> pages;
  } cases[] = {
      {2, 0, true, {2, 3, 4, 5}}, {4, 9, true, {4, 5}}, {0, 1, true, {1}}, {5, 5, true, {5}},
      {-1, -1, true, {1, 2, 3, 4, 5}}, // no user interface to ask: every page
      {6, 0, false, {}}, {3, 2, false, {}}, {1, -4, false, {}},
  };
  int jobs = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(report.PrintPageRange(c.first, c.last), c.printed) << c.first << ".." << c.last;
    if (c.printed) {
      ++jobs;
      EXPECT_EQ(printedPages(), c.pages) << c.first << ".." << c.last;
    }
    EXPECT_EQ(printer.finishedJobs(), jobs); // an empty range starts no job
  }
  // PagesToPrint maps a 1-based range onto 0-based indexes: {-7, 3} of 10 pages becomes indexes 0
  // to 2. Any range over 0 pages gives nothing.
  EXPECT_EQ(PagesToPrint({1, 0}, 0), std::nullopt);
  EXPECT_EQ(PagesToPrint({-7, 3}, 10), (TPageIndexRange{0, 2}));
}

TEST_F(ReportPrinting, ThePrintDialogChoosesThePagesAndCancelIsSilent) {
  layOut(report, 5);
  report.SetUserInterface(&ui);
  ui.answer = TPageRange{2, 3};
  // -1, -1 asks the dialog, which is offered all 5 pages, and its answer picks the pages.
  EXPECT_TRUE(report.PrintPageRange(-1, -1));
  EXPECT_EQ(ui.dialogPageCount, 5);
  EXPECT_EQ(printedPages(), (std::vector<int>{2, 3}));

  ui.answer = std::nullopt;
  ui.busy.clear();
  // Cancelling returns false without starting or aborting a job. The busy cursor is never shown,
  // because the dialog comes first.
  EXPECT_FALSE(report.PrintPageRange(-1, -1));
  EXPECT_EQ(ui.dialogs, 2);
  EXPECT_EQ(printer.finishedJobs(), 1);
  EXPECT_EQ(printer.abortedJobs(), 0);
  EXPECT_TRUE(ui.busy.empty());
}

TEST_F(ReportPrinting, WithoutAPrinterNothingIsPrinted) {
  // A report built with no printer throws ReportError when asked to print.
  TGDIPages screenReport;
  layOut(screenReport, 2);
  try {
    screenReport.PrintPageRange(1, 0);
    FAIL() << "printed without a printer";
  } catch (const ReportError& e) {
    EXPECT_STREQ(e.what(), "No printer driver is currently installed.");
  }
}

TEST_F(ReportPrinting, AFailureHalfWayAbortsTheWholeJob) {
  JammingPrinter jamming(printer, 3);
  TGDIPages jammed(&jamming);
  layOut(jammed, 4);
  jammed.SetUserInterface(&ui);
  // The jam is thrown at page 3 of 4. The job is aborted, not finished, so the printer keeps none
  // of its pages, and the busy cursor is still cleared.
  EXPECT_THROW(jammed.PrintPageRange(1, 0), PrinterError);
  EXPECT_FALSE(printer.printing());
  EXPECT_EQ(printer.abortedJobs(), 1);
  EXPECT_EQ(printer.finishedJobs(), 0);
  EXPECT_TRUE(printer.pages().empty());
  EXPECT_EQ(ui.busy, (std::vector<bool>{true, false}));

  // A stored page that cannot be read stops the job the same way.
  layOut(report, 3);
  const std::vector<std::uint8_t> damaged{1, 2, 3, 4};
  // Puts unreadable bytes in place of the page at index 1. Reading it throws EmfFormatError, and
  // that also aborts the job: this is the second abort on the same printer, since the jamming
  // printer wrapped it.
  report.StorePageMetafile(1, damaged);
  EXPECT_THROW(report.PrintPageRange(1, 0), EmfFormatError);
  EXPECT_EQ(printer.abortedJobs(), 2);
  EXPECT_EQ(printer.finishedJobs(), 0);
}

// The job prints on turned paper; the printer keeps the orientation set up for it, so the
// next print of the grid is not landscape because a report was.
TEST_F(ReportPrinting, ALandscapeDocumentPrintsOnTurnedPaperAndLeavesThePrinterAsSetUp) {
  report.SetOrientation(PrinterOrientation::Landscape);
  layOut(report, 2);
  // The report's orientation is kept by the report itself and is not put into the printer before
  // printing.
  ASSERT_EQ(printer.orientation(), PrinterOrientation::Portrait);
  EXPECT_TRUE(report.PrintPageRange(1, 0));
  EXPECT_EQ(printer.orientation(), PrinterOrientation::Portrait);
  ASSERT_EQ(printer.placements().size(), 2u);
  // The target is 6916 + 100 = 7016 wide and 4861 + 100 = 4961 high, the same as the landscape
  // page, so the page lands on the turned paper unscaled.
  EXPECT_EQ(printer.placements()[0].target, (Rect{-100, -100, 6916, 4861}));
  EXPECT_EQ(printer.placements()[0].pageSize, (Size{7016, 4961}));
}

TEST_F(ReportPrinting, PagesLaidOutForOtherPaperAreStretchedOntoThisOne) {
  layOut(report, 2);
  report.SetUserInterface(&ui);
  // The pages are laid out for the paper in use at layout time, and the dialog switches the paper
  // only afterwards.
  ui.onDialog = [](Printer& p) { p.setPaperSize(PaperSize::Letter); };
  EXPECT_TRUE(report.PrintPageRange(-1, -1));
  const Rect letter = printer.caps().paperRect();
  EXPECT_EQ(letter, (Rect{-100, -100, 5000, 6500}));
  for (const FakePrinter::Placement& p : printer.placements()) {
    EXPECT_EQ(p.target, letter);
    // A page of 4961 by 7016 is stretched onto a target of 5100 by 6600, each axis by its own
    // factor.
    EXPECT_EQ(p.pageSize, (Size{4961, 7016}));
  }
}

TEST_F(ReportPrinting, ScreenResolutionPagesAreStretchedOntoThePaper) {
  // Forcing screen resolution records the pages at 96 DPI, 794 by 1123 pixels. Printing still
  // stretches them onto the whole paper.
  report.SetForceScreenResolution(true);
  layOut(report, 1);
  ASSERT_EQ(report.Page(0).DpiX, 96);
  EXPECT_TRUE(report.PrintPageRange(1, 1));
  EXPECT_EQ(printer.placements()[0].target, printer.caps().paperRect());
  EXPECT_EQ(printer.placements()[0].pageSize, (Size{794, 1123}));
}

TEST_F(ReportPrinting, TheJobIsNamedAfterTheCaptionElseTheProgram) {
  layOut(report, 1);
  // With an empty caption, the job is named after the application title.
  report.SetDocumentCaption("");
  report.SetApplicationTitle("FoliantPro");
  report.PrintPageRange(1, 0);
  EXPECT_EQ(printer.lastJobName(), "FoliantPro");
}

TEST_F(ReportPrinting, ThePreviewsPrintCommandClosesThePreviewWhenPagesWentOut) {
  layOut(report, 3);
  report.SetUserInterface(&ui);
  TReportPreview preview(report, 96);
  int closes = 0;
  preview.OnClose = [&] { ++closes; };
  // The preview's menu entry at index 6 is enabled while the report has a user interface.
  EXPECT_TRUE(preview.Menu()[6].Enabled);
  ui.answer = std::nullopt;
  preview.PreviewCommand(ptPrint);
  // A cancelled print keeps the preview open. Only a job that printed pages closes it, and only
  // once.
  EXPECT_EQ(closes, 0);
  ui.answer = TPageRange{3, 3};
  preview.PreviewCommand(ptPrint);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(printedPages(), (std::vector<int>{3}));
}

TEST_F(ReportPrinting, ThePreviewWindowComesFromTheUserInterface) {
  layOut(report, 1);
  // Without a user interface there is no preview window, so ShowPreview throws.
  EXPECT_THROW(report.ShowPreview(), std::logic_error);
  EXPECT_FALSE(report.ExportPdfFile("x.pdf", false, false)); // no exporter
  report.SetUserInterface(&ui);
  report.ShowPreview();
  EXPECT_EQ(ui.previews, 1);
}

} // namespace
} // namespace foliant
