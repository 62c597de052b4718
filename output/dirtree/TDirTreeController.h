#pragma once
// The Dir Tree tab's commands without widgets: the scan that a change of the folder box or
// of a scan control starts, its Cancel, and the outputs (preview, save, print, clipboard) in
// the four formats of TDirTreeExportIndex.
//
// The scan runs on a worker thread (TDirTreeScanJob); the window calls poll() on its own
// thread (from a timer) until the scan is complete, and the controller then shows the
// tree and the status texts. Every handler runs on the window's thread; the outputs' long
// steps (the files, the report pages) run away from it under the progress dialog
// (IDirTreeHost::runInBackground), whose Cancel ends them without a file. Failures of the
// outputs are thrown to the caller (the window's guarded actions show them).

#include "output/dirtree/DirTreeLines.h"
#include "output/dirtree/TDirTreeScanJob.h"
#include "output/dirtree/TDirTreeScanOptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace foliant {

class IDirTreeHost;
class IFolderReader;

// Status bar and message texts of the tab.
inline constexpr const char* kDirTreeProcessing = "  Processing, Please Wait...";
inline constexpr const char* kDirTreeCancelled = "  Process Cancelled";
inline constexpr const char* kDirTreePreviewFailed = "Unable to create preview\r\n\r\n";
inline constexpr const char* kDirTreeCopied = "Saved to ClipBoard";
inline constexpr const char* kDirTreeCopyFailed = "ClipBoard operation Failed";
inline constexpr const char* kDirTreeNothingToCopy = "Nothing to Copy";

class TDirTreeController {
public:
  // `reader` null: the real file system.
  explicit TDirTreeController(IDirTreeHost& host, std::shared_ptr<IFolderReader> reader = nullptr);
  ~TDirTreeController();
  TDirTreeController(const TDirTreeController&) = delete;
  TDirTreeController& operator=(const TDirTreeController&) = delete;

  // --- Handlers.
  // A change of the folder box or of a scan control: shows a pending cancel, stops a scan
  // that still runs, and scans the folder box's folder when it is one.
  void peDirChange();
  // Cancel: the running scan stops at its next entry; its tree so far is shown and the
  // folder box is emptied.
  void btnCancelClick();
  void btnDirTreePreviewClick();
  void btnDirTreeSaveClick();
  void actDirTreeClipboardExecute();
  // Print: the report pages through the print dialog.
  void actDirTreePrintExecute();

  // --- The scan on its worker.
  // How the scan gives up calls that hang (tests shorten the limit).
  void setScanConfig(TDirTreeScanJob::Config config) { m_scanConfig = std::move(config); }
  [[nodiscard]] bool scanning() const { return m_job != nullptr; }
  // Gives up a call of the scan that hangs, completes a scan whose worker has ended (true
  // when it did), or shows that a scan runs once its folder is not at once found no folder.
  bool poll();
  // Waits for the running scan and completes it (tests, closing the window).
  void waitForScan();

  // --- State.
  [[nodiscard]] bool DirTreeCancel() const { return m_cancelRequested; }
  [[nodiscard]] std::int64_t folderCount() const { return m_folders; }
  [[nodiscard]] std::int64_t fileCount() const { return m_files; }
  // What the rich edit shows: empty before the first complete scan.
  [[nodiscard]] const TDirTreeText& text() const { return m_text; }

private:
  enum class ReportTarget { Print, Preview, SavePdf };

  void startScan(const std::string& path);
  void showScanStart();
  void abandonScan();
  void completeScan();
  void finishCancel();
  void showSummary();
  void Tree2PDF(ReportTarget target, const std::filesystem::path& file = {});
  // Writes a file of the tree, telling how many lines are done.
  using FileWrite = std::function<void(const std::filesystem::path& file, const TDirTreeLinesDone& linesDone)>;
  void previewFile(const char* fileName, const FileWrite& write);
  // Runs `write` away from the window under the progress dialog; false when cancelled.
  bool writeInBackground(const std::filesystem::path& file, const FileWrite& write);

  IDirTreeHost& m_host;
  std::shared_ptr<IFolderReader> m_reader;
  std::unique_ptr<TDirTreeScanJob> m_job;
  TDirTreeScanJob::Config m_scanConfig;
  bool m_scanShown = false;
  std::string m_scanHeading;
  TDirTreeText m_text;
  std::int64_t m_folders = 0;
  std::int64_t m_files = 0;
  bool m_cancelRequested = false;
  bool m_settingMask = false;
};

} // namespace foliant
