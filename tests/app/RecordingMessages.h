/*
 * Replaces the message boxes in tests. Each call appends its text to the list of its kind, and
 * question replies with `answer`, so a test can set the reply first and then read what the user
 * would have been told.
 */
#pragma once

#include "app/UserMessages.h"

#include <QStringList>

namespace foliant::test {

// Message boxes that only record what they would have said.
class RecordingMessages : public UserMessages {
public:
  void information(QWidget*, const QString& text) override { informations << text; }
  void warning(QWidget*, const QString& text) override { warnings << text; }
  void error(QWidget*, const QString& text) override { errors << text; }
  bool question(QWidget*, const QString& text, const QString&) override {
    questions << text;
    return answer;
  }

  QStringList informations;
  QStringList warnings;
  QStringList errors;
  QStringList questions;
  bool answer = true;
};

} // namespace foliant::test
