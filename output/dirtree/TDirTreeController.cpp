// The scan of the Dir Tree tab.
#include "output/dirtree/TDirTreeController.h"

#include "output/dirtree/DirTreeMask.h"
#include "output/dirtree/DirTreeReport.h"
#include "output/dirtree/IDirTreeHost.h"
#include "prefs/TabStatus.h"

namespace foliant {

TDirTreeController::TDirTreeController(IDirTreeHost& host, std::shared_ptr<IFolderReader> reader)
    : m_host(host), m_reader(std::move(reader)) {}

TDirTreeController::~TDirTreeController() = default;

void TDirTreeController::peDirChange() {
  if (m_settingMask)
    return; // the scan itself put "*.*" into the mask box
  if (m_cancelRequested) {
    m_host.setStatusText(0, kDirTreeCancelled);
    m_cancelRequested = false;
  }
  // A change while a scan runs replaces that scan.
  abandonScan();
  const std::string path = m_host.folderPath();
  if (path.empty()) {
    showSummary();
    return;
  }
  // Whether it is a folder is asked on the scan's worker: the window never waits on a disk.
  startScan(path);
}

void TDirTreeController::btnCancelClick() {
  m_cancelRequested = true;
  if (m_job)
    m_job->stop();
}

void TDirTreeController::startScan(const std::string& path) {
  m_host.setScanning(true);
  m_scanShown = false;
  const TDirTreeScanControls controls = m_host.scanControls();
  TDirTreeScanOptions options;
  options.folder = path;
  options.recursive = controls.subfolders;
  options.includeHidden = controls.hidden;
  options.kinds = controls.kinds;
  options.mask = NormalizeDirTreeMask(controls.mask);
  if (options.mask != controls.mask) {
    m_settingMask = true;
    m_host.setMaskText(options.mask);
    m_settingMask = false;
  }
  m_scanHeading = m_host.folderText();
  m_job = std::make_unique<TDirTreeScanJob>(std::move(options), m_reader, m_scanConfig);
}

void TDirTreeController::showScanStart() {
  // The last tree stays until the folder is known to be one.
  m_scanShown = true;
  m_text = {};
  m_host.showTree(nullptr);
  m_host.showText(m_text);
  m_host.showUnreadableFolders(0, {}, 0);
  m_folders = 0;
  m_files = 0;
  m_host.setStatusText(0, kDirTreeProcessing);
}

void TDirTreeController::abandonScan() {
  // The destructor stops the worker and waits for nothing; its tree is not shown.
  m_job.reset();
}

bool TDirTreeController::poll() {
  if (!m_job)
    return false;
  m_job->supervise();
  if (m_job->stopped() && !m_job->scanning()) {
    // Cancelled while the folder is asked about: nothing to show of it.
    m_job.reset();
    showSummary();
    finishCancel();
    return true;
  }
  if (m_job->finished()) {
    completeScan();
    return true;
  }
  if (!m_scanShown)
    showScanStart();
  return false;
}

void TDirTreeController::waitForScan() {
  if (m_job)
    completeScan();
}

void TDirTreeController::finishCancel() {
  if (m_cancelRequested)
    m_host.setFolderText({}); // its change handler reports the cancel
}

void TDirTreeController::completeScan() {
  const std::unique_ptr<TDirTreeScanJob> job = std::move(m_job);
  TDirTreeScanResult result;
  try {
    result = job->take();
  } catch (...) {
    showSummary();
    throw;
  }
  if (job->noFolder()) {
    showSummary();
    finishCancel();
    return;
  }
  if (!m_scanShown)
    showScanStart();
  m_folders = result.folders;
  m_files = result.files;
  m_host.showTree(result.tree);
  m_host.setStatusText(0, kDirTreeProcessing);
  // Tree2RTF: the rich edit gets the folder's path and the tree's lines.
  m_text = {result.tree, m_scanHeading, result.folders, result.files};
  m_host.showText(m_text);
  showSummary();
  m_host.showUnreadableFolders(result.unreadableFolders, result.firstUnreadableFolder, result.firstUnreadableError);
  finishCancel();
}

void TDirTreeController::showSummary() {
  m_host.setScanning(false);
  m_host.setStatusText(0, kReadyText);
  const std::string summary = DirTreeSummaryText(m_folders, m_files);
  m_host.setStatusText(1, summary);
  m_host.setDirTreeStatusText(summary);
}

} // namespace foliant
