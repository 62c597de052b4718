#pragma once
// What the Dir Tree's commands need from the window around them: the tab's controls, its
// tree view and rich edit, the main window's status bar, cursor and taskbar button, message
// boxes, the save dialog, the desktop's opener, the clipboard and the report's printer and
// windows. The GUI implements it; tests record what the commands did.

#include "output/commands/BackgroundWork.h"
#include "output/commands/ReportPdfSettings.h"
#include "output/dirtree/DirTreeReport.h"
#include "output/dirtree/TDirTreeScanOptions.h"
#include "report/pdfexport/TReportPdfExport.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace foliant {

class IReportUi;
class Printer;
class TDirTree;
struct TDirTreeText;

// The scan controls of the tab as they stand.
struct TDirTreeScanControls {
  bool hidden = false;     // "Hidden Files"
  bool subfolders = false; // "Subfolders"
  TDirTreeFilesFolders kinds = dtFilesAndFolders;
  std::string mask = "*.*"; // the mask box's text
};

// What the save dialog is asked to show. The filter is "Name|pattern|Name|pattern...".
struct TDirTreeSaveDialog {
  std::string fileName;
  std::string defaultExtension;
  std::string filter;
  int filterIndex = 0;
};

class IDirTreeHost {
public:
  virtual ~IDirTreeHost() = default;

  // --- The tab's controls.
  // The folder box's text (UTF-8) and the same as a path of bytes.
  [[nodiscard]] virtual std::string folderText() const = 0;
  [[nodiscard]] virtual std::string folderPath() const = 0;
  // Sets the folder box; its change handler runs as after typing.
  virtual void setFolderText(const std::string& text) = 0;
  [[nodiscard]] virtual TDirTreeScanControls scanControls() const = 0;
  // Sets the mask box (once the user stops typing in it, when they are); its change handler
  // may run (the controller ignores it meanwhile).
  virtual void setMaskText(const std::string& text) = 0;
  [[nodiscard]] virtual TDirTreeExportIndex exportIndex() const = 0;
  // The "Header:" box.
  [[nodiscard]] virtual std::string printCaption() const = 0;

  // --- The tree view and the rich edit. A null tree empties the view; a new one is shown
  // fully expanded with its first node in view.
  virtual void showTree(std::shared_ptr<const TDirTree> tree) = 0;
  virtual void showText(const TDirTreeText& text) = 0;
  // Folders the last scan could not read (0: none), the first one's path and errno.
  virtual void showUnreadableFolders(std::int64_t count, const std::string& firstPath, int error) = 0;

  // --- The main window.
  virtual void setStatusText(int panel, const std::string& text) = 0;
  // The window's DirTreeStatusText.
  virtual void setDirTreeStatusText(const std::string& text) = 0;
  // The hourglass and the taskbar button's indeterminate progress, or the normal cursor and
  // a full bar.
  virtual void setScanning(bool scanning) = 0;
  virtual void information(const std::string& text) = 0;
  virtual void error(const std::string& text) = 0;
  // The progress dialog over a long output ("Processing. Please Wait..."), shown with its
  // maximum, moved on, and hidden; the window stays painted while it moves.
  virtual void showProgress(int maximum) = 0;
  virtual void setProgress(int position) = 0;
  virtual void hideProgress() = 0;
  // Runs `work`, which touches nothing of the window, while the progress dialog moves with
  // its steps and offers to cancel it. True when the work ended, false when the user
  // cancelled it; its failures are passed on. This one runs it here, moving the progress
  // directly.
  virtual bool runInBackground(const std::function<void(TBackgroundWork&)>& work) {
    TBackgroundWork here({{}, [this](int position) { setProgress(position); }});
    return RunWork(work, here);
  }

  // --- Files, the desktop and the clipboard.
  // The chosen file (the dialog asked before replacing one), or nullopt when cancelled.
  virtual std::optional<std::filesystem::path> askSaveFileName(const TDirTreeSaveDialog& dialog) = 0;
  // The private folder of preview files, with its trailing "/"; empty when there is none.
  [[nodiscard]] virtual std::string tempFolder() const = 0;
  // OpenWithShell's result code (below 33: failure).
  virtual int openWithShell(const std::string& fileName, const std::string& folder) = 0;
  // Replaces the clipboard's contents; true when it then holds text.
  virtual bool copyToClipboard(std::string rtf, std::string plainText) = 0;

  // --- Reports.
  // The printer the report is laid out for (null: none installed).
  [[nodiscard]] virtual Printer* printer() = 0;
  // The print dialog and the preview window.
  [[nodiscard]] virtual IReportUi* reportUi() = 0;
  // The PDF export's save dialog, messages, opener and cursor.
  [[nodiscard]] virtual TReportPdfExportHooks pdfExportHooks() = 0;
  // The PDF files' options, the same as every other output's (fonts embedded); this one
  // without the settings file.
  [[nodiscard]] virtual TReportPdfExportOptions pdfExportOptions() { return ReportPdfExportOptions(nullptr); }
  // The footer of the preferences (the date and time as of now).
  [[nodiscard]] virtual TDirTreeFooter footer() const = 0;
  // The program's executable, named in the XML document.
  [[nodiscard]] virtual std::string applicationPath() const = 0;
};

} // namespace foliant
