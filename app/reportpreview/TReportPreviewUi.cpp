/*
 * Supplies the report engine's UI hooks with Qt windows: the print dialog that picks a page range,
 * the modal preview form, the print job window and the wait cursor.
 */
#include "app/reportpreview/TReportPreviewUi.h"

#include "app/printing/TPrintJobDialog.h"
#include "app/reportpreview/TReportPreviewForm.h"
#include "platform/print/QtPrinter.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace foliant {

std::optional<TPageRange> TReportPreviewUi::ChoosePrintRange(Printer& printer, int pageCount) {
  // Printers other than the Qt one (a stand-in without a print system) get a dialog on a
  // scratch QPrinter, for the range only.
  std::unique_ptr<QPrinter> scratch;
  auto* qtPrinter = dynamic_cast<QtPrinter*>(&printer);
  // The scratch printer is owned by the unique_ptr and lives until the function returns.
  QPrinter* target = qtPrinter ? &qtPrinter->qprinter() : (scratch = std::make_unique<QPrinter>()).get();
  QPrintDialog dialog(target, m_parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, pageCount);
  // The dialog opens with pages 1 to pageCount and "all pages" selected.
  target->setFromTo(1, pageCount);
  target->setPrintRange(QPrinter::AllPages);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return ChosenRange(*target);
}

TPageRange TReportPreviewUi::ChosenRange(const QPrinter& printer) {
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    return {printer.fromPage(), printer.toPage()};
  // Otherwise the result is {1, 0}, both when all pages were chosen and when the from page is 0.
  return {1, 0};
}

void TReportPreviewUi::ShowPreview(TGDIPages& report) {
  TReportPreviewForm form(report, m_parent);
  form.placeOnScreen();
  form.exec();
}

bool TReportPreviewUi::RunPrintJob(Printer& printer, int pageCount, const std::function<void(Printer&)>& print) {
  // The job window opens over the modal window in front, such as the preview form, and over
  // m_parent only when none is open.
  QWidget* front = QApplication::activeModalWidget();
  TPrintJobDialog job(front ? front : m_parent);
  return job.run(printer, pageCount, print);
}

void TReportPreviewUi::ShowBusy(bool busy) {
  // Qt stacks override cursors, so each ShowBusy(true) needs a matching ShowBusy(false).
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

} // namespace foliant
