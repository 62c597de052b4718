#pragma once
// The platform's printer dialogs on a Printer: the print dialog (printer, pages, properties)
// and the page setup dialog (paper, orientation, margins). Both work on a QtPrinter; any
// other printer has no dialog and counts as accepted. Return false when the user cancels.

class QWidget;

namespace foliant {

class Printer;

bool showPrintDialog(Printer& printer, QWidget* parent);
bool showPageSetupDialog(Printer& printer, QWidget* parent);

} // namespace foliant
