/*
 * Lays out the Dir Tree's report pages with TGDIPages. Of gathers the title, counts and footer
 * from the scanned text and keeps a pointer to the caller's formatted lines. LayOutDirTreeReport
 * then sets the font, caption and orientation, begins the document, and defines the header and
 * footer. It writes the title, the lines and the bold totals between rules, and ends the document,
 * passing progress to the caller's callbacks.
 */
#include "output/dirtree/DirTreeReport.h"

#include "output/dirtree/DirTreeLines.h"
#include "platform/print/Printer.h"

namespace foliant {
namespace {

constexpr const char* kDocumentCaption = "DirTree";
constexpr const char* kPageNumberFormat = "Page %d of %d";
constexpr int kFooterFontSize = 10;
constexpr int kAtRightMargin = -1;

void DefineFooter(TGDIPages& report, const TDirTreeFooter& footer) {
  // PushLayout and PopLayout keep the footer's size, italic style and alignment out of the body
  // text.
  report.PushLayout();
  report.SetFontSize(kFooterFontSize);
  report.SetFontStyle(fsItalic);
  if (footer.dateTime) {
    report.SetTextAlignment(raLeft);
    report.AddFooterTextAt(footer.dateTimeText, report.LeftMarginPosMm());
  }
  if (footer.pageNumbers) {
    report.SetTextAlignment(raRight);
    report.AddPageNumberFooterAt(kPageNumberFormat, kAtRightMargin);
  }
  report.SetTextAlignment(raCenter);
  // Half the right margin's position is the midpoint between the page's left edge and the right
  // margin.
  report.AddFooterTextAt(footer.text, report.RightMarginPosMm() / 2);
  report.PopLayout();
}

void WriteSummary(TGDIPages& report, const TDirTreeReportContent& content) {
  report.WriteSeparatorLine();
  report.PushLayout();
  report.SetFontStyle(fsBold);
  report.WriteText(DirTreeSummaryText(content.folders, content.files));
  report.PopLayout();
  report.WriteSeparatorLine();
}

} // namespace

TDirTreeReportContent TDirTreeReportContent::Of(const TDirTreeText& text, const TRichTextDocument& lines,
                                               std::string caption, TDirTreeFooter footer) {
  TDirTreeReportContent content;
  content.caption = std::move(caption);
  // The heading in its display form, so that it shows on one line as the title.
  content.heading = DirTreeDisplayText(text.heading);
  // Only a pointer is stored, so the caller's lines must outlive this content and any layout made
  // from it.
  content.lines = &lines;
  content.folders = text.folders;
  content.files = text.files;
  content.footer = std::move(footer);
  return content;
}

std::unique_ptr<TGDIPages> LayOutDirTreeReport(Printer* printer, const TDirTreeReportContent& content,
                                               const TDirTreeLayoutProgress& progress) {
  auto report = std::make_unique<TGDIPages>(printer);
  report->SetFont(DirTreeFont());
  report->SetDocumentCaption(kDocumentCaption);
  // Without a printer the pages are portrait.
  report->SetOrientation(printer != nullptr ? printer->orientation() : PrinterOrientation::Portrait);
  report->BeginDocument();
  report->SetTextAlignment(raLeft);

  report->AddHeaderLine(content.caption);
  DefineFooter(*report, content.footer);

  report->WriteTitle(content.heading, true);
  report->AdvanceLine();
  // With no lines, the report holds only the title and the totals.
  if (content.lines != nullptr)
    report->WriteRichEditContent(*content.lines, progress.textPlaced);
  report->AdvanceLine();
  report->AdvanceHalfLine();
  WriteSummary(*report, content);
  if (progress.pagesNumbered)
    report->OnPageNumbered = [&progress](TGDIPages&, int numbered, int pageCount) {
      progress.pagesNumbered(numbered, pageCount);
    };
  report->EndDocument();
  report->OnPageNumbered = nullptr;
  return report;
}

} // namespace foliant
