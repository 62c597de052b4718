// The main window's controls and layout.
#include "app/TForm1.h"

#include "app/ControlHelpers.h"
#include "app/TCheckListBoxEx.h"
#include "app/TPaneWrap.h"
#include "app/TRollOutPanel.h"
#include "app/TUpDown.h"
#include "prefs/ProductInfo.h"
#include "prefs/StoredFormState.h"
#include "prefs/TCustomPrefs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace foliant {
namespace {

// Ticked only where `checked` says so, which makes unticked the default; only cbExt, cbDbl and
// cbHeaders pass true.
QCheckBox* checkBox(const char* name, const QString& caption, bool checked = false) {
  auto* box = named(new QCheckBox(caption), name);
  box->setChecked(checked);
  return box;
}

// Fills the combo with `items` and shows the one at `index`. For example, cbSearchFilesFolders
// passes 2, so "Files and Folders" shows first.
QComboBox* listBox(const char* name, const QStringList& items, int index) {
  auto* combo = named(new QComboBox, name);
  combo->addItems(items);
  combo->setCurrentIndex(index);
  return combo;
}

QPushButton* button(const char* name, const QString& caption) { return named(new QPushButton(caption), name); }

// An arrow button: a click runs its default action, the arrow drops its menu down.
QToolButton* arrowButton(const char* name, const QString& caption, QMenu* menu, const QIcon& icon) {
  // MenuButtonPopup splits the button: the body clicks and the arrow opens the menu. btnFav,
  // btnClipBoard and btnReport switch to InstantPopup after this call, so for them any click drops
  // the menu. BtnPrint keeps the split.
  auto* tool = named(new QToolButton, name);
  tool->setText(caption);
  tool->setMenu(menu);
  tool->setPopupMode(QToolButton::MenuButtonPopup);
  tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tool->setIcon(icon);
  return tool;
}

// The icon comes from the application's current style, looked up anew on every call.
QIcon standardIcon(QStyle::StandardPixmap glyph) { return QApplication::style()->standardIcon(glyph); }

// A folder with the emblem of a link, drawn at each size when it is first shown. The style's
// own icon of it draws every size the icon theme has (up to 512 pixels) at once: a tenth of
// a second and more at the window's start on a busy machine, for a button that shows 16.
class TLinkedFolderIconEngine final : public QIconEngine {
public:
  // Painting goes through pixmap(), so a painted icon and a requested pixmap share one cache entry
  // and both carry the emblem.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  // The size is the plain folder's answer, so the emblem never changes the room a button reserves
  // for the icon.
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return folder().actualSize(size, mode, state);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // There is one cache entry for each width, height, mode and state. For example, 16 x 16
    // Normal/Off and 16 x 16 Disabled/Off are drawn and kept apart. An entry that QPixmapCache
    // drops is simply drawn again on the next call.
    const QString key = QStringLiteral("foliant-linked-folder-%1-%2-%3-%4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(static_cast<int>(mode))
                            .arg(static_cast<int>(state));
    QPixmap drawn;
    if (QPixmapCache::find(key, &drawn))
      return drawn;
    // When the folder pixmap is null or the icon theme has no link emblem, the plain folder is
    // cached and returned.
    drawn = folder().pixmap(size, mode, state);
    const QIcon emblem = QIcon::fromTheme(QStringLiteral("emblem-symbolic-link"));
    if (!drawn.isNull() && !emblem.isNull()) {
      // The emblem in the lower right half of the folder, as file managers mark a link.
      const QSize shown = drawn.deviceIndependentSize().toSize();
      const QSize corner = shown / 2;
      QPainter painter(&drawn);
      painter.drawPixmap(QRect(QPoint(shown.width() - corner.width(), shown.height() - corner.height()), corner),
                         emblem.pixmap(corner, mode, state));
    }
    // The result is cached even when no emblem was drawn, so a theme without the emblem is asked
    // only once per key.
    QPixmapCache::insert(key, drawn);
    return drawn;
  }

