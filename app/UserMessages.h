#pragma once
// The message boxes of the program, behind one interface so that tests can read them.

#include <QString>

#include <string>

class QWidget;

namespace foliant {

class UserMessages {
public:
  virtual ~UserMessages() = default;
  // An information box with an OK button.
  virtual void information(QWidget* parent, const QString& text) = 0;
  // A warning box with an OK button.
  virtual void warning(QWidget* parent, const QString& text) = 0;
  // An error box with an OK button.
  virtual void error(QWidget* parent, const QString& text) = 0;
  // A warning with Yes and No; true for Yes.
  virtual bool question(QWidget* parent, const QString& text, const QString& caption) = 0;
};

// Modal message boxes captioned "FoliantPro". What a box says stays off the console: the
// user reads it in the box.
class MessageBoxMessages : public UserMessages {
public:
  void information(QWidget* parent, const QString& text) override;
  void warning(QWidget* parent, const QString& text) override;
  void error(QWidget* parent, const QString& text) override;
  bool question(QWidget* parent, const QString& text, const QString& caption) override;
};

// A message of the program's own texts as a box shows it: CR LF and a lone CR (line breaks
// of the original texts) become LF.
[[nodiscard]] QString ShownMessageText(const std::string& text);

// Scripted runs and tests read what the user was told from the file that the environment
// variable FOLIANT_MESSAGE_LOG names: every shown text is appended there as one line
// "kind: text" (line breaks of the text as "\n"). Without the variable nothing is written.
void LogShownMessage(const char* kind, const QString& text);

} // namespace foliant
