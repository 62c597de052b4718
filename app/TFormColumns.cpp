/*
 * Runs the column, sorting, favourites, navigation and network-button side of the main window for
 * a listing form. install builds the part and hands it to the listing, and the constructor then
 * wires each area in turn. Ticks in seven check lists go through a column choice that rebuilds the
 * file list's columns. Header clicks and the sort combo go through a sort choice. Favourites fill
 * a menu whose entries drive the folder tree. Double-clicks and selections move the tree or the
 * thumbnail. State is shared through the window's column flags, the "sort shown" flag and a map
 * from shown favourite texts to raw paths.
 */
#include "app/TFormColumns.h"

#include "app/TCheckListBoxEx.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/TRollOutPanel.h"
#include "app/UserMessages.h"
#include "app/columns/ListNavigation.h"
#include "app/columns/SFLCompare.h"
#include "app/columns/TNetworkDialogs.h"
#include "app/core/SpecialFolders.h"
#include "app/listing/ListingText.h"
#include "app/listing/TListingController.h"
#include "app/listing/TSearchFileList.h"
#include "app/listing/TShellCombo.h"
#include "app/listing/TShellList.h"
#include "app/listing/TShellTree.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include <array>
#include <optional>

namespace foliant {
namespace {

// Index in the order checkListWidgets returns, which is also the order of TColumnChoice's lists;
// fillHeaderMenu leaves this list out.
constexpr std::size_t kShortNameList = 1;  // clb83 among the seven lists
// Pixel size of the theme icon shown when a thumbnail has no image.
constexpr int kThumbnailIconSize = 96;

// The places of the folder tree that stand for special folders, by special-folder id.
struct PlaceFolder {
  // The tree place that the id stands for.
  TFolderLocation::Kind kind;
  // Special-folder id passed to SpecialFolderName, or returned from SpecialFolderId.
  int id;
};
// One table serves both lookups, so a place and its id stay paired in both directions; ids outside
// these four have no place.
constexpr std::array<PlaceFolder, 4> kPlaceFolders {{
    {TFolderLocation::Kind::Trash, 1},     // "[Recycle Bin]"
    {TFolderLocation::Kind::Computer, 5},  // "[Computer]"
    {TFolderLocation::Kind::Fonts, 6},     // "[Fonts]"
    {TFolderLocation::Kind::Recent, 12},   // "[Recent]"
}};

// Linear lookup of kind to id, e.g. Fonts gives 6; any kind not in the table gives 0.
int specialFolderOf(TFolderLocation::Kind kind) {
  for (const PlaceFolder& place : kPlaceFolders)
    if (place.kind == kind)
      return place.id;
  return 0;  // "[File System Folder]"
}

// Inverse of specialFolderOf, e.g. 12 gives Recent; 0 or any other unknown id gives nullopt, so
// the caller selects nothing.
std::optional<TFolderLocation::Kind> placeOf(int specialFolder) {
  for (const PlaceFolder& place : kPlaceFolders)
    if (place.id == specialFolder)
      return place.kind;
  return std::nullopt;
}

} // namespace

// The reference is taken before ownership moves into the listing; it stays valid as long as the
// listing keeps the part.
TFormColumns& TFormColumns::install(TForm1& form, TFormListing& listing) {
  std::unique_ptr<TFormColumns> columns(new TFormColumns(form, listing));
  TFormColumns& installed = *columns;
  listing.adoptPart(std::move(columns));
  return installed;
}

// The host and column set are built from the listing's controller and file list before any wiring
// uses them.
TFormColumns::TFormColumns(TForm1& form, TFormListing& listing)
    : m_form(form),
      m_listing(listing),
      m_host(listing, listing.controller()),
      m_columns(listing.controller().fileList()),
      m_favouriteStorage(form) {
  wireColumnChoice();
  wireSorting();
  wireFavourites();
  wireNavigation();
  wireButtons();
}

// The header menu hook captures this, so it is emptied here in case the view outlives the part.
TFormColumns::~TFormColumns() {
  if (TSearchFileList* view = m_listing.fileListView())
    view->setHeaderMenuHook({});
}

const TForm1Controls& TFormColumns::ui() const { return m_form.controls(); }

// --- Columns -------------------------------------------------------------------------------

std::array<TCheckListBoxEx*, 7> TFormColumns::checkListWidgets() const {
  const TForm1Controls& c = ui();
  // The order here fixes each list's index in TColumnChoice::Lists and in the header menu.
  return {c.clbItems, c.clb83, c.clbGeneral, c.clbDocuments, c.clbImages, c.clbVideo, c.clbAudio};
}

void TFormColumns::wireColumnChoice() {
  const TForm1Controls& c = ui();
  TColumnChoice::Lists lists {};
  const std::array<TCheckListBoxEx*, 7> widgets = checkListWidgets();
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    // Until the first rebuild the lists' changes are the program's (the stored ticks put
    // back at the first showing), never clicks.
    widgets[i]->blockSignals(true);
    // Each widget is wrapped with its own Tag; m_checkLists owns the wrappers that the lists array
    // only points at.
    m_checkLists.push_back(std::make_unique<TListWidgetColumnList>(*widgets[i], widgets[i]->Tag));
    lists[i] = m_checkLists.back().get();
  }

