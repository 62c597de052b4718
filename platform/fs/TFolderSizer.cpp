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
  // A pool thread, as the watch sees it.
  struct Worker {
    TCallWatch watch;
    bool busy = false;        // on a request; guarded by mutex
    bool leftBehind = false;  // given up in a hung call; guarded by mutex
    THungCalls::Place place;  // where its request's call hung; guarded by mutex
  };
  static void poolLoop(const std::shared_ptr<State>& state, const std::shared_ptr<Worker>& worker);
  static void watchLoop(const std::shared_ptr<State>& state);
  // Called with mutex held; false when no thread could be started.
  static bool startWorker(const std::shared_ptr<State>& state);
  // Called with mutex held by the watch.
  void leaveHungWorkersBehind(const std::shared_ptr<State>& state);

  ResultCallback onResult;
  std::shared_ptr<IFolderReader> reader;
  std::shared_ptr<THungCalls> hungCalls;
  std::chrono::milliseconds hungCallLimit{kHungCallLimit};
  unsigned poolSize = 0;  // the threads asked for
  mutable std::mutex mutex;
  std::condition_variable cv;
  std::condition_variable threadLeft;
  std::condition_variable watchWake;
  std::deque<Request> queue;
  std::vector<std::shared_ptr<Worker>> workers;  // the pool, less those left behind
  unsigned leftBehind = 0;
  std::uint64_t ticket = 1;
  bool quit = false;
  unsigned running = 0;  // threads not yet returned (the pool's, left behind or not, and the watch)
  // Held while a result is reported, so that none is reported after the destructor.
  std::mutex reporting;
};

bool TFolderSizer::State::startWorker(const std::shared_ptr<State>& state) {
  auto worker = std::make_shared<Worker>();
  worker->watch.countsIn(state->hungCalls);
  std::optional<std::thread> thread = tryStartThread([state, worker] { poolLoop(state, worker); });
  if (!thread) return false;
  thread->detach();
  ++state->running;
  state->workers.push_back(std::move(worker));
  return true;
}

TFolderSizer::TFolderSizer(ResultCallback onResult, unsigned threads, std::shared_ptr<IFolderReader> reader,
                           std::chrono::milliseconds hungCallLimit, std::shared_ptr<THungCalls> hungCalls)
    : m_state(std::make_shared<State>()) {
  m_state->onResult = std::move(onResult);
  m_state->reader = reader ? std::move(reader) : posixFolderReader();
  m_state->hungCalls = hungCalls ? std::move(hungCalls) : THungCalls::processWide();
  m_state->hungCallLimit = hungCallLimit;
  m_state->poolSize = std::max(threads, 1u);
  std::lock_guard lock(m_state->mutex);
  for (unsigned i = 0; i < m_state->poolSize; ++i) {
    if (!State::startWorker(m_state)) break;  // fewer threads; with none, requests are answered as they come
  }
  if (m_state->workers.empty()) return;
  // Without the watch nothing is given up, but every size still comes once its calls return.
  if (std::optional<std::thread> watch = tryStartThread([state = m_state] { State::watchLoop(state); })) {
    watch->detach();
    ++m_state->running;
  }
}

TFolderSizer::~TFolderSizer() {
  State& s = *m_state;
  std::unique_lock lock(s.mutex);
  s.quit = true;
  ++s.ticket;
  s.queue.clear();
  s.cv.notify_all();
  s.watchWake.notify_all();
  (void)s.threadLeft.wait_for(lock, kStopWait, [&s] { return s.running == 0; });
  lock.unlock();
  const std::lock_guard quiet(s.reporting);  // a report under way ends first
}

