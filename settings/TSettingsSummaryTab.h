#pragma once
// The Settings Summary tab's commands: "View Settings" writes the summary into reOutput,
// the track bar zooms it, and a click on a link opens the link.

#include "settings/SettingsSummaryBuilder.h"

#include <QObject>

#include <functional>
#include <string>

class QUrl;

namespace foliant {

class TForm1;
class TFormListing;

class TSettingsSummaryTab : public QObject {
  Q_OBJECT
public:
  // Opens a link of the summary; the shell's opener unless given.
  using LinkOpener = std::function<void(const std::string& url)>;

  // Binds the tab's controls; the tab object belongs to the form.
  static TSettingsSummaryTab& install(TForm1& form, TFormListing& listing, LinkOpener opener = {});

  // The main window's state as the summary reports it.
  [[nodiscard]] SummaryInputs gatherInputs() const;

  void btnShowSelectionsClick();
  void TrackBar1Change(int position);
  void reOutputURLClick(const QUrl& url);

private:
  TSettingsSummaryTab(TForm1& form, TFormListing& listing, LinkOpener opener);

  TForm1& m_form;
  TFormListing& m_listing;
  LinkOpener m_opener;
};

} // namespace foliant
