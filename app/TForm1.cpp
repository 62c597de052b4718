// The main window's life: creation, first showing, closing, busy state, status bar,
// progress, help and the reporting of failures.
#include "app/TForm1.h"

#include "app/ControlHelpers.h"
#include "app/FoliantApplication.h"
#include "app/HelpWindow.h"
#include "app/ListingHooks.h"
#include "app/SaveFileDialog.h"
#include "app/ShellOpenWatch.h"
#include "app/TCheckListBoxEx.h"
#include "app/UserMessages.h"
#include "app/WidgetFormState.h"
#include "app/core/ErrorText.h"
#include "app/core/SaveFolder.h"
#include "app/core/TaskbarProgress.h"
#include "app/printing/TPrinterChoice.h"
#include "platform/os/Trash.h"
#include "prefs/CustomPrefsStorage.h"
#include "prefs/HelpTopics.h"
#include "prefs/ProductInfo.h"
#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TCustomPrefs.h"
#include "prefs/TFormStorage.h"
#include "prefs/TabStatus.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <string>
#include <vector>

namespace foliant {
namespace {

// Stands in for the listing until one is installed: lists nothing and goes idle.
class NoListing : public ListingHooks {
public:
  explicit NoListing(TForm1& form) : m_form(form) {}
  void refreshFileList() override {
    m_form._ProcessStarted();
    m_form._ProcessCompleted();
  }

private:
  TForm1& m_form;
};

} // namespace

TForm1::TForm1(StartupOptions options, QWidget* parent)
    : QMainWindow(parent),
      m_arguments(std::move(options.arguments)),
      m_settingsFile(std::move(options.settingsFile)),
      m_messages(options.messages ? std::move(options.messages) : std::make_shared<MessageBoxMessages>()),
      m_taskbarSink(std::move(options.taskbar)),
      m_taskbar(std::make_unique<TaskbarProgress>(m_taskbarSink.get())),
      m_listing(std::make_unique<NoListing>(*this)),
      m_openers(std::make_unique<ShellOpenWatch>(
          [this](const std::string& message) { m_messages->error(this, ShownMessageText(message)); })),
      m_printers(std::make_unique<TPrinterChoice>()) {
  setObjectName("Form1");
  buildWindow();
  connectCommands();
  m_storage = std::make_unique<TAppXMLFileStorage>(m_settingsFile);
  m_formStorage = std::make_unique<TFormStorage>(*m_storage, "Form1");
  qApp->installEventFilter(this);
  if (FoliantApplication* app = FoliantApplication::instance())
    app->setUnhandledErrorHandler([this](std::exception_ptr error) { reportUnhandledError(error); });
  FormCreate();
}

TForm1::~TForm1() {
  // A window destroyed in the middle of a listing leaves no busy cursor behind.
  if (m_busyCursor)
    QApplication::restoreOverrideCursor();
  qApp->removeEventFilter(this);
  if (FoliantApplication* app = FoliantApplication::instance())
    app->setUnhandledErrorHandler(nullptr);
}

void TForm1::FormCreate() {
  m_listing->stopSearch();
  m_ui.PageControl1->setCurrentWidget(m_ui.tsHome);
  m_ui.PageControl1->setTabVisible(m_ui.PageControl1->indexOf(m_ui.tsGrid), false);
  setWindowTitle(QString::fromUtf8(mainWindowCaption()));
  m_state.TerminateOnClose = false;
  if (m_storage->loadWarning())
    m_messages->error(this, QString::fromUtf8(*m_storage->loadWarning()));

  m_commandLine = ParseCommandLine(m_arguments);
  if (m_commandLine.hasArgumentError())
    m_messages->warning(this, QString::fromLocal8Bit(ArgumentErrorText(m_commandLine).c_str()));
  if (m_commandLine.isCommandLineRun()) {
    m_ui.peDir->setText(QString::fromLocal8Bit(m_commandLine.folder.c_str()));
    m_state.CommandLineRun = true;
  }
  applyCommandLineToListing();
  m_state.ColumnsDirty = true;
  m_state.ListingEnabled = true;
  m_state.ColumnsFirstRun = true;
  m_state.CurrentHelpContext = kHelpContextHome;
}

void TForm1::applyCommandLineToListing() {
  if (!m_commandLine.isCommandLineRun()) {
    m_listing->setRecursiveSearch(false);
    return;
  }
  m_listing->stopSearch();
  m_listing->setRecursiveSearch(m_commandLine.recursive);
  m_listing->setSelectedFolder(m_commandLine.folder);
}

void TForm1::setListingHooks(std::unique_ptr<ListingHooks> hooks) {
  m_listing = hooks ? std::move(hooks) : std::make_unique<NoListing>(*this);
  applyCommandLineToListing();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (m_shown)
    return;
  m_shown = true;
  // Every control of the Home tab is in place by now, the listing's among them.
  wheelScrollsPastValues(*m_ui.tsHome);
  restoreFormStorage();
  FormShow();
}

void TForm1::restoreFormStorage() {
  if (!m_formStorage)
    return;
  WidgetFormState form(m_ui);
  m_formStorage->restoreControls(form);
}

void TForm1::FormShow() {
  m_listing->stopSearch();
  m_ui.clbItems->setItemEnabled(0, false);
  m_prefs = std::make_unique<TCustomPrefs>();
  LoadPrefs();
  m_listing->setShowGrid(m_prefs->ShowGrid);
  m_listing->setTreeShowsHidden(m_ui.cbHidden->isChecked());
  m_state.ColumnsDirty = true;
  m_state.ListingEnabled = true;
  m_state.ColumnsFirstRun = true;
  // The first listing uses the restored date range; the pickers then show the last 30 days.
  m_listing->refreshFileList();
  const QDateTime now = QDateTime::currentDateTime();
  m_ui.SearchMinDate->setDateTime(now.addDays(-30));
  m_ui.SearchMaxDate->setDateTime(now);
  m_listing->createColumns();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The window manager's close button during an output: the output ends first. A wait
  // that the close may end (on a disk that does not answer, for ever) ends at once, and so
  // does the output's background work (a save stuck on such a disk among it); the window
  // closes when they have.
  if (m_progress != nullptr && m_progress->isVisible()) {
    m_state.CloseRequested = true;
    if (m_state.CloseEndsWait)
      m_state.StopRequested = true;
    event->ignore();
    return;
  }
  if (!m_closed) {
    m_closed = true;
    FormClose();
  }
  event->accept();
}

void TForm1::FormClose() {
  m_listing->stopSearch();
  m_listing->clearLists();
  SavePrefs();
  m_prefs.reset();
  if (m_state.TerminateOnClose)
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  if (m_help != nullptr)
    m_help->hide();
  saveSettingsFile();
}

void TForm1::saveSettingsFile() {
  // A settings file that could not be read was reported at the start, with the word that
  // this session will not save it.
  if (!m_formStorage || !m_storage->canSave())
    return;
  runGuarded([this] {
    const WidgetFormState form(m_ui);
    m_formStorage->saveControls(form);
    m_storage->save();
  });
}

void TForm1::LoadPrefs() {
  if (m_formStorage && m_prefs)
    foliant::LoadPrefs(*m_formStorage, *m_prefs);
}

void TForm1::SavePrefs() {
  if (m_formStorage && m_prefs)
    foliant::SavePrefs(*m_formStorage, *m_prefs);
}

std::optional<std::filesystem::path> TForm1::askSaveFileName(SaveDialogRequest request) {
  request.folder = InitialSaveFolder(m_storage.get());
  std::optional<std::filesystem::path> file = RunSaveDialog(this, request);
  if (file)
    RememberSaveFolder(m_storage.get(), *file);
  return file;
}

int TForm1::openWithShell(const std::filesystem::path& file, const std::filesystem::path& folder,
                          std::string failureText) {
  return m_openers->open(file, folder, std::move(failureText));
}

bool TForm1::deleteSettingsFile() {
  if (!DeleteToRecycleBin(m_settingsFile))
    return false;
  m_formStorage.reset();
  m_storage.reset();
  return true;
}

void TForm1::_ProcessStarted() {
  if (!m_busyCursor) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_busyCursor = true;
  }
  m_ui.StopSearchButton->setEnabled(true);
  for (QWidget* output : std::initializer_list<QWidget*> {m_ui.btnPreview, m_ui.btnSave, m_ui.btnReport, m_ui.BtnPrint,
                                                          m_ui.btnClipBoard})
    output->setEnabled(false);
  m_state.IsIdle = false;
}

