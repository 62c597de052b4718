#pragma once
// The main window's commands around a listing, installed over it: the seven column check
// lists and the file list's header menu (TColumnChoice, with the property columns filled by
// TPropertyColumnFeed), "Sort by Column..." and the list headers (TSortChoice), the
// favourites button and menu (TFavourites), double-click navigation, the thumbnail, the
// header text that follows the folder combo, the column panels' "+" and "-", and the
// network-drive buttons.

#include "app/columns/TColumnChoice.h"
#include "app/columns/TFavourites.h"
#include "app/columns/TFileListColumnSet.h"
#include "app/columns/TListWidgetColumnList.h"
#include "app/columns/TListingColumnHost.h"
#include "app/columns/TPropertyColumnFeed.h"
#include "app/columns/TShellThumbnail.h"
#include "app/columns/TSortChoice.h"
#include "app/TFormFavouriteStorage.h"

#include <QObject>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemModel;
class QImage;
class QItemSelection;
class QMenu;

namespace foliant {

class TCheckListBoxEx;
class TForm1;
class TFormListing;
struct TForm1Controls;

class TFormColumns : public QObject {
  Q_OBJECT
public:
  // Wires `form`'s controls to the parts above, over `listing` (which keeps this object).
  // Call it before the window is first shown: the check lists take their stored ticks then.
  static TFormColumns& install(TForm1& form, TFormListing& listing);
  ~TFormColumns() override;
  TFormColumns(const TFormColumns&) = delete;
  TFormColumns& operator=(const TFormColumns&) = delete;

  [[nodiscard]] TColumnChoice& choice() const { return *m_choice; }
  [[nodiscard]] TSortChoice& sortChoice() const { return *m_sort; }
  [[nodiscard]] TFavourites& favourites() const { return *m_favourites; }
  [[nodiscard]] TPropertyColumnFeed& feed() const { return *m_feed; }

  // The file list's header menu: one submenu per column panel, each column checkable.
  void fillHeaderMenu(QMenu& menu);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TFormColumns(TForm1& form, TFormListing& listing);
  [[nodiscard]] const TForm1Controls& ui() const;
  // clbItems, clb83, clbGeneral, clbDocuments, clbImages, clbVideo, clbAudio.
  [[nodiscard]] std::array<TCheckListBoxEx*, 7> checkListWidgets() const;

  void wireColumnChoice();
  void wireSorting();
  void wireFavourites();
  void wireNavigation();
  void wireButtons();

  // Columns.
  void createColumns();
  void listenToCheckLists();
  void keepColumnStateInWindow();
  void setShortNameColumnWidths();
  void btnClearAdvColClick();
  void setCategoryPanelsCollapsed(bool collapsed);

  // Sorting.
  [[nodiscard]] QAbstractItemModel& visibleList() const;
  void gpSortDropDown();
  void fillSortCombo();
  void btnSortClick();
  void SFLColumnClick(int column);
  void SHLColumnClick(int column);
  void showSortColumn();
  void sortStarted();
  void sortFinished();

  // Favourites.
  void btnFavClick();
  void fillFavouritesMenu();
  void FavsItemClick(int index);
  void ClearList1Click();

  // Navigation and thumbnail.
  void SFLDblClick(int row);
  void SHLDblClick(int row);
  void SFLSelectItem(const QItemSelection& selected);
  void thumbnailReady(const QImage& image, const QString& iconName, const QString& hint);
  void SHCChange();

  TForm1& m_form;
  TFormListing& m_listing;
  TListingColumnHost m_host;
  TFileListColumnSet m_columns;
  std::vector<std::unique_ptr<TListWidgetColumnList>> m_checkLists;
  std::unique_ptr<TColumnChoice> m_choice;
  std::unique_ptr<TPropertyColumnFeed> m_feed;
  std::unique_ptr<TSortChoice> m_sort;
  TFormFavouriteStorage m_favouriteStorage;
  std::unique_ptr<TFavourites> m_favourites;
  // The folders' own bytes behind the favourites' captions (a name need not be UTF-8).
  std::map<QString, std::string> m_favouriteFolders;
  TShellThumbnail* m_thumbnail = nullptr;
  bool m_listening = false;    // the check lists' clicks reach the column choice
  bool m_sortShown = false;    // a sort the user asked for shows "Sorting..." until it ends
};

} // namespace foliant
