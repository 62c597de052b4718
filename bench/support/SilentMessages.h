#pragma once
// The message boxes of a benchmark's window: every question is answered Yes, nothing is
// shown, errors go to the standard error stream so that a failed run says why.

#include <cstdio>

#include "app/UserMessages.h"

namespace foliant::bench {

class SilentMessages : public UserMessages {
public:
  void information(QWidget*, const QString&) override {}
  void warning(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
  void error(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
  bool question(QWidget*, const QString&, const QString&) override { return true; }
};

} // namespace foliant::bench
