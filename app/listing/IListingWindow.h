#pragma once
// What the listing controller needs of the main window. The window implements it; tests
// implement it without a display.

#include <QDateTime>
#include <QString>

#include "app/listing/TFolderLocation.h"

namespace foliant {

// The Home tab's listing controls as they stand.
struct TListingControls {
  QString mask = QStringLiteral("*");  // edMask
  int filesFolders = 2;                // cbSearchFilesFolders: 0 files, 1 folders, 2 both
  bool hidden = false;                 // cbHidden
  bool extensions = true;              // cbExt
  bool subfolders = false;             // SearchSubfolders
  bool folderSizes = false;            // cbFolderSizes
  bool sizeInBytes = false;            // cbSizeinbytes
  bool searchDate = false;             // cbSearchDate
  int dateKind = 2;                    // SearchOptionsCombo: 0 accessed, 1 created, 2 modified
  QDateTime minDate;                   // SearchMinDate
  QDateTime maxDate;                   // SearchMaxDate
  bool searchSize = false;             // cbSearchSize
  int sizeComparison = 0;              // FileSizeCombo: 0 "> Greater Than", 1 "< Less Than"
  QString sizeText = QStringLiteral("0");  // FileSize, in units of 1000 bytes
};

// The two boxes whose click handler is SlowWarning.
enum class TListingBox { Subfolders, FolderSizes };

class IListingWindow {
public:
  virtual ~IListingWindow() = default;

  [[nodiscard]] virtual TListingControls listingControls() const = 0;
  [[nodiscard]] virtual TFolderLocation selectedFolder() const = 0;
  [[nodiscard]] virtual bool isIdle() const = 0;           // IsIdle
  [[nodiscard]] virtual bool sizeColumnShown() const = 0;  // the file list shows "Size"

  virtual void processStarted() = 0;    // _ProcessStarted
  virtual void processCompleted() = 0;  // _ProcessCompleted
  // Sets a status-bar panel (0 counts, 1 progress) and repaints the bar.
  virtual void setStatusText(int panel, const QString& text) = 0;
  virtual void showMessage(const QString& text) = 0;
  // A Yes/No box with the warning icon; true for Yes.
  virtual bool confirmWarning(const QString& text, const QString& caption) = 0;
  // Ticks or unticks a box the way a click would, running its click handler.
  virtual void setBoxChecked(TListingBox box, bool checked) = 0;
  // Search mode (file list shown, clbItems, SearchSubfolders and cbFolderSizes enabled,
  // focus on the file list) or shell mode (shell list shown, those disabled).
  virtual void setSearchMode(bool fileListShown) = 0;
  // Both date pickers keep their date and get the time 00:00:00.
  virtual void setDatePickerTimesToMidnight() = 0;
  virtual void setTreeShowsHidden(bool show) = 0;
  // End of a file-list search: btnReport enabled, columns sized once, the first 170 px.
  virtual void fileListEnded() = 0;
  // End of a shell-list fill: sorted by the chosen sort column, the first column 170 px.
  virtual void shellListPopulated() = 0;
  // The first listing of a command-line run has ended: save and close.
  virtual void commandLineRunEnded() = 0;
  // The file list's reverse-sort flag goes back to its value of the last header click.
  virtual void restoreReverseSort() = 0;
};

} // namespace foliant