  // The engine holds no state of its own, since the drawings are shared through the global cache
  // by key, so a fresh engine is a full copy.
  [[nodiscard]] QIconEngine* clone() const override { return new TLinkedFolderIconEngine; }

private:
  // The folder icon is read from the current style on each call, not kept.
  static QIcon folder() { return QApplication::style()->standardIcon(QStyle::SP_DirIcon); }
};

// The action is owned by `owner`, and `tag` is stored as its data(). This is what tells the
// clipboard actions (0 and 1) and the report actions (1 to 4) apart.
QAction* action(QObject* owner, const char* name, const QString& caption, int tag = 0) {
  auto* act = named(new QAction(caption, owner), name);
  act->setData(tag);
  return act;
}

// With its scroll bar off, the list is made tall enough for every item, and the side panel scrolls
// instead. For example, clb83 with 2 rows of 20 pixels and a 1-pixel frame gets a minimum height
// of 20*2+2 = 42.
TCheckListBoxEx* checkList(const char* name, const QStringList& items, int tag) {
  auto* list = named(new TCheckListBoxEx(items), name);
  list->Tag = tag;
  list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setMinimumHeight(list->sizeHintForRow(0) * static_cast<int>(items.size()) + 2 * list->frameWidth());
  return list;
}

// Callers put the panel's controls into its contentLayout().
TRollOutPanel* rollOut(const char* name, const QString& caption) { return named(new TRollOutPanel(caption), name); }

// A scroll area's page whose rows wrap. The area makes the page at least as high as the
// page's height for its width, which box layouts count at their controls' preferred
// heights; this page asks for its controls' least heights, so that it scrolls only where
// they do not fit, and the lists take whatever room is left.
class MinimumHeightPage final : public QWidget {
public:
  // Without a layout the widget's default answer stands; with one, only the controls' least
  // heights count.
  [[nodiscard]] int heightForWidth(int width) const override {
    return layout() != nullptr ? layout()->totalMinimumHeightForWidth(width) : QWidget::heightForWidth(width);
  }
};

// Room left on the screen for the window manager's frame and title bar.
constexpr QSize kFrameRoom(16, 48);

QTreeView* standInView(const char* name) {
  auto* view = named(new QTreeView, name);
  view->setRootIsDecorated(false);
  auto* model = new QStandardItemModel(0, 1, view);
  model->setHorizontalHeaderLabels({QObject::tr("Name")});
  view->setModel(model);
  return view;
}

} // namespace

// 1000 x 700 with a minimum of 810 x 610, both within the screen's available area: a
// small screen or a large scale factor leaves less room than that.
void TForm1::fitFirstSizeToScreen() {
  // screen() can be null before the window is placed, so the primary screen is used then. With no
  // screen at all, the sizes are not bounded.
  const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  // The room is never less than 320 x 240. For example, an available area of 1366 x 728 gives room
  // 1350 x 680, a minimum of 810 x 610 and a first size of 1000 x 680.
  const QSize room = shownOn != nullptr ? (shownOn->availableGeometry().size() - kFrameRoom).expandedTo(QSize(320, 240))
                                        : QSize(1000, 700);
  setMinimumSize(QSize(810, 610).boundedTo(room));
  resize(QSize(1000, 700).boundedTo(room));
}

void TForm1::buildWindow() {
  fitFirstSizeToScreen();
  // The tab pages must exist before the build* calls below, because each call puts a layout on its
  // page. The tab order is Home, Dir Tree, Settings Summary, Grid, and currentTab() treats any
  // page other than the first three as Grid.
  m_ui.PageControl1 = named(new QTabWidget(this), "PageControl1");
  m_ui.tsHome = named(new QWidget, "tsHome");
  m_ui.tsDirTree = named(new QWidget, "tsDirTree");
  m_ui.tsRFTFontPreview = named(new QWidget, "tsRFTFontPreview");
  m_ui.tsGrid = named(new QWidget, "tsGrid");
  m_ui.PageControl1->addTab(m_ui.tsHome, tr("Home"));
  m_ui.PageControl1->addTab(m_ui.tsDirTree, tr("Dir Tree"));
  m_ui.PageControl1->addTab(m_ui.tsRFTFontPreview, tr("Settings Summary"));
  m_ui.PageControl1->addTab(m_ui.tsGrid, tr("Grid"));
  setCentralWidget(m_ui.PageControl1);
  buildHomeTab();
  buildDirTreeTab();
  buildSummaryTab();
  buildGridTab();
  buildStatusBar();
}

