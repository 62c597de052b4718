#pragma once
// Where the settings dialog, the About box and the Settings Summary tab reach the main
// window, as the listing reaches it through its hooks. The window implements it (app/), so
// nothing here knows the window's class or the listing's widgets.

#include <filesystem>
#include <functional>
#include <memory>

class QWidget;

namespace foliant {

class SettingsPrompts;
class TCustomPrefs;
struct SummaryInputs;

class SettingsHost {
public:
  virtual ~SettingsHost() = default;

  // The main window: the dialogs' parent, which they centre on and take their caption from.
  [[nodiscard]] virtual QWidget& window() const = 0;
  // Runs a top-level action, reporting a failure to the user instead of passing it on.
  virtual void runGuarded(const std::function<void()>& action) = 0;
  // The help topic F1 shows: set while a box is open; shown on F1 in a box, which blocks
  // the window's own shortcut.
  virtual void setHelpContext(int context) = 0;
  virtual void showHelp() = 0;
  // The window's message boxes, for the dialog's questions.
  [[nodiscard]] virtual std::shared_ptr<SettingsPrompts> prompts() = 0;
  // The settings file, and deleting it (false when that failed).
  [[nodiscard]] virtual std::filesystem::path settingsFile() const = 0;
  virtual bool deleteSettingsFile() = 0;
  // Closes the program without writing the settings again (they were just deleted).
  virtual void closeWithoutSaving() = 0;
  // The preferences (none before they are loaded) and the window's choices as the
  // Settings Summary tab reports them.
  [[nodiscard]] virtual const TCustomPrefs* prefs() const = 0;
  [[nodiscard]] virtual SummaryInputs summaryInputs() const = 0;
};

// A slot that runs `action` as the host runs top-level actions.
template <class Action>
auto guardedBy(SettingsHost& host, Action action) {
  return [&host, action](auto&&... args) { host.runGuarded([&] { action(args...); }); };
}

} // namespace foliant
