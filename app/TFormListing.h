#pragma once
// The directory listing installed in the main window: the folder tree, folder combo, file
// list and shell list take the place of the stand-ins, the listing controller works
// behind them, and the window's listing controls (mask, Go, Refresh, Stop, the option
// boxes, the files/folders choice, the date and size filter) call its handlers.
//
// Later parts of the window plug in through setColumnRebuild() (the column choice),
// setCommandLineSave() (the output commands), adoptPart() and the views' accessors.

#include "app/ListingHooks.h"
#include "app/columns/TPropertyColumnFeed.h"
#include "app/listing/IListingWindow.h"
#include "platform/fs/TFileSearch.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;

namespace foliant {

class TForm1;
class TListingController;
class TSearchFileList;
class TShellCombo;
class TShellList;
class TShellTree;

class TFormListing : public ListingHooks, public IListingWindow {
public:
  // Builds the listing, puts its views into `form` and makes it the form's listing; the
  // form owns it. `config` is the file search's (workers, batch interval, folder reader).
  static TFormListing& install(TForm1& form, TFileSearch::Config config = {});
  ~TFormListing() override;
  TFormListing(const TFormListing&) = delete;
  TFormListing& operator=(const TFormListing&) = delete;

  [[nodiscard]] TListingController& controller() const { return *m_controller; }
  [[nodiscard]] TShellTree* tree() const;
  [[nodiscard]] TShellCombo* combo() const;
  [[nodiscard]] TSearchFileList* fileListView() const;
  [[nodiscard]] TShellList* shellListView() const;

  // Rebuilds the file list's columns from the column check lists (SFLCreateColumns with
  // no sender); the window runs it at its first showing.
  void setColumnRebuild(std::function<void()> rebuild) { m_columnRebuild = std::move(rebuild); }
  // Saves the list at the end of the first file-list search of a command-line run. After
  // it (or without one) the run ends: CommandLineRun is cleared and the window closes.
  void setCommandLineSave(std::function<void()> save) { m_commandLineSave = std::move(save); }
  // The feed that fills the file list's property columns after the listing (the column
  // choice's): a command-line run's save waits for it, as a user waits before saving.
  void setColumnValuesFeed(TPropertyColumnFeed* feed) { m_columnValuesFeed = feed; }
  [[nodiscard]] TPropertyColumnFeed* columnValuesFeed() const { return m_columnValuesFeed; }
  // Keeps a part of the window that works on the listing's models and views; parts go
  // before the models do.
  void adoptPart(std::unique_ptr<QObject> part) { m_parts.push_back(std::move(part)); }

  // ListingHooks: what the window asks of the listing.
  void stopSearch() override;
  void clearLists() override;
  void setRecursiveSearch(bool recursive) override { m_recursive = recursive; }
  void setSelectedFolder(const std::string& folder) override;
  void setShowGrid(bool show) override;
  void setTreeShowsHidden(bool show) override;
  void refreshFileList() override;
  void createColumns() override;
  [[nodiscard]] bool fileListVisible() const override;
  [[nodiscard]] long long itemCount() const override;
  [[nodiscard]] long long totalSize() const override;

  // IListingWindow: what the controller asks of the window.
  [[nodiscard]] TListingControls listingControls() const override;
  [[nodiscard]] TFolderLocation selectedFolder() const override;
  [[nodiscard]] bool isIdle() const override;
  [[nodiscard]] bool sizeColumnShown() const override;
  void processStarted() override;
  void processCompleted() override;
  void setStatusText(int panel, const QString& text) override;
  void showMessage(const QString& text) override;
  bool confirmWarning(const QString& text, const QString& caption) override;
  void setBoxChecked(TListingBox box, bool checked) override;
  void setSearchMode(bool fileListShown) override;
  void setDatePickerTimesToMidnight() override;
  void fileListEnded() override;
  void shellListPopulated() override;
  void commandLineRunEnded() override;
  void restoreReverseSort() override;

private:
  TFormListing(TForm1& form, TFileSearch::Config config);
  void connectControls();
  void connectOptionBox(QAbstractButton* box, bool (TListingController::*handler)(bool));
  // The controller with the window's ListingEnabled, ready for a handler.
  TListingController& ready() const;

  TForm1& m_form;
  std::unique_ptr<TListingController> m_controller;
  QPointer<TShellTree> m_tree;
  QPointer<TShellCombo> m_combo;
  QPointer<TSearchFileList> m_fileListView;
  QPointer<TShellList> m_shellListView;
  std::function<void()> m_columnRebuild;
  std::function<void()> m_commandLineSave;
  QPointer<TPropertyColumnFeed> m_columnValuesFeed;
  bool m_recursive = false;
  // Declared last: the parts go first, while the controller and the views still exist.
  std::vector<std::unique_ptr<QObject>> m_parts;
};

} // namespace foliant
