#pragma once
// The main window: four tabs (Home, Dir Tree, Settings Summary and the hidden Grid), the
// status bar, the busy and idle states, help, the settings file and the error hook.
//
// Later parts plug in through:
//  - setListingHooks(): the listing (start, first showing, close, Home status texts);
//  - setListingViews(): the real folder tree, folder combo, file list and shell list;
//  - controls(): every named control, for the output, column and favourites handlers;
//  - setSettingsDialog() / setAboutBox(): the "Options" and "About Program" buttons;
//  - runGuarded() / guarded(): wraps a top-level action so that its failure is reported;
//  - showProgress() / setProgressPosition() / hideProgress(): the progress dialog and the
//    taskbar button that mirrors it.

#include "app/TForm1Controls.h"
#include "app/core/CommandLine.h"
#include "app/core/MainWindowState.h"

#include <QMainWindow>
#include <QPointer>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QProgressDialog;

namespace foliant {

class HelpWindow;
class ListingHooks;
class ShellOpenWatch;
class TAppXMLFileStorage;
class TCustomPrefs;
class TFormStorage;
class TPrinterChoice;
class TaskbarProgress;
class TaskbarProgressSink;
class UserMessages;
enum class MainTab;
struct SaveDialogRequest;

class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  struct StartupOptions {
    // The command line without the program name: a switch and a folder.
    std::vector<std::string> arguments;
    // The settings file (see settingsFilePath()).
    std::filesystem::path settingsFile;
    // Message boxes; null gives the real ones.
    std::shared_ptr<UserMessages> messages;
    // The taskbar progress display; null gives none.
    std::unique_ptr<TaskbarProgressSink> taskbar;
  };

  explicit TForm1(StartupOptions options, QWidget* parent = nullptr);
  ~TForm1() override;

  [[nodiscard]] const TForm1Controls& controls() const { return m_ui; }
  [[nodiscard]] MainWindowState& state() { return m_state; }
  [[nodiscard]] const MainWindowState& state() const { return m_state; }
  [[nodiscard]] const CommandLineRequest& commandLine() const { return m_commandLine; }
  [[nodiscard]] UserMessages& messages() const { return *m_messages; }
  [[nodiscard]] TaskbarProgress& taskbar() const { return *m_taskbar; }
  // The printer of every print, as picked in Print Setup.
  [[nodiscard]] TPrinterChoice& printers() const { return *m_printers; }

  // The preferences: they exist from the first showing to the closing of the window.
  [[nodiscard]] TCustomPrefs* prefs() const { return m_prefs.get(); }
  // The form storage over the settings file; null once the settings were deleted.
  [[nodiscard]] TFormStorage* formStorage() const { return m_formStorage.get(); }
  [[nodiscard]] const std::filesystem::path& settingsFile() const { return m_settingsFile; }

  void setListingHooks(std::unique_ptr<ListingHooks> hooks);
  // Puts the real views in place of the stand-ins (null keeps a stand-in).
  void setListingViews(QWidget* sht, QWidget* shc, QWidget* sfl, QWidget* shl);
  // Puts the Dir Tree tab's frame and the staging grid's view into their tabs.
  // `folderBox` takes over the folder box "peDir" (with the folder of the command line).
  void setDirTreeFrame(QWidget* frame, QLineEdit* folderBox);
  void setGridView(QWidget* grid);

  using PrefsDialog = std::function<void(TForm1& form, TCustomPrefs& prefs)>;
  // "Options" is enabled once a dialog is installed.
  void setSettingsDialog(PrefsDialog dialog);
  using AboutBox = std::function<void(TForm1& form)>;
  // The "About Program" buttons are enabled once a box is installed.
  void setAboutBox(AboutBox box);

  // Busy and idle state of a listing.
  void _ProcessStarted();
  void _ProcessCompleted();

  // Status bar panels 0 and 1.
  void setStatusText(int panel, const QString& text);
  [[nodiscard]] QString statusText(int panel) const;
  // The Dir Tree's last summary, shown in panel 1 while its tab is selected.
  QString DirTreeStatusText;

