/*
 * Wires the settings dialog, About box and Settings Summary tab into the main window; the dialog
 * is made once and held through a QPointer, so the window's callback does nothing once Qt has
 * deleted it.
 */
#include "settings/SettingsInstaller.h"

#include "app/TForm1.h"
#include "app/TFormListing.h"
#include "settings/TFrmAbout.h"
#include "settings/TSettingsSummaryTab.h"
#include "settings/TfrmSettings.h"

#include <QPointer>

namespace foliant {

void InstallSettings(TForm1& form, TFormListing& listing) {
  TfrmSettings::Options options;
  options.showGridLines = [&listing](bool show) { listing.setShowGrid(show); };
  QPointer<TfrmSettings> dialog = new TfrmSettings(form, std::move(options));
  form.setSettingsDialog([dialog](TForm1&, TCustomPrefs& prefs) {
    if (dialog)
      dialog->Execute(prefs);
  });
  form.setAboutBox([](TForm1& window) { TFrmAbout::showFor(window); });
  TSettingsSummaryTab::install(form, listing);
}

} // namespace foliant
