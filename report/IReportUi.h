#pragma once
// What a report needs from the program's user interface: the print dialog, the preview
// window and a busy cursor. The report engine has no widgets; the GUI implements this
// interface and whoever lays out a report hands it one (TGDIPages::SetUserInterface).

#include "report/PrintRange.h"

#include <functional>
#include <optional>

namespace foliant {

class Printer;
class TGDIPages;

class IReportUi {
public:
  virtual ~IReportUi() = default;

  // The print dialog for a document of `pageCount` (>= 1) pages, all pages preset. The
  // dialog works on `printer` and may select another printer or paper on it. The range the
  // user confirmed, or nullopt when the dialog was cancelled.
  virtual std::optional<TPageRange> ChoosePrintRange(Printer& printer, int pageCount) = 0;

  // Shows the finished report in the modal preview window; returns when it closes.
  virtual void ShowPreview(TGDIPages& report) = 0;

  // Runs `print`, which prints `pageCount` pages on the printer it is given: `printer` or
  // one standing for it. A window runs it on another thread while it shows the progress
  // and a Cancel that stops the job at its next page (nothing of it is kept). True when
  // the job ended, false when it was cancelled; the job's failures are passed on. The
  // default runs it here, busy meanwhile.
  virtual bool RunPrintJob(Printer& printer, int pageCount, const std::function<void(Printer&)>& print) {
    (void)pageCount;
    ShowBusy(true);
    try {
      print(printer);
    } catch (...) {
      ShowBusy(false);
      throw;
    }
    ShowBusy(false);
    return true;
  }

  // Long steps (exporting) run between ShowBusy(true) and ShowBusy(false).
  virtual void ShowBusy(bool busy) {}
};

} // namespace foliant
