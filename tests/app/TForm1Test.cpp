/*
 * Tests the main window through its public hooks. Each test builds a TForm1 from StartupOptions
 * that point the settings file into a temporary home, send message boxes to a RecordingMessages
 * and send taskbar progress to a RecordingTaskbar. Where the listing matters, a RecordingListing
 * logs the order of calls the window makes. Several tests build and close the window more than
 * once: closing writes the settings file and the next window reads it, as two runs of the program
 * would.
 */
#include "app/TForm1.h"

#include "app/FoliantApplication.h"
#include "app/HelpWindow.h"
#include "app/ListingHooks.h"
#include "app/SaveFileDialog.h"
#include "app/TCheckListBoxEx.h"
#include "app/TRollOutPanel.h"
#include "app/TUpDown.h"
#include "app/core/TaskbarProgress.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Trash.h"
#include "prefs/SettingsLocation.h"
#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TCustomPrefs.h"
#include "tests/app/ExpectedSettings.h"
#include "tests/app/RecordingMessages.h"
#include "tests/app/RecordingTaskbar.h"
#include "tests/support/EventGuard.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QLayout>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QWheelEvent>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

// Records what the window asks of the listing.
class RecordingListing : public ListingHooks {
public:
  // Only a reference is kept, so the vector must outlive this object. Once setListingHooks takes
  // the object, the form holds it, which is why each test declares the log before the form.
  explicit RecordingListing(std::vector<std::string>& log) : m_log(log) {}
  void stopSearch() override { m_log.push_back("stop"); }
  void clearLists() override { m_log.push_back("clear"); }
  void setRecursiveSearch(bool recursive) override { m_log.push_back(recursive ? "recursive" : "one level"); }
  void setSelectedFolder(const std::string& folder) override { m_log.push_back("folder " + folder); }
  // onRefresh runs after the entry is logged, so a test can look at the window's state at the
  // moment the list is refreshed.
  void refreshFileList() override {
    m_log.push_back("list");
    if (onRefresh)
      onRefresh();
  }
  void createColumns() override { m_log.push_back("columns"); }
  // The listing always answers with 3 items and 6150 bytes, which feed the Home tab's status text.
  // 6150 / 1024 = 6.0058, shown as "Items: 3 Size: 6.01 KB".
  bool fileListVisible() const override { return true; }
  long long itemCount() const override { return 3; }
  long long totalSize() const override { return 6150; }
  std::function<void()> onRefresh;

private:
  std::vector<std::string>& m_log;
};

class TForm1Test : public ::testing::Test {
protected:
  void SetUp() override {
    // HOME is moved below the temporary folder, so the settings file, the documents folder and the
    // trash all land there. One test checks that the settings file resolves to
    // home/.config/FoliantPro/FoliantPro.xml below it.
    test::useHomeBelow(m_env, m_temp.path());
    fs::create_directories(m_temp / "bin");
  }

  // Each call makes a new RecordingTaskbar, moves it into the form and points m_sink at it, so
  // m_sink follows the form built last. The messages object is shared, so messages from every form
  // a test builds gather in the same lists.
  std::unique_ptr<TForm1> makeForm(std::vector<std::string> arguments = {}) {
    TForm1::StartupOptions options;
    options.arguments = std::move(arguments);
    options.settingsFile = settingsFile();
    options.messages = m_messages;
    auto sink = std::make_unique<test::RecordingTaskbar>();
    m_sink = sink.get();
    options.taskbar = std::move(sink);
    return std::make_unique<TForm1>(std::move(options));
  }

  fs::path settingsFile() const { return settingsFilePath(m_temp / "bin"); }

  // m_temp is declared before m_env, so the environment is restored before the folder is removed.
  test::TempFolder m_temp;
  test::ScopedEnvironment m_env;
  std::shared_ptr<test::RecordingMessages> m_messages = std::make_shared<test::RecordingMessages>();
  test::RecordingTaskbar* m_sink = nullptr;
};

// Gives the text a test compares for a widget: the text of a button, label or edit, or a roll-out
// panel's caption. A combo or check list gives its item texts joined with '|', and any other
// widget gives an empty string. Buttons are tried first, so a check box gives its own text.
QString textOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget))
    return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget))
    return edit->text();
  if (auto* panel = qobject_cast<TRollOutPanel*>(widget))
    return panel->caption();
  QStringList items;
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    for (int i = 0; i < combo->count(); ++i)
      items << combo->itemText(i);
  if (auto* list = qobject_cast<TCheckListBoxEx*>(widget))
    for (int i = 0; i < list->count(); ++i)
      items << list->item(i)->text();
  return items.join('|');
}

