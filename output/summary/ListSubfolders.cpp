#include "output/summary/ListSubfolders.h"

#include "gridout/NoCaseOrder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace foliant {
namespace {

// How often a wait for the folder looks at the stop: a Cancel ends it well within a second.
constexpr std::chrono::milliseconds kStopLook{50};

// Collects the folders of a one-level search.
class SubfolderNames : public ISearchConsumer {
public:
  void searchBatch(std::uint64_t, TSearchBatch batch) override {
    std::lock_guard lock(m_mutex);
    for (const TEntryRecord& entry : batch.entries)
      if (entry.stat.isFolder() && !entry.stat.isSymlink()) m_names.emplace_back(batch.name(entry));
  }
  void searchEnded(std::uint64_t, const TSearchSummary& summary) override {
    std::lock_guard lock(m_mutex);
    m_summary = summary;
    m_ended = true;
    m_cv.notify_all();
  }
  // True once the search ended; false when `stop` came first.
  bool waitForEnd(const std::atomic<bool>* stop) {
    std::unique_lock lock(m_mutex);
    while (!m_cv.wait_for(lock, kStopLook, [&] { return m_ended; }))
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    return true;
  }
  // Under the end: the names, unless a call did not answer.
  std::optional<std::vector<std::string>> answer() {
    std::lock_guard lock(m_mutex);
    const bool unanswered = m_summary.cancelled || m_summary.unansweredFolders > 0 ||
                            (m_summary.unreadableFolders > 0 && m_summary.firstUnreadableError == ETIMEDOUT);
    if (unanswered) return std::nullopt;
    return std::move(m_names);
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<std::string> m_names;
  TSearchSummary m_summary;
  bool m_ended = false;
};

} // namespace

std::optional<std::vector<std::string>> ListSubfolders(const std::string& folder, bool includeHidden,
                                                       const TSubfolderAsk& ask) {
  if (folder.empty())
    return std::vector<std::string>{};
  SubfolderNames found;
  {
    TFileSearch::Config config = ask.search;
    if (config.workers == 0)
      config.workers = 1;
    TFileSearch search(found, config);
    TSearchOptions options;
    options.folder = folder;
    options.includeHidden = includeHidden;
    options.kinds = TFileKindChoice::FoldersOnly;
    search.start(options);
    if (!found.waitForEnd(ask.stop))
      return std::nullopt;  // the search's end leaves a call that hangs behind
  }
  std::optional<std::vector<std::string>> names = found.answer();
  if (!names)
    return std::nullopt;
  std::sort(names->begin(), names->end(), NoCaseLess);
  const std::string prefix = folder.back() == '/' ? folder : folder + '/';
  for (std::string& name : *names)
    name.insert(0, prefix);
  return names;
}

} // namespace foliant