void TForm1::_ProcessCompleted() {
  m_state.IsIdle = true;
  if (m_busyCursor) {
    QApplication::restoreOverrideCursor();
    m_busyCursor = false;
  }
  m_ui.StopSearchButton->setEnabled(false);
  for (QWidget* output :
       std::initializer_list<QWidget*> {m_ui.btnPreview, m_ui.btnSave, m_ui.BtnPrint, m_ui.btnClipBoard})
    output->setEnabled(true);
  setStatusText(1, QString::fromLatin1(kReadyText));
  m_ui.StatusBar1->update();
}

void TForm1::setStatusText(int panel, const QString& text) {
  (panel == 0 ? m_ui.statusPanel0 : m_ui.statusPanel1)->setText(text);
}

QString TForm1::statusText(int panel) const { return (panel == 0 ? m_ui.statusPanel0 : m_ui.statusPanel1)->text(); }

MainTab TForm1::currentTab() const {
  const QWidget* page = m_ui.PageControl1->currentWidget();
  if (page == m_ui.tsHome)
    return MainTab::Home;
  if (page == m_ui.tsDirTree)
    return MainTab::DirTree;
  if (page == m_ui.tsRFTFontPreview)
    return MainTab::SettingsSummary;
  return MainTab::Grid;
}

void TForm1::PageControl1Change() {
  const HomeListSummary home {m_listing->fileListVisible(), m_listing->itemCount(), m_listing->totalSize()};
  const TabStatusTexts texts = TabChangeTexts(currentTab(), home, DirTreeStatusText.toStdString());
  setStatusText(0, QString::fromUtf8(texts.panel0));
  if (texts.panel1)
    setStatusText(1, QString::fromUtf8(*texts.panel1));
  m_state.CurrentHelpContext = texts.helpContext;
  m_ui.StatusBar1->update();
}