TEST_F(TForm1Test, WindowCaptionSizeTabsAndStatusBar) {
  auto form = makeForm();
  EXPECT_EQ(form->windowTitle(), "FoliantPro V2.1  -  Northvale");
  // 810 x 610 where the screen has room; the offscreen screen is 800 pixels wide, so the
  // minimum width leaves room for the window frame there.
  const QSize room = form->screen()->availableGeometry().size();
  ASSERT_GE(room.height(), 610 + 48);
  // The minimum width is 810 capped at the screen's width less 16; an 800-pixel-wide screen gives
  // 784.
  EXPECT_EQ(form->minimumSize(), QSize(std::min(810, room.width() - 16), 610));
  EXPECT_LE(form->width(), room.width());
  EXPECT_LE(form->height(), room.height());
  const TForm1Controls& ui = form->controls();
  ASSERT_EQ(ui.PageControl1->count(), 4);
  EXPECT_EQ(ui.PageControl1->tabText(0), "Home");
  EXPECT_EQ(ui.PageControl1->tabText(1), "Dir Tree");
  EXPECT_EQ(ui.PageControl1->tabText(2), "Settings Summary");
  EXPECT_EQ(ui.PageControl1->tabText(3), "Grid");
  // The Grid tab exists but is hidden on a normal start.
  EXPECT_FALSE(ui.PageControl1->isTabVisible(3));
  EXPECT_EQ(ui.PageControl1->currentWidget(), ui.tsHome);
  EXPECT_EQ(ui.statusPanel0->minimumWidth(), 240);
  EXPECT_EQ(form->statusText(0), "Ready...");
  EXPECT_EQ(ui.lblTitle->text(), "FoliantPro");
  // 620 is the help context of the Home tab; the help test shows that F1 there opens the Home
  // topic.
  EXPECT_EQ(form->state().CurrentHelpContext, 620);
  EXPECT_TRUE(form->state().ListingEnabled);
  EXPECT_FALSE(form->state().TerminateOnClose);
  EXPECT_FALSE(form->state().CommandLineRun);
  EXPECT_TRUE(m_messages->informations.isEmpty());
  EXPECT_TRUE(m_messages->errors.isEmpty());
}

// The counts panel had a fixed width: "Dirs: 23" was cut mid-number and the first panel
// ran into "Ready...".
TEST_F(TForm1Test, StatusPanelsAreAsWideAsTheirTexts) {
  auto form = makeForm();
  form->show();
  const TForm1Controls& ui = form->controls();
  const QString counts = QStringLiteral("Files: 1234567-Size: 1023.99 GB, Dirs: 234567");
  // A long counts text in panel 0 and a long path in panel 1, so both must grow and must not
  // overlap.
  form->setStatusText(0, counts);
  form->setStatusText(1, QStringLiteral("Ready... 3 unreadable folder(s) skipped, first: /srv/a/rather/long/path"));
  // The status bar's layout is activated so that the new texts resize the panels before they are
  // measured.
  ui.StatusBar1->layout()->activate();
  EXPECT_GE(ui.statusPanel0->contentsRect().width(), ui.statusPanel0->fontMetrics().horizontalAdvance(counts));
  EXPECT_LT(ui.statusPanel0->geometry().right(), ui.statusPanel1->geometry().left());
  form->setStatusText(0, QStringLiteral("Ready..."));
  ui.StatusBar1->layout()->activate();
  // With a short text again, panel 0 falls back to its minimum of 240.
  EXPECT_EQ(ui.statusPanel0->width(), 240);
}

