#pragma once
// Acting on a window that the code under test opens modally: `act` runs each time a window
// of type Window is shown, from the window's own event loop (inside exec()), so that a test
// fills it in and presses its buttons as a user does. It waits for the window's Show event,
// never for a guessed time.

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

namespace foliant::test {

template <class Window>
class WhenShown final : public QObject {
public:
  explicit WhenShown(std::function<void(Window&)> act) : m_act(std::move(act)) { qApp->installEventFilter(this); }
  ~WhenShown() override { qApp->removeEventFilter(this); }
  WhenShown(const WhenShown&) = delete;
  WhenShown& operator=(const WhenShown&) = delete;

  // How many times such a window was shown.
  [[nodiscard]] int times() const { return m_times; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show)
      return false;
    auto* window = qobject_cast<Window*>(watched);
    if (window == nullptr || !window->isWindow())
      return false;
    ++m_times;
    // Queued: the window's event loop runs by then, so that closing it ends exec().
    QMetaObject::invokeMethod(
        this, [this, shown = QPointer<Window>(window)] {
          if (shown)
            m_act(*shown);
        },
        Qt::QueuedConnection);
    return false;
  }

private:
  std::function<void(Window&)> m_act;
  int m_times = 0;
};

} // namespace foliant::test