  TFileListModel& fileList = m_listing.controller().fileList();
  // The column choice works on the host, the column set and the seven wrapped lists.
  m_choice = std::make_unique<TColumnChoice>(m_host, m_columns, lists);
  m_feed = std::make_unique<TPropertyColumnFeed>(fileList);
  // The listing gets a raw pointer; m_feed owns the feed for the life of this part.
  m_listing.setColumnValuesFeed(m_feed.get());
  // When the listing wants values read again, the feed drops those it has already read.
  connect(&m_listing.controller(), &TListingController::valuesToBeReadAgain, m_feed.get(),
          &TPropertyColumnFeed::forgetValuesRead);
  // Said once a session, in the status bar (and the message log of scripted runs): a box
  // would hold a "/y" run up.
  connect(m_feed.get(), &TPropertyColumnFeed::notice, this, [this](const QString& text) {
    LogShownMessage("notice", text);
    m_form.setStatusText(1, text);
  });
  // The file list sorts folder sizes by the rule that folderSizeSortRule returns.
  fileList.setSortRule(folderSizeSortRule());

  // The listing calls this whenever it rebuilds columns, including at the window's first showing.
  m_listing.setColumnRebuild([this] { createColumns(); });
  // The column argument of the hook is ignored; the menu is the same for every header section.
  m_listing.fileListView()->setHeaderMenuHook([this](QMenu& menu, int) { fillHeaderMenu(menu); });
  connect(m_choice.get(), &TColumnChoice::shortNameColumnsChanged, this, &TFormColumns::setShortNameColumnWidths);
  connect(c.btnClearAdvCol, &QPushButton::clicked, this, m_form.guarded([this](bool) { btnClearAdvColClick(); }));
  connect(c.btnExpandAll, &QPushButton::clicked, this, [this] { setCategoryPanelsCollapsed(false); });
  connect(c.btnCollapseAll, &QPushButton::clicked, this, [this] { setCategoryPanelsCollapsed(true); });
}

// Runs its body only once. The wrappers resync while signals are still blocked, so resync's own
// changes are not taken as clicks, and only then are the widgets unblocked.
void TFormColumns::listenToCheckLists() {
  if (m_listening)
    return;
  m_listening = true;
  for (const std::unique_ptr<TListWidgetColumnList>& list : m_checkLists)
    list->resync();
  for (TCheckListBoxEx* widget : checkListWidgets())
    widget->blockSignals(false);
}

// SFLCreateColumns with no sender: the window's first showing (and "Clear All").
void TFormColumns::createColumns() {
  listenToCheckLists();
  const MainWindowState& state = m_form.state();
  // The stored flags decide whether the column choice starts from a reset state.
  if (state.ColumnsFirstRun || state.ColumnsDirty)
    m_choice->resetColumnState();
  // The first entry of the items list is disabled, so it cannot be unticked.
  m_choice->clbItems().setItemEnabled(0, false);
  m_choice->SFLCreateColumns(nullptr);
  // The flags are copied back so the next rebuild sees what this one left.
  keepColumnStateInWindow();
}

