#pragma once
// Windows that a test opens with a call that only returns once they are closed (a modal
// dialog's exec(), a popup menu):
//  - WhenShown acts on the next such window once it is up, from inside the loop that waits
//    for it, however long the window takes to come;
//  - LeftOpenWindowGuard, installed by the test mains, closes a modal window or popup that
//    nobody closed within the guard and fails the test, which would otherwise hang.

#include "tests/support/EventGuard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

namespace foliant::test {

class WhenShown : public QObject {
public:
  using Action = std::function<void(QWidget&)>;
  using Match = std::function<bool(const QWidget&)>;

  // What exec() shows: a window modal for the whole application (not a progress box that
  // is modal for its window only).
  static bool applicationModal(const QWidget& window) { return window.windowModality() == Qt::ApplicationModal; }
  // A window of class T.
  template <class T>
  static Match windowOf() {
    return [](const QWidget& window) { return qobject_cast<const T*>(&window) != nullptr; };
  }
  // A window of that object name ("DlgSave").
  static Match windowNamed(QString name) {
    return [name = std::move(name)](const QWidget& window) { return window.objectName() == name; };
  }

  // Runs `action` once, on the first window shown after now that `matches`.
  explicit WhenShown(Action action, Match matches = applicationModal)
      : m_action(std::move(action)), m_matches(std::move(matches)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~WhenShown() override { QCoreApplication::instance()->removeEventFilter(this); }
  WhenShown(const WhenShown&) = delete;
  WhenShown& operator=(const WhenShown&) = delete;

  // The class of the window acted on ("foliant::TReportPreviewForm"); empty before.
  [[nodiscard]] const QString& shownClass() const { return m_shownClass; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_seen || event->type() != QEvent::Show || !watched->isWidgetType())
      return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || !m_matches(*widget))
      return false;
    m_seen = true;
    // The window is being shown; the loop that waits for it has not started yet. Acting
    // now would close it before exec() begins to wait: act once that loop runs.
    QMetaObject::invokeMethod(
        this,
        [this, window = QPointer<QWidget>(widget)] {
          if (!window)
            return;
          m_shownClass = QString::fromLatin1(window->metaObject()->className());
          m_action(*window);
        },
        Qt::QueuedConnection);
    return false;
  }

private:
  Action m_action;
  Match m_matches;
  bool m_seen = false;
  QString m_shownClass;
};

class LeftOpenWindowGuard : public QObject {
public:
  LeftOpenWindowGuard() {
    m_timer.setInterval(1000);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    m_timer.start();
  }

private:
  void check() {
    QWidget* open = QApplication::activePopupWidget();
    if (open == nullptr)
      open = QApplication::activeModalWidget();
    const auto now = std::chrono::steady_clock::now();
    if (open != m_open) {
      m_open = open;
      m_since = now;
      return;
    }
    if (open == nullptr || now - m_since < kEventGuard)
      return;
    ADD_FAILURE() << "A " << open->metaObject()->className() << " (\"" << open->windowTitle().toStdString()
                  << "\") stayed open: nothing in the test closed it. Closed by the guard.";
    if (auto* dialog = qobject_cast<QDialog*>(open))
      dialog->done(QDialog::Rejected);
    else
      open->close();
    m_open = nullptr;
  }

  QTimer m_timer;
  QPointer<QWidget> m_open;
  std::chrono::steady_clock::time_point m_since;
};

} // namespace foliant::test
