#pragma once
// Property reads through outside libraries run in helper processes ("foliantpro-props-helper"),
// one per reading thread at a time, kept for the next file. A library call can block in the
// kernel (a hung network share), loop for seconds inside a parse, or crash on a file changed
// under it: none of that can be stopped in a thread. A helper that has not answered by the
// file's deadline (its read budget's wall clock), or that the reader's stop reaches, is
// killed and replaced; one that dies costs that file's values and nothing more.
//
// The helper is looked for beside the program, then in "../lib/foliantpro/" from it, and
// where FOLIANT_PROPERTY_HELPER names it (the build's tests and benchmarks).

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/props/TPropertyFile.h"
#include "platform/props/TPropertyKey.h"
#include "platform/props/TPropertySet.h"
#include "platform/props/TReadBudget.h"

namespace foliant {

class TPropertyHelpers {
public:
  static constexpr const char* kProgramName = "foliantpro-props-helper";
  enum class Outcome {
    Read,         // the helper answered; the budget says whether it read all
    Lost,         // no answer in time, or the helper died: no values, the read counts as cut short
    Unavailable,  // no helper could be started: read in this process instead
  };

  // `program`: the helper's path; empty for none (every read is Unavailable).
  explicit TPropertyHelpers(std::string program);
  // Ends the helpers that wait for work.
  ~TPropertyHelpers();
  TPropertyHelpers(const TPropertyHelpers&) = delete;
  TPropertyHelpers& operator=(const TPropertyHelpers&) = delete;

  // The helper program where the program, its installation or FOLIANT_PROPERTY_HELPER has
  // it; empty when none is found.
  [[nodiscard]] static std::string locate();

  // Has provider `provider` of the helper read `keys` of `file` into `out` within `budget`.
  Outcome read(std::uint32_t provider, const TPropertyFile& file, const std::vector<TPropertyKey>& keys,
               TPropertySet& out, TReadBudget& budget);
  // Helper processes started so far (replacements included).
  [[nodiscard]] std::uint64_t started() const { return m_started.load(); }

private:
  struct Helper {
    pid_t pid = -1;
    int socket = -1;
    bool ready = false;  // it said so; until then it is still loading its libraries
    std::chrono::steady_clock::time_point started;
  };
  enum class Start { Ready, Failed, NotYet };
  // Waits for a started helper to say it is ready, at most until the file's deadline.
  Start awaitStart(Helper& helper, const TReadBudget& budget);
  bool take(Helper& helper);
  bool start(Helper& helper);
  void giveBack(const Helper& helper);
  void end(const Helper& helper);
  void reapEnded();

  const std::string m_program;
  std::mutex m_lock;
  std::vector<Helper> m_idle;
  std::vector<pid_t> m_ended;  // killed, not yet reaped
  std::atomic<std::uint64_t> m_started{0};
  std::atomic<bool> m_cannotStart{false};
};

} // namespace foliant