// The controls of `page` a user works with (buttons, combos, edits, spin boxes) that show,
// each with what its panels cut off: its name and a reason when anything is cut. Side to
// side every panel up to the page clips, but for a scroll area that scrolls sideways (the
// whole tab, on a screen narrower than its controls); up and down a scroll area's viewport
// may hide part of its contents (the options panel scrolls only up and down).
std::vector<std::string> cutControls(QWidget* page, int& checked) {
  std::vector<std::string> cut;
  checked = 0;
  for (QWidget* control : page->findChildren<QWidget*>()) {
    if (!control->isVisible() || !(qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                                   qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractSpinBox*>(control)))
      continue;
    // The line edit inside a spin box is skipped; the spin box itself is already counted.
    if (qobject_cast<QLineEdit*>(control) && qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
      continue;
    ++checked;
    bool scrolledUpAndDown = false; // above a scroll area's viewport, the control may lie anywhere up and down
    bool scrolledSideways = false;  // and, above one that scrolls sideways, anywhere side to side
    for (QWidget* panel = control->parentWidget(); panel != nullptr; panel = panel->parentWidget()) {
      // The control's rectangle is taken in the coordinates of each panel up the chain. A control
      // lying inside its parent is still reported when that parent sticks out of its own panel.
      const QRect inPanel(control->mapTo(panel, QPoint(0, 0)), control->size());
      const auto* scrollArea = qobject_cast<QAbstractScrollArea*>(panel->parentWidget());
      // From the first scroll-area viewport upward, a cut at an end no longer counts. A cut at the
      // side stops counting only if that area may show a horizontal scroll bar.
      const bool viewport = scrollArea != nullptr && scrollArea->viewport() == panel;
      scrolledUpAndDown = scrolledUpAndDown || viewport;
      scrolledSideways =
          scrolledSideways || (viewport && scrollArea->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
      // Example: a control 100 wide at x = 250 in a panel 300 wide has its right edge at 349,
      // which is at least 300, so it is cut at the side.
      const bool sideCut = !scrolledSideways && (inPanel.left() < 0 || inPanel.right() >= panel->width());
      const bool endCut = !scrolledUpAndDown && (inPanel.top() < 0 || inPanel.bottom() >= panel->height());
      if (sideCut || endCut) {
        cut.push_back(control->objectName().toStdString() + (sideCut ? " cut at the side by " : " cut at an end by ") +
                      panel->objectName().toStdString() + " (" + panel->metaObject()->className() + ")");
        // Only the innermost panel that cuts the control is reported, so each control gives at
        // most one entry.
        break;
      }
      // The walk ends at the page, and panels above it are never checked.
      if (panel == page)
        break;
    }
  }
  return cut;
}

// The options panel on the right was cut at its right edge (combos, date pickers and the
// "Go" button) at the window's first size; a control moved off its panel is seen as cut.
TEST_F(TForm1Test, TheFirstSizeShowsTheControlsWhole) {
  auto form = makeForm();
  form->show();
  // Layout requests are posted events; sending them now settles the sizes before anything is
  // measured.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QWidget* home = form->controls().tsHome;
  int checked = 0;
  EXPECT_EQ(cutControls(home, checked), std::vector<std::string>{});
  // More than 30 controls must have been looked at, so an empty result cannot come from finding
  // none.
  EXPECT_GT(checked, 30);

  QPushButton* go = form->controls().btnGoDateSize;
  ASSERT_TRUE(go->isVisible());
  // Go is moved 10 pixels past its parent's right edge. The check must then report exactly that
  // one control, cut at the side.
  go->move(go->parentWidget()->width() + 10, go->y());
  const std::vector<std::string> cut = cutControls(home, checked);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_TRUE(cut[0].starts_with(go->objectName().toStdString() + " cut at the side")) << cut[0];
}

// On a window too narrow for the tree, the list and the options pane side by side (a small
// screen or a large scale factor), the options pane goes below the list and the tab needs
// no sideways scrolling; widened again, the pane comes back beside the list with the
// splitter's sizes as the user left them.
TEST_F(TForm1Test, TheOptionsPaneGoesBelowTheListOnANarrowWindowAndComesBack) {
  auto form = makeForm();
  // The minimum size is dropped so that the window can be made 600 pixels wide below.
  form->setMinimumSize(0, 0);
  form->resize(1400, 700);
  form->show();
  auto* splitter = form->findChild<QSplitter*>("HomeSplitter");
  auto* options = form->findChild<QScrollArea*>("SideScroll");
  auto* page = form->findChild<QScrollArea*>("HomeScroll");
  ASSERT_TRUE(splitter != nullptr && options != nullptr && page != nullptr);
  // A moved pane is shown again, and the layouts follow, through posted events.
  const auto settled = [] {
    // Three rounds are sent because handling one round of posted events may post further ones.
    for (int round = 0; round < 3; ++round)
      QApplication::sendPostedEvents();
  };
  settled();
  ASSERT_EQ(splitter->count(), 3);
  ASSERT_EQ(splitter->widget(2), options);
  // 100 pixels are moved from the list to the options pane. The sizes are read back after setSizes
  // because the splitter may adjust them, and those read-back values are what must come back
  // later.
  QList<int> sizes = splitter->sizes();
  sizes[1] -= 100;
  sizes[2] += 100;
  splitter->setSizes(sizes);
  sizes = splitter->sizes();

  form->resize(600, 700);
  settled();
  // Only two widgets remain in the splitter, since the options pane has left it.
  EXPECT_EQ(splitter->count(), 2);
  EXPECT_TRUE(options->isVisible());
  // The pane's top lies at or below the splitter's bottom, both measured in the scrolled page's
  // coordinates.
  EXPECT_GE(options->mapTo(page->widget(), QPoint(0, 0)).y(),
            splitter->mapTo(page->widget(), QPoint(0, splitter->height())).y());
  // A scroll maximum of 0 means the page's content fits its viewport and needs no sideways
  // scrolling.
  EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0)
      << page->widget()->width() << " wide in a view " << page->viewport()->width() << " wide";

  form->resize(1400, 700);
  settled();
  ASSERT_EQ(splitter->count(), 3);
  EXPECT_EQ(splitter->widget(2), options);
  EXPECT_TRUE(options->isVisible());
  EXPECT_EQ(splitter->sizes(), sizes);
}

// A page that scrolls moved a date picker under the pointer while the wheel turned, and the
// wheel then changed the date: a picker takes the wheel only once the user has put the
// focus in it, else it leaves the wheel to the page around it (which Qt hands it on to).
TEST_F(TForm1Test, ADatePickerWithoutTheFocusLeavesTheWheelToThePage) {
  auto form = makeForm();
  form->show();
  // The picker can only hold the focus in an active window, so activation is awaited first.
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QDateTimeEdit* picker = form->controls().SearchMinDate;
  // Whether the picker took the wheel.
  const auto turnWheelOver = [](QWidget* control) {
    const QPointF at = QRectF(control->rect()).center();
    // A wheel event of one notch down (-120) is sent straight to the control's centre. Whether it
    // comes back accepted tells whether the control kept the wheel.
    QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &wheel);
    return wheel.isAccepted();
  };
  const QDateTime date = picker->dateTime();
  // Without the focus, the picker must refuse the wheel and keep its date.
  EXPECT_FALSE(turnWheelOver(picker));
  EXPECT_EQ(picker->dateTime(), date);

  picker->setFocus();
  ASSERT_TRUE(picker->hasFocus());
  EXPECT_TRUE(turnWheelOver(picker));
  EXPECT_NE(picker->dateTime(), date);
}

// The copy commands showed the floppy "save" glyph. The theme's copy icon is used, also
// outside a desktop session (the system's default theme), else a drawn one.
TEST_F(TForm1Test, TheClipBoardButtonShowsACopyIcon) {
  auto form = makeForm();
  const QIcon icon = form->controls().btnClipBoard->icon();
  ASSERT_FALSE(icon.isNull());
  // The icon's name is checked only where the theme offers edit-copy. Elsewhere the icon must just
  // be non-empty and differ from the save glyph.
  if (!QIcon::fromTheme("edit-copy").isNull()) {
    EXPECT_EQ(icon.name(), "edit-copy");
  }
  // Both icons are compared as 16-pixel images.
  const QImage save = form->style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16).toImage();
  EXPECT_NE(icon.pixmap(16).toImage(), save);
  EXPECT_FALSE(icon.pixmap(16).toImage().isNull());
}

