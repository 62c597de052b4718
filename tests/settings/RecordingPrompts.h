#pragma once

#include "settings/SettingsPrompts.h"

#include <QStringList>

namespace foliant::test {

// Message boxes of the settings dialog that record what they would have said and answer
// as told.
class RecordingPrompts : public SettingsPrompts {
public:
  void information(QWidget*, const QString& text) override { informations << text; }
  void error(QWidget*, const QString& caption, const QString& text) override { errors << caption + "|" + text; }
  bool question(QWidget*, const QString& caption, const QString& text) override {
    questions << caption + "|" + text;
    return answer;
  }
  DeleteSettingsChoice deleteSettings(QWidget*, const QString& text) override {
    deleteTexts << text;
    return deleteChoice;
  }

  QStringList informations;
  QStringList errors;
  QStringList questions;
  QStringList deleteTexts;
  bool answer = true;
  DeleteSettingsChoice deleteChoice = DeleteSettingsChoice::Cancel;
};

} // namespace foliant::test
