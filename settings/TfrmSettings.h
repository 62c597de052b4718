#pragma once
// The settings dialog "FoliantPro Settings": edits a private copy of the output
// preferences with a live sample grid and copies it back on OK; resets the page; adds and
// removes the two file-manager entries for folders (the user's own; root's serve everyone);
// creates and removes the desktop and application-menu shortcuts; and deletes the
// settings file, then closes or restarts the program.

#include "prefs/TCustomPrefs.h"
#include "settings/ContextMenuEntries.h"
#include "settings/SettingsPrompts.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace foliant {

class TCellGrid;
class TColorButton;
class SettingsHost;
class TSampleGridView;

// The dialog's controls, named as its layout names them.
struct TfrmSettingsControls {
  QComboBox* cbSelectedFont = nullptr;
  QComboBox* cbFSize = nullptr;
  TColorButton* cbHeaderFontCol = nullptr;
  TColorButton* cbHeaderBackCol = nullptr;
  TColorButton* cbFontCol = nullptr;
  TColorButton* cbFontBackCol = nullptr;
  TColorButton* cbFontBackCol2 = nullptr;
  QCheckBox* cbBands = nullptr;
  QCheckBox* cbGridlines = nullptr;
  QCheckBox* cbExcelFit1 = nullptr;
  QComboBox* cbDelimiter = nullptr;
  QLineEdit* edHeader = nullptr;
  QCheckBox* cbDirName = nullptr;
  QCheckBox* cbFullDir = nullptr;
  QLineEdit* edFooter = nullptr;
  QCheckBox* cbFtrDT = nullptr;
  QCheckBox* cbFtrPN = nullptr;
  QGroupBox* gbContextMenu = nullptr;
  QComboBox* cbExportType = nullptr;
  TSampleGridView* StringGrid1 = nullptr;
  QPushButton* btnContext1 = nullptr;
  QPushButton* btnContext2 = nullptr;
  QPushButton* btnDelContext = nullptr;
  QPushButton* btnDelContext2 = nullptr;
  QCheckBox* cbAdminRights = nullptr;
  QCheckBox* cbContext1 = nullptr;
  QCheckBox* cbContext2 = nullptr;
  QCheckBox* btnStartMenuLnk = nullptr;
  QCheckBox* btnDestoplnk = nullptr;
  QPushButton* btnReset = nullptr;
  QPushButton* btnDefault = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnOk = nullptr;
};

class TfrmSettings : public QDialog {
  Q_OBJECT
public:
  // Where the dialog reaches outside itself; every empty field gets the real one.
  struct Options {
    // The program the entries and shortcuts start (the running executable).
    std::string executable;
    // Root or not (IsAdministrator()).
    std::optional<bool> administrator;
    // Where the file-manager entries go: every user's for root, else the user's own.
    std::optional<ContextMenuPlaces> contextMenuPlaces;
    // The shortcuts' folders, each with a trailing "/" (GetDesktopFolder(), GetProgramsFolder()).
    std::string desktopFolder;
    std::string programsFolder;
    // Message boxes (the main window's).
    std::shared_ptr<SettingsPrompts> prompts;
    // Starts the program again for "..and Restart": false with the reason when it cannot.
    std::function<bool(QString& reason)> restartProgram;
    // Grid lines in the main window's file list and shell list, after OK.
    std::function<void(bool show)> showGridLines;
  };

  // Created once, after the main window (FormCreate).
  TfrmSettings(SettingsHost& host, Options options);
  ~TfrmSettings() override;

  // Shows the dialog modally over a copy of `prefs`; on OK copies the page into `prefs`
  // and returns true. Cancel (or deleting the settings) changes nothing.
  bool Execute(TCustomPrefs& prefs);

  [[nodiscard]] const TfrmSettingsControls& controls() const { return m_ui; }
  [[nodiscard]] const TCellGrid& sampleGrid() const { return *m_sample; }
  [[nodiscard]] const ContextMenuEntries& contextMenuEntries() const { return m_entries; }
  // The page as the controls show it; the size box's text must be a font size.
  [[nodiscard]] std::optional<TCustomPrefs> pageValues() const;

  // The shortcut files the boxes stand for.
  [[nodiscard]] std::filesystem::path desktopShortcut() const;
  [[nodiscard]] std::filesystem::path programsShortcut() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void buildWindow();
  QWidget* buildLookPage();
  QWidget* buildTextsPage();
  QWidget* buildSystemPage();
  void connectControls();

  void FormCreate();
  void FormShow();
  void setControls(const TCustomPrefs& page);
  void selectFont(const std::string& name);
  void cbTextColorChange();
  void BtnResetClick();
  void btnOkClick();
  void btnContextClick(int tag);
  void AddContextMenuEntry(ContextMenuKind kind);
  void DeleteContextMenuEntry(ContextMenuKind kind, bool ask);
  void shortcutBoxClick(QCheckBox* box, const std::string& folder);
  void btnDefaultClick();
  [[nodiscard]] QCheckBox* entryBox(ContextMenuKind kind) const;
  void syncShortcutBoxes();

  SettingsHost& m_host;
  Options m_options;
  ContextMenuEntries m_entries;
  bool m_administrator = false;
  std::unique_ptr<TCellGrid> m_sample;
  TfrmSettingsControls m_ui;
  TCustomPrefs m_page;
};

} // namespace foliant