  // The progress dialog "Processing. Please Wait..." and the taskbar button with it.
  void showProgress(int maximum);
  void setProgressPosition(int position);
  void hideProgress();
  [[nodiscard]] QProgressDialog* progressDialog() const { return m_progress; }
  // The progress dialog, made (hidden) where it was not yet.
  QProgressDialog* madeProgressDialog();

  // Shows the help topic of a context in the help window (F1 shows CurrentHelpContext).
  void showHelp(int helpContext);
  [[nodiscard]] HelpWindow* helpWindow() const { return m_help; }

  // The preference keys between Prefs and the settings file.
  void LoadPrefs();
  void SavePrefs();

  // The save dialog of every output. It opens in the folder last saved to (kept in the
  // settings file), else in the user's documents folder, and notes the chosen file's
  // folder; nullopt when cancelled.
  [[nodiscard]] std::optional<std::filesystem::path> askSaveFileName(SaveDialogRequest request);

  // Opens a file with the desktop's program for it; OpenWithShell's result code. When the
  // opener fails only after this returned (no program for the type), the user is told then:
  // `failureText` and the reason, in an error box.
  int openWithShell(const std::filesystem::path& file, const std::filesystem::path& folder, std::string failureText);

  // Moves the settings file to the trash and drops the storage, so that nothing is
  // written when the window closes. False (and the file kept) when it cannot be moved.
  bool deleteSettingsFile();

  // Tells the user about a failure that ended an action: the message, "Ready...", no
  // progress. The application's exception hook calls it too.
  void reportUnhandledError(const std::exception_ptr& error);
  // Runs a top-level action; its exceptions are reported, never lost.
  void runGuarded(const std::function<void()>& action);
  // A slot that runs `action` guarded.
  template <class Action>
  auto guarded(Action action) {
    return [this, action](auto&&... args) { runGuarded([&] { action(args...); }); };
  }

  // Tab change: status texts and help context.
  void PageControl1Change();
  // Stop: the request flag and the taskbar's error state.
  void StopSearchButtonClick();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildWindow();
  void fitFirstSizeToScreen();
  void buildHomeTab();
  QWidget* buildFolderPane();
  QWidget* buildOptionsRow();
  QWidget* buildSidePanel();
  QWidget* buildDateSizePanel();
  QWidget* buildColumnPanel();
  QWidget* buildOutputRow();
  void buildDirTreeTab();
  void buildSummaryTab();
  void buildGridTab();
  void buildStatusBar();
  void connectCommands();

  void FormCreate();
  void FormShow();
  void FormClose();
  void restoreFormStorage();
  void applyCommandLineToListing();
  void saveSettingsFile();
  [[nodiscard]] MainTab currentTab() const;
  void btnSettingsClick();
  void btnAboutClick();
  void restoreFocusAfterProgress();
  [[nodiscard]] static bool isUserInput(const QEvent& event);

  TForm1Controls m_ui;
  MainWindowState m_state;
  CommandLineRequest m_commandLine;
  std::vector<std::string> m_arguments;
  std::filesystem::path m_settingsFile;
  std::shared_ptr<UserMessages> m_messages;
  std::unique_ptr<TaskbarProgressSink> m_taskbarSink;
  std::unique_ptr<TaskbarProgress> m_taskbar;
  std::unique_ptr<TAppXMLFileStorage> m_storage;
  std::unique_ptr<TFormStorage> m_formStorage;
  std::unique_ptr<TCustomPrefs> m_prefs;
  std::unique_ptr<ListingHooks> m_listing;
  std::unique_ptr<ShellOpenWatch> m_openers;
  std::unique_ptr<TPrinterChoice> m_printers;
  PrefsDialog m_settingsDialog;
  AboutBox m_aboutBox;
  QProgressDialog* m_progress = nullptr;
  // The widget that had the keyboard focus when the progress dialog came up.
  QPointer<QWidget> m_focusBeforeProgress;
  HelpWindow* m_help = nullptr;
  bool m_shown = false;
  bool m_busyCursor = false;
  bool m_closed = false;
};

} // namespace foliant