// The save dialog opened in the working folder or HOME, wherever the user had saved.
TEST_F(TForm1Test, TheSaveDialogOpensInTheFolderLastSavedTo) {
  const fs::path documents = m_temp / "home" / "Documents";
  const fs::path chosen = m_temp / "elsewhere";
  fs::create_directories(documents);
  fs::create_directories(chosen);
  std::vector<fs::path> openedIn;
  // Notes the folder the next save dialog opens in and picks `chosen/list.csv` while it exists.
  const auto answerSaveDialog = [&] {
    // The handler acts when a window named DlgSave is shown. It notes the look-in combo's folder,
    // then rejects when `chosen` is gone, so askSaveFileName yields nothing, or else types
    // `chosen/list.csv` and accepts.
    return std::make_unique<test::WhenShown>(
        [&](QWidget& window) {
          auto& dialog = static_cast<QDialog&>(window);
          openedIn.emplace_back(dialog.findChild<QComboBox*>("lookInCombo")->currentText().toStdString());
          if (!fs::exists(chosen)) {
            dialog.reject();
            return;
          }
          dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString((chosen / "list.csv").string()));
          dialog.accept();
        },
        test::WhenShown::windowNamed("DlgSave"));
  };
  // The same request is used for every dialog in this test, so only the starting folder differs
  // between them.
  const SaveDialogRequest request {.fileName = "File List", .defaultExtension = "csv", .filter = "Comma|*.csv"};
  {
    auto form = makeForm();
    form->show();
    const auto answer = answerSaveDialog();
    EXPECT_EQ(form->askSaveFileName(request), chosen / "list.csv");
    // Closing writes the settings file, which carries the folder last saved to into the next
    // window.
    form->close();
  }
  // The folder is kept in the settings file: the next run opens there.
  auto form = makeForm();
  form->show();
  {
    const auto answer = answerSaveDialog();
    EXPECT_EQ(form->askSaveFileName(request), chosen / "list.csv");
  }
  // A folder that is gone gives the documents folder again.
  fs::remove_all(chosen);
  const auto answer = answerSaveDialog();
  EXPECT_EQ(form->askSaveFileName(request), std::nullopt);
  // Three dialogs opened, in order: the documents folder at first, then the folder saved to in the
  // run before, then the documents folder again once that folder was gone.
  EXPECT_EQ(openedIn, (std::vector<fs::path> {documents, chosen, documents}));
}

TEST_F(TForm1Test, HomeTabControlsCarryTheirCaptionsAndItems) {
  auto form = makeForm();
  const std::vector<std::pair<const char*, QString>> expected {
      {"edMask", "*"},
      {"cbSearchFilesFolders", "Files only|Folders only|Files and Folders"},
      {"cbHidden", "Hidden"},
      {"cbExt", "File Extensions"},
      {"SearchSubfolders", "Subfolders"},
      {"cbFolderSizes", "Folder Sizes"},
      {"cbSizeinbytes", "File Size as bytes"},
      {"cbSearchDate", "Date:"},
      {"SearchOptionsCombo", "Accessed Date|Created Date|Modified Date"},
      {"cbSearchSize", "Size: "},
      {"FileSizeCombo", "> Greater Than|< Less Than"},
      {"FileSize", "0"},
      {"StopSearchButton", "&Stop"},
      {"btnPreview", "Preview"},
      {"btnSave", "Save"},
      {"btnReport", "Report Output"},
      {"btnFav", "Favourites"},
      {"cbExportType", "Delimiter-Separated (CSV, TXT)|Excel Spreadsheet (XLS)|WebPage (HTML)|Formatted Text (TXT)|"
                       "Document (RTF)|Portable Doc Format (PDF)"},
      {"edPrintCaption", "File List"},
      {"cbHyperlink", "Hyperlink / Full Path"},
      {"cbDbl", ".. pre Files"},
      {"cbHeaders", "Show Column Headers"},
      {"gpSort", "Name|In Folder|Size|Item Type|Modified Date"},
      {"btnSort", "Sort..."},
      {"btnClearAdvCol", "Clear All"},
      {"btnExpandAll", "+"},
      {"btnCollapseAll", "-"},
      {"btnSettings", "Options"},
      {"btnAbout", "About Program"},
      {"roThumbnail", "Thumbnail"},
      {"cpGeneral", "General"},
      {"cpDocuments", "Documents"},
      {"cpImages", "Pictures / Images"},
      {"cpVideo", "Video / Media"},
      {"cpAudio", "Music / Audio Files"},
      {"clbItems", "Name|Size|Item Type|Date modified|Date created|Parent Folder|Attributes|Owner|Comment"},
      {"clb83", "8.3 Full Path|8.3 FileName"},
      {"clbVideo", "Year|Rating|Length|Bit Rate|Date Encoded|Encoded by|Producer|Publisher|Subtitle|Writer|"
                   "Parental Rating"},
      {"btnShowSelections", "View Settings"},
      {"btnNetworkConnect", "Network Connect"},
      {"btnNetworkDisconnect", "Network Disconnect"},
  };
  // ASSERT_NE stops at the first missing widget, so textOf is never called with null.
  for (const auto& [name, text] : expected) {
    auto* widget = form->findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_EQ(textOf(widget), text) << name;
  }
  // These widgets are only required to exist; their texts are not compared.
  for (const char* name : {"SHT", "SHC", "SFL", "SHL", "SearchMinDate", "SearchMaxDate", "UpDown1", "reOutput",
                           "TrackBar1", "ShellThumbnailImage1", "clbGeneral", "clbDocuments", "clbImages", "clbAudio",
                           "btnRefresh", "DateSizeOptCollapsed", "AdColOptCollapsed", "peDir"})
    EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name;
  const TForm1Controls& ui = form->controls();
  // The Favourites button's folder is drawn at each size asked for, when it is asked for.
  for (const int size : {16, 22, 48}) {
    const QImage icon = ui.btnFav->icon().pixmap(size, size).toImage();
    ASSERT_EQ(icon.deviceIndependentSize().toSize(), QSize(size, size)) << size;
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x)
        opaque += qAlpha(icon.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(opaque, icon.width() * icon.height() / 4) << size;
  }
  EXPECT_TRUE(ui.cbHeaders->isChecked());
  EXPECT_TRUE(ui.cbHeaders->isHidden());
  EXPECT_TRUE(ui.SHL->isHidden());
  // The Tag values must be 2 for clbItems and 1 for clb83.
  EXPECT_EQ(ui.clbItems->Tag, 2);
  EXPECT_EQ(ui.clb83->Tag, 1);
  EXPECT_EQ(ui.actCopyPlainCB->text(), "Copy Plain Text to ClipBoard");
  EXPECT_EQ(ui.actCopyPlainCB->data().toInt(), 0);
  EXPECT_EQ(ui.actCopyFormattedCB->text(), "Copy Formatted Text to ClipBoard");
  EXPECT_EQ(ui.actCopyFormattedCB->data().toInt(), 1);
  ASSERT_GE(ui.puFavs->actions().size(), 2);
  EXPECT_EQ(ui.puFavs->actions()[0]->text(), "Clear List");
  EXPECT_TRUE(ui.puFavs->actions()[1]->isSeparator());
  QStringList report;
  for (QAction* item : ui.puReport->actions())
    report << item->text() + "=" + item->data().toString();
  // Each report menu entry carries its number in data(), from 1 to 4 in menu order.
  EXPECT_EQ(report.join(','), "PDF Preview=1,PDF Save=2,Text Preview=3,Text Save=4");
}

