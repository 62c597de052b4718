#pragma once
// The main window as the settings dialog, the About box and the Settings Summary tab see it
// (SettingsHost), and the commands that open them: "Options", "About Program" and the
// Settings Summary tab's controls.

#include "settings/SettingsHost.h"
#include "settings/TSettingsSummaryTab.h"

#include <QObject>

namespace foliant {

class TForm1;
class TFormListing;

class TFormSettings final : public QObject, public SettingsHost {
  Q_OBJECT
public:
  // Puts the dialog, the box and the tab in place (main, after the listing); the object
  // belongs to the form.
  static TFormSettings& install(TForm1& form, TFormListing& listing, TSettingsSummaryTab::LinkOpener opener = {});

  // The host alone, for a window without its listing (the tab then reports no folder).
  explicit TFormSettings(TForm1& form, const TFormListing* listing = nullptr);

  [[nodiscard]] QWidget& window() const override;
  void runGuarded(const std::function<void()>& action) override;
  void setHelpContext(int context) override;
  void showHelp() override;
  [[nodiscard]] std::shared_ptr<SettingsPrompts> prompts() override;
  [[nodiscard]] std::filesystem::path settingsFile() const override;
  bool deleteSettingsFile() override;
  void closeWithoutSaving() override;
  [[nodiscard]] const TCustomPrefs* prefs() const override;
  [[nodiscard]] SummaryInputs summaryInputs() const override;

private:
  TForm1& m_form;
  const TFormListing* m_listing;
};

} // namespace foliant
