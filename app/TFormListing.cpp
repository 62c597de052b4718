/*
 * Builds the four listing views over the listing controller's models, hands them and the listing
 * to the main window, and connects the window's listing controls to the controller's handlers.
 * Each handler goes through ready(), which copies the window's ListingEnabled flag into the
 * controller first, and most are wrapped by the form's guarded(). The controller calls back
 * through the IListingWindow methods to read the controls, report progress, switch between the
 * file list and the shell list, and end a command-line run. The window drives the listing through
 * the ListingHooks methods, such as stopping a search or setting the folder.
 */
#include "app/TFormListing.h"

#include "app/ControlHelpers.h"
#include "app/TCheckListBoxEx.h"
#include "app/TForm1.h"
#include "app/UserMessages.h"
#include "app/listing/TListingController.h"
#include "app/listing/TSearchFileList.h"
#include "app/listing/TShellCombo.h"
#include "app/listing/TShellList.h"
#include "app/listing/TShellTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

namespace foliant {
namespace {

// Index of the status bar panel that gets the message about a disk that did not answer.
constexpr int kProgressPanel = 1;

// The command line's folder as an absolute path without a trailing "/", so that the
// tree finds it and listed paths read cleanly ("." or "dir/" are fine to type).
std::string absoluteFolder(const std::string& folder) {
  // The error_code overload reports failure here instead of throwing.
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(folder, error);
  // If no absolute path can be formed, the folder is used exactly as typed.
  if (error)
    return folder;
  // lexically_normal drops "." and ".." parts without touching the disk: "/home/u/./dir/" becomes
  // "/home/u/dir/", and the loop below trims that to "/home/u/dir".
  std::string text = path.lexically_normal().string();
  // The size check keeps a lone "/" so that the root stays the root.
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

} // namespace

TFormListing& TFormListing::install(TForm1& form, TFileSearch::Config config) {
  // The constructor is private, so make_unique cannot reach it; the object is owned by a
  // unique_ptr from its first moment.
  std::unique_ptr<TFormListing> listing(new TFormListing(form, std::move(config)));
  // The reference is taken before ownership moves to the form, since `listing` is empty after the
  // move.
  TFormListing& installed = *listing;
  form.setListingViews(installed.m_tree, installed.m_combo, installed.m_fileListView, installed.m_shellListView);
  form.setListingHooks(std::move(listing));
  return installed;
}

// The controller is built in the initialiser list, before the body, because the file list and
// shell list views are made over its models.
TFormListing::TFormListing(TForm1& form, TFileSearch::Config config)
    : m_form(form), m_controller(std::make_unique<TListingController>(*this, std::move(config))) {
  // Each view gets the short object name used in the window's handler names, such as SFL for the
  // file list and SHC for the combo.
  m_tree = new TShellTree;
  m_tree->setObjectName("SHT");
  // The combo is built over the tree, so the tree has to exist first.
  m_combo = new TShellCombo(*m_tree);
  m_combo->setObjectName("SHC");
  m_fileListView = new TSearchFileList(m_controller->fileList());
  m_fileListView->setObjectName("SFL");
  m_shellListView = new TShellList(m_controller->shellList());
  m_shellListView->setObjectName("SHL");
  // A normal start lists the home folder; a command line chooses its own folder.
  m_tree->selectPlace(TFolderLocation::Kind::FileSystem, false);
  // Connections come last, since they use the tree and the file list's header, which exist only
  // from here.
  connectControls();
}

TFormListing::~TFormListing() {
  // The views outlive the listing by a moment (they are the window's children): they must
  // not look at the models that go with the controller.
  if (m_fileListView)
    m_fileListView->setModel(nullptr);
  // These are QPointers, so a view that is already destroyed reads as null and is skipped.
  if (m_shellListView)
    m_shellListView->setModel(nullptr);
}

TShellTree* TFormListing::tree() const { return m_tree; }
TShellCombo* TFormListing::combo() const { return m_combo; }
TSearchFileList* TFormListing::fileListView() const { return m_fileListView; }
TShellList* TFormListing::shellListView() const { return m_shellListView; }

TListingController& TFormListing::ready() const {
  // The flag is copied on each call, so a handler sees ListingEnabled as it is at the moment of
  // the click, not when the connection was made.
  m_controller->setListingEnabled(m_form.state().ListingEnabled);
  return *m_controller;
}

void TFormListing::connectControls() {
  const TForm1Controls& ui = m_form.controls();
  // The controller is the context object of every connection here, so Qt drops the connections
  // once the controller is destroyed.
  TListingController* context = m_controller.get();
  // One handler serves both Go buttons; it ignores the clicked flag and relists.
  const auto relist = m_form.guarded([this](bool) { ready().RefreshFileList(); });
  QObject::connect(m_tree, &TShellTree::folderSelected, context, m_form.guarded([this] { ready().SHTChange(); }));
  // Only puts the unanswered path into the progress panel; the listing itself is not called.
  QObject::connect(m_tree, &TShellTree::folderNotAnswering, context, [this](const QString& path) {
    m_form.setStatusText(kProgressPanel,
                         QStringLiteral("A disk did not answer in time (a network share that stopped?): ") + path);
  });
  QObject::connect(ui.edMask, &QLineEdit::returnPressed, context,
                   m_form.guarded([this] { ready().edMaskEnterPressed(); }));
  QObject::connect(ui.btnGoFilter, &QToolButton::clicked, context, relist);
  QObject::connect(ui.btnGoDateSize, &QPushButton::clicked, context, relist);
  QObject::connect(ui.btnRefresh, &QPushButton::clicked, context,
                   m_form.guarded([this](bool) { ready().btnRefreshClick(); }));
  QObject::connect(ui.cbSearchFilesFolders, &QComboBox::activated, context,
                   m_form.guarded([this](int) { ready().cbSearchFilesFoldersChange(); }));
  // These boxes go through connectOptionBox, which puts a box back when the controller refuses its
  // change.
  connectOptionBox(ui.cbExt, &TListingController::cbExtClick);
  connectOptionBox(ui.cbHidden, &TListingController::cbHiddenClick);
  connectOptionBox(ui.cbSizeinbytes, &TListingController::cbSizeinbytesClick);
  // After SlowWarning sees the box and its new state, the controller's stop request is copied into
  // the window's state, so both keep the same flag.
  for (const auto& [box, kind] : {std::pair {ui.SearchSubfolders, TListingBox::Subfolders},
                                  std::pair {ui.cbFolderSizes, TListingBox::FolderSizes}}) {
    QObject::connect(box, &QCheckBox::clicked, context, m_form.guarded([this, kind](bool checked) {
      ready().SlowWarning(kind, checked);
      m_form.state().StopRequested = m_controller->stopRequested();
    }));
  }
  // The window's own Stop handler sets the request flag and the taskbar; this one lets
  // the running search see it.
  QObject::connect(ui.StopSearchButton, &QPushButton::clicked, context,
                   m_form.guarded([this](bool) { m_controller->StopSearchButtonClick(); }));
  // Records the file list's sort direction in the window state at each change of the header
  // indicator; restoreReverseSort and the settings summary read it back.
  QObject::connect(m_fileListView->header(), &QHeaderView::sortIndicatorChanged, context,
                   [this](int, Qt::SortOrder order) {
                     m_form.state().SavedReverseSortOrder = order == Qt::DescendingOrder;
                   });
}

// A box whose change the controller may refuse (busy, or a virtual folder shown): the box
// then goes back to where it was, without running its handler again.
void TFormListing::connectOptionBox(QAbstractButton* box, bool (TListingController::*handler)(bool)) {
  // The box and the pointer-to-member are captured by value. Ticking cbHidden while the controller
  // refuses: the handler returns false, and the box is set back to unchecked.
  QObject::connect(box, &QAbstractButton::clicked, m_controller.get(),
                   m_form.guarded([this, box, handler](bool checked) {
                     if (!(ready().*handler)(checked))
                       SetCheckedSilently(box, !checked);
                   }));
}

// --- ListingHooks ------------------------------------------------------------------------

void TFormListing::stopSearch() {
  // The state is read before the stop, which may change it. processCompleted runs only for a
  // search that was running, so stopping an idle listing does nothing more.
  const bool wasSearching = m_controller->searching();
  m_controller->stopSearch();
  // An abandoned search never reaches its end: the window goes idle here.
  if (wasSearching)
    processCompleted();
}

void TFormListing::clearLists() { m_controller->shutDown(); }

void TFormListing::setSelectedFolder(const std::string& folder) {
  // Typing "." from /home/u selects /home/u in the tree.
  const std::string path = absoluteFolder(folder);
  m_tree->selectFolder(path, false);
  // Only a command-line run passes the path and the recursion choice from setRecursiveSearch to
  // the controller; otherwise just the tree moves.
  if (m_form.state().CommandLineRun) {
    m_controller->setCommandLineRun(path, m_recursive);
    // What the window shows is what the run does: "/y" lists the subfolders.
    SetCheckedSilently(m_form.controls().SearchSubfolders, m_recursive);
  }
}

void TFormListing::setShowGrid(bool show) {
  m_fileListView->setShowGrid(show);
  m_shellListView->setShowGrid(show);
}

void TFormListing::setTreeShowsHidden(bool show) { m_tree->setShowHidden(show); }

void TFormListing::refreshFileList() { ready().RefreshFileList(); }

void TFormListing::createColumns() {
  // Does nothing until setColumnRebuild has given a function.
  if (m_columnRebuild)
    m_columnRebuild();
}

bool TFormListing::fileListVisible() const { return m_controller->fileListVisible(); }

long long TFormListing::itemCount() const {
  // Counts the rows of the list on show: the file list in search mode, otherwise the shell list.
  return fileListVisible() ? m_controller->fileList().rowCount() : m_controller->shellList().rowCount();
}

// The total always comes from the file list's result, even while the shell list is visible.
long long TFormListing::totalSize() const { return m_controller->fileList().result().totalFileSize(); }

// --- IListingWindow ----------------------------------------------------------------------

TListingControls TFormListing::listingControls() const {
  const TForm1Controls& ui = m_form.controls();
  // A snapshot of the listing controls as plain values: combos by index, the size as typed, so the
  // controller reads the filter without touching widgets.
  TListingControls controls;
  controls.mask = ui.edMask->text();
  controls.filesFolders = ui.cbSearchFilesFolders->currentIndex();
  controls.hidden = ui.cbHidden->isChecked();
  controls.extensions = ui.cbExt->isChecked();
  controls.subfolders = ui.SearchSubfolders->isChecked();
  controls.folderSizes = ui.cbFolderSizes->isChecked();
  controls.sizeInBytes = ui.cbSizeinbytes->isChecked();
  controls.searchDate = ui.cbSearchDate->isChecked();
  controls.dateKind = ui.SearchOptionsCombo->currentIndex();
  controls.minDate = ui.SearchMinDate->dateTime();
  controls.maxDate = ui.SearchMaxDate->dateTime();
  controls.searchSize = ui.cbSearchSize->isChecked();
  controls.sizeComparison = ui.FileSizeCombo->currentIndex();
  controls.sizeText = ui.FileSize->text();
  return controls;
}

TFolderLocation TFormListing::selectedFolder() const { return m_tree->selectedLocation(); }

bool TFormListing::isIdle() const { return m_form.state().IsIdle; }

bool TFormListing::sizeColumnShown() const {
  // A negative column means the list has no Size column; the column counts as shown only when it
  // exists and the view does not hide it.
  const int column = m_controller->fileList().columnOf(TListColumn::Size);
  return column >= 0 && !m_fileListView->isColumnHidden(column);
}

void TFormListing::processStarted() {
  m_form._ProcessStarted();
  // Cleared at each start so that a Stop from an earlier run does not end this one. The feed is a
  // QPointer, so a destroyed feed reads as null and is skipped.
  m_form.state().StopRequested = false;
  if (m_columnValuesFeed != nullptr)
    m_columnValuesFeed->listingBegins();
}

void TFormListing::processCompleted() {
  m_form._ProcessCompleted();
  // Paired with listingBegins in processStarted, so the feed sees each listing's end.
  if (m_columnValuesFeed != nullptr)
    m_columnValuesFeed->listingEnded();
}

void TFormListing::setStatusText(int panel, const QString& text) {
  m_form.setStatusText(panel, text);
  // update() asks the status bar to repaint with the new text.
  m_form.controls().StatusBar1->update();
}

void TFormListing::showMessage(const QString& text) { m_form.messages().information(&m_form, text); }

bool TFormListing::confirmWarning(const QString& text, const QString& caption) {
  // Returns the user's answer to the question box.
  return m_form.messages().question(&m_form, text, caption);
}

void TFormListing::setBoxChecked(TListingBox box, bool checked) {
  const TForm1Controls& ui = m_form.controls();
  // The box is set without its click handler; the controller then gets the same SlowWarning a
  // click would give it.
  SetCheckedSilently(box == TListingBox::Subfolders ? ui.SearchSubfolders : ui.cbFolderSizes, checked);
  m_controller->SlowWarning(box, checked);
}

void TFormListing::setSearchMode(bool fileListShown) {
  const TForm1Controls& ui = m_form.controls();
  // Search mode shows the file list and enables the controls that apply only to it; otherwise the
  // shell list shows, those controls are disabled, and focus goes to whichever list is shown.
  ui.clbItems->setEnabled(fileListShown);
  m_fileListView->setVisible(fileListShown);
  m_shellListView->setVisible(!fileListShown);
  ui.SearchSubfolders->setEnabled(fileListShown);
  ui.cbFolderSizes->setEnabled(fileListShown);
  if (fileListShown)
    m_fileListView->setFocus();
  else
    m_shellListView->setFocus();
}

void TFormListing::setDatePickerTimesToMidnight() {
  const TForm1Controls& ui = m_form.controls();
  // Only the time is zeroed: 14:30 on some day becomes 00:00 that same day.
  for (QDateTimeEdit* picker : {ui.SearchMinDate, ui.SearchMaxDate})
    picker->setTime(QTime(0, 0));
}

void TFormListing::fileListEnded() {
  m_form.controls().btnReport->setEnabled(true);
  m_fileListView->sizeColumnsToContents();
}

void TFormListing::shellListPopulated() {
  const int columns = m_controller->shellList().columnCount();
  // gpSort's index is clamped to the shell list's columns: index 5 with 4 columns sorts by column
  // 3, and index -1 (nothing chosen) by column 0. This sort is always ascending.
  const int chosen = std::clamp(m_form.controls().gpSort->currentIndex(), 0, columns - 1);
  m_shellListView->sortByColumn(chosen, Qt::AscendingOrder);
  m_shellListView->sizeColumnsToContents();
}

void TFormListing::commandLineRunEnded() {
  // The save runs guarded and only when set; the run's flag and the controller's record are
  // cleared after it either way.
  if (m_commandLineSave)
    m_form.runGuarded(m_commandLineSave);
  m_form.state().CommandLineRun = false;
  m_controller->clearCommandLineRun();
  // The end-of-search handler goes on after this; the window closes once it is done.
  QMetaObject::invokeMethod(&m_form, &QWidget::close, Qt::QueuedConnection);
}

void TFormListing::restoreReverseSort() {
  QHeaderView* header = m_fileListView->header();
  const Qt::SortOrder saved = m_form.state().SavedReverseSortOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  // The saved direction is applied to the header's current column, and only when it differs from
  // the present one.
  if (header->sortIndicatorOrder() != saved)
    header->setSortIndicator(header->sortIndicatorSection(), saved);
}

} // namespace foliant
