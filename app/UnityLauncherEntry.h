#pragma once
// Taskbar progress through the launcher-entry D-Bus signal that docks and panels read
// (interface com.canonical.Unity.LauncherEntry, signal Update).

#include "platform/os/TaskbarProgressSink.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace foliant {

class UnityLauncherEntry : public TaskbarProgressSink {
public:
  // `busAddress` of the session bus; an empty or unreachable address makes every call a
  // no-op. `desktopId` names our desktop entry ("foliantpro.desktop").
  UnityLauncherEntry(const QString& busAddress, const QString& desktopId);
  ~UnityLauncherEntry() override;

  // The session bus the environment announces ($DBUS_SESSION_BUS_ADDRESS, else the
  // socket $XDG_RUNTIME_DIR/bus); empty when there is none. Never starts a bus.
  [[nodiscard]] static QString sessionBusAddress();

  [[nodiscard]] bool connected() const;
  void showTaskbarProgress(TaskbarProgressState state, int percent) override;

  static constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";
  static constexpr const char* kObjectPath = "/com/canonical/unity/launcherentry/foliantpro";

private:
  QString m_connectionName;
  QString m_appUri;
  std::unique_ptr<QDBusConnection> m_connection;
};

} // namespace foliant
