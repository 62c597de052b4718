/*
 * Opens its own named D-Bus connection to the given bus and sends the launcher entry's Update
 * signal for this application's URI, carrying progress, visibility and urgency. Without a bus
 * address, or when the connection is down, each progress call returns at once. The destructor
 * closes the connection by its name.
 */
#include "app/UnityLauncherEntry.h"

#include <QDBusMessage>
#include <QFileInfo>
#include <QVariantMap>

#include <atomic>
#include <sys/stat.h>

namespace foliant {

UnityLauncherEntry::UnityLauncherEntry(const QString& busAddress, const QString& desktopId)
    : m_appUri("application://" + desktopId) {
  if (busAddress.isEmpty())
    return;
  // The counter gives each instance its own connection name, so two entries neither share nor
  // close each other's connection.
  static std::atomic<int> counter {0};
  m_connectionName = QStringLiteral("foliant-launcher-entry-%1").arg(counter++);
  m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(busAddress, m_connectionName));
}

UnityLauncherEntry::~UnityLauncherEntry() {
  if (m_connection) {
    // The connection object is released before disconnectFromBus closes the named connection.
    m_connection.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
  }
}

QString UnityLauncherEntry::sessionBusAddress() {
  const QString announced = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (!announced.isEmpty())
    return announced;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty())
    return {};
  const QString socket = runtime + "/bus";
  struct stat info {};
  // A path that is missing, or that is not a socket, gives no address, so no connection is
  // attempted to it.
  if (::stat(QFile::encodeName(socket).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
    return {};
  return "unix:path=" + socket;
}

bool UnityLauncherEntry::connected() const { return m_connection && m_connection->isConnected(); }

void UnityLauncherEntry::showTaskbarProgress(TaskbarProgressState state, int percent) {
  if (!connected())
    return;
  QVariantMap properties;
  // The percentage is clamped to 0..100 and sent as a fraction: 45 gives 0.45 and 130 gives 1.0.
  properties.insert("progress", qBound(0, percent, 100) / 100.0);
  // None hides the bar, and Error also marks the entry urgent.
  properties.insert("progress-visible", state != TaskbarProgressState::None);
  properties.insert("urgent", state == TaskbarProgressState::Error);
  QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kInterface, "Update");
  signal << m_appUri << properties;
  m_connection->send(signal);
}

} // namespace foliant