// The window state keeps the column choice's two flags between rebuilds.
void TFormColumns::keepColumnStateInWindow() {
  MainWindowState& state = m_form.state();
  state.ColumnsFirstRun = m_choice->ColumnsFirstRun();
  state.ColumnsDirty = m_choice->ColumnsDirty();
}

void TFormColumns::btnClearAdvColClick() {
  m_choice->btnClearAdvColClick();
  // Clearing can change both flags, so they are stored again.
  keepColumnStateInWindow();
}

// columnOf gives a negative index when the column is absent, so only columns present get their
// fixed widths.
void TFormColumns::setShortNameColumnWidths() {
  const TFileListModel& fileList = m_listing.controller().fileList();
  TSearchFileList* view = m_listing.fileListView();
  if (const int path = fileList.columnOf(TListColumn::ShortPath); path >= 0)
    view->setColumnWidth(path, TFileListColumnSet::kShortPathWidth);
  if (const int name = fileList.columnOf(TListColumn::ShortName); name >= 0)
    view->setColumnWidth(name, TFileListColumnSet::kShortNameWidth);
}

void TFormColumns::setCategoryPanelsCollapsed(bool collapsed) {
  const TForm1Controls& c = ui();
  // Only the five category panels are touched; the items list and the short-name list have no
  // panel here.
  for (TRollOutPanel* panel : {c.cpGeneral, c.cpDocuments, c.cpImages, c.cpVideo, c.cpAudio})
    panel->setCollapsed(collapsed);
}

// Adds one submenu per list except the short-name list. Entries are matched to header items by
// caption, ticked from their visibility, and toggling one reports its key to the column choice.
void TFormColumns::fillHeaderMenu(QMenu& menu) {
  const std::vector<THeaderMenuItem> columns = m_choice->headerMenuItems();
  for (std::size_t list = 0; list < TColumnChoice::listItems().size(); ++list) {
    if (list == kShortNameList)
      continue;
    QMenu* panel = menu.addMenu(TColumnChoice::panelCaptions()[list]);
    for (const QString& name : TColumnChoice::listItems()[list]) {
      // Linear search by caption; if two items shared a caption, the first would be used.
      const auto column = std::find_if(columns.begin(), columns.end(),
                                       [&](const THeaderMenuItem& item) { return item.caption == name; });
      if (column == columns.end())
        continue; // "Name" is always shown
      QAction* toggle = panel->addAction(name);
      toggle->setCheckable(true);
      toggle->setChecked(column->visible);
      // The key is captured by value because the items vector ends with this call while the action
      // lives on.
      connect(toggle, &QAction::toggled, this, m_form.guarded([this, key = column->key](bool visible) {
                m_choice->headerMenuToggled(key, visible);
              }));
    }
  }
}

// --- Sorting -------------------------------------------------------------------------------

void TFormColumns::wireSorting() {
  const TForm1Controls& c = ui();
  // Sort choice built over the listing; it holds the current entry and the reverse flag.
  m_sort = std::make_unique<TSortChoice>(m_listing);
  // The file list sorts through the sort choice, which keeps the reverse flag; the view
  // only shows which column and order that is.
  TSearchFileList* fileListView = m_listing.fileListView();
  fileListView->setSortingEnabled(false);
  fileListView->header()->setSortIndicatorShown(true);
  fileListView->header()->setSectionsClickable(true);
  // File-list header clicks sort through SFLColumnClick; shell-list header clicks go to
  // SHLColumnClick.
  connect(fileListView->header(), &QHeaderView::sectionClicked, this,
          m_form.guarded([this](int column) { SFLColumnClick(column); }));
  connect(m_listing.shellListView()->header(), &QHeaderView::sectionClicked, this,
          m_form.guarded([this](int column) { SHLColumnClick(column); }));
  connect(&m_listing.controller().fileList(), &TFileListModel::sortFinished, this, &TFormColumns::sortFinished);
  // A model reset can move the sorted column, so the indicator is placed again.
  connect(&m_listing.controller().fileList(), &QAbstractItemModel::modelReset, this, &TFormColumns::showSortColumn);
  connect(c.btnSort, &QPushButton::clicked, this, m_form.guarded([this](bool) { btnSortClick(); }));
  // Picking an entry in the combo sorts at once, as the Sort button does.
  connect(c.gpSort, &QComboBox::activated, this, m_form.guarded([this](int) { btnSortClick(); }));
  c.gpSort->installEventFilter(this);
}

