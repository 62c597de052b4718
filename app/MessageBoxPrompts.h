#pragma once
// The settings dialog's questions as real message boxes, over the main window's messages.

#include "settings/SettingsPrompts.h"

namespace foliant {

class UserMessages;

class MessageBoxPrompts : public SettingsPrompts {
public:
  // `messages` must outlive the prompts.
  explicit MessageBoxPrompts(UserMessages& messages) : m_messages(messages) {}
  void information(QWidget* parent, const QString& text) override;
  void error(QWidget* parent, const QString& caption, const QString& text) override;
  bool question(QWidget* parent, const QString& caption, const QString& text) override;
  DeleteSettingsChoice deleteSettings(QWidget* parent, const QString& text) override;

private:
  UserMessages& m_messages;
};

} // namespace foliant
