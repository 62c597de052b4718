#pragma once
// The Settings Summary tab's commands: "View Settings" writes the summary into the tab's
// view, the track bar zooms it, and a click on a link opens the link.

#include "settings/SettingsSummaryBuilder.h"

#include <QObject>

#include <functional>
#include <string>

class QAbstractButton;
class QSlider;
class QTextBrowser;
class QUrl;

namespace foliant {

class SettingsHost;

// The tab's controls, which the main window lays out.
struct TSettingsSummaryControls {
  QAbstractButton* btnShowSelections = nullptr;
  QSlider* TrackBar1 = nullptr;
  QTextBrowser* reOutput = nullptr;
};

class TSettingsSummaryTab : public QObject {
  Q_OBJECT
public:
  // Opens a link of the summary; the shell's opener unless given.
  using LinkOpener = std::function<void(const std::string& url)>;

  // Binds the tab's controls; the tab object belongs to the host's window.
  static TSettingsSummaryTab& install(SettingsHost& host, const TSettingsSummaryControls& controls,
                                      LinkOpener opener = {});

  void btnShowSelectionsClick();
  void TrackBar1Change(int position);
  void reOutputURLClick(const QUrl& url);

private:
  TSettingsSummaryTab(SettingsHost& host, const TSettingsSummaryControls& controls, LinkOpener opener);

  SettingsHost& m_host;
  TSettingsSummaryControls m_ui;
  LinkOpener m_opener;
};

} // namespace foliant