// The press is never consumed: the combo is refilled first, then handles the press as usual.
bool TFormColumns::eventFilter(QObject* watched, QEvent* event) {
  // gpSort is refilled from the visible list just before it drops down (or a key moves it).
  if (watched == ui().gpSort && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
    m_form.runGuarded([this] { gpSortDropDown(); });
  return QObject::eventFilter(watched, event);
}

// Sorting and the combo's entries act on whichever list is on show.
QAbstractItemModel& TFormColumns::visibleList() const {
  TListingController& controller = m_listing.controller();
  if (controller.fileListVisible())
    return controller.fileList();
  return controller.shellList();
}

void TFormColumns::gpSortDropDown() {
  TSearchFileList* view = m_listing.fileListView();
  // The flag is true when the shell list is on show; column widths are always read from the file
  // list view.
  m_sort->gpSortDropDown(visibleList(), !m_listing.controller().fileListVisible(),
                         [view](int column) { return view->columnWidth(column); });
  fillSortCombo();
}

void TFormColumns::fillSortCombo() {
  QComboBox* combo = ui().gpSort;
  // Signals are blocked so clearing and refilling cannot fire activated and start btnSortClick
  // again.
  const QSignalBlocker quiet(combo);
  combo->clear();
  combo->addItems(m_sort->items());
  combo->setCurrentIndex(m_sort->itemIndex());
}

void TFormColumns::btnSortClick() {
  m_sort->setItemIndex(ui().gpSort->currentIndex());
  // The entries follow the list's columns as they are now; the chosen caption stays chosen.
  gpSortDropDown();
  const int column = m_sort->selectedColumn();
  const Qt::SortOrder order = m_sort->reverseSortOrder() ? Qt::DescendingOrder : Qt::AscendingOrder;
  // The indicator goes on the header of the list on show.
  QHeaderView* header = m_listing.controller().fileListVisible() ? m_listing.fileListView()->header()
                                                                 : m_listing.shellListView()->header();
  if (column >= 0) {
    const QSignalBlocker quiet(header); // shows the order; the reverse flag is the header clicks'
    header->setSortIndicator(column, order);
  }
  m_sort->btnSortClick(visibleList());
  // A large list goes on sorting on a worker: the status bar says so until it ends.
  if (m_listing.controller().fileListVisible() && m_listing.controller().fileList().sorting())
    sortStarted();
}

// The sort choice picks the order from the clicked column and the widths. sortStarted comes before
// sort, so a sort that ends at once still finds m_sortShown set when sortFinished runs.
void TFormColumns::SFLColumnClick(int column) {
  TSearchFileList* view = m_listing.fileListView();
  TFileListModel& fileList = m_listing.controller().fileList();
  const Qt::SortOrder order =
      m_sort->SFLColumnClick(fileList, column, [view](int c) { return view->columnWidth(c); });
  fillSortCombo();
  // The header keeps the order of the last click; the end of each listing puts it back.
  view->header()->setSortIndicator(column, order);
  sortStarted();
  fileList.sort(column, order);
}

void TFormColumns::SHLColumnClick(int column) {
  // The sort choice sorts the shell list itself; no status flag is raised.
  m_sort->SHLColumnClick(m_listing.controller().shellList(), column);
  fillSortCombo();
}

// Columns came or went: the header marks where the sorted column is now.
void TFormColumns::showSortColumn() {
  const TFileListModel& fileList = m_listing.controller().fileList();
  // A negative sort column means the list is unsorted, and the header is left as it is.
  if (fileList.sortColumn() < 0)
    return;
  QHeaderView* header = m_listing.fileListView()->header();
  // Blocking keeps the indicator change from counting as a header click.
  const QSignalBlocker quiet(header);
  header->setSortIndicator(fileList.sortColumn(), fileList.sortOrder());
}

void TFormColumns::sortStarted() {
  // Marks this sort as one the status bar reports, so sortFinished knows to clear it.
  m_sortShown = true;
  m_sort->SFLSort(false);
}

void TFormColumns::sortFinished() {
  // The listing's own re-sorts leave the status bar to the listing.
  if (!m_sortShown)
    return;
  m_sortShown = false;
  m_sort->SFLSort(true);
}

// --- Favourites ----------------------------------------------------------------------------

void TFormColumns::wireFavourites() {
  const TForm1Controls& c = ui();
  // Favourites are read from and written to storage kept by the form.
  m_favourites = std::make_unique<TFavourites>(m_favouriteStorage);
  // A click on the button adds the folder; its arrow drops the menu down.
  c.btnFav->setPopupMode(QToolButton::MenuButtonPopup);
  connect(c.btnFav, &QToolButton::clicked, this, m_form.guarded([this](bool) { btnFavClick(); }));
  // The Clear item is enabled or disabled each time the menu is about to show.
  connect(c.puFavs, &QMenu::aboutToShow, this, [this] { ui().ClearList1->setEnabled(m_favourites->clearListEnabled()); });
  connect(c.ClearList1, &QAction::triggered, this, m_form.guarded([this](bool) { ClearList1Click(); }));
  // Stored favourites are loaded before the first fill, so the menu opens with them.
  m_favourites->loadStored();
  fillFavouritesMenu();
}

// A special place has an empty path, so only its special name counts. For example, a Recent
// location gives an empty path and the name for id 12, and no map entry is made. A plain folder
// gives its shown name and id 0.
void TFormColumns::btnFavClick() {
  const TFolderLocation folder = m_listing.combo()->location();
  const QString path = folder.path.empty() ? QString() : shownFileName(folder.path);
  const QString special = QString::fromStdString(SpecialFolderName(specialFolderOf(folder.kind)));
  const QString message = m_favourites->btnFavClick(path, special);
  if (!path.isEmpty())
    m_favouriteFolders.emplace(path, folder.path);
  fillFavouritesMenu();
  m_form.messages().information(&m_form, message);
}

void TFormColumns::fillFavouritesMenu() {
  QMenu* menu = ui().puFavs;
  const QList<QAction*> actions = menu->actions();
  // Fixed leading actions stay; the rest are removed and deleted later, so an action whose signal
  // is still being handled is not destroyed under it.
  for (qsizetype i = TFavourites::kFixedItems; i < actions.size(); ++i) {
    menu->removeAction(actions[i]);
    actions[i]->deleteLater();
  }
  const std::vector<QString> texts = m_favourites->menuTexts();
  for (std::size_t i = TFavourites::kFixedItems; i < texts.size(); ++i) {
    QAction* item = menu->addAction(texts[i]);
    // Texts also begin with the fixed items, so the first favourite, at kFixedItems, gets index 0.
    const int index = static_cast<int>(i) - TFavourites::kFixedItems;
    connect(item, &QAction::triggered, this, m_form.guarded([this, index](bool) { FavsItemClick(index); }));
  }
}

void TFormColumns::FavsItemClick(int index) {
  TShellTree* tree = m_listing.tree();
  TFavourites::Navigator navigator;
  // A path known from this session goes back to its raw form; an unknown one is used as its text.
  navigator.selectFolder = [this, tree](const QString& path) {
    const auto raw = m_favouriteFolders.find(path);
    tree->selectFolder(raw != m_favouriteFolders.end() ? raw->second : path.toStdString());
  };
  navigator.selectSpecialFolder = [tree](const QString& caption) {
    // An unknown caption yields an id with no place, and then nothing is selected.
    if (const auto place = placeOf(SpecialFolderId(caption.toStdString())))
      tree->selectPlace(*place);
  };
  m_favourites->FavsItemClick(index, navigator);
}

void TFormColumns::ClearList1Click() {
  m_favourites->ClearList1Click();
  // The raw-path map is emptied along with the list, so stale texts cannot map to old folders.
  m_favouriteFolders.clear();
  fillFavouritesMenu();
}

// --- Navigation and thumbnail --------------------------------------------------------------

void TFormColumns::wireNavigation() {
  TSearchFileList* fileListView = m_listing.fileListView();
  TShellList* shellListView = m_listing.shellListView();
  connect(fileListView, &QAbstractItemView::doubleClicked, this,
          m_form.guarded([this](const QModelIndex& index) { SFLDblClick(index.row()); }));
  connect(shellListView, &QAbstractItemView::doubleClicked, this,
          m_form.guarded([this](const QModelIndex& index) { SHLDblClick(index.row()); }));
  connect(fileListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          m_form.guarded([this](const QItemSelection& selected, const QItemSelection&) { SFLSelectItem(selected); }));
  // The thumbnail has this part as its Qt parent, which deletes it.
  m_thumbnail = new TShellThumbnail(this);
  connect(m_thumbnail, &TShellThumbnail::thumbnailReady, this, &TFormColumns::thumbnailReady);
  // The folder combo follows the tree's folder silently: its text is read once it has.
  connect(m_listing.tree(), &TShellTree::currentFolderChanged, this, [this] { SHCChange(); });
  // A command-line run chose its folder before this part was put in place: the header (the
  // save dialog's file name) follows that folder too.
  if (m_form.state().CommandLineRun)
    SHCChange();
}

void TFormColumns::SFLDblClick(int row) {
  // Only a row that yields a folder moves the tree; any other double-click does nothing.
  if (const std::optional<std::string> folder = foliant::SFLDblClick(m_listing.controller().fileList(), row))
    m_listing.tree()->selectFolder(*folder);
}

void TFormColumns::SHLDblClick(int row) {
  if (const std::optional<std::string> folder = foliant::SHLDblClick(m_listing.controller().shellList(), row))
    m_listing.tree()->selectFolder(*folder);
}

void TFormColumns::SFLSelectItem(const QItemSelection& selected) {
  // One item is enough: a selection of every row must not walk every row.
  if (selected.isEmpty())
    return;
  // Only the top row of the first selected range gets a thumbnail.
  const int row = selected.first().top();
  if (const std::optional<std::string> path = foliant::SFLSelectItem(m_listing.controller().fileList(), row, true))
    m_thumbnail->showPath(*path);
}

void TFormColumns::thumbnailReady(const QImage& image, const QString& iconName, const QString& hint) {
  QLabel* label = ui().ShellThumbnailImage1;
  // An image is only ever scaled down to fit the label, keeping its aspect ratio. With an invalid
  // content size, for example a label not yet laid out, it is shown at full size.
  if (!image.isNull()) {
    QPixmap picture = QPixmap::fromImage(image);
    const QSize room = label->contentsRect().size();
    if (room.isValid() && (picture.width() > room.width() || picture.height() > room.height()))
      picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(picture);
  } else {
    const QIcon fallback = label->style()->standardIcon(QStyle::SP_FileIcon);
    // Without an image, the named theme icon is used, or the style's file icon if the theme lacks
    // it.
    label->setPixmap(QIcon::fromTheme(iconName, fallback).pixmap(kThumbnailIconSize));
  }
  label->setToolTip(hint);
}

// The print caption takes the combo's text once the tree has changed folder.
void TFormColumns::SHCChange() { ui().edPrintCaption->setText(m_listing.combo()->currentText()); }

// --- Network drives -------------------------------------------------------------------------

void TFormColumns::wireButtons() {
  const TForm1Controls& c = ui();
  // Both network dialogs open with the main form as their parent.
  connect(c.btnNetworkConnect, &QPushButton::clicked, this,
          m_form.guarded([this](bool) { btnNetworkConnectClick(&m_form); }));
  connect(c.btnNetworkDisconnect, &QPushButton::clicked, this,
          m_form.guarded([this](bool) { btnNetworkDisconnectClick(&m_form); }));
}

} // namespace foliant
