#pragma once
// The report engine's user interface in Qt: the modal preview window, the print dialog and
// the busy cursor. The program makes one and sets it on every report it lays out
// (TGDIPages::SetUserInterface); TGDIPages::ShowPreview and PrintPageRange (-1, -1) then
// show these windows.

#include "report/IReportUi.h"

class QPrinter;
class QWidget;

namespace foliant {

class TReportPreviewUi final : public IReportUi {
public:
  // Windows open over `parent` (may be null).
  explicit TReportPreviewUi(QWidget* parent = nullptr) : m_parent(parent) {}

  // The platform's print dialog on the printer's QPrinter (a QtPrinter's own, so that the
  // printer or paper chosen there is the one printed on), with page selection from 1 to
  // the page count, all preset. Copies chosen there go to the printer system.
  std::optional<TPageRange> ChoosePrintRange(Printer& printer, int pageCount) override;
  void ShowPreview(TGDIPages& report) override;
  // In the print's own window (TPrintJobDialog) over the window in front.
  bool RunPrintJob(Printer& printer, int pageCount, const std::function<void(Printer&)>& print) override;
  void ShowBusy(bool busy) override;

  // The range the print dialog left on a QPrinter after it was accepted.
  static TPageRange ChosenRange(const QPrinter& printer);

private:
  QWidget* m_parent;
};

} // namespace foliant
