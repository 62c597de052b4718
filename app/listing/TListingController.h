#pragma once
// The directory listing of the main window: starts a listing when the folder or an option
// changes, takes the search's batches on the user-interface thread, finishes, stops and
// refreshes it, and keeps the status bar texts. Talks to the window only through
// IListingWindow.
//
// No nested event loop: batches arrive as queued events, so a folder change, a refresh or
// the window's closing can never run inside the handling of a batch. Each search has a
// generation number; batches and ends of any other search are dropped.

#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/listing/IListingWindow.h"
#include "app/listing/TFileListModel.h"
#include "app/listing/TShellListModel.h"
#include "platform/fs/ISearchConsumer.h"
#include "platform/fs/TFileSearch.h"
#include "platform/fs/TFolderSizer.h"

namespace foliant {

class TListingController : public QObject, private ISearchConsumer {
  Q_OBJECT
public:
  explicit TListingController(IListingWindow& window, TFileSearch::Config config = {},
                              QObject* parent = nullptr);
  ~TListingController() override;

  // ListingEnabled: listing handlers act only when it is set.
  void setListingEnabled(bool enabled) { m_listingEnabled = enabled; }
  [[nodiscard]] bool listingEnabled() const { return m_listingEnabled; }
  // CommandLineRun with its folder (raw bytes) and recursion ("/Y").
  void setCommandLineRun(std::string folder, bool recursive);
  void clearCommandLineRun() { m_commandLineRun = false; }
  [[nodiscard]] bool commandLineRun() const { return m_commandLineRun; }
  [[nodiscard]] bool stopRequested() const { return m_stopRequested; }

  [[nodiscard]] TFileListModel& fileList() { return m_fileList; }
  [[nodiscard]] TShellListModel& shellList() { return m_shellList; }
  [[nodiscard]] bool fileListVisible() const { return m_fileListVisible; }
  // True while a file-list search runs whose end has not been handled yet.
  [[nodiscard]] bool searching() const { return m_activeGeneration != 0; }
  // What the last listing left out because the disk did not answer, as the status bar said
  // it at its end ("N folder(s) listed in part, ..."); empty when it left nothing out.
  [[nodiscard]] const QString& unansweredNote() const { return m_unansweredNote; }

  // The window's handlers.
  void RefreshFileList();
  void SHTChange();
  void StopSearchButtonClick();
  void SlowWarning(TListingBox box, bool checked);
  // These three return false when the change is refused (busy or shell mode): the window
  // then puts its box back without running the handler again.
  bool cbExtClick(bool checked);
  bool cbHiddenClick(bool checked);
  bool cbSizeinbytesClick(bool checked);
  void cbSearchFilesFoldersChange() { RefreshFileList(); }
  void edMaskEnterPressed() { RefreshFileList(); }
  // The user's Refresh: the files are read again, not taken from what was read before.
  void btnRefreshClick() {
    emit valuesToBeReadAgain();
    RefreshFileList();
  }
  // Abandons a running file search (its remaining batches and its end are dropped) and
  // the folder sizes still being computed; the lists keep what they hold.
  void stopSearch();
  // Closing: the search is stopped and both lists are cleared.
  void shutDown();

  // The search options a listing of `folder` would use with `controls`.
  [[nodiscard]] static TSearchOptions searchOptions(const TListingControls& controls,
                                                    std::string folder, bool recursive);

signals:
  // A listing has ended and its end has been handled (file list or shell list).
  void listingFinished();
  // The next listing reads its files' values again (a card swapped in the same place may
  // hold files alike in name, size, times and inode).
  void valuesToBeReadAgain();

private:
  void searchBatch(std::uint64_t generation, TSearchBatch batch) override;
  void searchEnded(std::uint64_t generation, const TSearchSummary& summary) override;
  void SFLAddItem(std::uint64_t generation, const TSearchBatch& batch);
  void SFLEndSearch(std::uint64_t generation, const TSearchSummary& summary);
  void SHLPopulated();
  void listShellFolder(const TFolderLocation& location, const TListingControls& controls);
  void listFileSystemFolder(const TFolderLocation& location, const TListingControls& controls);
  void abandonSearch();
  void resortIfDue(bool last);
  void folderSizeReady(std::uint64_t ticket, std::uint64_t entry, std::int64_t bytes);

  IListingWindow& m_window;
  TFileListModel m_fileList;
  TShellListModel m_shellList;
  TFileSearch m_search;
  TFolderSizer m_sizer;
  std::uint64_t m_activeGeneration = 0;
  bool m_listingEnabled = false;
  bool m_commandLineRun = false;
  QString m_unansweredNote;
  std::string m_commandLineFolder;
  bool m_commandLineRecursive = false;
  bool m_stopRequested = false;
  bool m_fileListVisible = true;
  bool m_honourStop = false;  // Subfolders or Folder Sizes ticked for the running listing
  std::chrono::steady_clock::time_point m_lastSort;
};

} // namespace foliant
