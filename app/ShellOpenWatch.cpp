#include "app/ShellOpenWatch.h"

#include "platform/os/ShellOpen.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>

namespace foliant {

// Lives as long as an opener may still report; `receiver` (a user-interface thread object)
// is null once the watch is gone.
struct ShellOpenWatch::Relay {
  std::mutex mutex;
  QObject* receiver = nullptr;
  std::function<void(const std::string&)> show;

  void post(std::string message) {
    const std::lock_guard lock(mutex);
    if (receiver == nullptr)
      return;
    // Posted while the receiver exists; a receiver deleted before the event runs takes the
    // event with it.
    QMetaObject::invokeMethod(
        receiver, [this, message = std::move(message)] { show(message); }, Qt::QueuedConnection);
  }
};

ShellOpenWatch::ShellOpenWatch(std::function<void(const std::string& message)> show)
    : m_relay(std::make_shared<Relay>()) {
  m_relay->receiver = new QObject;
  m_relay->show = std::move(show);
}

ShellOpenWatch::~ShellOpenWatch() {
  QObject* receiver = nullptr;
  {
    const std::lock_guard lock(m_relay->mutex);
    std::swap(receiver, m_relay->receiver);
  }
  delete receiver;
}

int ShellOpenWatch::open(const std::filesystem::path& file, const std::filesystem::path& folder,
                         std::string failureText) {
  std::weak_ptr<Relay> relay = m_relay;
  return OpenWithShell(file.string(), folder.string(),
                       [relay, failureText = std::move(failureText)](int code) {
                         if (const std::shared_ptr<Relay> alive = relay.lock())
                           alive->post(failureText + ShellOpenErrorText(code));
                       });
}

} // namespace foliant
