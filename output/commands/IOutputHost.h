#pragma once
// What the output commands need from the window around them: the save dialog, opening a
// preview file, questions and messages, the progress dialog, the private temporary folder,
// the grid's printer and clipboard, and the report engine's printer, windows and PDF
// export. The GUI implements it; tests give a stand-in.

#include "output/commands/BackgroundWork.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace foliant {

class IReportUi;
class Printer;
class TCellGrid;
class TReportPdfExporter;
struct TSaveDialogRequest;

class IOutputHost {
public:
  virtual ~IOutputHost() = default;

  // The save dialog, which asks before replacing an existing file; nullopt when cancelled.
  virtual std::optional<std::filesystem::path> askSaveFileName(const TSaveDialogRequest& saveRequest) = 0;
  // Opens a written preview file with its program, `folder` as the working folder; a
  // result code of OpenWithShell (below 33: failed).
  virtual int openFile(const std::filesystem::path& file, const std::filesystem::path& folder) = 0;
  // A warning with Yes and No; true for Yes.
  virtual bool askYesNo(const std::string& question) = 0;
  virtual void showInformation(const std::string& text) = 0;
  virtual void showError(const std::string& text) = 0;
  // The progress dialog's position.
  virtual void setProgress(int position) = 0;
  // A further step of the output (laying out its pages), of positions 0..maximum: the
  // progress starts again from 0.
  virtual void startProgressStep(int maximum) { (void)maximum; }
  // Runs `work`, which touches nothing of the window, while the progress dialog moves with
  // its steps and offers to cancel it: the window stays painted however long it takes. True
  // when the work ended, false when the user cancelled it; its failures are passed on. This
  // one runs it here, moving the progress directly.
  virtual bool runInBackground(const std::function<void(TBackgroundWork&)>& work) {
    TBackgroundWork here({[this](int maximum) { startProgressStep(maximum); },
                          [this](int position) { setProgress(position); }});
    return RunWork(work, here);
  }
  // The folder for preview files, private to the user; empty when there is none.
  [[nodiscard]] virtual std::filesystem::path temporaryFolder() = 0;

  // The grid's own print (no dialog), its print preview window, and the clipboard (false
  // when the user cancelled the copy: the clipboard is left as it was).
  virtual void printGrid(TCellGrid& grid) = 0;
  virtual void showGridPrintPreview(TCellGrid& grid) = 0;
  virtual bool copyGridToClipboard(const TCellGrid& grid, bool asHTML) = 0;

  // The report engine's printer (null when none is installed), its preview window and
  // print dialog, and the PDF export of its pages.
  [[nodiscard]] virtual Printer* reportPrinter() = 0;
  [[nodiscard]] virtual IReportUi& reportUi() = 0;
  [[nodiscard]] virtual TReportPdfExporter& pdfExporter() = 0;
};

} // namespace foliant
