#include "platform/fs/TFolderSizer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/base/SaturatingSum.h"
#include "platform/base/ThreadStart.h"
#include "platform/fs/TPosixFolderReader.h"

namespace foliant {

struct TFolderSizer::State {
  struct Request {
    std::string path;
    std::uint64_t key;
    std::uint64_t ticket;
  };
  void poolLoop();

  ResultCallback onResult;
  std::shared_ptr<IFolderReader> reader;
  mutable std::mutex mutex;
  std::condition_variable cv;
  std::condition_variable threadLeft;
  std::deque<Request> queue;
  std::uint64_t ticket = 1;
  bool quit = false;
  unsigned running = 0;  // pool threads not yet returned; guarded by mutex
  // Held while a result is reported, so that none is reported after the destructor.
  std::mutex reporting;
};

TFolderSizer::TFolderSizer(ResultCallback onResult, unsigned threads,
                           std::shared_ptr<IFolderReader> reader)
    : m_state(std::make_shared<State>()) {
  m_state->onResult = std::move(onResult);
  m_state->reader = reader ? std::move(reader) : posixFolderReader();
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) {
    {
      std::lock_guard lock(m_state->mutex);
      ++m_state->running;
    }
    std::optional<std::thread> thread = tryStartThread([state = m_state] { state->poolLoop(); });
    if (!thread) {  // fewer threads; with none, requests are answered as they come
      std::lock_guard lock(m_state->mutex);
      --m_state->running;
      break;
    }
    m_threads.push_back(std::move(*thread));
  }
}

TFolderSizer::~TFolderSizer() {
  State& s = *m_state;
  std::unique_lock lock(s.mutex);
  s.quit = true;
  ++s.ticket;
  s.queue.clear();
  s.cv.notify_all();
  const bool allLeft = s.threadLeft.wait_for(lock, kStopWait, [&s] { return s.running == 0; });
  lock.unlock();
  for (std::thread& t : m_threads) {
    if (allLeft) t.join();
    else t.detach();
  }
  const std::lock_guard quiet(s.reporting);  // a report under way ends first
}

void TFolderSizer::request(std::string path, std::uint64_t key) {
  if (m_threads.empty()) {
    m_state->onResult(ticket(), key, folderBytes(*m_state->reader, path, [] { return false; }));
    return;
  }
  {
    std::lock_guard lock(m_state->mutex);
    m_state->queue.push_back({std::move(path), key, m_state->ticket});
  }
  m_state->cv.notify_one();
}

std::uint64_t TFolderSizer::cancelAll() {
  std::lock_guard lock(m_state->mutex);
  m_state->queue.clear();
  return ++m_state->ticket;
}

std::uint64_t TFolderSizer::ticket() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->ticket;
}

void TFolderSizer::State::poolLoop() {
  while (true) {
    Request request;
    {
      std::unique_lock lock(mutex);
      cv.wait(lock, [&] { return quit || !queue.empty(); });
      if (quit) break;
      request = std::move(queue.front());
      queue.pop_front();
    }
    const auto stale = [&] {
      std::lock_guard lock(mutex);
      return quit || ticket != request.ticket;
    };
    const std::int64_t bytes = folderBytes(*reader, request.path, stale);
    // Checked and reported under one look at the ticket: a cancelAll() that returned before
    // this point is never followed by a result of its older ticket.
    const std::lock_guard report(reporting);
    std::unique_lock lock(mutex);
    if (quit || ticket != request.ticket) continue;
    lock.unlock();
    onResult(request.ticket, request.key, bytes);
  }
  std::lock_guard lock(mutex);
  --running;
  threadLeft.notify_all();
}

std::int64_t TFolderSizer::folderBytes(IFolderReader& reader, const std::string& path,
                                       const std::function<bool()>& stop) {
  struct Level {
    std::unique_ptr<TOpenFolder> folder;
    std::vector<std::string> subfolders;
  };
  std::int64_t total = 0;
  std::vector<Level> stack;
  const auto enter = [&](const TOpenFolder* parent, const char* name) {
    int error = 0;
    Level level;
    level.folder = reader.openFolder(parent, name, error);
    if (!level.folder) return;
    reader.readFolder(*level.folder, [&](std::string_view entryName, unsigned char) {
      TFileStat stat;
      if (reader.statEntry(*level.folder, entryName.data(), stat) != 0) return true;
      if (stat.isFolder()) {
        level.subfolders.emplace_back(entryName);
      } else if (!stat.isSymlink()) {
        total = addSaturating(total, stat.size);
      }
      return true;
    });
    stack.push_back(std::move(level));
  };
  enter(nullptr, path.c_str());
  std::size_t checks = 0;
  while (!stack.empty()) {
    if (++checks % 64 == 0 && stop()) break;
    Level& top = stack.back();
    if (top.subfolders.empty()) {
      stack.pop_back();
      continue;
    }
    const std::string name = std::move(top.subfolders.back());
    top.subfolders.pop_back();
    enter(top.folder.get(), name.c_str());
  }
  return total;
}

} // namespace foliant