void TForm1::buildHomeTab() {
  auto* lists = new QWidget;
  auto* listLayout = new QVBoxLayout(lists);
  listLayout->setContentsMargins(0, 0, 0, 0);
  m_ui.SFL = standInView("SFL");
  m_ui.SHL = standInView("SHL");
  // SFL and SHL share the list column with equal stretch. SHL starts hidden, so SFL takes all the
  // room, and setListingViews gives a replacement the same hidden state.
  m_ui.SHL->hide();
  listLayout->addWidget(buildOptionsRow());
  listLayout->addWidget(m_ui.SFL, 1);
  listLayout->addWidget(m_ui.SHL, 1);

  // The options panel scrolls up and down only: it is as wide as its widest control wants,
  // so that no combo, date picker or button is cut at its right edge.
  auto* side = named(new QScrollArea, "SideScroll");
  QWidget* sidePanel = buildSidePanel();
  side->setWidget(sidePanel);
  side->setWidgetResizable(true);
  side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  side->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Horizontal scrolling is off, so the area must fit the panel's preferred width plus the scroll
  // bar and both frames. For example, 300 + 15 + 2*1 = 317.
  side->setMinimumWidth(sidePanel->sizeHint().width() + side->verticalScrollBar()->sizeHint().width() +
                        2 * side->frameWidth());

  auto* panes = named(new QSplitter(Qt::Horizontal), "HomeSplitter");
  panes->addWidget(buildFolderPane());
  panes->addWidget(lists);
  panes->addWidget(side);
  // Width beyond the panes' own sizes is shared 2:5:2. For example, 90 spare pixels go 20, 50 and
  // 20, so the file list grows most.
  panes->setStretchFactor(0, 2);
  panes->setStretchFactor(1, 5);
  panes->setStretchFactor(2, 2);
  // The splitter gets a row layout of its own, and that layout, the splitter and the scroll area
  // are handed to TPaneWrap below.
  auto* paneRows = new QWidget;
  auto* paneRowsLayout = new QVBoxLayout(paneRows);
  paneRowsLayout->setContentsMargins(0, 0, 0, 0);
  paneRowsLayout->addWidget(panes, 1);

  // Where the window is narrower than the tab's controls want (a small screen or a large
  // scale factor), the control rows wrap and the options pane goes below the list; where
  // even that is too high, the tab scrolls up and down instead of squeezing them: no label
  // is cut.
  auto* content = named(new MinimumHeightPage, "HomeContent");
  auto* layout = new QVBoxLayout(content);
  layout->addWidget(paneRows, 1);
  layout->addWidget(buildOutputRow());
  // Without a frame and with a resizable widget, the content follows the tab's width. Its height
  // is set by MinimumHeightPage, so the tab scrolls only when the least heights do not fit.
  auto* scroll = named(new QScrollArea, "HomeScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  new TPaneWrap(*scroll, *panes, *paneRowsLayout);
  auto* tab = new QVBoxLayout(m_ui.tsHome);
  tab->setContentsMargins(0, 0, 0, 0);
  tab->addWidget(scroll);
}

QWidget* TForm1::buildFolderPane() {
  auto* pane = new QWidget;
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  // The product name is shown in bold at 1.6 times the current point size. For example, a 9-point
  // font becomes 14.4 points.
  m_ui.lblTitle = named(new QLabel(QString::fromUtf8(kProductName)), "lblTitle");
  QFont titleFont = m_ui.lblTitle->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
  m_ui.lblTitle->setFont(titleFont);
  // The folder combo is a real, non-editable combo from the start. Like SHT, it can still be
  // swapped by setListingViews.
  auto* folderCombo = named(new QComboBox, "SHC");
  folderCombo->setEditable(false);
  m_ui.SHC = folderCombo;
  m_ui.SHT = standInView("SHT");
  // The favourites menu belongs to the window, and "Clear List" stays first, above a separator.
  m_ui.puFavs = named(new QMenu(this), "puFavs");
  m_ui.ClearList1 = action(this, "ClearList1", tr("Clear List"));
  m_ui.puFavs->addAction(m_ui.ClearList1);
  m_ui.puFavs->addSeparator();
  // The QIcon takes ownership of the engine. The folder is drawn only at the sizes the button asks
  // for.
  m_ui.btnFav = arrowButton("btnFav", tr("Favourites"), m_ui.puFavs, QIcon(new TLinkedFolderIconEngine));
  // This overrides arrowButton's split mode, so any click on the button drops the favourites menu.
  m_ui.btnFav->setPopupMode(QToolButton::InstantPopup);
  layout->addWidget(m_ui.lblTitle);
  layout->addWidget(m_ui.SHC);
  layout->addWidget(m_ui.SHT, 1);
  layout->addWidget(m_ui.btnFav);
  return pane;
}

QWidget* TForm1::buildOptionsRow() {
  // The mask starts as "*"; the tooltip shows that several masks are separated by ";".
  m_ui.edMask = named(new QLineEdit(QStringLiteral("*")), "edMask");
  m_ui.edMask->setToolTip(tr("File masks separated by \";\", e.g. *.txt;*.doc"));
  m_ui.btnGoFilter = named(new QToolButton, "btnGoFilter");
  m_ui.btnGoFilter->setText(tr("Go"));
  m_ui.btnGoFilter->setToolTip(tr("Go with filter changes"));
  m_ui.cbSearchFilesFolders =
      listBox("cbSearchFilesFolders", {tr("Files only"), tr("Folders only"), tr("Files and Folders")}, 2);
  m_ui.cbHidden = checkBox("cbHidden", tr("Hidden"));
  m_ui.cbExt = checkBox("cbExt", tr("File Extensions"), true);
  m_ui.SearchSubfolders = checkBox("SearchSubfolders", tr("Subfolders"));
  m_ui.cbFolderSizes = checkBox("cbFolderSizes", tr("Folder Sizes"));
  m_ui.btnRefresh = button("btnRefresh", tr("Refresh"));
  m_ui.StopSearchButton = button("StopSearchButton", tr("&Stop"));
  // Stop starts disabled. _ProcessStarted enables it while a listing runs, and _ProcessCompleted
  // disables it again.
  m_ui.StopSearchButton->setEnabled(false);

  auto* host = new QWidget;
  auto* layout = new QGridLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(tr("Filter:")), 0, 0);
  // Row 0 holds the filter label, the mask row (column 1 takes all spare width) and Refresh/Stop.
  // Row 1 spans all three columns with the four check boxes.
  layout->addWidget(widgetRow({m_ui.edMask, m_ui.btnGoFilter, m_ui.cbSearchFilesFolders}, false), 0, 1);
  layout->addWidget(widgetRow({m_ui.btnRefresh, m_ui.StopSearchButton}, false), 0, 2);
  layout->addWidget(widgetRow({m_ui.cbHidden, m_ui.cbExt, m_ui.SearchSubfolders, m_ui.cbFolderSizes}), 1, 0, 1, 3);
  layout->setColumnStretch(1, 1);
  return host;
}

