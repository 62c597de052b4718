#pragma once
// The "Dir Tree" tab's frame ("uDirTreeFrame"): the folder box peDir with its browse button,
// the scan options, the tree view FileTree, the rich edit reTree with its zoom, and the
// output buttons, bound to a TDirTreeController. The frame is the controller's host: it
// shows what the controller reports, in the frame and in the main window's status bar, and
// polls the scan's worker from a timer so that the window stays responsive while it runs.

#include "app/dirtree/TTextDocumentDisposal.h"
#include "output/dirtree/IDirTreeHost.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QPlainTextEdit;
class QTextDocument;
class QTimer;
class QToolButton;

namespace foliant {

class IFolderReader;
class TDirTreeController;
class TDirTreeTextBuild;
class TDirTreeModel;
class TForm1;
class TReportPreviewUi;
class TTreeViewEx;

class TDirTreeFrame final : public QWidget, public IDirTreeHost {
  Q_OBJECT
public:
  // What tests put in place of the dialogs, the desktop and the printer.
  struct Hooks {
    std::function<std::optional<std::filesystem::path>(const TDirTreeSaveDialog&)> saveDialog;
    std::function<int(const std::string& fileName, const std::string& folder)> shellOpen;
    // Set: the printer reports are laid out for (null: none installed).
    std::optional<Printer*> printer;
    std::shared_ptr<IFolderReader> reader;
  };

  // Makes the frame, puts it into the window's Dir Tree tab and hands it the folder box
  // (with the folder of the command line, scanned when the tab is first shown).
  static TDirTreeFrame& install(TForm1& form, Hooks hooks = {});
  ~TDirTreeFrame() override;

  [[nodiscard]] TDirTreeController& controller() const { return *m_controller; }
  [[nodiscard]] TDirTreeModel& model() const { return *m_model; }
  // The rich edit's text of the last scan is still being made.
  [[nodiscard]] bool textPending() const { return m_textPending; }

  // The controls, named as the tab names them.
  QLineEdit* peDir = nullptr;
  QToolButton* btnBrowse = nullptr;
  QCheckBox* cbDirTreeHidden = nullptr;
  QCheckBox* cbDirTreeSearchSubfolders = nullptr;
  QComboBox* cbDirTreeSearchFilesFolders = nullptr;
  QLineEdit* edDirTreeMask = nullptr;
  QComboBox* cbDirTreeExportType = nullptr;
  QLineEdit* edDirTreePrintCaption = nullptr;
  QPushButton* btnDirTreePreview = nullptr;
  QPushButton* btnDirTreeSave = nullptr;
  QToolButton* btnDirTreeClipboard = nullptr;
  QToolButton* btnDirTreePrint = nullptr;
  QToolButton* btnCancel = nullptr;
  QToolButton* Button1 = nullptr;
  TTreeViewEx* FileTree = nullptr;
  QPlainTextEdit* reTree = nullptr;
  QSlider* tbTree = nullptr;
  QLabel* lblUnreadable = nullptr;
  QAction* actDirTreeClipboard = nullptr;
  QAction* actDirTreePrint = nullptr;
  QAction* actDirTreeCancel = nullptr;

  // IDirTreeHost.
  std::string folderText() const override;
  std::string folderPath() const override;
  void setFolderText(const std::string& text) override;
  TDirTreeScanControls scanControls() const override;
  void setMaskText(const std::string& text) override;
  TDirTreeExportIndex exportIndex() const override;
  std::string printCaption() const override;
  void showTree(std::shared_ptr<const TDirTree> tree) override;
  void showText(const TDirTreeText& text) override;
  void showUnreadableFolders(std::int64_t count, const std::string& firstPath, int error) override;
  void setStatusText(int panel, const std::string& text) override;
  void setDirTreeStatusText(const std::string& text) override;
  void setScanning(bool scanning) override;
  void information(const std::string& text) override;
  void error(const std::string& text) override;
  void showProgress(int maximum) override;
  void setProgress(int position) override;
  void hideProgress() override;
  bool runInBackground(const std::function<void(TBackgroundWork&)>& work) override;
  std::optional<std::filesystem::path> askSaveFileName(const TDirTreeSaveDialog& dialog) override;
  std::string tempFolder() const override;
  int openWithShell(const std::string& fileName, const std::string& folder) override;
  bool copyToClipboard(std::string rtf, std::string plainText) override;
  Printer* printer() override;
  IReportUi* reportUi() override;
  TReportPdfExportHooks pdfExportHooks() override;
  TReportPdfExportOptions pdfExportOptions() override;
  TDirTreeFooter footer() const override;
  std::string applicationPath() const override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  TDirTreeFrame(TForm1& form, Hooks hooks);
  void buildControls();
  void buildLayout();
  void connectControls();
  void tbTreeChange(int zoom);
  // The text's font at the track bar's zoom.
  [[nodiscard]] QFont treeFont() const;
  void browseForFolder();
  void maskEditingFinished();
  // Puts a new empty document into the rich edit, in place of the last.
  void installEmptyText();
  // Puts `document` (empty, of the window's thread) into the rich edit, in place of the last.
  void installText(std::unique_ptr<QTextDocument> document);
  [[nodiscard]] bool tabShown() const;

  TForm1& m_form;
  Hooks m_hooks;
  TDirTreeModel* m_model = nullptr;
  // Declared before the build that fills the shown document, so that it goes after it.
  TTextDocumentDisposal m_disposal;
  std::unique_ptr<TDirTreeTextBuild> m_textBuild;
  bool m_textPending = false;
  QTimer* m_poll = nullptr;
  std::unique_ptr<TReportPreviewUi> m_reportUi;
  bool m_busyCursor = false;
  // The folder box or a scan control changed while the tab was hidden: the scan waits for
  // the tab to be shown.
  bool m_scanWaiting = false;
  // A scan replaced the mask box's text by its filter while the user was typing in it.
  bool m_maskShownOnEditEnd = false;
  std::unique_ptr<TDirTreeController> m_controller;
};

} // namespace foliant
