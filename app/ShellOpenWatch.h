#pragma once
// Opens files with the desktop's program for them (OpenWithShell) and brings what the
// opener tells later back to the user: xdg-open runs on after OpenWithShell returns, and
// only its exit status says that no program opens the type. That failure is told on a
// worker thread; the watch hands it to the user-interface thread, where `show` runs, for as
// long as the watch lives. Failures told after it is gone are dropped.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace foliant {

class ShellOpenWatch {
public:
  // `show` gets the failure text given to open() followed by the system's reason.
  explicit ShellOpenWatch(std::function<void(const std::string& message)> show);
  ~ShellOpenWatch();
  ShellOpenWatch(const ShellOpenWatch&) = delete;
  ShellOpenWatch& operator=(const ShellOpenWatch&) = delete;

  // OpenWithShell's result code; a failure the opener reports once it ends is shown as
  // `failureText` + the reason. Failures found at once are the caller's to report.
  int open(const std::filesystem::path& file, const std::filesystem::path& folder, std::string failureText);

private:
  struct Relay;
  std::shared_ptr<Relay> m_relay;
};

} // namespace foliant