QWidget* TForm1::buildSidePanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  // The 4-pixel right margin keeps the controls off the always-shown scroll bar.
  layout->setContentsMargins(0, 0, 4, 0);
  layout->addWidget(buildDateSizePanel());
  layout->addWidget(buildColumnPanel());
  m_ui.roThumbnail = rollOut("roThumbnail", tr("Thumbnail"));
  m_ui.ShellThumbnailImage1 = named(new QLabel, "ShellThumbnailImage1");
  // At least 96 x 96 pixels, so the thumbnail roll-out keeps its room even with no image.
  m_ui.ShellThumbnailImage1->setMinimumSize(96, 96);
  m_ui.ShellThumbnailImage1->setAlignment(Qt::AlignCenter);
  m_ui.roThumbnail->contentLayout()->addWidget(m_ui.ShellThumbnailImage1);
  layout->addWidget(m_ui.roThumbnail);
  // The closing stretch keeps the roll-outs at the top when the panel is taller than they need.
  layout->addStretch(1);
  return panel;
}

QWidget* TForm1::buildDateSizePanel() {
  m_ui.DateSizeOptCollapsed = rollOut("DateSizeOptCollapsed", tr("Date / Size Filter"));
  m_ui.cbSearchDate = checkBox("cbSearchDate", tr("Date:"));
  m_ui.SearchOptionsCombo =
      listBox("SearchOptionsCombo", {tr("Accessed Date"), tr("Created Date"), tr("Modified Date")}, 2);
  // The pickers start at the last 30 days. FormShow sets the same range again, but only after the
  // first listing has used the restored dates.
  const QDateTime now = QDateTime::currentDateTime();
  m_ui.SearchMinDate = named(new QDateTimeEdit(now.addDays(-30)), "SearchMinDate");
  m_ui.SearchMaxDate = named(new QDateTimeEdit(now), "SearchMaxDate");
  for (QDateTimeEdit* picker : {m_ui.SearchMinDate, m_ui.SearchMaxDate}) {
    picker->setCalendarPopup(true);
    // The default locale's short date format is used, so the pickers show a date without its time.
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  }
  m_ui.cbSearchSize = checkBox("cbSearchSize", tr("Size: "));
  m_ui.FileSizeCombo = listBox("FileSizeCombo", {tr("> Greater Than"), tr("< Less Than")}, 0);
  m_ui.FileSize = named(new QLineEdit(QStringLiteral("0")), "FileSize");
  m_ui.FileSize->setMaximumWidth(90);
  // UpDown1 is built over the FileSize box, whose text starts as "0" and is read as KB by the
  // label beside it.
  m_ui.UpDown1 = named(new TUpDown(m_ui.FileSize), "UpDown1");
  m_ui.btnGoDateSize = button("btnGoDateSize", tr("Go"));

  auto* form = new QFormLayout;
  form->addRow(m_ui.cbSearchDate, m_ui.SearchOptionsCombo);
  form->addRow(tr("between"), m_ui.SearchMinDate);
  form->addRow(tr("and"), m_ui.SearchMaxDate);
  form->addRow(m_ui.cbSearchSize, m_ui.FileSizeCombo);
  // The empty label places the size row under the field column, beside nothing.
  form->addRow(QString(), widgetRow({m_ui.FileSize, m_ui.UpDown1, new QLabel(tr("KB")), m_ui.btnGoDateSize}));
  m_ui.DateSizeOptCollapsed->contentLayout()->addLayout(form);
  return m_ui.DateSizeOptCollapsed;
}

