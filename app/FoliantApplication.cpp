#include "app/FoliantApplication.h"

#include "app/core/ErrorText.h"
#include "prefs/ProductInfo.h"
#include "resources/icon/ProgramIcon.h"

#include <QIcon>
#include <QPixmap>

#include <cstdio>

namespace foliant {

FoliantApplication::FoliantApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The class of the windows (StartupWMClass of the launcher) and the launcher's id.
  setApplicationName(QString::fromLatin1(kProductName.data(), kProductName.size()));
  setApplicationVersion(QString::fromLatin1(ProgramVersion.data(), ProgramVersion.size()));
  setDesktopFileName(QString::fromLatin1(kProgramIconName.data(), kProgramIconName.size()));
  // Outside a desktop session Qt looks for icons in hicolor only, which holds no action
  // icons ("edit-copy"); the theme the system names as its default fills what the
  // current theme lacks. (Set before any icon is looked up: a miss is remembered.)
  if (QIcon::fallbackThemeName() == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(QStringLiteral("default"));
  setWindowIcon(programIcon());
}

// The drawing the installed theme icon is made from (the launcher and the task list show that
// one, through the launcher's Icon=). Made here, it costs no lookup in the icon themes, and
// none of the window manager's sizes is larger than 128: each size is sent with every
// window.
QIcon FoliantApplication::programIcon() {
  QIcon drawn;
  for (const int size : {16, 24, 32, 48, 64, 128})
    drawn.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
  return drawn;
}

FoliantApplication* FoliantApplication::instance() { return qobject_cast<FoliantApplication*>(QCoreApplication::instance()); }

bool FoliantApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    handle(std::current_exception());
  }
  return false;
}

void FoliantApplication::handle(std::exception_ptr error) {
  // A failure while the first is being shown (its message box runs events) only goes
  // to stderr, so that one error cannot stack up boxes.
  if (!m_handler || m_handling) {
    std::fprintf(stderr, "FoliantPro error: %s\n", UnhandledErrorText(error).c_str());
    return;
  }
  m_handling = true;
  try {
    m_handler(error);
  } catch (...) {
    std::fprintf(stderr, "FoliantPro error: %s\n", UnhandledErrorText(std::current_exception()).c_str());
  }
  m_handling = false;
}

} // namespace foliant
