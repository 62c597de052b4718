#include "app/UserMessages.h"

#include "prefs/ProductInfo.h"

#include <QMessageBox>

#include <cstdio>

namespace foliant {
namespace {

void echo(const char* kind, const QString& text) {
  std::fprintf(stderr, "FoliantPro %s: %s\n", kind, text.toLocal8Bit().constData());
  std::fflush(stderr);
}

QString caption() { return QString::fromUtf8(kProductName); }

} // namespace

void MessageBoxMessages::information(QWidget* parent, const QString& text) {
  echo("message", text);
  QMessageBox::information(parent, caption(), text);
}

void MessageBoxMessages::error(QWidget* parent, const QString& text) {
  echo("error", text);
  QMessageBox::critical(parent, caption(), text);
}

bool MessageBoxMessages::question(QWidget* parent, const QString& text, const QString& title) {
  echo("question", text);
  return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

} // namespace foliant