TEST_F(TForm1Test, BusyAndIdleSwitchTheOutputsAndStop) {
  auto form = makeForm();
  const TForm1Controls& ui = form->controls();
  // _ProcessStarted puts the window into its busy state: not idle, Stop enabled, the outputs
  // disabled and a busy cursor set.
  form->_ProcessStarted();
  EXPECT_FALSE(form->state().IsIdle);
  EXPECT_TRUE(ui.StopSearchButton->isEnabled());
  for (QWidget* output : std::initializer_list<QWidget*> {ui.btnPreview, ui.btnSave, ui.btnReport, ui.BtnPrint, ui.btnClipBoard})
    EXPECT_FALSE(output->isEnabled()) << output->objectName().toStdString();
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  // A busy status text is set so that the test can see _ProcessCompleted put back "Ready...".
  form->setStatusText(1, "Please Wait...Adding: /x");
  form->_ProcessCompleted();
  EXPECT_TRUE(form->state().IsIdle);
  EXPECT_FALSE(ui.StopSearchButton->isEnabled());
  for (QWidget* output : std::initializer_list<QWidget*> {ui.btnPreview, ui.btnSave, ui.BtnPrint, ui.btnClipBoard})
    EXPECT_TRUE(output->isEnabled()) << output->objectName().toStdString();
  EXPECT_FALSE(ui.btnReport->isEnabled()); // only the end of a file-list search enables it
  EXPECT_EQ(form->statusText(1), "Ready...");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TForm1Test, FirstShowingLoadsPrefsListsAndResetsTheDateRange) {
  // The settings file is seeded before the window is built, with a stored date range in 2001 and
  // non-default values in several controls and preferences.
  TAppXMLFileStorage seed(settingsFile());
  seed.writeString("Form1", "SearchMinDate.Date", "2001-01-01T00:00:00");
  seed.writeString("Form1", "SearchMaxDate.Date", "2001-02-01T00:00:00");
  seed.writeString("Form1", "HeaderStr", "My Files");
  seed.writeString("Form1", "Delimiter", "<TAB>");
  seed.writeBool("Form1", "cbHidden.Checked", true);
  seed.writeInteger("Form1", "cbExportType.ItemIndex", 4);
  seed.writeBool("Form1", "cpAudio.Collapsed", true);
  // Check-list items live in a subsection under Form1; Item1 stored as 1 reads back as Checked,
  // and Count gives the number of items.
  seed.writeInteger("Form1\\clbAudio", "Count", 2);
  seed.writeInteger("Form1\\clbAudio", "Item1", 1);
  seed.save();

  std::vector<std::string> log;
  const QDateTime started = QDateTime::currentDateTime();
  auto form = makeForm();
  auto listing = std::make_unique<RecordingListing>(log);
  QDate minSeenByListing;
  // Records the minimum date shown at the moment the list is refreshed.
  listing->onRefresh = [&] { minSeenByListing = form->controls().SearchMinDate->date(); };
  form->setListingHooks(std::move(listing));
  // Preferences are loaded only when the window is first shown, not when it is built.
  EXPECT_EQ(form->prefs(), nullptr);
  form->show();
  ASSERT_NE(form->prefs(), nullptr);
  EXPECT_EQ(form->prefs()->HeaderStr, "My Files");
  EXPECT_EQ(form->prefs()->Delimiter, "<TAB>");
  // FontSize was not seeded, so the default of 12 applies.
  EXPECT_EQ(form->prefs()->FontSize, 12);
  const TForm1Controls& ui = form->controls();
  EXPECT_TRUE(ui.cbHidden->isChecked());
  EXPECT_EQ(ui.cbExportType->currentIndex(), 4);
  EXPECT_TRUE(ui.cpAudio->collapsed());
  EXPECT_EQ(ui.clbAudio->itemState(1), CheckState::Checked);
  // clbItems' first item is grayed and cannot be changed, whatever the file holds.
  EXPECT_FALSE(ui.clbItems->itemEnabled(0));
  EXPECT_EQ(ui.clbItems->itemState(0), CheckState::Grayed);
  // This is the order of calls on the first showing: one-level search set, search stopped, list
  // refreshed, columns made.
  const std::vector<std::string> expectedCalls {"one level", "stop", "list", "columns"};
  EXPECT_EQ(log, expectedCalls);
  // The listing saw the stored 2001 date, so the list is refreshed before the pickers are reset to
  // the 30 days up to now.
  EXPECT_EQ(minSeenByListing, QDate(2001, 1, 1));
  EXPECT_EQ(ui.SearchMinDate->dateTime().daysTo(ui.SearchMaxDate->dateTime()), 30);
  test::expectTimeSince(ui.SearchMaxDate->dateTime(), started);
  form->close();
}