QWidget* TForm1::buildColumnPanel() {
  m_ui.AdColOptCollapsed = rollOut("AdColOptCollapsed", tr("Column Options"));
  QVBoxLayout* layout = m_ui.AdColOptCollapsed->contentLayout();

  auto* standard = new QGroupBox(tr("Standard Options"));
  auto* standardLayout = new QVBoxLayout(standard);
  // The nine standard columns get tag 2, like the category lists; clb83 gets tag 1.
  m_ui.clbItems = checkList("clbItems",
                            {tr("Name"), tr("Size"), tr("Item Type"), tr("Date modified"), tr("Date created"),
                             tr("Parent Folder"), tr("Attributes"), tr("Owner"), tr("Comment")},
                            2);
  // "Name" is grayed here, and FormShow also disables item 0, so the name column cannot be turned
  // off.
  m_ui.clbItems->setItemState(0, CheckState::Grayed);
  // Ticked as the file list starts: "Size", "Item Type", "Date modified".
  for (int shown : {1, 2, 3})
    m_ui.clbItems->setItemState(shown, CheckState::Checked);
  m_ui.cbSizeinbytes = checkBox("cbSizeinbytes", tr("File Size as bytes"));
  standardLayout->addWidget(m_ui.clbItems);
  standardLayout->addWidget(m_ui.cbSizeinbytes);
  layout->addWidget(standard);

  auto* shortNames = new QGroupBox(tr("8.3 File Options"));
  m_ui.clb83 = checkList("clb83", {tr("8.3 Full Path"), tr("8.3 FileName")}, 1);
  (new QVBoxLayout(shortNames))->addWidget(m_ui.clb83);
  layout->addWidget(shortNames);

  // The lambda builds one roll-out category: a panel and a tag-2 list, with the list inside the
  // panel and the panel in the column options. It writes both into the m_ui fields passed by
  // reference.
  const auto category = [&](TRollOutPanel*& panel, TCheckListBoxEx*& list, const char* panelName,
                            const char* listName, const QString& caption, const QStringList& items) {
    panel = rollOut(panelName, caption);
    list = checkList(listName, items, 2);
    panel->contentLayout()->addWidget(list);
    layout->addWidget(panel);
  };
  category(m_ui.cpGeneral, m_ui.clbGeneral, "cpGeneral", "clbGeneral", tr("General"),
           {tr("Full Path"), tr("Folder Name"), tr("Perceived Type"), tr("Date Accessed"), tr("Link Target Path"),
            tr("Shared"), tr("Company"), tr("File Version"), tr("Copyright"), tr("Encryption Status")});
  category(m_ui.cpDocuments, m_ui.clbDocuments, "cpDocuments", "clbDocuments", tr("Documents"),
           {tr("Authors"), tr("Title"), tr("Date Last Printed"), tr("Date Last Saved"), tr("Page Count"),
            tr("Total Editing Time"), tr("Word Count")});
  category(m_ui.cpImages, m_ui.clbImages, "cpImages", "clbImages", tr("Pictures / Images"),
           {tr("Date Taken"),        tr("Camera Model"),   tr("Dimensions"),       tr("Camera Manufacturer"),
            tr("Bit Depth"),         tr("Horizontal Resolution"), tr("Width"),     tr("Vertical Resolution"),
            tr("Height"),            tr("Exif Version"),   tr("Event"),            tr("Exposure Bias"),
            tr("Exposure Program"),  tr("Exposure Time"),  tr("F-Stop"),           tr("Flash Mode"),
            tr("Focal Length"),      tr("35mm Focal Length"), tr("ISO Speed"),     tr("Lens Maker"),
            tr("Lens Model"),        tr("Light source"),   tr("Metering Mode"),    tr("Exif Orientation")});
  category(m_ui.cpVideo, m_ui.clbVideo, "cpVideo", "clbVideo", tr("Video / Media"),
           {tr("Year"), tr("Rating"), tr("Length"), tr("Bit Rate"), tr("Date Encoded"), tr("Encoded by"),
            tr("Producer"), tr("Publisher"), tr("Subtitle"), tr("Writer"), tr("Parental Rating")});
  category(m_ui.cpAudio, m_ui.clbAudio, "cpAudio", "clbAudio", tr("Music / Audio Files"),
           {tr("Artist"), tr("Album Title"), tr("Year"), tr("Genre"), tr("Conductor"), tr("Track Number"),
            tr("Length"), tr("Bit Rate"), tr("Album Artist"), tr("Album ID"), tr("Beats Per Minute"),
            tr("Composer"), tr("Mood"), tr("Part of Set (Disc number)")});

  m_ui.btnClearAdvCol = button("btnClearAdvCol", tr("Clear All"));
  m_ui.btnExpandAll = button("btnExpandAll", tr("+"));
  m_ui.btnCollapseAll = button("btnCollapseAll", tr("-"));
  // Only "+" and "-" are narrowed, to at most 32 pixels; "Clear All" keeps its own width.
  for (QPushButton* small : {m_ui.btnExpandAll, m_ui.btnCollapseAll})
    small->setMaximumWidth(32);
  layout->addWidget(widgetRow({m_ui.btnClearAdvCol, m_ui.btnExpandAll, m_ui.btnCollapseAll}));
  return m_ui.AdColOptCollapsed;
}

