#pragma once
// What property reading has to tell the user, each thing once per session: the helper
// program missing, failing to start, or starting again after a passing failure; and after a
// reading, for each device that did not answer in time, how many files' values were left out. The
// readers record it from their threads; the window takes what is new and shows it.

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TPropertyNotices {
public:
  // The notices of this process.
  static TPropertyNotices& session();

  // Records `text` unless something was said under `condition` already.
  void say(std::string_view condition, std::string text);
  // What was recorded since the last call, oldest first.
  [[nodiscard]] std::vector<std::string> takeUnshown();
  // Everything recorded so far.
  [[nodiscard]] std::vector<std::string> said() const;

private:
  mutable std::mutex m_lock;
  std::set<std::string, std::less<>> m_conditions;
  std::vector<std::string> m_said;
  std::size_t m_shown = 0;
  // The window asks after every delivery: without news, at the cost of this load.
  std::atomic<bool> m_news{false};
};

} // namespace foliant
