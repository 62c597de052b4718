/*
 * Shows the program's messages in modal QMessageBox dialogs captioned with the product name. Each
 * text is first appended to the log file named by FOLIANT_MESSAGE_LOG, when that variable is set.
 * ShownMessageText converts the line breaks of stored texts to LF.
 */
#include "app/UserMessages.h"

#include "prefs/ProductInfo.h"

#include <QFile>
#include <QMessageBox>

namespace foliant {
namespace {

QString caption() { return QString::fromUtf8(kProductName); }

} // namespace

QString ShownMessageText(const std::string& text) {
  QString shown = QString::fromUtf8(text);
  // CR LF must be replaced before a lone CR; in the other order, each CR LF would become two LFs.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QChar('\r'), QChar('\n'));
  return shown;
}

void LogShownMessage(const char* kind, const QString& text) {
  const QByteArray logFile = qgetenv("FOLIANT_MESSAGE_LOG");
  if (logFile.isEmpty())
    return;
  QFile log(QFile::decodeName(logFile));
  // The file is opened anew for each message and closed when `log` goes out of scope. If it cannot
  // be opened, the message is still shown but not logged.
  if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
    return;
  QString line = text;
  // Line breaks become the two characters backslash and n, so each message stays on one log line:
  // "a\r\nb" is written as a\nb.
  line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QChar('\n'), QStringLiteral("\\n"));
  log.write(QByteArray(kind) + ": " + line.toUtf8() + '\n');
}

void MessageBoxMessages::information(QWidget* parent, const QString& text) {
  LogShownMessage("message", text);
  QMessageBox::information(parent, caption(), text);
}

void MessageBoxMessages::warning(QWidget* parent, const QString& text) {
  LogShownMessage("warning", text);
  QMessageBox::warning(parent, caption(), text);
}

void MessageBoxMessages::error(QWidget* parent, const QString& text) {
  LogShownMessage("error", text);
  QMessageBox::critical(parent, caption(), text);
}

bool MessageBoxMessages::question(QWidget* parent, const QString& text, const QString& title) {
  LogShownMessage("question", text);
  // No is the default button, so pressing Enter answers No. Any result other than Yes gives false.
  return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

} // namespace foliant
