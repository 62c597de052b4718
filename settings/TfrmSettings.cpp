// The settings dialog's behaviour: the page values, the live sample, the file-manager
// entries, the shortcuts and "DELETE Settings".
#include "settings/TfrmSettings.h"

#include "app/ControlHelpers.h"
#include "gridout/TCellGrid.h"
#include "platform/os/DesktopShortcut.h"
#include "platform/os/FileChecks.h"
#include "platform/os/UserFolders.h"
#include "prefs/ProductInfo.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsSample.h"
#include "settings/TColorButton.h"
#include "settings/TSampleGridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>

namespace foliant {
namespace {

// The two entry kinds in the order FormShow and btnDefaultClick visit them; entryBox maps the
// first to cbContext1 and the second to cbContext2.
constexpr ContextMenuKind kKinds[] = {ContextMenuKind::SaveDirList, ContextMenuKind::SaveDirAndSubDirList};

// Selects the entry with the equal text; an editable list shows any other text as typed.
void selectText(QComboBox* list, const std::string& text) {
  const int index = list->findText(QString::fromUtf8(text), Qt::MatchExactly);
  // With no match in a list that is not editable, nothing changes and the previous selection
  // stays.
  if (index >= 0)
    list->setCurrentIndex(index);
  else if (list->isEditable())
    list->setEditText(QString::fromUtf8(text));
}

// The error_code overload makes a path that cannot be checked count as absent instead of throwing.
bool fileExists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// The returned function holds its own copy of the path; it starts the program detached, in the
// folder of the executable, and on failure writes the process's error text into reason.
std::function<bool(QString&)> restartBy(const std::string& executable) {
  return [executable](QString& reason) {
    QProcess process;
    process.setProgram(QFile::decodeName(executable.c_str()));
    process.setWorkingDirectory(QFileInfo(process.program()).absolutePath());
    if (process.startDetached())
      return true;
    reason = process.errorString();
    return false;
  };
}

// Order matters: the executable is filled before restartProgram captures it, and administrator
// before it picks the places, so a non-root user given nothing gets ContextMenuPlaces::forUser().
TfrmSettings::Options withDefaults(TfrmSettings::Options options, SettingsHost& host) {
  if (options.executable.empty())
    options.executable = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
  if (!options.administrator)
    options.administrator = IsAdministrator();
  if (!options.contextMenuPlaces)
    options.contextMenuPlaces =
        *options.administrator ? ContextMenuPlaces::forEveryone() : ContextMenuPlaces::forUser();
  if (options.desktopFolder.empty())
    options.desktopFolder = GetDesktopFolder();
  if (options.programsFolder.empty())
    options.programsFolder = GetProgramsFolder();
  if (!options.prompts)
    options.prompts = host.prompts();
  if (!options.restartProgram)
    options.restartProgram = restartBy(options.executable);
  return options;
}

// The shortcuts show the name and icon of the installed launcher.
// The installed launcher's keys: the menu's shortcut has the launcher's id and stands in
// for it, so a shortcut without them (no categories) hid the program from the menus.
ShortcutLabel ProgramShortcutLabel() {
  return {std::string(kProductName),        std::string(kProductSummary),    std::string(kProgramIconName),
          std::string(kProductName),        std::string(kProductGenericName), std::string(kProgramCategories),
          std::string(kProgramKeywords)};
}

} // namespace

// Initialisation follows the member order: m_entries and m_administrator read m_options after
// withDefaults filled it, and m_sample exists before buildWindow hands a reference to it to the
// sample view.
TfrmSettings::TfrmSettings(SettingsHost& host, Options options)
    : QDialog(&host.window()),
      m_host(host),
      m_options(withDefaults(std::move(options), host)),
      m_entries(*m_options.contextMenuPlaces, m_options.executable),
      m_administrator(*m_options.administrator),
      m_sample(std::make_unique<TCellGrid>()) {
  setObjectName("frmSettings");
  buildWindow();
  // The controls exist only after buildWindow, so connecting them and FormCreate must follow it.
  connectControls();
  FormCreate();
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::connectControls() {
  // Every look control redraws the sample through this one handler, run by the host's guard.
  const auto sample = [this] { m_host.runGuarded([this] { cbTextColorChange(); }); };
  for (TColorButton* colour :
       {m_ui.cbHeaderFontCol, m_ui.cbHeaderBackCol, m_ui.cbFontCol, m_ui.cbFontBackCol, m_ui.cbFontBackCol2})
    connect(colour, &TColorButton::colorChanged, this, sample);
  connect(m_ui.cbSelectedFont, &QComboBox::currentTextChanged, this, sample);
  connect(m_ui.cbFSize, &QComboBox::currentTextChanged, this, sample);
  connect(m_ui.cbBands, &QCheckBox::toggled, this, sample);
  connect(m_ui.cbGridlines, &QCheckBox::toggled, this, sample);

  // F1 while the dialog is open: the main window's help shortcut is blocked by it.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { m_host.showHelp(); });

  connect(m_ui.btnReset, &QPushButton::clicked, this, guardedBy(m_host, [this](bool) { BtnResetClick(); }));
  connect(m_ui.btnOk, &QPushButton::clicked, this, guardedBy(m_host, [this](bool) { btnOkClick(); }));
  connect(m_ui.btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_ui.btnDefault, &QPushButton::clicked, this, guardedBy(m_host, [this](bool) { btnDefaultClick(); }));
  // Tags 1 to 4 follow the button order (add first kind, add second kind, delete first, delete
  // second), and btnContextClick switches on them.
  int tag = 1;
  for (QPushButton* context : {m_ui.btnContext1, m_ui.btnContext2, m_ui.btnDelContext, m_ui.btnDelContext2}) {
    context->setProperty("tag", tag);
    connect(context, &QPushButton::clicked, this, guardedBy(m_host, [this, tag](bool) { btnContextClick(tag); }));
    ++tag;
  }
  // clicked is not emitted by setChecked, so setting these boxes from code creates or removes no
  // shortcut.
  connect(m_ui.btnDestoplnk, &QCheckBox::clicked, this,
          guardedBy(m_host, [this](bool) { shortcutBoxClick(m_ui.btnDestoplnk, m_options.desktopFolder); }));
  connect(m_ui.btnStartMenuLnk, &QCheckBox::clicked, this,
          guardedBy(m_host, [this](bool) { shortcutBoxClick(m_ui.btnStartMenuLnk, m_options.programsFolder); }));
}

// Starting values before Execute loads real preferences: Arial, black on white header colours, the
// first export type, and boxes matching the shortcut files on disk.
void TfrmSettings::FormCreate() {
  // The entries are the user's own (every user's for root): nobody needs root for them.
  m_ui.cbAdminRights->setChecked(m_administrator);
  selectFont("Arial");
  m_ui.cbHeaderFontCol->setColor(clBlack);
  m_ui.cbHeaderBackCol->setColor(clWhite);
  // The sample's cells are filled once here; later changes only restyle it through
  // ApplySampleLook.
  FillSampleGrid(*m_sample);
  m_ui.cbExportType->setCurrentIndex(0);
  syncShortcutBoxes();
}

// The file name depends on the executable, so moving the program changes which file the box
// checks.
std::filesystem::path TfrmSettings::desktopShortcut() const {
  return std::filesystem::path(m_options.desktopFolder) / ShortcutFileName(m_options.executable);
}

std::filesystem::path TfrmSettings::programsShortcut() const {
  return std::filesystem::path(m_options.programsFolder) / ShortcutFileName(m_options.executable);
}

void TfrmSettings::syncShortcutBoxes() {
  // The boxes are set from what is on disk without running their click handlers.
  SetCheckedSilently(m_ui.btnDestoplnk, fileExists(desktopShortcut()));
  SetCheckedSilently(m_ui.btnStartMenuLnk, fileExists(programsShortcut()));
}

void TfrmSettings::selectFont(const std::string& name) {
  // A font that is not installed here keeps its name: the outputs may still find it.
  if (m_ui.cbSelectedFont->findText(QString::fromUtf8(name), Qt::MatchExactly) < 0)
    m_ui.cbSelectedFont->addItem(QString::fromUtf8(name));
  selectText(m_ui.cbSelectedFont, name);
}

// Any kind other than SaveDirList maps to cbContext2.
QCheckBox* TfrmSettings::entryBox(ContextMenuKind kind) const {
  return kind == ContextMenuKind::SaveDirList ? m_ui.cbContext1 : m_ui.cbContext2;
}

// FormShow runs after the base class's show, each time the dialog is shown, so the entry boxes are
// refreshed on every opening.
void TfrmSettings::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmSettings::FormShow() {
  bool mismatch = false;
  for (const ContextMenuKind kind : kKinds) {
    // The application entry of earlier versions counts: deleting or adding the entry anew
    // is what takes it away.
    const bool present = m_entries.exists(kind) || m_entries.hasOldApplicationEntry(kind);
    entryBox(kind)->setChecked(present);
    // A present entry whose target is not this executable sets mismatch; one message then covers
    // both kinds.
    if (present && !m_entries.pointsHere(kind))
      mismatch = true;
  }
  if (mismatch)
    m_options.prompts->information(
        this, tr("Please Note :\nContext Paths do not direct to this Program Location -\nPlease Delete and reset,\n"
                 "or move %1 back to original location")
                  .arg(QFileInfo(QFile::decodeName(m_options.executable.c_str())).fileName()));
}

bool TfrmSettings::Execute(TCustomPrefs& prefs) {
  adjustSize();
  const QWidget& window = m_host.window();
  // Centres the dialog over the host window: a window at x 100 and 800 wide with a dialog 400 wide
  // gives x 100 + 400 - 200 = 300.
  move(window.x() + window.width() / 2 - width() / 2, window.y() + window.height() / 2 - height() / 2);
  // The page is a private copy: prefs stays as it was unless OK is pressed.
  m_page.Assign(prefs);
  setControls(m_page);
  // Cancel, closing the window and deleting the settings all end in reject, so each returns false
  // here.
  if (exec() != QDialog::Accepted)
    return false;
  // btnOkClick accepted only a page whose size is a number.
  m_page = *pageValues();
  // The optional callback gets the accepted grid line choice before prefs is updated.
  if (m_options.showGridLines)
    m_options.showGridLines(m_page.ShowGrid);
  prefs.Assign(m_page);
  return true;
}

// Every control is loaded before cbTextColorChange at the end, since it reads the controls to
// restyle the sample.
void TfrmSettings::setControls(const TCustomPrefs& page) {
  selectFont(page.FontName);
  // The editable size box shows a size missing from its list as typed text, so 13 shows as "13".
  selectText(m_ui.cbFSize, std::to_string(page.FontSize));
  m_ui.cbHeaderFontCol->setColor(page.HeaderFontColor);
  m_ui.cbHeaderBackCol->setColor(page.HeaderBackColor);
  m_ui.cbFontCol->setColor(page.FontColor);
  m_ui.cbFontBackCol->setColor(page.GridBackgroundColor);
  m_ui.cbFontBackCol2->setColor(page.GridBackgroundColor2);
  m_ui.cbBands->setChecked(page.Bands);
  m_ui.cbGridlines->setChecked(page.ShowGrid);
  m_ui.cbExcelFit1->setChecked(page.ExcelFit1);
  selectText(m_ui.cbDelimiter, page.Delimiter);
  m_ui.edHeader->setText(QString::fromUtf8(page.HeaderStr));
  m_ui.cbDirName->setChecked(page.HeaderDN);
  m_ui.cbFullDir->setChecked(page.HeaderDP);
  m_ui.edFooter->setText(QString::fromUtf8(page.FooterStr));
  m_ui.cbFtrDT->setChecked(page.FooterDT);
  m_ui.cbFtrPN->setChecked(page.FooterPN);
  // A stored type that is no entry of the list gives the first entry.
  const int type = m_ui.cbExportType->findText(QString::fromUtf8(page.ContextSaveType), Qt::MatchExactly);
  m_ui.cbExportType->setCurrentIndex(type >= 0 ? type : 0);
  cbTextColorChange();
}

// Starts from m_page, so fields without a control keep their stored values; returns nothing when
// ParseFontSize rejects the size box's text.
std::optional<TCustomPrefs> TfrmSettings::pageValues() const {
  const std::optional<int> size = ParseFontSize(m_ui.cbFSize->currentText().toStdString());
  if (!size)
    return std::nullopt;
  TCustomPrefs page = m_page;
  page.FontName = m_ui.cbSelectedFont->currentText().toStdString();
  page.FontSize = *size;
  page.HeaderFontColor = m_ui.cbHeaderFontCol->color();
  page.HeaderBackColor = m_ui.cbHeaderBackCol->color();
  page.FontColor = m_ui.cbFontCol->color();
  page.GridBackgroundColor = m_ui.cbFontBackCol->color();
  page.GridBackgroundColor2 = m_ui.cbFontBackCol2->color();
  page.Bands = m_ui.cbBands->isChecked();
  page.ShowGrid = m_ui.cbGridlines->isChecked();
  page.ExcelFit1 = m_ui.cbExcelFit1->isChecked();
  page.Delimiter = m_ui.cbDelimiter->currentText().toStdString();
  page.HeaderStr = m_ui.edHeader->text().toStdString();
  page.HeaderDN = m_ui.cbDirName->isChecked();
  page.HeaderDP = m_ui.cbFullDir->isChecked();
  page.FooterStr = m_ui.edFooter->text().toStdString();
  page.FooterDT = m_ui.cbFtrDT->isChecked();
  page.FooterPN = m_ui.cbFtrPN->isChecked();
  page.ContextSaveType = m_ui.cbExportType->currentText().toStdString();
  return page;
}

void TfrmSettings::cbTextColorChange() {
  // Only the look fields are copied into an otherwise default preferences object before the sample
  // is restyled and its view repainted.
  TCustomPrefs look;
  look.FontName = m_ui.cbSelectedFont->currentText().toStdString();
  // While the size box holds no number the sample keeps its size.
  look.FontSize = ParseFontSize(m_ui.cbFSize->currentText().toStdString()).value_or(m_sample->Font().size);
  look.FontColor = m_ui.cbFontCol->color();
  look.GridBackgroundColor = m_ui.cbFontBackCol->color();
  look.GridBackgroundColor2 = m_ui.cbFontBackCol2->color();
  look.HeaderFontColor = m_ui.cbHeaderFontCol->color();
  look.HeaderBackColor = m_ui.cbHeaderBackCol->color();
  look.Bands = m_ui.cbBands->isChecked();
  look.ShowGrid = m_ui.cbGridlines->isChecked();
  ApplySampleLook(*m_sample, look);
  m_ui.StringGrid1->update();
}

void TfrmSettings::BtnResetClick() {
  // The reset starts from the page Execute loaded rather than the controls, except that the export
  // type now selected goes into ResetPagePrefs.
  TCustomPrefs current = m_page;
  current.ContextSaveType = m_ui.cbExportType->currentText().toStdString();
  setControls(ResetPagePrefs(current));
}

void TfrmSettings::btnOkClick() {
  // A bad size keeps the dialog open with focus on the size box, so Execute only sees pages that
  // pageValues accepts.
  if (!pageValues()) {
    m_options.prompts->information(this, tr("Size: '%1' is not a valid font size.").arg(m_ui.cbFSize->currentText()));
    m_ui.cbFSize->setFocus();
    return;
  }
  accept();
}

void TfrmSettings::btnContextClick(int tag) {
  // Tags outside 1 to 4 do nothing; the delete buttons always ask first.
  switch (tag) {
  case 1: AddContextMenuEntry(ContextMenuKind::SaveDirList); break;
  case 2: AddContextMenuEntry(ContextMenuKind::SaveDirAndSubDirList); break;
  case 3: DeleteContextMenuEntry(ContextMenuKind::SaveDirList, true); break;
  case 4: DeleteContextMenuEntry(ContextMenuKind::SaveDirAndSubDirList, true); break;
  default: break;
  }
}

void TfrmSettings::AddContextMenuEntry(ContextMenuKind kind) {
  if (!m_options.prompts->question(
          this, tr("Add to Menu"),
          tr("Do you want to Add \"Foliant Option\" to the Explorer Right Click Menu?")))
    return;
  // An entry stays as it is, unless it still has the application entry of earlier versions.
  if (m_entries.exists(kind) && !m_entries.hasOldApplicationEntry(kind))
    return;
  // The box is checked only when the entry was added.
  if (m_entries.add(kind)) {
    entryBox(kind)->setChecked(true);
    m_options.prompts->information(this, tr("Explorer Right Click menu item Created"));
  } else {
    m_options.prompts->error(this, tr("ERROR, Registry access Error"),
                             tr("There was a Registry access Error, Unable to Add the Explorer Right Click Menu"));
  }
}

void TfrmSettings::DeleteContextMenuEntry(ContextMenuKind kind, bool ask) {
  // ask is false from btnDefaultClick: no question and no success message, but the not-found and
  // failure messages still show.
  if (ask && !m_options.prompts->question(
                 this, tr("Delete Menu Item?"),
                 tr("Do you want to Delete \"Foliant Option\" to the Explorer Right Click Menu?")))
    return;
  // An old application entry alone still counts as something to delete.
  if (!m_entries.exists(kind) && !m_entries.hasOldApplicationEntry(kind)) {
    m_options.prompts->information(this, tr("Entry does not exist to delete."));
    return;
  }
  if (m_entries.remove(kind)) {
    if (ask)
      m_options.prompts->information(this, tr("Explorer Right Click menu item Deleted"));
    entryBox(kind)->setChecked(false);
  } else {
    m_options.prompts->error(this, tr("ERROR, Registry access Error"),
                             tr("There was a Registry access Error, Unable to Delete the Explorer Right Click Menu"));
  }
}

void TfrmSettings::shortcutBoxClick(QCheckBox* box, const std::string& folder) {
  const std::filesystem::path shortcut = std::filesystem::path(folder) / ShortcutFileName(m_options.executable);
  // Acts on the box's new state: checking creates the shortcut only when the file is missing, and
  // unchecking removes it only when it exists.
  if (box->isChecked()) {
    if (!fileExists(shortcut))
      m_options.prompts->information(this, CreateShortcut(m_options.executable, folder, {}, ProgramShortcutLabel()) ? tr("Link Created")
                                                                                       : tr("Link could not be created"));
  } else if (fileExists(shortcut)) {
    std::error_code error;
    // With the error_code overload a failed removal shows no message, and the box is then checked
    // again from the file that is still there.
    if (std::filesystem::remove(shortcut, error))
      m_options.prompts->information(this, tr("Link Deleted"));
  }
  // The box tells what is there, also after a failure.
  SetCheckedSilently(box, fileExists(shortcut));
}

void TfrmSettings::btnDefaultClick() {
  // Everyone may delete the entries this dialog shows (a user's own, or root's for every
  // user), so they always go with the settings.
  const bool entryActive = m_ui.cbContext1->isChecked() || m_ui.cbContext2->isChecked();
  const DeleteSettingsChoice choice = m_options.prompts->deleteSettings(this, tr("DELETE Settings\n"));
  // Cancel returns before anything is removed.
  if (choice == DeleteSettingsChoice::Cancel)
    return;
  if (entryActive)
    for (const ContextMenuKind kind : kKinds)
      if (entryBox(kind)->isChecked())
        DeleteContextMenuEntry(kind, false);
  const std::filesystem::path settingsFile = m_host.settingsFile();
  // When the file cannot be deleted the dialog stays open, and any entries removed above stay
  // removed.
  if (!m_host.deleteSettingsFile()) {
    m_options.prompts->information(this, tr("Unable to delete settings file:\n\n%1\n\nYou may attempt to delete file manually.")
                                             .arg(QFile::decodeName(settingsFile.c_str())));
    return;
  }
  // The restart starts the new process before this one closes; a failed start only shows the
  // reason, and closing goes on.
  if (choice == DeleteSettingsChoice::Restart) {
    QString reason;
    if (!m_options.restartProgram(reason))
      m_options.prompts->information(this, tr("Unable to Reload Program\n\n") + reason);
  }
  // Nothing of the page goes back into the preferences, which end with the window.
  reject();
  // reject ends exec as rejected, so Execute copies nothing back; the host then closes without
  // writing the settings.
  m_host.closeWithoutSaving();
}

} // namespace foliant
