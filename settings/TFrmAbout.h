#pragma once
// The About box: the program's name, version and maker, a short description, and links to
// the maker's home page and feedback address.

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QWidget;

namespace foliant {

class SettingsHost;

// The maker's feedback address, opened as a new mail.
inline constexpr const char* kMakerFeedbackAddress = "feedback@northvale.example";

struct TFrmAboutControls {
  QWidget* titlePanel = nullptr;
  QLabel* ImgApp = nullptr;
  QLabel* lblVerTitle = nullptr;
  QLabel* lblComp = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* lblContact = nullptr;
  QLabel* lblPleaseClick = nullptr;
  QLabel* lnkHomePage = nullptr;
  QLabel* lnkEmail = nullptr;
  QLabel* Panel10 = nullptr;
};

class TFrmAbout : public QDialog {
  Q_OBJECT
public:
  // Opens a link (the home page or a "mailto:" URL); the shell's opener unless given.
  using LinkOpener = std::function<void(const std::string& url)>;

  // FormCreate: the application's icon, the description, and help topic 10 while open.
  explicit TFrmAbout(SettingsHost& host, LinkOpener opener = {});

  [[nodiscard]] const TFrmAboutControls& controls() const { return m_ui; }

  // "About Program": a box over the main window with its caption's title and maker, shown
  // modally and freed afterwards.
  static void showFor(SettingsHost& host);

  void done(int result) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildWindow();
  void FormKeyPress(int key);
  void openLink(const QString& url);

  SettingsHost& m_host;
  LinkOpener m_opener;
  TFrmAboutControls m_ui;
};

} // namespace foliant
