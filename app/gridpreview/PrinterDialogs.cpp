#include "app/gridpreview/PrinterDialogs.h"

#include "platform/print/QtPrinter.h"

#include <QPageSetupDialog>
#include <QPrintDialog>

namespace foliant {
namespace {

template <class Dialog>
bool runOn(Printer& printer, QWidget* parent) {
  auto* qt = dynamic_cast<QtPrinter*>(&printer);
  if (!qt)
    return true;
  Dialog dialog(&qt->qprinter(), parent);
  return dialog.exec() == QDialog::Accepted;
}

} // namespace

bool showPrintDialog(Printer& printer, QWidget* parent) { return runOn<QPrintDialog>(printer, parent); }

bool showPageSetupDialog(Printer& printer, QWidget* parent) { return runOn<QPageSetupDialog>(printer, parent); }

} // namespace foliant
