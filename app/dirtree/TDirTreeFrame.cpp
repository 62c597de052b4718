// The Dir Tree frame's controls, layout and connections.
#include "app/dirtree/TDirTreeFrame.h"

#include "app/ControlHelpers.h"
#include "app/TForm1.h"
#include "app/dirtree/TDirTreeModel.h"
#include "app/dirtree/TDirTreeTextBuild.h"
#include "app/dirtree/TDirTreeTextPane.h"
#include "app/dirtree/TTreeViewEx.h"
#include "app/reportpreview/TReportPreviewUi.h"
#include "output/dirtree/TDirTreeController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace foliant {
namespace {

// How often the window looks at a running scan.
constexpr int kPollIntervalMs = 30;

// Makes a named action owned by `owner`, with a caption and a matching tooltip.
QAction* action(QObject* owner, const char* name, const QString& caption, const QString& hint) {
  auto* act = named(new QAction(caption, owner), name);
  act->setToolTip(hint);
  return act;
}

// The button takes its text, icon and tooltip from the action, and a click triggers it, so it runs
// the action's connections.
QToolButton* actionButton(const char* name, QAction* action) {
  auto* tool = named(new QToolButton, name);
  tool->setDefaultAction(action);
  return tool;
}

} // namespace

// The icons are read from the window's buttons once, here, when the frame is installed.
TDirTreeFrame& TDirTreeFrame::install(TForm1& form, Hooks hooks) {
  auto* frame = new TDirTreeFrame(form, std::move(hooks));
  // The print and clipboard buttons wear the glyphs of the Home tab's.
  frame->btnDirTreePrint->setIcon(form.controls().BtnPrint->icon());
  frame->btnDirTreeClipboard->setIcon(form.controls().btnClipBoard->icon());
  form.setDirTreeFrame(frame, frame->peDir);
  return *frame;
}

// The controller gets this frame as its host. The timer is created before connectControls wires up
// its timeout, and it is not started here.
TDirTreeFrame::TDirTreeFrame(TForm1& form, Hooks hooks) : m_form(form), m_hooks(std::move(hooks)) {
  setObjectName("uDirTreeFrame");
  m_controller = std::make_unique<TDirTreeController>(*this, m_hooks.reader);
  m_reportUi = std::make_unique<TReportPreviewUi>(&form);
  m_poll = new QTimer(this);
  m_poll->setInterval(kPollIntervalMs);
  buildControls();
  buildLayout();
  connectControls();
}

TDirTreeFrame::~TDirTreeFrame() {
  // The text build goes before the controller, and the controller goes before the views. Once the
  // controller is gone, every guarded handler finds m_controller null and does nothing.
  m_textBuild.reset();
  // A scan still running is stopped before the views it would report to go.
  m_controller.reset();
  if (m_busyCursor)
    unsetCursor();
}

