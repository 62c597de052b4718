#pragma once
// The platform's print dialog (printer, pages, properties) on a Printer. It works on a
// QtPrinter; any other printer has no dialog and counts as accepted. False when the user
// cancels.

class QWidget;

namespace foliant {

class Printer;

bool showPrintDialog(Printer& printer, QWidget* parent);

} // namespace foliant
