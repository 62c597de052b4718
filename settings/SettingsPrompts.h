#pragma once
// The message boxes of the settings dialog, behind one interface so that tests can answer
// them.

#include <QString>

class QWidget;

namespace foliant {

// The answer to "DELETE Settings": "..and Close", "..and Restart" or Cancel.
enum class DeleteSettingsChoice { Close, Restart, Cancel };

class SettingsPrompts {
public:
  virtual ~SettingsPrompts() = default;
  // An information box with an OK button.
  virtual void information(QWidget* parent, const QString& text) = 0;
  // An error box with its own caption.
  virtual void error(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool question(QWidget* parent, const QString& caption, const QString& text) = 0;
  // The box of "DELETE Settings"; closing it counts as Cancel.
  virtual DeleteSettingsChoice deleteSettings(QWidget* parent, const QString& text) = 0;
};

} // namespace foliant