TEST_F(TForm1Test, ClosingWritesTheSettingsFileWithEveryKeyAndDefault) {
  const QDateTime started = QDateTime::currentDateTime();
  {
    auto form = makeForm();
    form->show();
    form->close();
  }
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join('\n').toStdString();
  // The settings file lies in the configuration folder below the test's home, not beside the
  // program's folder.
  EXPECT_EQ(settingsFile(), m_temp / "home/.config/FoliantPro/FoliantPro.xml");
  test::expectDefaultSettingsFile(settingsFile(), started);
}

TEST_F(TForm1Test, WhatTheUserChangedComesBackAtTheNextStart) {
  {
    auto form = makeForm();
    form->show();
    const TForm1Controls& ui = form->controls();
    ui.edMask->setText("*.txt;*.doc");
    ui.cbSearchFilesFolders->setCurrentIndex(1);
    ui.UpDown1->setPosition(25);
    ui.roThumbnail->setCollapsed(true);
    ui.clb83->setItemState(0, CheckState::Checked);
    form->prefs()->FontName = "DejaVu Serif";
    form->prefs()->FontSize = 36;
    form->close();
  }
  auto form = makeForm();
  form->show();
  const TForm1Controls& ui = form->controls();
  EXPECT_EQ(ui.edMask->text(), "*.txt;*.doc");
  EXPECT_EQ(ui.cbSearchFilesFolders->currentIndex(), 1);
  EXPECT_EQ(ui.UpDown1->position(), 25);
  EXPECT_EQ(ui.FileSize->text(), "25");
  EXPECT_TRUE(ui.roThumbnail->collapsed());
  EXPECT_EQ(ui.clb83->itemState(0), CheckState::Checked);
  EXPECT_EQ(form->prefs()->FontName, "DejaVu Serif");
  EXPECT_EQ(form->prefs()->FontSize, 36);
}

TEST_F(TForm1Test, ACorruptSettingsFileGivesDefaultsAndIsKept) {
  // A control character makes the text unreadable as XML even though it starts like a settings
  // file.
  const std::string garbage = "<Configuration><Form1><HeaderStr>Mine</HeaderStr>\x01</Configuration>";
  test::writeFile(settingsFile(), garbage);
  const QDateTime started = QDateTime::currentDateTime();
  {
    auto form = makeForm();
    // The error is reported while the window is built, before it is shown. It names the defaults
    // and the .bad file the text was moved to.
    ASSERT_EQ(m_messages->errors.size(), 1);
    EXPECT_TRUE(m_messages->errors[0].contains("default settings"));
    EXPECT_TRUE(m_messages->errors[0].contains("FoliantPro.xml.bad"));
    form->show();
    // The preferences equal a default TCustomPrefs with the delimiter ", Comma", the same value a
    // default settings file holds.
    EXPECT_EQ(*form->prefs(), [] {
      TCustomPrefs defaults;
      defaults.Delimiter = ", Comma";
      return defaults;
    }());
    form->close();
  }
  fs::path bad = settingsFile();
  bad += ".bad";
  // The unreadable text is kept byte for byte under the .bad name, and a fresh default file takes
  // its place on close.
  EXPECT_EQ(test::readFile(bad), garbage);
  test::expectDefaultSettingsFile(settingsFile(), started);
}

// A cut-off settings file beside the whole backup the previous save left: the window starts
// with the backup's settings and says so.
TEST_F(TForm1Test, ACutOffSettingsFileStartsFromItsBackup) {
  {
    auto form = makeForm();
    form->show();
    form->prefs()->HeaderStr = "Mine";
    form->controls().edMask->setText("*.odt");
    form->close();
  }
  {
    auto form = makeForm(); // this close turns the file above into the backup
    form->show();
    form->close();
  }
  const std::string whole = test::readFile(settingsFile());
  // The file is cut to a third of its length, so it no longer parses and the backup made by the
  // second close is used.
  test::writeFile(settingsFile(), whole.substr(0, whole.size() / 3));
  auto form = makeForm();
  // Exactly one error is reported, saying the settings came from the backup.
  ASSERT_EQ(m_messages->errors.size(), 1);
  EXPECT_TRUE(m_messages->errors[0].contains("settings of its backup")) << m_messages->errors[0].toStdString();
  form->show();
  EXPECT_EQ(form->prefs()->HeaderStr, "Mine");
  EXPECT_EQ(form->controls().edMask->text(), "*.odt");
}

