#include "app/FoliantApplication.h"
#include "app/MainWindowParts.h"
#include "app/QtPoolThreads.h"
#include "app/QtStateFile.h"
#include "app/TForm1.h"
#include "app/UnityLauncherEntry.h"
#include "app/core/CommandLine.h"
#include "app/core/ProcessSettings.h"
#include "app/outputs/TFormOutputs.h"
#include "platform/os/XdgFolders.h"
#include "prefs/SettingsLocation.h"
#include "xlsAdapter/base/XlsUserLocale.h"

#include <QFile>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Qt's platform plugin says it could not open the display with a fatal message, which would
// abort the program: the message is passed on and the program ends with status 1.
void endWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    std::fputs(qFormatLogMessage(type, context, message).toLocal8Bit().append('\n').constData(), stderr);
    return;
  }
  std::fprintf(stderr, "foliantpro: the window cannot be opened: %s\n", message.toLocal8Bit().constData());
  std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
  foliant::ApplyProcessSettings();
  // The command line keeps its bytes: a folder name need not be valid UTF-8.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  foliant::settleHomeVariable();
  // The usage and the version are answered on the console before anything needs a display.
  const foliant::CommandLineRequest request = foliant::ParseCommandLine(arguments);
  switch (request.action) {
  case foliant::CommandLineAction::Help: std::fputs(foliant::CommandLineHelp().c_str(), stdout); return 0;
  case foliant::CommandLineAction::Version: std::printf("%s\n", foliant::CommandLineVersion().c_str()); return 0;
  case foliant::CommandLineAction::Start: break;
  }
  // A wrong argument is said on the console too; with a display the window tells it in a
  // box and starts, without one the run ends there as a command-line tool's does.
  if (request.hasArgumentError()) {
    std::fprintf(stderr, "foliantpro: %s\n%s\nTry 'foliantpro --help' for more.\n", request.argumentError.c_str(),
                 foliant::CommandLineUsage().c_str());
  }
  // Without a display Qt would abort; a run from a script or a terminal gets a message and a
  // status it can test instead, a wrong argument 2 as above, anything else 1.
  if (!foliant::EnvironmentNamesADisplay([](const char* name) { return std::getenv(name); })) {
    if (request.hasArgumentError())
      return 2;
    std::fputs("foliantpro: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n", stderr);
    return 1;
  }
  const foliant::QtStateFile qtState;
  if (qtState.isPrivate())
    std::fprintf(stderr, "foliantpro: %s is no file Qt may read and write; the file dialogs' state is kept for this "
                 "session only.\n",
                 QFile::encodeName(qtState.path()).constData());
  foliant::KeepQtPoolThreads();
  // A display that is named but cannot be opened ends the same way, not in Qt's abort.
  const QtMessageHandler previousHandler = qInstallMessageHandler(endWithoutDisplay);
  foliant::FoliantApplication app(argc, argv);
  qInstallMessageHandler(previousHandler);
  // Typed texts, dates and numbers in workbooks follow the user's locale.
  foliant::SetFormatSettings(foliant::UserFormatSettings());

  foliant::TForm1::StartupOptions options;
  options.arguments = std::move(arguments);
  const std::filesystem::path executableFolder =
      std::filesystem::path(QCoreApplication::applicationFilePath().toStdString()).parent_path();
  options.settingsFile = foliant::settingsFilePath(executableFolder);
  options.taskbar = std::make_unique<foliant::UnityLauncherEntry>(foliant::UnityLauncherEntry::sessionBusAddress(),
                                                                  QStringLiteral("foliantpro.desktop"));
  foliant::TForm1 form(std::move(options));
  const foliant::TMainWindowParts parts = foliant::installMainWindowParts(form);
  form.show();
  const int status = app.exec();
  return status != 0 ? status : parts.outputs.commandLineExitStatus();
}
