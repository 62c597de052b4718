#pragma once
// The message boxes of the program, behind one interface so that tests can read them.

#include <QString>

class QWidget;

namespace foliant {

class UserMessages {
public:
  virtual ~UserMessages() = default;
  // An information box with an OK button.
  virtual void information(QWidget* parent, const QString& text) = 0;
  // An error box with an OK button.
  virtual void error(QWidget* parent, const QString& text) = 0;
  // A warning with Yes and No; true for Yes.
  virtual bool question(QWidget* parent, const QString& text, const QString& caption) = 0;
};

// Modal message boxes captioned "FoliantPro"; each text is also written to the standard
// error stream, so that runs from a script or a test can see what the user was told.
class MessageBoxMessages : public UserMessages {
public:
  void information(QWidget* parent, const QString& text) override;
  void error(QWidget* parent, const QString& text) override;
  bool question(QWidget* parent, const QString& text, const QString& caption) override;
};

} // namespace foliant