QWidget* TForm1::buildOutputRow() {
  m_ui.edPrintCaption = named(new QLineEdit(tr("File List")), "edPrintCaption");
  // Room for a folder's name however narrow the window: the buttons beside it wrap first.
  m_ui.edPrintCaption->setMinimumWidth(m_ui.edPrintCaption->fontMetrics().averageCharWidth() * 16);
  QStringList exportTypes;
  // Only the first six entries of kContextSaveTypes become export types, and the first is shown.
  for (int i = 0; i < 6; ++i)
    exportTypes << QString::fromLatin1(kContextSaveTypes[i]);
  m_ui.cbExportType = listBox("cbExportType", exportTypes, 0);
  m_ui.btnPreview = button("btnPreview", tr("Preview"));
  m_ui.btnSave = button("btnSave", tr("Save"));

  m_ui.actPrint = action(this, "actPrint", tr("Print"));
  m_ui.actPrintPreview = action(this, "actPrintPreview", tr("Print Preview"));
  m_ui.actPrintSetup = action(this, "actPrintSetup", tr("Print Setup"));
  auto* printMenu = named(new QMenu(this), "puPrint");
  printMenu->addActions({m_ui.actPrint, m_ui.actPrintPreview, m_ui.actPrintSetup});
  m_ui.BtnPrint = arrowButton("BtnPrint", tr("Print"), printMenu, standardIcon(QStyle::SP_FileDialogDetailedView));
  // A click on the button's body runs actPrint; Print Preview and Print Setup are reached through
  // the arrow.
  m_ui.BtnPrint->setDefaultAction(m_ui.actPrint);

  // Tags 0 and 1 tell plain copying from formatted copying.
  m_ui.actCopyPlainCB = action(this, "actCopyPlainCB", tr("Copy Plain Text to ClipBoard"), 0);
  m_ui.actCopyFormattedCB = action(this, "actCopyFormattedCB", tr("Copy Formatted Text to ClipBoard"), 1);
  auto* clipboardMenu = named(new QMenu(this), "puClipBoard");
  clipboardMenu->addActions({m_ui.actCopyPlainCB, m_ui.actCopyFormattedCB});
  m_ui.btnClipBoard = arrowButton("btnClipBoard", tr("ClipBoard"), clipboardMenu, copyIcon());
  // InstantPopup means there is no default copy: any click asks which format to use.
  m_ui.btnClipBoard->setPopupMode(QToolButton::InstantPopup);

  m_ui.puReport = named(new QMenu(this), "puReport");
  const std::pair<const char*, const char*> reportItems[] = {
      {"raPDFPreview", "PDF Preview"}, {"raPDFSave", "PDF Save"}, {"raTextPreview", "Text Preview"}, {"raTextSave", "Text Save"}};
  // The report actions get tags 1 to 4 in order: PDF Preview 1, PDF Save 2, Text Preview 3, Text
  // Save 4.
  int tag = 1;
  for (const auto& [name, caption] : reportItems)
    m_ui.puReport->addAction(action(this, name, tr(caption), tag++));
  m_ui.btnReport = arrowButton("btnReport", tr("Report Output"), m_ui.puReport, standardIcon(QStyle::SP_FileDialogContentsView));
  m_ui.btnReport->setPopupMode(QToolButton::InstantPopup);
  // Report Output starts disabled. _ProcessStarted disables it too, but _ProcessCompleted does not
  // turn it back on with the other outputs.
  m_ui.btnReport->setEnabled(false);

  m_ui.cbHyperlink = checkBox("cbHyperlink", tr("Hyperlink / Full Path"));
  m_ui.cbDbl = checkBox("cbDbl", tr(".. pre Files"), true);
  m_ui.cbHeaders = checkBox("cbHeaders", tr("Show Column Headers"), true);
  // The box is ticked but hidden, so its row takes no room for it while it keeps its checked
  // state.
  m_ui.cbHeaders->hide();
  m_ui.gpSort = listBox("gpSort", {tr("Name"), tr("In Folder"), tr("Size"), tr("Item Type"), tr("Modified Date")}, 0);
  m_ui.gpSort->setToolTip(tr("Sort by Column..."));
  m_ui.btnSort = button("btnSort", tr("Sort..."));
  m_ui.btnSettings = button("btnSettings", tr("Options"));
  m_ui.btnAbout = button("btnAbout", tr("About Program"));

  auto* host = new QWidget;
  auto* layout = new QGridLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(tr("Header:")), 0, 0);
  layout->addWidget(m_ui.edPrintCaption, 0, 1);
  layout->addWidget(m_ui.cbExportType, 0, 2);
  // Column 1, the caption, takes the spare width; the button rows in column 3 wrap when the window
  // is narrow.
  layout->addWidget(wrappingRow({m_ui.btnPreview, m_ui.btnSave, m_ui.BtnPrint, m_ui.btnClipBoard, m_ui.btnReport}), 0,
                    3);
  layout->addWidget(wrappingRow({m_ui.cbHyperlink, m_ui.cbDbl, m_ui.cbHeaders}), 1, 1, 1, 2);
  layout->addWidget(wrappingRow({new QLabel(tr("Sort by Column...")), m_ui.gpSort, m_ui.btnSort, m_ui.btnSettings,
                                 m_ui.btnAbout}),
                    1, 3);
  layout->setColumnStretch(1, 1);
  return host;
}

