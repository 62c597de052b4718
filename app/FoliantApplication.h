#pragma once
// The application object: every exception that escapes an event handler is caught here
// and handed to the main window, which tells the user instead of failing silently.

#include <QApplication>
#include <QIcon>

#include <exception>
#include <functional>

namespace foliant {

class FoliantApplication : public QApplication {
  Q_OBJECT
public:
  FoliantApplication(int& argc, char** argv);

  using ErrorHandler = std::function<void(std::exception_ptr)>;
  // Receives the exceptions that reach the event loop; without one they go to stderr.
  void setUnhandledErrorHandler(ErrorHandler handler) { m_handler = std::move(handler); }

  bool notify(QObject* receiver, QEvent* event) override;

  [[nodiscard]] static FoliantApplication* instance();

private:
  void handle(std::exception_ptr error);
  [[nodiscard]] static QIcon programIcon();

  ErrorHandler m_handler;
  bool m_handling = false;
};

} // namespace foliant