void TForm1::StopSearchButtonClick() {
  m_state.StopRequested = true;
  m_taskbar->stopRequested();
}

QProgressDialog* TForm1::madeProgressDialog() {
  if (m_progress == nullptr) {
    m_progress = new QProgressDialog(tr("Processing. Please Wait..."), QString(), 0, 1, this);
    m_progress->setObjectName("aProgress");
    m_progress->setWindowTitle(QStringLiteral("FoliantPro"));
    // Not modal for Qt: a window that Qt holds blocked hands a focus it gets on to the
    // dialog, and loses it when the dialog goes. The input is held back here instead
    // (eventFilter).
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    // It has no button: the keyboard stays with the main window. A dialog that takes the
    // focus and goes again at once leaves the window manager to pick the next window, and
    // it may pick none.
    m_progress->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    m_progress->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  return m_progress;
}

void TForm1::showProgress(int maximum) {
  madeProgressDialog();
  // The dialog takes the keyboard focus while it shows; it goes back where it was.
  if (!m_progress->isVisible())
    m_focusBeforeProgress = QApplication::focusWidget();
  m_progress->setRange(0, maximum);
  m_progress->setValue(0);
  m_progress->show();
  m_progress->move(geometry().center() - m_progress->rect().center());
  m_taskbar->progressShown();
}

void TForm1::setProgressPosition(int position) {
  if (m_progress == nullptr)
    return;
  m_progress->setValue(position);
  // What a modal progress dialog does by itself: the windows repaint while the work goes
  // on (the input to the main window is held back meanwhile).
  if (m_progress->isVisible())
    QCoreApplication::processEvents();
  m_taskbar->progressMoved(position, m_progress->maximum());
}

void TForm1::hideProgress() {
  if (m_progress == nullptr || !m_progress->isVisible())
    return;
  m_progress->hide();
  m_taskbar->progressClosed();
  restoreFocusAfterProgress();
}

// The main window asks to be the active window again (should the window manager have given
// the dialog the focus all the same) and the widget that had the focus gets it back.
void TForm1::restoreFocusAfterProgress() {
  QWidget* focus = m_focusBeforeProgress.data();
  m_focusBeforeProgress.clear();
  if (!isVisible() || (QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != this))
    return;
  activateWindow();
  if (focus != nullptr && focus->window() == this && focus->isVisible() && focus->isEnabled())
    focus->setFocus(Qt::OtherFocusReason);
}

void TForm1::showHelp(int helpContext) {
  if (m_help == nullptr)
    m_help = new HelpWindow(this);
  m_help->showContext(helpContext);
}

void TForm1::reportUnhandledError(const std::exception_ptr& error) {
  hideProgress();
  m_taskbar->clear();
  setStatusText(1, QString::fromLatin1(kReadyText));
  m_messages->error(this, QString::fromUtf8(UnhandledErrorText(error)));
}

void TForm1::runGuarded(const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    reportUnhandledError(std::current_exception());
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    m_taskbar->mousePressed();
  if (m_progress != nullptr && m_progress->isVisible() && isUserInput(*event) && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this)
    return true;
  return QMainWindow::eventFilter(watched, event);
}

// What the user does to a window: held back from the main window while the progress shows.
bool TForm1::isUserInput(const QEvent& event) {
  switch (event.type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::Wheel:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::ContextMenu: return true;
  default: return false;
  }
}

void TForm1::connectCommands() {
  connect(m_ui.PageControl1, &QTabWidget::currentChanged, this, guarded([this](int) { PageControl1Change(); }));
  connect(m_ui.StopSearchButton, &QPushButton::clicked, this, guarded([this](bool) { StopSearchButtonClick(); }));
  connect(m_ui.btnSettings, &QPushButton::clicked, this, guarded([this](bool) { btnSettingsClick(); }));
  connect(m_ui.btnAbout, &QPushButton::clicked, this, guarded([this](bool) { btnAboutClick(); }));
  connect(m_ui.btnAboutSummary, &QPushButton::clicked, this, guarded([this](bool) { btnAboutClick(); }));
  connect(m_ui.btnPrintSetupSummary, &QPushButton::clicked, m_ui.actPrintSetup, &QAction::trigger);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  help->setContext(Qt::ApplicationShortcut);
  connect(help, &QShortcut::activated, this, [this] { showHelp(m_state.CurrentHelpContext); });
  m_ui.btnSettings->setEnabled(false);
  m_ui.btnAbout->setEnabled(false);
  m_ui.btnAboutSummary->setEnabled(false);
}

void TForm1::setSettingsDialog(PrefsDialog dialog) {
  m_settingsDialog = std::move(dialog);
  m_ui.btnSettings->setEnabled(static_cast<bool>(m_settingsDialog));
}

void TForm1::setAboutBox(AboutBox box) {
  m_aboutBox = std::move(box);
  m_ui.btnAbout->setEnabled(static_cast<bool>(m_aboutBox));
  m_ui.btnAboutSummary->setEnabled(static_cast<bool>(m_aboutBox));
}

void TForm1::btnSettingsClick() {
  if (!m_settingsDialog || !m_prefs)
    return;
  m_state.CurrentHelpContext = kHelpContextSettings;
  m_settingsDialog(*this, *m_prefs);
  m_state.CurrentHelpContext = kHelpContextHome;
}

void TForm1::btnAboutClick() {
  if (m_aboutBox)
    m_aboutBox(*this);
}

void TForm1::setListingViews(QWidget* sht, QWidget* shc, QWidget* sfl, QWidget* shl) {
  const auto swap = [](QWidget*& current, QWidget* replacement) {
    if (replacement == nullptr || replacement == current)
      return;
    if (QLayout* layout = current->parentWidget() ? current->parentWidget()->layout() : nullptr)
      delete layout->replaceWidget(current, replacement);
    replacement->setHidden(current->isHidden());
    // The stand-in stays a child at its old place until it is deleted: hidden now, it
    // covers nothing meanwhile.
    current->hide();
    current->deleteLater();
    current = replacement;
  };
  swap(m_ui.SHT, sht);
  swap(m_ui.SHC, shc);
  swap(m_ui.SFL, sfl);
  swap(m_ui.SHL, shl);
}

void TForm1::setDirTreeFrame(QWidget* frame, QLineEdit* folderBox) {
  QLayout* layout = m_ui.tsDirTree->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    // Hidden now, a stand-in covers nothing of the frame until it is deleted.
    if (item->widget() != nullptr) {
      item->widget()->hide();
      item->widget()->deleteLater();
    }
    delete item;
  }
  layout->addWidget(frame);
  if (folderBox != nullptr) {
    folderBox->setText(m_ui.peDir->text());
    m_ui.peDir = folderBox;
  }
}

void TForm1::setGridView(QWidget* grid) { m_ui.tsGrid->layout()->addWidget(grid); }

} // namespace foliant