void TDirTreeFrame::buildControls() {
  peDir = named(new QLineEdit, "peDir");
  peDir->setMinimumWidth(360);
  btnBrowse = named(new QToolButton, "btnBrowse");
  btnBrowse->setText(QStringLiteral("..."));
  cbDirTreeHidden = named(new QCheckBox(tr("Hidden Files")), "cbDirTreeHidden");
  cbDirTreeSearchSubfolders = named(new QCheckBox(tr("Subfolders")), "cbDirTreeSearchSubfolders");
  cbDirTreeSearchFilesFolders = named(new QComboBox, "cbDirTreeSearchFilesFolders");
  cbDirTreeSearchFilesFolders->addItems({tr("Files only"), tr("Folders only"), tr("Files and Folders")});
  // The index constants must follow the order in which the items are added: here, the third item.
  cbDirTreeSearchFilesFolders->setCurrentIndex(dtFilesAndFolders);
  edDirTreeMask = named(new QLineEdit(QStringLiteral("*.*")), "edDirTreeMask");
  edDirTreeMask->setMaximumWidth(100);
  cbDirTreeExportType = named(new QComboBox, "cbDirTreeExportType");
  cbDirTreeExportType->addItems({tr("Rich Text Format (rtf)"), tr("Text File (Formatted)"), tr("XML Document"), tr("PDF")});
  cbDirTreeExportType->setCurrentIndex(dtRTF);
  edDirTreePrintCaption = named(new QLineEdit(tr("File List")), "edDirTreePrintCaption");
  btnDirTreePreview = named(new QPushButton(tr("Preview")), "btnDirTreePreview");
  btnDirTreeSave = named(new QPushButton(tr("Save")), "btnDirTreeSave");

  actDirTreeClipboard = action(this, "actDirTreeClipboard", tr("Copy Text"), tr("Copy Text"));
  btnDirTreeClipboard = actionButton("btnDirTreeClipboard", actDirTreeClipboard);
  btnDirTreeClipboard->setToolButtonStyle(Qt::ToolButtonIconOnly);

  actDirTreePrint = action(this, "actDirTreePrint", tr("Print"), tr("Print"));
  auto* printMenu = named(new QMenu(this), "puDirTreePrint");
  // The menu opens with a blank row above Print.
  printMenu->addAction(QString()); // the first item: empty, no command
  printMenu->addAction(actDirTreePrint);
  btnDirTreePrint = actionButton("btnDirTreePrint", actDirTreePrint);
  btnDirTreePrint->setMenu(printMenu);
  btnDirTreePrint->setPopupMode(QToolButton::MenuButtonPopup);
  btnDirTreePrint->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  actDirTreeCancel = action(this, "actDirTreeCancel", tr("Cancel"), tr("Cancel"));
  btnCancel = actionButton("btnCancel", actDirTreeCancel);
  // Both buttons share one action, so either of them cancels the scan, and disabling the action
  // disables both.
  Button1 = actionButton("Button1", actDirTreeCancel);

  FileTree = named(new TTreeViewEx, "FileTree");
  m_model = new TDirTreeModel(this);
  FileTree->setDirTreeModel(m_model);
  reTree = named(new TDirTreeTextPane, "reTree");
  tbTree = named(new QSlider(Qt::Horizontal), "tbTree");
  // The zoom is a percentage: 100 gives kDirTreeFontSize.
  tbTree->setRange(10, 200);
  tbTree->setValue(100);
  tbTree->setMaximumWidth(200);
  lblUnreadable = named(new QLabel, "lblUnreadable");
  // The label stays hidden until a scan reports folders it could not read.
  lblUnreadable->setVisible(false);
  // The text's font is set when the tab first shows or a tree's text comes: finding and
  // loading it for the empty pane cost the window's start a twentieth of its work.
}