TEST_F(TForm1Test, CommandLineWithAMissingFolderTellsTheUserAndStartsNormally) {
  const std::string missing = (m_temp / "no/such/folder").string();
  // "/y" asks for a recursive run on a folder that does not exist.
  auto form = makeForm({"/y", missing});
  // A warning that names the wrong argument and shows how to call the program.
  ASSERT_EQ(m_messages->warnings, QStringList {QString::fromStdString(
                                      "Error with Selected Directory\n\nThe folder \"" + missing +
                                      "\" does not exist.\n\nUsage: foliantpro [/y | /n] FOLDER")});
  EXPECT_TRUE(m_messages->informations.isEmpty());
  // After the warning the run is not marked as command-line and recursive stays off, even though
  // "/y" was given.
  EXPECT_FALSE(form->state().CommandLineRun);
  EXPECT_FALSE(form->commandLine().recursive);
  form->show();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->state().IsIdle);
}

TEST_F(TForm1Test, CommandLineWithAFolderMarksTheRunAndHandsTheFolderToTheListing) {
  const fs::path folder = m_temp / "data dir";
  fs::create_directories(folder);
  // The switch is accepted in capitals too.
  auto form = makeForm({"/Y", folder.string()});
  EXPECT_TRUE(m_messages->informations.isEmpty());
  EXPECT_TRUE(form->state().CommandLineRun);
  EXPECT_EQ(form->controls().peDir->text().toStdString(), folder.string());
  std::vector<std::string> log;
  // The listing is installed after the window is built, and the command line's calls are made on
  // it straight away: stop, recursive, then the folder.
  form->setListingHooks(std::make_unique<RecordingListing>(log));
  const std::vector<std::string> expected {"stop", "recursive", "folder " + folder.string()};
  EXPECT_EQ(log, expected);

  // "/n" marks a command-line run with a search of one level only.
  auto oneLevel = makeForm({"/n", folder.string()});
  EXPECT_TRUE(oneLevel->state().CommandLineRun);
  EXPECT_FALSE(oneLevel->commandLine().recursive);
}

TEST_F(TForm1Test, TabChangesSetStatusTextsAndHelpContexts) {
  std::vector<std::string> log;
  auto form = makeForm();
  form->setListingHooks(std::make_unique<RecordingListing>(log));
  const TForm1Controls& ui = form->controls();
  // Panel 1 is given some text so the test can see the Dir Tree tab clear it.
  form->setStatusText(1, "something");
  ui.PageControl1->setCurrentWidget(ui.tsDirTree);
  EXPECT_EQ(form->statusText(0), "Ready...");
  EXPECT_EQ(form->statusText(1), "");
  // The Dir Tree tab sets help context 240 and the font preview tab sets 630.
  EXPECT_EQ(form->state().CurrentHelpContext, 240);
  ui.PageControl1->setCurrentWidget(ui.tsRFTFontPreview);
  EXPECT_EQ(form->state().CurrentHelpContext, 630);
  // DirTreeStatusText is shown in panel 1 each time the Dir Tree tab is entered.
  form->DirTreeStatusText = "Folders: 2  Files: 9";
  ui.PageControl1->setCurrentWidget(ui.tsDirTree);
  EXPECT_EQ(form->statusText(1), "Folders: 2  Files: 9");
  ui.PageControl1->setCurrentWidget(ui.tsHome);
  // Back on Home, panel 0 shows the listing's counts and the help context returns to 620.
  EXPECT_EQ(form->statusText(0), "Items: 3 Size: 6.01 KB");
  EXPECT_EQ(form->state().CurrentHelpContext, 620);
}

TEST_F(TForm1Test, F1ShowsTheTopicOfTheCurrentContext) {
  auto form = makeForm();
  form->show();
  // Waiting for the window to be exposed and active is needed before the F1 key click can reach
  // it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), test::kEventGuardMs));
  form->activateWindow();
  QTest::keyClick(form.get(), Qt::Key_F1);
  ASSERT_NE(form->helpWindow(), nullptr);
  EXPECT_TRUE(form->helpWindow()->isVisible());
  EXPECT_EQ(form->helpWindow()->browser()->source().toString(), "qrc:/help/home.html");
  EXPECT_TRUE(form->helpWindow()->browser()->toPlainText().contains("The Home tab"));
  // Each help context opens its own topic, recognised by a heading in the page text.
  for (const auto& [context, heading] : std::vector<std::pair<int, QString>> {
           {240, "The Dir Tree tab"}, {130, "Settings"}, {630, "Settings Summary"}, {10, "About FoliantPro"}}) {
    form->showHelp(context);
    EXPECT_TRUE(form->helpWindow()->browser()->toPlainText().contains(heading)) << context;
  }
  form->close();
}

