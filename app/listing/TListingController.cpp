/*
 * Drives one listing at a time for the window: SHTChange clears both lists and then either fills
 * the shell list at once or starts a background file search, depending on the selected place.
 * Search batches and the end summary arrive on a delivery thread and are queued to the
 * user-interface thread. There SFLAddItem and SFLEndSearch drop any result whose generation is not
 * m_activeGeneration, so a stopped or replaced search never reaches the list. Folder sizes take
 * the same queued path through m_sizer and are checked against its current ticket.
 */
#include "app/listing/TListingController.h"

#include <QDate>
#include <QMetaObject>
#include <QTime>

#include <limits>

#include "app/listing/ListingText.h"
#include "platform/base/TimeNs.h"
#include "platform/fs/FileSystemAsk.h"
#include "platform/os/FileSize.h"
#include "platform/fs/TFontFolder.h"
#include "platform/fs/TMountTable.h"
#include "platform/fs/TRecentFolder.h"
#include "platform/fs/TTrashFolder.h"
#include "platform/fs/TZipDirectory.h"

namespace foliant {
namespace {

// Status-bar panel indices for setStatusText: the first holds the counts, the second the progress
// or the ending note.
constexpr int kCountsPanel = 0;
constexpr int kProgressPanel = 1;
// While a listing has fewer rows than this, it is resorted at most once per kResortInterval as
// batches come in; at or above it, it is sorted only by the last call from SFLEndSearch.
constexpr int kResortBelow = 10'000;
constexpr auto kResortInterval = std::chrono::seconds(1);

// A day's 00:00:00 local time in nanoseconds, held at the ends of their span as the
// entries' times are (a picker goes up to the year 9999).
std::int64_t midnightNs(const QDate& day) {
  // QTime(0, 0) takes the start of the day in local time; toSecsSinceEpoch gives seconds, which
  // are then widened to nanoseconds.
  return nsFromSecondsSaturated(QDateTime(day, QTime(0, 0)).toSecsSinceEpoch());
}

// A date picker's day at 00:00:00 local time; days before 1899-12-31 (date-time numbers
// below 1.0) set no bound.
std::optional<std::int64_t> dayStartNs(const QDateTime& picker) {
  const QDate day = picker.date();
  // A nullopt here leaves that end of the TTimeWindow open in searchOptions.
  if (!day.isValid() || day < QDate(1899, 12, 31)) return std::nullopt;
  return midnightNs(day);
}

// The last instant of a date picker's day: the pickers hold days, and "30 days ago and
// today" must keep what was changed today.
std::optional<std::int64_t> dayEndNs(const QDateTime& picker) {
  // dayStartNs is used only for its validity and cut-off test, so both ends of the window follow
  // one rule.
  if (!dayStartNs(picker)) return std::nullopt;
  const std::int64_t nextDay = midnightNs(picker.date().addDays(1));
  // Example: for a picker on 15 March, nextDay is 16 March 00:00:00 and the result is one
  // nanosecond before it. A next midnight that was held at the largest value is kept as is.
  return nextDay == std::numeric_limits<std::int64_t>::max() ? nextDay : nextDay - 1;
}

// Called directly only for Fonts; for every other place it runs inside askFileSystemAbout, off
// this thread.
std::vector<TShellItem> placeItems(const TFolderLocation& location) {
  switch (location.kind) {
    case TFolderLocation::Kind::Trash: return TTrashFolder::currentItems();
    case TFolderLocation::Kind::Recent: return TRecentFolder::currentItems();
    case TFolderLocation::Kind::Computer: return TMountTable::current().computerItems();
    case TFolderLocation::Kind::Fonts: return TFontFolder::currentItems();
    case TFolderLocation::Kind::FileSystem:
      // A FileSystem location is read as a ZIP archive, and the entries under location.path are
      // listed.
      return TZipDirectory::read(location.path).children(location.path);
  }
  // Reached only for a kind the switch does not name, and then nothing is listed.
  return {};
}

} // namespace

TListingController::TListingController(IListingWindow& window, TFileSearch::Config config,
                                       QObject* parent)
    : QObject(parent),
      m_window(window),
      m_search(*this, std::move(config)),
      m_sizer([this](std::uint64_t ticket, std::uint64_t entry, std::int64_t bytes) {
        // The sizer reports from its own workers, so each result is queued onto this object's
        // thread and checked there by folderSizeReady.
        QMetaObject::invokeMethod(
            this, [this, ticket, entry, bytes] { folderSizeReady(ticket, entry, bytes); },
            Qt::QueuedConnection);
      }) {
  // The file list asks for a folder's size by entry number; that number comes back through the
  // callback above, so the size lands in the right row.
  m_fileList.setFolderSizeRequest([this](std::uint32_t entry, std::string path) {
    m_sizer.request(std::move(path), entry);
  });
}

TListingController::~TListingController() {
  // Both worker pools end here, before the models they report to.
  abandonSearch();
  m_sizer.cancelAll();
}

void TListingController::setCommandLineRun(std::string folder, bool recursive) {
  // While this is set, listFileSystemFolder uses the folder and recursion given here in place of
  // the tree's path and the Subfolders box.
  m_commandLineRun = true;
  m_commandLineFolder = std::move(folder);
  m_commandLineRecursive = recursive;
}

// --- delivery thread -------------------------------------------------------------------

void TListingController::searchBatch(std::uint64_t generation, TSearchBatch batch) {
  // The batch goes into a shared_ptr so that the queued lambda carries a pointer rather than a
  // copy of the entries.
  auto shared = std::make_shared<TSearchBatch>(std::move(batch));
  QMetaObject::invokeMethod(
      this, [this, generation, shared] { SFLAddItem(generation, *shared); }, Qt::QueuedConnection);
}

void TListingController::searchEnded(std::uint64_t generation, const TSearchSummary& summary) {
  // The summary is captured by value because the caller's reference need not outlive the queued
  // call.
  QMetaObject::invokeMethod(
      this, [this, generation, summary] { SFLEndSearch(generation, summary); },
      Qt::QueuedConnection);
}

// --- user-interface thread -------------------------------------------------------------

void TListingController::abandonSearch() {
  // Zeroing first makes any batch or end still queued for the old generation fail the check in
  // SFLAddItem and SFLEndSearch.
  m_activeGeneration = 0;
  m_search.stop();
}

void TListingController::RefreshFileList() {
  // A running search is abandoned here only while the file list is shown; SHTChange stops any
  // search again before it lists.
  if (!m_window.isIdle() && m_fileListVisible) abandonSearch();
  if (m_listingEnabled) SHTChange();
}

void TListingController::SHTChange() {
  if (!m_listingEnabled) return;
  m_window.processStarted();
  // A Stop left over from the previous listing must not end this one.
  m_stopRequested = false;
  // Abandons the search and cancels pending folder-size requests before both lists are cleared.
  stopSearch();
  m_shellList.clear();
  m_fileList.clear();
  const TFolderLocation location = m_window.selectedFolder();
  const TListingControls controls = m_window.listingControls();
  // A command-line run lists the folder the window put into the tree: its mode follows it.
  const bool shellMode = !location.hasFileSystemPath() || location.isZipFile();
  if (shellMode) {
    listShellFolder(location, controls);
  } else {
    listFileSystemFolder(location, controls);
  }
}

void TListingController::listShellFolder(const TFolderLocation& location,
                                         const TListingControls& controls) {
  // While the shell list shows, cbExtClick, cbHiddenClick and cbSizeinbytesClick return false
  // without listing again.
  m_fileListVisible = false;
  m_window.setSearchMode(false);
  std::vector<TShellItem> items;
  try {
    // The trash and the computer look at every volume, recent files and ZIP files may be
    // on a share: asked off this thread, a share that does not answer leaves the list
    // empty. The fonts are the system's own (and fontconfig's first look may be slow).
    const bool mayMeetAShare = location.kind != TFolderLocation::Kind::Fonts;
    if (!mayMeetAShare) {
      items = placeItems(location);
    } else if (TAnswer<std::vector<TShellItem>> listed =
                   askFileSystemAbout(location.path, [location] { return placeItems(location); });
               listed.known()) {
      // The answer is known only when the place answered in time; otherwise items stays empty and
      // the message below is shown.
      items = *std::move(listed);
    } else {
      m_window.showMessage(QStringLiteral("A disk did not answer in time (a network share that stopped?): nothing is listed."));
    }
  } catch (const std::exception& error) {
    // Both assignments above happen only on success, so after a throw items is still empty and the
    // list shows nothing.
    m_window.showMessage(QString::fromStdString(error.what()));
  }
  items = filterShellItems(std::move(items), controls.mask.toStdString(), controls.hidden,
                           static_cast<TFileKindChoice>(std::clamp(controls.filesFolders, 0, 2)));
  m_shellList.setItems(std::move(items));
  if (m_shellList.rowCount() > 0) {
    // The progress panel names the last item, as SFLAddItem does for each batch; an item with no
    // path shows its name instead.
    const TShellItem& last = m_shellList.item(m_shellList.rowCount() - 1);
    m_window.setStatusText(kProgressPanel, QStringLiteral("Please Wait...Adding: ") +
                                               shownFileName(last.path.empty() ? last.name : last.path));
  }
  m_window.setStatusText(kCountsPanel, QStringLiteral("Items: ") + QString::number(m_shellList.rowCount()));
  // The shell listing is already complete here, so the process ends at once; no search batch
  // follows.
  SHLPopulated();
}

void TListingController::SHLPopulated() {
  m_window.shellListPopulated();
  m_window.setStatusText(kCountsPanel, QStringLiteral("Items: ") + QString::number(m_shellList.rowCount()));
  m_window.processCompleted();
  emit listingFinished();
}

TSearchOptions TListingController::searchOptions(const TListingControls& controls,
                                                 std::string folder, bool recursive) {
  TSearchOptions options;
  options.folder = std::move(folder);
  options.recursive = recursive;
  if (controls.searchDate) {
    // Example: min 1 March and max 31 March give a window from 1 March 00:00 to the last
    // nanosecond of 31 March.
    TTimeWindow window{dayStartNs(controls.minDate), dayEndNs(controls.maxDate)};
    // dateKind 0 filters on access time, 1 on creation time, and any other value on modification
    // time.
    switch (controls.dateKind) {
      case 0: options.accessed = window; break;
      case 1: options.created = window; break;
      default: options.modified = window; break;
    }
  }
  // sizeComparison 0 makes the size a minimum and 1 a maximum; any other value, an empty text, or
  // text that does not parse sets no bound.
  if (controls.searchSize && !controls.sizeText.isEmpty()) {
    const auto bytes = sizeLimitFromKilobytesText(controls.sizeText.toStdString());
    if (bytes && controls.sizeComparison == 0) options.minFileSize = *bytes;
    if (bytes && controls.sizeComparison == 1) options.maxFileSize = *bytes;
  }
  options.includeHidden = controls.hidden;
  options.filter = controls.mask.toStdString();
  options.kinds = static_cast<TFileKindChoice>(std::clamp(controls.filesFolders, 0, 2));
  return options;
}

void TListingController::listFileSystemFolder(const TFolderLocation& location,
                                              const TListingControls& controls) {
  m_fileListVisible = true;
  m_window.setSearchMode(true);
  m_window.setDatePickerTimesToMidnight();
  // A command-line run takes both the folder and the recursion from setCommandLineRun, not from
  // the controls.
  const bool recursive = m_commandLineRun ? m_commandLineRecursive : controls.subfolders;
  std::string folder = m_commandLineRun ? m_commandLineFolder : location.path;
  // Read by SFLAddItem and StopSearchButtonClick to decide whether a Stop click ends the search.
  m_honourStop = controls.subfolders || controls.folderSizes;
  m_fileList.setDisplay({controls.extensions, controls.sizeInBytes, controls.folderSizes});
  // With no sort column yet, the list is sorted by column 0 so that resortIfDue has a column to
  // keep.
  if (m_fileList.sortColumn() < 0) m_fileList.sort(0);
  // Starts the resort interval now, so the first timed resort comes at least kResortInterval after
  // the search starts.
  m_lastSort = std::chrono::steady_clock::now();
  // Only the generation returned here is accepted by SFLAddItem and SFLEndSearch.
  m_activeGeneration = m_search.start(searchOptions(controls, std::move(folder), recursive));
}

void TListingController::SFLAddItem(std::uint64_t generation, const TSearchBatch& batch) {
  if (generation != m_activeGeneration) return;  // a batch of an earlier search
  m_fileList.appendBatch(batch);
  if (!batch.entries.empty()) {
    const int row = m_fileList.rowCount() - 1;
    m_window.setStatusText(kProgressPanel, QStringLiteral("Please Wait...Adding: ") +
                                               shownFileName(m_fileList.fullPath(row)));
  }
  m_window.setStatusText(kCountsPanel, QStringLiteral("Items: ") + QString::number(m_fileList.rowCount()));
  resortIfDue(false);
  // Between batches the event loop has run, so a Stop click has been seen by now.
  if (m_honourStop && m_stopRequested) m_search.stop();
}

void TListingController::resortIfDue(bool last) {
  // A list with no sort column is never resorted, not even at the end.
  if (m_fileList.sortColumn() < 0) return;
  const auto now = std::chrono::steady_clock::now();
  // Example: 2,000 rows and 1.2 s since the last sort are resorted now; 50,000 rows wait for the
  // final call, however long it has been.
  if (last || (m_fileList.rowCount() < kResortBelow && now - m_lastSort >= kResortInterval)) {
    m_fileList.sort(m_fileList.sortColumn(), m_fileList.sortOrder());
    m_lastSort = now;
  }
}

void TListingController::SFLEndSearch(std::uint64_t generation, const TSearchSummary& summary) {
  if (generation != m_activeGeneration) return;
  // Zeroing after the match drops any batch of this search that arrives later.
  m_activeGeneration = 0;
  resortIfDue(true);
  m_window.fileListEnded();
  // The counts come from the file list's own result, not from the summary.
  const TListingResult& result = m_fileList.result();
  m_window.setStatusText(kCountsPanel,
                         QStringLiteral("Files: ") + QString::number(result.fileCount()) +
                             QStringLiteral("-Size: ") + QString::fromStdString(FormatFileSize(result.totalFileSize())) +
                             QStringLiteral(", Dirs: ") + QString::number(result.folderEntryCount()));
  m_window.processCompleted();
  // A stopped listing says so, with what it holds: the list is not the whole folder.
  QString ending = summary.cancelled ? QStringLiteral("Listing stopped... %1 item(s) listed...").arg(m_fileList.rowCount())
                                     : QStringLiteral("Ready...");
  if (summary.unreadableFolders > 0) {
    ending += QStringLiteral(" %1 unreadable folder(s) skipped, first: %2")
                  .arg(summary.unreadableFolders)
                  .arg(shownFileName(summary.firstUnreadableFolder));
  }
  if (summary.partlyUnreadableFolders > 0) {
    ending += QStringLiteral(" %1 folder(s) partly unreadable, first: %2")
                  .arg(summary.partlyUnreadableFolders)
                  .arg(shownFileName(summary.firstPartlyUnreadableFolder));
  }
  // Cleared at every search end, so the note never describes an earlier listing.
  m_unansweredNote.clear();
  if (summary.unansweredFolders > 0) {
    m_unansweredNote = QStringLiteral("%1 folder(s) listed in part, the disk did not answer (%2 item(s) left out), first: %3")
                           .arg(summary.unansweredFolders)
                           .arg(summary.unansweredEntries)
                           .arg(shownFileName(summary.firstUnansweredFolder));
    ending += ' ' + m_unansweredNote;
  }
  if (summary.loopedFolders > 0) {
    ending += QStringLiteral(" File system loop: %1 is %2, not entered")
                  .arg(shownFileName(summary.firstLoopedFolder))
                  .arg(shownFileName(summary.firstLoopedAncestor));
  }
  // The progress panel is overwritten only when there is something to report; a complete, clean
  // listing leaves the last Adding text in place.
  if (summary.cancelled || summary.unreadableFolders > 0 || summary.partlyUnreadableFolders > 0 ||
      summary.unansweredFolders > 0 || summary.loopedFolders > 0)
    m_window.setStatusText(kProgressPanel, ending);
  if (m_commandLineRun) m_window.commandLineRunEnded();
  m_window.restoreReverseSort();
  emit listingFinished();
}

void TListingController::StopSearchButtonClick() {
  // SHTChange clears this flag at the next listing.
  m_stopRequested = true;
  // Honoured at once for the listings whose stop the batches would honour; a one-level
  // listing without folder sizes runs to its end.
  if (m_honourStop && searching()) m_search.stop();
}

void TListingController::SlowWarning(TListingBox box, bool checked) {
  // Unchecking a slow box ends any running listing and lists again at once, with no warning.
  if (!checked) {
    if (!m_window.isIdle()) {
      m_stopRequested = true;
      abandonSearch();
    }
    RefreshFileList();
    return;
  }
  const bool filesOnly = m_window.listingControls().filesFolders == 0;
  if (box == TListingBox::FolderSizes) {
    if (!m_window.sizeColumnShown()) {
      m_window.showMessage(
          filesOnly ? QStringLiteral("Folders need to be shown and Size Column needs to be selected\n\r"
                                     "for this option to have an effect.")
                    : QStringLiteral("Size Column needs to be selected for this option to have an effect."));
    } else if (filesOnly) {
      m_window.showMessage(QStringLiteral(
          "You Have Files Only Selected\n\rFolders need to be shown for this option to have an effect."));
      // The box is unchecked here only when the size column shows and files only is chosen; with
      // the column hidden, the message is shown and the warning is still asked.
      m_window.setBoxChecked(box, false);
      return;
    }
  }
  if (!m_window.confirmWarning(QStringLiteral("SLOW on larger directories...Continue"),
                               QStringLiteral("Warning"))) {
    m_window.setBoxChecked(box, false);
    return;
  }
  // Subfolders always lists again; any other box does so only when the size column shows.
  if (box == TListingBox::Subfolders || m_window.sizeColumnShown()) RefreshFileList();
}

bool TListingController::cbExtClick(bool) {
  // Returns false and does nothing while the shell list shows or a listing runs.
  if (!m_fileListVisible || !m_window.isIdle()) return false;
  RefreshFileList();
  return true;
}

bool TListingController::cbHiddenClick(bool checked) {
  if (!m_fileListVisible || !m_window.isIdle()) return false;
  // The folder tree takes the same hidden setting before the list is read again.
  m_window.setTreeShowsHidden(checked);
  RefreshFileList();
  return true;
}

bool TListingController::cbSizeinbytesClick(bool checked) {
  if (!m_fileListVisible || !m_window.isIdle()) return false;
  if (checked && !m_window.sizeColumnShown()) {
    m_window.showMessage(QStringLiteral("Size Column will need to be shown for this option to have an effect."));
  }
  RefreshFileList();
  return true;
}

void TListingController::stopSearch() {
  abandonSearch();
  m_sizer.cancelAll();
}

void TListingController::shutDown() {
  stopSearch();
  m_fileList.clear();
  m_shellList.clear();
}

void TListingController::folderSizeReady(std::uint64_t ticket, std::uint64_t entry,
                                         std::int64_t bytes) {
  // A size whose ticket differs from the sizer's current one is dropped.
  if (ticket != m_sizer.ticket()) return;  // a size of an earlier listing
  // The entry number started out as a uint32 in the request set up in the constructor, so the cast
  // narrows it back to that type.
  m_fileList.setFolderSize(static_cast<std::uint32_t>(entry), bytes);
}

} // namespace foliant
