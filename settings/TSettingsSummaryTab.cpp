#include "settings/TSettingsSummaryTab.h"

#include "app/TCheckListBoxEx.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/listing/TShellCombo.h"
#include "app/listing/TShellTree.h"
#include "platform/os/ShellOpen.h"
#include "prefs/ProductInfo.h"
#include "prefs/TCustomPrefs.h"
#include "settings/SummaryRenderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>
#include <QUrl>

namespace foliant {
namespace {

std::string shortDate(const QDateTimeEdit* picker) {
  return QLocale().toString(picker->date(), QLocale::ShortFormat).toStdString();
}

} // namespace

TSettingsSummaryTab& TSettingsSummaryTab::install(TForm1& form, TFormListing& listing, LinkOpener opener) {
  auto* tab = new TSettingsSummaryTab(form, listing, std::move(opener));
  const TForm1Controls& ui = form.controls();
  connect(ui.btnShowSelections, &QPushButton::clicked, tab, form.guarded([tab](bool) { tab->btnShowSelectionsClick(); }));
  connect(ui.TrackBar1, &QSlider::valueChanged, tab, form.guarded([tab](int position) { tab->TrackBar1Change(position); }));
  connect(ui.reOutput, &QTextBrowser::anchorClicked, tab, form.guarded([tab](const QUrl& url) { tab->reOutputURLClick(url); }));
  return *tab;
}

TSettingsSummaryTab::TSettingsSummaryTab(TForm1& form, TFormListing& listing, LinkOpener opener)
    : QObject(&form), m_form(form), m_listing(listing), m_opener(std::move(opener)) {
  if (!m_opener)
    m_opener = [](const std::string& url) { OpenWithShell(url, ""); };
}

SummaryInputs TSettingsSummaryTab::gatherInputs() const {
  const TForm1Controls& ui = m_form.controls();
  SummaryInputs in;
  in.searchMode = m_listing.fileListVisible();
  in.folderComboText = m_listing.combo()->currentText().toStdString();
  in.treeFolderPath = m_listing.tree()->selectedLocation().path;
  in.treeFolder = QFile::decodeName(in.treeFolderPath.c_str()).toStdString();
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
  in.hyperlinks = ui.cbHyperlink->isChecked() && ui.cbHyperlink->isEnabled();
  in.sortText = ui.gpSort->currentText().toStdString();
  in.reverseSort = m_form.state().SavedReverseSortOrder;
  in.headersShown = ui.cbHeaders->isChecked();
  in.extensionsShown = ui.cbExt->isChecked();
  in.standardColumns = ui.clbItems;
  in.shortNameColumns = ui.clb83;
  in.general = ui.clbGeneral;
  in.documents = ui.clbDocuments;
  in.images = ui.clbImages;
  in.video = ui.clbVideo;
  in.audio = ui.clbAudio;
  return in;
}

void TSettingsSummaryTab::btnShowSelectionsClick() {
  const TCustomPrefs* prefs = m_form.prefs();
  if (prefs == nullptr)
    return;
  const SummaryDocument document = BuildSettingsSummary(gatherInputs(), *prefs, std::string(ProgramVersion));
  RenderSummary(*m_form.controls().reOutput, document);
  SetSummaryZoom(*m_form.controls().reOutput, m_form.controls().TrackBar1->value());
}

void TSettingsSummaryTab::TrackBar1Change(int position) { SetSummaryZoom(*m_form.controls().reOutput, position); }

void TSettingsSummaryTab::reOutputURLClick(const QUrl& url) { m_opener(url.toString(QUrl::FullyEncoded).toStdString()); }

} // namespace foliant