void TDirTreeFrame::buildLayout() {
  auto* options = new QGridLayout;
  options->addWidget(new QLabel(tr("Select Directory:")), 0, 0);
  options->addWidget(widgetRow({peDir, btnBrowse, btnCancel}), 0, 1);
  options->addWidget(
      widgetRow({cbDirTreeHidden, cbDirTreeSearchSubfolders, cbDirTreeSearchFilesFolders, edDirTreeMask}), 1, 1);
  options->addWidget(new QLabel(tr("Header:")), 2, 0);
  options->addWidget(widgetRow({edDirTreePrintCaption, cbDirTreeExportType, btnDirTreePreview, btnDirTreeSave,
                                btnDirTreePrint, btnDirTreeClipboard}),
                     2, 1);
  // Column 1 takes the extra width, and the splitter gives any extra width to the text pane.
  options->setColumnStretch(1, 1);

  auto* textPane = new QWidget;
  auto* textLayout = new QVBoxLayout(textPane);
  textLayout->setContentsMargins(0, 0, 0, 0);
  textLayout->addWidget(widgetRow({tbTree, Button1}));
  textLayout->addWidget(reTree, 1);
  auto* panes = new QSplitter(Qt::Horizontal);
  panes->addWidget(FileTree);
  panes->addWidget(textPane);
  panes->setStretchFactor(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(options);
  layout->addWidget(panes, 1);
  layout->addWidget(lblUnreadable);
}

void TDirTreeFrame::connectControls() {
  // Each control runs its handler guarded; none runs once the controller is gone.
  const auto command = [this](void (TDirTreeController::*handler)()) {
    return m_form.guarded([this, handler](auto&&...) {
      if (m_controller)
        (m_controller.get()->*handler)();
    });
  };
  // A change behind another tab waits for the tab: nobody sees a tree nobody shows (a
  // command-line run, which puts its folder in the box, never shows it).
  const auto change = m_form.guarded([this](auto&&...) {
    // A change made while the tab is hidden only sets the flag, and repeated changes still give
    // one scan later. A change made while the tab shows clears the flag and scans at once.
    m_scanWaiting = !tabShown();
    if (!m_scanWaiting && m_controller)
      m_controller->peDirChange();
  });
  connect(m_form.controls().PageControl1, &QTabWidget::currentChanged, this, m_form.guarded([this](auto&&...) {
            // Only a tab switch that shows this tab runs the waiting scan, and it does so once.
            if (m_scanWaiting && tabShown()) {
              m_scanWaiting = false;
              if (m_controller)
                m_controller->peDirChange();
            }
          }));
  connect(peDir, &QLineEdit::textChanged, this, change);
  connect(cbDirTreeHidden, &QCheckBox::clicked, this, change);
  connect(cbDirTreeSearchSubfolders, &QCheckBox::clicked, this, change);
  connect(cbDirTreeSearchFilesFolders, &QComboBox::currentIndexChanged, this, change);
  connect(edDirTreeMask, &QLineEdit::textChanged, this, change);
  // Not through the window's guard: the box also loses its focus while the window is being
  // destroyed, and showing the filter touches nothing but the box.
  connect(edDirTreeMask, &QLineEdit::editingFinished, this, [this] { maskEditingFinished(); });
  connect(btnDirTreePreview, &QPushButton::clicked, this, command(&TDirTreeController::btnDirTreePreviewClick));
  connect(btnDirTreeSave, &QPushButton::clicked, this, command(&TDirTreeController::btnDirTreeSaveClick));
  connect(actDirTreeClipboard, &QAction::triggered, this, command(&TDirTreeController::actDirTreeClipboardExecute));
  connect(actDirTreePrint, &QAction::triggered, this, command(&TDirTreeController::actDirTreePrintExecute));
  connect(actDirTreeCancel, &QAction::triggered, this, command(&TDirTreeController::btnCancelClick));
  connect(m_poll, &QTimer::timeout, this, m_form.guarded([this](auto&&...) {
            if (m_controller)
              m_controller->poll();
          }));
  connect(btnBrowse, &QToolButton::clicked, this, m_form.guarded([this](auto&&...) { browseForFolder(); }));
  // The slider is not guarded: it changes nothing but the text's font.
  connect(tbTree, &QSlider::valueChanged, this, [this](int zoom) { tbTreeChange(zoom); });
}

QFont TDirTreeFrame::treeFont() const {
  QFont font(QString::fromLatin1(kDirTreeFontName));
  // Example: with the slider at 150 the size is kDirTreeFontSize × 1.5, and at 10 it is a tenth of
  // that.
  font.setPointSizeF(kDirTreeFontSize * tbTree->value() / 100.0);
  return font;
}

// The argument is ignored; the font is worked out again from the slider.
void TDirTreeFrame::tbTreeChange(int) { reTree->document()->setDefaultFont(treeFont()); }

void TDirTreeFrame::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first show sets the font that buildControls left unset. Later shows with an unchanged zoom
  // do no work.
  if (reTree->document()->defaultFont() != treeFont())
    tbTreeChange(tbTree->value());
}

void TDirTreeFrame::browseForFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, tr("Select Directory:"), peDir->text());
  // A cancelled dialog returns an empty string and leaves the box as it was. Setting the text
  // fires textChanged, which starts a scan through the change handler.
  if (!folder.isEmpty())
    peDir->setText(folder);
}

} // namespace foliant