void TForm1::buildDirTreeTab() {
  // FormCreate puts the command line's folder into this box. setDirTreeFrame can replace it,
  // copying its text into the new box first.
  m_ui.peDir = named(new QLineEdit, "peDir");
  auto* layout = new QVBoxLayout(m_ui.tsDirTree);
  layout->addWidget(widgetRow({new QLabel(tr("Select Directory:")), m_ui.peDir}, false));
  m_ui.peDir->setMinimumWidth(400);
  // The stretch keeps the folder row at the top. setDirTreeFrame removes every item of this
  // layout, the stretch among them.
  layout->addStretch(1);
}

void TForm1::buildSummaryTab() {
  m_ui.btnShowSelections = button("btnShowSelections", tr("View Settings"));
  m_ui.reOutput = named(new QTextBrowser, "reOutput");
  // Links in the summary do not navigate the browser; a click on one only emits anchorClicked.
  m_ui.reOutput->setOpenLinks(false);
  m_ui.TrackBar1 = named(new QSlider(Qt::Horizontal), "TrackBar1");
  // The slider runs from 10 to 200 and starts at 100.
  m_ui.TrackBar1->setRange(10, 200);
  m_ui.TrackBar1->setValue(100);
  m_ui.TrackBar1->setMaximumWidth(200);
  m_ui.btnNetworkConnect = button("btnNetworkConnect", tr("Network Connect"));
  m_ui.btnNetworkDisconnect = button("btnNetworkDisconnect", tr("Network Disconnect"));
  // Both About buttons stay disabled until setAboutBox installs a box. btnPrintSetupSummary just
  // triggers actPrintSetup.
  m_ui.btnAboutSummary = button("btnAboutSummary", tr("About..."));
  m_ui.btnPrintSetupSummary = button("btnPrintSetupSummary", tr("Print Setup"));
  auto* layout = new QVBoxLayout(m_ui.tsRFTFontPreview);
  layout->addWidget(widgetRow({m_ui.btnShowSelections, m_ui.TrackBar1, m_ui.btnNetworkConnect,
                               m_ui.btnNetworkDisconnect, m_ui.btnPrintSetupSummary, m_ui.btnAboutSummary}));
  layout->addWidget(m_ui.reOutput, 1);
}

