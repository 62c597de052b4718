/*
 * Opens the platform print dialog on a QtPrinter's underlying QPrinter; any other kind of printer
 * skips the dialog and counts as accepted.
 */
#include "app/gridpreview/PrinterDialogs.h"

#include "platform/print/QtPrinter.h"

#include <QPrintDialog>

namespace foliant {

bool showPrintDialog(Printer& printer, QWidget* parent) {
  auto* qt = dynamic_cast<QtPrinter*>(&printer);
  if (!qt)
    return true;
  QPrintDialog dialog(&qt->qprinter(), parent);
  return dialog.exec() == QDialog::Accepted;
}

} // namespace foliant
