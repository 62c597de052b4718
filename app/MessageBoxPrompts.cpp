/*
 * Settings prompts as Qt message boxes: information and plain questions go through the window's
 * UserMessages, while the error box and the delete-settings question are built here and logged
 * before they show.
 */
#include "app/MessageBoxPrompts.h"

#include "app/UserMessages.h"
#include "prefs/ProductInfo.h"

#include <QMessageBox>
#include <QPushButton>

namespace foliant {

void MessageBoxPrompts::information(QWidget* parent, const QString& text) { m_messages.information(parent, text); }

void MessageBoxPrompts::error(QWidget* parent, const QString& caption, const QString& text) {
  LogShownMessage("error", text);
  QMessageBox::critical(parent, caption, text);
}

bool MessageBoxPrompts::question(QWidget* parent, const QString& caption, const QString& text) {
  return m_messages.question(parent, text, caption);
}

DeleteSettingsChoice MessageBoxPrompts::deleteSettings(QWidget* parent, const QString& text) {
  LogShownMessage("question", text);
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProductName),
                  text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  // Yes and No are relabelled as the two ways to go on, and the switch maps them back to Close and
  // Restart.
  box.button(QMessageBox::Yes)->setText(QObject::tr("..and Close"));
  box.button(QMessageBox::No)->setText(QObject::tr("..and Restart"));
  // Cancel is both default and escape, so Enter or Esc leaves the settings as they are.
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
  case QMessageBox::Yes:
    return DeleteSettingsChoice::Close;
  case QMessageBox::No:
    return DeleteSettingsChoice::Restart;
  // Any other result, such as closing the box, counts as Cancel.
  default:
    return DeleteSettingsChoice::Cancel;
  }
}

} // namespace foliant
