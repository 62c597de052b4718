#pragma once
// The main window's controls, named as the window layout names them, so that the
// listing, column, output and settings handlers bind to them. All are owned by the window.

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QStatusBar;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeView;
class QWidget;

namespace foliant {

class TCheckListBoxEx;
class TRollOutPanel;
class TUpDown;

struct TForm1Controls {
  // Tabs and status bar.
  QTabWidget* PageControl1 = nullptr;
  QWidget* tsHome = nullptr;
  QWidget* tsDirTree = nullptr;
  QWidget* tsRFTFontPreview = nullptr;
  QWidget* tsGrid = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* statusPanel0 = nullptr;
  QLabel* statusPanel1 = nullptr;

  // Home tab: title, folder choice and the two lists. SHT, SHC, SFL and SHL are stand-ins
  // until the listing replaces them (TForm1::setListingViews).
  QLabel* lblTitle = nullptr;
  QWidget* SHT = nullptr;
  QWidget* SHC = nullptr;
  QWidget* SFL = nullptr;
  QWidget* SHL = nullptr;
  QToolButton* btnFav = nullptr;
  QMenu* puFavs = nullptr;
  QAction* ClearList1 = nullptr;

  // Listing options.
  QLineEdit* edMask = nullptr;
  QToolButton* btnGoFilter = nullptr; // "Go with filter changes"
  QComboBox* cbSearchFilesFolders = nullptr;
  QCheckBox* cbHidden = nullptr;
  QCheckBox* cbExt = nullptr;
  QCheckBox* SearchSubfolders = nullptr;
  QCheckBox* cbFolderSizes = nullptr;
  QPushButton* btnRefresh = nullptr;
  QPushButton* StopSearchButton = nullptr;

  // Date and size filter.
  TRollOutPanel* DateSizeOptCollapsed = nullptr;
  QCheckBox* cbSearchDate = nullptr;
  QComboBox* SearchOptionsCombo = nullptr;
  QDateTimeEdit* SearchMinDate = nullptr;
  QDateTimeEdit* SearchMaxDate = nullptr;
  QCheckBox* cbSearchSize = nullptr;
  QComboBox* FileSizeCombo = nullptr;
  QLineEdit* FileSize = nullptr;
  TUpDown* UpDown1 = nullptr;
  QPushButton* btnGoDateSize = nullptr; // "Go"

  // Column choice.
  TRollOutPanel* AdColOptCollapsed = nullptr;
  TCheckListBoxEx* clbItems = nullptr;
  QCheckBox* cbSizeinbytes = nullptr;
  TCheckListBoxEx* clb83 = nullptr;
  TRollOutPanel* cpGeneral = nullptr;
  TCheckListBoxEx* clbGeneral = nullptr;
  TRollOutPanel* cpDocuments = nullptr;
  TCheckListBoxEx* clbDocuments = nullptr;
  TRollOutPanel* cpImages = nullptr;
  TCheckListBoxEx* clbImages = nullptr;
  TRollOutPanel* cpVideo = nullptr;
  TCheckListBoxEx* clbVideo = nullptr;
  TRollOutPanel* cpAudio = nullptr;
  TCheckListBoxEx* clbAudio = nullptr;
  QPushButton* btnClearAdvCol = nullptr;
  QPushButton* btnExpandAll = nullptr;
  QPushButton* btnCollapseAll = nullptr;

  // Thumbnail.
  TRollOutPanel* roThumbnail = nullptr;
  QLabel* ShellThumbnailImage1 = nullptr;

  // Sorting.
  QComboBox* gpSort = nullptr;
  QPushButton* btnSort = nullptr;

  // Outputs.
  QLineEdit* edPrintCaption = nullptr;
  QComboBox* cbExportType = nullptr;
  QPushButton* btnPreview = nullptr;
  QPushButton* btnSave = nullptr;
  QToolButton* BtnPrint = nullptr;
  QToolButton* btnClipBoard = nullptr;
  QToolButton* btnReport = nullptr;
  QMenu* puReport = nullptr;
  QCheckBox* cbHyperlink = nullptr;
  QCheckBox* cbDbl = nullptr;
  QCheckBox* cbHeaders = nullptr;
  QPushButton* btnSettings = nullptr; // "Options"
  QPushButton* btnAbout = nullptr;

  // Actions of the print and clipboard buttons.
  QAction* actPrint = nullptr;
  QAction* actPrintPreview = nullptr;
  QAction* actPrintSetup = nullptr;
  QAction* actCopyPlainCB = nullptr;
  QAction* actCopyFormattedCB = nullptr;

  // Dir Tree tab: the folder box until the tab's frame takes it over.
  QLineEdit* peDir = nullptr;

  // Settings Summary tab.
  QPushButton* btnShowSelections = nullptr;
  QTextBrowser* reOutput = nullptr;
  QSlider* TrackBar1 = nullptr;
  QPushButton* btnNetworkConnect = nullptr;
  QPushButton* btnNetworkDisconnect = nullptr;
  QPushButton* btnAboutSummary = nullptr;
  QPushButton* btnPrintSetupSummary = nullptr;
};

} // namespace foliant