TEST_F(TForm1Test, AFailedActionIsReportedNeverSwallowed) {
  auto form = makeForm();
  form->show();
  form->showProgress(10);
  form->setStatusText(1, "Creating Preview.  Please Wait...");
  // runGuarded catches the exception, reports it as one error naming the file and the cause, and
  // puts the status text, the progress dialog and the taskbar back to idle.
  form->runGuarded([] { throw FileWriteError("/out/list.csv", "No space left on device"); });
  ASSERT_EQ(m_messages->errors.size(), 1);
  EXPECT_TRUE(m_messages->errors[0].contains("/out/list.csv"));
  EXPECT_TRUE(m_messages->errors[0].contains("No space left on device"));
  EXPECT_EQ(form->statusText(1), "Ready...");
  EXPECT_FALSE(form->progressDialog()->isVisible());
  EXPECT_EQ(m_sink->last, TaskbarProgressState::None);
  form->close();
}

class ThrowingObject : public QObject {
public:
  // Throws on any event of type User and hands every other event to QObject.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User)
      throw std::runtime_error("writer failed");
    return QObject::event(event);
  }
};

TEST_F(TForm1Test, ExceptionsThatReachTheEventLoopAreReported) {
  auto form = makeForm();
  ThrowingObject target;
  QEvent event(QEvent::User);
  // The exception does not leave sendEvent: it returns false, and the window reports the text as
  // one error.
  EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
  ASSERT_EQ(m_messages->errors.size(), 1);
  EXPECT_TRUE(m_messages->errors[0].contains("writer failed"));

  QPushButton failing("fail");
  // guarded wraps a slot in the same reporting, so an exception thrown from a click becomes the
  // second error.
  QObject::connect(&failing, &QPushButton::clicked, form.get(), form->guarded([](bool) { throw std::runtime_error("click failed"); }));
  failing.click();
  ASSERT_EQ(m_messages->errors.size(), 2);
  EXPECT_TRUE(m_messages->errors[1].contains("click failed"));
}

TEST_F(TForm1Test, ProgressDialogAndTaskbarFollowEachOther) {
  auto form = makeForm();
  form->show();
  form->showProgress(4);
  QProgressDialog* progress = form->progressDialog();
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(progress->windowTitle(), "FoliantPro");
  EXPECT_EQ(progress->labelText(), "Processing. Please Wait...");
  // The progress dialog offers no cancel button.
  EXPECT_EQ(progress->findChild<QPushButton*>(), nullptr);
  EXPECT_EQ(m_sink->last, TaskbarProgressState::Indeterminate);
  // The taskbar stays indeterminate below the maximum and switches to Normal at 100 percent once
  // the position reaches 4 of 4.
  form->setProgressPosition(2);
  EXPECT_EQ(m_sink->last, TaskbarProgressState::Indeterminate);
  form->setProgressPosition(4);
  EXPECT_EQ(m_sink->last, TaskbarProgressState::Normal);
  EXPECT_EQ(m_sink->lastPercent, 100);
  form->hideProgress();
  EXPECT_FALSE(progress->isVisible());
  // The first user input after the dialog is hidden clears the taskbar to None at 0 percent.
  QTest::mouseClick(form->controls().edMask, Qt::LeftButton);
  EXPECT_EQ(m_sink->last, TaskbarProgressState::None);
  EXPECT_EQ(m_sink->lastPercent, 0);

  // Stop is enabled by hand because an idle window keeps it disabled. The click asks for a stop
  // and turns the taskbar to Error.
  form->controls().StopSearchButton->setEnabled(true);
  form->controls().StopSearchButton->click();
  EXPECT_TRUE(form->state().StopRequested);
  EXPECT_EQ(m_sink->last, TaskbarProgressState::Error);
  form->close();
}

TEST_F(TForm1Test, DeletedSettingsGoToTheTrashAndAreNotWrittenAgain) {
  {
    auto form = makeForm();
    form->show();
    form->close();
  }
  auto form = makeForm();
  form->show();
  // Deleting the settings file drops the window's storage, so closing writes no new file; the old
  // one is found in the home trash.
  EXPECT_TRUE(form->deleteSettingsFile());
  EXPECT_EQ(form->formStorage(), nullptr);
  form->close();
  EXPECT_FALSE(fs::exists(settingsFile()));
  EXPECT_TRUE(fs::exists(homeTrashFolder() / "files/FoliantPro.xml"));
}

TEST_F(TForm1Test, OptionsAndAboutCallTheInstalledDialogs) {
  auto form = makeForm();
  form->show();
  // Options is disabled until a dialog is installed; clicking a disabled button does nothing, so
  // installing the dialog must enable it.
  EXPECT_FALSE(form->controls().btnSettings->isEnabled());
  int helpContextInDialog = 0;
  form->setSettingsDialog([&](TForm1& window, TCustomPrefs& prefs) {
    helpContextInDialog = window.state().CurrentHelpContext;
    prefs.HeaderStr = "Edited";
  });
  int aboutShown = 0;
  form->setAboutBox([&](TForm1&) { ++aboutShown; });
  form->controls().btnSettings->click();
  form->controls().btnAbout->click();
  form->controls().btnAboutSummary->click();
  // While the dialog runs, the help context is 130; afterwards it is back to 620, and the dialog's
  // edit to the preferences has been kept.
  EXPECT_EQ(helpContextInDialog, 130);
  EXPECT_EQ(form->state().CurrentHelpContext, 620);
  EXPECT_EQ(form->prefs()->HeaderStr, "Edited");
  // Both About buttons open the same installed box, so it runs twice.
  EXPECT_EQ(aboutShown, 2);
  form->close();
}

} // namespace
