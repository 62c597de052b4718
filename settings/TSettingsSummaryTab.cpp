#include "settings/TSettingsSummaryTab.h"

#include "app/TCheckListBoxEx.h"
#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "app/core/ProductInfo.h"
#include "app/core/TCustomPrefs.h"
#include "app/listing/TShellCombo.h"
#include "app/listing/TShellTree.h"
#include "platform/os/ShellOpen.h"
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

std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

std::string shortDate(const QDateTimeEdit* picker) {
  return toUtf8(QLocale().toString(picker->date(), QLocale::ShortFormat));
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
  in.folderComboText = toUtf8(m_listing.combo()->currentText());
  in.treeFolderPath = m_listing.tree()->selectedLocation().path;
  in.treeFolder = toUtf8(QFile::decodeName(in.treeFolderPath.c_str()));
  in.filesFoldersText = toUtf8(ui.cbSearchFilesFolders->currentText());
  in.subfolders = ui.SearchSubfolders->isChecked();
  in.preFiles = ui.cbDbl->isChecked();
  in.hidden = ui.cbHidden->isChecked();
  in.dateFilter = ui.cbSearchDate->isChecked();
  in.dateKindText = toUtf8(ui.SearchOptionsCombo->currentText());
  in.minDate = shortDate(ui.SearchMinDate);
  in.maxDate = shortDate(ui.SearchMaxDate);
  in.sizeFilter = ui.cbSearchSize->isChecked();
  in.sizeComparisonText = toUtf8(ui.FileSizeCombo->currentText());
  in.sizeText = toUtf8(ui.FileSize->text());
  in.exportTypeText = toUtf8(ui.cbExportType->currentText());
  in.hyperlinks = ui.cbHyperlink->isChecked() && ui.cbHyperlink->isEnabled();
  in.sortText = toUtf8(ui.gpSort->currentText());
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

void TSettingsSummaryTab::reOutputURLClick(const QUrl& url) { m_opener(toUtf8(url.toString(QUrl::FullyEncoded))); }

} // namespace foliant
