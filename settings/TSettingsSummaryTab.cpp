/*
 * Connects the summary tab's button, zoom slider and text browser to three handlers on an object
 * owned by the host's window, each call wrapped by guardedBy with the host. The button builds a
 * settings summary from the host's inputs and preferences and renders it into the browser, then
 * applies the slider's current zoom; the slider on its own only changes the zoom; links clicked in
 * the browser go to the opener.
 */
#include "settings/TSettingsSummaryTab.h"

#include "platform/os/ShellOpen.h"
#include "prefs/ProductInfo.h"
#include "settings/SettingsHost.h"
#include "settings/SummaryRenderer.h"

#include <QAbstractButton>
#include <QSlider>
#include <QTextBrowser>
#include <QUrl>

namespace foliant {

TSettingsSummaryTab& TSettingsSummaryTab::install(SettingsHost& host, const TSettingsSummaryControls& controls,
                                                  LinkOpener opener) {
  // The constructor parents the tab to the host's window, so the window deletes it and the
  // returned reference lives as long as the window.
  auto* tab = new TSettingsSummaryTab(host, controls, std::move(opener));
  connect(controls.btnShowSelections, &QAbstractButton::clicked, tab,
          guardedBy(host, [tab](bool) { tab->btnShowSelectionsClick(); }));
  connect(controls.TrackBar1, &QSlider::valueChanged, tab,
          guardedBy(host, [tab](int position) { tab->TrackBar1Change(position); }));
  connect(controls.reOutput, &QTextBrowser::anchorClicked, tab,
          guardedBy(host, [tab](const QUrl& url) { tab->reOutputURLClick(url); }));
  return *tab;
}

TSettingsSummaryTab::TSettingsSummaryTab(SettingsHost& host, const TSettingsSummaryControls& controls,
                                         LinkOpener opener)
    : QObject(&host.window()), m_host(host), m_ui(controls), m_opener(std::move(opener)) {
  // An empty opener falls back to the shell, called with an empty second argument.
  if (!m_opener)
    m_opener = [](const std::string& url) { OpenWithShell(url, ""); };
}

void TSettingsSummaryTab::btnShowSelectionsClick() {
  const TCustomPrefs* prefs = m_host.prefs();
  // With no preferences there is nothing to summarise, and the view keeps what it showed.
  if (prefs == nullptr)
    return;
  const SummaryDocument document = BuildSettingsSummary(m_host.summaryInputs(), *prefs, std::string(ProgramVersion));
  RenderSummary(*m_ui.reOutput, document);
  // Rendering replaces the view's content, so the zoom is applied again to match the slider.
  SetSummaryZoom(*m_ui.reOutput, m_ui.TrackBar1->value());
}

void TSettingsSummaryTab::TrackBar1Change(int position) { SetSummaryZoom(*m_ui.reOutput, position); }

// The fully encoded form reaches the opener, so spaces and other reserved characters arrive as
// percent escapes.
void TSettingsSummaryTab::reOutputURLClick(const QUrl& url) { m_opener(url.toString(QUrl::FullyEncoded).toStdString()); }

} // namespace foliant
