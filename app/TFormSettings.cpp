/*
 * Gives the settings dialog, the about box and the settings summary tab what they need from the
 * main window: its state, prefs, help, message boxes, settings file and a snapshot of the listing
 * controls. install makes one TFormSettings as a child of the window and registers a
 * settings-dialog callback that builds the dialog when first opened and reuses it after that. It
 * also registers the about box and installs the summary tab over three window controls.
 */
#include "app/TFormSettings.h"

#include "app/MessageBoxPrompts.h"
#include "app/TCheckListBoxEx.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/listing/TShellCombo.h"
#include "app/listing/TShellTree.h"
#include "platform/fs/FileNameText.h"
#include "settings/TFrmAbout.h"
#include "settings/TfrmSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>

#include <memory>

namespace foliant {
namespace {

std::string shortDate(const QDateTimeEdit* picker) {
  // Takes only the picker's date, without its time, in the short format of the default QLocale.
  return QLocale().toString(picker->date(), QLocale::ShortFormat).toStdString();
}

} // namespace

TFormSettings& TFormSettings::install(TForm1& form, TFormListing& listing, TSettingsSummaryTab::LinkOpener opener) {
  // The host's parent is the form (see the constructor), so the window deletes it along with its
  // children.
  auto* host = new TFormSettings(form, &listing);
  // The dialog is made when it is first opened, then kept: made at the start, it held the
  // window's first showing (and a "/y" run's Save dialog) back by tens of milliseconds.
  struct Made {
    // A QPointer: if the dialog is deleted, this reads as null, and since `made` stays true, later
    // openings do nothing.
    QPointer<TfrmSettings> dialog;
    bool made = false;
  };
  // Shared, so every copy of the callback sees the same dialog and flag.
  auto made = std::make_shared<Made>();
  form.setSettingsDialog([host, &listing, made](TForm1&, TCustomPrefs& prefs) {
    if (!made->made) {
      TfrmSettings::Options options;
      // The grid-lines option reaches the listing through a captured reference, so the listing has
      // to outlive the dialog's use of it.
      options.showGridLines = [&listing](bool show) { listing.setShowGrid(show); };
      made->dialog = new TfrmSettings(*host, std::move(options));
      made->made = true;
    }
    if (made->dialog)
      made->dialog->Execute(prefs);
  });
  form.setAboutBox([host](TForm1&) { TFrmAbout::showFor(*host); });
  const TForm1Controls& ui = form.controls();
  TSettingsSummaryTab::install(*host, {ui.btnShowSelections, ui.TrackBar1, ui.reOutput}, std::move(opener));
  return *host;
}

// Parenting to the form makes the form the owner of this object.
TFormSettings::TFormSettings(TForm1& form, const TFormListing* listing)
    : QObject(&form), m_form(form), m_listing(listing) {}

QWidget& TFormSettings::window() const { return m_form; }

void TFormSettings::runGuarded(const std::function<void()>& action) { m_form.runGuarded(action); }

// The context is kept in window state; showHelp opens help at whatever context was set last.
void TFormSettings::setHelpContext(int context) { m_form.state().CurrentHelpContext = context; }

void TFormSettings::showHelp() { m_form.showHelp(m_form.state().CurrentHelpContext); }

// Each call makes new prompts over the window's message boxes.
std::shared_ptr<SettingsPrompts> TFormSettings::prompts() { return std::make_shared<MessageBoxPrompts>(m_form.messages()); }

std::filesystem::path TFormSettings::settingsFile() const { return m_form.settingsFile(); }

bool TFormSettings::deleteSettingsFile() { return m_form.deleteSettingsFile(); }

void TFormSettings::closeWithoutSaving() {
  // TerminateOnClose is set before close(), so it is already true while the window handles the
  // close.
  m_form.state().TerminateOnClose = true;
  m_form.close();
}

const TCustomPrefs* TFormSettings::prefs() const { return m_form.prefs(); }

SummaryInputs TFormSettings::summaryInputs() const {
  const TForm1Controls& ui = m_form.controls();
  SummaryInputs in;
  // Without a listing, the search mode and the folder fields keep their SummaryInputs defaults.
  if (m_listing != nullptr) {
    in.searchMode = m_listing->fileListVisible();
    in.folderComboText = m_listing->combo()->currentText().toStdString();
    in.treeFolderPath = m_listing->tree()->selectedLocation().path;
    // Both the raw tree path and its form decoded by decodeFileName are kept.
    in.treeFolder = decodeFileName(in.treeFolderPath);
  }
  in.filesFoldersText = ui.cbSearchFilesFolders->currentText().toStdString();
  in.subfolders = ui.SearchSubfolders->isChecked();
  in.preFiles = ui.cbDbl->isChecked();
  in.hidden = ui.cbHidden->isChecked();
  in.dateFilter = ui.cbSearchDate->isChecked();
  in.dateKindText = ui.SearchOptionsCombo->currentText().toStdString();
  in.minDate = shortDate(ui.SearchMinDate);
  in.maxDate = shortDate(ui.SearchMaxDate);
  in.sizeFilter = ui.cbSearchSize->isChecked();
  in.sizeComparisonText = ui.FileSizeCombo->currentText().toStdString();
  in.sizeText = ui.FileSize->text().toStdString();
  in.exportTypeText = ui.cbExportType->currentText().toStdString();
  // Hyperlinks count only when the box is both ticked and enabled; a ticked but disabled box
  // reports false.
  in.hyperlinks = ui.cbHyperlink->isChecked() && ui.cbHyperlink->isEnabled();
  in.sortText = ui.gpSort->currentText().toStdString();
  // Comes from the window state that the file list's header keeps current, not from a widget.
  in.reverseSort = m_form.state().SavedReverseSortOrder;
  in.headersShown = ui.cbHeaders->isChecked();
  in.extensionsShown = ui.cbExt->isChecked();
  // The check lists are passed as pointers, so the summary reads their ticks when it uses them,
  // not at this call.
  in.standardColumns = ui.clbItems;
  in.shortNameColumns = ui.clb83;
  in.general = ui.clbGeneral;
  in.documents = ui.clbDocuments;
  in.images = ui.clbImages;
  in.video = ui.clbVideo;
  in.audio = ui.clbAudio;
  return in;
}

} // namespace foliant