// The Grid tab starts with an empty box layout, which setGridView needs in order to add its view.
void TForm1::buildGridTab() { new QVBoxLayout(m_ui.tsGrid); }

void TForm1::buildStatusBar() {
  m_ui.StatusBar1 = named(new QStatusBar(this), "StatusBar1");
  // Panel 0 is at least 240 pixels wide and grows with its counts, so that a number is
  // never cut; panel 1 takes the rest of the bar.
  m_ui.statusPanel0 = named(new QLabel(QStringLiteral("Ready...")), "StatusPanel0");
  m_ui.statusPanel0->setMinimumWidth(240);
  m_ui.statusPanel0->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  m_ui.statusPanel1 = named(new QLabel, "StatusPanel1");
  m_ui.statusPanel1->setMinimumWidth(1);
  // An Ignored width means a long text in panel 1 never widens the bar or the window, and the
  // 1-pixel minimum lets it shrink to almost nothing.
  m_ui.statusPanel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_ui.StatusBar1->addWidget(m_ui.statusPanel0);
  // Stretch 1 gives panel 1 all the bar's width that panel 0 does not take.
  m_ui.StatusBar1->addWidget(m_ui.statusPanel1, 1);
  setStatusBar(m_ui.StatusBar1);
}

} // namespace foliant