void TFolderSizer::request(std::string path, std::uint64_t key) {
  {
    std::lock_guard lock(m_state->mutex);
    if (!m_state->workers.empty() || m_state->leftBehind > 0) {
      m_state->queue.push_back({std::move(path), key, m_state->ticket});
      m_state->cv.notify_one();
      return;
    }
  }
  m_state->onResult(ticket(), key, folderBytes(*m_state->reader, path, [] { return false; }));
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

void TFolderSizer::State::poolLoop(const std::shared_ptr<State>& state, const std::shared_ptr<Worker>& worker) {
  State& s = *state;
  while (true) {
    Request request;
    {
      std::unique_lock lock(s.mutex);
      s.cv.wait(lock, [&] { return s.quit || !s.queue.empty(); });
      if (s.quit) break;
      request = std::move(s.queue.front());
      s.queue.pop_front();
    }
    // A device that holds its bound of hung calls is not asked: its folder gets no size,
    // and the folders of other devices queued behind it go on.
    const THungCalls::Place place = askPlaceOf(request.path);
    if (!s.hungCalls->admits(place)) continue;
    {
      std::lock_guard lock(s.mutex);
      if (s.quit) break;
      worker->busy = true;
      worker->place = place;
      worker->watch.questionReached(place);
      worker->watch.begins();
      s.watchWake.notify_all();
    }
    const auto stale = [&] {
      std::lock_guard lock(s.mutex);
      return s.quit || s.ticket != request.ticket || worker->leftBehind;
    };
    // The folder's calls wait where the links on its way lead (a listing of a local link into
    // a share): each lookup on the way is judged on its own, and a place on it that holds its
    // bound leaves the folder unsized.
    const std::optional<TPathReached> reached = beginsReaching(worker->watch, request.path, TLastLink::Followed);
    if (reached) worker->watch.questionReached(reached->place);
    const std::int64_t bytes = reached ? folderBytes(*s.reader, request.path, stale, &worker->watch) : 0;
    // Checked and reported under one look at the ticket: a cancelAll() that returned before
    // this point is never followed by a result of its older ticket.
    const std::lock_guard report(s.reporting);
    std::unique_lock lock(s.mutex);
    worker->busy = false;
    if (worker->leftBehind) {
      // Its folder was given up. Back from the hung call (its device answers again), it
      // works again where the pool has room for it, else it ends.
      --s.leftBehind;
      s.hungCalls->noteReturned(worker->place);
      if (s.quit || s.workers.size() >= s.poolSize) break;
      worker->leftBehind = false;
      s.workers.push_back(worker);
      continue;
    }
    if (!reached || s.quit || s.ticket != request.ticket) continue;
    lock.unlock();
    s.onResult(request.ticket, request.key, bytes);
  }
  std::lock_guard lock(s.mutex);
  std::erase(s.workers, worker);
  --s.running;
  s.threadLeft.notify_all();
  s.watchWake.notify_all();
}

void TFolderSizer::State::leaveHungWorkersBehind(const std::shared_ptr<State>& state) {
  const auto now = TCallWatch::Clock::now();
  for (std::size_t i = 0; i < workers.size();) {
    const std::shared_ptr<Worker> worker = workers[i];
    const auto hungAt = worker->watch.hungAt(hungCallLimit);
    if (!worker->busy || !hungAt || now < *hungAt) {
      ++i;
      continue;
    }
    worker->leftBehind = true;
    ++leftBehind;
    worker->place = worker->watch.placeOfCall().value_or(worker->place);
    hungCalls->noteHung(worker->place);
    workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(i));
    (void)startWorker(state);  // appended: looked at in its turn, idle
  }
}

void TFolderSizer::State::watchLoop(const std::shared_ptr<State>& state) {
  State& s = *state;
  std::unique_lock lock(s.mutex);
  while (!s.quit) {
    s.leaveHungWorkersBehind(state);
    // The next moment a call under way could be hung; a busy worker between calls is
    // looked at again within the limit.
    std::optional<TCallWatch::Clock::time_point> next;
    const auto now = TCallWatch::Clock::now();
    for (const std::shared_ptr<Worker>& worker : s.workers) {
      if (!worker->busy) continue;
      auto at = worker->watch.hungAt(s.hungCallLimit).value_or(now + s.hungCallLimit);
      if (at <= now) continue;  // hung, with no room to leave it behind: a return wakes us
      if (!next || at < *next) next = at;
    }
    if (next) s.watchWake.wait_until(lock, *next);
    else s.watchWake.wait(lock);
  }
  --s.running;
  s.threadLeft.notify_all();
}

std::int64_t TFolderSizer::folderBytes(IFolderReader& reader, const std::string& path,
                                       const std::function<bool()>& stop, TCallWatch* watch) {
  const auto callBegins = [watch] {
    if (watch != nullptr) watch->begins();
  };
  struct Level {
    std::unique_ptr<TOpenFolder> folder;
    std::vector<std::string> subfolders;
  };
  std::int64_t total = 0;
  std::vector<Level> stack;
  const auto enter = [&](const TOpenFolder* parent, const char* name) {
    int error = 0;
    Level level;
    callBegins();
    level.folder = reader.openFolder(parent, name, error);
    if (!level.folder) return;
    callBegins();
    reader.readFolder(*level.folder, [&](std::string_view entryName, unsigned char) {
      TFileStat stat;
      callBegins();
      const int failed = reader.statEntry(*level.folder, entryName.data(), stat);
      callBegins();  // the folder's next entry
      if (failed != 0) return true;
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
